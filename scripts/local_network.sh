#!/usr/bin/env bash
# The local network as the run command lays it out, described once for scripts/run_programs.sh
# and for the tests that start the programs the same way (tests/support/run_layout.h):
#
#   scripts/local_network.sh BIN ROOT [--picked-ports]
#
# ROOT/ becomes alice's program folder (she logs in as the first default account,
# alice@vorn.test, and shares ROOT/share/) and ROOT/peer/ bob's (bob@vorn.test, sharing
# ROOT/peer-share/); each share is filled once with a few generated files. Then the script becomes
# BIN/vorn-devnet (exec: the process id stays the same), which writes config.xml and
# Doc/vorn-svr.vrx of both folders and runs the stand-in central servers until SIGINT or SIGTERM;
# its directory server keeps the share listings in ROOT/directory-server/, so a restart of the
# local network finds them again.
# The servers take their default ports, alice the peer port 30701 and command port 30706, bob
# 30712 and 30716; with --picked-ports every server takes a port the system picks and each
# folder a free pair drawn for it, so that a run can go beside another. The services are started
# by the caller: BIN/VornSvr with VORN_HOME=ROOT and with VORN_HOME=ROOT/peer; the desktop
# program BIN/Vorn with VORN_HOME=ROOT.
# With VORN_PRESENCE_SECONDS=N in the environment the heartbeat server takes a user whose
# heartbeats stop for offline after N seconds instead of 180 (for callers whose services beat
# quicker, on a faster clock: VORN_CLOCK_SCALE).
set -euo pipefail

if [ $# -lt 2 ] || { [ $# -eq 3 ] && [ "$3" != "--picked-ports" ]; } || [ $# -gt 3 ]; then
  echo "usage: scripts/local_network.sh BIN ROOT [--picked-ports]" >&2
  exit 2
fi
bin=$1
root=$2
picked=${3:-}

alice_share="$root/share"
peer_home="$root/peer"
peer_share="$root/peer-share"
mkdir -p "$root" "$alice_share/photos" "$peer_home" "$peer_share/music"

# A file of random bytes, made once.
make_sample() {
  if [ ! -f "$1" ]; then head -c "$2" /dev/urandom >"$1"; fi
}
# A text file, made once.
make_text() {
  if [ ! -f "$1" ]; then echo "$2" >"$1"; fi
}
make_sample "$peer_share/sample-1MB.bin" 1048576
make_sample "$peer_share/sample-10MB.bin" 10485760
make_sample "$peer_share/music/sample-song.mp3" 3145728
make_text "$peer_share/readme.txt" "Sample files shared by the second service of the local network."
make_sample "$alice_share/notes-sample.bin" 262144
make_sample "$alice_share/photos/holiday-sample.jpg" 524288
make_text "$alice_share/shopping-list.txt" "Files alice shares on the local network."

ports=()
alice_ports=(--peer-port 30701 --admin-port 30706)
peer_ports=(--peer-port 30712 --admin-port 30716)
if [ "$picked" = "--picked-ports" ]; then
  for server in web user card fun seed version dir broadcast log gateway ssdp download-sink ping-sink; do
    ports+=("--$server-port" 0)
  done
  ports+=(--checker-ports 0,0,0,0)
  alice_ports=(--peer-port 0 --admin-port 0)
  peer_ports=(--peer-port 0 --admin-port 0)
fi

presence=()
if [ -n "${VORN_PRESENCE_SECONDS:-}" ]; then
  presence=(--presence-seconds "$VORN_PRESENCE_SECONDS")
fi

exec "$bin/vorn-devnet" "${ports[@]}" "${presence[@]}" --dir-folder "$root/directory-server" \
  --write-config "$root" "${alice_ports[@]}" --share "$alice_share" \
  --write-config "$peer_home" --as 10002 "${peer_ports[@]}" --share "$peer_share"
