#!/usr/bin/env bash
# How fast szotar-import builds a dictionary of 512,400 entries and how much
# memory it takes at its peak, side by side with cat, grep and rg reading the
# same source (the read limit). Sources: a generated text-format source of
# 512,400 entries (outside the repository), and the FreeDict German-English
# dictd package when it is installed (dict-freedict-deu-eng). Aims: at most
# 2 s and 200 MB for each.
#
# Usage: bench/import_bench.sh [BIN_DIR]
#   default: build/bin. The source goes to $SZOTAR_BENCH_DIR (default
#   /tmp/szotar-bench) and is kept for the next run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-$here/../build/bin}")
bench_dir=${SZOTAR_BENCH_DIR:-/tmp/szotar-bench}
import=$bin/szotar-import
[ -x "$import" ] || { echo "no szotar-import in $bin (build it first)" >&2; exit 1; }
. "$here/bench_tools.sh"
mkdir -p "$bench_dir"
source=$bench_dir/import-512400.txt
if [ ! -f "$source" ]; then
  echo "generating $source ..."
  # German parts of 5-40 characters, Hungarian parts of 5-45, a few over
  # the row, one outlier of 300 characters left to --skip-bad.
  perl -e '
    srand(7);
    my @s = ("ab", "an", "be", "ge", "ver", "zer", "aus", "ein", "\x{fc}ber", "Stra\x{df}e",
             "haus", "lich", "ung", "keit", "en", "er", "t", "\x{e4}", "\x{f6}");
    my @h = ("h\x{e1}z", "ad", "megad", "k\x{f6}nyv", "\x{fa}t", "sz\x{e9}p", "\x{f5}r", "el", "ki");
    binmode STDOUT, ":utf8";
    for my $i (1 .. 512400) {
      my $g = join "", map { $s[rand @s] } 1 .. 2 + int(rand(6));
      $g = ucfirst($g) . " (r)" if $i % 3 == 0;
      my $n = 1 + int(rand(5));
      my $hu = join " & ", map { join "", map { $h[rand @h] } 1 .. 1 + int(rand 3) } 1 .. $n;
      $hu .= " " . ("x" x 300) if $i == 4242;
      print "$g$i\t$hu\n";
    }' > "$source"
fi
export LC_ALL=C
runs=()
runs+=("text|$source")
freedict=/usr/share/dictd/freedict-deu-eng.index
[ -f "$freedict" ] && runs+=("dictd|$freedict")

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -n 1; }
for run in "${runs[@]}"; do
  kind=${run%%|*}
  file=${run#*|}
  root=$bench_dir/import-root-$kind
  data=$file
  [ "$kind" = dictd ] && data=${file%.index}.dict.dz
  echo
  echo "== $kind: $file ($(du -shL "$data" | cut -f1) of data)"
  "$import" --root "$root" --transliterate --skip-bad "$file" 2>/dev/null | tail -n 1 || true
  read_cmd="cat $data"
  [ "$kind" = dictd ] && read_cmd="zcat $data"
  names=("$read_cmd" "grep -c '  ' (the same bytes)" "rg -c '  '" "szotar-import")
  commands=("$read_cmd"
            "bash -c \"$read_cmd | grep -c '  '\""
            "bash -c \"$read_cmd | rg -c '  '\""
            "$import -q --root $root --transliterate --skip-bad $file")
  csv=$(mktemp)
  hyperfine -N --warmup 1 --min-runs 5 -i --export-csv "$csv" --style none --output null \
    "${commands[@]}" > /dev/null
  mapfile -t means < <(tail -n +2 "$csv" | awk -F, '{ print $2 * 1000 }')
  rm -f "$csv"
  printf '%-32s %10s %10s\n' "" "mean ms" "peak KB"
  for i in "${!names[@]}"; do
    peak=$(peak_kb bash -c "exec ${commands[$i]}" || true)
    printf '%-32s %10.1f %10s\n' "${names[$i]}" "${means[$i]}" "$peak"
  done
done
