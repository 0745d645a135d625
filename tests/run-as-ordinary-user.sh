#!/usr/bin/env bash
# Runs a test program as an ordinary user would: as it is when the suite does not run as root,
# else as "nobody" with a home, runtime and temporary folder of its own and, on an X display, a
# copy of the display's key it can read. Exits 77 (skipped) where that account cannot reach the
# program (a checkout inside a private folder).
#
#   run-as-ordinary-user.sh <test executable> [arguments...]
set -uo pipefail
[ "$(id -u)" -ne 0 ] && exec "$@"
command -v setpriv >/dev/null || { echo "setpriv is missing"; exit 77; }
user=nobody
uid=$(id -u "$user") && gid=$(id -g "$user") || { echo "no account $user"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chown "$uid:$gid" "$work"
as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups
  env HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" TMPDIR="$work" USER="$user" LOGNAME="$user")
# The key xvfb-run made lies in a folder only root may read.
if [ -n "${XAUTHORITY:-}" ] && [ -r "$XAUTHORITY" ]; then
  cp "$XAUTHORITY" "$work/Xauthority"
  chown "$uid:$gid" "$work/Xauthority"
  as_user+=(XAUTHORITY="$work/Xauthority")
fi
"${as_user[@]}" test -x "$1" || { echo "$user cannot run $1"; exit 77; }
"${as_user[@]}" "$@"
