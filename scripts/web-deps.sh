#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SQLite) with Debian's
# Emscripten from Debian's own source packages, once, into build/web-deps/prefix.
# Emscripten's ports are never used: they download at build time.
# Beside them, the same SQLite built for this machine (prefix/native), for the check that
# the game's statements run on it (tests/web/sqlite_test.py).
# The header-only libraries (glm, nlohmann/json, fmt, stb) come from the -dev packages'
# headers; see cmake/web.cmake.
#   --check   only answers whether they are built (exit 0) or not (exit 1)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FF_WEB_DEPS:-$root/build/web-deps}
prefix=$out/prefix
# Bump when the recipe below changes, so existing trees rebuild.
stamp=$prefix/.built-6
[[ -f $stamp ]] && exit 0
[[ "${1:-}" == "--check" ]] && exit 1

command -v emcc >/dev/null || { echo "web-deps: emcc not found (Debian package emscripten)" >&2; exit 1; }
command -v dpkg-source >/dev/null || { echo "web-deps: dpkg-source not found (Debian package dpkg-dev)" >&2; exit 1; }
command -v tclsh >/dev/null || { echo "web-deps: tclsh not found (Debian package tcl), needed for SQLite's amalgamation" >&2; exit 1; }
jobs=$(nproc)
# Debian's emscripten finds its JavaScript tools (acorn) in Debian's node module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
log=$out/build.log
rm -rf "$out/src" "$out/build" "$prefix"
mkdir -p "$out/apt/lists/partial" "$out/apt/cache" "$out/src" "$out/build" "$prefix"
: >"$log"
echo "web-deps: building SDL2 and SQLite for the browser into $prefix, once (log: $log)" >&2
trap 'echo "web-deps: failed; the last lines of $log:" >&2; tail -n 20 "$log" >&2' ERR

# Debian's source index through an apt set-up of our own: the machine's sources and lists
# are left as they are.
key=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$out/apt/sources" <<EOF
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main
EOF
apt=(-o "Dir::Etc::SourceList=$out/apt/sources" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$out/apt/lists" -o "Dir::Cache=$out/apt/cache" -o APT::Sandbox::User=root)
apt-get "${apt[@]}" -q update >>"$log" 2>&1
# apt-get source checks each file against the signed index and applies Debian's patches.
(cd "$out/src" && apt-get "${apt[@]}" -q source libsdl2 sqlite3 >>"$log" 2>&1)
sdl_src=$(ls -d "$out"/src/libsdl2-2.*/)
sqlite_src=$(ls -d "$out"/src/sqlite3-3.*/)

# The page runs on one thread, so the libraries are built without threads: SDL's locks and
# SQLite's mutexes are no-ops there. Built for size: neither library is in a frame's work
# (SQLite runs when the game saves, SDL hands over the input and the sound), and -Os takes
# a third off their code.
flags="-Os"

# SDL without its specialised software blitters, RLE and YUV surfaces (SDL_LEAN_AND_MEAN)
# and without its 2D renderer: the game draws with WebGL and gives SDL no surface to blit
# in the page. They were a fifth of the module's code.
emcmake cmake -S "$sdl_src" -B "$out/build/sdl2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_C_FLAGS="$flags -DSDL_LEAN_AND_MEAN=1" -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_RENDER=OFF \
  >>"$log" 2>&1
cmake --build "$out/build/sdl2" -j"$jobs" >>"$log" 2>&1
cmake --install "$out/build/sdl2" >>"$log" 2>&1

# SQLite's amalgamation is generated from the source tree by host tools (cc, tclsh), then
# compiled once with emcc. It is cut to what the game's two stores (the preferences and the
# analytics log) ask of it. Options that take syntax out go to configure too: it hands them
# on to the parser generator and the keyword table, so the grammar and the code agree.
# No WAL: the browser's file system has no shared memory between connections, and the
# game's stores fall back to a rollback journal, still synchronous.
# Nor what the game never calls: JSON in SQL, UTF-16 text, the deprecated and tracing calls,
# shared cache, progress and authorizer callbacks, declared types, sqlite3_complete and
# sqlite3_get_table, incremental blob I/O, auto-vacuum, serialising a database, the
# compile-option list and the test hooks.
omit="-DSQLITE_OMIT_WAL -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_DEPRECATED
  -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_AUTHORIZATION
  -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_INCRBLOB -DSQLITE_OMIT_AUTOVACUUM
  -DSQLITE_OMIT_DESERIALIZE -DSQLITE_OMIT_COMPILEOPTION_DIAGS -DSQLITE_UNTESTABLE"
# Nor the SQL it never speaks: triggers, views, WITH, window functions, virtual tables,
# ALTER TABLE, ANALYZE, REINDEX, EXPLAIN, generated columns, RETURNING, UNION and the other
# compound selects (a many-row VALUES among them), CAST, CHECK, TEMP tables, $names, hex
# integers, the date and time functions, the pragmas on the schema, its version, the flags
# and the lists of functions and pragmas; nor the planner's help for queries the game has
# none of (automatic indexes, LIKE, OR and BETWEEN on an index, INSERT ... SELECT, the quick
# balance for appends).
# Kept, for the game's statements and the stores' recovery: AUTOINCREMENT, REFERENCES,
# INSERT OR REPLACE, ON CONFLICT ... DO UPDATE, the pager's pragmas (journal_mode,
# synchronous, locking_mode, journal_size_limit), quick_check, ":memory:" and blob literals.
# VACUUM, ATTACH and subqueries stay as well: this SQLite does not link without them.
omit="$omit -DSQLITE_OMIT_TRIGGER -DSQLITE_OMIT_VIEW -DSQLITE_OMIT_CTE -DSQLITE_OMIT_WINDOWFUNC
  -DSQLITE_OMIT_VIRTUALTABLE -DSQLITE_OMIT_ALTERTABLE -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_EXPLAIN
  -DSQLITE_OMIT_GENERATED_COLUMNS -DSQLITE_OMIT_RETURNING -DSQLITE_OMIT_COMPOUND_SELECT -DSQLITE_OMIT_CAST
  -DSQLITE_OMIT_CHECK -DSQLITE_OMIT_TEMPDB -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_HEX_INTEGER
  -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_SCHEMA_PRAGMAS -DSQLITE_OMIT_SCHEMA_VERSION_PRAGMAS
  -DSQLITE_OMIT_FLAG_PRAGMAS -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_OMIT_CASE_SENSITIVE_LIKE_PRAGMA
  -DSQLITE_OMIT_AUTOMATIC_INDEX -DSQLITE_OMIT_LIKE_OPTIMIZATION -DSQLITE_OMIT_OR_OPTIMIZATION
  -DSQLITE_OMIT_BETWEEN_OPTIMIZATION -DSQLITE_OMIT_XFER_OPT -DSQLITE_OMIT_QUICKBALANCE"
omit=$(echo $omit)
mkdir -p "$out/build/sqlite"
(cd "$out/build/sqlite" && CFLAGS="$omit" "$sqlite_src/configure" --disable-tcl >>"$log" 2>&1 &&
  make sqlite3.c >>"$log" 2>&1)
mkdir -p "$prefix/include" "$prefix/lib" "$prefix/native"
emcc $flags -c "$out/build/sqlite/sqlite3.c" -o "$out/build/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
  $omit -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$log" 2>&1
emar rcs "$prefix/lib/libsqlite3.a" "$out/build/sqlite/sqlite3.o"
cp "$out/build/sqlite/sqlite3.h" "$out/build/sqlite/sqlite3ext.h" "$prefix/include/"
# The same cut for this machine, with WAL, which the desktop's tests of the stores expect:
# tests/web/sqlite_test.py runs them on it, so every statement of the game and of its
# recovery is run on what the page has.
cc -O2 -fPIC -shared -Wl,-soname,libsqlite3.so.0 "$out/build/sqlite/sqlite3.c" -o "$prefix/native/libsqlite3.so.0" \
  ${omit//-DSQLITE_OMIT_WAL/} -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -lm >>"$log" 2>&1

touch "$stamp"
echo "web-deps: done" >&2
