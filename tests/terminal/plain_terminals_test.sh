# szotar on terminals that cannot show its screens, or not in colour, in
# tmux: TERM=dumb and TERM unset are refused in one line that names the
# terminal and points to --lookup, status 1, the terminal untouched;
# TERM=vt100 gets the screens with video attributes only.
# Usage: plain_terminals_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../support/szotar_tmux_lib.sh"

printf 'geben            ad\r\n' >"$DATA/g01.txt"
write_szotar_runner
run_with() {
  rm -f "$WORK/status"
  tm respawn-pane -k -t "$PANE" "exec env $* bash '$WORK/run.sh'"
}
tm new-session -d -s "$PANE" -x 80 -y 25 "exec sleep 600"

# --- refused ---------------------------------------------------------------
for round in "dumb:TERM=dumb:the terminal \"dumb\" cannot place the cursor" \
  "unset:-u TERM:the terminal is unknown (TERM is not set)"; do
  name=${round%%:*} rest=${round#*:}
  environment=${rest%%:*} reason=${rest#*:}
  run_with "$environment"
  wait_until "$name: szotar to end" 10 test -s "$WORK/status" || finish
  check_eq "$name: exit status" "$(cat "$WORK/status")" 1
  check_eq "$name: one line on standard error" "$(cat "$WORK/stderr")" \
    "szotar: $reason; without the screens, try: szotar --lookup WORD"
  check_eq "$name: no screen of its own" "$(pane_format '#{alternate_on}')" 0
  check_eq "$name: the terminal's settings kept" "$(grep -c -- '-icanon' "$WORK/stty")" 0
done

# --- vt100: no colours -------------------------------------------------------
run_with TERM=vt100
to_prompt
no_colours() { ! colour_runs | cut -f 1 | grep -qvE '^default;default;[01];[01]$'; }
check "vt100: no colour anywhere on the search screen" no_colours
check_eq "vt100: the prompt plain" "$(colours_of "$PROMPT")" "default;default;0;0"
send_keys -l geben
send_keys Enter
wait_until "vt100: the continue question" 20 row_has 3 "DOLGOZUNK MÉG (I/N) ?..." || finish
check "vt100: no colour anywhere on the result page" no_colours
check_eq "vt100: the match in bold" "$(colour_runs 10 | grep -F geben | head -n 1)" \
  "default;default;0;1	geben"
# The cells around the question are emptied with █ in the background
# colour: blank without colours (only the dialogue's shadow is a █).
check_eq "vt100: row 3 emptied around the question" "$(screen_row 3 | grep -c '██')" 0
send_keys i
wait_until "vt100: the search prompt again" 10 screen_has "$PROMPT" || finish
send_keys -l HELP
send_keys Enter
wait_until "vt100: help page 1" 10 screen_has "Help 1" || finish
check_eq "vt100: the title blinks" "$(colours_of "Help 1" | cut -d ';' -f 3)" 1

finish
