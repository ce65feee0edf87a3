#!/usr/bin/env bash
# --no-animation in a real terminal: the title is there complete at once and
# still waits for a key; the search, the questions and the farewell follow
# without their pauses; the program ends as always. Each step must come well
# before the animated screens could have shown it (the title's fade-in alone
# takes 3.8 s, the way from its key to the prompt 4.8 s, the farewell 3.6 s).
# Usage: no_animation_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../support/szotar_tmux_lib.sh"

printf 'Haus (s)      h\240z\r\n' >"$DATA/h01.txt"
within() {  # WHAT MS COMMAND...: COMMAND comes true within MS milliseconds of now
  local what=$1 limit=$2 start
  shift 2
  start=$(now_ms)
  wait_until "$what" 10 "$@" || return
  local took=$(($(now_ms) - start))
  if [ "$took" -le "$limit" ]; then echo "ok: $what after ${took} ms"; else
    fail "$what after ${took} ms, not within ${limit} ms"; fi
}

start_szotar --no-animation
colours_are_title_white() { [ "$(colours_of "Verziószám : 3.7")" = "97;40;0;0" ]; }
within "the whole title in white" 1500 colours_are_title_white
sleep 0.5
check "the title still waits for its key" screen_has "Verziószám : 3.7"
send_keys x
within "the search prompt" 1500 screen_has "$PROMPT"
send_keys -l Haus
send_keys Enter
within "the hit and the question" 1500 screen_has "DOLGOZUNK MÉG (I/N) ?..."
check "the hit" screen_has "Haus (s)      ház"
send_keys n
within "the quit question" 1500 screen_has "Valóban ki akar lépni ?..."
send_keys i
within "the end after the farewell" 1500 screen_has "szotar ended: 0"
finish
