#!/usr/bin/env bash
# Lists the tests that did not run, with why, from the file the suites wrote them to
# (tests/common/NotRunRecord.cpp): CTest counts a suite as passed when some of its tests skipped.
# With SONVIA_CI=1 (CI, as root on a machine with what the tests need) each of them fails the
# run, but for those whose reason is what the machine lacks (tests/common/NotRun.h).
#
#   scripts/not-run.sh FILE
set -euo pipefail
file="$1"
machine_lacks=$'\t''the machine has no '
[ -s "$file" ] || { echo "No test was skipped."; exit 0; }

count=$(wc -l < "$file")
echo
echo "$count test(s) did not run (their suites count as passed above):"
sort "$file" | awk -F '\t' '{ printf "  %s\n      %s\n", $1, $2 }'
if [ "${SONVIA_CI:-}" = 1 ]; then
  runnable=$(grep -vcF "$machine_lacks" "$file" || true)
  if [ "$runnable" -gt 0 ]; then
    echo "$runnable of them could run on this machine: CI fails." >&2
    exit 1
  fi
fi
