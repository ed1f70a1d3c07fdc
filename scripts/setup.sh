#!/usr/bin/env bash
# Installs the Debian packages that Mirolaz needs and that are missing.
#   scripts/setup.sh build     what building and playing needs
#   scripts/setup.sh package   that, and what building the Debian package
#                              needs (its dependency list)
#   scripts/setup.sh web       what building the page needs
#   scripts/setup.sh test      all of that, and what the tests need
#   scripts/setup.sh --list SET   only names the packages of that set
set -euo pipefail

build_packages=(cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev
  console-setup-linux hershey-fonts-data gzip)
# dpkg-shlibdeps (dpkg-dev) and file make the package's Depends list.
package_packages=(dpkg-dev file binutils)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth libxtst-dev libvterm-dev
  man-db bsdextrautils desktop-file-utils lintian appstream
  clang libclang-rt-14-dev)
# The page: Debian's emscripten (its optimiser needs node-acorn, which it
# only recommends) and python3 to serve it; the browser tests drive
# Debian's chromium.
web_packages=(cmake make console-setup-linux hershey-fonts-data gzip
  emscripten node-acorn python3)
web_test_packages=(chromium nlohmann-json3-dev)

list=0
if [[ ${1:-} == --list ]]; then
  list=1
  shift
fi
set_name=${1:-build}
wanted=("${build_packages[@]}")
case $set_name in
  build) ;;
  package) wanted+=("${package_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  test) wanted+=("${package_packages[@]}" "${test_packages[@]}"
          "${web_packages[@]}" "${web_test_packages[@]}") ;;
  *)
    echo "usage: $0 [--list] [build|package|web|test]" >&2
    exit 2
    ;;
esac
if [[ $list -eq 1 ]]; then
  printf '%s\n' "${wanted[@]}"
  exit 0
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
# Another package tool may hold dpkg's lock for a while: wait for it.
apt_options=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${apt_options[@]}" update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get "${apt_options[@]}" install -y -q --no-install-recommends \
  "${missing[@]}"
