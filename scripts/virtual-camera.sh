#!/usr/bin/env bash
# A camera without a kernel driver: a private D-Bus, PipeWire and WirePlumber with PipeWire's
# test-pattern source as a "Video/Source" node.
#
#   scripts/virtual-camera.sh start DIR   starts it in DIR (made afresh, mode 0700) and waits until
#                                         GStreamer lists the camera and a frame flows
#   scripts/virtual-camera.sh stop DIR    stops exactly the processes that start began
#   scripts/virtual-camera.sh still DIR   shows the still picture (bars with a small box of snow)
#   scripts/virtual-camera.sh snow DIR    shows full-frame snow: motion in every frame
#   scripts/virtual-camera.sh unplug DIR  removes the camera's node, as pulling the cable does
#   scripts/virtual-camera.sh plug DIR    makes the node again, as plugging the camera back does
#   plug DIR second / unplug DIR second   the same for a second camera, "Lorvex Second Camera",
#                                         which start does not make
#
# start empties DIR first: give it a folder of its own.
# A program finds the camera with PIPEWIRE_RUNTIME_DIR=DIR/run in its environment.
set -euo pipefail

usage() { echo "usage: $0 start|stop|still|snow|unplug|plug DIR [second]" >&2; exit 2; }
[ $# -eq 2 ] || { [ $# -eq 3 ] && [ "$3" = second ]; } || usage
action=$1
dir=$2

if [ "${3:-}" = second ]; then
  camera_name="Lorvex Second Camera"
  node_name=lorvex-second-camera
else
  camera_name="Lorvex Test Camera"
  node_name=lorvex-test-camera
fi
# The camera node's properties, for the daemon's configuration and for plugging it back.
node_properties="factory.name = videotestsrc
      library.name = videotestsrc/libspa-videotestsrc
      node.name = $node_name
      node.description = \"$camera_name\"
      media.class = Video/Source
      node.suspend-on-idle = true"

source "$(dirname "$0")/stop-recorded.sh"

stop() { stop_recorded "$dir" wireplumber pipewire dbus; }

start() {
  stop
  rm -rf "$dir"
  mkdir -p "$dir"
  chmod 0700 "$dir"
  mkdir -m 0700 -p "$dir/run" "$dir/config/pipewire/pipewire.conf.d" "$dir/state"
  cat > "$dir/config/pipewire/pipewire.conf.d/lorvex-camera.conf" <<CONF
context.objects = [
  { factory = spa-node-factory
    args = {
      $node_properties
    }
  }
]
CONF

  # The pattern switcher speaks to PipeWire through libpipewire.
  cc -O2 -o "$dir/camera-pattern" "$(dirname "$0")/camera-pattern.c" \
    $(pkg-config --cflags --libs libpipewire-0.3)

  export XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state"
  export PIPEWIRE_RUNTIME_DIR="$dir/run"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/run/bus"

  dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile \
    > "$dir/dbus.log" 2>&1 &
  echo $! > "$dir/dbus.pid"
  for _ in $(seq 50); do [ -S "$dir/run/bus" ] && break; sleep 0.1; done

  pipewire > "$dir/pipewire.log" 2>&1 &
  echo $! > "$dir/pipewire.pid"
  for _ in $(seq 50); do [ -S "$dir/run/pipewire-0" ] && break; sleep 0.1; done

  wireplumber > "$dir/wireplumber.log" 2>&1 &
  echo $! > "$dir/wireplumber.pid"

  # Ready when GStreamer lists the camera and one frame flows from it.
  for _ in $(seq 50); do
    # gst-device-monitor-1.0 crashes on exit with this PipeWire: read its output, not its status.
    listed=$(timeout 10 gst-device-monitor-1.0 Video/Source 2>/dev/null || true)
    if grep -q "$camera_name" <<<"$listed" &&
       timeout 10 gst-launch-1.0 -q pipewiresrc target-object=lorvex-test-camera num-buffers=1 \
         ! videoconvert ! video/x-raw,width=320,height=240 ! fakesink > /dev/null 2>&1; then
      echo "virtual camera \"$camera_name\" ready: PIPEWIRE_RUNTIME_DIR=$dir/run"
      return 0
    fi
    sleep 0.2
  done
  echo "virtual camera did not come up; logs in $dir" >&2
  stop
  return 1
}

# Switches the running camera's pattern: 0 still, 1 snow.
pattern() {
  [ -x "$dir/camera-pattern" ] || { echo "no virtual camera in $dir" >&2; return 1; }
  PIPEWIRE_RUNTIME_DIR="$dir/run" XDG_RUNTIME_DIR="$dir/run" \
    timeout 10 "$dir/camera-pattern" lorvex-test-camera "$1"
}

in_camera() {
  [ -S "$dir/run/pipewire-0" ] || { echo "no virtual camera in $dir" >&2; return 1; }
  PIPEWIRE_RUNTIME_DIR="$dir/run" XDG_RUNTIME_DIR="$dir/run" timeout 10 "$@"
}

node_id() {
  in_camera pw-cli ls Node |
    awk -v name="node.name = \"$node_name\"" '/^\tid /{id=$2} index($0, name){print id}' | tr -d ,
}

unplug() {
  local id
  id=$(node_id)
  [ -n "$id" ] || { echo "camera already unplugged" >&2; return 1; }
  in_camera pw-cli destroy "$id" > /dev/null
  for _ in $(seq 50); do [ -z "$(node_id)" ] && return 0; sleep 0.1; done
  echo "camera node $id stayed" >&2
  return 1
}

# The node outlives pw-cli (object.linger), as the daemon's own did.
plug() {
  [ -z "$(node_id)" ] || { echo "camera already plugged" >&2; return 1; }
  in_camera pw-cli create-node spa-node-factory \
    "{ $(tr '\n' ' ' <<<"$node_properties") object.linger = true }" > /dev/null
  for _ in $(seq 50); do [ -n "$(node_id)" ] && return 0; sleep 0.1; done
  echo "camera node did not appear" >&2
  return 1
}

case "$action" in
  start) start ;;
  stop) stop ;;
  still) pattern 0 ;;
  snow) pattern 1 ;;
  unplug) unplug ;;
  plug) plug ;;
  *) usage ;;
esac
