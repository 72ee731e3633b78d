# Private X displays for editor tests, sourced by the test scripts. Each display
# is an Xvfb server with openbox as window manager (JUCE raises an X error when
# an editor window opens on a display without one). Editor tests open real
# windows, so two test processes never share a display.
#
#   . scripts/display-pool.sh
#   start_displays 4          # fills the array `displays` with ":N" names
#   ...                       # DISPLAY=${displays[0]} ctest ...
#   stop_displays             # also run by the caller's EXIT trap
displays=()
display_server_pids=()

start_display() {
  local d=99
  while [ -e "/tmp/.X${d}-lock" ] || [ -e "/tmp/.X11-unix/X${d}" ]; do
    d=$((d + 1))
  done
  Xvfb ":${d}" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
  display_server_pids+=("$!")
  for _ in $(seq 1 100); do
    xdpyinfo -display ":${d}" >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! xdpyinfo -display ":${d}" >/dev/null 2>&1; then
    echo "display-pool: Xvfb :${d} did not start" >&2
    return 1
  fi
  DISPLAY=":${d}" openbox >/dev/null 2>&1 &
  display_server_pids+=("$!")
  displays+=(":${d}")
}

start_displays() {
  local count=$1
  for _ in $(seq 1 "$count"); do start_display || return 1; done
  # openbox takes the display a moment after it starts; a window opened before
  # that is not framed.
  sleep 1
}

stop_displays() {
  local pid
  for pid in "${display_server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  display_server_pids=()
  displays=()
}
