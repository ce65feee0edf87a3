#!/usr/bin/env bash
# The Debian package: built with cpack from this build, checked by lintian
# (no errors), its dependencies and files, then unpacked into a temporary
# root and run from there with an empty home: --help, --lookup, and
# szotar-import writing the user's own dictionary, which szotar then reads.
# Usage: debian_package_test.sh BIN_DIR SHARE_DIR
set -uo pipefail
bin_dir=${1:?usage: $0 BIN_DIR SHARE_DIR}
build_dir=$(cd "$bin_dir/.." && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (Debian: cmake, dpkg, dpkg-dev, lintian), so the package cannot be built and checked"
    exit 77
  fi
done
. "$(dirname "$0")/../support/check_lib.sh"
check() {  # NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: got '$3', want '$2'"; fi
}

if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack -G DEB"
  exit 1
fi
deb=$(ls "$work/package"/szotar_*.deb)

# --- the package ------------------------------------------------------------
lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1
check "lintian finds no error" 0 $?
grep -E '^[EW]:' "$work/lintian.log"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libgcc-s1; do
  case ", $depends" in *", $library "*) echo "ok: depends on $library" ;;
  *) fail "Depends '$depends' lacks $library" ;; esac
done
check "recommends the stemmer's dictionaries and dictzip" "hunspell-hu, hunspell-de-de, dictzip" \
  "$(dpkg-deb -f "$deb" Recommends)"
check "section" text "$(dpkg-deb -f "$deb" Section)"
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/szotar ./usr/bin/szotar-import ./usr/bin/szotar-export \
  ./usr/share/szotar/nemet/a01.txt ./usr/share/szotar/nemet/z02.txt \
  ./usr/share/man/man1/szotar.1.gz ./usr/share/man/man1/szotar-import.1.gz \
  ./usr/share/man/man1/szotar-export.1.gz ./usr/share/bash-completion/completions/szotar-export \
  ./usr/share/bash-completion/completions/szotar \
  ./usr/share/bash-completion/completions/szotar-import \
  ./usr/share/zsh/vendor-completions/_szotar \
  ./usr/share/doc/szotar/copyright ./usr/share/doc/szotar/changelog.gz \
  ./usr/share/doc/szotar/README.md ./usr/share/doc/szotar/LICENSE \
  ./usr/share/doc/szotar/LICENSE.dictionary; do
  grep -qxF -- "$file" <<<"$files" || fail "the package lacks $file"
done
check "no szin.txt in the package" "" "$(grep szin <<<"$files")"
check "no file outside /usr" "" "$(grep -v '^\./usr/' <<<"$files" | grep -v '^\./$')"

# --- unpacked and run ---------------------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
home=$work/home
mkdir "$home"
run() { env -i HOME="$home" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$@"; }
check "the programs are stripped" "" \
  "$(file "$root/usr/bin/szotar" "$root/usr/bin/szotar-import" | grep 'not stripped')"

out=$(run "$root/usr/bin/szotar" --help)
check "--help from the package: status" 0 $?
case "$out" in "Usage: szotar "*) echo "ok: --help from the package" ;; *) fail "--help: '$out'" ;; esac
want=$("$bin_dir/szotar" --root "$build_dir/share" --lookup Haus)
check "--lookup from the package reads the installed dictionary" "$want" \
  "$(run "$root/usr/bin/szotar" --lookup Haus)"
check "--lookup writes nothing into the home" "" "$(find "$home" -mindepth 1)"
check "szotar-import --version from the package" "szotar-import 3.7.0" \
  "$(run "$root/usr/bin/szotar-import" --version)"
if command -v man >/dev/null; then
  page=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/szotar.1.gz" 2>&1)
  case "$page" in *SYNOPSIS*"--no-animation"*) echo "ok: man -l shows szotar(1)" ;;
  *) fail "man -l szotar.1.gz: '$(head -n 5 <<<"$page")'" ;; esac
fi

# szotar-import without --root writes the user's own dictionary, never the
# installed one, and szotar then finds it by itself.
installed_before=$(cd "$root" && find . -type f -exec md5sum {} + | sort)
printf 'Haus (s)\tmein eigenes Haus\n' >"$work/words.txt"
run "$root/usr/bin/szotar-import" "$work/words.txt" >/dev/null
check "szotar-import into the user's own dictionary: status" 0 $?
check "the user's own dictionary written" yes \
  "$([ -f "$home/.local/share/szotar/nemet/h01.txt" ] && echo yes)"
check "the installed dictionary untouched" "$installed_before" \
  "$(cd "$root" && find . -type f -exec md5sum {} + | sort)"
# Both are searched, the user's own first.
lookup=$(run "$root/usr/bin/szotar" --lookup Haus)
check "szotar reads the user's own dictionary first" "Haus (s)  mein eigenes Haus" \
  "$(head -n 1 <<<"$lookup")"
grep -qE '^Haus \(s\) +ház$' <<<"$lookup" || fail "the installed dictionary is not searched beside it"

if [ "$failures" -eq 0 ]; then
  echo "all checks passed"
  exit 0
fi
echo "$failures check(s) failed"
cat "$work/lintian.log"
exit 1
