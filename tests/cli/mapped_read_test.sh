#!/usr/bin/env bash
# The one-thread look-up's reads (no Ctrl-Z pass before a piece is
# searched; a mapping where one is asked for), run for real on a dictionary
# with a 40 MB file: it finds what two threads find; a Ctrl-Z in the middle ends the file for both; and a
# file cut short while the search reads it (slowed by strace) ends the
# search normally, with lines the file held and no bytes it no longer has.
# Usage: mapped_read_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
szotar="$1/szotar"
export LC_ALL=C.UTF-8
unset SZOTAR_ROOT NO_COLOR
. "$(dirname "$0")/../support/check_lib.sh"

root="$work/root"
dict="$root/szotar/nemet"
mkdir -p "$dict"
for letter in {a..z}; do for part in 01 02; do : >"$dict/$letter$part.txt"; done; done
big="$dict/s01.txt"
# 800,000 lines of one length, every thousandth starting with the word.
awk 'BEGIN { for (i = 0; i < 800000; i++)
  printf "%s line %06d of the big file, filler\r\n", (i % 1000 == 0 ? "sternwarte" : "xxxxxxxxxx"), i }' >"$big"
cp "$big" "$work/original"

# --- one thread against two
check "one thread counts every line" 800 "$("$szotar" --root "$root" -j1 --count sternwarte)"
check "two threads count the same" 800 "$("$szotar" --root "$root" -j2 --count sternwarte)"
"$szotar" --root "$root" -j1 --lookup sternwarte >"$work/one"
"$szotar" --root "$root" -j2 --lookup sternwarte >"$work/two"
check "one thread prints what two print" "$(md5sum <"$work/two")" "$(md5sum <"$work/one")"
check "the look-up prints every line" 800 "$(wc -l <"$work/one")"
cp "$work/one" "$work/all"

# --- a Ctrl-Z in the middle ends the file there
printf '\032' | dd of="$big" bs=1 seek=20000000 conv=notrunc status=none
expected=$(head -c 20000000 "$work/original" | grep -a -c sternwarte)
check "one thread stops at the Ctrl-Z" "$expected" "$("$szotar" --root "$root" -j1 --count sternwarte)"
check "two threads stop there too" "$expected" "$("$szotar" --root "$root" -j2 --count sternwarte)"
cp "$work/original" "$big"

# --- the file cut short during the search: every piece's size check is
# slowed, and the file shrinks to its first 100,000 lines (about 5 MB)
# after a fraction of a second
if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -qq -o /dev/null -e trace=fstat,newfstatat -e inject=fstat,newfstatat:delay_exit=20000 \
    "$szotar" --root "$root" -j1 --lookup sternwarte >"$work/cut" 2>"$work/cut.err" &
  search=$!
  sleep 0.5
  truncate -s $((100000 * $(head -n 1 "$big" | wc -c))) "$big"
  wait "$search"
  check "a file cut short: the search ends normally" 0 "$?"
  check "a file cut short: nothing on standard error" "" "$(cat "$work/cut.err")"
  check "a file cut short: no zero bytes" 0 "$(tr -cd '\000' <"$work/cut" | wc -c)"
  check "a file cut short: only lines the file held" "" "$(comm -23 "$work/cut" "$work/all")"
  lines=$(wc -l <"$work/cut")
  [ "$lines" -ge 100 ] && [ "$lines" -lt 800 ] ||
    fail "a file cut short: $lines lines, not those of its first 100,000 and some more"
else
  echo "strace is missing or cannot trace here: the file is not cut during a search"
fi

end_checks
