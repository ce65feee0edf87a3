#!/usr/bin/env bash
# The options file, run for real: its options change the look-up, the
# command line has the last word, --no-config skips it, a wrong line names
# the file and the line (status 2), and neither a FIFO in its place nor a
# developer's own file gets in the way.
# Usage: options_file_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
szotar="$1/szotar"
root="$2"
export LC_ALL=C.UTF-8
unset SZOTAR_ROOT NO_COLOR
. "$(dirname "$0")/../support/check_lib.sh"

export XDG_CONFIG_HOME=$work/config
options=$XDG_CONFIG_HOME/szotar/options
mkdir -p "${options%/*}"
plain=$("$szotar" --root "$root" --no-config -ia --rank --max 2 --lookup konyv)

printf '# a learner'"'"'s defaults\n-ia\n\n  --rank\n--max 2\n' >"$options"
check "the file's options" "$plain" "$("$szotar" --root "$root" --lookup konyv)"
check "the command line has the last word" \
  "$("$szotar" --root "$root" --no-config -ia --rank --max 1 --lookup konyv)" \
  "$("$szotar" --root "$root" --max 1 --lookup konyv)"
check "--no-config" "$("$szotar" --root "$root" --no-config --lookup konyv 2>&1; echo "status $?")" \
  "$(env -u XDG_CONFIG_HOME "$szotar" --root "$root" --no-config --lookup konyv 2>&1; echo "status $?")"
check "HOME's .config when XDG_CONFIG_HOME is unset" "$plain" \
  "$(mkdir -p "$work/home/.config" && cp -r "$XDG_CONFIG_HOME/szotar" "$work/home/.config/" &&
    env -u XDG_CONFIG_HOME HOME="$work/home" "$szotar" --root "$root" --lookup konyv)"

# FILE CONTENT|ARGUMENTS|MESSAGE
while IFS='|' read -r content arguments message; do
  printf -- "$content" >"$options"
  IFS=';' read -r -a args <<<"$arguments"
  err=$("$szotar" --root "$root" "${args[@]}" 2>&1 >/dev/null)
  check "'$content': status" 2 $?
  check "'$content': message" "szotar: $message
Try 'szotar --help'." "$err"
done <<CASES
-i\n# fine\n--rnak\n|--lookup;Haus|$options:3: unrecognized option '--rnak'
--format=xml\n|--count;Haus|$options:1: --format is text, tsv or json, not 'xml'
Haus\n|--lookup;Haus|$options:1: 'Haus' is not an option for the options file
-i\n|--no|option '--no' is ambiguous
CASES

rm "$options"
mkfifo "$options"
err=$(timeout 5 "$szotar" --root "$root" --count Haus 2>&1 >/dev/null)
check "a FIFO in its place: status" 2 $?
check "a FIFO in its place: message" "szotar: $options: not a plain file
Try 'szotar --help'." "$err"
check "a FIFO in its place and --no-config" "0" \
  "$(timeout 5 "$szotar" --root "$root" --no-config --count Haus >/dev/null; echo $?)"

end_checks
