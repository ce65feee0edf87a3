# The real terminal device in tmux under a job-control shell: SIGTSTP from
# outside gives the terminal back and stops the program; `fg` (SIGCONT)
# takes it again in raw mode and repaints the whole screen.
. "$(dirname "$0")/terminal_tmux_lib.sh"

shell=$(command -v dash || command -v sh)
tm new-session -d -s probe -x 80 -y 25 "env PS1='$ ' ENV= $shell -i"
wait_until "the shell's prompt" 5 screen_has '$'
log=$(log_of stop)
tty=$(pane_format '#{pane_tty}')
send_keys "stty -g >$WORK/before; $PROBE $log" Enter
wait_until "the probe to start" 10 grep -sq '^READY' "$log"
PROBE_PID=$(sed -n 's/^READY //p' "$log")
wait_until "the probe's screen" 5 screen_has "Kész"

stopped() { ps -o stat= -p "$PROBE_PID" | grep -q T; }
kill -TSTP "$PROBE_PID"
wait_until "the probe to stop" 5 stopped
wait_until "the main screen back while stopped" 5 format_is '#{alternate_on}' 0
check_eq "cursor visible while stopped" "$(pane_format '#{cursor_flag}')" 1
check_eq "autowrap on while stopped" "$(pane_format '#{wrap_flag}')" 1
check_eq "terminal settings while stopped" "$(stty -F "$tty" -g)" "$(cat "$WORK/before")"

send_keys "fg" Enter
wait_until "the alternate screen again" 5 format_is '#{alternate_on}' 1
wait_until "the whole screen repainted" 5 screen_has "Kész"
check_eq "row 1 repainted" "$(screen_row 1 | sed 's/ *$//')" "Próba ő Ű ß"
check_eq "colours repainted" "$(colours_of 'PIROS')" "31;47;0;0"
case " $(stty -F "$tty" -a | tr '\n;' '  ') " in
  *" -icanon "*" -echo "*) echo "ok: raw mode again" ;;
  *) fail "raw mode again after fg" ;;
esac
send_keys k
wait_until "a key after continuing" 5 log_has stop K107

# SIGSTOP cannot be caught: the terminal stays in raw mode, and the shell
# may change it; on continuing the program sets raw mode again and repaints.
kill -STOP "$PROBE_PID"
wait_until "the probe to stop on SIGSTOP" 5 stopped
stty -F "$tty" sane
send_keys "fg" Enter
wait_until "the probe to run again" 5 eval '! stopped'
wait_until "raw mode after SIGSTOP and fg" 5 eval 'stty -F "$tty" -a | grep -q -- "-icanon"'
wait_until "the screen repainted after SIGSTOP" 5 screen_has "Kész"
send_keys l
wait_until "a key after SIGSTOP and fg" 5 log_has stop K108
send_keys q
wait_until "the probe to end" 5 log_has stop "END 0"
check_eq "main screen at the end" "$(pane_format '#{alternate_on}')" 0
finish
