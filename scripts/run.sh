#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it, opening the map files given.
# Under sudo the installing and building run as root, the editor as the user who ran sudo.
#   bash scripts/run.sh [map.ixd ...]
set -euo pipefail
source "$(dirname "$0")/configure.sh" >/dev/null
cmake --build "$build" --target ideaflux --parallel "$(nproc)"
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  runtime=/run/user/$(id -u "$SUDO_USER")
  [ -d "$runtime" ] && export XDG_RUNTIME_DIR=$runtime
  exec runuser -u "$SUDO_USER" -- "$build/src/ideaflux" "$@"
fi
exec "$build/src/ideaflux" "$@"
