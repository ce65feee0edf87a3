#!/usr/bin/env bash
# The command-line conventions of both programs, run for real: statuses,
# the one-line complaints, --help and --version, failed writes to standard
# output, a pipe closed by its reader, colour on --lookup.
# Usage: command_line_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
szotar="$1/szotar"
import="$1/szotar-import"
root="$2"
export LC_ALL=C.UTF-8
unset SZOTAR_ROOT NO_COLOR
. "$(dirname "$0")/../support/check_lib.sh"

run() {  # PROGRAM ARGS...: sets out, err, status
  "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# --- wrong command lines: status 2, one line naming it, the pointer to --help
# PROGRAM|ARGUMENTS (one per ';')|FIRST LINE
while IFS='|' read -r program arguments first_line; do
  IFS=';' read -r -a args <<<"$arguments"
  run "$1/$program" "${args[@]}"
  check "$program ${args[*]}: status" 2 "$status"
  check "$program ${args[*]}: message" "$first_line
Try '$program --help'." "$err"
  check "$program ${args[*]}: nothing on standard output" "" "$out"
done <<'CASES'
szotar|--frobnicate|szotar: unrecognized option '--frobnicate'
szotar|-x|szotar: invalid option -- 'x'
szotar|--root|szotar: option '--root' requires an argument
szotar|--root=|szotar: the folder given to --root is empty
szotar|--root;;--lookup=Haus|szotar: the folder given to --root is empty
szotar|--help=1|szotar: option '--help' doesn't allow an argument
szotar|--color=sometimes;--lookup=Haus|szotar: invalid argument 'sometimes' for '--color' (auto, always or never)
szotar|--lookup=Haus;Maus|szotar: unexpected argument 'Maus'
szotar|-l|szotar: option requires an argument -- 'l'
szotar|--lookup=a;--count=b|szotar: --count cannot be combined with another mode
szotar-import|--frobnicate;x.txt|szotar-import: unrecognized option '--frobnicate'
szotar-import|--root=;x.txt|szotar-import: the folder given to --root is empty
szotar-import||szotar-import: no source file given
CASES

# An argument that would act on the terminal is shown escaped.
run "$szotar" --count=x $'\e]0;pwned\a'
check "an escape sequence as argument" "szotar: unexpected argument '\\e]0;pwned\\a'
Try 'szotar --help'." "$err"

# --- --help and --version -------------------------------------------------
for program in szotar szotar-import; do
  for option in -h --help; do
    run "$1/$program" "$option"
    check "$program $option: status" 0 "$status"
    case "$out" in "Usage: $program "*) ;; *) fail "$program $option: no usage text" ;; esac
    check "$program $option: nothing on standard error" "" "$err"
  done
  for option in -V --version; do
    run "$1/$program" "$option"
    check "$program $option" "0|$program 3.7.0|" "$status|$out|$err"
  done
done

# --- failed writes to standard output: reported, status 101 ---------------
for args in "--help" "--version" "--root=$root --lookup=Haus" "--root=$root --count=Haus"; do
  # shellcheck disable=SC2086
  "$szotar" $args >/dev/full 2>"$work/err"
  check "szotar $args > /dev/full: status" 101 $?
  check "szotar $args > /dev/full: message" "szotar: standard output: No space left on device" \
    "$(cat "$work/err")"
done

for args in "--help" "--version"; do
  "$import" $args >/dev/full 2>"$work/err"
  check "szotar-import $args > /dev/full: status" 1 $?
  check "szotar-import $args > /dev/full: message" \
    "szotar-import: standard output: No space left on device" "$(cat "$work/err")"
done
# A file-size limit makes the import's writes fail, reported like a full
# disk, instead of the signal ending it; nothing is left half-written.
printf 'Haus (s)\th\xc3\xa1z\n' >"$work/source.txt"
prlimit --fsize=1 "$import" --root="$work/limited" "$work/source.txt" \
  >/dev/null 2>"$work/err"
check "szotar-import under a file-size limit: status" 1 $?
check "szotar-import under a file-size limit: no file left" "" \
  "$(find "$work/limited" -type f ! -name nemet.lock 2>/dev/null)"

# A pipe closed by its reader: with SIGPIPE as it comes, the program ends
# quietly as other tools do; with SIGPIPE ignored, the failed write counts.
statuses=$("$szotar" --root "$root" --lookup "  " 2>"$work/err" | head -n 1 >/dev/null
  echo "${PIPESTATUS[0]}")
check "a pipe closed by head: killed by SIGPIPE" 141 "$statuses"
check "a pipe closed by head: quiet" "" "$(cat "$work/err")"
status=$( (trap '' PIPE
  "$szotar" --root "$root" --lookup "  " 2>"$work/err" | head -c 1 >/dev/null
  echo "${PIPESTATUS[0]}"))
check "a closed pipe with SIGPIPE ignored: status" 101 "$status"
check "a closed pipe with SIGPIPE ignored: message" "szotar: standard output: Broken pipe" \
  "$(cat "$work/err")"

# --- colour on --lookup ---------------------------------------------------
# The match as grep --color marks it.
marked=$'\e[01;31m\e[KHaus\e[m\e[K (s)'
has_mark() { case "$1" in *"$marked"*) return 0 ;; esac; return 1; }
# NAME|ENVIRONMENT|OPTION|ON A TERMINAL|COLOURED
while IFS='|' read -r name environment option terminal coloured; do
  # shellcheck disable=SC2086
  if [ "$terminal" = yes ]; then
    command -v script >/dev/null || continue
    out=$(env $environment script -qec "'$szotar' --root '$root' $option --lookup Haus" /dev/null </dev/null)
  else
    out=$(env $environment "$szotar" --root "$root" $option --lookup Haus)
  fi
  if has_mark "$out"; then got=yes; else got=no; fi
  check "colour: $name" "$coloured" "$got"
done <<'CASES'
a terminal|TERM=xterm||yes|yes
a terminal, --color=auto|TERM=xterm|--color=auto|yes|yes
a terminal, bare --color|TERM=xterm|--color|yes|yes
a terminal, NO_COLOR=1|TERM=xterm NO_COLOR=1||yes|no
a terminal, NO_COLOR empty|TERM=xterm NO_COLOR=||yes|yes
a terminal, TERM=dumb|TERM=dumb||yes|no
a terminal, --color=never|TERM=xterm|--color=never|yes|no
a terminal, NO_COLOR=1 and --color=always|TERM=xterm NO_COLOR=1|--color=always|yes|yes
a pipe|TERM=xterm||no|no
a pipe, --color=always|TERM=dumb|--color=always|no|yes
CASES

# The GNU forms reach the same look-up.
check "--lookup=TEXT and --lookup TEXT" "$("$szotar" --root "$root" --lookup Haus)" \
  "$("$szotar" --root="$root" --lookup=Haus)"
SZOTAR_ROOT=$root "$szotar" --lookup Haus >"$work/out"
check "\$SZOTAR_ROOT" "$("$szotar" --root "$root" --lookup Haus)" "$(cat "$work/out")"

# Words on their own, -l and -c are the look-up and the count: the same
# output and status as the long form, the words joined by one blank.
# SHORT FORM (one argument per ';')|LONG FORM
while IFS='|' read -r short long; do
  IFS=';' read -r -a short_args <<<"$short"
  IFS=';' read -r -a long_args <<<"$long"
  run "$szotar" --root "$root" "${long_args[@]}"
  want="$status|$out|$err"
  run "$szotar" --root "$root" "${short_args[@]}"
  check "szotar ${short_args[*]} is szotar ${long_args[*]}" "$want" "$status|$out|$err"
done <<'CASES'
Haus|--lookup=Haus
guten;Morgen|--lookup=guten Morgen
-ia;konyv|-ia;--lookup=konyv
-w;--format=tsv;Haus|-w;--format=tsv;--lookup=Haus
-l;Haus|--lookup=Haus
-lHaus|--lookup=Haus
-c;Haus|--count=Haus
-ic;haus|-i;--count=haus
xyzzyqx|--lookup=xyzzyqx
--;-x|--lookup=-x
CASES
run "$szotar" --root "$root" Haus
check "szotar Haus finds something" 0 "$status"
case "$out" in *"Haus (s)"*) ;; *) fail "szotar Haus: no line with Haus (s)" ;; esac

end_checks
