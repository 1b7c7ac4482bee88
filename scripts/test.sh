#!/usr/bin/env bash
# Builds everything with warnings as errors under AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test suite in a headless environment, as the user who runs it; the tests that
# did not run are listed last, with why.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/check-floors.sh"

build="${SONVIA_TEST_BUILD:-$root/build/test}"
"$root/scripts/check-build-folder.sh" "$build"
jobs="${SONVIA_JOBS:-$(nproc)}"

export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 SDL_AUDIODRIVER=dummy
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d); chmod 700 "$XDG_RUNTIME_DIR"; export XDG_RUNTIME_DIR
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DSONVIA_WERROR=ON -DSONVIA_SANITIZE=ON -DSONVIA_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
# The suites write down their tests that did not run; they are listed last.
export SONVIA_NOT_RUN_FILE="$build/not-run.txt"
: > "$SONVIA_NOT_RUN_FILE"
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" || status=$?
"$root/scripts/not-run.sh" "$SONVIA_NOT_RUN_FILE" || status=1
exit "$status"
