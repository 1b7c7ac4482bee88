#!/usr/bin/env bash
# Builds the scan benchmark in Release and runs it; installs mpd (Debian's package) for the
# comparison first when run as root. Arguments go to bench_scan (--files N, --corpus FOLDER).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
"$root/scripts/deps.sh" mpd || echo "mpd not installed: the comparison will be skipped" >&2
build="${SONVIA_BENCH_BUILD:-$root/build/bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSONVIA_TESTS=OFF >/dev/null
cmake --build "$build" -j "${SONVIA_JOBS:-2}" --target sonviaplayer program_folder bench_scan
exec "$build/tools/bench/scan/bench_scan" "$@"
