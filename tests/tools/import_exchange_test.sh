#!/bin/bash
# szotar-import as a process among others: killed at any moment of a
# slowed exchange, interrupted by SIGTERM, and beside other imports into the
# same folder. The dictionary is always all the old files or all the new,
# and the user's files beside them stay.
# Usage: import_exchange_test.sh BIN_DIR SHARE_DIR
set -u
bin_dir=$1
import=$bin_dir/szotar-import
if ! command -v strace >/dev/null || ! strace -qq -o /dev/null true 2>/dev/null; then
  echo "strace is missing or cannot trace here: cannot slow the import down"
  exit 77
fi
. "$(dirname "$0")/../support/check_lib.sh"

# Two dictionaries that differ in every file.
gen() {
  awk -v tag="$1" 'BEGIN { for (c = 97; c <= 122; c++) for (i = 0; i < 4; i++)
    printf "%c%s%d\t%s\n", c, tag, i, tag }' >"$work/$1.txt"
  "$import" -q --root "$work/ref-$1" "$work/$1.txt" || fail "the import of $1 failed"
}
gen alt
gen neu

# Which of the two the dictionary under root $1 holds: alt, neu or mixed.
which_set() {
  local set
  for set in alt neu; do
    if diff -q -r -x szin.txt -x notes "$work/ref-$set/szotar/nemet" "$1/szotar/nemet" \
      >/dev/null 2>&1; then
      echo "$set"
      return
    fi
  done
  echo mixed
}

fresh_root() {
  rm -rf "$work/root"
  "$import" -q --root "$work/root" "$work/alt.txt" || fail "the first import failed"
  printf '12\r0' >"$work/root/szotar/nemet/szin.txt"
  mkdir "$work/root/szotar/nemet/notes"
  echo mine >"$work/root/szotar/nemet/notes/mine.txt"
}

user_files_kept() {
  [ "$(cat "$work/root/szotar/nemet/szin.txt" 2>/dev/null)" = $'12\r0' ] ||
    fail "$1: szin.txt lost"
  [ "$(cat "$work/root/szotar/nemet/notes/mine.txt" 2>/dev/null)" = mine ] ||
    fail "$1: the user's own folder lost"
}

# An import slowed by strace: every fsync (one for each file written) and
# the exchange each take 40 ms more. Sets $tracer; the import's PID is the
# tracer's child.
slow_import() {
  # LeakSanitizer cannot work under ptrace; the other sanitizers do.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -qq -f -o /dev/null -e trace=fsync,renameat2 \
    -e inject=fsync:delay_exit=40000 -e inject=renameat2:delay_exit=40000 \
    "$import" "$@" >"$work/out" 2>"$work/err" &
  tracer=$!
}
traced_pid() {
  local pid=
  for _ in $(seq 100); do
    pid=$(ps -o pid= --ppid "$tracer" | tr -d ' ')
    [ -n "$pid" ] && break
    sleep 0.01
  done
  echo "$pid"
}

# --- SIGKILL at moments all through the writing and the exchange ---------
for delay in 0.05 0.3 0.6 0.9 1.2 1.5 1.8 2.0 2.1 2.2 2.3 2.5; do
  fresh_root
  slow_import -q --root "$work/root" "$work/neu.txt"
  pid=$(traced_pid)
  sleep "$delay"
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  wait "$tracer" 2>/dev/null
  set=$(which_set "$work/root")
  [ "$set" = alt ] || [ "$set" = neu ] || fail "killed after ${delay}s: a mixed dictionary"
  [ "$(cat "$work/root/szotar/nemet/szin.txt" 2>/dev/null)" = $'12\r0' ] ||
    fail "killed after ${delay}s: szin.txt lost"
  "$import" -q --root "$work/root" "$work/neu.txt" || fail "the import after the kill failed"
  [ "$(which_set "$work/root")" = neu ] || fail "killed after ${delay}s: the next import failed"
  left=$(cd "$work/root/szotar" && ls -d nemet.new-* 2>/dev/null)
  [ -z "$left" ] || fail "killed after ${delay}s: $left left behind by the next import"
  user_files_kept "the import after the kill at ${delay}s"
done

# --- SIGTERM, SIGHUP, SIGINT while the files are written: the unfinished
# folder goes, the old dictionary stays, the status is the signal's. Job
# control, so that a command in the background does not ignore SIGINT. ---
set -m
for signal in TERM HUP INT; do
  fresh_root
  slow_import -q --root "$work/root" "$work/neu.txt"
  pid=$(traced_pid)
  sleep 0.5
  kill -"$signal" "$pid"
  wait "$tracer"
  status=$?
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: status $status"
  [ "$(which_set "$work/root")" = alt ] || fail "SIG$signal: the old dictionary is gone"
  user_files_kept "SIG$signal"
  left=$(cd "$work/root/szotar" && ls -d nemet.new-* 2>/dev/null)
  [ -z "$left" ] || fail "SIG$signal: $left left behind"
done 2>/dev/null
set +m

# --- two imports at once: the second waits, or with --no-wait ends --------
fresh_root
slow_import --root "$work/root" "$work/neu.txt"
first=$tracer
# Its staging folder shows it holds the lock: a fixed pause is too short on
# a loaded machine.
for _ in $(seq 500); do
  compgen -G "$work/root/szotar/nemet.new-*" >/dev/null && break
  sleep 0.01
done
"$import" --no-wait --root "$work/root" "$work/alt.txt" >"$work/out2" 2>"$work/err2"
status=$?
[ "$status" -eq 1 ] || fail "--no-wait beside a running import: status $status"
[ "$(cat "$work/err2")" = "szotar-import: another import into $work/root/szotar/nemet is running; nothing written" ] ||
  fail "--no-wait: $(cat "$work/err2")"
"$import" -q --root "$work/root" "$work/alt.txt" 2>"$work/err3"
status=$?
wait "$first" || fail "the first of two imports failed: $(cat "$work/err")"
[ "$status" -eq 0 ] || fail "the second of two imports: status $status"
[ "$(cat "$work/err3")" = "szotar-import: waiting for another import into $work/root/szotar/nemet to end" ] ||
  fail "the waiting import's note: $(cat "$work/err3")"
[ "$(which_set "$work/root")" = alt ] || fail "two imports: not the last one's dictionary"
diff -q -r -x szin.txt "$work/ref-neu/szotar/nemet" "$work/root/szotar/nemet.previous" >/dev/null ||
  fail "two imports: nemet.previous is not the first one's"
user_files_kept "two imports"

# --- --undo from the command line ------------------------------------------
"$import" --root "$work/root" --undo >/dev/null || fail "--undo failed"
[ "$(which_set "$work/root")" = neu ] || fail "--undo did not put the earlier dictionary back"
user_files_kept "--undo"

# --- --undo killed as it moved the user's folder over, before the exchange:
# the next import gives the folder back before it replaces nemet.previous --
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -qq -f -o /dev/null \
  -e trace=renameat2 -e inject=renameat2:delay_exit=600000 \
  "$import" -q --root "$work/root" --undo >/dev/null 2>&1 &
tracer=$!
pid=$(traced_pid)
sleep 0.3
[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
wait "$tracer" 2>/dev/null
"$import" -q --root "$work/root" "$work/alt.txt" || fail "the import after a killed --undo failed"
user_files_kept "an import after a killed --undo"

# --- what dead imports left: removed only when it is the user's own and
# holds nothing but dictionary files -----------------------------------------
bash -c 'exit 0' &
dead=$!
wait "$dead"
parent=$work/root/szotar
mkdir "$parent/nemet.new-$dead-0" "$parent/nemet.new-$dead-1"
cp "$work/ref-alt/szotar/nemet/a01.txt" "$parent/nemet.new-$dead-0/"
cp "$work/ref-alt/szotar/nemet/a01.txt" "$parent/nemet.new-$dead-1/"
echo "my thesis" >"$parent/nemet.new-$dead-1/thesis.tex"
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$parent/nemet.new-$dead-2"
  cp "$work/ref-alt/szotar/nemet/a01.txt" "$parent/nemet.new-$dead-2/"
  chown -R nobody "$parent/nemet.new-$dead-2"
fi
"$import" -q --root "$work/root" "$work/alt.txt" 2>"$work/err4" || fail "the import beside leftovers failed"
[ ! -e "$parent/nemet.new-$dead-0" ] || fail "a dead import's own folder was not removed"
[ ! -e "$parent/nemet.new-$dead-1" ] || fail "a dead import's folder, emptied of the user's file, is left"
[ "$(cat "$parent/nemet/thesis.tex" 2>/dev/null)" = "my thesis" ] ||
  fail "the user's file in a dead import's folder did not go back into nemet"
grep -q "nemet.new-$dead-1 is left as it is" "$work/err4" && fail "a note about an emptied folder"
if [ "$(id -u)" -eq 0 ]; then
  [ -e "$parent/nemet.new-$dead-2/a01.txt" ] || fail "another user's folder was removed"
fi

end_checks
