#!/usr/bin/env bash
# Installs the Debian packages that Mirolaz needs and that are missing.
#   scripts/setup.sh build   what building and playing needs
#   scripts/setup.sh test    that, and what the tests need
set -euo pipefail

build_packages=(cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev
  libgtest-dev libbenchmark-dev console-setup-linux hershey-fonts-data gzip)
test_packages=(xvfb xauth libx11-dev libxtst-dev
  dpkg-dev file man-db bsdextrautils desktop-file-utils lintian
  clang libclang-rt-14-dev)

wanted=("${build_packages[@]}")
if [[ "${1:-build}" == test ]]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null |
      grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
