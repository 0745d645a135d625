#!/usr/bin/env bash
# Runs a command on the X display as root or as an ordinary user, whoever runs the tests: as
# root directly or, for another user, in a user namespace that makes it root; as an ordinary
# user directly or, for root, as the user "nobody", given a copy of the display's key. Exits
# 77 (skipped) where it cannot be that user here.
#
#   run-as.sh root|user <command> [arguments...]
set -uo pipefail
who=$1
shift
if [ "$who" = root ]; then
  [ "$(id -u)" -eq 0 ] && exec "$@"
  unshare --map-root-user true 2> /dev/null || { echo "cannot become root here, not even in a user namespace"; exit 77; }
  exec unshare --map-root-user "$@"
fi
[ "$(id -u)" -ne 0 ] && exec "$@"
command -v setpriv > /dev/null || { echo "needs setpriv"; exit 77; }
user=$(id -u nobody 2> /dev/null) || { echo "no user nobody"; exit 77; }
group=$(id -g nobody)
as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups)
key=$(mktemp)
trap 'rm -f "$key"' EXIT
[ -n "${XAUTHORITY:-}" ] && [ -r "$XAUTHORITY" ] && cat "$XAUTHORITY" > "$key"
chown "$user:$group" "$key"
# The build must be where that user can read it.
for path in "$@"; do
  if [ -e "$path" ] && ! "${as_user[@]}" test -r "$path"; then
    echo "the user nobody cannot read $path"
    exit 77
  fi
done
# With none of root's environment but what the display and the locale need.
"${as_user[@]}" env -i DISPLAY="${DISPLAY:-}" XAUTHORITY="$key" PATH="$PATH" LANG="${LANG:-C.UTF-8}" "$@"
