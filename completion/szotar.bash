# bash completion for szotar, szotar-import and szotar-export, installed under
# each name
# in share/bash-completion/completions/.

_szotar_complete() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion -s || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits --option=value at the "=": complete the value of the
    # option before it.
    if [ "$prev" = "=" ] && [ "$COMP_CWORD" -ge 2 ]; then
      prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [ "$cur" = "=" ]; then
      cur=
    fi
  fi

  local options formats
  case $1 in
    szotar-import | */szotar-import)
      formats='text tsv dictd stardict tei szotar'
      options='--root= --format= --transliterate --skip-bad --add --allow-empty --no-wait --undo --quiet --help --version'
      ;;
    szotar-export | */szotar-export)
      formats='stardict dictd tsv json'
      options='--root= --format= --output= --help --version'
      ;;
    *)
      options='--lookup= --count= --color= --root= --dictionary= --no-animation --no-config --ignore-case --ignore-accents --word --rank --stem --fuzzy --max= --threads= --format= --help --version'
      formats='text tsv json'
      ;;
  esac

  case $prev in
    --root | --output | --dictionary)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
      ;;
    --color)
      mapfile -t COMPREPLY < <(compgen -W 'auto always never' -- "$cur")
      return
      ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$cur")
      return
      ;;
    --lookup | --count | -l | -c)
      return
      ;;
  esac

  case $cur in
    --root=*)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "${cur#--root=}")
      return
      ;;
    --output=* | --dictionary=*)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "${cur#*=}")
      return
      ;;
    --color=*)
      mapfile -t COMPREPLY < <(compgen -W 'auto always never' -- "${cur#--color=}")
      return
      ;;
    --format=*)
      mapfile -t COMPREPLY < <(compgen -W "$formats" -- "${cur#--format=}")
      return
      ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
      # No blank after an option that takes its value after "=".
      [ "${#COMPREPLY[@]}" -eq 1 ] && [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
      return
      ;;
  esac

  # szotar-import's sources are files.
  case $1 in
    szotar-import | */szotar-import)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      ;;
  esac
}
complete -F _szotar_complete szotar szotar-import szotar-export
