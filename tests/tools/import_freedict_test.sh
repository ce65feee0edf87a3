#!/bin/bash
# The real FreeDict German-English dictionary (Debian dict-freedict-deu-eng,
# dictd format, over 500,000 entries) imports with --transliterate and
# --skip-bad, and is searchable: every line within the 255 characters the
# search reads, with its two-blank gap, its English part starting within
# the 77 columns of a result row wherever its German part leaves room, and
# the column most lines use set by the lines that fit (at most two blanks
# after 40 characters); a few entries as their articles give them.
# Usage: import_freedict_test.sh BIN_DIR SHARE_DIR
set -u
bin_dir=$1
index=/usr/share/dictd/freedict-deu-eng.index
if [ ! -f "$index" ]; then
  echo "$index is not installed (apt-get install dict-freedict-deu-eng): not run"
  exit 77
fi
. "$(dirname "$0")/../support/check_lib.sh"

"$bin_dir/szotar-import" --root "$work" --transliterate --skip-bad "$index" >"$work/out" 2>"$work/err"
status=$?
# A few dozen lines cannot be written (a line of more than 255 characters,
# "§", Greek letters): left out, status 3. The control characters that stand
# for Windows-1252 characters are not among them.
[ "$status" -eq 3 ] || fail "exit status $status, not 3: $(tail -n 3 "$work/err")"
left_out=$(sed -n 's/.*, \([0-9]*\) left out, .*/\1/p' "$work/out")
written=$(sed -n 's/^szotar-import: \([0-9]*\) entries written.*/\1/p' "$work/out")
[ -n "$left_out" ] && [ "$left_out" -lt 100 ] || fail "left out: '$left_out' ($(cat "$work/out"))"
[ -n "$written" ] && [ "$written" -gt 500000 ] || fail "written: '$written'"
! grep -q "left out: the control character" "$work/err" || fail "$(grep -m 3 "control character" "$work/err")"

nemet=$work/szotar/nemet
# The dictionary's bytes are CWI-2, one byte a character.
LC_ALL=C awk -v RS='\r\n' '
  length($0) > 255 { long++ }
  { gap = index($0, "  "); if (gap == 0) nogap++; else {
      rest = substr($0, gap); sub(/^ +/, "", rest)
      start = length($0) - length(rest) + 1; starts[start]++
      if (gap - 1 + 2 < 77 && start > 77) late++ } }
  END { for (s in starts) if (starts[s] > most) { most = starts[s]; column = s }
        printf "%d %d %d %d\n", long, nogap, late, column }' "$nemet"/*.txt >"$work/layout"
read -r long nogap late column <"$work/layout"
[ "$column" -le 43 ] || fail "most English parts start in column $column, past 43"
[ "${long:-0}" -eq 0 ] || fail "$long lines longer than 255 characters"
[ "${nogap:-0}" -eq 0 ] || fail "$nogap lines without the two-blank gap"
[ "${late:-0}" -eq 0 ] || fail "$late lines whose English part starts past column 77"

count=$("$bin_dir/szotar" --root "$work" --count ' ')
[ "$count" = "$written" ] || fail "one blank counts $count lines, $written were written"
lookup() { "$bin_dir/szotar" --root "$work" --lookup "$1" | sed 's/   */\t/'; }
expect() {  # expect QUERY LINE: LINE (gap as a TAB) is among the lines found
  lookup "$1" | grep -qxF "$2" || fail "\"$1\" does not list \"$2\": $(lookup "$1" | head -n 5)"
}
expect "Nephrit" "$(printf 'Nephrit (r)\t[min.] nephrite & jade & y(o)ustone')"
expect "kauzig" "$(printf 'kauzig\tdotty [Br.] [coll.]')"
expect "Permanentlinks" "$(printf 'Permanentlinks (Pl.)\tpermalinks & permanent links')"
expect "freuen s." "$(printf 'freuen s.\tbe glad & be happy & be pleased')"
expect "Notlage" "$(printf 'Notlage (e)\tdistress')"
# Sentences keep their commas.
expect "Hold the line" "$(printf 'Bitte bleiben Sie am Apparat!\tHold the line, please!')"
expect "Den Tank voll" "$(printf 'Den Tank voll, bitte!\tFill it up, please!')"
expect "united to form" "$(printf '%s\t%s' \
  '2008 fusionierten Delta und Northwest Airlines zur weltgrößten Fluggesellschaft.' \
  "In 2008, Delta and Northwest airlines united to form the world's largest airline.")"

[ "$failures" -eq 0 ] || exit 1
echo "ok: $written entries, $left_out left out"
