# Sourced by the scripts that start helper processes and keep their pids in DIR/NAME.pid.

# Ends one process: politely, then after five seconds for good.
stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    # A stopped daemon may linger as a zombie, which kill -0 still finds.
    if [ ! -e "/proc/$pid" ] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$pid/stat" 2>/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

# stop_recorded DIR NAME...: ends the processes recorded in DIR, in the order given.
stop_recorded() {
  local dir=$1 name
  shift
  [ -d "$dir" ] || return 0
  for name in "$@"; do
    [ -f "$dir/$name.pid" ] && stop_pid "$(cat "$dir/$name.pid")"
    rm -f "$dir/$name.pid"
  done
}
