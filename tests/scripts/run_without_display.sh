#!/usr/bin/env bash
# scripts/run without a display says how to start one under Xvfb and ends with a failure at once, before
# it installs or builds anything: the build folder it would use is not even made.
set -euo pipefail
root="${BREVORO_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
work="$(mktemp -d)"
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

status=0
output="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM BREVORO_BUILD_DIR="$work/build" \
  timeout 60 "$root/scripts/run" 2>&1)" || status=$?
[ "$status" -eq 1 ] || fail "status $status, not 1"
case "$output" in
  "No display found. Start one with Xvfb"*"DISPLAY=:99 scripts/run"*) ;;
  *) fail "it said: $output" ;;
esac
[ ! -e "$work/build" ] || fail "it configured or built in $work/build before it looked for a display"

[ "$failures" -eq 0 ] || exit 1
echo "scripts/run: no display, nothing built"
