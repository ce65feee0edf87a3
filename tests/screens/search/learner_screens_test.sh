#!/usr/bin/env bash
# The screens started with --rank --stem --fuzzy in a real terminal: an
# inflected form lists the query's own hit and then its stem's, and a typo
# lists the nearest words' entries under the note on row 4, which the
# question after the search leaves; the program ends as always.
# Usage: learner_screens_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../../support/szotar_tmux_lib.sh"

# CWI-2: á 160, ä 132, ö 148, ú 163.
printf 'Hase (r)          ny\243l\r\nHaus (s)          h\240z\r\nH\204userblock (r)   h\240zt\224mb\r\n' \
  >"$DATA/h01.txt"

start_szotar --no-animation --rank --stem --fuzzy
wait_until "the title" 10 screen_has "Verziószám : 3.7" || fail "no title"
send_keys x
wait_until "the search prompt" 10 screen_has "$PROMPT" || fail "no prompt"
send_keys -l Häuser
send_keys Enter
wait_until "the question after the search" 10 screen_has "DOLGOZUNK MÉG (I/N) ?..." ||
  fail "no question after Häuser"
check "the query's own hit first" row_has 10 "║ Häuserblock (r)   háztömb"
check "then its stem's" row_has 11 "║ Haus (s)          ház"
check "two hits" screen_has "Össz. 2 szó"

send_keys i
wait_until "the search prompt again" 10 screen_has "$PROMPT" || fail "no prompt after I"
send_keys -l Hasu
send_keys Enter
wait_until "the question after the typo" 10 screen_has "DOLGOZUNK MÉG (I/N) ?..." ||
  fail "no question after Hasu"
check "the note on row 4" row_has 4 "║    A LEGKÖZELEBBI SZAVAK BEJEGYZÉSEI ..."
check "the nearest first" row_has 10 "║ Haus (s)          ház"
check "then the next" row_has 11 "║ Hase (r)          nyúl"
check "no not-found box" screen_lacks "NEM TALÁLTAM"

send_keys n
wait_until "the quit question" 10 screen_has "Valóban ki akar lépni ?..." || fail "no quit question"
send_keys i
wait_until "the end" 10 screen_has "szotar ended: 0" || fail "no end"
finish
