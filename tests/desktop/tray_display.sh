#!/usr/bin/env bash
# A desktop with a notification area for the tray tests: Xvfb on display :DISPLAY_NUMBER and
# trayer, an XEmbed tray, docked at the top right.
#
#   tray_display.sh start DIR NUMBER   starts both (DIR is made afresh for their logs and pids)
#   tray_display.sh stop DIR           stops exactly what start began
set -euo pipefail

action=$1
dir=$2

stop_pid() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    [ -e "/proc/$pid" ] || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

stop() {
  [ -d "$dir" ] || return 0
  for name in trayer xvfb; do
    if [ -f "$dir/$name.pid" ]; then
      stop_pid "$(cat "$dir/$name.pid")"
      rm -f "$dir/$name.pid"
    fi
  done
}

start() {
  local number=$3
  stop
  rm -rf "$dir"
  mkdir -p "$dir"
  Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp > "$dir/xvfb.log" 2>&1 &
  echo $! > "$dir/xvfb.pid"
  for _ in $(seq 50); do
    DISPLAY=":$number" xprop -root > /dev/null 2>&1 && break
    sleep 0.1
  done
  DISPLAY=":$number" trayer --edge top --align right --widthtype pixel --width 120 \
    --height 24 > "$dir/trayer.log" 2>&1 &
  echo $! > "$dir/trayer.pid"
  # Ready when the tray's panel is there.
  for _ in $(seq 50); do
    DISPLAY=":$number" xwininfo -root -tree | grep -q '"panel"' && return 0
    sleep 0.1
  done
  DISPLAY=":$number" xwininfo -root -tree | grep -q '"panel"'
}

case "$action" in
  start) start "$@" ;;
  stop) stop ;;
  *) echo "usage: $0 start DIR NUMBER | stop DIR" >&2; exit 2 ;;
esac
