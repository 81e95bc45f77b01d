#!/usr/bin/env bash
# The run command: installs what is needed, builds Vorn (without sanitizers) in build/, then starts
# the programs from build/bin/ (scripts/run_programs.sh): the local network of stand-in central
# servers (vorn-devnet) and two services VornSvr, each with a program folder of its own (given
# through VORN_HOME): run/ logs in as the first default account, sharing run/share/, and run/peer/
# as the second, sharing run/peer-share/; both shares hold a few generated files, so the local
# network always has a peer to browse and download from. When a display is set ($DISPLAY), the
# desktop program Vorn starts too, once for run/ (alice) and once for run/peer/ (bob), so two
# people use Vorn on this machine; closing either leaves the rest running. The program folders
# hold only the users' data. All run in the foreground; Ctrl-C (or SIGTERM to this script) stops
# them, and whatever they started.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

source scripts/build_progress.sh

prepare_release_build
build_with_progress "Building Vorn" build/build.log cmake --build build -j "$jobs"

# The same process goes on (its id is the one to stop).
exec bash "$root/scripts/run_programs.sh" "$root/build/bin" "$root/run"
