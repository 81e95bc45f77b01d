#!/usr/bin/env bash
# Screenshots of every window of the desktop program in each skin, taken under a virtual display:
# build/screens/<skin>/<window>.png and one contact sheet build/screens/contact.png. The windows
# are those of the gallery's table (ui/app/gallery/gallery_windows.cpp), drawn with the pictures of
# build/bin/ for a program folder the gallery makes for itself, among them main_frame_online: the
# main window after log-in, started with the skin saved. Then both_programs: alice's and bob's
# programs side by side on the local network after a short road (tests/road/road_screens_test.cpp,
# built with the tests in a build folder of its own, build-road/, and run on a screen of its own);
# its pictures, build/road/<skin>-both-programs.png, are copied beside the gallery's. Look at them.
#   scripts/screens.sh [window]    only that window (the contact sheet shows what there is)
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build_progress.sh

prepare_release_build
build_with_progress "Building the gallery" build/build.log \
  cmake --build build -j "$jobs" --target vorn-gallery vorn_skin_assets

source scripts/virtual_display.sh
start_virtual_display
# The gallery and the road's programs run with a home folder of their own, as the tests do
# (tests/support/process_sandbox.h): HOME and the XDG user folders in a temporary folder, where the
# web engine keeps its storage and cache, the toolkit its settings cache (dconf) and the
# accessibility bus its files, and a session bus started for the display notes its address. It is
# removed at the end, once the display has stopped. The builds keep the real home folder (the
# compiler cache's settings).
screens_home=$(mktemp -d "${TMPDIR:-/tmp}/vorn-screens-XXXXXX")
trap 'stop_virtual_display; rm -rf "$screens_home"' EXIT
in_screens_home() {
  env HOME="$screens_home" XDG_CONFIG_HOME="$screens_home/.config" XDG_DATA_HOME="$screens_home/.local/share" \
    XDG_CACHE_HOME="$screens_home/.cache" XDG_STATE_HOME="$screens_home/.local/state" "$@"
}

only=()
if [ -n "${1:-}" ]; then only=(--window "$1"); fi
out=build/screens
if [ ${#only[@]} -eq 0 ]; then rm -rf "$out"; fi
for skin in sea olive pink; do
  in_screens_home build/bin/vorn-gallery --skin "$skin" --out "$out/$skin" "${only[@]}"
done
if [ ${#only[@]} -eq 0 ] || [ "${1:-}" = both_programs ]; then
  build_with_progress "Configuring the road's build" build-road/configure.log \
    cmake -S . -B build-road -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=ON
  build_with_progress "Building the road" build-road/build.log \
    cmake --build build-road -j "$jobs" --target vorn_road_tests
  in_screens_home build-road/bin/vorn_road_tests --gtest_filter='EverySkin/RoadScreensTest.*'
  for skin in sea olive pink; do
    mkdir -p "$out/$skin"
    cp "build/road/$skin-both-programs.png" "$out/$skin/both_programs.png"
  done
fi
in_screens_home build/bin/vorn-gallery --contact "$out"
