# The real terminal device in tmux: the terminal is given back as it was
# found (settings, main screen, cursor, autowrap) on every way out, and a
# signal that ends the program still ends it as that signal.
. "$(dirname "$0")/terminal_tmux_lib.sh"

start_rounds "normal - -" "sigterm - -" "sighup - -" "sigquit - -" "sigpipe - -" \
  "crash - -" "exception - -" "exit - -" "ctrl_c - - --break-check" "sigint - - --break-check"

# While it runs, the terminal is in raw mode.
wait_ready normal
tty=$(pane_format '#{pane_tty}')
raw=$(stty -F "$tty" -a 2>/dev/null || stty -a <"$tty")
for flag in -icanon -echo -isig -iexten -ixon -ixoff -icrnl -opost; do
  case " $(echo "$raw" | tr '\n;' '  ') " in
    *" $flag "*) echo "ok: raw mode: $flag" ;;
    *) fail "raw mode: $flag not set" ;;
  esac
done
send_keys q
expect_restored normal 0

# Signals that end the program: the shell sees 128 + the signal's number.
for round in sigterm:TERM:143 sighup:HUP:129 sigquit:QUIT:131 sigpipe:PIPE:141; do
  IFS=: read -r name signal status <<<"$round"
  wait_ready "$name"
  kill -s "$signal" "$PROBE_PID"
  expect_restored "$name" "$status"
done

wait_ready crash
send_keys s  # raises SIGSEGV
expect_restored crash 139

wait_ready exception
send_keys x  # std::terminate, then abort: SIGABRT
expect_restored exception 134

wait_ready exit
send_keys e  # std::exit(3) from deep inside
expect_restored exit 3

# With BreakCheck on, Ctrl-C and SIGINT end the program with status 255.
wait_ready ctrl_c
send_keys C-c
expect_restored ctrl_c 255
wait_ready sigint
kill -INT "$PROBE_PID"
expect_restored sigint 255

finish
