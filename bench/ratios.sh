#!/usr/bin/env bash
# Prints the game's figures as ratios to the floors: the least possible version of the
# same job, built here and run alternately with the game, so a busy or drifting machine
# moves both sides alike. Medians of RUNS alternating runs.
#
#   bench/ratios.sh [FLOORS_DIR]
#   FF_FLOORS=DIR    the floors folder (default ../shared/floors beside the checkout)
#   FF_RUNS=N        runs of each side (default 7)
#   FF_LOADED_FRAMES=N  frames of the run that ends in the game scene (default 150)
#   FF_NO_BUILD=1    use build/release as it is
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
floors="${1:-${FF_FLOORS:-}}"
if [[ -z "$floors" ]]; then
  floors="$top/../shared/floors"
  [[ -d "$floors" ]] || floors="/work/shared/floors"
fi
[[ -f "$floors/tween_floor.cpp" && -f "$floors/window_floor.c" ]] || {
  echo "ratios: no floors in $floors (give the folder as the argument or in FF_FLOORS)" >&2
  exit 2
}
runs="${FF_RUNS:-7}"
loadedFrames="${FF_LOADED_FRAMES:-150}"
[[ -x /usr/bin/time ]] || { echo "ratios: /usr/bin/time is needed (Debian package time)" >&2; exit 2; }

release="$top/build/release"
out="$top/build/floors"
mkdir -p "$out"
if [[ -z "${FF_NO_BUILD:-}" ]]; then
  cmake -S "$top" -B "$release" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$release" -j"$(nproc)" --target flipfeast flipfeast_bench >/dev/null
fi
g++ -O2 -std=c++20 "$floors/tween_floor.cpp" -o "$out/tween_floor" -lbenchmark -lpthread
# shellcheck disable=SC2046
gcc -O2 "$floors/window_floor.c" -o "$out/window_floor" $(pkg-config --cflags --libs sdl2) -lGLESv2

game="$release/flipfeast"
bench="$release/bench/flipfeast_bench"
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# CPU time of one benchmark in ms (cpu rather than real time: other work on the machine
# takes the core away from both sides, which real time would count).
bench_ms() {
  "$1" --benchmark_filter="^$2\$" --benchmark_format=csv --benchmark_min_time=0.3 2>/dev/null |
    awk -F, -v name="\"$2\"" '$1 == name {
      f = ($5 == "ns") ? 1e-6 : ($5 == "us") ? 1e-3 : ($5 == "s") ? 1e3 : 1
      print $4 * f }'
}

# Wall time in ms and peak RSS in KiB of one whole process, as "ms kib".
measure() {
  local log t0 t1
  log="$(mktemp)"
  t0=$(date +%s%N)
  /usr/bin/time -v -o "$log" "$@" >/dev/null 2>&1 || { echo "ratios: failed: $*" >&2; rm -f "$log"; exit 1; }
  t1=$(date +%s%N)
  echo "$(((t1 - t0) / 1000000)) $(awk -F': ' '/Maximum resident set size/ { print $2 }' "$log")"
  rm -f "$log"
}

floorRun=(env SDL_VIDEODRIVER=offscreen "$out/window_floor" 1)
gameFirst=("$game" --offscreen --frames 1 --seed 1 --profile "$profile")
gameLoaded=("$game" --offscreen --frames "$loadedFrames" --seed 1 --profile "$profile")

"${gameFirst[@]}" >/dev/null 2>&1 || true  # the first run makes the profile; not counted
declare -a tw tf sw sf rw rf lr
for ((i = 0; i < runs; ++i)); do
  tw+=("$(bench_ms "$bench" BM_TweenUpdate64k)")
  tf+=("$(bench_ms "$out/tween_floor" BM_FloorTween64k)")
  read -r ms kib < <(measure "${gameFirst[@]}")
  sw+=("$ms"); rw+=("$kib")
  read -r ms kib < <(measure "${floorRun[@]}")
  sf+=("$ms"); rf+=("$kib")
  read -r ms kib < <(measure "${gameLoaded[@]}")
  lr+=("$kib")
done

m() { printf '%s\n' "$@" | median; }
mtw=$(m "${tw[@]}"); mtf=$(m "${tf[@]}")
msw=$(m "${sw[@]}"); msf=$(m "${sf[@]}")
mrw=$(m "${rw[@]}"); mrf=$(m "${rf[@]}"); mlr=$(m "${lr[@]}")

echo "medians of $runs alternating runs; floors from $floors"
awk -v tw="$mtw" -v tf="$mtf" -v sw="$msw" -v sf="$msf" -v rw="$mrw" -v rf="$mrf" -v lr="$mlr" \
    -v frames="$loadedFrames" 'BEGIN {
  printf "| %-42s | %10s | %10s | %9s | %-8s |\n", "measure", "game", "floor", "ratio", "goal"
  printf "|%s|%s|%s|%s|%s|\n", "--------------------------------------------", "------------", "------------", "-----------", "----------"
  printf "| %-42s | %7.3f ms | %7.3f ms | %8.2fx | %-8s |\n", "BM_TweenUpdate64k vs BM_FloorTween64k (cpu)", tw, tf, tw / tf, "<= 2x"
  printf "| %-42s | %7.0f ms | %7.0f ms | %8.2fx | %-8s |\n", "--offscreen --frames 1, wall time", sw, sf, sw / sf, "<= 2x"
  printf "| %-42s | %6.1f MiB | %6.1f MiB | %+5.1f MiB | %-8s |\n", "same, peak RSS", rw / 1024, rf / 1024, (rw - rf) / 1024, "<= +20"
  printf "| %-42s | %6.1f MiB | %6.1f MiB | %+5.1f MiB | %-8s |\n", "--frames " frames " (game scene), peak RSS", lr / 1024, rf / 1024, (lr - rf) / 1024, "<= +20"
}'
