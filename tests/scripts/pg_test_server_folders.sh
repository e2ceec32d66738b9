#!/usr/bin/env bash
# Run as root, scripts/pg-test-server starts a server for a DIR that lies under private folders (a home
# folder of mode 0700) and stops it again, and the mode and owner of DIR and of each of its parents are
# what they were: the server reaches a folder of its own instead. Stop leaves that folder behind neither.
# Skipped (77) when not run as root or without PostgreSQL's server programs.
set -euo pipefail
root="${BREVORO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
script="$root/scripts/pg-test-server"
[ "$(id -u)" -eq 0 ] || { echo "skipped: pg-test-server changes folders only when run as root"; exit 77; }
psql=""
for candidate in /usr/lib/postgresql/*/bin/psql; do [ -x "$candidate" ] && psql="$candidate"; done
[ -n "$psql" ] || { echo "skipped: PostgreSQL's programs are missing"; exit 77; }

top="$(mktemp -d)"
dir="$top/home/user/build/pg test"   # a blank in the path on purpose
mkdir -p -m 0700 "$top/home/user"
mkdir -p -m 0750 "$top/home/user/build"
mkdir -m 0700 "$dir"
cleanup() {
  "$script" stop "$dir" >/dev/null 2>&1 || true
  rm -rf -- "$top"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# DIR and its parents up to /, each with its mode and owner.
folders() {
  local p="$1"
  while :; do
    stat -c '%n %a %U:%G' "$p"
    [ "$p" = / ] && break
    p="$(dirname "$p")"
  done
}
before="$(folders "$dir")"

"$script" start "$dir"
uri="$("$script" uri "$dir")"
answer="$("$psql" "$uri" -qAt -c 'SELECT 41 + 1')" || fail "the server does not answer at $uri"
[ "$answer" = 42 ] || fail "the server answered '$answer'"
while_running="$(folders "$dir")"
[ "$while_running" = "$before" ] ||
  fail "start changed folders it did not make:"$'\n'"$(diff <(echo "$before") <(echo "$while_running"))"

# The socket's folder, from the URI: the server's own, its owner's alone.
sock="$(printf '%s' "$uri" | sed -E 's|^postgresql://([^/]*)/.*$|\1|; s|%2F|/|g; s|%25|%|g')"
[ "$(stat -c %a "$sock")" = 700 ] || fail "the server's folder $sock has mode $(stat -c %a "$sock"), not 700"

"$script" stop "$dir"
after="$(folders "$(dirname "$dir")")"
[ "$after" = "$(echo "$before" | tail -n +2)" ] ||
  fail "stop left DIR's parents changed:"$'\n'"$(diff <(echo "$before" | tail -n +2) <(echo "$after"))"
[ ! -e "$dir" ] || fail "stop left $dir"
[ ! -e "$sock" ] || fail "stop left the server's folder $sock"

[ "$failures" -eq 0 ] || exit 1
echo "pg-test-server: DIR's parents untouched, the server's own folder made and removed"
