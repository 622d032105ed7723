#!/usr/bin/env bash
# Installs dist/flipfeast.desktop for this user, pointing at this tree's release build, and
# makes Flip Feast the handler of flipfeast:// links.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(pwd)/build/release/flipfeast"
[ -x "$bin" ] || { echo "build the game first: ./run --version" >&2; exit 1; }
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
sed "s|^Exec=flipfeast |Exec=\"$bin\" |" dist/flipfeast.desktop > "$apps/flipfeast.desktop"
# The icon the build drew with the game's icon code, where the desktop looks for it.
icons="${XDG_DATA_HOME:-$HOME/.local/share}/icons/hicolor/256x256/apps"
mkdir -p "$icons"
cp build/release/icons/flipfeast.png "$icons/flipfeast.png"
if command -v xdg-mime >/dev/null; then
  xdg-mime default flipfeast.desktop x-scheme-handler/flipfeast
else
  echo "xdg-mime not found (Debian: xdg-utils); register $apps/flipfeast.desktop by hand" >&2
fi
command -v update-desktop-database >/dev/null && update-desktop-database "$apps" || true
echo "installed $apps/flipfeast.desktop"
