"""The example script runs and tells the methods' results."""

import os
import subprocess
import sys

from conftest import EXAMPLES


def test_the_example_compares_the_methods(tmp_path):
    process = subprocess.run(
        [sys.executable, EXAMPLES / "compare_methods.py", "--size", "8", "--seeds", "2", "--iterations", "5",
         "--evaluations", "2000", "--plot", tmp_path / "plot.png"],
        capture_output=True, text=True, env=dict(os.environ), cwd=tmp_path, timeout=300)
    assert process.returncode == 0, process.stderr
    lines = process.stdout.splitlines()
    assert lines[0].startswith("<rcplan.Network 8 x 8")
    assert any(line.startswith("solver,     rcplan model") for line in lines)
    assert any(line.startswith("solver, literature model") for line in lines)
    assert any(line.startswith("  ga: mean") for line in lines)
    assert any(line.startswith("tabu: mean") for line in lines)
    assert ("plot:" in process.stdout) == (tmp_path / "plot.png").exists()


def test_the_graph_example_plans_a_graph_network(tmp_path):
    process = subprocess.run(
        [sys.executable, EXAMPLES / "graph_methods.py", "--sites", "800", "--towns", "4", "--evaluations", "5000"],
        capture_output=True, text=True, env=dict(os.environ), cwd=tmp_path, timeout=300)
    assert process.returncode == 0, process.stderr
    lines = process.stdout.splitlines()
    assert lines[0].startswith("<rcplan.GraphNetwork 12 cells")
    assert any(line.startswith("towers: optimum") for line in lines)
    assert any(line.startswith("<rcplan.GraphNetwork 800 cells") for line in lines)
    assert any(line.strip().startswith("solver: cost") for line in lines)
    assert any(line.strip().startswith("countryside:") for line in lines)
