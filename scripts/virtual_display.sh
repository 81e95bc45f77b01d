# Sourced by the scripts that open windows: start_virtual_display starts one Xvfb, exports DISPLAY
# for what runs next and stops the server when the script exits. Windows run on X11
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
virtual_display_pid=""

stop_virtual_display() {
  if [ -n "$virtual_display_pid" ]; then
    kill "$virtual_display_pid" 2>/dev/null || true
    wait "$virtual_display_pid" 2>/dev/null || true
    virtual_display_pid=""
  fi
}

start_virtual_display() {
  local fifo number="" candidate tries
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/vorn-display-XXXXXX")
  mkfifo "$fifo"
  trap stop_virtual_display EXIT
  for tries in 1 2 3 4 5 6 7 8; do
    candidate=$((1000 + (RANDOM * 32768 + RANDOM) % 29000))
    if [ -e "/tmp/.X11-unix/X$candidate" ] || [ -e "/tmp/.X$candidate-lock" ]; then continue; fi
    Xvfb ":$candidate" -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    virtual_display_pid=$!
    if read -r -t 30 number <"$fifo" && [ "$number" = "$candidate" ]; then break; fi
    stop_virtual_display
    number=""
  done
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "Xvfb did not start (tried $tries display numbers)" >&2
    exit 1
  fi
  export DISPLAY=":$number" GDK_BACKEND=x11 NO_AT_BRIDGE=1
  # The embedded browser under Xvfb, run by root in tests and CI: WebKit's compositing leaves
  # its pages white in screenshots, and its sandbox does not start as root.
  export WEBKIT_DISABLE_COMPOSITING_MODE=1 WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
}
