#!/usr/bin/env bash
# Rebuilds the level catalogue data/GameData/Level.json from the designers' table
# data/levels/levels.txt, then checks every level. Edit the table by hand and run this.
#   tools/levelgen/rebuild.sh                 convert + check
#   tools/levelgen/rebuild.sh --generate ...  first rewrite the table with flipfeast-levelgen
#                                             (hand edits are lost; options go to the generator)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FF_BUILD_DIR:-$root/build/release}
table=$root/data/levels/levels.txt
catalogue=$root/data/GameData/Level.json

generate=0
if [[ "${1:-}" == "--generate" ]]; then
  generate=1
  shift
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j6 --target flipfeast-levels flipfeast-levelgen >/dev/null
if [[ $generate -eq 1 ]]; then
  "$build/flipfeast-levelgen" --out "$table" "$@"
fi
"$build/flipfeast-levels" convert "$table" "$catalogue"
"$build/flipfeast-levels" check "$catalogue" | tail -n 1
