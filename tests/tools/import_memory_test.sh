#!/bin/bash
# szotar-import that runs out of memory says so and exits with status 1,
# leaving the dictionary as it was (no abort, no half-written files).
# Usage: import_memory_test.sh BIN_DIR SHARE_DIR
set -u
bin_dir=$1
import=$bin_dir/szotar-import
if ! command -v prlimit >/dev/null; then
  echo "prlimit (util-linux) is missing: cannot limit the memory"
  exit 77
fi
if ldd "$import" 2>/dev/null | grep -q -e libasan -e libtsan; then
  echo "a sanitizer build reserves more memory than the limit allows: not run"
  exit 77
fi
. "$(dirname "$0")/../support/check_lib.sh"

printf 'alt\tr\xc3\xa9gi\n' >"$work/old.txt"
"$import" -q --root "$work/root" "$work/old.txt" || fail "the first import failed"
cp -r "$work/root" "$work/before"
# 600,000 entries need far more than 40 MB of heap.
awk 'BEGIN { for (i = 0; i < 600000; i++) printf "Wort%07d (r)\tsz\303\263 sz\303\241ma %d\n", i, i }' \
  >"$work/big.txt"
prlimit --data=$((40 * 1024 * 1024)) "$import" --root "$work/root" "$work/big.txt" \
  >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q "not enough memory" "$work/err" || fail "no message about the memory: $(cat "$work/err")"
diff -r "$work/before" "$work/root" >/dev/null || fail "the dictionary changed"

end_checks
