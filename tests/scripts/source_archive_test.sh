#!/usr/bin/env bash
# The commit's source archive, as scripts/release makes it, is all that
# building and testing need: unpacked where no git history can be found,
# it configures and builds with the release preset and passes the tests
# that need no window, no terminal and no browser (the quick preset).
#
# Usage: source_archive_test.sh SOURCE_DIR [JOBS]
# Skipped (77) where there is no git history to make the archive from.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
skip() {
  echo "source_archive_test: skipped: $*"
  exit 77
}
command -v git >/dev/null || skip "no git"
git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null ||
  skip "$source_dir is not a git checkout (a source archive itself?)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No git repository above the unpacked tree may stand in for its history.
export GIT_CEILING_DIRECTORIES=$work

# shellcheck source=checks.bash
source "$(dirname "$0")/checks.bash"

"$source_dir/scripts/release" --source-only "$work/out"
archives=("$work"/out/mirolaz-*.tar.gz)
check "one archive, named with the version" test ${#archives[@]} -eq 1 -a \
  -f "${archives[0]}"
version=$(sed -n 's/^project(Mirolaz VERSION \([0-9.]*\).*/\1/p' \
  "$source_dir/CMakeLists.txt")
name=mirolaz-$version
check "named $name.tar.gz" test "$(basename "${archives[0]}")" = "$name.tar.gz"
mkdir "$work/unpacked"
tar -xzf "${archives[0]}" -C "$work/unpacked"
tree=$work/unpacked/$name
check "everything in one folder $name/" test "$(ls "$work/unpacked")" = "$name"
check "no git history in it" test ! -e "$tree/.git"
check "git wrote the commit's time into it" \
  grep -qxE '[0-9]+' "$tree/packaging/commit-time"
check "that time is the commit's" test "$(cat "$tree/packaging/commit-time")" \
  = "$(git -C "$source_dir" log -1 --format=%ct HEAD)"
check "git is not reachable from it" bash -c \
  '! git -C "$1" rev-parse --git-dir >/dev/null 2>&1' _ "$tree"

cd "$tree"
echo "Configuring, building and testing the unpacked archive ($jobs jobs)"
status=0
{ cmake --preset release && cmake --build --preset release -j "$jobs"; } \
  >"$work/build.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || tail -n 60 "$work/build.log"
check "it configures and builds with the release preset" test "$status" -eq 0
if [[ $status -eq 0 ]]; then
  status=0
  ctest --preset quick -j "$jobs" >"$work/test.log" 2>&1 || status=$?
  tail -n 25 "$work/test.log"
  check "its tests that need no window, terminal or browser pass" \
    test "$status" -eq 0
fi
finish source_archive_test
