# szotar in GNU screen 4 inside tmux, with COLORTERM=truecolor passed on as
# from a desktop terminal: screen drops 24-bit colours, so the program must
# use the 16, and the outer pane shows them. Usage: screen_colour_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../support/szotar_tmux_lib.sh"

printf 'geben            ad\r\n' >"$DATA/g01.txt"
start_szotar_in_screen UTF-8 COLORTERM=truecolor
to_prompt
check_eq "the prompt in light green on black" "$(colours_of "$PROMPT")" "92;40;0;0"

send_keys -l geben
send_keys Enter
wait_until "the continue question" 20 row_has 3 "DOLGOZUNK MÉG (I/N) ?..." || finish
check_eq "the match in white" "$(colour_runs 10 | grep -F "geben" | head -n 1)" "97;40;0;0	geben"
check_eq "the hit's other text in light green" "$(colours_of "      ad")" "92;40;0;0"
# The cells around the question are emptied with █ in the background colour,
# which reach the terminal as blanks in black on black, no █ left to copy.
check_eq "row 3 emptied in black on black" \
  "$(colour_runs 3 | grep -E $'\t {3}' | head -n 1 | cut -f 1)" "30;40;0;0"
check_eq "no █ in the emptied columns 2-54 of row 3" "$(text_at 2 3 53 | grep -c '█')" 0
send_keys i
wait_until "the search prompt again" 10 screen_has "$PROMPT" || finish

send_keys Enter
wait_until "the colour screen" 5 screen_has "Színbeállítás" || finish
send_keys F1 F2
colours_are() { [ "$(colours_of "$1")" = "$2" ]; }
wait_until "light cyan on blue after F1 F2" 5 colours_are "Színbeállítás" "96;44;0;0"

finish
