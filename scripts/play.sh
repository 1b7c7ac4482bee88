#!/usr/bin/env bash
# Builds the program folder and starts the player from it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

build="${SONVIA_PLAY_BUILD:-$root/build/play}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONVIA_TESTS=OFF >/dev/null
cmake --build "$build" -j "${SONVIA_JOBS:-$(nproc)}"

program="$build/program"
if [ -x "$program/sonviaplayer" ]; then
  exec "$program/sonviaplayer" "$@"
fi
echo "Built the program folder at $program."
echo "The player window (sonviaplayer) is not part of the build yet; what exists so far is in"
echo "the libraries and the harnesses under $build/tools."
