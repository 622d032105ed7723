#!/usr/bin/env bash
# Prints the game's figures as ratios to the floors: the least possible version of the
# same job, built here and run alternately with the game, so a busy or drifting machine
# moves both sides alike. Medians of RUNS alternating runs. Start-up time is held against
# the bare window; memory and the cost of a frame against the scene floor (one linked
# program, a texture and a depth-tested quad a frame: the least a 3D game asks of the driver).
#
#   bench/ratios.sh [FLOORS_DIR]
#   FF_FLOORS=DIR    the floors folder (default ../shared/floors beside the checkout)
#   FF_RUNS=N        runs of each side (default 7)
#   FF_LOADED_FRAMES=N  frames of the run that ends in the game scene (default 150)
#   FF_COST_FRAMES=N    frames of the runs that measure a frame's CPU time (default 300)
#   FF_CPUS=LIST     taskset CPU list for every measured process (default: no pinning)
#   FF_NO_BUILD=1    use build/release as it is
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
floors="${1:-${FF_FLOORS:-$top/../shared/floors}}"
[[ -f "$floors/tween_floor.cpp" && -f "$floors/window_floor.c" && -f "$floors/scene_floor.c" ]] || {
  echo "ratios: no floors in $floors (give the folder as the argument or in FF_FLOORS)" >&2
  exit 2
}
runs="${FF_RUNS:-7}"
loadedFrames="${FF_LOADED_FRAMES:-150}"
costFrames="${FF_COST_FRAMES:-300}"
pin=()
[[ -n "${FF_CPUS:-}" ]] && pin=(taskset -c "$FF_CPUS")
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
# shellcheck disable=SC2046
gcc -O2 "$floors/scene_floor.c" -o "$out/scene_floor" $(pkg-config --cflags --libs sdl2) -lGLESv2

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

# One whole process as "wall-ms peak-kib cpu-ms drawn": wall time, peak RSS, user +
# system CPU time (every thread, the rasteriser's too) and the frames it presented (from
# the game's FF_FRAME_LOG; a floor presents every frame it is asked for, its last argument).
measure() {
  local log frames t0 t1 drawn
  log="$(mktemp)"
  frames="$(mktemp)"
  t0=$(date +%s%N)
  FF_FRAME_LOG="$frames" "${pin[@]}" /usr/bin/time -v -o "$log" "$@" >/dev/null 2>&1 ||
    { echo "ratios: failed: $*" >&2; rm -f "$log" "$frames"; exit 1; }
  t1=$(date +%s%N)
  if [[ -s "$frames" ]]; then drawn=$(wc -l <"$frames"); else drawn="${*: -1}"; fi
  echo "$(((t1 - t0) / 1000000)) $(awk -F': ' '
    /Maximum resident set size/ { kib = $2 }
    /User time \(seconds\)/ { cpu += $2 }
    /System time \(seconds\)/ { cpu += $2 }
    END { printf "%d %.0f", kib, cpu * 1000 }' "$log") $drawn"
  rm -f "$log" "$frames"
}

windowFloor=(env SDL_VIDEODRIVER=offscreen "$out/window_floor" 1)
sceneFloor=(env SDL_VIDEODRIVER=offscreen "$out/scene_floor")
game=("$game" --offscreen --seed 1 --profile "$profile" --frames)

"${game[@]}" 1 >/dev/null 2>&1 || true  # the first run makes the profile; not counted
declare -a tw tf sw sf rw rf lr lf fc gc ff1 ffN
for ((i = 0; i < runs; ++i)); do
  tw+=("$(bench_ms "$bench" BM_TweenUpdate64k)")
  tf+=("$(bench_ms "$out/tween_floor" BM_FloorTween64k)")
  read -r ms kib cpu1 drawn1 < <(measure "${game[@]}" 1)
  sw+=("$ms"); rw+=("$kib")
  read -r ms _ _ _ < <(measure "${windowFloor[@]}")
  sf+=("$ms")
  read -r _ kib fcpu1 _ < <(measure "${sceneFloor[@]}" 1)
  rf+=("$kib")
  read -r _ kib _ _ < <(measure "${game[@]}" "$loadedFrames")
  lr+=("$kib")
  read -r _ kib _ _ < <(measure "${sceneFloor[@]}" "$loadedFrames")
  lf+=("$kib")
  # A frame's CPU time: the run of N frames less the run of one (start-up and the first
  # frame), over the frames drawn in between.
  read -r _ _ cpu drawn < <(measure "${sceneFloor[@]}" "$costFrames")
  ff1+=("$(awk -v a="$cpu" -v b="$fcpu1" -v n="$drawn" 'BEGIN { print (a - b) / (n - 1) }')")
  read -r _ _ cpu drawn < <(measure "${game[@]}" "$costFrames" --page food)
  fc+=("$(awk -v a="$cpu" -v b="$cpu1" -v n="$drawn" -v m="$drawn1" 'BEGIN { print (n > m) ? (a - b) / (n - m) : 0 }')")
  read -r _ _ cpu drawn < <(measure "${game[@]}" "$costFrames")
  gc+=("$(awk -v a="$cpu" -v b="$cpu1" -v n="$drawn" -v m="$drawn1" 'BEGIN { print (n > m) ? (a - b) / (n - m) : 0 }')")
  ffN+=("$drawn")
done

m() { printf '%s\n' "$@" | median; }
mtw=$(m "${tw[@]}"); mtf=$(m "${tf[@]}")
msw=$(m "${sw[@]}"); msf=$(m "${sf[@]}")
mrw=$(m "${rw[@]}"); mrf=$(m "${rf[@]}"); mlr=$(m "${lr[@]}"); mlf=$(m "${lf[@]}")
mff=$(m "${ff1[@]}"); mfc=$(m "${fc[@]}"); mgc=$(m "${gc[@]}"); mgd=$(m "${ffN[@]}")

echo "medians of $runs alternating runs; floors from $floors${FF_CPUS:+; pinned to CPUs $FF_CPUS}"
awk -v tw="$mtw" -v tf="$mtf" -v sw="$msw" -v sf="$msf" -v rw="$mrw" -v rf="$mrf" -v lr="$mlr" -v lf="$mlf" \
    -v ff="$mff" -v fc="$mfc" -v gc="$mgc" -v gd="$mgd" -v frames="$loadedFrames" -v cost="$costFrames" 'BEGIN {
  printf "| %-52s | %10s | %10s | %9s | %-8s |\n", "measure", "game", "floor", "ratio", "goal"
  printf "|%s|%s|%s|%s|%s|\n", "------------------------------------------------------", "------------", "------------", "-----------", "----------"
  printf "| %-52s | %7.3f ms | %7.3f ms | %8.2fx | %-8s |\n", "BM_TweenUpdate64k vs BM_FloorTween64k (cpu)", tw, tf, tw / tf, "<= 2x"
  printf "| %-52s | %7.0f ms | %7.0f ms | %8.2fx | %-8s |\n", "--frames 1, wall time (bare window)", sw, sf, sw / sf, "<= 2x"
  printf "| %-52s | %6.1f MiB | %6.1f MiB | %+5.1f MiB | %-8s |\n", "--frames 1, peak RSS (scene floor)", rw / 1024, rf / 1024, (rw - rf) / 1024, "<= +3"
  printf "| %-52s | %6.1f MiB | %6.1f MiB | %+5.1f MiB | %-8s |\n", "--frames " frames " (game scene), peak RSS (scene floor)", lr / 1024, lf / 1024, (lr - lf) / 1024, "<= +6"
  printf "| %-52s | %7.2f ms | %7.2f ms | %8.2fx | %-8s |\n", "CPU a drawn frame, food page, " cost " frames", fc, ff, fc / ff, "<= 4x"
  printf "| %-52s | %7.2f ms | %7.2f ms | %8.2fx | %-8s |\n", "CPU a drawn frame, game scene, " cost " frames", gc, ff, gc / ff, "<= 2x"
  printf "(game scene: %d of %d frames drawn, the rest still)\n", gd, cost
}'
