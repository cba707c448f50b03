#!/usr/bin/env bash
# Installs what is missing, builds, and starts rcplan with the arguments given.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
rcplan_install_packages "${RCPLAN_PACKAGES[@]}"
rcplan_build build
exec build/cli/rcplan "$@"
