#!/usr/bin/env bash
# Saves a PNG of every window of rcplan into a folder, after a small tabu search and
# a small genetic algorithm run:
#
#   tools/screenshots.sh FOLDER [BUILD_FOLDER]
#
# The windows are those the program creates (the main window, the network view, the
# cost chart, the best-layout window, the history window and the author window),
# driven through their controls by the result-windows test program on a virtual X
# display with a window manager, so the pictures show frames and captions. Needs
# Xvfb and openbox (installed when missing, as the build's own packages are);
# builds into BUILD_FOLDER (default build/) when the test program is not there yet.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 FOLDER [BUILD_FOLDER]" >&2
  exit 2
fi
out=$(realpath -m "$1")
cd "$(dirname "$0")/.."
build=$(realpath -m "${2:-build}")
driver="$build/tests/ui/ui_result_windows_test"

source tools/setup.sh
rcplan_install_packages xvfb xauth openbox x11-utils fonts-dejavu-core
if [ ! -x "$driver" ]; then
  rcplan_install_packages "${RCPLAN_PACKAGES[@]}"
  rcplan_build "$build"
fi
mkdir -p "$out"

# A display number nobody uses.
display=
for n in $(seq 90 160); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { echo "error: no free X display number" >&2; exit 1; }

xvfb_pid= wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo -display "$display" >/dev/null 2>&1 || { echo "error: Xvfb did not start on $display" >&2; exit 1; }
DISPLAY="$display" openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

DISPLAY="$display" QT_QPA_PLATFORM=xcb RCPLAN_SCREENSHOT_DIR="$out" "$driver" -silent
echo "Saved in $out:"
ls -1 "$out"
