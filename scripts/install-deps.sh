#!/usr/bin/env bash
# Installs the Debian 12 packages Lorvex needs.
#
#   install-deps.sh run    what building and running the program needs
#   install-deps.sh test   that, and what the tests, fuzzers and benchmarks need
#
# Idempotent: packages already present are left alone. No server is installed as a system
# service: the tests' FTP server vsftpd is unpacked from its package into .test-servers/ and run
# from there by the tests, so nothing listens on the machine once the tests are over.
set -euo pipefail
cd "$(dirname "$0")/.."
profile=${1:-run}

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libjpeg62-turbo-dev libssl-dev libgmime-3.0-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pipewire
  fonts-dejavu-core
)
if [ "$profile" = test ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev qt6-base-private-dev
    libopencv-imgproc-dev
    clang libclang-rt-14-dev
    gstreamer1.0-tools gstreamer1.0-plugins-base-apps
    dbus-daemon dbus-session-bus-common pipewire pipewire-bin libspa-0.2-modules wireplumber
    libpipewire-0.3-dev
    xvfb xauth x11-utils trayer xdotool openbox
    python3 python3-pyftpdlib python3-aiosmtpd openssl
    weechat-headless weechat-plugins
    libwrap0 libcap2 libpam0g
    python3-openssl iproute2 nftables
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$profile" = test ] && [ ! -x .test-servers/vsftpd/usr/sbin/vsftpd ]; then
  rm -rf .test-servers/vsftpd
  mkdir -p .test-servers/vsftpd
  (cd .test-servers && apt-get download -qq vsftpd && dpkg-deb -x vsftpd_*.deb vsftpd && rm -f vsftpd_*.deb)
fi
