# Shared by the tests that drive a program in a real terminal (sourced):
# a private tmux server, checks that count failures, waits that poll with a
# timeout (no fixed sleeps), and the pane read back as text and colours.
# The pane is named by $PANE (set it before sourcing; default "probe").
# FAILURE_LOGS may name files that finish shows, besides the pane, when a
# check failed.

set -u
PANE=${PANE:-probe}

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed (Debian: apt-get install tmux), so the real terminal cannot be tested"
  exit 77
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/szotar-tmux.XXXXXX")
SOCKET=$WORK/tmux.sock
export LC_ALL=C.UTF-8
unset TMUX STY COLORTERM SZOTAR_COLOR
# Under AddressSanitizer a crash signal would end in its report (status 1);
# the crash round checks the plain way: killed by SIGSEGV.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0"

tm() { tmux -S "$SOCKET" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

FAILURES=0
FAILURE_LOGS=()
fail() {
  echo "FAIL: $*"
  FAILURES=$((FAILURES + 1))
}
check_eq() {  # what got want
  if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: got '$2', want '$3'"; fi
}
check() {  # what COMMAND...: COMMAND succeeds
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
finish() {
  if [ "$FAILURES" -eq 0 ]; then
    echo "all checks passed"
    exit 0
  fi
  echo "$FAILURES check(s) failed; the pane showed:"
  tm capture-pane -p -t "$PANE" 2>/dev/null | cat -n
  local log
  for log in "${FAILURE_LOGS[@]}"; do
    [ -s "$log" ] && { echo "--- $log:"; cat "$log"; }
  done
  exit 1
}

now_ms() { date +%s%3N; }
# wait_until WHAT SECONDS COMMAND...: polls COMMAND until it succeeds.
wait_until() {
  local what=$1 seconds=$2
  shift 2
  local end=$(($(now_ms) + seconds * 1000))
  until "$@"; do
    if [ "$(now_ms)" -ge "$end" ]; then
      fail "timed out after ${seconds}s waiting for $what"
      return 1
    fi
    sleep 0.02
  done
}

send_keys() { tm send-keys -t "$PANE" "$@"; }
pane_format() { tm display -p -t "$PANE" "$1"; }
screen_text() { tm capture-pane -p -t "$PANE"; }
screen_row() { tm capture-pane -p -N -t "$PANE" -S $(($1 - 1)) -E $(($1 - 1)); }
screen_has() { screen_text | grep -qF -- "$1"; }
screen_lacks() { ! screen_has "$1"; }
row_has() { screen_row "$1" | grep -qF -- "$2"; }  # ROW TEXT
format_is() { [ "$(pane_format "$1")" = "$2" ]; }
# text_at COLUMN ROW LENGTH: the LENGTH characters from (COLUMN, ROW), 1-based.
text_at() {
  local line
  line=$(screen_row "$2")
  printf '%s' "${line:$(($1 - 1)):$3}"
}
text_is() { [ "$(text_at "$1" "$2" "${#3}")" = "$3" ]; }  # COLUMN ROW TEXT
check_at() {  # what COLUMN ROW TEXT
  check_eq "$1 at ($2,$3)" "$(text_at "$2" "$3" "${#4}")" "$4"
}
check_row() {  # what ROW TEXT: row ROW holds TEXT somewhere
  if row_has "$2" "$3"; then echo "ok: $1"; else fail "$1: row $2 is '$(screen_row "$2")', want it to hold '$3'"; fi
}

# Every run of text in the pane (or in row $2 of it, with trailing blanks),
# with the colours tmux holds for it: "FG;BG;BLINK;BOLD<TAB>text". FG and BG
# are SGR numbers (31, 97, 44), r,g,b for exact colours, or "default".
colour_runs() {
  if [ $# -gt 0 ]; then
    tm capture-pane -p -e -N -t "$PANE" -S $(($1 - 1)) -E $(($1 - 1))
  else
    tm capture-pane -p -e -t "$PANE"
  fi | awk '
    function reset() { fg = "default"; bg = "default"; blink = 0; bold = 0 }
    function apply(codes,   n, c, i, v, val) {
      if (codes == "") codes = "0"
      n = split(codes, c, ";")
      for (i = 1; i <= n; i++) {
        v = c[i] + 0
        if (v == 0) reset()
        else if (v == 1) bold = 1
        else if (v == 5) blink = 1
        else if (v == 22) bold = 0
        else if (v == 25) blink = 0
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v
        else if (v == 39) fg = "default"
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v
        else if (v == 49) bg = "default"
        else if (v == 38 || v == 48) {
          val = "?"
          if (c[i + 1] == 2) { val = c[i + 2] "," c[i + 3] "," c[i + 4]; i += 4 }
          else if (c[i + 1] == 5) { val = "index" c[i + 2]; i += 2 }
          if (v == 38) fg = val; else bg = val
        }
      }
    }
    BEGIN { reset(); esc = sprintf("%c", 27) }
    {
      n = split($0, part, esc "\\[")
      for (k = 1; k <= n; k++) {
        text = part[k]
        if (k > 1) { m = index(text, "m"); apply(substr(text, 1, m - 1)); text = substr(text, m + 1) }
        if (text != "") printf "%s;%s;%s;%s\t%s\n", fg, bg, blink, bold, text
      }
    }'
}
# The colours of the first run that contains TEXT.
colours_of() { colour_runs | grep -F -- "$1" | head -n 1 | cut -f 1; }

