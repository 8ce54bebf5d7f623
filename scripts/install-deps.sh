#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Lorvex needs.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libjpeg62-turbo-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools
  gstreamer1.0-plugins-base-apps
  dbus-daemon dbus-session-bus-common pipewire pipewire-bin libspa-0.2-modules wireplumber
  gstreamer1.0-pipewire
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core trayer xdotool x11-utils weechat-headless weechat-plugins
  python3 python3-pyftpdlib vsftpd qt6-base-private-dev
  libpipewire-0.3-dev libxcb1-dev libssl-dev libgmime-3.0-dev python3-aiosmtpd openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
