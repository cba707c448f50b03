"""What the module's tests share: the built rcplan to check against, and
networks written where it can read them."""

import json
import os
import pathlib
import subprocess

import pytest

import rcplan

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = REPOSITORY / "examples"


def rcplan_binary():
    binary = os.environ.get("RCPLAN_BINARY")
    if not binary or not os.access(binary, os.X_OK):
        pytest.fail("RCPLAN_BINARY must name the built rcplan (ctest sets it)")
    return binary


def run_cli(*arguments, check=True, cwd=None):
    """Runs the built rcplan; its completed process (text output)."""
    process = subprocess.run([rcplan_binary(), *map(str, arguments)], capture_output=True, text=True,
                             cwd=cwd, timeout=300)
    if check and process.returncode != 0:
        raise AssertionError(f"rcplan {' '.join(map(str, arguments))} ended with {process.returncode}: "
                             f"{process.stderr}")
    return process


def cli_json(*arguments, cwd=None):
    return json.loads(run_cli(*arguments, cwd=cwd).stdout)


def digits15(value):
    """A cost as the command line prints it, 15 significant digits, read back."""
    return float(f"{value:.15g}")


@pytest.fixture
def saved(tmp_path):
    """Writes a network to a file of the test's own folder; the file's path."""
    count = [0]

    def save(net):
        count[0] += 1
        path = tmp_path / f"network{count[0]}.txt"
        net.save(path)
        return path

    return save


def layout_text(layout):
    return "".join("1" if flag else "0" for flag in layout.ravel())
