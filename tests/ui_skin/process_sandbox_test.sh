#!/usr/bin/env bash
# Runs the toolkit tests' ProcessSandbox tests with a temporary folder, a home folder and a user
# cache folder of their own; once the test binary has ended, nothing may be left in any of them,
# and nothing it started may still run. The binary must end although what it left would run for
# good and the sandbox would grant it an hour after SIGTERM: it is stopped, not waited for (ctest's
# timeout fails the wait).
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/tmp" "$dir/cache" "$dir/home"
# Without a display: these tests start no toolkit, so they need no turn on the local displays
# (tests/support/test_display.h), which a window test run by hand beside the suite holds for as
# long as it runs.
env -u DISPLAY TMPDIR="$dir/tmp" HOME="$dir/home" XDG_CACHE_HOME="$dir/cache" VORN_LATE_WRITER=1 \
  VORN_LINGERER_PID_FILE="$dir/lingerer.pid" VORN_LEFTOVER_WAIT_MS=3600000 "$1" --gtest_filter='ProcessSandbox.*'
lingerer=$(cat "$dir/lingerer.pid")
if kill -0 "$lingerer" 2>/dev/null; then
  echo "the process the test left running ($lingerer) still runs"
  kill "$lingerer"
  exit 1
fi
rm "$dir/lingerer.pid"
left=$(find "$dir/tmp" "$dir/cache" "$dir/home" -mindepth 1)
if [ -n "$left" ]; then
  echo "left behind after the test process ended:"
  echo "$left"
  exit 1
fi
