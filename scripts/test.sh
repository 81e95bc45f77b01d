#!/usr/bin/env bash
# The test command: installs what is needed, builds a Debug build with sanitizers, runs every test.
#   scripts/test.sh          AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/), every
#                            benchmark built and run once at a small size among the tests
#                            ("Bench.*"), then the multi-threaded library tests under
#                            ThreadSanitizer (build-tsan/)
#   scripts/test.sh --tsan   ThreadSanitizer, the whole suite (build-tsan/)
# A phase that fails stops none after it: every phase runs, the end lists each one's result with
# its wall-clock and CPU minutes (user + system of everything it ran), and the command then exits
# non-zero. VORN_TEST_JOBS sets the parallel jobs of the builds and of ctest (default: nproc).
# The run's temporary files go to a folder of its own (TMPDIR), which must be empty at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# Every C++ file keeps the tree's .clang-format layout; a file that does not fails the run here.
bash scripts/format.sh --all --check

run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/vorn-run-XXXXXX")
# Other users reach into it as into /tmp (the tests that act as another user open files there).
chmod 0755 "$run_tmp"
export TMPDIR="$run_tmp"
mode="asan"
if [ "${1:-}" = "--tsan" ]; then mode="tsan"; fi
jobs=${VORN_TEST_JOBS:-$(nproc)}

# The window tests (desktop program, skinned controls) run on virtual displays of their own, one
# test on each at a time, several side by side (half the jobs, 2 to 4); there, a window test that
# cannot start the toolkit fails instead of skipping.
source scripts/virtual_display.sh
displays=$((jobs / 2))
[ "$displays" -ge 2 ] || displays=2
[ "$displays" -le 4 ] || displays=4
start_virtual_displays "$displays"
display_resources="$run_tmp/displays.json"
write_display_resources "$display_resources"
export VORN_TEST_DISPLAY_REQUIRED=1
trap 'stop_virtual_display; rm -rf "$run_tmp"' EXIT

tick=$(getconf CLK_TCK)
summary=()
failed=0
# Ticks of CPU time (user + system) of every finished child of this shell.
children_cpu() {
  local fields
  read -r -a fields <"/proc/$$/stat"
  echo $((fields[15] + fields[16]))
}
# Runs a phase: its name, then the command; records its result and times, and goes on either way.
phase() {
  local name=$1 start cpu result=ok
  shift
  start=$(date +%s)
  cpu=$(children_cpu)
  echo "== $name"
  "$@" || result=FAILED
  [ "$result" = ok ] || failed=1
  summary+=("$(awk -v n="$name" -v r="$result" -v w=$(($(date +%s) - start)) -v c=$(($(children_cpu) - cpu)) \
    -v t="$tick" 'BEGIN { printf "%-18s %-7s %6.1f min wall %7.1f min CPU\n", n, r, w / 60, c / t / 60 }')")
}

# Configures and builds a tree: its folder, the configure options, then -- and the targets (none:
# all of them).
build_tree() (
  dir=$1
  shift
  options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    options+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  # A new tree builds with Ninja (less work than make's between compilations); a tree made
  # before keeps its generator.
  [ -f "$dir/CMakeCache.txt" ] || options+=(-G Ninja)
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug "${options[@]}" >/dev/null || exit 1
  if [ $# -gt 0 ]; then
    cmake --build "$dir" -j "$jobs" --target "$@"
  else
    cmake --build "$dir" -j "$jobs"
  fi
)

asan_tests() (
  cd build-asan &&
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
      ctest --output-on-failure -j "$jobs" --resource-spec-file "$display_resources"
)

# The libraries that the desktop program calls from several threads, once more under
# ThreadSanitizer: the history store's two-thread run, the broadcast and bridge libraries,
# window messages and their delivery to the program's UI thread, the remote settings worker,
# the tab strip's page list that search workers read, a result page's search workers. Each
# binary runs whatever the one before it did. The suites of the desktop program's own libraries
# build as one binary of their own there (vorn_ui_threads_tests, tests/ui/CMakeLists.txt).
tsan_targets=(vorn_history_tests vorn_broadcast_tests vorn_bridge_tests vorn_platform_tests vorn_ui_delivery_tests
  vorn_ui_threads_tests)
tsan_library_tests() (
  bad=0
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
  build-tsan/bin/vorn_history_tests --gtest_brief=1 --gtest_filter='HistoryConcurrency.*' || bad=1
  build-tsan/bin/vorn_broadcast_tests --gtest_brief=1 || bad=1
  build-tsan/bin/vorn_bridge_tests --gtest_brief=1 || bad=1
  build-tsan/bin/vorn_platform_tests --gtest_brief=1 --gtest_filter='WindowMessages.*' || bad=1
  build-tsan/bin/vorn_ui_delivery_tests --gtest_brief=1 || bad=1
  build-tsan/bin/vorn_ui_threads_tests --gtest_brief=1 \
    --gtest_filter='RemoteUISettingsTest.*:RemoteConfigTest.*:TabStripModelTest.*:SearchRun.*:SearchMerge.*' || bad=1
  exit "$bad"
)

tsan_suite() (
  cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --output-on-failure -j "$jobs" --resource-spec-file "$display_resources"
)

# Nothing a run made may stay in its temporary folder (what the display's start made is gone).
nothing_left() {
  local left
  left=$(find "$run_tmp" -mindepth 1 | head -n 40)
  [ -z "$left" ] && return 0
  echo "the run left these in its temporary folder:"
  echo "$left"
  return 1
}

if [ "$mode" = "tsan" ]; then
  phase "build (tsan)" build_tree build-tsan -DVORN_TSAN=ON
  phase "ctest (tsan)" tsan_suite
else
  phase "build (asan)" build_tree build-asan -DVORN_SANITIZE=ON -DVORN_BENCH=ON
  phase "ctest (asan)" asan_tests
  phase "build (tsan part)" build_tree build-tsan -DVORN_TSAN=ON -- "${tsan_targets[@]}"
  phase "tsan part" tsan_library_tests
fi
stop_virtual_display
rm -f "$display_resources"
phase "nothing left" nothing_left

echo
echo "== test command: each phase"
printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
  echo "test command: FAILED"
  exit 1
fi
echo "test command: passed"
