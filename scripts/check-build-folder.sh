#!/usr/bin/env bash
# Stops with the command that mends it when the build folder (or anything in it) belongs to
# another user, such as root after an earlier run with sudo: the build would fail half-way, and
# the player could not write its library there.
set -euo pipefail
build="$1"
[ "$(id -u)" -eq 0 ] && exit 0
if [ -e "$build" ]; then
  blocked=$(find "$build" ! -writable -print -quit 2>/dev/null || true)
  mend="$build"
else
  blocked=$(dirname "$build")
  while [ ! -e "$blocked" ]; do blocked=$(dirname "$blocked"); done
  [ -w "$blocked" ] && blocked=""
  mend="$blocked"
fi
[ -z "$blocked" ] && exit 0
echo "You cannot write $blocked (it belongs to $(stat -c %U "$blocked"), perhaps from an earlier run as root)." >&2
echo "Give the build folder back to yourself, then run the command again:" >&2
echo "  sudo chown -R $(id -un): $mend" >&2
exit 1
