#!/usr/bin/env bash
# Installs with apt what building and testing Vorn needs on a Debian 12 machine.
# Idempotent: installs only what is missing and says nothing when all is there.
set -euo pipefail

# Ninja, which the test command builds with. clang-format, which the test command runs to check the tree's layout. GoogleTest with GoogleMock (linked into every test binary), Google Benchmark for bench/,
# POCO, which the build requires and the HTTP source downloads use, and the web and FTP servers
# that the tests of the HTTP and FTP sources start themselves on loopback (and curl, which the
# transfer benchmark times beside the web server). The downloads through
# real gateways build network namespaces with iproute2 and iptables (legacy tables, the ones
# miniupnpd writes) and run Debian's miniupnpd inside one: its iptables build alone, as the
# "miniupnpd" package would also set up a system service. The desktop program: wxWidgets (GTK3)
# with its web view, cairo and pango for the build's picture generator, libcanberra for sounds,
# the StatusNotifier tray library, and for its window tests Xvfb, xdotool and the fonts (a CJK
# face and the metric-compatible Latin faces). The people pages keep a registration's password in
# the desktop's keyring through libsecret; their tests run gnome-keyring's Secret Service on a
# session bus of their own.
packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zlib1g-dev libssl-dev libpoco-dev
  nginx-light vsftpd curl
  iproute2 iptables miniupnpd-iptables
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libcairo2-dev libpango1.0-dev
  libcanberra-dev libayatana-appindicator3-dev
  xvfb xauth xdotool fonts-noto-cjk fonts-liberation2 dbus-x11
  libsecret-1-dev gnome-keyring dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
