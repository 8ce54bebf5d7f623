#!/usr/bin/env bash
# Screenshots of Lorvex for the README: the built program (build/release) under Xvfb, with the
# virtual camera as its camera, every tab of the main window and the About box.
#
#   scripts/screenshots.sh [OUTDIR]    default docs/
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
program=build/release/src/app/lorvex
[ -x "$program" ] || { echo "build Lorvex first (bash scripts/test.sh or scripts/run.sh)" >&2; exit 1; }
if ! command -v import > /dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -qq --no-install-recommends imagemagick > /dev/null
fi

work=$(mktemp -d)
display=":$((90 + RANDOM % 9))"
cleanup() {
  [ -n "${lorvex:-}" ] && kill "$lorvex" 2> /dev/null || true
  bash scripts/virtual-camera.sh stop "$work/camera" || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
bash scripts/virtual-camera.sh start "$work/camera" > /dev/null
mkdir -m 0700 "$work/run"
cp "$program" "$work/lorvex"
cat > "$work/lorvex.ini" <<'INI'
[FORM]
UpDownRetry=10
EditFTPHost=ftp.example.org
UpDownPort=21
EditFTPUser=webcam
EditFTPPath=/www/cam
EditFTPFilename=webcam.jpg
TrackBarBlur=1
TrackBarComp=50
CheckBoxDT=1
CheckBoxATxt=1
EditATxt=Garden
ComboBox_x=1
EditIrcAc=/say [Lorvex] WebCam %s - Updated every %r secs (%i times / %ukb since %d)
EditSurvLocalPath=/home/me/Pictures/motion/
CheckBoxSurvLocal=1
BrushColor=clBlack
FontColor=clWhite
FontName=Verdana
FontHeight=9
Visible=1
INI
sed -i 's/$/\r/' "$work/lorvex.ini"
DISPLAY="$display" PIPEWIRE_RUNTIME_DIR="$work/camera/run" XDG_RUNTIME_DIR="$work/run" \
  "$work/lorvex" > "$work/lorvex.log" 2>&1 &
lorvex=$!

export DISPLAY="$display"
window=$(xdotool search --sync --onlyvisible --classname lorvex | head -1)
sleep 2  # the live picture is drawn
mkdir -p "$out"
for page in lorvex options extra; do
  import -window "$window" "$out/$page.png"
  xdotool key --window "$window" ctrl+Tab
  sleep 0.5
done
# The About box, from the "About?" button at its place on the first page.
xdotool mousemove --window "$window" 414 485 click 1
about=$(xdotool search --sync --onlyvisible --name '^Lorvex by ')
sleep 0.5
import -window "$about" "$out/about.png"
echo "screenshots in $out/"
