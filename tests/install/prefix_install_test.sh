#!/bin/bash
# cmake --install puts the program, the import tool and the 52 files of the
# bundled dictionary under the prefix, where the program looks for them
# (PREFIX/bin/szotar reads PREFIX/share/szotar/nemet).
# Usage: prefix_install_test.sh BIN_DIR SHARE_DIR
set -u
bin_dir=$1
share_dir=$2
build_dir=$(dirname "$bin_dir")
built=$share_dir/szotar/nemet

if [ ! -f "$built/a01.txt" ]; then
  echo "the bundled dictionary is not built (no dictionary/*.txt): cannot check its install"
  exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cmake --install "$build_dir" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
  cat "$prefix/install.log"
  fail "cmake --install failed"
fi
for program in szotar szotar-import szotar-export; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not installed in bin"
done
expected=""
for letter in {a..z}; do
  for half in 01 02; do
    name=$letter$half.txt
    expected="$expected$name "
    cmp -s "$built/$name" "$prefix/share/szotar/nemet/$name" || fail "share/szotar/nemet/$name differs from the build's"
  done
done
installed=$(cd "$prefix/share/szotar/nemet" 2>/dev/null && ls | sort | tr '\n' ' ')
[ "$installed" = "$expected" ] || fail "share/szotar/nemet holds: $installed"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
