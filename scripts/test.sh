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
# The run's temporary files go to a folder of its own (TMPDIR), which must be empty at the end; the
# tests run with a home folder in it (HOME and the XDG user folders), and nothing of the run's may
# come into the real home folder while they run (what other programs make there meanwhile is
# listed: scripts/home_watch.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# Every C++ file keeps the tree's .clang-format layout; a file that does not fails the run here.
bash scripts/format.sh --all --check

run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/vorn-run-XXXXXX")
# Other users reach into it as into /tmp (the tests that act as another user open files there).
chmod 0755 "$run_tmp"
export TMPDIR="$run_tmp"
# The tests' home folder: HOME and the user folders the XDG variables name are in the run's folder,
# so that whatever a test, or a program it starts, writes to the user's folders stays there and
# "nothing left" finds it. The setup and the builds keep the real home folder (git's settings, a
# compiler cache).
real_home=${HOME:-}
run_home="$run_tmp/home"
mkdir "$run_home"
use_run_home() {
  export HOME="$run_home" XDG_CONFIG_HOME="$run_home/.config" XDG_DATA_HOME="$run_home/.local/share" \
    XDG_CACHE_HOME="$run_home/.cache" XDG_STATE_HOME="$run_home/.local/state"
}
mode="asan"
if [ "${1:-}" = "--tsan" ]; then mode="tsan"; fi
jobs=${VORN_TEST_JOBS:-$(nproc)}

# The window tests (desktop program, skinned controls) run on virtual displays of their own, one
# test on each at a time, several side by side (half the jobs, 2 to 4); there, a window test that
# cannot start the toolkit fails instead of skipping.
source scripts/virtual_display.sh
# What the run leaves behind: in its folder, its home folder there and the real home folder.
source scripts/home_watch.sh
displays=$((jobs / 2))
[ "$displays" -ge 2 ] || displays=2
[ "$displays" -le 4 ] || displays=4
start_virtual_displays "$displays"
run_displays=("${virtual_display_numbers[@]}")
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
  use_run_home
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
  use_run_home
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
  use_run_home
  cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --output-on-failure -j "$jobs" --resource-spec-file "$display_resources"
)

if [ "$mode" = "tsan" ]; then
  phase "build (tsan)" build_tree build-tsan -DVORN_TSAN=ON
  phase "ctest (tsan)" watching_home tsan_suite
else
  phase "build (asan)" build_tree build-asan -DVORN_SANITIZE=ON -DVORN_BENCH=ON
  phase "ctest (asan)" watching_home asan_tests
  phase "build (tsan part)" build_tree build-tsan -DVORN_TSAN=ON -- "${tsan_targets[@]}"
  phase "tsan part" watching_home tsan_library_tests
fi
stop_virtual_display
rm -f "$display_resources"
note_run_programs build-asan/bin build-tsan/bin
phase "nothing left" nothing_left

echo
echo "== test command: each phase"
printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
  echo "test command: FAILED"
  exit 1
fi
echo "test command: passed"
