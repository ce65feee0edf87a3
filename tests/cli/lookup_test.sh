#!/usr/bin/env bash
# The built program's look-up from the command line against grep -F on the
# same files, and its file failures on real files: report text and status.
# Usage: lookup_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
szotar="$1/szotar"
export LC_ALL=C
. "$(dirname "$0")/../support/check_lib.sh"


# grep's lines as the program prints them: without the CR, in UTF-8.
as_printed() {
  tr -d '\r' | sed 's/\x81/ü/g; s/\x82/é/g; s/\xa0/á/g; s/\x94/ö/g; s/\x9a/Ü/g; s/\x84/ä/g;
    s/\x93/ő/g; s/\xe1/ß/g'
}

files_in_scan_order() {  # DIR [LAST]: a01.txt a02.txt b01.txt ... up to LAST
  local letter part
  for letter in {a..z}; do
    for part in 01 02; do
      echo "$1/$letter$part.txt"
      [ "$letter$part" = "${2:-}" ] && return
    done
  done
}

# A dictionary of CR LF lines in CWI-2 (\201 ü, \202 é, \240 á, \224 ö,
# \232 Ü, \204 ä, \223 ő, \341 ß): made-up entries in the dictionary's
# notation.
make_dictionary() {  # ROOT
  local dir="$1/szotar/nemet" i=0 path
  mkdir -p "$dir"
  for path in $(files_in_scan_order "$dir"); do
    i=$((i + 1))
    awk -v seed="$i" 'BEGIN {
      srand(seed)
      n = split("geben abgeben Not not Note Kosten (Pl.) Ansto\341 Dotter (r)(s) s. +A +mit+D // ld. \201ber \232bung \204rger \224l Haus", de, " ")
      m = split("ad megad & \240tad sz\201ks\202g k\223 h\240z olaj gyakorlat", hu, " ")
      for (k = 0; k < 40 + 10 * seed; k++) {
        line = de[int(rand() * n) + 1] " " de[int(rand() * n) + 1]
        gap = ""; for (g = 0; g < 3 + int(rand() * 12); g++) gap = gap " "
        line = line gap hu[int(rand() * m) + 1] " " hu[int(rand() * m) + 1]
        if (rand() < 0.1) line = "// " line " //"
        printf "%s\r\n", line
      }
    }' > "$path"
  done
}

# --- counts and lines against grep -F ------------------------------------
root="$work/dict"
make_dictionary "$root"
dir="$root/szotar/nemet"
mapfile -t all < <(files_in_scan_order "$dir")

# QUERY (as typed, UTF-8) and the CWI-2 patterns of the query and of the
# capitalised query, for grep.
while IFS='|' read -r query cwi capital; do
  expected=$(cat "${all[@]}" | grep -F -c -e "$(printf "$cwi")" -e "$(printf "$capital")")
  check "--count '$query'" "$expected" "$("$szotar" --root "$root" --count "$query")"
  expected_lines=$(cat "${all[@]}" | grep -F -e "$(printf "$cwi")" -e "$(printf "$capital")" |
    as_printed)
  check "--lookup '$query'" "$expected_lines" "$("$szotar" --root "$root" --lookup "$query")"
done <<'CASES'
not|not|Not
Not|Not|Not
geben|geben|Geben
 geben| geben| geben
 | | 
  |  |  
s.|s.|s.
+|+|+
//|//|//
ld.|ld.|Ld.
)(|)(|)(
(Pl.)|(Pl.)|(Pl.)
über|\201ber|\232ber
ärger|\204rger|\204rger
kő|k\223|K\223
CASES

"$szotar" --root "$root" --count "Kuckuck" > /dev/null
check "exit status when nothing is found" 1 $?
"$szotar" --root "$root" --count "not" > /dev/null
check "exit status when something is found" 0 $?

err=$("$szotar" --root "$root" --count "" 2>&1 >/dev/null)
check "an empty text: status" 2 $?
check "an empty text: message" "szotar: the search text is empty" "$err"
"$szotar" --root "$root" --count "€uro" > /dev/null 2>&1
check "a character without a CWI-2 code" 2 $?

# --- file failures ---------------------------------------------------------
run() {  # ROOT ARGS...: sets out, err, status
  "$szotar" --root "$@" > "$work/out" 2> "$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

run "$work/nowhere" --count not
check "missing directory: status" 3 "$status"
check "missing directory: message" \
  "szotar: $work/nowhere/szotar/nemet/a01.txt: No such file or directory" "$err"

cp -r "$root" "$work/no-m02"
rm "$work/no-m02/szotar/nemet/m02.txt"
run "$work/no-m02" --lookup geben
check "missing m02.txt: status" 2 "$status"
check "missing m02.txt: message" \
  "szotar: $work/no-m02/szotar/nemet/m02.txt: No such file or directory" "$err"
mapfile -t before_m02 < <(files_in_scan_order "$dir" m01)
check "missing m02.txt: the hits before it" \
  "$(cat "${before_m02[@]}" | grep -F -e geben -e Geben | as_printed)" \
  "$out"

cp -r "$root" "$work/dir-c01"
rm "$work/dir-c01/szotar/nemet/c01.txt"
mkdir "$work/dir-c01/szotar/nemet/c01.txt"
run "$work/dir-c01" --count not
check "a directory in place of c01.txt: status" 5 "$status"
check "a directory in place of c01.txt: message" \
  "szotar: $work/dir-c01/szotar/nemet/c01.txt: Is a directory" "$err"

"$szotar" --root "$root" --lookup not > /dev/full 2> "$work/err"
check "output to a full device: status" 101 $?
check "output to a full device: message" "szotar: standard output: No space left on device" \
  "$(cat "$work/err")"

# No free handle: the program's output is a pipe that nobody reads yet, so
# the program waits in a write while a01.txt is open; the limit then drops
# to the descriptors in use, so a01.txt is read to its end (its descriptor
# was taken before) and a02.txt cannot be opened.
cp -r "$root" "$work/no-handle"
awk 'BEGIN { for (i = 0; i < 20000; i++) printf "Vorrat (r)    k\202szlet\r\n" }' \
  > "$work/no-handle/szotar/nemet/a01.txt"
mkfifo "$work/pipe"
# (The leak check of a sanitizer build needs descriptors of its own at exit.)
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  "$szotar" --root "$work/no-handle" --lookup "Vorrat" > "$work/pipe" 2> "$work/err" &
pid=$!
exec 3< "$work/pipe"
for _ in $(seq 100); do
  case "$(cat "/proc/$pid/wchan" 2>/dev/null)" in *pipe_write*) break ;; esac
  sleep 0.05
done
case "$(cat "/proc/$pid/wchan" 2>/dev/null)" in
  *pipe_write*) prlimit --pid "$pid" --nofile=3:3 && lowered=1 || lowered=0 ;;
  *) lowered=0 ;;
esac
cat <&3 > "$work/out"
exec 3<&-
wait "$pid"
status=$?
if [ "$lowered" = 1 ]; then
  check "no free handle: status" 4 "$status"
  check "no free handle: the hits before it" 20000 "$(grep -c 'Vorrat (r)    készlet' "$work/out")"
  # The scan may have opened the next file before the limit dropped: the
  # report names the first one it could not open.
  message=$(cat "$work/err")
  case "$message" in
    "szotar: $work/no-handle/szotar/nemet/"[a-z]0[12].txt": Too many open files") ;;
    *) check "no free handle: message" \
      "szotar: $work/no-handle/szotar/nemet/a02.txt: Too many open files" "$message" ;;
  esac
else
  echo "note: no-free-handle case not run (cannot see the program wait or lower its limit)"
fi

# --- start-up on a terminal: the colour file's failures --------------------
# Runs the program on a pseudo terminal; the report is written over the
# screen, so the terminal output must hold it.
on_terminal() {  # ROOT: sets out, status
  out=$(timeout -s KILL 10 script -qec "$szotar --root $1" /dev/null < /dev/null 2>&1)
  status=$?
}
mkdir -p "$work/probe/szotar/nemet"
if command -v script > /dev/null; then on_terminal "$work/probe"; fi
if [ -f "$work/probe/szotar/nemet/szin.txt" ]; then
  check "start-up creates szin.txt with the defaults" "$(printf '10\r0')" \
    "$(cat "$work/probe/szotar/nemet/szin.txt")"

  cp -r "$root" "$work/bad-colour"
  printf 'zehn\r0' > "$work/bad-colour/szotar/nemet/szin.txt"
  on_terminal "$work/bad-colour"
  check "a bad colour file: status" 106 "$status"
  case "$out" in *"Runtime error 106 at 0001:0014."*) ;; *) check "a bad colour file: report" \
    "Runtime error 106 at 0001:0014." "$out" ;; esac
  check "a bad colour file is not rewritten" "$(printf 'zehn\r0')" \
    "$(cat "$work/bad-colour/szotar/nemet/szin.txt")"

  on_terminal "$work/nowhere"
  check "no dictionary directory at start-up: status" 3 "$status"
  case "$out" in *"Runtime error 003 at 0001:0010."*) ;; *) check "no directory: report" \
    "Runtime error 003 at 0001:0010." "$out" ;; esac

  full="$work/full"
  mkdir -p "$full"
  if mount -t tmpfs -o size=8k tmpfs "$full" 2> /dev/null; then
    mkdir -p "$full/szotar/nemet"
    dd if=/dev/zero of="$full/filler" bs=4k count=8 2> /dev/null
    on_terminal "$full"
    left=$(ls "$full/szotar/nemet")
    umount "$full"
    check "a full device at start-up: no szin.txt and no temporary" "" "$left"
    check "a full device at start-up: status" 101 "$status"
    case "$out" in *"Runtime error 101 at 0001:0011."*) ;; *) check "a full device: report" \
      "Runtime error 101 at 0001:0011." "$out" ;; esac
  else
    echo "note: full-device start-up case not run (cannot mount a small file system)"
  fi
else
  echo "note: start-up cases not run: the program does not start on a terminal here"
  echo "      (${out:-no script command})"
fi

end_checks
