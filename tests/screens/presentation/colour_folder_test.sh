# The installed dictionary with a colour folder of the user's that cannot
# be made (XDG_CONFIG_HOME is a plain file): the program starts on the
# default colours, the colour screen changes them for the run, nothing is
# saved, and after the farewell one line on standard error says why.
# Usage: colour_folder_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../../support/szotar_tmux_lib.sh"

colours_are() { [ "$(colours_of "$1")" = "$2" ]; }

: >"$WORK/config-file"
mkdir -p "$WORK/data"
write_szotar_runner
# Not a named root: the dictionary installed beside the program, the
# colours in the user's own folder.
runner=$(grep -n -- '--root' "$WORK/run.sh" | cut -d: -f1)
sed -i "${runner}s|^|env -u SZOTAR_ROOT XDG_CONFIG_HOME=$(printf %q "$WORK/config-file") XDG_DATA_HOME=$(printf %q "$WORK/data") |; ${runner}s| --root [^ ]*||" "$WORK/run.sh"
tm new-session -d -s "$PANE" -x 80 -y 25 "exec bash '$WORK/run.sh'"

to_prompt
check_eq "search screen in the default light green on black" "$(colours_of "$PROMPT")" "92;40;0;0"
send_keys Enter
wait_until "the colour screen" 5 screen_has "Színbeállítás"
send_keys F1
wait_until "light cyan (11) after F1" 5 colours_are "Színbeállítás" "96;40;0;0"
send_keys x
wait_until "the search prompt again" 10 screen_has "$PROMPT"
check_eq "the new colours for the run" "$(colours_of "$PROMPT")" "96;40;0;0"
leave_szotar
check_eq "nothing made in place of the colour folder" "$(cat "$WORK/config-file")" ""
check_eq "one line after the farewell" "$(cat "$WORK/stderr")" \
  "szotar: $WORK/config-file/szotar: Not a directory; the colours could not be kept"

finish
