#!/usr/bin/env bash
# Checks the Debian package as a user meets it: lintian, the AppStream and desktop-entry checks,
# then an install with apt into a fresh Debian 12 root, a start there (version, the window under
# Xvfb, German help), and a purge that leaves nothing of it behind.
#
#   package_test.sh lorvex_<version>_amd64.deb
set -euo pipefail
deb=$(realpath "${1:?usage: package_test.sh lorvex_<version>_amd64.deb}")
work=$(mktemp -d "/tmp/lorvex-package-test-$$-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"

echo "== AppStream and the desktop entry"
dpkg-deb -x "$deb" "$work/content"
appstreamcli validate --no-net "$work"/content/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$work"/content/usr/share/applications/*.desktop
for size in 16 22 24 32 48 64 128 256; do
  test -f "$work/content/usr/share/icons/hicolor/${size}x${size}/apps/lorvex.png"
done
test -f "$work/content/usr/share/icons/hicolor/scalable/apps/lorvex.svg"
test -f "$work/content/usr/share/doc/lorvex/copyright"
# Each program's manual page is there and reads without a complaint from man.
for page in lorvex lorvex-replay; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$work/content/usr/share/man/man1/$page.1.gz" \
    2>"$work/man.err" >/dev/null
  if [ -s "$work/man.err" ]; then cat "$work/man.err"; exit 1; fi
done

if [ "$(id -u)" -ne 0 ] || ! command -v mmdebstrap >/dev/null; then
  echo "SKIPPED: the install into a fresh Debian 12 root needs root and mmdebstrap"
  exit 0
fi

echo "== install, start and purge in a fresh Debian 12 root"
cp "$deb" "$work/lorvex.deb"
cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
echo "== inside the fresh root"
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
listing() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run -o -path /root \
    -o -path /var/cache -o -path /var/lib/apt/lists -o -path /var/log \) -prune -o -print | sort
}
# The display comes first, so that what it brings is not taken for the package's.
apt-get install -y -qq --no-install-recommends xvfb x11-utils >/dev/null
apt-get install -y -qq --no-install-recommends /tmp/lorvex.deb >/dev/null
dpkg -L lorvex >/tmp/files

version=$(lorvex --version)
if [ "$version" != "lorvex $(dpkg-query -W -f='${Version}' lorvex)" ]; then
  echo "lorvex --version says: $version"; exit 1
fi
# Qt's own texts in the desktop's language come along (qt6-translations-l10n).
LC_ALL= LANG=de_DE.UTF-8 lorvex --help >/tmp/help
grep -q '^Aufruf:' /tmp/help || { echo "no German help:"; cat /tmp/help; exit 1; }

Xvfb :71 -nolisten tcp >/tmp/xvfb.log 2>&1 &
xvfb=$!
# Nothing may run on in the root when this ends, or it cannot be taken down.
trap 'kill "$xvfb" 2>/dev/null || true; kill -KILL "${program:-}" 2>/dev/null || true' EXIT
export DISPLAY=:71 XDG_RUNTIME_DIR=/tmp/runtime HOME=/tmp/home
mkdir -p -m 0700 "$XDG_RUNTIME_DIR" "$HOME"
# A program started before the X server listens ends at once (no display to show on).
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
lorvex >/tmp/lorvex.log 2>&1 &
program=$!
# The first start scans GStreamer's plugins, which takes a while on a busy machine.
shown=0
for _ in $(seq 240); do
  if xwininfo -name Lorvex >/dev/null 2>&1; then shown=1; break; fi
  sleep 0.5
done
kill -TERM "$program" 2>/dev/null || true
status=0
wait "$program" || status=$?
if [ "$status" -ne 0 ]; then
  echo "lorvex ended with status $status (window shown: $shown)"; cat /tmp/lorvex.log; exit 1
fi
kill "$xvfb"; wait "$xvfb" || true
if [ "$shown" -ne 1 ]; then echo "no window named Lorvex"; cat /tmp/lorvex.log; exit 1; fi
# The settings the user made stay in the home folder.
test -s "$HOME/.config/lorvex/lorvex.ini" || { echo "no settings written"; exit 1; }

# The purge takes the package's files and folders away and nothing else; folders that other
# packages use stay.
listing >/tmp/installed
apt-get purge -y -qq lorvex >/dev/null
listing >/tmp/after
added=$(comm -13 /tmp/installed /tmp/after)
if [ -n "$added" ]; then echo "made by the purge:"; echo "$added"; exit 1; fi
while read -r path; do
  if [ -e "$path" ] && { [ ! -d "$path" ] || [[ "$path" == *lorvex* ]]; }; then
    echo "left behind: $path"; exit 1
  fi
done </tmp/files
left=$(find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp \) -prune -o -iname '*lorvex*' -print)
if [ -n "$left" ]; then echo "left behind:"; echo "$left"; exit 1; fi
echo "installed, started and purged cleanly"
INSIDE

# Without Debian's registry (no network) the fresh root cannot be made: that is a skip.
if ! mmdebstrap --variant=minbase --quiet \
      --customize-hook='copy-in "'"$work"'/lorvex.deb" "'"$work"'/inside.sh" /tmp' \
      --customize-hook='chroot "$1" bash /tmp/inside.sh' \
      bookworm "$work/root" 2>&1 | tee "$work/mmdebstrap.log"; then
  if grep -q "installed, started and purged cleanly" "$work/mmdebstrap.log"; then exit 0; fi
  if grep -qiE "could not resolve|failed to fetch|temporary failure|unable to connect" "$work/mmdebstrap.log" &&
     ! grep -q "== inside" "$work/mmdebstrap.log"; then
    echo "SKIPPED: Debian's registry cannot be reached for a fresh root"
    exit 0
  fi
  exit 1
fi
grep -q "installed, started and purged cleanly" "$work/mmdebstrap.log"
