# Sourced by run_programs.sh: watches the programs it started, which are children of the sourcing
# shell.
#
#   supervise NAME PID [NAME PID]...
#
# When one of them ends by itself, says which one and with what status, and keeps the others
# running. SIGINT (Ctrl-C) or SIGTERM stops them all with SIGTERM, one after the other in the
# order given, each once the ones before it have ended: the desktop program before the services
# (a service that went away under it would be started again), the services before the local
# network (so that they can still remove their port mappings from it); a second signal stops the
# rest at once. Returns once all have ended: 0 after a stop, otherwise the status of the last one
# that ended by itself.
#
# The watch looks at its programs once a second, sleeping in the foreground in between; a stop
# signal's trap only notes the signal, and the watch acts on it at its next look. (Waiting for a
# background sleep instead, with "wait -n", left bash now and then waiting in its trap's wake for a
# child it had already reaped: the stop then hung with the local network still running.)
#
# Every process of the run carries VORN_RUN=<the run's own value> in its environment (the caller
# exports it before it starts anything), also one that a program of the run started in a session
# of its own and that outlived it (the service a desktop program started again). In place of a
# PID, the word "others" is the turn of those: at that turn of a stop every process of the run
# that is no longer below this shell gets SIGTERM, and the turn ends once they have ended.
# sweep_run ends whatever of the run is left after that.

_sv_names=()
_sv_pids=()      # "" once ended; "others" for the processes of the run that left this shell
_sv_signalled=() # 1 once sent SIGTERM by a stop
_sv_stopping=0
_sv_signals=0 # stop signals taken so far
_sv_status=0
_sv_others=() # the processes the turn of "others" sent SIGTERM

# The processes other than this shell whose environment holds VORN_RUN=$VORN_RUN, one a line; with
# "outside", only those that are not below this shell.
_sv_marked() {
  local entry="VORN_RUN=${VORN_RUN:-}" dir pid line item rest
  local -A parent=()
  local -a found=()
  if [ -z "${VORN_RUN:-}" ]; then return 0; fi
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    if [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ]; then continue; fi
    line=""
    read -r line 2>/dev/null <"$dir/stat" || continue
    # After the name in parentheses: the state, then the parent's process id.
    rest=${line##*) }
    rest=${rest#* }
    parent[$pid]=${rest%% *}
    while IFS= read -r -d '' item; do
      if [ "$item" = "$entry" ]; then
        found+=("$pid")
        break
      fi
    done 2>/dev/null <"$dir/environ"
  done
  for pid in "${found[@]}"; do
    if [ "${1:-}" = outside ]; then
      item=$pid
      while [ -n "$item" ] && [ "$item" != 0 ] && [ "$item" != "$$" ]; do item=${parent[$item]:-}; done
      if [ "$item" = "$$" ]; then continue; fi
    fi
    echo "$pid"
  done
}

# Whether any of the processes given still runs (a zombie has ended).
_sv_any_alive() {
  local pid line rest
  for pid in "$@"; do
    line=""
    read -r line 2>/dev/null <"/proc/$pid/stat" || continue
    rest=${line##*) }
    if [ "${rest%% *}" != Z ]; then return 0; fi
  done
  return 1
}

# Sends SIGTERM to the processes of the run that left this shell, and notes them.
_sv_term_others() {
  local pid
  # shellcheck disable=SC2207 # process ids, one a line
  _sv_others=($(_sv_marked outside))
  for pid in "${_sv_others[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  return 0
}

# Ends every process of the run but this shell: SIGTERM, and SIGKILL to those still running after
# graceSeconds (10 by default).
sweep_run() {
  local grace=${1:-10} pid
  local -a left
  mapfile -t left < <(_sv_marked)
  for pid in "${left[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for _ in $(seq 1 $((grace * 10))); do
    if ! _sv_any_alive "${left[@]}"; then return 0; fi
    sleep 0.1
  done
  for pid in "${left[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  return 0
}

# Sends SIGTERM to entry $1: its program, or for "others" the processes that left this shell.
_sv_term() {
  _sv_signalled[$1]=1
  if [ "${_sv_pids[$1]}" = others ]; then
    _sv_term_others
  else
    kill -TERM "${_sv_pids[$1]}" 2>/dev/null
  fi
  return 0
}

# During a stop: sends SIGTERM to the first program still running, unless it already has it. The
# turn of "others" ends once those it sent SIGTERM have ended.
_sv_stop_next() {
  local i
  for i in "${!_sv_pids[@]}"; do
    if [ -z "${_sv_pids[i]}" ]; then continue; fi
    if [ "${_sv_signalled[i]}" != 1 ]; then _sv_term "$i"; fi
    if [ "${_sv_pids[i]}" = others ] && ! _sv_any_alive "${_sv_others[@]}"; then
      _sv_pids[i]=""
      continue
    fi
    return 0
  done
  return 0
}

# The trap of the stop signals: notes the signal; the watch acts on it.
_sv_signal() {
  _sv_signals=$((_sv_signals + 1))
}

# Acts on the stop signals taken: the first starts the stop, a second sends SIGTERM to all that
# still run at once.
_sv_stop() {
  local i
  if ((_sv_signals == 0)); then return 0; fi
  if ((_sv_signals > 1)); then
    for i in "${!_sv_pids[@]}"; do
      if [ -n "${_sv_pids[i]}" ] && [ "${_sv_signalled[i]}" != 1 ]; then _sv_term "$i"; fi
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
  _sv_signals=0
  _sv_status=0
  while (($# >= 2)); do
    _sv_names+=("$1")
    _sv_pids+=("$2")
    _sv_signalled+=(0)
    shift 2
  done
  trap _sv_signal INT TERM
  local pid any
  while :; do
    _sv_stop
    # A program that has ended is gone from the process table once the shell has taken its
    # status, which "wait" then gives at once.
    any=0
    for pid in "${_sv_pids[@]}"; do
      if [ -z "$pid" ] || [ "$pid" = others ]; then continue; fi
      if kill -0 "$pid" 2>/dev/null; then
        any=1
      else
        wait "$pid" 2>/dev/null
        _sv_ended "$pid" "$?"
      fi
    done
    if ((any == 0)); then break; fi
    sleep 1
  done
  trap - INT TERM
  if ((_sv_stopping)); then return 0; fi
  return "$_sv_status"
}
