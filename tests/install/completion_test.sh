#!/usr/bin/env bash
# The bash completion of both programs: options, their values and files,
# with bash-completion's helpers and without them; every long option of
# --help is offered. zsh's completion is read by zsh when it is there.
# Usage: completion_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
bin_dir=${1:?usage: $0 BIN_DIR SHARE_DIR}
completion_dir=$(cd "$(dirname "$0")/../../completion" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files/dict-a" "$work/files/dict-b"
: >"$work/files/words.txt"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# complete_line WITH_HELPERS WORD...: the completions of the last word, one a line.
complete_line() {
  local helpers=$1
  shift
  (cd "$work/files" && bash --norc --noprofile -c '
    if [ "$1" = yes ]; then . /usr/share/bash-completion/bash_completion || exit 1; fi
    shift
    . "'"$completion_dir"'/szotar.bash"
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    # As bash has it: the "=" of --option=value stands in the line without
    # blanks, though it is a word of its own.
    COMP_LINE="$*"
    COMP_LINE=${COMP_LINE// = /=}
    [[ $COMP_LINE == *" =" ]] && COMP_LINE="${COMP_LINE% =}="
    COMP_POINT=${#COMP_LINE}
    _szotar_complete "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$helpers" "$@")
}

helpers=(no)
[ -f /usr/share/bash-completion/bash_completion ] && helpers+=(yes)
for with in "${helpers[@]}"; do
  # WORDS (one per ';', the last being completed)|COMPLETIONS (one per ';')
  while IFS='|' read -r words want; do
    IFS=';' read -r -a line <<<"$words"
    [[ $words == *\; ]] && line+=("")
    got=$(complete_line "$with" "${line[@]}" | tr '\n' ';')
    [ "$got" = "$want;" ] || [ "$got" = "$want" ] ||
      fail "helpers $with: '${line[*]}': got '$got', want '$want'"
  done <<'CASES'
szotar;--lo|--lookup=
szotar;--no|--no-animation;--no-config
szotar;--no-a|--no-animation
szotar;--color=|always;auto;never
szotar;--color=al|always
szotar;--root;dict-|dict-a;dict-b
szotar;--root=dict-|dict-a;dict-b
szotar;--root;=;dict-|dict-a;dict-b
szotar;--color;=;al|always
szotar;--color;=|always;auto;never
szotar-import;--format;=;st|stardict
szotar;--lookup;|
szotar;-l;|
szotar;-c;Ha|
szotar;Ha|
szotar-import;--v|--version
szotar-import;--l|
szotar-import;wo|words.txt
szotar-export;--format;=;st|stardict
szotar-export;--format=d|dictd
szotar-export;--o|--output=
szotar-export;--output;dict-|dict-a;dict-b
CASES
  # Every long option --help names is offered.
  for program in szotar szotar-import szotar-export; do
    offered=$(complete_line "$with" "$program" "--" | sed 's/=$//')
    for option in $("$bin_dir/$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
      grep -qxF -- "$option" <<<"$offered" || fail "helpers $with: $program's completion lacks $option"
    done
  done
done

if command -v zsh >/dev/null; then
  zsh -n "$completion_dir/_szotar" || fail "zsh cannot read _szotar"
fi

if [ "$failures" -eq 0 ]; then
  echo "all checks passed (bash-completion's helpers: ${helpers[*]})"
  exit 0
fi
echo "$failures check(s) failed"
exit 1
