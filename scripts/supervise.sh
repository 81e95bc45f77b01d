# Sourced by run.sh: watches the programs it started, which are children of the sourcing shell.
#
#   supervise NAME PID [NAME PID]...
#
# When one of them ends by itself, says which one and with what status, and keeps the others
# running. SIGINT (Ctrl-C) or SIGTERM stops them all with SIGTERM, one after the other in the
# order given, each once the ones before it have ended: the desktop program before the services
# (a service that went away under it would be started again), the services before the local
# network (so that they can still remove their port mappings from it); a second signal stops the
# rest at once. Returns once all have
# ended: 0 after a stop, otherwise the status of the last one that ended by itself.

_sv_names=()
_sv_pids=()      # "" once ended
_sv_signalled=() # 1 once sent SIGTERM by a stop
_sv_stopping=0
_sv_status=0

# During a stop: sends SIGTERM to the first program still running, unless it already has it.
_sv_stop_next() {
  local i
  for i in "${!_sv_pids[@]}"; do
    if [ -z "${_sv_pids[i]}" ]; then continue; fi
    if [ "${_sv_signalled[i]}" != 1 ]; then
      _sv_signalled[i]=1
      kill -TERM "${_sv_pids[i]}" 2>/dev/null
    fi
    return 0
  done
  return 0
}

# A second stop signal sends SIGTERM to all that still run at once.
_sv_stop() {
  local i
  if ((_sv_stopping)); then
    for i in "${!_sv_pids[@]}"; do
      if [ -n "${_sv_pids[i]}" ] && [ "${_sv_signalled[i]}" != 1 ]; then
        _sv_signalled[i]=1
        kill -TERM "${_sv_pids[i]}" 2>/dev/null
      fi
    done
  fi
  _sv_stopping=1
  _sv_stop_next
}

# Notes the end of the program with process id $1 and status $2.
_sv_ended() {
  local i
  for i in "${!_sv_pids[@]}"; do
    if [ "${_sv_pids[i]}" != "$1" ]; then continue; fi
    _sv_pids[i]=""
    if ((_sv_stopping == 0)); then
      echo "${_sv_names[i]} (process $1) ended with status $2; the others keep running (Ctrl-C stops them)"
      _sv_status=$2
    fi
  done
  if ((_sv_stopping)); then _sv_stop_next; fi
  return 0
}

supervise() {
  _sv_names=()
  _sv_pids=()
  _sv_signalled=()
  _sv_stopping=0
  _sv_status=0
  while (($# >= 2)); do
    _sv_names+=("$1")
    _sv_pids+=("$2")
    _sv_signalled+=(0)
    shift 2
  done
  trap _sv_stop INT TERM
  local ended code pid ticker
  local -a running
  while :; do
    # A program whose end the shell has already taken note of is no longer waited for by
    # "wait -n": it is found here, with the status the shell kept.
    running=()
    for pid in "${_sv_pids[@]}"; do
      if [ -z "$pid" ]; then continue; fi
      if kill -0 "$pid" 2>/dev/null; then
        running+=("$pid")
      else
        wait "$pid" 2>/dev/null
        _sv_ended "$pid" "$?"
      fi
    done
    if ((${#running[@]} == 0)); then break; fi
    # The ticker bounds each wait to a second, so that the look above comes round again.
    sleep 1 &
    ticker=$!
    ended=""
    wait -n -p ended "${running[@]}" "$ticker" 2>/dev/null
    code=$?
    # Ended without a process: a signal came and its trap has run. Bash then leaves "ended"
    # unset, which "set -u" (as run.sh has it) would take for an error.
    ended=${ended:-}
    if [ -n "$ended" ] && [ "$ended" != "$ticker" ]; then _sv_ended "$ended" "$code"; fi
    kill "$ticker" 2>/dev/null
    wait "$ticker" 2>/dev/null
  done
  trap - INT TERM
  if ((_sv_stopping)); then return 0; fi
  return "$_sv_status"
}
