# Keys typed while szotar asks for a larger terminal are dropped: the user
# sees only the notice, so no key may act unseen. In tmux: at the search
# prompt the window shrinks to 70x20, `ab` and Enter are typed, the window
# grows back; the prompt is still empty and takes what is typed next.
# Usage: small_terminal_keys_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../support/szotar_tmux_lib.sh"

NOTICE='Kérem, nagyítsa a terminált legalább 80x25 méretűre (most 70x20).'
start_szotar
to_prompt
send_keys -l x
wait_until "x typed at the prompt" 5 row_has 7 "$PROMPT   x" || finish

tm resize-window -t "$PANE" -x 70 -y 20
wait_until "the notice at 70x20" 5 screen_has "$NOTICE" || finish
check "the notice says that keys are dropped" \
  screen_has "Amíg kicsi, a leütött billentyűk elvesznek."
check "... in English too" screen_has "Keys typed while it is too small are dropped."
send_keys -l ab
send_keys Enter
# The keys are read (or left unread) while the notice stays; either way
# they must not count once the terminal fits again.
send_keys F1 Escape BSpace
tm resize-window -t "$PANE" -x 80 -y 25
wait_until "the search screen back at 80x25" 5 screen_has "$PROMPT" || finish
# The line typed after the prompt on row 7, up to the frame, is $1.
prompt_line_is() {
  local line
  line=$(screen_row 7)
  line=${line#*"$PROMPT"}
  line=${line%%║*}
  [ "$(printf '%s' "$line" | sed 's/ *$//')" = "   $1" ]
}
check "the line as it was before the notice: x" prompt_line_is x
send_keys -l yz
wait_until "yz after x" 5 prompt_line_is xyz
send_keys Enter
wait_until "the search for xyz ends with the continue question" 20 \
  row_has 3 "DOLGOZUNK MÉG (I/N) ?..." || finish
check_row "the search was for xyz" 7 "A keresendő szöveg : xyz"

finish
