#!/usr/bin/env bash
# How fast the command-line look-up is, side by side with cat of the same
# 52 files (the read limit), LC_ALL=C grep -F and rg -F, the files in the
# page cache: on the bundled dictionary and on generated ones, for a rare
# word (sternwarte), a frequent one (e) and one blank, --count and --lookup
# on the default threads and on one, -i, -a and -ia, and each command's
# private memory. The commands compared with each other run in alternating
# rounds (bench_runs), and the medians are shown, since single runs vary by
# a fifth on a shared machine.
#
# Usage: bench/scan_bench.sh [BUILD_DIR] [SIZES_IN_MB...]
#   BUILD_DIR: where bin/szotar and bin/bench_runs are (default build;
#   build it in Release for figures); sizes: 0 is the bundled dictionary
#   (BUILD_DIR/share), the others generated (default: 0 300 3000; 3000 is
#   the 300 MB one ten times over).
#   The generated dictionaries go to $SZOTAR_BENCH_DIR (default
#   /tmp/szotar-bench), outside the repository, and are kept for the next
#   run. $SZOTAR_BENCH_RUNS rounds (default 11).
# Needs ripgrep: on Debian, sudo apt-get install ripgrep (as root the
# script installs it itself).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(0 300 3000)
bench_dir=${SZOTAR_BENCH_DIR:-/tmp/szotar-bench}
rounds=${SZOTAR_BENCH_RUNS:-11}
export LC_ALL=C
szotar=$build/bin/szotar
runs=$build/bin/bench_runs

for program in "$szotar" "$runs"; do
  [ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 1; }
done
. "$here/bench_tools.sh"

echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) processors," \
     "$(free -g | awk '/^Mem:/ { print $2 }') GB; load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "tools: $(rg --version | head -n 1), $(grep --version | head -n 1); $rounds rounds"

# The root of a dictionary of SIZE MB, made if need be.
dictionary() {
  local size=$1
  if [ "$size" = 0 ]; then
    [ -f "$build/share/szotar/nemet/z02.txt" ] ||
      { echo "no bundled dictionary in $build/share (ninja -C $build bundled_dictionary)" >&2; exit 1; }
    echo "$build/share"
    return
  fi
  local root="$bench_dir/dict-$size"
  if [ ! -f "$root/szotar/nemet/z02.txt" ]; then
    if [ "$size" = 3000 ]; then
      local base
      base=$(dictionary 300)
      mkdir -p "$root/szotar/nemet"
      for file in "$base"/szotar/nemet/*.txt; do
        for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$file"; done > "$root/szotar/nemet/${file##*/}"
      done
    else
      echo "generating a $size MB dictionary in $root ..." >&2
      perl "$here/make_dictionary.pl" "$root" "$size"
    fi
  fi
  echo "$root"
}

# Rows of one group: NAME OUTPUT COMMAND REFERENCE... (REFERENCE: the name
# of the row to compare with, or -), run against each other.
group() {
  local args=() references=() i
  for ((i = 1; i <= $#; i += 4)); do
    args+=("${!i}")
    local j=$((i + 1)) k=$((i + 2)) l=$((i + 3))
    args+=("${!j}" "${!k}")
    references+=("${!l}")
  done
  local IFS=$'\x1f'
  "$runs" "$rounds" "${args[@]}" | awk -F'\t' -v refs="${references[*]}" '
    BEGIN { n = split(refs, ref, "\x1f") }
    { name[NR] = $1; ms[NR] = $2; user[NR] = $3; sys[NR] = $4; rss[NR] = $5; priv[NR] = $6
      row[$1] = NR }
    END {
      for (i = 1; i <= NR; i++) {
        ratio = ""
        if (ref[i] != "-") ratio = sprintf("%.2f× %s", ms[i] / ms[row[ref[i]]], ref[i])
        printf "| %s | %s | %s | %s | %s | %s | %s |\n", name[i], ms[i], user[i], sys[i], ratio,
          rss[i], priv[i] < 0 ? "" : priv[i]
      }
    }'
}

for size in "${sizes[@]}"; do
  root=$(dictionary "$size")
  files=$(for letter in {a..z}; do for part in 01 02; do
    printf '%s ' "$root/szotar/nemet/$letter$part.txt"; done; done)
  cat $files > /dev/null  # into the page cache
  s="$szotar --root $root"
  echo
  echo "### $(du -sh --apparent-size "$root/szotar/nemet" | cut -f1):" \
       "$(cat $files | tr -cd '\r' | wc -c) lines; hits: sternwarte $($s --count sternwarte)," \
       "e $($s --count e), one blank $($s --count ' ')"
  echo
  echo "| command | median ms | user ms | system ms | × reference | peak RSS KB | private KB |"
  echo "|---|---|---|---|---|---|---|"
  for q in sternwarte e ' '; do
    cap=${q^}
    group "cat" null "cat $files" - \
      "rg -F -c '$q' -e '$cap'" pipe "rg -F -c -e '$q' -e '$cap' $files" - \
      "grep -F -c '$q' -e '$cap'" pipe "grep -F -c -e '$q' -e '$cap' $files" "rg -F -c '$q' -e '$cap'" \
      "szotar --count '$q'" null "$s --count '$q'" "rg -F -c '$q' -e '$cap'" \
      "szotar -j1 --count '$q'" null "$s -j1 --count '$q'" cat \
      "rg -F '$q' -e '$cap' \| cat" null "rg -F -e '$q' -e '$cap' $files | cat" - \
      "szotar --lookup '$q' \| cat" null "$s --lookup '$q' | cat" "rg -F '$q' -e '$cap' \| cat" \
      "szotar --lookup '$q' > /dev/null" null "$s --lookup '$q'" - \
      "szotar -j1 --lookup '$q' > /dev/null" null "$s -j1 --lookup '$q'" cat
  done
  # The default threads against one, where the dictionary is small enough
  # that more threads might not pay.
  if [ "$size" -le 300 ]; then
    group "szotar -j1 --count geben" null "$s -j1 --count geben" - \
      "szotar --count geben" null "$s --count geben" "szotar -j1 --count geben" \
      "szotar -j1 --lookup e" null "$s -j1 --lookup e" - \
      "szotar --lookup e" null "$s --lookup e" "szotar -j1 --lookup e"
  fi
  for q in sternwarte e; do
    group "szotar --count $q" null "$s --count $q" - \
      "szotar -i --count $q" null "$s -i --count $q" "szotar --count $q" \
      "szotar -a --count $q" null "$s -a --count $q" "szotar --count $q" \
      "szotar -ia --count $q" null "$s -ia --count $q" "szotar --count $q" \
      "szotar -j1 --lookup $q" null "$s -j1 --lookup $q" - \
      "szotar -j1 -i --lookup $q" null "$s -j1 -i --lookup $q" "szotar -j1 --lookup $q" \
      "szotar -j1 -ia --lookup $q" null "$s -j1 -ia --lookup $q" "szotar -j1 --lookup $q"
  done
done
