# Shared by the tests that drive szotar itself in a real terminal (sourced,
# with the script's arguments BIN_DIR SHARE_DIR): the tmux library, a root
# whose dictionary directory $DATA holds the 52 files, all empty until the
# test writes them, and szotar in an 80x25 pane followed by a shell that
# records how it ended.

BIN_DIR=${1:?usage: $0 BIN_DIR SHARE_DIR}
SZOTAR=$BIN_DIR/szotar
PANE=${PANE:-szotar}

. "$(dirname "${BASH_SOURCE[0]}")/tmux_lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/szotar_screens_lib.sh"

if [ ! -x "$SZOTAR" ]; then
  echo "FAIL: $SZOTAR is missing; build the project first"
  exit 1
fi

ROOT=$WORK/root
DATA=$ROOT/szotar/nemet
mkdir -p "$DATA"
for letter in {a..z}; do
  : >"$DATA/${letter}01.txt"
  : >"$DATA/${letter}02.txt"
done
FAILURE_LOGS+=("$WORK/stderr")

# The pane runs szotar --root $ROOT with the arguments given to start_szotar,
# its standard error in $WORK/stderr; afterwards the shell keeps `stty -a` in
# $WORK/stty, writes the exit status to $WORK/status, shows "szotar ended:
# STATUS" and keeps a line typed then in $WORK/typed, so that a test can see
# the terminal the program gave back.
write_szotar_runner() {
  local work
  work=$(printf '%q' "$WORK")
  {
    echo "rm -f $work/status $work/stty $work/typed"
    printf '%q --root %q' "$SZOTAR" "$ROOT"
    [ $# -eq 0 ] || printf ' %q' "$@"
    echo " 2>$work/stderr"
    echo 'status=$?'
    echo "stty -a >$work/stty 2>&1"
    echo "echo \$status >$work/status"
    echo 'echo "szotar ended: $status"'
    echo 'read -r line'
    echo "printf '%s\\n' \"\$line\" >$work/typed"
    echo 'exec sleep 600'
  } >"$WORK/run.sh"
}
# `exec`: the pane's process is the runner, and szotar its child.
start_szotar() {
  write_szotar_runner "$@"
  tm new-session -d -s "$PANE" -x 80 -y 25 "exec bash '$WORK/run.sh'"
}
# A new start in the same pane, as start_szotar had it.
restart_szotar() { tm respawn-pane -k -t "$PANE" "exec bash '$WORK/run.sh'"; }
szotar_pid() { pgrep -P "$(pane_format '#{pane_pid}')" -x szotar; }

# szotar in a GNU screen window inside the pane, as a user who runs screen
# in their desktop terminal has it. start_szotar_in_screen ENCODING
# [NAME=VALUE...]: the window's character set as screen names it (UTF-8,
# ISO8859-2, ...), then variables for the window (COLORTERM=truecolor: what
# the desktop terminal would pass on); screen sets TERM and STY itself.
start_szotar_in_screen() {
  if ! command -v screen >/dev/null 2>&1; then
    echo "GNU screen is not installed (Debian: apt-get install screen), so it cannot be tested"
    exit 77
  fi
  local encoding=$1
  shift
  write_szotar_runner
  mkdir -p -m 700 "$WORK/screens"
  # autodetach off: when tmux goes, screen and szotar go too.
  printf '%s\n' 'startup_message off' 'autodetach off' "defencoding $encoding" >"$WORK/screenrc"
  local command
  command=$(printf '%q ' env SCREENDIR="$WORK/screens" "$@" \
    screen -U -c "$WORK/screenrc" -S szotar-test bash "$WORK/run.sh")
  tm new-session -d -s "$PANE" -x 80 -y 25 "exec $command"
  trap 'SCREENDIR="$WORK/screens" screen -S szotar-test -X quit >/dev/null 2>&1; cleanup' EXIT
}
