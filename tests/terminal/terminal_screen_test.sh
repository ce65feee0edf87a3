# The real terminal device in tmux at 80x25: cells, colours, cursor, the
# bottom-right cell, a terminal too small and one larger, and what TERM=linux
# and COLORTERM=truecolor get.
. "$(dirname "$0")/terminal_tmux_lib.sh"

start_rounds "ansi - -" "linux linux -" "truecolor - truecolor"

# --- 16 colours --------------------------------------------------------
wait_ready ansi
check_eq "row 1" "$(screen_row 1 | sed 's/ *$//')" "Próba ő Ű ß"
check_eq "rows 2-5" "$(screen_text | sed -n 2,5p | sed 's/ *$//' | tr '\n' '|')" "PIROS|VILLOG|╔═╗║█|Kész|"
# Writing into (80,25) must not scroll: row 1 stays on top.
check_eq "row 25" "$(screen_row 25)" "$(printf '%71s' '')utolsó->Z"
# DOS colour n: text 0-7 SGR 30-37, 8-15 SGR 90-97; background 40-47; the
# DOS order blue-green-red against ANSI red-green-blue.
check_eq "white on blue" "$(colours_of 'Próba')" "97;44;0;0"
check_eq "red on light grey" "$(colours_of 'PIROS')" "31;47;0;0"
check_eq "blinking light blue on black" "$(colours_of 'VILLOG')" "94;40;1;0"
check_eq "light green frame glyphs" "$(colours_of '╔═╗║█')" "92;40;0;0"
check_eq "light red in the last row" "$(colours_of 'utolsó->Z')" "91;40;0;0"
check_eq "a cleared row: blanks in yellow on blue" "$(colour_runs 6)" "93;44;0;0	$(printf '%80s' '')"
check_eq "cursor at (10,6)" "$(pane_format '#{cursor_x},#{cursor_y}')" "9,5"
check_eq "cursor shown" "$(pane_format '#{cursor_flag}')" 1
check_eq "autowrap off while running" "$(pane_format '#{wrap_flag}')" 0
check_eq "alternate screen while running" "$(pane_format '#{alternate_on}')" 1

send_keys h
wait_until "the cursor to hide" 5 format_is '#{cursor_flag}' 0
send_keys u m
wait_until "the cursor to come back at (40,12)" 5 format_is '#{cursor_flag},#{cursor_x},#{cursor_y}' 1,39,11

# Too small: a notice; back to 80x25: everything drawn again.
tm resize-window -t probe -x 60 -y 20
wait_until "the notice in a 60x20 terminal" 5 screen_has "80x25"
screen_lacks "Próba" || fail "the console is still shown in a 60x20 terminal"
tm resize-window -t probe -x 80 -y 25
wait_until "the console drawn again at 80x25" 5 screen_has "Kész"
check_eq "row 1 after growing back" "$(screen_row 1 | sed 's/ *$//')" "Próba ő Ű ß"
check_eq "colours after growing back" "$(colours_of 'PIROS')" "31;47;0;0"
# Larger: the console at the top left, the rest black.
tm resize-window -t probe -x 100 -y 30
wait_until "a 100-column pane" 5 format_is '#{pane_width}x#{pane_height}' 100x30
last_row_black() { [ "$(colour_runs 30 | cut -f 1)" = "37;40;0;0" ]; }
wait_until "black below the console in 100x30" 5 last_row_black
check_eq "row 1 in 100x30" "$(screen_row 1 | sed 's/ *$//')" "Próba ő Ű ß"
check_eq "row 6 in 100x30: the console's blanks, then black" "$(colour_runs 6 | cut -f 1 | tr '\n' ' ')" "93;44;0;0 37;40;0;0 "
tm resize-window -t probe -x 80 -y 25
send_keys q
expect_restored ansi 0

# --- TERM=linux: bold for bright, no blink -------------------------------
wait_ready linux
check_eq "linux: white is bold light grey" "$(colours_of 'Próba')" "37;44;0;1"
check_eq "linux: red stays plain" "$(colours_of 'PIROS')" "31;47;0;0"
check_eq "linux: light blue, not blinking" "$(colours_of 'VILLOG')" "34;40;0;1"
send_keys q
expect_restored linux 0 cleared

# --- COLORTERM=truecolor: the VGA palette --------------------------------
wait_ready truecolor
check_eq "truecolor: white on blue" "$(colours_of 'Próba')" "255,255,255;0,0,170;0;0"
check_eq "truecolor: red on light grey" "$(colours_of 'PIROS')" "170,0,0;170,170,170;0;0"
check_eq "truecolor: blinking light blue" "$(colours_of 'VILLOG')" "85,85,255;0,0,0;1;0"
send_keys q
expect_restored truecolor 0

finish
