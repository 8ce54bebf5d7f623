#!/usr/bin/env bash
# A desktop with a notification area for the tray tests: Xvfb on a free display, the openbox
# window manager (minimising, window states) and trayer, an XEmbed tray, at the top right.
#
#   tray_display.sh start DIR   starts them (DIR is made afresh for their logs and pids); the X
#                               server picks a free display, whose number goes to DIR/display
#   tray_display.sh stop DIR    stops exactly what start began
set -euo pipefail

action=$1
dir=$2

source "$(dirname "$0")/../../scripts/stop-recorded.sh"

stop() { stop_recorded "$dir" trayer openbox xvfb; }

start() {
  stop
  rm -rf "$dir"
  mkdir -p "$dir"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$dir/display.fd" > "$dir/xvfb.log" 2>&1 &
  echo $! > "$dir/xvfb.pid"
  for _ in $(seq 50); do
    [ -s "$dir/display.fd" ] && break
    sleep 0.1
  done
  local number
  number=$(tr -dc '0-9' < "$dir/display.fd")
  [ -n "$number" ] || { echo "Xvfb did not start; see $dir/xvfb.log" >&2; return 1; }
  echo "$number" > "$dir/display"
  DISPLAY=":$number" openbox --sm-disable > "$dir/openbox.log" 2>&1 &
  echo $! > "$dir/openbox.pid"
  for _ in $(seq 50); do
    DISPLAY=":$number" xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep 'window id' > /dev/null && break
    sleep 0.1
  done
  DISPLAY=":$number" trayer --edge top --align right --widthtype pixel --width 120 \
    --height 24 > "$dir/trayer.log" 2>&1 &
  echo $! > "$dir/trayer.pid"
  # Ready when the tray's panel is there.
  for _ in $(seq 200); do
    DISPLAY=":$number" xwininfo -root -tree | grep '"panel"' > /dev/null && return 0
    sleep 0.1
  done
  DISPLAY=":$number" xwininfo -root -tree | grep '"panel"' > /dev/null
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
