"""rcplan.run_ga and rcplan.run_tabu: the record and the per-step costs rcplan
run leaves, its parameters checked with its messages."""

import json
import os
import signal
import threading

import numpy as np
import pytest

import rcplan
from conftest import EXAMPLES, run_cli


def options(parameters):
    """rcplan run's options for the keywords of run_ga / run_tabu."""
    words = []
    for name, value in parameters.items():
        words += ["--" + name.replace("_", "-"), "" if value is None else str(value)]
    return words


def cli_record(tmp_path, method, network_file, parameters):
    history = tmp_path / "history.json"
    arguments = ["run", "--method", method, *options(parameters), "--quiet", "--history", history,
                 "--workdir", tmp_path / "cli"]
    if network_file:
        arguments += ["--network", network_file]
    run_cli(*arguments)
    (record,) = json.loads(history.read_text())
    return record


CASES = [
    ("ga", "random_10x10_seed4.txt", dict(iterations=15, seed_value=3)),
    ("ga", "random_20x20_seed5.txt", dict(iterations=10, seed_value=8, population=30, selection="tournament",
                                           mode="elite", elite_size=4, pc=0.9, pm=0.05)),
    ("ga", "random_8x8_seed3.txt", dict(iterations=12, selection="ranking", elite_percent=10,
                                         cost_model="literature", threads=2)),
    ("ga", None, dict(iterations=8, network_size=12, seed_value=21)),
    ("tabu", "random_10x10_seed4.txt", dict(iterations=15, seed_value=3)),
    ("tabu", "random_20x20_seed5.txt", dict(iterations=8, seed_value=5, operator="pair", tabu_interval=3)),
    ("tabu", "random_8x8_seed3.txt", dict(iterations=20, seed_value=6, neighbourhood="set", initial_set=4,
                                           cost_model="literature")),
    ("tabu", None, dict(iterations=10, network_size=15, seed_value=2, seed="continue")),
]


@pytest.mark.parametrize("method, network, parameters", CASES)
def test_a_run_leaves_the_record_rcplan_run_leaves(tmp_path, method, network, parameters):
    net = rcplan.Network.load(EXAMPLES / network) if network else None
    want = cli_record(tmp_path, method, EXAMPLES / network if network else None, parameters)
    run = rcplan.run_ga if method == "ga" else rcplan.run_tabu
    got = run(net, **parameters)
    stats = np.array(want.pop("stats"))
    assert want.pop("elapsed_time") and got.record.pop("elapsed_time")
    assert got.record == want
    np.testing.assert_array_equal(got.step, stats[:, 0])
    np.testing.assert_array_equal(got.minimum, stats[:, 1])
    np.testing.assert_array_equal(got.average, stats[:, 2])
    np.testing.assert_array_equal(got.maximum, stats[:, 3])
    assert got.method == method and not got.stopped
    assert got.layout_text == want["best_layout"] and str(got.best_step) == want["best_generation"]
    assert str(got.evaluations) == want["evaluations"]
    model = parameters.get("cost_model", "rcplan")
    assert got.network.cost(got.layout, model=model) == got.cost
    assert float(want["best_cost"]) == float(f"{got.cost:.15g}")
    if net is not None:
        assert got.network == net.with_layout(got.layout)


@pytest.mark.parametrize("method, parameters", [
    ("ga", dict(population=7)),
    ("ga", dict(population=None)),
    ("ga", dict(pc=1.5)),
    ("ga", dict(pm="x")),
    ("ga", dict(selection="best")),
    ("ga", dict(mode="none")),
    ("ga", dict(iterations=0)),
    ("ga", dict(iterations=501)),
    ("ga", dict(network_size=3)),
    ("ga", dict(seed="none")),
    ("ga", dict(seed="sometimes")),
    ("ga", dict(cost_model="hex")),
    ("ga", dict(threads=2000)),
    ("tabu", dict(operator="none")),
    ("tabu", dict(neighbourhood="set", initial_set=2)),
    ("tabu", dict(tabu_interval=11)),
    ("tabu", dict(iterations="ten")),
])
def test_parameters_are_checked_with_the_messages_of_rcplan_run(tmp_path, method, parameters):
    cli = run_cli("run", "--method", method, "--network-size", 6, *options(parameters), "--quiet",
                  "--workdir", tmp_path, check=False)
    assert cli.returncode != 0
    run = rcplan.run_ga if method == "ga" else rcplan.run_tabu
    with pytest.raises(ValueError) as raised:
        run(None, **{"network_size": 6, **parameters})
    message = str(raised.value)
    assert message and message in cli.stderr


def test_other_keywords_and_types_are_refused():
    with pytest.raises(TypeError, match="run_ga\\(\\) got an unexpected keyword argument 'generations'"):
        rcplan.run_ga(None, generations=10)
    with pytest.raises(TypeError, match="population: a number or a text is needed, not bool"):
        rcplan.run_ga(None, population=True)
    with pytest.raises(TypeError, match="takes model or cost_model, not both"):
        rcplan.run_tabu(None, model="rcplan", cost_model="rcplan")
    with pytest.raises(ValueError, match="--seed-value: '-1' is not a decimal number from 0 to 4294967295"):
        rcplan.run_tabu(None, seed_value=-1)


def test_files_go_only_to_the_workdir_asked_for(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    net = rcplan.Network.load(EXAMPLES / "random_6x6_seed2.txt")
    rcplan.run_ga(net, iterations=3)
    rcplan.run_tabu(None, iterations=3, network_size=5)
    assert list(tmp_path.iterdir()) == []
    rcplan.run_tabu(net, iterations=3, workdir=tmp_path / "w")
    assert (tmp_path / "w" / "Files" / "optimum").is_file()


def test_ctrl_c_stops_a_run_and_keeps_its_best():
    net = rcplan.Network.generate(100, 4)
    timer = threading.Timer(1.0, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        run = rcplan.run_ga(net, iterations=500, population=100, threads=2)
    finally:
        timer.cancel()
    assert run.stopped
    assert 0 < len(run.minimum) < 500
    assert run.record["completed_count"] == str(len(run.minimum))
    assert run.network.cost(run.layout) == run.cost == run.minimum.min()


def test_a_progress_returning_false_stops_a_run():
    net = rcplan.Network.generate(100, 4)
    calls = []

    def progress(seconds, best):
        calls.append(best)
        return False

    run = rcplan.run_ga(net, iterations=500, population=100, threads=2, progress=progress)
    assert run.stopped and len(calls) == 1
    assert 0 < len(run.minimum) < 500 and run.cost <= calls[0]
