# szotar in a session of its own (setsid), as after `su - user -c szotar`:
# no controlling terminal, but standard input and output are the tmux pane.
# The screens come there, the keys work, a window that shrinks shows the
# notice (no SIGWINCH reaches such a process: the size is watched) and one
# that grows back the screen again; the way out gives the terminal back.
# Usage: no_controlling_terminal_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../support/szotar_tmux_lib.sh"

if ! command -v setsid >/dev/null 2>&1; then
  echo "setsid is not installed (Debian: util-linux), so there is no way to run without a terminal"
  exit 77
fi

write_szotar_runner
sed -i -e "s|^$(printf '%q' "$SZOTAR") |setsid -w &|" \
  -e "1i stty -a >'$WORK/stty.before' 2>&1" "$WORK/run.sh"
grep -q '^setsid -w ' "$WORK/run.sh" || { echo "FAIL: the runner does not start szotar with setsid"; exit 1; }
tm new-session -d -s "$PANE" -x 80 -y 25 "exec bash '$WORK/run.sh'"

to_prompt
send_keys -l ab
wait_until "ab typed at the prompt" 5 row_has 7 "$PROMPT   ab" || finish
tm resize-window -t "$PANE" -x 70 -y 20
wait_until "the notice at 70x20" 5 \
  screen_has 'Kérem, nagyítsa a terminált legalább 80x25 méretűre (most 70x20).' || finish
tm resize-window -t "$PANE" -x 80 -y 25
wait_until "the search screen back at 80x25" 5 row_has 7 "$PROMPT   ab" || finish
send_keys BSpace BSpace
leave_szotar
wait_until "szotar to end" 5 test -s "$WORK/status" || finish
check_eq "exit status" "$(cat "$WORK/status")" 0
check_eq "terminal settings as before" "$(cat "$WORK/stty")" "$(cat "$WORK/stty.before")"
check_eq "main screen back" "$(pane_format '#{alternate_on}')" 0
check_eq "cursor visible" "$(pane_format '#{cursor_flag}')" 1
check "nothing on standard error" test ! -s "$WORK/stderr"

# Only where both are the terminal: with standard output or input elsewhere
# the screens are refused in one line, status 1, and nothing is written to
# where the output goes.
# WHAT|REDIRECTION
while IFS='|' read -r what redirection; do
  rm -f "$WORK/refused.out" "$WORK/refused.err" "$WORK/refused.status"
  tm new-session -d -s refused -x 80 -y 25 \
    "setsid -w $(printf '%q' "$SZOTAR") --root $(printf '%q' "$ROOT") $redirection \
      2>'$WORK/refused.err'; echo \$? >'$WORK/refused.status'; exec sleep 600"
  wait_until "$what: szotar to end" 5 test -s "$WORK/refused.status" || finish
  check_eq "$what: exit status" "$(cat "$WORK/refused.status")" 1
  check_eq "$what: the reason in one line" "$(grep -c '^szotar: no controlling terminal' \
    "$WORK/refused.err")|$(wc -l <"$WORK/refused.err")" "1|1"
  [ -e "$WORK/refused.out" ] && check "$what: nothing written to the file" \
    test ! -s "$WORK/refused.out"
  tm kill-session -t refused
done <<CASES
standard output to a file|>'$WORK/refused.out'
standard input from /dev/null|</dev/null
CASES

finish
