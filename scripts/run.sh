#!/usr/bin/env bash
# The run command: installs what is needed, builds Vorn (without sanitizers) in build/, starts the
# local network of stand-in central servers (vorn-devnet) and two services VornSvr, each with a
# program folder of its own (given through VORN_HOME): run/ logs in as the first default account,
# sharing run/share/, and run/peer/ as the second, sharing run/peer-share/; both shares hold a few
# generated files, so the local network always has a peer to browse and download from
# (scripts/local_network.sh lays this out, for the tests too). When a display is set ($DISPLAY),
# the desktop program Vorn starts too, once for run/ (alice) and once for run/peer/ (bob), so two
# people use Vorn on this machine; closing either leaves the rest running. Every program
# runs from build/bin/, where its libraries, skins, sounds and pages lie; the program folders hold
# only the users' data. All run in the foreground; Ctrl-C (or SIGTERM to this script) stops them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/supervise.sh

source scripts/build_progress.sh

bash scripts/setup.sh

jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi
build_with_progress "Configuring the build" build/configure.log \
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF
build_with_progress "Building Vorn" build/build.log cmake --build build -j "$jobs"

home="$root/run"
peer_home="$home/peer"
devnet_log="$home/devnet.log"
mkdir -p "$home"
# Earlier versions of this script linked the build's skins, sounds and icons into run/; the
# program finds them where it is installed now.
for shared in skin res sound Doc/skinControl.vrx; do
  if [ -L "$home/$shared" ]; then rm -f "$home/$shared"; fi
done

# The local network on 127.0.0.1, which writes config.xml and Doc/vorn-svr.vrx of both program
# folders: run/ for the first default account (alice@vorn.test, password alice-pass), run/peer/ for
# the second (bob@vorn.test, bob-pass) with its own peer and command ports, well apart from the
# first's; each with its share.
bash "$root/scripts/local_network.sh" "$root/build/bin" "$home" >"$devnet_log" 2>&1 &
devnet_pid=$!
for _ in $(seq 1 100); do
  if grep -q "ready;" "$devnet_log" 2>/dev/null || ! kill -0 "$devnet_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if ! grep -q "ready;" "$devnet_log" 2>/dev/null; then
  echo "vorn-devnet did not start:"
  iconv -f GBK -t UTF-8 -c "$devnet_log" | sed 's/^/  /'
  kill -TERM "$devnet_pid" 2>/dev/null || true
  exit 1
fi
grep -E "^vorn-devnet: (update web|version server|account|program folder|UPnP gateway|NAT checkers|log server|broadcast server)" "$devnet_log" | iconv -f GBK -t UTF-8 -c

echo "VornSvr program folders: $home (alice, sharing $home/share) and $peer_home (bob, sharing $home/peer-share)"
echo "  (config.xml, the word lists in data/ and each service's other files live there)"
echo "The local network logs each exchange in $devnet_log"
echo "  (among them the share listing each service uploads to the directory server after its log-in)"
echo "Each service prints its NAT type (\"NAT type: ...\") and the port the stand-in gateway mapped (\"UPnP: ...\")"

# A service in its program folder; it writes GBK text, each line is shown in UTF-8 after a prefix.
start_service() {
  VORN_HOME="$1" "$root/build/bin/VornSvr" > >(
    while IFS= read -r line; do
      printf '%s%s\n' "$2" "${line%$'\r'}" | iconv -f GBK -t UTF-8 -c
    done
  ) 2>&1 &
}
set +e
# Each service writes a new command-link cookie once it holds its program folder.
rm -f "$home/Doc/admin.cookie" "$peer_home/Doc/admin.cookie"
start_service "$home" ""
svr_pid=$!
start_service "$peer_home" "[peer] "
peer_pid=$!
echo "Stop all with Ctrl-C, or: kill -TERM $$"

# The desktop programs, from the build's bin/ like the services: alice's for her program folder
# and bob's for his, each once its service holds the folder (it finds the service running and
# links to it). Each writes its output into its folder's vorn.log.
desktops=()
start_desktop() { # folder, its service's process id, whose
  for _ in $(seq 1 300); do
    if [ -f "$1/Doc/admin.cookie" ] || ! kill -0 "$2" 2>/dev/null; then break; fi
    sleep 0.1
  done
  VORN_HOME="$1" "$root/build/bin/Vorn" >"$1/vorn.log" 2>&1 &
  desktops+=("the desktop program of $3 (Vorn, $1)" "$!")
  echo "Vorn runs on $DISPLAY for $3 in $1 (its output: $1/vorn.log)"
}
if [ -n "${DISPLAY:-}" ]; then
  start_desktop "$home" "$svr_pid" alice
  start_desktop "$peer_home" "$peer_pid" bob
  echo "Both windows open in the middle of the screen, bob's on alice's: drag it aside by its top strip."
  echo "Closing either leaves the rest running"
fi

# A stop ends them one after the other: the desktop programs first (each would start a service
# that went away under it again), then the services, which remove their port mappings from the
# stand-in gateway, and the local network once they have ended. A program that ends by itself
# leaves the others running.
supervise "${desktops[@]}" "the first service (alice, $home)" "$svr_pid" "the second service (bob, $peer_home)" "$peer_pid" \
  "the local network (vorn-devnet)" "$devnet_pid"
