# szotar in a Latin-2 terminal: a GNU screen window in ISO-8859-2 (screen
# turns it into UTF-8 for the tmux pane around it) with the locale
# hu_HU.ISO-8859-2, made here with localedef. The title, the search screen
# with `kér öü őű` typed, a result page and a help page are read back: the
# letters as they are, boxes through the line-drawing set (single lines),
# the full block as a blank in reverse video, « » as < >.
# Usage: latin2_terminal_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../support/szotar_tmux_lib.sh"

if ! command -v localedef >/dev/null 2>&1 || [ ! -e /usr/share/i18n/locales/hu_HU ]; then
  echo "localedef or its Hungarian source is missing (Debian: apt-get install locales)"
  exit 77
fi
mkdir -p "$WORK/locale"
if ! localedef -i hu_HU -f ISO-8859-2 "$WORK/locale/hu_HU.ISO-8859-2" 2>"$WORK/localedef"; then
  echo "localedef could not make hu_HU.ISO-8859-2:"
  cat "$WORK/localedef"
  exit 77
fi

# One entry that holds the typed text (CWI-2: é 130, ö 148, ü 129, ő 147, ű 150).
printf 'a k\202r \224\201 \223\226 sora   pr\242ba\r\n' >"$DATA/a01.txt"
start_szotar_in_screen ISO8859-2 LOCPATH="$WORK/locale" LC_ALL=hu_HU.ISO-8859-2

line() { printf "$1%.0s" $(seq 1 "$2"); }  # line TEXT COUNT: TEXT COUNT times
row_is() { [ "$(screen_row "$1" | sed 's/ *$//')" = "$2" ]; }
check_row_is() {  # what ROW TEXT: row ROW is TEXT, up to trailing blanks
  check_eq "$1 (row $2)" "$(screen_row "$2" | sed 's/ *$//')" "$3"
}
TOP="┌$(line ─ 78)┐" BOTTOM="└$(line ─ 78)┘" RULE="├$(line ─ 78)┤"

# --- the title ---------------------------------------------------------------
# The title is drawn a piece at a time: each row is waited for.
await_row() { wait_until "$1 (row $2): '$3'" 10 row_is "$2" "$3"; }
await_row "title: bottom" 24 "$BOTTOM"
await_row "title: top" 1 "$TOP"
await_row "title: first line" 10 "│                           N É M E T - M A G Y A R                            │"
await_row "title: the word" 15 "│                                   szótár                                     │"
await_row "title: version" 18 "│                              Verziószám : 3.7                                │"
await_row "title: rule" 20 "$RULE"
to_prompt

# --- the search screen -------------------------------------------------------
SHADOW="  $(line ⎺ 78)"
check_row_is "search: box" 6 "┌$(line ─ 76)┐"
check_row_is "search: prompt" 7 "│     $PROMPT                                  │"
check_row_is "search: the box's shadow, the upper block as scan line 1" 9 "$SHADOW"
check_row_is "search: bullet as a diamond" 13 "│     ◆ A program futását bármikor megszakíthatja, ha a                      │"
check_row_is "search: « » as < >" 22 "│       írja : < HELP > .                                                    │"
reverse_after_frame() { tm capture-pane -p -e -N -t "$PANE" -S 6 -E 6 | grep -qF $'│ \e[7m'; }
check "search: the right shadow, █, as a reverse blank" reverse_after_frame
send_keys -l 'kér öü őű'
wait_until "kér öü őű typed" 5 row_is 7 "│     $PROMPT   kér öü őű                      │"

# --- a result page -----------------------------------------------------------
send_keys Enter
wait_until "the continue question" 20 row_has 3 "DOLGOZUNK MÉG (I/N) ?..." || finish
check_row_is "result: the query" 7 "                        A keresendő szöveg : kér öü őű"
check_row_is "result: the hit" 10 "│ a kér öü őű sora   próba                                                    │"
check_eq "result: the match in white" "$(colour_runs 10 | grep -F 'kér' | head -n 1)" \
  "97;40;0;0	kér öü őű"
check_row "result: the count" 4 "Össz. 1 szó"
send_keys i
wait_until "the search prompt again" 10 screen_has "$PROMPT" || finish

# --- a help page -------------------------------------------------------------
send_keys -l HELP
send_keys Enter
wait_until "help page 1" 10 row_has 2 "Help 1" || finish
wait_until "help page 1 drawn" 10 row_has 23 "Vége" || finish
check_row_is "help: top" 1 "$TOP"
check_row_is "help: rule" 3 "$RULE"
check_row_is "help: ß" 7 "│ ◆ 1998-tól a 'ß' helyett bizonyos esetekben 'ss' kerül használatba;          │"
check_row_is "help: ő" 21 "│    ◆ ä : 132        ◆ ő : 147       ◆ á : 160       ◆ ß : 225                │"
check_row_is "help: keys" 23 "│   Következő : < PgUp >         Előző : < PgDn >         Vége : < End >       │"
check_row_is "help: bottom" 24 "$BOTTOM"

# --- out through the dialogues ---------------------------------------------
send_keys End
wait_until "the continue question" 10 screen_has "DOLGOZUNK MÉG (I/N) ?..." || finish
send_keys n
wait_until "the quit question" 10 screen_has "Valóban ki akar lépni ?..." || finish
send_keys i
wait_until "the end of the program" 20 test -s "$WORK/status" || finish
check_eq "exit status" "$(cat "$WORK/status")" 0
check_eq "nothing on standard error" "$(cat "$WORK/stderr")" ""

finish
