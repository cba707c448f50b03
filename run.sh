#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window program rcplan-gui with the
# arguments given. Without a display it says so and makes one default run of the
# command-line program instead.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
rcplan_install_packages "${RCPLAN_PACKAGES[@]}"
rcplan_build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty, QT_QPA_PLATFORM is unset);" >&2
  echo "run.sh: running one default run without a window: build/cli/rcplan run --progress" >&2
  exec build/cli/rcplan run --progress
fi
exec build/ui/rcplan-gui "$@"
