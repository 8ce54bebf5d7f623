#!/usr/bin/env bash
# Installs the Debian 12 packages Lorvex needs.
#
#   install-deps.sh run    what building and running the program needs
#   install-deps.sh test   that, and what the tests, fuzzers and benchmarks need
#
# Idempotent: packages already present are left alone. No server is installed as a system
# service: the tests' FTP servers vsftpd and pure-ftpd and mail server Exim are unpacked from their packages into
# .test-servers/ and run from there by the tests, so nothing listens on the machine once the
# tests are over; so are sshd and Apache httpd.
set -euo pipefail
cd "$(dirname "$0")/.."
profile=${1:-run}

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libjpeg62-turbo-dev libssl-dev libgmime-3.0-dev libcurl4-openssl-dev libssh-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pipewire
  gstreamer1.0-libav gstreamer1.0-plugins-bad
  fonts-dejavu-core
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
)
if [ "$profile" = test ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev qt6-base-private-dev
    libopencv-imgproc-dev
    clang libclang-rt-14-dev
    gstreamer1.0-tools gstreamer1.0-plugins-base-apps ffmpeg
    dbus-daemon dbus-session-bus-common pipewire pipewire-bin libspa-0.2-modules wireplumber
    libpipewire-0.3-dev
    gir1.2-gst-rtsp-server-1.0 gir1.2-gstreamer-1.0 python3-gi gstreamer1.0-plugins-ugly
    vlc-bin vlc-plugin-base
    xvfb xauth x11-utils trayer xdotool openbox
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    python3 python3-pyftpdlib python3-aiosmtpd openssl
    weechat-headless weechat-plugins
    libwrap0 libcap2 libpam0g
    libnss-wrapper libdb5.3 libgnutls30 libgnutls-dane0 libidn12 libidn2-0 libnsl2 libpcre2-8-0
    python3-openssl iproute2 nftables
    mmdebstrap lintian desktop-file-utils appstream man-db
    openssh-client python3-asyncssh python3-botocore libapr1 libaprutil1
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

if [ "$profile" = test ] && [ ! -x .test-servers/pure-ftpd/usr/sbin/pure-ftpd ]; then
  rm -rf .test-servers/pure-ftpd
  mkdir -p .test-servers/pure-ftpd
  (cd .test-servers && apt-get download -qq pure-ftpd && dpkg-deb -x pure-ftpd_*.deb pure-ftpd && rm -f pure-ftpd_*.deb)
fi

# OpenSSH's sshd and Apache httpd with mod_dav, run by the publishing tests on ports of their own.
if [ "$profile" = test ] && [ ! -x .test-servers/openssh-server/usr/sbin/sshd ]; then
  rm -rf .test-servers/openssh-server
  mkdir -p .test-servers/openssh-server
  (cd .test-servers && apt-get download -qq openssh-server &&
    dpkg-deb -x openssh-server_*.deb openssh-server && rm -f openssh-server_*.deb)
fi
if [ "$profile" = test ] && [ ! -x .test-servers/apache2/usr/sbin/apache2 ]; then
  rm -rf .test-servers/apache2
  mkdir -p .test-servers/apache2
  (cd .test-servers && apt-get download -qq apache2 apache2-bin &&
    dpkg-deb -x apache2_*.deb apache2 && dpkg-deb -x apache2-bin_*.deb apache2 && rm -f apache2*.deb)
fi

# Exim's binary looks up its compiled-in user "Debian-exim", which the tests supply through
# nss_wrapper rather than as a system account. The set-user-id bit is dropped: a root-owned
# set-user-id mail server has no business in a build tree.
if [ "$profile" = test ] && [ ! -x .test-servers/exim4/usr/sbin/exim4 ]; then
  rm -rf .test-servers/exim4
  mkdir -p .test-servers/exim4
  (cd .test-servers && apt-get download -qq exim4-daemon-light &&
    dpkg-deb -x exim4-daemon-light_*.deb exim4 && rm -f exim4-daemon-light_*.deb)
  chmod u-s .test-servers/exim4/usr/sbin/exim4
fi

# Real footage for the surveillance and camera tests: clips of a fixed outdoor camera with their
# expected answers (labels.txt, written last, so its presence means the set is complete).
if [ "$profile" = test ] && [ ! -f .test-servers/motion-clips/labels.txt ]; then
  rm -rf .test-servers/motion-clips
  bash tests/support/footage/make-clips.sh .test-servers/motion-clips
fi
