#!/bin/bash
# szotar-export read by the real programs: sdcv reads the StarDict export, a
# dictd started here on a free local port serves the dictd export to the
# dict client (a word, a match list by prefix, the reverse direction), and
# szotar-import gives back the very files the export was made from.
# Usage: export_peers_test.sh BIN_DIR SHARE_DIR
set -u
bin_dir=$1
share_dir=$2
for tool in sdcv dict dictzip; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: not run"; exit 77; }
done
dictd=$(command -v dictd || echo /usr/sbin/dictd)
[ -x "$dictd" ] || { echo "dictd is not installed: not run"; exit 77; }
source "$(dirname "$0")/../support/check_lib.sh"
# dictd started as root serves as an unprivileged user, who must read the files.
chmod 755 "$work"
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config LC_ALL=C.UTF-8
mkdir -p "$HOME"

# A small dictionary of the conventions, written here.
cat >"$work/words.txt" <<'WORDS'
Haus (s)	ház & otthon
Gebäude (s)	épület & ház
abgeben	lead & átad
abgeben s. +mit+D	foglalkozik vmivel
// mit der Tür ins Haus fallen	ajtóstul ront a házba //
z.B. (zum Beispiel)	/röv./ például & pl.
Äußerung (e)	megnyilatkozás & kijelentés
Erdapfel (r)	/osztr./ burgonya & krumpli
brach	ld. brechen
WORDS
"$bin_dir/szotar-import" -q --root "$work/small" "$work/words.txt" || fail "import of the small dictionary"
for format in stardict dictd; do
  "$bin_dir/szotar-export" --root "$work/small" --format=$format --output="$work/small-$format" \
    >/dev/null || fail "export as $format"
  "$bin_dir/szotar-export" --root "$share_dir" --format=$format --output="$work/bundled-$format" \
    >/dev/null || fail "export of the bundled dictionary as $format"
done
chmod -R a+rX "$work"

# sdcv: the article of a headword, also under its form with marks.
sdcv_definition() {  # DATA_DIR WORD: the definitions of the exact word
  sdcv -n -x -e -j --data-dir "$1" "$2" 2>/dev/null
}
# sdcv's JSON: the text of a plain-text article after a line feed.
json() { printf '%s\n' "$1" | sed 's/\t/\\t/g' | awk '{ printf "\\n%s", $0 } END { printf "\\n" }'; }
declare -A sdcv_cases=(
  ["Haus"]='{"dict": "szotar Deutsch-Ungarisch","word":"Haus","definition":"'"$(json 'Haus (s)	ház & otthon')"'"}'
  ["Haus (s)"]='{"dict": "szotar Deutsch-Ungarisch","word":"Haus","definition":"'"$(json 'Haus (s)	ház & otthon')"'"}'
  ["abgeben"]='{"dict": "szotar Deutsch-Ungarisch","word":"abgeben","definition":"'"$(json 'abgeben	lead & átad
abgeben s. +mit+D	foglalkozik vmivel')"'"}'
  ["ház"]='{"dict": "szotar magyar-német","word":"ház","definition":"'"$(json 'Gebäude (s)
Haus (s)')"'"}'
  ["foglalkozik"]='{"dict": "szotar magyar-német","word":"foglalkozik","definition":"'"$(json 'abgeben s. +mit+D	foglalkozik vmivel')"'"}'
  ["burgonya"]='{"dict": "szotar magyar-német","word":"burgonya","definition":"'"$(json 'Erdapfel (r)	/osztr./')"'"}'
  ["ajtóstul ront a házba"]='{"dict": "szotar magyar-német","word":"ajtóstul ront a házba","definition":"'"$(json '// mit der Tür ins Haus fallen')"'"}'
)
for word in "${!sdcv_cases[@]}"; do
  check "sdcv $word" "[${sdcv_cases[$word]}]" "$(sdcv_definition "$work/small-stardict" "$word")"
done
# The bundled dictionary: Haus gives ház, ház gives Haus.
sdcv -n -x -e --data-dir "$work/bundled-stardict" Haus 2>/dev/null | grep -q $'^Haus (s)\tház' ||
  fail "sdcv Haus in the bundled export: $(sdcv -n -x -e --data-dir "$work/bundled-stardict" Haus 2>&1 | head -5)"
sdcv -n -x -e --data-dir "$work/bundled-stardict" ház 2>/dev/null | grep -q '^Haus (s)' ||
  fail "sdcv ház in the bundled export"

# dictd on a free local port, with a configuration naming both databases of
# both dictionaries.
config=$work/dictd.conf
{
  echo 'access { allow 127.0.0.1 }'
  # The bundled dictionary's databases under their own names, the small
  # one's with a prefix.
  for which in small bundled; do
    for db in szotar-deu-hun szotar-hun-deu; do
      name=$db
      [ "$which" = small ] && name=small-$db
      echo "database $name { data \"$work/$which-dictd/$db.dict.dz\""
      echo "  index \"$work/$which-dictd/$db.index\" }"
    done
  done
} >"$config"
dictd_pid=
trap '[ -n "$dictd_pid" ] && kill "$dictd_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue  # taken
  "$dictd" -c "$config" -p "$port" --listen-to 127.0.0.1 --locale C.UTF-8 -d nodetach \
    2>"$work/dictd.log" &
  dictd_pid=$!
  for _ in $(seq 50); do
    dict -h 127.0.0.1 -p "$port" -D >/dev/null 2>&1 && break
    sleep 0.1
  done
  dict -h 127.0.0.1 -p "$port" -D >/dev/null 2>&1 && break
  kill "$dictd_pid" 2>/dev/null
  wait "$dictd_pid" 2>/dev/null
  dictd_pid=
done
[ -n "$dictd_pid" ] || { fail "dictd did not start: $(tail -n 3 "$work/dictd.log")"; end_checks; }

define() {  # DATABASE WORD: the article's lines, without dict's own lines
  dict -h 127.0.0.1 -p "$port" -d "$1" -- "$2" 2>&1 | sed -n 's/^  //p'
}
check "databases" "$(printf ' %s\n' 'small-szotar-deu-hun szotar Deutsch-Ungarisch' \
  'small-szotar-hun-deu szotar magyar-német')" \
  "$(dict -h 127.0.0.1 -p "$port" -D | grep '^ small')"
check "dict Haus" $'Haus (s)\tház & otthon' "$(define small-szotar-deu-hun Haus)"
check "dict haus" $'Haus (s)\tház & otthon' "$(define small-szotar-deu-hun haus)"
check "dict abgeben" $'abgeben\tlead & átad\nabgeben s. +mit+D\tfoglalkozik vmivel' \
  "$(define small-szotar-deu-hun abgeben)"
check "dict z.B." $'z.B. (zum Beispiel)\t/röv./ például & pl.' "$(define small-szotar-deu-hun z.B.)"
check "dict Äußerung" $'Äußerung (e)\tmegnyilatkozás & kijelentés' \
  "$(define small-szotar-deu-hun Äußerung)"
check "dict mit der Tür ins Haus fallen" \
  $'// mit der Tür ins Haus fallen\tajtóstul ront a házba //' \
  "$(define small-szotar-deu-hun 'mit der Tür ins Haus fallen')"
# The German entries in the dictionary's order.
check "dict ház" $'Gebäude (s)\nHaus (s)' "$(define small-szotar-hun-deu ház)"
check "dict -m -s prefix ab" 'small-szotar-deu-hun:  abgeben' \
  "$(dict -h 127.0.0.1 -p "$port" -d small-szotar-deu-hun -m -s prefix ab 2>&1 | sed 's/ *$//')"
# Every word of the bundled export the index lists (a sample across it) is
# found, as the index is sorted as dictd searches it.
for db in szotar-deu-hun szotar-hun-deu; do
  missing=0
  while IFS=$'\t' read -r word _; do
    dict -h 127.0.0.1 -p "$port" -d "$db" -m -s exact -- "$word" >/dev/null 2>&1 ||
      { missing=$((missing + 1)); echo "not found in $db: $word"; }
  done < <(awk 'NR % 400 == 7' "$work/bundled-dictd/$db.index")
  check "$db words not found" 0 "$missing"
done
check "dict Haus in the bundled export" $'Haus (s)\tház' "$(define szotar-deu-hun Haus)"
define szotar-hun-deu ház | grep -qx 'Haus (s)' || fail "dict ház in the bundled export"

# The round trip: the dictd and StarDict exports of the bundled dictionary,
# imported, give back its 52 files byte for byte.
for source in bundled-dictd/szotar-deu-hun.index bundled-stardict/szotar-deu-hun.ifo; do
  rm -rf "$work/back"
  "$bin_dir/szotar-import" -q --root "$work/back" "$work/$source" || fail "import of $source"
  for file in "$share_dir"/szotar/nemet/[a-z]0[12].txt; do
    cmp -s "$file" "$work/back/szotar/nemet/${file##*/}" ||
      fail "$source: ${file##*/} differs after the round trip"
  done
done
end_checks
