"""rcplan.solve: the layout and cost rcplan solve finds, its checks, its progress
and a search stopped from Python keeping its best."""

import math
import os
import signal
import threading
import time

import numpy as np
import pytest

import rcplan
from conftest import EXAMPLES, cli_json, run_cli


@pytest.mark.parametrize("network, model, seed, evaluations, threads", [
    ("random_10x10_seed4.txt", "rcplan", 1, 20000, 1),
    ("random_10x10_seed4.txt", "literature", 7, 20000, 1),
    ("random_20x20_seed5.txt", "rcplan", 3, 50000, 1),
    ("random_20x20_seed5.txt", "literature", 4294967295, 30000, 1),
    ("random_20x20_seed5.txt", "rcplan", 12, 40000, 2),
    ("generated 31 seed 6", "rcplan", 2, 30000, 1),
    ("random_4x4_seed1.txt", "literature", 5, 0, 1),
])
def test_solve_finds_what_rcplan_solve_finds(saved, tmp_path, network, model, seed, evaluations, threads):
    net = (rcplan.Network.generate(31, 6) if network.startswith("generated")
           else rcplan.Network.load(EXAMPLES / network))
    cli = cli_json("solve", "--network", saved(net), "--seed-value", seed, "--evaluations", evaluations,
                   "--threads", threads, "--cost-model", model, "--json", "--workdir", tmp_path)
    result = rcplan.solve(net, evaluations=evaluations, seed=seed, threads=threads, model=model)
    assert result.cost == cli["cost"]
    assert result.layout_text == cli["layout"]
    assert result.evaluations == cli["evaluations"]
    assert result.threads == threads and result.seed == seed and result.model == model
    assert not result.stopped
    assert result.layout.shape == (net.size, net.size) and result.layout.dtype == np.int8
    assert net.cost(result.layout, model=model) == result.cost
    if model == "literature":
        assert result.total == cli["total"]
        assert result.total / net.total_call_weight == result.cost
    else:
        assert result.total is None
    assert 0 <= result.seconds_to_best <= result.seconds


def test_solve_starts_from_the_layout_given(saved, tmp_path):
    net = rcplan.Network.load(EXAMPLES / "random_20x20_seed5.txt")
    start = rcplan.solve(net, evaluations=200000, seed=1, threads=1).layout  # better than any short search
    cli = cli_json("solve", "--network", saved(net.with_layout(start)), "--seed-value", 9, "--evaluations", 1000,
                   "--threads", 1, "--json", "--workdir", tmp_path)
    result = rcplan.solve(net, evaluations=1000, seed=9, threads=1, start=start)
    assert (result.cost, result.layout_text) == (cli["cost"], cli["layout"])
    assert result.cost <= net.cost(start) < rcplan.solve(net, evaluations=1000, seed=9, threads=1).cost


NET = rcplan.Network.generate(8, 1)


@pytest.mark.parametrize("arguments, error, words", [
    (dict(seconds=-1), ValueError, "seconds: -1 is outside 0 to 1e9"),
    (dict(seconds=2e9), ValueError, "seconds: 2000000000.0 is outside 0 to 1e9"),
    (dict(seconds=math.nan), ValueError, "seconds: nan is not a number of seconds"),
    (dict(seconds="1"), TypeError, "seconds: a number of seconds is needed, not str"),
    (dict(evaluations=-1), ValueError, "evaluations must be a whole number from 0 to 1152921504606846976"),
    (dict(evaluations=2**61), ValueError, "evaluations must be a whole number"),
    (dict(evaluations=10.0), TypeError, "evaluations must be a whole number"),
    (dict(seed=-1), ValueError, "seed must be a whole number from 0 to 4294967295"),
    (dict(seed=2**32), ValueError, "seed must be a whole number from 0 to 4294967295"),
    (dict(threads=5000), ValueError, "threads must be a whole number from 0 to 1024"),
    (dict(threads=True), TypeError, "threads must be a whole number"),
    (dict(model="hex"), ValueError, "model: 'hex' is not one of rcplan, literature"),
    (dict(start=np.ones((7, 7), dtype=bool)), ValueError, "start: shape (7, 7) is not (8, 8) or (64,)"),
    (dict(progress=5), TypeError, "progress: a callable is needed, not int"),
])
def test_wrong_parameters_are_refused(arguments, error, words):
    with pytest.raises(error) as raised:
        rcplan.solve(NET, **{"evaluations": 100, **arguments})
    assert words in str(raised.value)


def test_networks_the_solver_does_not_take_are_refused(saved, tmp_path):
    small = rcplan.Network.generate(3, 1)
    cli = run_cli("solve", "--network", saved(small), "--workdir", tmp_path, check=False).stderr
    with pytest.raises(ValueError, match="the network has 3 cells a side; the solver takes 4 to 100"):
        rcplan.solve(small, evaluations=10)
    assert "3 cells a side; the solver takes 4 to 100" in cli
    quiet = rcplan.Network(np.zeros((5, 5), dtype=int), np.ones((5, 5), dtype=int))
    cli = run_cli("solve", "--network", saved(quiet), "--workdir", tmp_path, check=False).stderr.strip()
    with pytest.raises(ValueError) as raised:
        rcplan.solve(quiet, evaluations=10)
    assert str(raised.value) == cli


def test_files_go_only_to_the_workdir_asked_for(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    rcplan.solve(NET, evaluations=1000, threads=1)
    assert list(tmp_path.iterdir()) == []
    result = rcplan.solve(NET, evaluations=1000, threads=1, workdir=tmp_path / "w")
    optimum = (tmp_path / "w" / "Files" / "optimum").read_text()
    assert result.layout_text in optimum


BIG = rcplan.Network.generate(60, 3)


def test_progress_is_called_at_most_ten_times_a_second_with_the_best_so_far():
    calls = []
    caller = threading.get_ident()

    def progress(seconds, best):
        calls.append((time.monotonic(), seconds, best, threading.get_ident()))

    result = rcplan.solve(BIG, seconds=1.5, threads=2, progress=progress)
    assert 1 <= len(calls) <= 16
    assert all(thread == caller for *_, thread in calls)
    gaps = [later[0] - earlier[0] for earlier, later in zip(calls, calls[1:])]
    assert all(gap >= 0.09 for gap in gaps), gaps
    bests = [best for _, _, best, _ in calls]
    assert bests == sorted(bests, reverse=True) and result.cost <= bests[-1]


def stop_keeps_the_best(result, budget):
    assert result.stopped
    assert result.seconds < budget / 2
    assert result.evaluations > 0
    assert BIG.cost(result.layout) == result.cost


@pytest.mark.parametrize("stop", ["raise KeyboardInterrupt", "return False"])
def test_a_search_stopped_by_its_progress_keeps_its_best(stop):
    seen = []

    def progress(seconds, best):
        seen.append(best)
        if stop == "raise KeyboardInterrupt":
            raise KeyboardInterrupt
        return False

    result = rcplan.solve(BIG, seconds=60, threads=2, progress=progress)
    stop_keeps_the_best(result, 60)
    assert len(seen) == 1 and result.cost <= seen[0]


def test_ctrl_c_stops_the_search_and_keeps_its_best():
    timer = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        result = rcplan.solve(BIG, seconds=60, threads=2)
    finally:
        timer.cancel()
    stop_keeps_the_best(result, 60)


def test_another_error_of_progress_stops_the_search_and_is_raised():
    def progress(seconds, best):
        raise ZeroDivisionError("mine")

    start = time.monotonic()
    with pytest.raises(ZeroDivisionError, match="mine"):
        rcplan.solve(BIG, seconds=60, threads=2, progress=progress)
    assert time.monotonic() - start < 30
