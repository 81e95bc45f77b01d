#!/usr/bin/env bash
# The run command: installs what is needed, builds Vorn (without sanitizers) in build/, starts the
# local network of stand-in central servers (vorn-devnet) and the service VornSvr with a program
# folder of its own, run/ (given through VORN_HOME), prepared to log in as a default account.
# Both run in the foreground; Ctrl-C (or SIGTERM to this script) stops both.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh

jobs=$(nproc)
if [ "$jobs" -gt 8 ]; then jobs=8; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF >/dev/null
cmake --build build -j "$jobs" >/dev/null

home="$root/run"
mkdir -p "$home"
devnet_log="$home/devnet.log"

# The local network on 127.0.0.1; it writes config.xml and Doc/vorn-svr.vrx of the program
# folder for its first default account (alice@vorn.test, password alice-pass).
"$root/build/bin/vorn-devnet" --write-config "$home" >"$devnet_log" 2>&1 &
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

export VORN_HOME="$home"
echo "VornSvr program folder: $home"
echo "  (config.xml, the word lists in data/ and the service's other files live there)"
echo "The local network logs each exchange in $devnet_log"
echo "  (among them the share listing the service uploads to the directory server after its log-in)"
echo "The service prints its NAT type (\"NAT type: ...\") and the port the stand-in gateway mapped (\"UPnP: ...\")"

# The service writes GBK text; each line is shown in UTF-8.
set +e
"$root/build/bin/VornSvr" > >(
  while IFS= read -r line; do
    printf '%s\n' "${line%$'\r'}" | iconv -f GBK -t UTF-8 -c
  done
) 2>&1 &
svr_pid=$!
echo "Stop both with Ctrl-C, or: kill -TERM $svr_pid $devnet_pid"

# The service stops first, so it can remove its port mappings from the stand-in gateway; the
# local network follows below once the service has ended.
stop() {
  kill -TERM "$svr_pid" 2>/dev/null
}
trap stop INT TERM
wait "$svr_pid"
status=$?
while kill -0 "$svr_pid" 2>/dev/null; do
  wait "$svr_pid"
  status=$?
done
# The service has ended (on a signal or by itself): the local network goes with it.
kill -TERM "$devnet_pid" 2>/dev/null
wait "$devnet_pid" 2>/dev/null
exit "$status"
