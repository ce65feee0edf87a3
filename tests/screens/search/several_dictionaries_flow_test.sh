#!/usr/bin/env bash
# Two dictionaries in a real terminal: szotar in tmux at 80x25 with
# --dictionary naming a second one. A search lists the first one's hit,
# then the second one's after its mark, and counts both; one blank counts
# the entries of both.
# Usage: several_dictionaries_flow_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../../support/szotar_tmux_lib.sh"

printf 'geben                ad & megad\r\nnehmen               vesz\r\n' >"$DATA/g01.txt"
printf '10\r0' >"$DATA/szin.txt"
extra=$WORK/extra
mkdir -p "$extra/szotar/nemet"
for letter in {a..z}; do
  : >"$extra/szotar/nemet/${letter}01.txt"
  : >"$extra/szotar/nemet/${letter}02.txt"
done
printf 'abgeben s.   \240tad\r\n' >"$extra/szotar/nemet/a01.txt"

start_szotar --no-animation --dictionary "$extra"
to_prompt
send_keys -l geben
send_keys Enter
wait_until "the hits and the continue question" 20 row_has 3 "DOLGOZUNK MÉG (I/N) ?..." || finish
check_row "the count of both" 4 "Össz. 2 szó"
check_at "the first dictionary's hit" 3 10 "geben                ad & megad"
check_at "the second one's after its mark" 3 11 "$extra: abgeben s.   átad"
check_row "the list's bottom edge" 12 "╚═════"
send_keys i
wait_until "the prompt again" 10 screen_has "$PROMPT" || finish
send_keys -l ' '
send_keys Enter
wait_until "the count of one blank" 20 row_has 3 "DOLGOZUNK MÉG (I/N) ?..." || finish
check_row "every entry of both counted" 4 "Össz. 3 szó"
send_keys i
wait_until "the prompt once more" 10 screen_has "$PROMPT" || finish
leave_szotar
finish
