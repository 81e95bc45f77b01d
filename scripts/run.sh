#!/usr/bin/env bash
# The run command: installs what is needed, builds Vorn (without sanitizers) in build/, and
# starts the service VornSvr with a program folder of its own, run/ (given through VORN_HOME).
# The service runs in the foreground; Ctrl-C (or SIGTERM to this script) stops it.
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
export VORN_HOME="$home"
echo "VornSvr program folder: $home"
echo "  (config.xml, the word lists in data/ and the service's other files live there)"
echo "Stop the service with Ctrl-C."

# The service writes GBK text; each line is shown in UTF-8.
set +e
"$root/build/bin/VornSvr" > >(
  while IFS= read -r line; do
    printf '%s\n' "${line%$'\r'}" | iconv -f GBK -t UTF-8 -c
  done
) 2>&1 &
pid=$!
trap 'kill -TERM "$pid" 2>/dev/null' INT TERM
wait "$pid"
status=$?
while kill -0 "$pid" 2>/dev/null; do
  wait "$pid"
  status=$?
done
exit "$status"
