# Shared set-up of run.sh and test.sh: installs the Debian packages the build needs
# (only those missing) and configures and builds into build/ (or the folder given).
# Sourced, not run.

RCPLAN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev qt6-translations-l10n qt6-tools-dev qt6-l10n-tools
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  libsqlitecpp-dev libsqlite3-dev libtomlplusplus-dev libboost-math-dev libopenmpi-dev openmpi-bin
  libcgal-dev libgmp-dev libmpfr-dev
  xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core
  help2man
  pybind11-dev python3-dev python3-numpy python3-pytest
)

# What making and trying the Debian package needs on top (./test.sh --package):
# dpkg-shlibdeps and file for cpack, man for reading the installed pages.
RCPLAN_PACKAGE_PACKAGES=(dpkg-dev file man-db)

# What the libFuzzer targets need on top: clang and its runtime libraries
# (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer). Installed only when
# fuzzing is asked for.
RCPLAN_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev llvm-14)

rcplan_install_packages() {
  local wanted=("$@") missing=() pkg
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "error: packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
      return 1
    fi
  fi
  "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# rcplan_build BUILD_DIR [extra cmake options...]
rcplan_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null &&
    cmake --build "$dir" --parallel "$(nproc)"
}
