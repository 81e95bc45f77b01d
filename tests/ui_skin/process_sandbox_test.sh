#!/usr/bin/env bash
# Runs the toolkit tests' ProcessSandbox test with a temporary folder and a user cache folder of its
# own; once the test binary has ended, nothing may be left in either.
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/tmp" "$dir/cache"
TMPDIR="$dir/tmp" XDG_CACHE_HOME="$dir/cache" VORN_LATE_WRITER=1 "$1" --gtest_filter='ProcessSandbox.*'
left=$(find "$dir/tmp" "$dir/cache" -mindepth 1)
if [ -n "$left" ]; then
  echo "left behind after the test process ended:"
  echo "$left"
  exit 1
fi
