# Start-up in a real terminal beside the user's own copies of szin.txt: a
# temporary that a killed colour save left (its process gone) is removed,
# szin.txt.backup and the names of earlier versions' temporaries are not.
# Usage: colour_temporaries_test.sh BIN_DIR SHARE_DIR
. "$(dirname "$0")/../../support/szotar_tmux_lib.sh"

printf '14\r1' >"$DATA/szin.txt"
cp "$DATA/szin.txt" "$DATA/szin.txt.backup"
cp "$DATA/szin.txt" "$DATA/szin.txt.aB3dE9"
# A process that has ended, for the temporary's name.
bash -c 'exit 0' &
dead=$!
wait "$dead"
printf '10\r0' >"$DATA/.szotar.$dead.fG5hI1"
touch -d '2 minutes ago' "$DATA"/szin.txt.* "$DATA/.szotar.$dead.fG5hI1"

start_szotar
to_prompt
check_eq "the saved colours" "$(colours_of "$PROMPT")" "93;44;0;0"
leave_szotar
check_eq "the user's copy kept" "$(cat "$DATA/szin.txt.backup")" $'14\r1'
check_eq "an earlier version's name kept" "$(cat "$DATA/szin.txt.aB3dE9")" $'14\r1'
check_eq "the killed save's temporary removed" "$(ls -A "$DATA" | grep -c '^\.szotar\.')" 0

finish
