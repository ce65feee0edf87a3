#!/usr/bin/env bash
# The help in a real terminal: HELP at the search prompt, all seven pages
# forward with PgUp and back with PgDn, End, and the continue question on an
# otherwise blank screen; I then leads back to the prompt with the cursor
# shown again. Usage: help_pages_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../../support/szotar_tmux_lib.sh"

QUESTION='DOLGOZUNK MÉG (I/N) ?...'

start_szotar
to_prompt
check_at "search prompt" 7 7 "$PROMPT"
send_keys HELP Enter

# Each page's first body line, and the footer's hints.
declare -A first_line=(
  [1]="Néhány további tipp a program használatához :"
  [2]="■ A többnemű szavak szelektáláskor a keresendő szó helyére írja be :"
  [3]="■ Többjelentésű szavak :"
  [4]="■ A visszaható (ún. 'sich'-es) igék is megtalálhatók a szótárban."
  [5]="■ Egyes német  igék, határozószók és valamennyi  prepozíció ún.  vonzatokkal"
  [6]="■ A szótár  nemcsak a beírt  szót  keresi meg,  hanem annak  nagy kezdőbetűs"
  [7]="Remélem, megnyerte tetszését e program, melyet igen nagy gonddal és sok"
)
FOOTER='Következő : « PgUp »         Előző : « PgDn »         Vége : « End »'

page_shown() {  # PAGE: its title and its first body line
  local column=3 row=4
  if (($1 == 7)); then column=5 row=7; fi
  text_is 37 2 "Help $1" && text_is "$column" "$row" "${first_line[$1]}"
}

expect_page() {
  local page=$1
  wait_until "help page $page" 10 page_shown "$page" || finish
  check_at "page $page frame" 1 1 "╔══════════"
  check_at "page $page frame" 71 1 "═════════╗"
  check_at "page $page rule" 1 3 "╟──────────"
  check_at "page $page frame" 1 24 "╚══════════"
  check_at "page $page right edge" 80 12 "║"
  if ((page == 7)); then
    check_at "page 7 body" 5 17 "lelősséget nem vállalok."
  fi
  check_at "page $page footer" 5 23 "$FOOTER"
  check_eq "page $page: row 25 blank" "$(screen_row 25 | tr -d ' ')" ""
  check_eq "page $page: cursor hidden" "$(pane_format '#{cursor_flag}')" 0
}

expect_page 1
check_at "page 1 underline" 3 5 " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"
for page in 2 3 4 5 6 7; do
  send_keys PPage
  expect_page "$page"
done
for page in 6 5 4 3 2 1; do
  send_keys NPage
  expect_page "$page"
done

# End: the continue question alone on the screen. Row 3 outside the question
# holds erased cells (█ in the background colour), which look blank; every
# other row is empty.
send_keys End
wait_until "the continue question after End" 10 text_is 5 3 "$QUESTION" || finish
others_blank() { [ -z "$(screen_text | sed '3d' | tr -d ' \n')" ]; }
wait_until "the rest of the screen to be blank around the question" 5 others_blank
row3=$(screen_row 3)
row3=${row3//█/ }
row3=${row3%"${row3##*[! ]}"}
check_eq "row 3 holds only the question" "$row3" "    $QUESTION"

send_keys I
wait_until "the search prompt after I" 10 text_is 7 7 "$PROMPT" || finish
wait_until "the cursor shown at the search prompt after the help" 5 format_is '#{cursor_flag}' 1

finish
