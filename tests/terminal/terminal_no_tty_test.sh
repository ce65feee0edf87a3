# Without a controlling terminal the interactive program says so in one
# line and ends with status 1.
set -u
BIN_DIR=${1:?usage: $0 BIN_DIR [SHARE_DIR]}
if ! command -v setsid >/dev/null 2>&1; then
  echo "setsid is not installed (Debian: util-linux), so there is no way to run without a terminal"
  exit 77
fi
err=$(mktemp)
trap 'rm -f "$err"' EXIT
setsid -w "$BIN_DIR/szotar" </dev/null >/dev/null 2>"$err"
status=$?
failed=0
if [ "$status" -ne 1 ]; then echo "FAIL: exit status $status, want 1"; failed=1; fi
if [ "$(wc -l <"$err")" -ne 1 ]; then echo "FAIL: want one line on standard error, got:"; cat "$err"; failed=1; fi
if ! grep -q '^szotar: no controlling terminal' "$err"; then echo "FAIL: no reason given:"; cat "$err"; failed=1; fi
[ "$failed" -eq 0 ] && echo "ok: $(cat "$err")"
exit "$failed"
