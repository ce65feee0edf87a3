#!/usr/bin/env bash
# An install for every user: installed by root into a prefix that is then
# read-only, and run by an unprivileged user with an empty home, in tmux and
# with --lookup. The title, a search, a colour change and the next start in
# the saved colours; the colours kept in ~/.config/szotar/szin.txt, nothing
# written outside that home. Usage: system_install_test.sh BIN_DIR SHARE_DIR
BUILD_DIR=$(cd "$(dirname "${1:?usage: $0 BIN_DIR SHARE_DIR}")" && pwd)
PANE=szotar
. "$(dirname "$0")/../support/tmux_lib.sh"
. "$(dirname "$0")/../support/szotar_screens_lib.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "not run as root: the test installs into a root-owned prefix and runs the program as a user it creates"
  exit 77
fi
for tool in useradd userdel setpriv; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (Debian: passwd, util-linux), so no unprivileged user can be made"
    exit 77
  fi
done

# A world-readable base for the prefix and the home; $WORK (root's, 0700)
# keeps tmux and the runner.
BASE=$(mktemp -d "${TMPDIR:-/tmp}/szotar-install.XXXXXX")
chmod 755 "$BASE"
PREFIX=$BASE/prefix
HOME_DIR=$BASE/home
USER_NAME=szt$$
cleanup_install() {
  cleanup
  userdel "$USER_NAME" >/dev/null 2>&1
  chmod -R u+w "$BASE" 2>/dev/null
  rm -rf "$BASE"
}
trap cleanup_install EXIT

if ! cmake --install "$BUILD_DIR" --prefix "$PREFIX" --strip >"$WORK/install.log" 2>&1; then
  cat "$WORK/install.log"
  fail "cmake --install --strip"
  finish
fi
chown -R root:root "$PREFIX"
chmod -R a-w "$PREFIX"
if ! useradd --no-create-home --home-dir "$HOME_DIR" --shell /bin/sh "$USER_NAME" 2>"$WORK/useradd.log"; then
  echo "useradd failed here ($(cat "$WORK/useradd.log")), so there is no unprivileged user"
  exit 77
fi
mkdir -m 700 "$HOME_DIR"
chown "$USER_NAME:" "$HOME_DIR"
FAILURE_LOGS+=("$WORK/stderr")

# A command as that user, with only a plain environment.
as_user() {
  setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --init-groups \
    env -i HOME="$HOME_DIR" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TERM="${TERM:-xterm}" "$@"
}

# What may change: a listing of the prefix, and every file of the user's.
snapshot_prefix() { find "$PREFIX" -printf '%p %s %m %T@\n' | sort; }
files_of_user() {
  find / /tmp /var/tmp /dev/shm -xdev \( -path /proc -o -path "$HOME_DIR" \) -prune -o \
    -user "$USER_NAME" -print 2>/dev/null | sort -u
}
prefix_before=$(snapshot_prefix)

# --- --lookup --------------------------------------------------------------
want=$("$1/szotar" --root "$BUILD_DIR/share" --lookup Haus)
check_eq "--lookup as the user" "$(as_user "$PREFIX/bin/szotar" --lookup Haus 2>&1)" "$want"
check_eq "--lookup writes nothing into the home" "$(find "$HOME_DIR" -mindepth 1)" ""

# --- the interactive program in tmux ---------------------------------------
{
  printf 'setpriv --reuid=%q --regid=%q --init-groups env -i HOME=%q PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TERM="$TERM" %q 2>%q\n' \
    "$USER_NAME" "$USER_NAME" "$HOME_DIR" "$PREFIX/bin/szotar" "$WORK/stderr"
  echo "echo \"szotar ended: \$?\""
  echo 'exec sleep 600'
} >"$WORK/run.sh"
tm new-session -d -s "$PANE" -x 80 -y 25 "exec bash '$WORK/run.sh'"

to_prompt
check_eq "the user's colours created with the defaults" \
  "$(od -An -c "$HOME_DIR/.config/szotar/szin.txt" 2>&1 | tr -s ' ')" ' 1 0 \r 0'

send_keys -l Haus
send_keys Enter
wait_until "a hit for Haus" 10 screen_has "Haus (s)"
# A dictionary with more than a page of hits stops at the page break: Esc
# ends the search there.
question_or_page_break() {
  screen_has "DOLGOZUNK MÉG (I/N) ?..." || screen_has "KÉREM, ÜSSÖN LE EGY KARAKTERT"
}
wait_until "the continue question or a page break" 15 question_or_page_break
screen_has "DOLGOZUNK MÉG (I/N) ?..." || send_keys Escape
wait_until "the continue question" 15 screen_has "DOLGOZUNK MÉG (I/N) ?..."
send_keys i
wait_until "the search prompt after the search" 10 screen_has "$PROMPT"

colours_are() { [ "$(colours_of "$1")" = "$2" ]; }
send_keys Enter
wait_until "the colour screen" 5 screen_has "Színbeállítás"
send_keys F1 F2
wait_until "light cyan on blue after F1 F2" 5 colours_are "Színbeállítás" "96;44;0;0"
send_keys x
wait_until "the search prompt again" 10 screen_has "$PROMPT"
check_eq "the new colours saved in ~/.config/szotar/szin.txt" \
  "$(od -An -c "$HOME_DIR/.config/szotar/szin.txt" 2>&1 | tr -s ' ')" ' 1 1 \r 1'

leave_szotar
check_eq "nothing on standard error" "$(cat "$WORK/stderr")" ""

# The next start, in the saved colours from the title on.
tm respawn-pane -k -t "$PANE" "exec bash '$WORK/run.sh'"
wait_until "the title frame in light cyan on blue" 10 colours_are "╔═" "96;44;0;0"
send_keys x
wait_until "the search prompt" 15 screen_has "$PROMPT"
check_eq "the search screen in the saved colours" "$(colours_of "$PROMPT")" "96;44;0;0"
tm kill-session -t "$PANE"

# --- what was written ------------------------------------------------------
check_eq "only the colour settings in the home" \
  "$(cd "$HOME_DIR" && find . -mindepth 1 | sort | tr '\n' ' ')" \
  "./.config ./.config/szotar ./.config/szotar/szin.txt "
check_eq "the user's folders private" "$(stat -c %a "$HOME_DIR/.config")" 700
check_eq "the prefix unchanged" "$(snapshot_prefix)" "$prefix_before"
check_eq "no file of the user's outside the home" "$(files_of_user)" ""

finish
