#!/usr/bin/env bash
# tools/check_package.sh BUILD_DIR
#
# Makes the Debian package of a built BUILD_DIR with cpack (BUILD_DIR/package/),
# installs it on this machine with apt-get (as root, or with sudo) and tries the
# installed programs from the installed files only: in a fresh temporary folder
# outside the repository, with a PATH of the system's folders alone and nothing of
# the user's environment. The package stays installed; `apt-get remove rcplan`
# removes it.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CMakeCache.txt" ]; then
  echo "usage: tools/check_package.sh BUILD_DIR (a configured and built folder)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() {
  echo "ok: $*"
}

# The package.
out=$build/package
rm -rf "$out"
mkdir -p "$out"
if ! cpack_log=$(cd "$build" && cpack -G DEB -B "$out" 2>&1); then
  echo "$cpack_log" >&2
  echo "error: cpack -G DEB failed" >&2
  exit 1
fi
debs=("$out"/rcplan_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "error: cpack made no single rcplan_*.deb in $out" >&2
  exit 1
fi
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"

# Installed as a user installs it. apt-get reads a local package as its own user,
# so it gets a copy in a folder that user can read.
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
    echo "error: installing the package needs root or sudo" >&2
    exit 1
  fi
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chmod 755 "$home"
mkdir "$home/package"
cp "$deb" "$home/package/"
chmod -R a+rX "$home/package"
local_deb=$home/package/$(basename "$deb")
install_package() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$local_deb"
}
echo "== apt-get install -y --reinstall ./$(basename "$deb")"
if ! install_package; then
  # The lists may be older than the libraries the package depends on.
  "${sudo[@]}" apt-get update -qq
  install_package
fi
if [ "$(dpkg-query -W -f='${Status} ${Version}' rcplan 2>/dev/null)" != "install ok installed $version" ]; then
  echo "error: rcplan $version is not installed after apt-get install" >&2
  exit 1
fi

# Some slimmed systems tell dpkg to leave manual pages and documents out.
if grep -hqs -e '^path-exclude[= ]*/usr/share/\(man\|doc\)' /etc/dpkg/dpkg.cfg.d/*; then
  echo "note: dpkg here leaves out files under /usr/share/man or /usr/share/doc (path-exclude in /etc/dpkg/dpkg.cfg.d/):" \
    "the manual pages' and examples' checks fail for that reason" >&2
fi

# Everything below runs the installed files: in a fresh folder, PATH without the
# build tree, HOME a fresh folder too.
work=$home/work
mkdir "$work"
installed() {
  (cd "$work" && env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@")
}
expect_output() {  # expect_output WHAT EXPECTED COMMAND...
  local what=$1 expected=$2 got status=0
  shift 2
  got=$(installed "$@" 2>&1) || status=$?
  if [ $status -ne 0 ]; then
    fail "$what: exit status $status ($got)"
  elif [ "$got" != "$expected" ]; then
    fail "$what: printed '$got', not '$expected'"
  else
    pass "$what"
  fi
}

examples=/usr/share/doc/rcplan/examples
# rcplan-gui and rcplan-plot are built with the window program only.
programs=(rcplan)
gui=no
if grep -q '^RCPLAN_BUILD_GUI:BOOL=ON$' "$build/CMakeCache.txt"; then
  programs+=(rcplan-gui rcplan-plot)
  gui=yes
fi
for program in "${programs[@]}"; do
  where=$(installed sh -c "command -v $program" || true)
  [ "$where" = "/usr/bin/$program" ] && pass "$program is /usr/bin/$program" || fail "$program found as '$where'"
  expect_output "$program --version" "$program $version" "$program" --version
  page=$(installed man -w "$program" 2>&1 || true)
  [ "$page" = "/usr/share/man/man1/$program.1.gz" ] && pass "man -w $program" || fail "man -w $program gives '$page'"
  if ! text=$(installed env MANWIDTH=80 man -P cat "$program" 2>&1); then
    fail "man -P cat $program: $text"
  elif ! grep -q "^NAME" <<<"$text" || ! grep -q "^SYNOPSIS" <<<"$text" || ! grep -q "$program $version" <<<"$text"; then
    fail "man -P cat $program: no NAME, SYNOPSIS or version in the page"
  else
    pass "man -P cat $program"
  fi
done
# rcplan's page holds every command's options.
if installed env MANWIDTH=200 man -P cat rcplan 2>/dev/null | grep -q -e '--seed-value S'; then
  pass "man rcplan lists the commands' options"
else
  fail "man rcplan lacks the commands' options"
fi

# A run and a pricing on installed examples give what the built program gives.
if ! installed rcplan cost "$examples/random_4x4_seed1.txt" >"$home/cost.txt" 2>&1; then
  fail "rcplan cost on an installed example: $(cat "$home/cost.txt")"
elif ! (cd "$work" && "$build/cli/rcplan" cost "$examples/random_4x4_seed1.txt") | cmp -s - "$home/cost.txt"; then
  fail "rcplan cost: the installed program prices the example otherwise than the built one"
else
  pass "rcplan cost $examples/random_4x4_seed1.txt: $(cat "$home/cost.txt")"
fi
run=(run --network "$examples/random_6x6_seed2.txt" --iterations 5 --population 10 --quiet)
if ! log=$(installed rcplan "${run[@]}" 2>&1); then
  fail "rcplan run on an installed example: $log"
else
  mkdir "$home/built"
  (cd "$home/built" && "$build/cli/rcplan" "${run[@]}" >/dev/null 2>&1) || true
  if [ -f "$work/Files/optimum" ] && cmp -s "$work/Files/optimum" "$home/built/Files/optimum"; then
    pass "rcplan run on an installed example: Files/optimum as the built program's"
  else
    fail "rcplan run on an installed example: Files/optimum missing or unlike the built program's"
  fi
fi

# A study of the installed plan, its plots drawn by the installed rcplan-plot.
if ! log=$(installed rcplan study run "$examples/selections.toml" --store study.sqlite 2>&1); then
  fail "rcplan study run on the installed plan: $log"
elif [ $gui = no ]; then
  pass "rcplan study run on the installed plan"
elif ! log=$(installed rcplan study report study.sqlite --plots plots 2>&1); then
  fail "rcplan study report --plots: $log"
elif [ ! -s "$work/plots/random_4x4_seed1-final-costs.png" ]; then
  fail "rcplan study report --plots drew no plots with the installed rcplan-plot"
else
  pass "rcplan study run and report --plots on the installed plan, drawn by the installed rcplan-plot"
fi

if [ $gui = yes ]; then
  help=$(installed rcplan-gui --help 2>&1 | head -n 1)
  [ "$help" = "Usage: rcplan-gui [options]" ] && pass "rcplan-gui --help names the program" ||
    fail "rcplan-gui --help begins '$help'"
  # The window looks for its help in the data folder beside its bin/.
  if cmp -s /usr/bin/../share/rcplan/help/pomoc.html "$source/help/pomoc.html"; then
    pass "the help is installed where the window looks: /usr/share/rcplan/help/pomoc.html"
  else
    fail "no help at /usr/share/rcplan/help/pomoc.html"
  fi
  desktop=/usr/share/applications/rcplan-gui.desktop
  if [ ! -f "$desktop" ] || ! grep -q '^Exec=rcplan-gui$' "$desktop"; then
    fail "no menu entry $desktop starting rcplan-gui"
  elif command -v desktop-file-validate >/dev/null 2>&1 && ! desktop-file-validate "$desktop"; then
    fail "desktop-file-validate $desktop"
  else
    pass "menu entry $desktop"
  fi
fi

# The Python module, when the package holds one.
if dpkg -L rcplan | grep -q '/dist-packages/rcplan'; then
  if where=$(installed /usr/bin/python3 -c "import rcplan, os; print(os.path.dirname(os.path.abspath(rcplan.__file__)))" 2>&1) &&
    [[ $where == /usr/lib/python3/dist-packages* ]]; then
    pass "/usr/bin/python3 -c 'import rcplan' ($where)"
  else
    fail "/usr/bin/python3 -c 'import rcplan': $where"
  fi
else
  echo "note: the package holds no Python module; import rcplan not tried"
fi

if [ $failures -ne 0 ]; then
  echo "== the installed package failed $failures check(s)" >&2
  exit 1
fi
echo "== the installed package passed every check (it stays installed: apt-get remove rcplan removes it)"
