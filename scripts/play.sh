#!/usr/bin/env bash
# Builds the program folder and starts the player from it, as the user who runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

build="${SONVIA_PLAY_BUILD:-$root/build/play}"
"$root/scripts/check-build-folder.sh" "$build"
# The compiler cache, where one is installed, comes with the build (CMakeLists.txt). Built are
# the player with its program folder, the updater beside it and the stand-in started below; the
# other tools and the benchmarks are built by name (--target NAME).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONVIA_TESTS=OFF >/dev/null
cmake --build "$build" -j "${SONVIA_JOBS:-$(nproc)}" --target sonviaplayer Update sonvia-standin

program="$build/program"
if [ ! -x "$program/sonviaplayer" ]; then
  echo "The build made no player at $program/sonviaplayer." >&2
  exit 1
fi

# The online service is not reachable from here: while the player runs, the stand-in answers on
# the address of the default "server.xml" and "Info.ini" (127.0.0.1:8090), unless something
# listens there already.
standin="$build/tools/standin/sonvia-standin"
if [ -x "$standin" ] && ! (exec 3<>/dev/tcp/127.0.0.1/8090) 2>/dev/null; then
  "$standin" --port 8090 --quiet &
  standin_pid=$!
  trap 'kill "$standin_pid" 2>/dev/null || true' EXIT
fi

"$program/sonviaplayer" "$@"
