#!/usr/bin/env bash
# The man pages: no complaint from mandoc -Tlint nor from groff -ww, and
# every option that --help names is described in its page, and every option
# a page describes is one --help names.
# Usage: man_pages_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
bin_dir=${1:?usage: $0 BIN_DIR SHARE_DIR}
doc_dir=$(cd "$(dirname "$0")/../../doc" && pwd)
if ! command -v mandoc >/dev/null && ! command -v groff >/dev/null; then
  echo "neither mandoc nor groff is installed (Debian: mandoc, groff-base), so the pages cannot be checked"
  exit 77
fi
failures=0
work_err=$(mktemp)
trap 'rm -f "$work_err"' EXIT
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The long options a text names, as --name.
long_options() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }
# The options a page describes: its \-\-name.
page_options() { sed 's/\\-/-/g' "$1" | long_options; }

for page in szotar szotar-import szotar-export; do
  file=$doc_dir/$page.1
  if command -v mandoc >/dev/null; then
    lint=$(mandoc -Tlint -W style "$file" 2>&1)
    [ -z "$lint" ] || fail "mandoc -Tlint $page.1: $lint"
  fi
  if command -v groff >/dev/null; then
    lint=$(groff -ww -t -man -Tutf8 -z "$file" 2>&1)
    [ -z "$lint" ] || fail "groff -ww $page.1: $lint"
  fi
  help_options=$("$bin_dir/$page" --help | long_options)
  described=$(sed 's/\\-/-/g' "$file" | long_options)
  for option in $help_options; do
    grep -qxF -- "$option" <<<"$described" || fail "$page.1 does not describe $option"
  done
  for option in $(page_options "$file"); do
    grep -qxF -- "$option" <<<"$help_options" || fail "$page.1 describes $option, which --help lacks"
  done
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
    grep -qx "\.SH \"\?$section\"\?" "$file" || fail "$page.1 has no $section section"
  done
done
# man in any locale: under UTF-8 the letters themselves, under the C locale
# (or none) their nearest form, and no warning either way. groff's ASCII
# device, as man drives it there, has no ő or ű.
# PAGE|LOCALE (- for none)|A TEXT OF THE PAGE AS SHOWN
while IFS='|' read -r page locale shown; do
  if ! command -v man >/dev/null; then
    echo "man is not installed (Debian: man-db), so the pages are not tried with it"
    break
  fi
  if [ "$locale" = - ]; then
    out=$(env -u LANG -u LC_ALL -u LC_CTYPE -u LC_MESSAGES MANWIDTH=80 MAN_KEEP_FORMATTING= \
      man -l "$doc_dir/$page.1" 2>"$work_err" | tr -s ' ')
    where="no locale"
  else
    out=$(env -u LANGUAGE LC_ALL="$locale" MANWIDTH=80 man -l "$doc_dir/$page.1" 2>"$work_err" |
      tr -s ' ')
    where=$locale
  fi
  [ -s "$work_err" ] && fail "man $page under $where warns: $(head -n 3 "$work_err")"
  grep -qF -- "$shown" <<<"$out" || fail "man $page under $where lacks '$shown'"
done <<'CASES'
szotar|C.UTF-8|Kérem a keresendő magyar/német szót :
szotar|C.UTF-8|Á É Í Ó Ő Ú Ű and their
szotar|C|Kerem a keresendo magyar/nemet szot :
szotar|-|Kerem a keresendo magyar/nemet szot :
szotar|C|A E I O O U U and their
szotar-import|C.UTF-8|(ô ã ł ř) as their base
szotar-import|C|(o a l r) as their base
szotar-import|-|(o a l r) as their base
CASES
# nroff is how man runs groff for a terminal.
if command -v nroff >/dev/null; then
  for page in szotar szotar-import szotar-export; do
    lint=$(nroff -ww -t -man -Tascii "$doc_dir/$page.1" 2>&1 >/dev/null)
    [ -z "$lint" ] || fail "nroff -ww -Tascii $page.1: $lint"
  done
fi

for section in "SCREENS AND KEYS" FILES ENVIRONMENT "FILE ERRORS"; do
  grep -qx "\.SH $section" "$doc_dir/szotar.1" || fail "szotar.1 has no $section section"
done
grep -qx '\.SH "\?SOURCE FORMAT"\?' "$doc_dir/szotar-import.1" || fail "szotar-import.1 has no SOURCE FORMAT"

if [ "$failures" -eq 0 ]; then
  echo "all checks passed"
  exit 0
fi
echo "$failures check(s) failed"
exit 1
