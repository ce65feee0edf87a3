#!/usr/bin/env bash
# The build as the README's install command meets it: without GoogleTest the
# configuration works and builds no tests; -DSZOTAR_TESTS=ON asks for them
# and stops without GoogleTest; a build without a type is a Release build.
# Usage: build_config_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
. "$(dirname "$0")/../support/check_lib.sh"
configure() {  # BUILD_DIR OPTIONS...
  local dir=$1
  shift
  cmake -S "$source_dir" -B "$dir" "${generator[@]}" "$@" >"$dir.log" 2>&1
}
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

# As on a machine without GoogleTest.
if configure "$work/plain" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON; then
  [ "$(cache_value "$work/plain" CMAKE_BUILD_TYPE)" = Release ] ||
    fail "a build without a type is '$(cache_value "$work/plain" CMAKE_BUILD_TYPE)', not Release"
  cmake --build "$work/plain" --target help >"$work/targets" 2>&1
  grep -q 'szotar_tests' "$work/targets" && fail "the tests are built without GoogleTest"
  grep -q 'szotar-import' "$work/targets" || fail "no szotar-import target"
  grep -q 'GoogleTest not found: the tests are not built' "$work/plain.log" ||
    fail "the configuration does not say that the tests are left out"
else
  cat "$work/plain.log"
  fail "the configuration fails without GoogleTest"
fi

# The tests asked for, without GoogleTest: a clear stop.
if configure "$work/on" -DSZOTAR_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON; then
  fail "-DSZOTAR_TESTS=ON without GoogleTest configured anyway"
else
  grep -q 'GTest' "$work/on.log" || fail "-DSZOTAR_TESTS=ON without GoogleTest: $(tail -n 5 "$work/on.log")"
fi

# And off when asked, with GoogleTest there or not.
if configure "$work/off" -DSZOTAR_TESTS=OFF; then
  cmake --build "$work/off" --target help 2>&1 | grep -q 'szotar_tests' &&
    fail "-DSZOTAR_TESTS=OFF still builds the tests"
else
  fail "-DSZOTAR_TESTS=OFF does not configure"
fi

end_checks
