# The checks of the script tests, sourced by them: each check says ok or
# FAIL on a line of its own, and finish ends the test with the count.

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "  ok    $what"
  else
    echo "  FAIL  $what"
    failures=$((failures + 1))
  fi
}

finish() {  # finish TEST_NAME
  if [[ $failures -ne 0 ]]; then
    echo "$1: $failures check(s) failed"
    exit 1
  fi
  echo "$1: every check passed"
  exit 0
}
