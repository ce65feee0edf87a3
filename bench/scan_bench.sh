#!/usr/bin/env bash
# How fast the command-line look-up is, side by side with cat of the same
# 52 files (the read limit), LC_ALL=C grep -F and rg -F, on generated
# dictionaries, the files in the page cache: for a rare word (sternwarte),
# a frequent one (e) and one blank, --count and --lookup on the default
# threads and on one, the look-up's -i and -a, and each command's peak
# memory. Prints one Markdown table per size: mean time, ratio to rg's time
# for the same task (or to cat's), peak RSS.
#
# Usage: bench/scan_bench.sh [SZOTAR_BINARY] [SIZES_IN_MB...]
#   default binary: build/bin/szotar (build it in Release for figures);
#   default sizes: 300 3000.
#   The dictionaries go to $SZOTAR_BENCH_DIR (default /tmp/szotar-bench),
#   outside the repository, and are kept for the next run.
# Needs hyperfine, ripgrep and GNU time: on Debian
#   sudo apt-get install hyperfine ripgrep time
# (as root the script installs them itself).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
szotar=$(realpath "${1:-$here/../build/bin/szotar}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(300 3000)
bench_dir=${SZOTAR_BENCH_DIR:-/tmp/szotar-bench}
runs=${SZOTAR_BENCH_RUNS:-10}
export LC_ALL=C

[ -x "$szotar" ] || { echo "no program at $szotar (build it first)" >&2; exit 1; }
. "$here/bench_tools.sh"

echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) processors," \
     "$(free -g | awk '/^Mem:/ { print $2 }') GB; szotar's default threads: as many as help (at most 12)"
echo "tools: $(rg --version | head -n 1), $(grep --version | head -n 1), $(hyperfine --version)"

mean_ms() {  # OUTPUT COMMAND: the mean wall time in ms
  local csv
  csv=$(mktemp)
  hyperfine -N --warmup 2 --min-runs "$runs" --export-csv "$csv" --style none --output "$1" \
    "$2" > /dev/null
  tail -n 1 "$csv" | awk -F, '{ printf "%.1f", $2 * 1000 }'
  rm -f "$csv"
}
peak_kb() { /usr/bin/time -f %M bash -c "exec $1 > /dev/null" 2>&1 | tail -n 1; }

for size in "${sizes[@]}"; do
  root="$bench_dir/dict-$size"
  if [ ! -f "$root/szotar/nemet/z02.txt" ]; then
    echo "generating a $size MB dictionary in $root ..."
    perl "$here/make_dictionary.pl" "$root" "$size"
  fi
  files=$(for letter in {a..z}; do for part in 01 02; do
    printf '%s ' "$root/szotar/nemet/$letter$part.txt"; done; done)
  cat $files > /dev/null  # into the page cache
  s="$szotar --root $root"
  echo
  echo "### $size MB: $(du -sh "$root/szotar/nemet" | cut -f1), $(cat $files | tr -cd '\r' | wc -c) lines"
  echo "hits: sternwarte $($s --count sternwarte), e $($s --count e), one blank $($s --count ' ')"
  echo
  echo "| command | mean ms | × reference | peak RSS KB |"
  echo "|---|---|---|---|"
  row() {  # NAME OUTPUT COMMAND [REFERENCE_MS REFERENCE_NAME]: a table row; sets last_ms
    last_ms=$(mean_ms "$2" "$3")
    local ratio=""
    [ -n "${4:-}" ] && ratio="$(awk -v a="$last_ms" -v b="$4" 'BEGIN { printf "%.2f", a / b }')× $5"
    printf '| %s | %s | %s | %s |\n' "$1" "$last_ms" "$ratio" "$(peak_kb "$3")"
  }
  row "cat > /dev/null" null "cat $files"
  cat_ms=$last_ms
  for q in sternwarte e ' '; do
    cap=${q^}
    row "rg -F -c '$q' -e '$cap'" pipe "rg -F -c -e '$q' -e '$cap' $files"
    rg_count=$last_ms
    row "grep -F -c '$q' -e '$cap'" pipe "grep -F -c -e '$q' -e '$cap' $files" "$rg_count" rg
    row "szotar --count '$q'" pipe "$s --count '$q'" "$rg_count" rg
    row "szotar -j1 --count '$q'" pipe "$s -j1 --count '$q'" "$cat_ms" cat
    row "rg -F '$q' -e '$cap' > /dev/null" null "rg -F -e '$q' -e '$cap' $files"
    rg_lookup=$last_ms
    row "szotar --lookup '$q' > /dev/null" null "$s --lookup '$q'" "$rg_lookup" rg
    row "szotar -j1 --lookup '$q' > /dev/null" null "$s -j1 --lookup '$q'" "$cat_ms" cat
  done
  row "szotar --count sternwarte" pipe "$s --count sternwarte"
  plain=$last_ms
  for option in -i -a -ia; do
    row "szotar $option --count sternwarte" pipe "$s $option --count sternwarte" "$plain" "plain"
  done
  row "rg -F e -e E \| cat" null "bash -c \"rg -F -e e -e E $files | cat\""
  rg_e=$last_ms
  row "szotar --lookup e \| cat" null "bash -c \"$s --lookup e | cat\"" "$rg_e" rg
done
