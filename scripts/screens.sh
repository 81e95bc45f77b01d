#!/usr/bin/env bash
# Screenshots of every window of the desktop program in each skin, taken under a virtual display:
# build/screens/<skin>/<window>.png and one contact sheet build/screens/contact.png. The windows
# are those of the gallery's table (ui/app/gallery/gallery_windows.cpp), drawn with the pictures of
# build/bin/ for a program folder the gallery makes for itself, among them main_frame_online: the
# main window after log-in, started with the skin saved. Look at them.
#   scripts/screens.sh [window]    only that window (the contact sheet shows what there is)
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build_progress.sh

bash scripts/setup.sh

jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi
build_with_progress "Configuring the build" build/configure.log \
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF
build_with_progress "Building the gallery" build/build.log \
  cmake --build build -j "$jobs" --target vorn-gallery vorn_skin_assets

source scripts/virtual_display.sh
start_virtual_display

only=()
if [ -n "${1:-}" ]; then only=(--window "$1"); fi
out=build/screens
if [ ${#only[@]} -eq 0 ]; then rm -rf "$out"; fi
for skin in sea olive pink; do
  build/bin/vorn-gallery --skin "$skin" --out "$out/$skin" "${only[@]}"
done
build/bin/vorn-gallery --contact "$out"
