#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config ccache
    libsdl2-dev zlib1g-dev libbz2-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-apps
    python3
    fonts-dejavu-core otf2bdf
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
