#!/usr/bin/env bash
# The built program with the user's own dictionary beside the installed one
# (the build's share/): both searched, the user's own first, the counts
# added up; --root alone as before; a FreeDict-like import named with
# --dictionary, on the command line and in the options file, searched after
# them with its hits marked; an install into the home searched once.
# Usage: several_dictionaries_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
bin_dir=$1
share_dir=$2
export LC_ALL=C.UTF-8
. "$(dirname "$0")/../support/check_lib.sh"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=
unset SZOTAR_ROOT
mkdir -p "$HOME"
szotar=$bin_dir/szotar

installed_count=$("$szotar" --root "$share_dir" --count ' ')
installed_haus=$("$szotar" --root "$share_dir" -w --lookup Haus)

# The import pads the German parts to the widest, Kuckuck (r), and two blanks.
printf 'Haus (s)\tmein eigenes Haus\nKuckuck (r)\tkakukk\n' >"$work/own.txt"
"$bin_dir/szotar-import" -q "$work/own.txt" || fail "import of the user's own words"
check "the counts add up" $((installed_count + 2)) "$("$szotar" --count ' ')"
check "the user's own first" "Haus (s)     mein eigenes Haus
$installed_haus" "$("$szotar" -w --lookup Haus)"
check "--root searches one" "$installed_haus" "$("$szotar" --root "$share_dir" -w --lookup Haus)"
check "--root's count" "$installed_count" "$("$szotar" --root "$share_dir" --count ' ')"

printf 'Haus (s)\thouse\n' >"$work/deu-eng.txt"
"$bin_dir/szotar-import" -q --root "$work/deu-eng" "$work/deu-eng.txt" || fail "import of deu-eng"
check "--dictionary marks its hits" "Haus (s)     mein eigenes Haus
$installed_haus
$work/deu-eng: Haus (s)  house" "$("$szotar" --dictionary="$work/deu-eng" -w --lookup Haus)"
check "--dictionary's count adds up" $((installed_count + 3)) \
  "$("$szotar" --dictionary "$work/deu-eng" --count ' ')"
mkdir -p "$XDG_CONFIG_HOME/szotar"
echo "--dictionary=$work/deu-eng" >"$XDG_CONFIG_HOME/szotar/options"
check "--dictionary in the options file" "$work/deu-eng: Haus (s)  house" \
  "$("$szotar" -w --lookup house)"
check "the same folder twice is searched once" $((installed_count + 3)) \
  "$("$szotar" --dictionary "$work/deu-eng/szotar/nemet" --count ' ')"
rm "$XDG_CONFIG_HOME/szotar/options"
"$szotar" --dictionary "$work/nowhere" --count ' ' >/dev/null 2>"$work/err"
check "a missing dictionary's status" 3 $?
check "a missing dictionary is named" "szotar: $work/nowhere/szotar/nemet/a01.txt: No such file or directory" \
  "$(cat "$work/err")"

# An install into the home: the installed dictionary is the user's own.
prefix=$HOME/.local
mkdir -p "$prefix/bin"
cp "$szotar" "$prefix/bin/szotar"
rm -rf "$HOME/.local/share/szotar"
mkdir -p "$HOME/.local/share/szotar"
cp -r "$share_dir/szotar/nemet" "$HOME/.local/share/szotar/nemet"
check "an install into the home is searched once" "$installed_count" \
  "$("$prefix/bin/szotar" --count ' ')"
end_checks
