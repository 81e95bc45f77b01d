#!/usr/bin/env bash
# What the run command does once Vorn is built: starts the local network of stand-in central
# servers (vorn-devnet) and two services VornSvr, each with a program folder of its own (given
# through VORN_HOME): ROOT/ logs in as the first default account, sharing ROOT/share/, and
# ROOT/peer/ as the second, sharing ROOT/peer-share/ (scripts/local_network.sh lays this out).
# When a display is set ($DISPLAY), the desktop program Vorn starts too, once for ROOT/ (alice)
# and once for ROOT/peer/ (bob); closing either leaves the rest running. Every program runs from
# BIN/; the program folders hold only the users' data.
#
#   scripts/run_programs.sh BIN ROOT [--picked-ports]
#
# Each program's whole output goes to its log file (ROOT/devnet.log, the end of each folder's
# VornSvr.log, and vorn.log); a service a desktop program starts (again) appends to its folder's
# VornSvr.log too. A service writes its VornSvr.log itself and keeps it under its bound: past 16 MB
# it moves it aside to VornSvr.log.1 (the one old file kept) and begins a new one. The terminal
# shows what a user reads there: the local network's addresses, the log-in, NAT type, port mapping
# and errors of each service this script started (followed across the move), and where the logs
# are. All run in the
# foreground; Ctrl-C (or SIGTERM to this script) stops them, and with them whatever they started
# (a service a desktop program started again): every process of the run carries VORN_RUN in its
# environment. With --picked-ports every server and service takes a port the system picks, so
# that the run can go beside another (the tests run it so).
set -euo pipefail
if [ $# -lt 2 ] || { [ $# -eq 3 ] && [ "$3" != "--picked-ports" ]; } || [ $# -gt 3 ]; then
  echo "usage: scripts/run_programs.sh BIN ROOT [--picked-ports]" >&2
  exit 2
fi
scripts="$(cd "$(dirname "$0")" && pwd)"
bin=$(cd "$1" && pwd)
mkdir -p "$2"
home=$(cd "$2" && pwd)
picked=${3:-}
peer_home="$home/peer"
devnet_log="$home/devnet.log"
source "$scripts/supervise.sh"
export VORN_RUN="$$-$(date +%s%N)"

# Earlier versions of the run command linked the build's skins, sounds and icons into run/; the
# program finds them where it is installed now.
for shared in skin res sound Doc/skinControl.vrx; do
  if [ -L "$home/$shared" ]; then rm -f "$home/$shared"; fi
done

# GBK text from the programs, shown in UTF-8.
utf8() { iconv -f GBK -t UTF-8 -c; }

# The local network on 127.0.0.1, which writes config.xml and Doc/vorn-svr.vrx of both program
# folders: ROOT/ for the first default account (alice@vorn.test, password alice-pass), ROOT/peer/
# for the second (bob@vorn.test, bob-pass) with its own peer and command ports, well apart from the
# first's; each with its share.
bash "$scripts/local_network.sh" "$bin" "$home" ${picked:+"$picked"} >"$devnet_log" 2>&1 &
devnet_pid=$!
for _ in $(seq 1 100); do
  if grep -q "ready;" "$devnet_log" 2>/dev/null || ! kill -0 "$devnet_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if ! grep -q "ready;" "$devnet_log" 2>/dev/null; then
  echo "vorn-devnet did not start:"
  utf8 <"$devnet_log" | sed 's/^/  /'
  kill -TERM "$devnet_pid" 2>/dev/null || true
  exit 1
fi
grep -E "^vorn-devnet: (update web|version server|account|program folder|UPnP gateway|NAT checkers|log server|broadcast server)" "$devnet_log" | utf8
# On picked ports the services look for this network's gateway, not the system's.
if [ -n "$picked" ]; then
  ssdp=$(grep -o -m 1 "SSDP on 127.0.0.1:[0-9]*" "$devnet_log" | sed 's/.*://')
  export VORN_UPNP_SSDP_PORT="$ssdp"
fi

echo "VornSvr program folders: $home (alice, sharing $home/share) and $peer_home (bob, sharing $home/peer-share)"
echo "  (config.xml, the word lists in data/ and each service's other files live there)"
echo "The local network logs each exchange in $devnet_log"
echo "  (among them the share listing each service uploads to the directory server after its log-in)"
echo "Each service's whole output goes to the end of its folder's VornSvr.log (GBK text: iconv -f GBK -t UTF-8),"
echo "  a service a desktop program starts again included; past 16 MB the service moves it aside to VornSvr.log.1;"
echo "  here, of the two started now: the log-in, NAT type (\"NAT type: ...\"), the port the stand-in gateway mapped"
echo "  (\"UPnP: ...\") and errors"

# The lines of a service a user reads: its start, log-in, NAT type, port mapping and errors (GBK
# patterns, matched byte for byte).
shown_patterns=()
for pattern in "VornSvr started" "NAT type:" "UPnP:" "登陆用户服务器和心跳服务器都成功" "登录失败" "登陆失败" "Error" "error" \
  "出错" "失败" "Cannot" "cannot" "refused"; do
  shown_patterns+=("$(printf '%s' "$pattern" | iconv -f UTF-8 -t GBK)")
done
# Reads a service's lines and shows those a user reads on the terminal in UTF-8 after the prefix
# $1. Tagged text (a line that starts with "<") stays in the log.
show_service_lines() {
  local LC_ALL=C line pattern
  while IFS= read -r line; do
    line=${line%$'\r'}
    if [[ $line == "<"* ]]; then continue; fi
    for pattern in "${shown_patterns[@]}"; do
      if [[ $line == *"$pattern"* ]]; then
        printf '%s%s\n' "$1" "$line" | utf8
        break
      fi
    done
  done
}

# Whether process $1 or one of its children holds the file $2 open.
holds_open() {
  local pid fd
  for pid in "$1" $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    for fd in /proc/"$pid"/fd/*; do
      if [ "$fd" -ef "$2" ]; then return 0; fi
    done
  done
  return 1
}

# A service in its program folder, its output appended to the folder's VornSvr.log, which it moves
# aside itself. What it writes from its start on reaches show_service_lines through a follower of
# the file's name (tail -F, across each move), which holds the file before the service starts (so a
# move at the start is followed too) and ends once the service has ended: the subshell becomes the
# service, so $! is the service's process.
start_service() {
  local log="$1/VornSvr.log" service follower
  (umask 077 && : >>"$log")
  (
    service=$BASHPID
    (tail --pid="$service" -n 0 -F "$log" 2>/dev/null | show_service_lines "$2") &
    follower=$!
    for _ in $(seq 1 100); do
      if holds_open "$follower" "$log" || ! kill -0 "$follower" 2>/dev/null; then break; fi
      sleep 0.05
    done
    export VORN_HOME="$1"
    exec "$bin/VornSvr" >>"$log" 2>&1
  ) &
}
set +e
# Each service writes a new command-link cookie once it holds its program folder.
rm -f "$home/Doc/admin.cookie" "$peer_home/Doc/admin.cookie"
start_service "$home" ""
svr_pid=$!
start_service "$peer_home" "[peer] "
peer_pid=$!
echo "Stop all with Ctrl-C, or: kill -TERM $$"

# The desktop programs, from BIN/ like the services: alice's for her program folder and bob's for
# his, each once its service holds the folder (it finds the service running and links to it).
# Each writes its output into its folder's vorn.log; a service it starts writes into the folder's
# VornSvr.log.
desktops=()
start_desktop() { # folder, its service's process id, whose
  for _ in $(seq 1 300); do
    if [ -f "$1/Doc/admin.cookie" ] || ! kill -0 "$2" 2>/dev/null; then break; fi
    sleep 0.1
  done
  VORN_HOME="$1" "$bin/Vorn" >"$1/vorn.log" 2>&1 &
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
# that went away under it again), then what they started that outlived them (a service started
# again), then the services, which remove their port mappings from the stand-in gateway, and the
# local network once they have ended. A program that ends by itself leaves the others running.
supervise "${desktops[@]}" "what the desktop programs started" others \
  "the first service (alice, $home)" "$svr_pid" "the second service (bob, $peer_home)" "$peer_pid" \
  "the local network (vorn-devnet)" "$devnet_pid"
status=$?
# Whatever of the run is still there ends with it.
sweep_run
exit "$status"
