# Shared by the terminal_*_test.sh scripts (sourced, with the script's
# arguments BIN_DIR SHARE_DIR): a private tmux server whose one pane, 80x25,
# runs the probe program (tests/terminal/terminal_probe.cpp) once per round.
# Waits poll the pane or the probe's log with a timeout; no fixed sleeps.

set -u

BIN_DIR=${1:?usage: $0 BIN_DIR [SHARE_DIR]}
PROBE=$BIN_DIR/terminal_probe

. "$(dirname "${BASH_SOURCE[0]}")/../support/tmux_lib.sh"

if [ ! -x "$PROBE" ]; then
  echo "FAIL: $PROBE is missing; build the project first"
  exit 1
fi

# The pane runs the probe once for each line of $WORK/rounds:
#   NAME TERM COLORTERM [PROBE ARGUMENTS]   ("-": leave as it is / unset)
# Before a round it writes "round NAME" and the terminal's settings to
# NAME.before; after it, the exit status to NAME.status and the settings to
# NAME.after; then it waits for NAME.go, so checks see the end of the round.
write_runner() {
  cat >"$WORK/run.sh" <<'EOF'
ulimit -c 0
dir=$1 probe=$2
while read -r name term colorterm args <&3; do
  printf '\033[H\033[2J'
  echo "round $name"
  stty -g >"$dir/$name.before"
  (
    [ "$term" = - ] || export TERM="$term"
    if [ "$colorterm" = - ]; then unset COLORTERM; else export COLORTERM="$colorterm"; fi
    exec "$probe" "$dir/$name.log" $args
  )
  echo $? >"$dir/$name.status"
  stty -g >"$dir/$name.after"
  echo "after $name"
  while [ ! -e "$dir/$name.go" ]; do sleep 0.02; done
done 3<"$dir/rounds"
echo "all rounds done"
exec sleep 600
EOF
}

start_rounds() {  # lines of the rounds file
  printf '%s\n' "$@" >"$WORK/rounds"
  write_runner
  tm new-session -d -s probe -x 80 -y 25 "sh $WORK/run.sh $WORK $PROBE"
}

log_of() { echo "$WORK/$1.log"; }
log_has() { grep -sqxF -- "$2" "$(log_of "$1")"; }
# The keys the probe logged in round NAME, on one line.
logged_keys() { grep -E '^[KX][0-9]+$' "$(log_of "$1")" | tr '\n' ' ' | sed 's/ $//'; }

PROBE_PID=
wait_ready() {  # NAME: the probe has drawn its screen
  wait_until "round $1 to start" 10 grep -sq '^READY' "$(log_of "$1")" || return 1
  PROBE_PID=$(sed -n 's/^READY //p' "$(log_of "$1")")
  wait_until "the probe's screen in round $1" 5 screen_has "Kész"
}

# expect_restored NAME STATUS [cleared]: round NAME ended with STATUS and
# gave the terminal back as it found it ("cleared": a terminal without an
# alternate screen, which the program clears on leaving); then the next round
# may start.
expect_restored() {
  local name=$1
  wait_until "round $name to end" 10 test -s "$WORK/$name.after" || return 1
  check_eq "$name: exit status" "$(cat "$WORK/$name.status")" "$2"
  check_eq "$name: terminal settings as before" "$(cat "$WORK/$name.after")" "$(cat "$WORK/$name.before")"
  check_eq "$name: main screen back" "$(pane_format '#{alternate_on}')" 0
  check_eq "$name: cursor visible" "$(pane_format '#{cursor_flag}')" 1
  check_eq "$name: autowrap on" "$(pane_format '#{wrap_flag}')" 1
  wait_until "$name: the shell's text back on the screen" 5 screen_has "after $name"
  if [ "${3:-}" != cleared ]; then
    screen_has "round $name" || fail "$name: the main screen's text before the round is gone"
  fi
  screen_lacks "Kész" || fail "$name: the probe's screen is still shown"
  touch "$WORK/$name.go"
}
