#!/usr/bin/env bash
# The game preset, which scripts/play and scripts/package configure,
# configures without a warning: the first thing a new player sees must not
# be a warning about the project's own settings.
#
# Usage: game_configure_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir"
code=0
cmake --preset game -B "$work/game" >"$work/out" 2>&1 || code=$?
if [[ $code -ne 0 ]]; then
  cat "$work/out"
  echo "FAILED: the game preset does not configure (exit $code)"
  exit 1
fi
if grep -qi 'warning' "$work/out"; then
  cat "$work/out"
  echo "FAILED: configuring the game preset warns"
  exit 1
fi
echo "game_configure_test: configured without a warning"
