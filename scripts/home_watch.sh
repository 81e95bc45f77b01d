# Sourced by the test command (scripts/test.sh): what its run leaves behind. The tests run with a
# home folder in the run's temporary folder; the real home folder is watched while they run, and
# at the end ("nothing left") the run fails on what is its own there and lists the rest.
#
# The caller sets
#   real_home      the user's real home folder (empty: nothing is watched)
#   run_tmp        the run's temporary folder, which must be empty at the end
#   run_home       the tests' home folder in it (removed at the end if empty)
#   run_displays   the numbers of the displays the run started
# and notes the run's programs with note_run_programs. A program of the user's that starts during
# the run writes into the home folder too (a desktop's settings and accessibility caches, a
# session bus of another display): what came in is the run's own when it is named for one of the
# run's programs or benchmarks, or is the session bus of a display the run started; the rest is
# listed without failing the run.

home_new=""
run_names=()
run_displays=()

# Notes the run's programs and benchmarks: the executables in the folders named (the build trees'
# bin/), libraries aside. Their names are kept in lower case: the toolkit and the web engine name
# their folders after the program in either case (~/.cache/Vorn, ~/.config/vorn).
note_run_programs() {
  local dir file name
  for dir in "$@"; do
    [ -d "$dir" ] || continue
    while IFS= read -r file; do
      name=${file##*/}
      run_names+=("${name,,}")
    done < <(find "$dir" -mindepth 1 -maxdepth 1 -type f -perm -u+x ! -name '*.so' ! -name '*.so.*')
  done
}

# The entries of the real home folder where programs keep their files: its hidden entries, the
# user folders' entries, the desktop entries of autostart and of the applications folder, and the
# addresses of the session buses launched for a display.
home_entries() {
  [ -n "$real_home" ] || return 0
  {
    find "$real_home" -mindepth 1 -maxdepth 1 -name '.*' 2>/dev/null || true
    find "$real_home/.cache" "$real_home/.config" "$real_home/.config/autostart" "$real_home/.local" \
      "$real_home/.local/share" "$real_home/.local/share/applications" "$real_home/.local/state" \
      "$real_home/.dbus/session-bus" -mindepth 1 -maxdepth 1 2>/dev/null || true
  } | sort -u
}

# Runs a test phase's command and notes what came into the real home folder meanwhile; whether
# the run's processes or another program of the user's made it, "nothing left" tells.
watching_home() {
  local before came result=0
  before=$(home_entries)
  "$@" || result=$?
  came=$(comm -13 <(echo "$before") <(home_entries))
  [ -z "$came" ] || home_new+="$came"$'\n'
  return "$result"
}

# True when an entry that came into the home folder is the run's own: the session bus of a display
# the run started (<machine id>-<display number>), or an entry named for one of the run's programs,
# in either case and with or without a leading dot, alone or followed by a dot, dash or underscore
# and more (.vorn, VornSvr.desktop, vorn-url-handler.desktop).
is_run_entry() {
  local entry=$1 name program number
  name=${entry##*/}
  if [ "${entry%/*}" = "$real_home/.dbus/session-bus" ]; then
    for number in "${run_displays[@]}"; do
      [[ $name == *-"$number" ]] && return 0
    done
    return 1
  fi
  name=${name#.}
  name=${name,,}
  for program in "${run_names[@]}"; do
    [[ $name == "$program" || $name == "$program"[._-]* ]] && return 0
  done
  return 1
}

# Nothing a run made may stay in its temporary folder (what the display's start made is gone), nor
# in its home folder there, nor in the real home folder; what other programs made in the real
# home folder meanwhile is listed.
nothing_left() {
  local left entry own="" others=""
  rmdir "$run_home" 2>/dev/null || true
  left=$(find "$run_tmp" -mindepth 1 | head -n 40)
  while IFS= read -r entry; do
    [ -n "$entry" ] || continue
    if is_run_entry "$entry"; then
      own+="$entry"$'\n'
    else
      others+="$entry"$'\n'
    fi
  done < <(printf '%s' "$home_new" | sort -u)
  if [ -n "$others" ]; then
    echo "other programs made these in the home folder $real_home while the tests ran (not the run's, they do not fail it):"
    printf '%s' "$others" | head -n 40
  fi
  [ -z "$left" ] && [ -z "$own" ] && return 0
  if [ -n "$left" ]; then
    echo "the run left these in its temporary folder (the tests' home folder is home/ there):"
    echo "$left"
  fi
  if [ -n "$own" ]; then
    echo "the run's programs left these in the home folder $real_home:"
    printf '%s' "$own" | head -n 40
  fi
  return 1
}
