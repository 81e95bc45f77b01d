# Sourced by the scripts that open windows: start_virtual_display starts one Xvfb on a display
# number the server picks itself (-displayfd), exports DISPLAY for what runs next and stops the
# server when the script exits. Windows run on X11 (GDK_BACKEND=x11), without the
# accessibility bus, and the embedded browser without its sandbox and compositing.
virtual_display_pid=""

stop_virtual_display() {
  if [ -n "$virtual_display_pid" ]; then
    kill "$virtual_display_pid" 2>/dev/null || true
    wait "$virtual_display_pid" 2>/dev/null || true
    virtual_display_pid=""
  fi
}

start_virtual_display() {
  local fifo number
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/vorn-display-XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  virtual_display_pid=$!
  trap stop_virtual_display EXIT
  if ! read -r -t 30 number <"$fifo"; then
    rm -f "$fifo"
    echo "Xvfb did not start" >&2
    exit 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$number" GDK_BACKEND=x11 NO_AT_BRIDGE=1
  # The embedded browser under Xvfb, run by root in tests and CI: WebKit's compositing leaves
  # its pages white in screenshots, and its sandbox does not start as root.
  export WEBKIT_DISABLE_COMPOSITING_MODE=1 WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
}
