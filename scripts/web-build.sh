#!/usr/bin/env bash
# Builds the browser build into build/web: index.html, flipfeast.js, .wasm
# and flipfeast.data (data/ and the fonts), the install manifest and its icons, the
# service worker, and a gzip copy of each file but the icons. The libraries come first, once,
# and the Closure Compiler that optimises the page's JavaScript, from npm, once.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten finds its JavaScript tools (acorn) in Debian's node module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
scripts/web-deps.sh
# The Closure Compiler that optimises the page's JavaScript, from npm at the version pinned in
# tools/closure-compiler/package-lock.json, into build/closure-compiler (again only when the
# lock file changes).
closure=build/closure-compiler
if ! cmp -s tools/closure-compiler/package-lock.json "$closure/package-lock.json" ||
  [[ ! -x $closure/node_modules/.bin/google-closure-compiler ]]; then
  command -v npm >/dev/null || { echo "web-build: npm not found (Debian package npm; scripts/deps.sh --web installs it)" >&2; exit 1; }
  rm -rf "$closure" && mkdir -p "$closure"
  cp tools/closure-compiler/package.json tools/closure-compiler/package-lock.json "$closure/"
  if ! npm ci --prefix "$closure" --no-audit --no-fund >"$closure/npm.log" 2>&1; then
    rm -f "$closure/package-lock.json"
    echo "web-build: could not fetch the Closure Compiler from the npm registry (npm ci; log: $closure/npm.log)" >&2
    exit 1
  fi
fi
# FF_WEB_DEPS, as web-deps.sh reads it, says where the libraries are.
prefix=$(realpath -m "${FF_WEB_DEPS:-build/web-deps}/prefix")
if [[ ! -f build/web/CMakeCache.txt ]] || ! grep -qxF "FF_WEB_DEPS:PATH=$prefix" build/web/CMakeCache.txt; then
  # emcmake echoes the whole configure command line first; CMake's own messages stay.
  emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DFF_WEB_DEPS="$prefix" 2>&1 >/dev/null | sed '/^configure: /d' >&2
fi
cmake --build build/web -j"$(nproc)"
