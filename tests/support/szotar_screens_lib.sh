# The ways through szotar's screens that the real-terminal tests share
# (sourced after tmux_lib.sh, with $PANE running szotar).

PROMPT='Kérem a keresendő magyar/német szót :'

# Past the title: one key ends its wait (it may come while the title is still
# being drawn); the prompt follows after the fade-out. A title or prompt that
# does not come ends the test.
to_prompt() {
  wait_until "the title" 10 screen_has "Verziószám : 3.7" || finish
  send_keys x
  wait_until "the search prompt" 15 screen_has "$PROMPT" || finish
}

# From the prompt out through the dialogues: a search that finds nothing, N,
# I, the farewell; the pane's shell then shows "szotar ended: 0".
leave_szotar() {
  send_keys -l qqqq
  send_keys Enter
  wait_until "the continue question" 10 screen_has "DOLGOZUNK MÉG (I/N) ?..."
  send_keys n
  wait_until "the quit question" 5 screen_has "Valóban ki akar lépni ?..."
  send_keys i
  wait_until "the end of the program" 15 screen_has "szotar ended: 0"
}
