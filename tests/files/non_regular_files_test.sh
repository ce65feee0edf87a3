#!/usr/bin/env bash
# The built program against what is not an ordinary file where it expects
# one (a FIFO, a device behind a link) and against a file-size limit: each
# ends at once with its report, and start-up never leaves a broken szin.txt.
# Usage: non_regular_files_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
szotar="$1/szotar"
export LC_ALL=C
. "$(dirname "$0")/../support/check_lib.sh"

contains() {  # NAME NEEDLE HAYSTACK
  case "$3" in *"$2"*) ;; *) check "$1" "$2" "$3" ;; esac
}

# ROOT/szotar/nemet with 52 files; a01.txt holds one hit for "geben".
make_dictionary() {  # ROOT
  local dir="$1/szotar/nemet" letter part
  mkdir -p "$dir"
  for letter in {a..z}; do
    for part in 01 02; do : > "$dir/$letter$part.txt"; done
  done
  printf 'abgeben s.     lead\r\n' > "$dir/a01.txt"
}

# --- the look-up: a FIFO or a device as a dictionary file -----------------
lookup() {  # ROOT ARGS...: sets out, err, status; a hang ends after 10 s
  local root=$1
  shift
  out=$(timeout -s KILL 10 "$szotar" --root "$root" "$@" 2> "$work/err")
  status=$?
  err=$(cat "$work/err")
}

make_dictionary "$work/fifo"
rm "$work/fifo/szotar/nemet/c01.txt"
mkfifo "$work/fifo/szotar/nemet/c01.txt"
lookup "$work/fifo" --count geben
check "a FIFO as c01.txt: status" 5 "$status"
check "a FIFO as c01.txt: message" \
  "szotar: $work/fifo/szotar/nemet/c01.txt: not a regular file" "$err"

make_dictionary "$work/zero"
ln -sf /dev/zero "$work/zero/szotar/nemet/c01.txt"
lookup "$work/zero" --lookup geben
check "/dev/zero as c01.txt: status" 5 "$status"
check "/dev/zero as c01.txt: the hit before it" "abgeben s.     lead" "$out"
check "/dev/zero as c01.txt: message" \
  "szotar: $work/zero/szotar/nemet/c01.txt: not a regular file" "$err"

# --- start-up on a terminal ------------------------------------------------
# The report is written over the screen, so the terminal's output holds it.
on_terminal() {  # COMMAND...: sets out, status
  out=$(timeout -s KILL 10 script -qec "$*" /dev/null < /dev/null 2>&1)
  status=$?
}
if ! command -v script > /dev/null; then
  echo "start-up cases cannot run: no script command"
  exit 77
fi

make_dictionary "$work/fifo-colour"
mkfifo "$work/fifo-colour/szotar/nemet/szin.txt"
on_terminal "$szotar" --root "$work/fifo-colour"
check "a FIFO as szin.txt: status" 5 "$status"
contains "a FIFO as szin.txt: report" "Runtime error 005 at 0001:0010." "$out"
contains "a FIFO as szin.txt: message" \
  "szotar: $work/fifo-colour/szotar/nemet/szin.txt: not a regular file" "$out"
check "a FIFO as szin.txt: left as it is" yes \
  "$([ -p "$work/fifo-colour/szotar/nemet/szin.txt" ] && echo yes)"

make_dictionary "$work/zero-colour"
ln -s /dev/zero "$work/zero-colour/szotar/nemet/szin.txt"
on_terminal "$szotar" --root "$work/zero-colour"
check "/dev/zero as szin.txt: status" 5 "$status"
contains "/dev/zero as szin.txt: report" "Runtime error 005 at 0001:0010." "$out"

# A file-size limit of two bytes: "10" would go out, then the write fails
# (the limit's signal is ignored) and nothing is left under the file's name.
if ! command -v prlimit > /dev/null; then
  echo "file-size case cannot run: no prlimit"
  exit 77
fi
make_dictionary "$work/small"
on_terminal prlimit --fsize=2 "$szotar" --root "$work/small"
check "a file-size limit at start-up: status" 101 "$status"
contains "a file-size limit at start-up: report" "Runtime error 101 at 0001:0011." "$out"
check "a file-size limit at start-up: no szin.txt and no temporary" "" \
  "$(cd "$work/small/szotar/nemet" && ls | grep szin)"

end_checks
