#!/usr/bin/env python3
"""The game's SQL on the page's SQLite.

The page links an SQLite cut down to what the game asks of it (scripts/web-deps.sh), and
the browser tests reach only the saves a player makes. Here the desktop's own tests of the
two stores that speak SQL, the preferences and the analytics log, and of the game that
opens them, run on the same cut built for this machine (the deps' native/libsqlite3.so.0,
with WAL, which those tests expect), so every statement, pragma and recovery path of the
game runs on what the page has. Exits 77 (CTest's skip) with one line when there is no
browser build or its libraries have no such copy.
Usage: sqlite_test.py SOURCE_DIR TEST_BINARY...
"""
import os
import subprocess
import sys

SKIP = 77


def skip(why):
    print(f"sqlite test skipped: {why}")
    sys.exit(SKIP)


def page_prefix(source):
    """The libraries the browser build in build/web was configured with."""
    cache = os.path.join(source, "build", "web", "CMakeCache.txt")
    if not os.path.exists(cache):
        skip("no browser build in build/web (scripts/web-build.sh makes one)")
    with open(cache) as f:
        for line in f:
            if line.startswith("FF_WEB_DEPS:PATH="):
                return line.split("=", 1)[1].strip()
    skip(f"{cache} names no FF_WEB_DEPS")


def main():
    source, binaries = os.path.abspath(sys.argv[1]), sys.argv[2:]
    native = os.path.join(page_prefix(source), "native")
    library = os.path.join(native, "libsqlite3.so.0")
    if not os.path.exists(library):
        skip(f"{library} is missing (its libraries predate it: scripts/web-deps.sh builds them again)")
    env = dict(os.environ, LD_LIBRARY_PATH=native)
    output = {"capture_output": True, "text": True, "errors": "replace"}
    failed = []
    for binary in binaries:
        # The loader must take the cut, not the system's SQLite.
        loaded = subprocess.run([binary], env=dict(env, LD_TRACE_LOADED_OBJECTS="1"), **output)
        if f"=> {library} " not in loaded.stdout:
            sys.exit(f"{os.path.basename(binary)} does not load {library}:\n{loaded.stdout}")
        run = subprocess.run([binary, "--gtest_brief=1"], env=env, **output)
        print(f"{os.path.basename(binary)}: {'passed' if run.returncode == 0 else 'FAILED'} on {library}")
        if run.returncode != 0:
            print(run.stdout[-20000:], run.stderr[-5000:], sep="\n")
            failed.append(os.path.basename(binary))
    if failed:
        sys.exit(f"failed on the page's SQLite: {', '.join(failed)}")


if __name__ == "__main__":
    main()
