# szotar started in an 80x24 tmux window, the usual default size: it asks
# the terminal to grow by a row (tmux does not), so the notice shows, in
# Hungarian and English with the size now, the size needed and the keys
# that leave; q and Esc end the program with status 1, Ctrl-C with 255,
# the terminal given back as it was.
# Usage: standard_size_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../support/szotar_tmux_lib.sh"

NOTICE_LINES=(
  'Kérem, nagyítsa a terminált legalább 80x25 méretűre (most 80x24).'
  'Please enlarge the terminal to at least 80x25 (now 80x24).'
  'Kilépés: q vagy Esc (Ctrl-C is).'
  'To leave: q or Esc (or Ctrl-C).'
)

# KEY (as tmux names it) STATUS
while read -r key status; do
  write_szotar_runner
  # The runner waits until the pane's output is recorded, and keeps the
  # terminal's settings from before szotar.
  sed -i "1i while [ ! -e '$WORK/go' ]; do sleep 0.02; done; stty -a >'$WORK/stty.before' 2>&1" \
    "$WORK/run.sh"
  rm -f "$WORK/go" "$WORK/bytes"
  tm new-session -d -s "$PANE" -x 80 -y 24 "exec bash '$WORK/run.sh'"
  tm pipe-pane -o -t "$PANE" "cat >>'$WORK/bytes'"
  touch "$WORK/go"
  for line in "${NOTICE_LINES[@]}"; do
    wait_until "$key: the notice line '$line'" 5 screen_has "$line" || finish
  done
  check "$key: the terminal was asked for 25 rows, as many columns as it has" \
    grep -qF $'\e[8;25;80t' "$WORK/bytes"
  send_keys "$key"
  wait_until "$key: szotar to end" 5 test -s "$WORK/status" || finish
  check_eq "$key: exit status" "$(cat "$WORK/status")" "$status"
  check_eq "$key: terminal settings as before" "$(cat "$WORK/stty")" "$(cat "$WORK/stty.before")"
  check_eq "$key: main screen back" "$(pane_format '#{alternate_on}')" 0
  check_eq "$key: cursor visible" "$(pane_format '#{cursor_flag}')" 1
  wait_until "$key: the shell's line" 5 screen_has "szotar ended: $status" || finish
  check "$key: the size was never set, so none is given back" \
    test "$(grep -c $'\e\\[8;24;80t' "$WORK/bytes")" -eq 0
  tm kill-session -t "$PANE"
done <<'KEYS'
q 1
Escape 1
C-c 255
KEYS

finish
