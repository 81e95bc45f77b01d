# Sourced by the scripts that open windows: start_virtual_display starts one Xvfb, exports DISPLAY
# for what runs next and stops the server when the script exits; start_virtual_displays N starts N
# of them (DISPLAY names the first, virtual_display_numbers lists them all). Windows run on X11
# (GDK_BACKEND=x11), without the accessibility bus, and the embedded browser without its sandbox
# and compositing.
#
# The server runs with -noreset: without it, it resets when its last client leaves, and if its
# socket file in /tmp/.X11-unix was removed meanwhile (by another X server of the same number in
# another network namespace that ended: /tmp is shared, abstract sockets are not) the next client
# waits for ever. Its display number is drawn far above the low numbers that -displayfd servers
# take, among numbers with neither socket file nor lock file (tests/support/virtual_display.h does
# the same); the server's own lock file settles a race, and a server that cannot take its number
# ends at once and another is drawn. It tells on -displayfd when it listens.
virtual_display_pids=()
virtual_display_numbers=()

stop_virtual_display() {
  local pid
  for pid in "${virtual_display_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  virtual_display_pids=()
  virtual_display_numbers=()
}

# Starts one more Xvfb and adds its number to virtual_display_numbers.
start_one_virtual_display() {
  local fifo number="" candidate tries pid
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/vorn-display-XXXXXX")
  mkfifo "$fifo"
  trap stop_virtual_display EXIT
  for tries in 1 2 3 4 5 6 7 8; do
    candidate=$((1000 + (RANDOM * 32768 + RANDOM) % 29000))
    if [ -e "/tmp/.X11-unix/X$candidate" ] || [ -e "/tmp/.X$candidate-lock" ]; then continue; fi
    Xvfb ":$candidate" -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    pid=$!
    if read -r -t 30 number <"$fifo" && [ "$number" = "$candidate" ]; then break; fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    number=""
  done
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "Xvfb did not start (tried $tries display numbers)" >&2
    exit 1
  fi
  virtual_display_pids+=("$pid")
  virtual_display_numbers+=("$number")
}

# The environment of the windows on the displays.
export_display_environment() {
  export DISPLAY=":${virtual_display_numbers[0]}" GDK_BACKEND=x11 NO_AT_BRIDGE=1
  # The embedded browser under Xvfb, run by root in tests and CI: WebKit's compositing leaves
  # its pages white in screenshots, and its sandbox does not start as root.
  export WEBKIT_DISABLE_COMPOSITING_MODE=1 WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
}

start_virtual_display() {
  start_one_virtual_display
  export_display_environment
}

start_virtual_displays() {
  local count=$1 i
  for ((i = 0; i < count; i++)); do start_one_virtual_display; done
  export_display_environment
}

# Writes a ctest resource file that offers each display started here as a "display" resource of
# one slot, its id "d" and its number (tests/support/test_display.h takes it).
write_display_resources() {
  local file=$1 number first=1
  {
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"display": ['
    for number in "${virtual_display_numbers[@]}"; do
      [ "$first" = 1 ] || printf ', '
      first=0
      printf '{"id": "d%s", "slots": 1}' "$number"
    done
    printf ']}]}\n'
  } >"$file"
}
