#!/usr/bin/env bash
# A whole look-up in a real terminal: szotar in tmux at 80x25 over a small
# dictionary that holds "geben" 20 times. Type the word, read both pages,
# answer the two questions, watch the farewell, and check that the program
# ends with status 0 and leaves the terminal usable.
# Usage: lookup_flow_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../../support/szotar_tmux_lib.sh"

# The dictionary: "geben" in 12 lines of g01.txt and 8 of v02.txt, between
# lines that do not hold it.
printf 'abweichen            elt\202r\r\nGabel (e)            villa\r\n' >"$DATA/a01.txt"
for i in $(seq 1 12); do printf 'geben %02d        ad & megad\r\n' "$i"; done >"$DATA/g01.txt"
printf 'nehmen               vesz\r\n' >>"$DATA/g01.txt"
for i in $(seq 13 20); do printf 'vergeben %02d     megbocs\240t\r\n' "$i"; done >"$DATA/v02.txt"
printf '10\r0' >"$DATA/szin.txt"

start_szotar
to_prompt
check_row "the prompt" 7 "$PROMPT"
check_row "the help hint" 22 "írja : « HELP » ."

send_keys -l geben
wait_until "geben typed after the prompt" 10 row_has 7 "$PROMPT   geben" || finish
send_keys Enter

# Page 1: the first fifteen hits, then the prompt for a key on row 3.
wait_until "page 1 and its prompt for a key" 20 \
  row_has 3 "KÉREM, ÜSSÖN LE EGY KARAKTERT A FOLYTATÁSHOZ !..." || finish
check_row "page 1: the query" 7 "A keresendő szöveg : geben"
check_row "page 1: its number" 2 "1. oldal"
check_row "page 1: the count so far" 4 "Össz. 15 szó"
for i in $(seq 1 12); do
  check_row "page 1: hit $i" $((9 + i)) "$(printf 'geben %02d        ad & megad' "$i")"
done
for i in 13 14 15; do check_row "page 1: hit $i" $((9 + i)) "vergeben $i     megbocsát"; done
check_row "page 1: the list's bottom edge" 25 "╚═════"
send_keys Space

# Page 2: the last five hits, and the question on row 3.
wait_until "page 2 and the continue question" 20 row_has 3 "DOLGOZUNK MÉG (I/N) ?..." || finish
check_row "page 2: its number" 2 "2. oldal"
check_row "page 2: the count" 4 "Össz. 20 szó"
for i in $(seq 16 20); do check_row "page 2: hit $i" $((i - 6)) "vergeben $i     megbocsát"; done
check_row "page 2: the list's bottom edge" 15 "╚═════"
send_keys n

wait_until "the quit question" 10 row_has 12 "Valóban ki akar lépni ?..." || finish
check_row "the quit question's answers" 13 "(I/N)"
send_keys i

wait_until "the farewell" 10 row_has 11 " V I S Z O N T L Á T Á S R A !" || finish
check_row "the farewell in German" 14 "A U F   W I E D E R S E H E N !"

wait_until "szotar to end after the farewell" 15 test -s "$WORK/status" || finish
check_eq "exit status" "$(cat "$WORK/status")" 0

# The terminal afterwards: back on the normal screen, cursor shown, line
# editing and echo on, and a typed line reaches the shell.
wait_until "the shell after szotar" 10 screen_has "szotar ended:" || finish
check_eq "back on the normal screen" "$(pane_format '#{alternate_on}')" 0
check_eq "the cursor shown" "$(pane_format '#{cursor_flag}')" 1
in_line_mode() { grep -qE '(^| )icanon( |;|$)' "$WORK/stty" && grep -qE '(^| )echo( |;|$)' "$WORK/stty"; }
if in_line_mode; then echo "ok: line mode with echo"; else
  fail "the terminal is not back in line mode with echo: $(cat "$WORK/stty")"
fi
send_keys -l usable
send_keys Enter
wait_until "the line typed afterwards" 5 test -s "$WORK/typed"
check_eq "a line typed afterwards arrives" "$(cat "$WORK/typed" 2>/dev/null)" usable
echoed() { screen_text | grep -qx "usable"; }
check "the typed line echoed" echoed

finish
