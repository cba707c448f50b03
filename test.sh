#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
rcplan_install_packages "${RCPLAN_PACKAGES[@]}"
rcplan_build build
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --no-tests=error --parallel "$(nproc)"
