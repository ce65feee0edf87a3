# The real terminal device in tmux: the keys tmux sends arrive as the PC's
# codes; a lone Esc after its short wait; keys typed during a Delay are
# kept; Ctrl-C and SIGINT are Ctrl-Break.
. "$(dirname "$0")/terminal_tmux_lib.sh"

start_rounds "keys - -"
wait_ready keys

# send_and_expect KEYS... -- CODES: the tmux key names, then the codes the
# probe must log for them, in order.
LOGGED=
send_and_expect() {
  local keys=() want=
  while [ "$1" != -- ]; do keys+=("$1"); shift; done
  shift
  want="$*"
  send_keys "${keys[@]}"
  LOGGED="$LOGGED${LOGGED:+ }$want"
  wait_until "the keys ${keys[*]}" 5 logged_is "$LOGGED" || LOGGED=$(logged_keys keys)
  # Then a marker key: nothing more came of the group.
  send_keys -l ','
  LOGGED="$LOGGED K44"
  wait_until "the marker after ${keys[*]}" 5 logged_is "$LOGGED" || LOGGED=$(logged_keys keys)
}
logged_is() { [ "$(logged_keys keys)" = "$1" ]; }

# Codes from the PC keyboard's table: F1-F10 59-68, F11/F12 133/134,
# Shift+F 84-93, 135/136, Ctrl+F 94-103, 137/138, Alt+F 104-113, 139/140.
send_and_expect F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 -- X59 X60 X61 X62 X63 X64 X65 X66 X67 X68 X133 X134
send_and_expect S-F1 S-F4 S-F5 S-F10 S-F11 S-F12 -- X84 X87 X88 X93 X135 X136
send_and_expect C-F1 C-F10 C-F11 C-F12 M-F1 M-F10 M-F11 M-F12 -- X94 X103 X137 X138 X104 X113 X139 X140
send_and_expect Home End IC DC PPage NPage Up Down Right Left -- X71 X79 X82 X83 X73 X81 X72 X80 X77 X75
send_and_expect S-Up S-Home -- X72 X71
send_and_expect C-Left C-Right C-Up C-Down C-Home C-End C-PPage C-NPage C-IC C-DC -- \
  X115 X116 X141 X145 X119 X117 X132 X118 X146 X147
send_and_expect M-Home M-Up M-PPage M-Left M-Right M-End M-Down M-NPage M-IC M-DC -- \
  X151 X152 X153 X155 X157 X159 X160 X161 X162 X163
send_and_expect BTab M-a M-Q M-1 M-0 M-- M-= -- X15 X30 X16 X120 X129 X130 X131
send_and_expect BSpace M-BSpace Enter Tab -- K8 X14 K13 K9
# Ctrl-C with BreakCheck off is the code 3; flow control and signal keys
# are off, so Ctrl-S, Ctrl-Q, Ctrl-Z, Ctrl-\ arrive as codes.
send_and_expect C-c C-s C-q C-z 'C-\' C-a C-d C-f -- K3 K19 K17 K26 K28 K1 K4 K6
# Ctrl+Space (NUL) is dropped and never taken for an extended key's 0.
send_and_expect C-Space F1 -- X59
# Typed UTF-8 becomes CWI-2; a character without a code is ignored.
send_and_expect -l 'őŰéß€y' -- K147 K152 K130 K225 K121

# A lone Esc is known after its short wait; two in a row are two.
send_and_expect Escape -- K27
send_and_expect Escape Escape -- K27 K27

# Keys typed during a Delay are handed over when it ends, none lost.
send_keys d
wait_until "the probe to start its delay" 5 log_has keys DELAYING
send_keys k l F2 Escape
wait_until "the delay to end" 5 log_has keys AWAKE
wait_until "the keys typed during the delay" 5 log_has keys X60
check_eq "keys typed during the delay, after it" \
  "$(sed -n '/^DELAYING$/,$p' "$(log_of keys)" | tr '\n' ' ')" "DELAYING AWAKE K107 K108 X60 K27 "

# SIGINT from outside is Ctrl-Break too: with BreakCheck off, the code 3.
kill -INT "$PROBE_PID"
wait_until "SIGINT to arrive as the code 3" 5 test "$(tail -n 1 "$(log_of keys)")" = K3

send_keys q
expect_restored keys 0
finish
