# Sourced by run.sh and screens.sh: runs a build and shows how far it got on one line instead of
# its thousands (a terminal sees the line redrawn in place, other output a line at every tenth).
# The whole output goes to a log file, whose end is shown when the build fails.
#
#   build_with_progress TITLE LOG COMMAND...
#   prepare_release_build    the machine set up, build/ configured (Release, no tests), $jobs set

# Reads cmake's output and shows its percentage with the target it last finished.
_vorn_progress() {
  local title=$1 line percent="" shown="" target=""
  local terminal=0
  if [ -t 1 ]; then terminal=1; fi
  while IFS= read -r line; do
    if [[ $line =~ ^\[\ *([0-9]+)%\]\ Built\ target\ (.*)$ ]]; then
      target=${BASH_REMATCH[2]}
    fi
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then percent=${BASH_REMATCH[1]}; fi
    if [ -z "$percent" ]; then continue; fi
    if ((terminal)); then
      printf '\r\033[K%s: %3s%%%s' "$title" "$percent" "${target:+ (built $target)}"
    elif [ "$((percent / 10))" != "$shown" ]; then
      shown=$((percent / 10))
      echo "$title: $percent%"
    fi
  done
  if ((terminal)) && [ -n "$percent" ]; then printf '\n'; fi
  return 0
}

build_with_progress() {
  local title=$1 log=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  echo "$title (the whole output: $log)"
  if "$@" 2>&1 | tee "$log" | _vorn_progress "$title"; [ "${PIPESTATUS[0]}" -eq 0 ]; then return 0; fi
  echo "$title failed; the end of its output:"
  tail -n 40 "$log"
  return 1
}

# Sets the machine up (scripts/setup.sh), configures the Release build in build/ without the tests,
# and sets `jobs` to the build's parallel jobs (the processors, at most 8).
prepare_release_build() {
  bash scripts/setup.sh
  jobs=$(nproc)
  if [ "$jobs" -gt 8 ]; then jobs=8; fi
  build_with_progress "Configuring the build" build/configure.log \
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF
}
