#!/usr/bin/env bash
# Installs the Debian packages that Mirolaz needs and that are missing,
# with apt-get (through sudo when not root).
#
# Usage: scripts/setup.sh [--list] [SET]
#   SET is one of
#     build     what building and playing needs (the default)
#     package   that, and what building the Debian package needs
#     web       what building the page needs
#     release   what scripts/release needs: package and web, and git
#     test      all of that, and what the tests need
#   --list      only name the packages of SET, one a line
#   -h, --help  this text
#
# Without root and without a sudo that may install, it names the missing
# packages and the command to ask an administrator for, and exits 1. On a
# system without dpkg it says what is needed and goes on (exit 0).
# MIROLAZ_SKIP_SETUP=1 skips the check, for those who installed the
# packages by other means.
set -euo pipefail
name=scripts/setup.sh

build_packages=(cmake g++ make pkg-config libsdl2-dev libx11-dev libxext-dev
  libpng-dev console-setup-linux hershey-fonts-data gzip)
# dpkg-shlibdeps (dpkg-dev) and file make the package's Depends list.
package_packages=(dpkg-dev file binutils)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth libxtst-dev libvterm-dev
  man-db bsdextrautils desktop-file-utils lintian appstream
  clang libclang-rt-14-dev clang-format git)
# The page: Debian's emscripten (its optimiser needs node-acorn, which it
# only recommends) and python3 to serve it; the browser tests drive
# Debian's chromium.
web_packages=(cmake make console-setup-linux hershey-fonts-data gzip
  emscripten node-acorn python3)
web_test_packages=(chromium nlohmann-json3-dev)

usage() { sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//p}' "$0"; }

list=0
set_name=
while [[ $# -gt 0 ]]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --list) list=1 ;;
    build | package | web | release | test)
      [[ -z $set_name ]] || { echo "$name: one set only (try --help)" >&2; exit 2; }
      set_name=$1 ;;
    *) echo "$name: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done
set_name=${set_name:-build}
wanted=("${build_packages[@]}")
case $set_name in
  package) wanted+=("${package_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  release) wanted+=("${package_packages[@]}" "${web_packages[@]}" git) ;;
  test) wanted+=("${package_packages[@]}" "${test_packages[@]}"
          "${web_packages[@]}" "${web_test_packages[@]}") ;;
esac
# Each package once, in the order first named.
declare -A seen=()
unique=()
for package in "${wanted[@]}"; do
  [[ -n ${seen[$package]:-} ]] || unique+=("$package")
  seen[$package]=1
done
wanted=("${unique[@]}")
if [[ $list -eq 1 ]]; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi
[[ ${MIROLAZ_SKIP_SETUP:-0} == 1 ]] && exit 0

if ! command -v dpkg-query >/dev/null; then
  echo "$name: no dpkg here, so the packages cannot be checked. Mirolaz" \
    "needs what these Debian packages give, under your system's names:" \
    "${wanted[*]}. Going on as if they were there." >&2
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

install_command="apt-get install --no-install-recommends ${missing[*]}"
# Says what is missing and who can install it; for a user who can't.
refuse() {  # refuse WHY
  {
    echo "$name: missing Debian packages: ${missing[*]}"
    echo "Installing them needs root, and $1. Ask an administrator to run"
    echo "    $install_command"
    echo "then run this again; if they are installed by other means, set" \
      "MIROLAZ_SKIP_SETUP=1."
  } >&2
  exit 1
}

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || refuse "there is no sudo"
  # Asks for the password where sudo wants one; a refusal is said once,
  # by us, with what to do instead.
  if ! sudo -v 2>/dev/null; then
    refuse "sudo does not let you (sudo -v failed)"
  fi
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
# Another package tool may hold dpkg's lock for a while: wait for it.
apt_options=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${apt_options[@]}" update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get "${apt_options[@]}" install -y -q --no-install-recommends \
  "${missing[@]}"
