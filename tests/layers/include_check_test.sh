#!/usr/bin/env bash
# The include check over the layers, on a small tree of its own: an include
# the layer table allows passes; a forbidden one fails the check, which
# names the file and the edge, whether the include is in a source or a
# header, quoted or in angle brackets, in src/ or in tools/, and whether the
# layer is out of reach or only reachable through another layer.
# Usage: include_check_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
check_script=$(cd "$(dirname "$0")/../../cmake" && pwd)/CheckLayerIncludes.cmake
. "$(dirname "$0")/../support/check_lib.sh"

tree=$work/tree
mkdir -p "$tree"
cat >"$work/table.txt" <<'EOF'
charset src/charset
files src/files charset
dictionary src/dictionary files
screens src/screens dictionary files charset
import tools/import charset files dictionary
EOF

# plant FILE LINE...: a file of the tree with these lines.
plant() {
  local file=$tree/$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" >"$file"
}

# run_check: the check's status and its report, as "STATUS" then the lines.
run_check() {
  cmake -DTABLE="$work/table.txt" -DROOT="$tree" -P "$check_script" >"$work/out" 2>&1
  echo $?
}

# Allowed: the layer's own headers, the layers it lists, system headers and
# quoted headers of folders that are no layer.
plant src/charset/charset.h '#pragma once' '#include <string>'
plant src/files/text_file.cpp '#include "files/text_file.h"' '#include "charset/charset.h"'
plant src/dictionary/scan.cpp '#include "dictionary/scan.h"' '#include "files/text_file.h"' \
  '#include <sys/stat.h>' '#include "unicode/uchar.h"'
plant src/screens/search/result.cpp '#include "screens/kit/box.h"' \
  '  #  include "dictionary/scan.h"'
plant tools/import/main.cpp '#include "import/command.h"' '#include "dictionary/scan.h"'
status=$(run_check)
check "a tree of allowed includes passes" 0 "$status"
[ -s "$work/out" ] && fail "an allowed tree is reported: $(cat "$work/out")"

# Each forbidden include alone: the file and the edge the report must name.
cases=(
  "src/dictionary/forbidden.cpp|#include \"screens/kit/box.h\"|dictionary -> screens"
  "src/dictionary/forbidden.h|#include <screens/kit/box.h>|dictionary -> screens"
  "src/dictionary/through_files.cpp|#include \"charset/charset.h\"|dictionary -> charset"
  "src/charset/upwards.cpp|#include \"files/text_file.h\"|charset -> files"
  "tools/import/to_screens.cpp|#include \"screens/kit/box.h\"|import -> screens"
)
for case in "${cases[@]}"; do
  IFS='|' read -r file line edge <<<"$case"
  plant "$file" "$line"
  status=$(run_check)
  [ "$status" -ne 0 ] || fail "$file with '$line' passes the check"
  grep -qF -- "$file: $line: $edge," "$work/out" ||
    fail "$file: the report does not name the file and $edge: $(cat "$work/out")"
  rm "$tree/$file"
done

# Several at once: every one is named, not only the first.
plant src/charset/upwards.cpp '#include "files/text_file.h"'
plant tools/import/to_screens.cpp '#include "screens/kit/box.h"'
status=$(run_check)
[ "$status" -ne 0 ] || fail "two forbidden includes pass the check"
for file in src/charset/upwards.cpp tools/import/to_screens.cpp; do
  grep -qF "$file:" "$work/out" || fail "of two forbidden includes, $file is not named"
done
end_checks
