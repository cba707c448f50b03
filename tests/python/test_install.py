"""cmake --install puts the module where Debian's Python finds it, and it works
from there alone."""

import os
import pathlib
import subprocess
import sys

import pytest


def test_the_installed_module_imports_and_prices(tmp_path):
    build = os.environ.get("RCPLAN_BUILD_DIR")
    cmake = os.environ.get("RCPLAN_CMAKE")
    if not build or not cmake:
        pytest.fail("RCPLAN_BUILD_DIR and RCPLAN_CMAKE must be set (ctest sets them)")
    prefix = tmp_path / "usr"
    subprocess.run([cmake, "--install", build, "--prefix", prefix, "--component", "python"], check=True,
                   capture_output=True, timeout=300)
    (module,) = (prefix / "lib" / "python3" / "dist-packages").glob("rcplan*.so")
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    environment["PYTHONPATH"] = str(module.parent)
    check = ("import rcplan, pathlib; assert pathlib.Path(rcplan.__file__).parent == pathlib.Path(%r); "
             "print(rcplan.Network.generate(4, 1).cost())" % str(module.parent))
    process = subprocess.run([sys.executable, "-c", check], env=environment, cwd=tmp_path, capture_output=True,
                             text=True, timeout=60)
    assert process.returncode == 0, process.stderr
    assert float(process.stdout) > 0
