#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests through ctest.
#
#   ./test.sh                 every test, built into build/
#   ./test.sh --sanitize      every test but the windows', built with AddressSanitizer
#                             and UndefinedBehaviorSanitizer into build-sanitize/
#   ./test.sh --fuzz SECONDS  builds the libFuzzer targets with clang into build-fuzz/
#                             and runs each of them for SECONDS (all at once, at most
#                             one per core); what they find is left in build-fuzz/findings/
#   ./test.sh --package       builds build/ as ./test.sh does, makes the Debian package
#                             (cpack -G DEB), installs it with apt-get and tries the
#                             installed programs, manual pages and examples
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

usage() {
  sed -n '4,12s/^# \{0,1\}//p' "$0"
}

mode=all
fuzz_seconds=
case "${1:-}" in
  "") ;;
  --sanitize) mode=sanitize ;;
  --package) mode=package ;;
  --fuzz)
    mode=fuzz
    fuzz_seconds=${2:-}
    if ! [[ $fuzz_seconds =~ ^[1-9][0-9]*$ ]]; then
      echo "error: --fuzz needs a number of seconds, for example: ./test.sh --fuzz 60" >&2
      exit 2
    fi
    ;;
  -h | --help) usage; exit 0 ;;
  *) echo "error: unknown option '$1'" >&2; usage >&2; exit 2 ;;
esac

run_ctest() {
  (cd "$1" && ctest --output-on-failure --no-tests=error --parallel "$(nproc)")
}

case $mode in
  all)
    rcplan_install_packages "${RCPLAN_PACKAGES[@]}"
    rcplan_build build
    export QT_QPA_PLATFORM=offscreen
    run_ctest build
    ;;
  sanitize)
    rcplan_install_packages "${RCPLAN_PACKAGES[@]}"
    # -O1 with line tables only: half the compile time of -O2 -g, still full stack
    # traces; assertions stay on.
    rcplan_build build-sanitize -DRCPLAN_SANITIZE=ON -DRCPLAN_BUILD_GUI=OFF -DRCPLAN_BUILD_BENCHMARKS=OFF -DRCPLAN_MPI=OFF \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
    # Every report ends the program with a failure; leaks count as failures too.
    export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    run_ctest build-sanitize
    ;;
  package)
    rcplan_install_packages "${RCPLAN_PACKAGES[@]}" "${RCPLAN_PACKAGE_PACKAGES[@]}"
    rcplan_build build
    exec tools/check_package.sh build
    ;;
  fuzz)
    rcplan_install_packages "${RCPLAN_PACKAGES[@]}" "${RCPLAN_FUZZ_PACKAGES[@]}"
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
      -DRCPLAN_FUZZ=ON -DRCPLAN_BUILD_GUI=OFF -DRCPLAN_BUILD_BENCHMARKS=OFF -DRCPLAN_MPI=OFF >/dev/null
    cmake --build build-fuzz --parallel "$(nproc)" --target rcplan_fuzz_targets
    exec tests/fuzz/run_fuzzers.sh build-fuzz "$fuzz_seconds"
    ;;
esac
