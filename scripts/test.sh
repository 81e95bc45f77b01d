#!/usr/bin/env bash
# The test command: installs what is needed, builds a Debug build with sanitizers, runs every test.
#   scripts/test.sh          AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/), every
#                            benchmark built and run once at a small size among the tests
#                            ("Bench.*"), then the multi-threaded library tests under
#                            ThreadSanitizer (build-tsan/)
#   scripts/test.sh --tsan   ThreadSanitizer, the whole suite (build-tsan/)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# Every C++ file keeps the tree's .clang-format layout; a file that does not fails the run here.
bash scripts/format.sh --all --check
# The window tests (desktop program, skinned controls) run on a virtual display of their own.
source scripts/virtual_display.sh
start_virtual_display

mode="asan"
if [ "${1:-}" = "--tsan" ]; then mode="tsan"; fi

jobs=$(nproc)
if [ "$mode" = "tsan" ]; then
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DVORN_TSAN=ON >/dev/null
  cmake --build build-tsan -j "$jobs"
  cd build-tsan
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --output-on-failure -j "$jobs"
else
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_BENCH=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  (
    cd build-asan
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
      ctest --output-on-failure -j "$jobs"
  )
  # The libraries that the desktop program calls from several threads, once more under
  # ThreadSanitizer: the history store's two-thread run, the broadcast and bridge libraries,
  # window messages and their delivery to the program's UI thread, the remote settings worker,
  # the tab strip's page list that search workers read, a result page's search workers.
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DVORN_TSAN=ON >/dev/null
  cmake --build build-tsan -j "$jobs" --target vorn_history_tests vorn_broadcast_tests vorn_bridge_tests \
    vorn_platform_tests vorn_ui_delivery_tests vorn_ui_core_tests vorn_ui_link_tests
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
  build-tsan/bin/vorn_history_tests --gtest_brief=1 --gtest_filter='HistoryConcurrency.*'
  build-tsan/bin/vorn_broadcast_tests --gtest_brief=1
  build-tsan/bin/vorn_bridge_tests --gtest_brief=1
  build-tsan/bin/vorn_platform_tests --gtest_brief=1 --gtest_filter='WindowMessages.*'
  build-tsan/bin/vorn_ui_delivery_tests --gtest_brief=1
  build-tsan/bin/vorn_ui_core_tests --gtest_brief=1 --gtest_filter='RemoteUISettingsTest.*:RemoteConfigTest.*:TabStripModelTest.*'
  build-tsan/bin/vorn_ui_link_tests --gtest_brief=1 --gtest_filter='SearchRun.*:SearchMerge.*'
fi
