#!/usr/bin/env bash
# Builds the browser build into build/web: index.html, flipfeast.js, .wasm
# and flipfeast.data (data/ and the fonts), the install manifest and its icons, the
# service worker, and a gzip copy of each file but the icons. The libraries come first, once.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten finds its JavaScript tools (acorn) in Debian's node module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
scripts/web-deps.sh
# FF_WEB_DEPS, as web-deps.sh reads it, says where the libraries are.
prefix=$(realpath -m "${FF_WEB_DEPS:-build/web-deps}/prefix")
if [[ ! -f build/web/CMakeCache.txt ]] || ! grep -qxF "FF_WEB_DEPS:PATH=$prefix" build/web/CMakeCache.txt; then
  # emcmake echoes the whole configure command line first; CMake's own messages stay.
  emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DFF_WEB_DEPS="$prefix" 2>&1 >/dev/null | sed '/^configure: /d' >&2
fi
cmake --build build/web -j"$(nproc)"
