#!/usr/bin/env bash
# What a learner's help costs on the command line, side by side with cat,
# grep -F and rg -F of the same files (in the page cache): --stem on an
# inflected Hungarian word (Hunspell's load included) and --fuzzy on typos,
# each beside the plain look-up of the same text, on the bundled dictionary
# and on a generated one of 283 MB (make_dictionary.pl's 300). Prints one
# Markdown table per dictionary: mean wall time, the ratio or difference
# to the plain look-up, peak RSS.
#
# Usage: bench/learner_bench.sh [SZOTAR_BINARY] [BUNDLED_ROOT]
#   default binary: build/bin/szotar (build it in Release for figures);
#   default bundled root: the binary's ../share.
#   The generated dictionary goes to $SZOTAR_BENCH_DIR (default
#   /tmp/szotar-bench), outside the repository, and is kept.
# Needs hyperfine, ripgrep and GNU time (see bench_tools.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
szotar=$(realpath "${1:-$here/../build/bin/szotar}")
bundled=$(realpath "${2:-$(dirname "$szotar")/../share}")
bench_dir=${SZOTAR_BENCH_DIR:-/tmp/szotar-bench}
runs=${SZOTAR_BENCH_RUNS:-20}
export LC_ALL=C.UTF-8
# A developer's options file must not change the figures.
export XDG_CONFIG_HOME=$bench_dir/no-config

[ -x "$szotar" ] || { echo "no program at $szotar (build it first)" >&2; exit 1; }
. "$here/bench_tools.sh"

mean_ms() {  # OUTPUT COMMAND: the mean wall time in ms
  local csv
  csv=$(mktemp)
  hyperfine -N -i --warmup 2 --min-runs "$runs" --export-csv "$csv" --style none --output "$1" \
    "$2" > /dev/null
  tail -n 1 "$csv" | awk -F, '{ printf "%.1f", $2 * 1000 }'
  rm -f "$csv"
}
peak_kb() { /usr/bin/time -f %M bash -c "exec $1 > /dev/null 2>&1" 2>&1 | tail -n 1; }

row() {  # NAME COMMAND [REFERENCE_MS REFERENCE_NAME]: a table row; sets last_ms
  last_ms=$(mean_ms null "$2")
  local against=""
  [ -n "${3:-}" ] && against=$(awk -v a="$last_ms" -v b="$3" -v n="$4" \
    'BEGIN { printf "%.2f× %s, %+.1f ms", a / b, n, a - b }')
  printf '| %s | %s | %s | %s |\n' "$1" "$last_ms" "$against" "$(peak_kb "$2")"
}

table() {  # ROOT TITLE QUERY...: plain, --stem and --fuzzy look-ups of the queries
  local root=$1 title=$2
  shift 2
  local files
  files=$(for letter in {a..z}; do for part in 01 02; do
    printf '%s ' "$root/szotar/nemet/$letter$part.txt"; done; done)
  cat $files > /dev/null  # into the page cache
  local s="$szotar --root $root"
  echo
  echo "### $title: $(du -sh "$root/szotar/nemet" | cut -f1), $(cat $files | tr -cd '\r' | wc -c) lines"
  echo
  echo "| command | mean ms | against | peak RSS KB |"
  echo "|---|---|---|---|"
  row "cat > /dev/null" "cat $files"
  local query
  for query in "$@"; do

    row "grep -F '$query' > /dev/null" "grep -F -e '$query' $files"
    row "rg -F '$query' > /dev/null" "rg -F -e '$query' $files"
    row "szotar --lookup '$query'" "$s --lookup '$query'"
    local plain=$last_ms
    row "szotar --stem --lookup '$query'" "$s --stem --lookup '$query'" "$plain" plain
    row "szotar --fuzzy --lookup '$query'" "$s --fuzzy --lookup '$query'" "$plain" plain
  done
}

table "$bundled" "the bundled dictionary" házak Hasu Schmeterling
big="$bench_dir/dict-300"
if [ ! -f "$big/szotar/nemet/z02.txt" ]; then
  echo "generating a 300 MB dictionary in $big ..."
  perl "$here/make_dictionary.pl" "$big" 300
fi
table "$big" "283 MB" Sternwatre Hasu
