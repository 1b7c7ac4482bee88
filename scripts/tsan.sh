#!/usr/bin/env bash
# Builds the suites whose code runs worker threads against the user-interface thread (media,
# audio, controller, main window) under ThreadSanitizer in build/tsan and runs them; a data race
# in the project's code fails the run. Not part of the test command: its first build is some 10
# minutes of processor time more. CI runs it on all of them after the test command.
#
#   scripts/tsan.sh [ctest arguments...]      e.g. scripts/tsan.sh -R test_media_play
#   SONVIA_TSAN_SUITES="test_media_scan test_media_play" scripts/tsan.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

build="${SONVIA_TSAN_BUILD:-$root/build/tsan}"
jobs="${SONVIA_JOBS:-$(nproc)}"
all_suites="test_media test_media_db test_media_scan test_media_play test_platform_audio
  test_controller test_controller_files test_windows_main test_windows_main_lists"
read -r -a suites <<< "$(echo ${SONVIA_TSAN_SUITES:-$all_suites})"
targets=("${suites[@]}" program_folder)
# The controller's and the main window's suites start the test player.
case " ${suites[*]} " in *" test_controller"*|*" test_windows_main"*) targets+=(sonvia_test_player) ;; esac

export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 SDL_AUDIODRIVER=dummy
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d); chmod 700 "$XDG_RUNTIME_DIR"; export XDG_RUNTIME_DIR
fi
# What the libraries that are not built with the sanitizer do inside themselves is left out (the
# order Qt's event queue gives our hand-overs is shown by a lock of ours, platform/os/QueuedCall.h),
# and what is left about their own threads is suppressed by library frame (tests/tsan/tsan.supp);
# the suites start processes (ffmpeg, the test player), which only run a program after forking.
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 history_size=4 die_after_fork=0 ignore_noninstrumented_modules=1 suppressions=$root/tests/tsan/tsan.supp"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSONVIA_WERROR=ON -DSONVIA_TESTS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" -DCMAKE_C_FLAGS="-fsanitize=thread -O1" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DSONVIA_TEST_TIMEOUT=3600 >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
regex=$(IFS='|'; echo "^(${suites[*]})\$")
export SONVIA_NOT_RUN_FILE="$build/not-run.txt"
: > "$SONVIA_NOT_RUN_FILE"
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" -R "$regex" "$@" || status=$?
"$root/scripts/not-run.sh" "$SONVIA_NOT_RUN_FILE" || status=1
exit "$status"
