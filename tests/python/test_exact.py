"""rcplan.exact: the optimum, an optimal layout and their count as rcplan exact
gives them, and its refusals."""

import os
import signal
import threading

import numpy as np
import pytest

import rcplan
from conftest import EXAMPLES, cli_json, run_cli


def small_networks():
    rng = np.random.default_rng(4)
    ties = rcplan.Network(np.ones((4, 4), dtype=int), np.zeros((4, 4), dtype=int))  # many optimal layouts
    return {
        "4x4": rcplan.Network.load(EXAMPLES / "random_4x4_seed1.txt"),
        "5x5": rcplan.Network(rng.integers(0, 100, (5, 5)), rng.integers(0, 200, (5, 5))),
        "6x6": rcplan.Network.load(EXAMPLES / "random_6x6_seed2.txt"),
        "ties": ties,
        "3x3 negative": rcplan.Network(rng.integers(-50, 100, (3, 3)), rng.integers(-5, 200, (3, 3))),
    }


@pytest.mark.parametrize("model", ["rcplan", "literature"])
@pytest.mark.parametrize("name, method", [("4x4", "auto"), ("5x5", "auto"), ("6x6", "auto"), ("ties", "auto"),
                                          ("5x5", "branch-and-bound"), ("3x3 negative", "enumerate")])
def test_exact_gives_what_rcplan_exact_gives(saved, tmp_path, model, name, method):
    net = small_networks()[name]
    cli = cli_json("exact", "--network", saved(net), "--cost-model", model, "--method", method, "--json",
                   "--workdir", tmp_path)
    got = rcplan.exact(net, model=model, method=method, threads=2)
    assert got.proven and cli["proven"]
    assert (got.cost, got.total, got.layout_text) == (cli["cost"], cli["total"], cli["layout"])
    assert got.optimal_count == got.optimal_layouts == cli["optimal_layouts"] and got.optimum == got.cost
    assert got.method == cli["method"] and got.model == model
    assert got.lower_bound_cost is None
    assert net.cost(got.layout, model=model) == got.cost
    assert got.layout.shape == (net.size, net.size)


def test_any_thread_count_gives_the_same_optimum():
    net = small_networks()["6x6"]
    results = [rcplan.exact(net, threads=threads) for threads in (1, 3)]
    assert len({(r.cost, r.layout_text, r.optimal_count) for r in results}) == 1


def test_networks_the_exact_search_does_not_take_are_refused(saved, tmp_path):
    rng = np.random.default_rng(2)
    call = rng.integers(0, 100, (6, 6))
    call[2, 3] = -3
    negative = rcplan.Network(call, rng.integers(0, 200, (6, 6)))
    for net, options in [(rcplan.Network.generate(9, 1), []), (negative, []),
                         (rcplan.Network.generate(7, 1), ["--method", "enumerate"])]:
        cli = run_cli("exact", "--network", saved(net), *options, "--workdir", tmp_path, check=False).stderr
        method = options[1] if options else "auto"
        with pytest.raises(ValueError) as raised:
            rcplan.exact(net, method=method)
        message = str(raised.value)
        assert message.startswith("rcplan exact: ")
        # The command line names its options where Python names its keywords.
        assert message.split(" (use")[0] in cli
    with pytest.raises(ValueError, match="method: 'fast' is not one of auto, enumerate, branch-and-bound"):
        rcplan.exact(small_networks()["4x4"], method="fast")


def test_the_optimum_is_written_only_to_a_workdir_asked_for(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    net = small_networks()["4x4"]
    rcplan.exact(net)
    assert list(tmp_path.iterdir()) == []
    got = rcplan.exact(net, workdir=tmp_path / "w")
    assert got.layout_text in (tmp_path / "w" / "Files" / "optimum").read_text()


def test_ctrl_c_stops_the_search_with_the_best_found_so_far():
    net = rcplan.Network.load(EXAMPLES / "random_8x8_seed3.txt")  # minutes of branch and bound
    timer = threading.Timer(1.0, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        got = rcplan.exact(net, force=True, threads=2)
    finally:
        timer.cancel()
    assert not got.proven and got.optimal_count is None
    assert got.seconds < 60
    assert net.cost(got.layout) == got.cost
    assert got.lower_bound_cost <= got.cost


def test_the_result_unpacks_as_optimum_layout_count_and_proof():
    net = small_networks()["4x4"]
    got = rcplan.exact(net)
    optimum, layout, count, proven = got
    assert (optimum, count, proven) == (got.cost, got.optimal_count, True)
    np.testing.assert_array_equal(layout, got.layout)
    assert got[-1] is True and len(got) == 4
