#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
# As root it runs apt-get itself; otherwise it prints the exact command and stops.
# --web also needs the browser build's packages; --test wants them for the browser test but
# goes on without them (that test then says it is skipped).
set -euo pipefail
web_packages=(emscripten tcl dpkg-dev chromium fonttools pngquant)
# npm fetches the browser build's JavaScript optimiser; a Node.js that carries its own has it.
command -v npm >/dev/null || web_packages+=(npm)
packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libsqlite3-dev libcurl4-openssl-dev ca-certificates libssl-dev libfmt-dev nlohmann-json3-dev libglm-dev libstb-dev
  fonts-quicksand fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils
)
[[ "${1:-}" == "--web" ]] && packages+=("${web_packages[@]}")
missing_of() {
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || echo "$p"
  done
}
install_cmd() { echo "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $*"; }
if [[ "${1:-}" == "--test" ]]; then
  mapfile -t wanted < <(missing_of "${web_packages[@]}")
  if [[ ${#wanted[@]} -gt 0 && $(id -u) -eq 0 ]]; then
    echo "Installing for the browser test: ${wanted[*]}" >&2
    sh -c "$(install_cmd "${wanted[@]}")" >&2 || echo "Could not install ${wanted[*]}; the browser test will be skipped" >&2
  fi
fi
mapfile -t missing < <(missing_of "${packages[@]}")
[[ ${#missing[@]} -eq 0 ]] && exit 0
cmd=$(install_cmd "${missing[@]}")
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo sh -c '$cmd'" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
sh -c "$cmd" >&2
