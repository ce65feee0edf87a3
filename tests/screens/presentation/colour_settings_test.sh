# The colour settings in a real terminal: an empty line, F1 twice, F2 once,
# a key: the search screen in the new colours and szin.txt saved; a new start
# uses them from the title on; killing the program while the colour screen is
# shown leaves szin.txt as it was. Usage: colour_settings_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../../support/szotar_tmux_lib.sh"

settings() { od -An -c "$DATA/szin.txt" | tr -s ' ' | sed 's/^ //; s/ $//'; }
colours_are() { [ "$(colours_of "$1")" = "$2" ]; }

start_szotar

# --- choosing colours ------------------------------------------------------
to_prompt
check_eq "the defaults are written at the first start" "$(settings)" '1 0 \r 0'
check_eq "search screen in light green on black" "$(colours_of "$PROMPT")" "92;40;0;0"
send_keys Enter
wait_until "the colour screen" 5 screen_has "Színbeállítás"
check_eq "colour screen in light green on black" "$(colours_of "Színbeállítás")" "92;40;0;0"
check_eq "F1 in white" "$(colours_of "F1")" "97;40;0;0"
send_keys F1 F1 F2
wait_until "light red on blue after F1 F1 F2" 5 colours_are "Színbeállítás" "91;44;0;0"
check_eq "szin.txt untouched while the screen is shown" "$(settings)" '1 0 \r 0'
send_keys x
wait_until "the search prompt again" 10 screen_has "$PROMPT"
check_eq "search screen in the new colours" "$(colours_of "$PROMPT")" "91;44;0;0"
check_eq "szin.txt holds the new pair" "$(settings)" '1 2 \r 1'

# Leaving through the dialogues: nothing found, N, I, the farewell.
leave_szotar

# --- a new start uses the saved colours ------------------------------------
restart_szotar
wait_until "the title frame in light red on blue" 10 colours_are "╔═" "91;44;0;0"
to_prompt
check_eq "search screen in the saved colours" "$(colours_of "$PROMPT")" "91;44;0;0"

# --- killed while the colour screen is shown -------------------------------
send_keys Enter
wait_until "the colour screen" 5 screen_has "Színbeállítás"
send_keys F1
wait_until "light magenta after F1" 5 colours_are "Színbeállítás" "95;44;0;0"
kill -KILL "$(szotar_pid)"
# SIGKILL leaves no chance to restore the terminal: wait for the process.
gone() { ! szotar_pid >/dev/null; }
wait_until "the program killed" 5 gone
check_eq "szin.txt as it was after a kill" "$(settings)" '1 2 \r 1'
check_eq "no other file left beside it" "$(ls "$DATA" | grep -c szin)" 1

finish
