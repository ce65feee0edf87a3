# Shared by the whole-program test scripts (sourced): a scratch folder that
# goes at exit, and checks that count their failures.
#   fail MESSAGE...              one failure
#   check NAME EXPECTED ACTUAL   a failure, with the difference, unless equal
#   end_checks                   the summary line and the exit status

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

check() {  # NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    fail "$1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -n 6
  fi
}

end_checks() {
  if [ "$failures" -eq 0 ]; then
    echo "all checks passed"
    exit 0
  fi
  echo "$failures check(s) failed"
  exit 1
}
