#!/usr/bin/env bash
# Every script in scripts/ answers -h and --help with its usage and exit
# code 0, and an unknown option with a hint and exit code 2, and neither
# does anything else: the tools a script would run (cmake, apt-get, ...)
# are stand-ins that write down being called, and none may be.
#
# Usage: help_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stubs=$work/stubs
mkdir "$stubs"
for tool in cmake ctest cpack apt-get sudo dpkg-query git python3 \
    clang-format emcmake chromium Xvfb lintian; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$work/called" \
    >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done

# shellcheck source=checks.bash
source "$(dirname "$0")/checks.bash"
nothing_called() { [[ ! -s $work/called ]]; }

scripts=()
for script in "$source_dir"/scripts/*; do
  [[ -f $script && -x $script ]] && scripts+=("$script")
done
check "scripts found" test ${#scripts[@]} -ge 10

for script in "${scripts[@]}"; do
  name=scripts/$(basename "$script")
  echo "$name"
  for option in -h --help; do
    rm -f "$work/called"
    code=0
    PATH=$stubs:$PATH "$script" "$option" >"$work/out" 2>"$work/err" \
      </dev/null || code=$?
    check "$option: exit code 0 (was $code)" test "$code" -eq 0
    check "$option: the usage on standard output" \
      grep -qE "^Usage: $name( |$)" "$work/out"
    check "$option: nothing on standard error" test ! -s "$work/err"
    check "$option: runs nothing else" nothing_called
  done
  # scripts/play passes its options to the program, which refuses the
  # unknown ones itself (once built).
  [[ $name == scripts/play ]] && continue
  rm -f "$work/called"
  code=0
  PATH=$stubs:$PATH "$script" --no-such-option >"$work/out" 2>"$work/err" \
    </dev/null || code=$?
  check "unknown option: exit code 2 (was $code)" test "$code" -eq 2
  check "unknown option: named, with a hint" grep -qE -- \
    "--no-such-option.*--help" "$work/err"
  check "unknown option: runs nothing else" nothing_called
done

finish help_test
