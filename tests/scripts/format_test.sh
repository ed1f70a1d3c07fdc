#!/usr/bin/env bash
# scripts/format --check fails on a file out of format and names it, and
# only it; it passes a folder whose files are all formatted.
#
# Usage: format_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/.clang-format" "$work/"
mkdir -p "$work/tree/deep"
printf 'int Formatted() {\n  return 0;\n}\n' >"$work/tree/good.cpp"
printf 'int  Unformatted( ){return 0;}\n' >"$work/tree/deep/bad.cpp"
printf '#pragma once\nint  Unformatted( );\n' >"$work/tree/deep/bad.h"
cd "$work"

code=0
"$source_dir/scripts/format" --check tree >out 2>&1 || code=$?
cat out
[[ $code -eq 1 ]] || { echo "FAILED: exit code $code, not 1"; exit 1; }
for name in tree/deep/bad.cpp tree/deep/bad.h; do
  grep -qx "  $name" out || { echo "FAILED: $name not named"; exit 1; }
done
if grep -q good.cpp out; then
  echo "FAILED: the formatted file is named"
  exit 1
fi
# Nothing was changed by the check.
grep -q 'int  Unformatted( ){return 0;}' tree/deep/bad.cpp ||
  { echo "FAILED: --check changed a file"; exit 1; }

rm tree/deep/bad.*
"$source_dir/scripts/format" --check tree ||
  { echo "FAILED: a formatted folder does not pass"; exit 1; }
echo "format_test: passed"
