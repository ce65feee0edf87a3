#!/bin/bash
# Small compressed sources that unpack to far more than they look, one for
# each reader: each is refused or imported with a message, within 300 MB of
# memory (the peak measured by /usr/bin/time), the dictionary kept when
# refused.
# Usage: import_bombs_test.sh BIN_DIR SHARE_DIR
set -u
bin_dir=$1
import=$bin_dir/szotar-import
if [ ! -x /usr/bin/time ]; then
  echo "/usr/bin/time (Debian: time) is missing: cannot measure the memory"
  exit 77
fi
if ldd "$import" 2>/dev/null | grep -q -e libasan -e libtsan; then
  echo "a sanitizer build's memory is not the program's: not run"
  exit 77
fi
. "$(dirname "$0")/../support/check_lib.sh"
limit_kb=$((300 * 1024))
big=$((256 * 1024 * 1024))

# $1 bytes of the letter a.
as() { head -c "$1" /dev/zero | tr '\0' a; }

printf 'alt\tr\xc3\xa9gi\n' >"$work/old.txt"
"$import" -q --root "$work/root" "$work/old.txt" || fail "the first import failed"
cp -r "$work/root" "$work/before"

# TEI: one <orth> of 256 MiB; one tag whose attribute is 256 MiB; 300,000
# levels of nesting.
tei_head='<TEI><text><body><entry><form><orth>'
{ printf '%s' "$tei_head"; as $big; printf '</orth></form><sense><cit type="trans"><quote>x</quote></cit></sense></entry></body></text></TEI>'; } |
  gzip -1 >"$work/orth.tei.gz"
{ printf '<TEI><text><body><entry n="'; as $big; printf '"/></body></text></TEI>'; } |
  gzip -1 >"$work/attribute.tei.gz"
perl -e 'print "<TEI>", "<div>" x 300000, "</div>" x 300000, "</TEI>"' | gzip -1 >"$work/deep.tei.gz"

# dictd: a plain gzip .dict.dz without dictzip's chunk table, 256 MiB, of
# which the index names the first 15 bytes and the last 15.
mkdir "$work/plain" "$work/plain-end"
{ printf 'Wort\nszo szava\n'; as $((big - 15)); } | gzip -1 >"$work/plain/d.dict.dz"
printf 'Wort\tA\tP\n' >"$work/plain/d.index"
{ as $((big - 15)); printf 'Wort\nszo szava\n'; } | gzip -1 >"$work/plain-end/d.dict.dz"
printf 'Wort\t%s\tP\n' "$(perl -e '
  my @d = ("A".."Z", "a".."z", 0..9, "+", "/"); my $n = shift; my $s = "";
  do { $s = $d[$n % 64] . $s; $n = int($n / 64) } while ($n);
  print $s' $((big - 15)))" >"$work/plain-end/d.index"

# dictzip: one chunk that claims 60,000 bytes and unpacks to 64 MiB.
mkdir "$work/chunk"
as $((64 * 1024 * 1024)) | perl -MCompress::Zlib -e '
  local $/; my $data = <STDIN>;
  my ($d) = deflateInit(-WindowBits => -15, -Level => 9);
  my ($out) = $d->deflate($data); my ($end) = $d->flush(); $out .= $end;
  my $ra = pack("vvvv", 1, 60000, 1, length $out);
  my $extra = "RA" . pack("v", length $ra) . $ra;
  print "\x1f\x8b\x08\x04", "\0" x 4, "\x02\x03", pack("v", length $extra), $extra, $out;
' >"$work/chunk/d.dict.dz"
printf 'Wort\tA\tP\n' >"$work/chunk/d.index"

# StarDict: a headword of 256 MiB in the .idx.gz and in the .syn; an .ifo
# whose second line is 256 MiB.
ifo="StarDict's dict ifo file
version=2.4.2
bookname=bomb
sametypesequence=m
"
for name in idx syn ifo; do
  mkdir "$work/sd-$name"
  printf '%s' "$ifo" >"$work/sd-$name/s.ifo"
  printf 'Wort\0\0\0\0\0\0\0\0\x09' >"$work/sd-$name/s.idx"
  printf 'szo szava' >"$work/sd-$name/s.dict"
done
rm "$work/sd-idx/s.idx"
{ as $big; printf '\0\0\0\0\0\0\0\0\x09'; } | gzip -1 >"$work/sd-idx/s.idx.gz"
{ as $big; printf '\0\0\0\0\0'; } >"$work/sd-syn/s.syn"
{ printf "StarDict's dict ifo file\nbookname="; as $big; printf '\n'; } | gzip -1 >"$work/sd-ifo/s.ifo"

# szotar's own folder: a01.txt of 1 GiB without a line end (sparse).
mkdir "$work/folder"
truncate -s 1G "$work/folder/a01.txt"

# source | the status | what the message says
cases=(
  "$work/orth.tei.gz|1|<orth> holds a text of more than 65536 bytes"
  "$work/attribute.tei.gz|1|a tag or other markup longer than"
  "$work/deep.tei.gz|1|the XML nests deeper than"
  "$work/plain/d.index|0|1 entry written"
  "$work/plain-end/d.index|0|1 entry written"
  "$work/chunk/d.index|1|broken dictzip data"
  "$work/sd-idx/s.ifo|1|s.idx.gz: entry 1 has a headword longer than"
  "$work/sd-syn/s.ifo|1|s.syn: entry 1 has a headword longer than"
  "$work/sd-ifo/s.ifo|1|line 2 is longer than 65536 bytes"
  "$work/folder|1|a01.txt: line 1 is longer than 65536 bytes"
)
for c in "${cases[@]}"; do
  IFS='|' read -r source expected message <<<"$c"
  rm -rf "$work/root" && cp -r "$work/before" "$work/root"
  /usr/bin/time -f %M -o "$work/peak" "$import" --root "$work/root" "$source" \
    >"$work/out" 2>"$work/err"
  status=$?
  peak=$(tail -n 1 "$work/peak")
  [ "$status" -eq "$expected" ] || fail "$source: status $status, not $expected: $(head -c 300 "$work/err")"
  grep -qF -- "$message" "$work/out" "$work/err" ||
    fail "$source: no message '$message': $(head -c 300 "$work/err")"
  [ "$(wc -c <"$work/err")" -lt 2000 ] || fail "$source: a message of $(wc -c <"$work/err") bytes"
  [ "$peak" -le "$limit_kb" ] || fail "$source: $peak KB at the peak, more than $limit_kb"
  if [ "$expected" -eq 1 ]; then
    diff -r "$work/before" "$work/root" >/dev/null || fail "$source: the dictionary changed"
  fi
done

# A colour file of 512 MiB (sparse) beside the dictionary: carried into the
# new folder as it is, without holding it in memory.
rm -rf "$work/root" && cp -r "$work/before" "$work/root"
truncate -s 512M "$work/root/szotar/nemet/szin.txt"
/usr/bin/time -f %M -o "$work/peak" "$import" -q --root "$work/root" "$work/old.txt" 2>"$work/err" ||
  fail "the import beside a large szin.txt failed: $(head -c 300 "$work/err")"
peak=$(tail -n 1 "$work/peak")
[ "$peak" -le "$limit_kb" ] || fail "beside a large szin.txt: $peak KB at the peak, more than $limit_kb"
[ "$(stat -c %s "$work/root/szotar/nemet/szin.txt")" -eq $((512 * 1024 * 1024)) ] ||
  fail "a large szin.txt was not carried over whole"

end_checks
