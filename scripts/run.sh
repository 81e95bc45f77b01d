#!/usr/bin/env bash
# The run command: installs what is needed, builds Vorn (without sanitizers) in build/, starts the
# local network of stand-in central servers (vorn-devnet) and two services VornSvr, each with a
# program folder of its own (given through VORN_HOME): run/ logs in as the first default account,
# run/peer/ as the second, sharing run/peer-share/ with a few generated sample files, so the local
# network always has a peer to browse and download from. When a display is set ($DISPLAY), the
# desktop program Vorn starts too, in run/; closing it leaves the rest running. All run in the
# foreground; Ctrl-C (or SIGTERM to this script) stops them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/supervise.sh

bash scripts/setup.sh

jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF >/dev/null
cmake --build build -j "$jobs" >/dev/null

home="$root/run"
peer_home="$home/peer"
peer_share="$home/peer-share"
mkdir -p "$home" "$peer_home" "$peer_share/music"
devnet_log="$home/devnet.log"

# The second service's shared folder: a few sample files, made once.
make_sample() {
  if [ ! -f "$1" ]; then head -c "$2" /dev/urandom >"$1"; fi
}
make_sample "$peer_share/sample-1MB.bin" 1048576
make_sample "$peer_share/sample-10MB.bin" 10485760
make_sample "$peer_share/music/sample-song.mp3" 3145728
if [ ! -f "$peer_share/readme.txt" ]; then
  echo "Sample files shared by the second service of the local network." >"$peer_share/readme.txt"
fi

# The local network on 127.0.0.1; it writes config.xml and Doc/vorn-svr.vrx of both program
# folders: run/ for the first default account (alice@vorn.test, password alice-pass), run/peer/ for
# the second (bob@vorn.test, bob-pass) with its own peer and command ports, well apart from the
# first's, and its share.
# The directory server keeps the share listings in run/directory-server/, so a restart of the
# local network finds them again.
"$root/build/bin/vorn-devnet" --dir-folder "$home/directory-server" --write-config "$home" \
  --write-config "$peer_home" --as 10002 --peer-port 30712 --admin-port 30716 --share "$peer_share" \
  >"$devnet_log" 2>&1 &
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

echo "VornSvr program folders: $home (alice) and $peer_home (bob, sharing $peer_share)"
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
start_service "$home" ""
svr_pid=$!
start_service "$peer_home" "[peer] "
peer_pid=$!
echo "Stop all with Ctrl-C, or: kill -TERM $$"

# The desktop program in alice's program folder, with the skins, sounds and icons of the build.
desktop=()
if [ -n "${DISPLAY:-}" ]; then
  for shared in skin res sound; do ln -sfn "$root/build/bin/$shared" "$home/$shared"; done
  mkdir -p "$home/Doc"
  ln -sf "$root/build/bin/Doc/skinControl.vrx" "$home/Doc/skinControl.vrx"
  VORN_HOME="$home" "$root/build/bin/Vorn" >"$home/vorn.log" 2>&1 &
  desktop=("the desktop program (Vorn, $home)" "$!")
  echo "Vorn runs on $DISPLAY in $home (its output: $home/vorn.log); closing it leaves the services running"
fi

# The services stop first, so they can remove their port mappings from the stand-in gateway; the
# local network follows once both have ended. A program that ends by itself leaves the others
# running.
supervise "${desktop[@]}" "the first service (alice, $home)" "$svr_pid" "the second service (bob, $peer_home)" "$peer_pid" \
  "the local network (vorn-devnet)" "$devnet_pid"
