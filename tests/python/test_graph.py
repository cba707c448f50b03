"""Graph networks from Python: loaded, generated, converted and made from data as
the command line reads, draws and converts them; priced, searched and enumerated
to the bit as rcplan cost, solve and exact do; faults refused with the reader's
words."""

import os
import pickle
import signal
import threading
import warnings

import numpy as np
import pytest

import rcplan
from conftest import EXAMPLES, cli_json, digits15, run_cli

TOWERS = EXAMPLES / "graph_towers.csv"
OWN_MODEL_REFUSED = ("the rcplan cost model is defined by its six moves on the square grid and does not price "
                     "a graph network; use --cost-model literature")


def cli_graph(kind, tmp_path):
    """A graph network and a graph file of it written by the command line."""
    path = tmp_path / f"{kind.replace(' ', '_')}.csv"
    if kind == "towers":
        return rcplan.GraphNetwork.load(TOWERS), TOWERS
    if kind == "generated uniform":
        run_cli("network", "convert", "--sites", 400, "--seed-value", 5, path)
        return rcplan.GraphNetwork.generate(400, seed=5), path
    if kind == "generated towns":
        run_cli("network", "convert", "--sites", 300, "--towns", 4, "--seed-value", 9, path)
        return rcplan.GraphNetwork.generate(300, seed=9, towns=4), path
    if kind == "grid":
        run_cli("network", "convert", EXAMPLES / "random_8x8_seed3.txt", path)
        return rcplan.GraphNetwork.from_grid(rcplan.Network.load(EXAMPLES / "random_8x8_seed3.txt")), path
    raise ValueError(kind)


KINDS = ["towers", "generated uniform", "generated towns", "grid"]


def layouts_of(graph):
    rng = np.random.default_rng(graph.cell_count)
    n = graph.cell_count
    return {
        "own": graph.reporting,
        "none": np.zeros(n, dtype=bool),
        "all": np.ones(n, dtype=np.int8),
        "sparse": (rng.random(n) < 0.15).astype(np.int64),
        "dense": rng.random(n) < 0.7,
    }


@pytest.mark.parametrize("kind", KINDS)
def test_a_graph_is_the_network_of_its_file(tmp_path, kind):
    graph, path = cli_graph(kind, tmp_path)
    assert graph == rcplan.GraphNetwork.load(path)
    mine = tmp_path / "mine.csv"
    graph.save(mine)
    run_cli("network", "convert", path, tmp_path / "theirs.csv")
    assert mine.read_bytes() == (tmp_path / "theirs.csv").read_bytes()
    assert graph.info() == cli_json("network", "info", path, "--json")
    assert rcplan.GraphNetwork.load(mine) == graph
    assert pickle.loads(pickle.dumps(graph)) == graph
    edges = graph.edges
    assert edges.shape == (graph.info()["edges"], 2) and edges.dtype == np.int32
    assert (edges[:, 0] < edges[:, 1]).all()
    assert len(graph.ids) == graph.cell_count == len(graph.call) == len(graph.update) == len(graph.reporting)


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("which", ["own", "none", "all", "sparse", "dense"])
def test_costs_and_vicinities_are_those_of_rcplan_cost(tmp_path, kind, which):
    graph, _ = cli_graph(kind, tmp_path)
    layout = layouts_of(graph)[which]
    file = tmp_path / "priced.csv"
    graph.with_layout(layout).save(file)
    lines = run_cli("cost", file, "--cost-model", "literature", "--vicinity").stdout.splitlines()
    assert [line.split()[0] for line in lines[:-1]] == graph.ids
    vicinities = np.array([int(line.split()[1]) for line in lines[:-1]])
    total, printed = lines[-1].split()
    value = graph.cost(layout)
    assert value == int(total) / graph.total_call_weight
    assert digits15(value) == float(printed)
    assert graph.total(layout) == int(total)
    np.testing.assert_array_equal(graph.vicinities(layout), vicinities)
    if which == "own":
        assert graph.cost() == value
    many = graph.cost_many(np.stack([np.asarray(layout, dtype=np.int8)] * 3 + [np.zeros(graph.cell_count, np.int8)]))
    assert many.tolist() == [value] * 3 + [graph.cost(np.zeros(graph.cell_count, dtype=int))]


def test_a_grid_as_a_graph_prices_as_the_grid():
    net = rcplan.Network.load(EXAMPLES / "random_10x10_seed4.txt")
    graph = rcplan.GraphNetwork.from_grid(net)
    rng = np.random.default_rng(3)
    layouts = rng.integers(0, 2, (200, 100)).astype(np.int8)
    np.testing.assert_array_equal(graph.cost_many(layouts), net.cost_many(layouts, model="literature"))
    np.testing.assert_array_equal(graph.cost_many(layouts, threads=1), graph.cost_many(layouts, threads=4))
    assert graph.ids == [str(p) for p in range(100)]
    np.testing.assert_array_equal(graph.call, net.call.ravel())
    np.testing.assert_array_equal(graph.vicinities(layouts[0]), net.vicinities(layouts[0], model="literature").ravel())


@pytest.mark.parametrize("kind, seed, evaluations, threads", [
    ("towers", 1, 2000, 1),
    ("generated towns", 8, 30000, 3),
    ("generated uniform", 3, 20000, 1),
    ("generated towns", 4294967295, 15000, 1),
    ("grid", 7, 10000, 1),
    ("grid", 2, 0, 1),
])
def test_solve_finds_what_rcplan_solve_finds(tmp_path, kind, seed, evaluations, threads):
    graph, path = cli_graph(kind, tmp_path)
    cli = cli_json("solve", "--network", path, "--cost-model", "literature", "--seed-value", seed,
                   "--evaluations", evaluations, "--threads", threads, "--json", "--workdir", tmp_path)
    result = rcplan.solve(graph, evaluations=evaluations, seed=seed, threads=threads)
    assert result.cost == cli["cost"]
    assert result.layout_text == cli["layout"]
    assert result.total == cli["total"]
    assert result.evaluations == cli["evaluations"]
    assert result.layout.shape == (graph.cell_count,) and result.layout.dtype == np.int8
    assert graph.cost(result.layout) == result.cost
    assert result.model == "literature" and not result.stopped


def test_solve_starts_from_the_layout_given_and_writes_only_to_its_workdir(tmp_path):
    graph = rcplan.GraphNetwork.generate(200, seed=2)
    start = np.zeros(graph.cell_count, dtype=bool)
    file = tmp_path / "start.csv"
    graph.with_layout(start).save(file)
    cli = cli_json("solve", "--network", file, "--cost-model", "literature", "--seed-value", 6,
                   "--evaluations", 5000, "--threads", 1, "--json", "--workdir", tmp_path / "cli")
    work = tmp_path / "work"
    result = rcplan.solve(graph, evaluations=5000, seed=6, threads=1, start=start, workdir=work)
    assert result.layout_text == cli["layout"] and result.cost == cli["cost"]
    assert (work / "Files" / "optimum").read_bytes() == (tmp_path / "cli" / "Files" / "optimum").read_bytes()


@pytest.mark.parametrize("stop", ["raise KeyboardInterrupt", "return False"])
def test_a_search_stopped_by_its_progress_keeps_its_best(stop):
    graph = rcplan.GraphNetwork.generate(20000, seed=1, towns=10)
    seen = []

    def progress(seconds, best):
        seen.append(best)
        if stop == "raise KeyboardInterrupt":
            raise KeyboardInterrupt
        return False

    result = rcplan.solve(graph, seconds=600, threads=2, progress=progress)
    assert result.stopped and len(seen) == 1 and result.cost <= seen[0]
    assert graph.cost(result.layout) == result.cost


def test_ctrl_c_stops_the_search_and_keeps_its_best():
    graph = rcplan.GraphNetwork.generate(20000, seed=2)
    timer = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        result = rcplan.solve(graph, seconds=600, threads=2)
    finally:
        timer.cancel()
    assert result.stopped and result.evaluations > 0
    assert graph.cost(result.layout) == result.cost


def test_another_error_of_progress_is_raised():
    graph = rcplan.GraphNetwork.generate(20000, seed=1)

    def progress(seconds, best):
        raise ZeroDivisionError("mine")

    with pytest.raises(ZeroDivisionError, match="mine"):
        rcplan.solve(graph, seconds=600, threads=2, progress=progress)


@pytest.mark.parametrize("kind", ["towers", "small grid"])
def test_exact_finds_what_rcplan_exact_finds(tmp_path, kind):
    if kind == "towers":
        graph, path = rcplan.GraphNetwork.load(TOWERS), TOWERS
    else:
        path = tmp_path / "grid.csv"
        run_cli("network", "convert", EXAMPLES / "random_4x4_seed1.txt", path)
        graph = rcplan.GraphNetwork.load(path)
    cli = cli_json("exact", "--network", path, "--cost-model", "literature", "--json", "--workdir", tmp_path)
    best = rcplan.exact(graph, threads=2)
    assert best.cost == cli["cost"] and best.total == cli["total"]
    assert best.layout_text == cli["layout"] and best.optimal_count == cli["optimal_layouts"]
    assert best.proven and best.examined == cli["layouts_examined"] and best.method == "enumerate"
    assert graph.cost(best.layout) == best.cost


def test_a_graph_made_from_data_is_the_one_its_file_holds(tmp_path):
    graph, _ = cli_graph("grid", tmp_path)
    lists = rcplan.GraphNetwork(graph.ids, graph.call, graph.update, graph.neighbours, graph.reporting,
                                graph.x, graph.y)
    assert lists == graph
    edges = rcplan.GraphNetwork(graph.ids, graph.call, graph.update, graph.edges, graph.reporting, graph.x, graph.y)
    assert edges == graph
    generated = rcplan.GraphNetwork.generate(500, seed=8)
    voronoi = rcplan.GraphNetwork(list(range(500)), generated.call, generated.update, None, generated.reporting,
                                  generated.x, generated.y)
    np.testing.assert_array_equal(voronoi.edges, generated.edges)
    assert voronoi.cost() == generated.cost()
    far = rcplan.GraphNetwork.generate(500, seed=8, max_neighbour_distance=1.0)
    near = rcplan.GraphNetwork(generated.ids, generated.call, generated.update, x=generated.x, y=generated.y,
                               max_neighbour_distance=1.0)
    np.testing.assert_array_equal(near.edges, far.edges)
    assert len(far.edges) < len(generated.edges)


def test_ids_with_commas_and_quotes_and_no_sites_are_kept(tmp_path):
    graph = rcplan.GraphNetwork(["a,b", 'say "x"', "c"], [1, 2, 3], [4, 5, 6], [[1], [0, 2], [1]], [1, 0, 0])
    assert graph.ids == ["a,b", 'say "x"', "c"] and graph.x is None and graph.sites == "none"
    np.testing.assert_array_equal(graph.edges, [[0, 1], [1, 2]])
    file = tmp_path / "quoted.csv"
    graph.save(file)
    assert rcplan.GraphNetwork.load(file) == graph
    total, _ = run_cli("cost", file, "--cost-model", "literature").stdout.split()
    assert graph.total() == int(total)


def test_neighbours_listed_on_one_side_are_neighbours_both_ways_with_a_warning():
    with pytest.warns(RuntimeWarning, match="1 neighbour was listed on one side only .*cell 0 lists cell 2"):
        graph = rcplan.GraphNetwork(["a", "b", "c"], [1, 1, 1], [1, 1, 1], [[2], [], []])
    np.testing.assert_array_equal(graph.edges, [[0, 2]])
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        rcplan.GraphNetwork(["a", "b", "c"], [1, 1, 1], [1, 1, 1], np.array([[0, 2], [2, 0], [1, 2]]))


def test_a_file_listing_neighbours_on_one_side_loads_with_the_command_lines_note(tmp_path):
    file = tmp_path / "net.csv"
    file.write_text("id,call,update,neighbours\na,1,2,b\nb,3,4,-\nc,5,6,a\n")
    with pytest.warns(RuntimeWarning) as warned:
        graph = rcplan.GraphNetwork.load(file)
    cli = run_cli("network", "info", file)
    assert len(warned) == 1 and str(warned[0].message) in cli.stderr
    np.testing.assert_array_equal(graph.edges, [[0, 1], [0, 2]])


BAD_FILES = [
    ("id,call,update,neighbours\na,1,2,b\nb,3,4,a\na,5,6,b\n", "4: id 'a' already given on line 2"),
    ("id,call,update,neighbours\na,1,2,b\nb,3,4,zz\n", "3: neighbour 'zz' is no cell's id"),
    ("id,call,update,neighbours\na,,2,-\n", "2: no call weight"),
    ("id,call,update,neighbours\na,1,-4,-\n", "2: update: '-4' is not a non-negative whole number"),
    ("id,update,neighbours\na,1,-\n", "1: no column call; a graph network needs the columns id, call and update"),
    ("", ": the file is empty: a header line with at least the columns id, call and update is expected"),
]


@pytest.mark.parametrize("text, reason", BAD_FILES)
def test_a_faulty_file_is_refused_with_the_readers_words(tmp_path, text, reason):
    file = tmp_path / "net.csv"
    file.write_text(text)
    with pytest.raises(ValueError) as raised:
        rcplan.GraphNetwork.load(file)
    assert str(raised.value) == f"{file}{':' if reason[0] != ':' else ''}{reason}"
    cli = run_cli("network", "info", file, check=False)
    assert cli.returncode != 0 and str(raised.value) in cli.stderr


def test_file_errors_are_os_errors(tmp_path):
    with pytest.raises(FileNotFoundError):
        rcplan.GraphNetwork.load(tmp_path / "missing.csv")
    with pytest.raises(IsADirectoryError):
        rcplan.GraphNetwork.load(tmp_path)
    with pytest.raises(FileNotFoundError):
        rcplan.GraphNetwork.load(TOWERS).save(tmp_path / "no" / "such" / "folder.csv")


def test_the_programs_own_model_is_refused_as_the_command_line_refuses_it():
    graph = rcplan.GraphNetwork.load(TOWERS)
    cli = run_cli("cost", TOWERS, "--cost-model", "rcplan", check=False)
    assert cli.returncode != 0 and OWN_MODEL_REFUSED in cli.stderr
    for call in [lambda: graph.cost(model="rcplan"), lambda: graph.vicinities(model="rcplan"),
                 lambda: graph.cost_many(np.zeros((1, 12), np.int8), model="rcplan"),
                 lambda: rcplan.solve(graph, evaluations=10, model="rcplan"),
                 lambda: rcplan.exact(graph, model="rcplan")]:
        with pytest.raises(ValueError, match="^" + OWN_MODEL_REFUSED.replace("(", r"\(") + "$"):
            call()
    with pytest.raises(ValueError, match="enumeration only"):
        rcplan.exact(graph, method="branch-and-bound")
    with pytest.raises(ValueError, match="complete enumeration takes up to 26 cells; this network has 400"):
        rcplan.exact(rcplan.GraphNetwork.generate(400))


@pytest.mark.parametrize("layout, error, words", [
    (np.zeros(11, np.int8), ValueError, r"shape \(11,\) is not \(12,\)"),
    (np.zeros((3, 4), np.int8), ValueError, r"shape \(3, 4\) is not \(12,\)"),
    (np.full(12, 2), ValueError, "position 0 is neither 0 nor 1"),
    (np.zeros(12), rcplan.ArgumentTypeError, "float64"),
    ("01" * 5, ValueError, "a text of 12 0s and 1s"),
    ("0" * 11 + "2", ValueError, "'2' at position 11"),
])
def test_wrong_layouts_are_refused(layout, error, words):
    graph = rcplan.GraphNetwork.load(TOWERS)
    for call in [graph.cost, graph.vicinities, graph.with_layout, lambda l: rcplan.solve(graph, start=l)]:
        with pytest.raises(error, match=words):
            call(layout)


def test_wrong_layout_arrays_of_cost_many_are_refused():
    graph = rcplan.GraphNetwork.load(TOWERS)
    with pytest.raises(ValueError, match=r"shape \(2, 11\) is not \(count, 12\)"):
        graph.cost_many(np.zeros((2, 11), np.int8))
    with pytest.raises(ValueError, match="layout 1 has a value other than 0 and 1 at position 3"):
        graph.cost_many(np.array([[0] * 12, [0, 0, 0, 5] + [0] * 8]))


IDS = ["a", "b", "c"]
ONES = [1, 1, 1]
BAD_DATA = [
    (dict(ids=IDS, call=[1, 1], update=ONES, neighbours=[[1], [0], []]), ValueError, r"call: shape \(2,\) is not \(3,\)"),
    (dict(ids=IDS, call=ONES, update=[1, -1, 1], neighbours=[[1], [0], []]), ValueError,
     "update: the weight of cell 1 is not a whole number from 0 to 2147483647"),
    (dict(ids=IDS, call=[1.0, 1.0, 1.0], update=ONES, neighbours=[[1], [0], []]), rcplan.ArgumentTypeError, "call"),
    (dict(ids=["a", "b", "a"], call=ONES, update=ONES, neighbours=[[1], [0], []]), ValueError,
     "'a' is the id of cells 0 and 2"),
    (dict(ids=["a", "b;c", "d"], call=ONES, update=ONES, neighbours=[[1], [0], []]), ValueError, r"cell 1 \('b;c'\)"),
    (dict(ids=IDS, call=ONES, update=ONES, neighbours=[[1], [0, 3], []]), ValueError,
     r"neighbours of cell 1: 3 is no cell's index \(0 to 2\)"),
    (dict(ids=IDS, call=ONES, update=ONES, neighbours=[[0], [], []]), ValueError, "cell 0: the cell lists itself"),
    (dict(ids=IDS, call=ONES, update=ONES, neighbours=[[1], [0]]), ValueError, "2 lists for 3 cells"),
    (dict(ids=IDS, call=ONES, update=ONES, neighbours=np.array([[0, 1, 2]])), ValueError, r"shape \(E, 2\)"),
    (dict(ids=IDS, call=ONES, update=ONES, neighbours=np.array([[0, 1], [2, 2]])), ValueError,
     "row 1 joins cell 2 to itself"),
    (dict(ids=IDS, call=ONES, update=ONES, neighbours=np.array([[0, 5]])), ValueError, "row 0 names 5"),
    (dict(ids=IDS, call=ONES, update=ONES), ValueError, r"none given and no sites \(x, y\)"),
    (dict(ids=IDS, call=ONES, update=ONES, x=[0, 1, 2]), ValueError, "x given without y"),
    (dict(ids=IDS, call=ONES, update=ONES, x=[0, 1, 2], y=[0, 1, np.nan]), ValueError,
     "y: the coordinate of cell 2 is not a finite number"),
    (dict(ids=IDS, call=ONES, update=ONES, x=[0, 1, 0], y=[0, 1, 0]), ValueError,
     r"cell 2 \('c'\): the site of 'c' coincides with that of 'a' \(cell 0\): cells at one site"),
    (dict(ids=IDS, call=ONES, update=ONES, x=[0, 1, 2], y=[0, 1, 3], max_neighbour_distance=0), ValueError,
     "max_neighbour_distance must be a positive number"),
    (dict(ids="abc", call=ONES, update=ONES, neighbours=[[1], [0], []]), rcplan.ArgumentTypeError, "ids"),
    (dict(ids=[], call=[], update=[], neighbours=[]), ValueError, "1 to 2000000 cells"),
]


@pytest.mark.parametrize("arguments, error, words", BAD_DATA)
def test_wrong_data_is_refused(arguments, error, words):
    with pytest.raises(error, match=words):
        rcplan.GraphNetwork(**arguments)


@pytest.mark.parametrize("arguments, error, words", [
    (dict(sites=0), ValueError, "sites must be a whole number from 1 to 2000000"),
    (dict(sites=10, towns=-1), ValueError, "towns must be a whole number"),
    (dict(sites=10, seed=2 ** 32), ValueError, "seed must be a whole number from 0 to 4294967295"),
    (dict(sites=10.0), rcplan.ArgumentTypeError, "sites"),
])
def test_wrong_generation_parameters_are_refused(arguments, error, words):
    with pytest.raises(error, match=words):
        rcplan.GraphNetwork.generate(**arguments)


def test_a_grid_with_negative_weights_is_no_graph():
    net = rcplan.Network(np.array([[1, -2], [3, 4]]), np.ones((2, 2), int))
    with pytest.raises(ValueError, match=r"cell 1 \(row 0, column 1\) has a negative weight"):
        rcplan.GraphNetwork.from_grid(net)


def test_the_methods_of_rcplan_run_refuse_a_graph():
    graph = rcplan.GraphNetwork.load(TOWERS)
    for run in (rcplan.run_ga, rcplan.run_tabu):
        with pytest.raises(ValueError, match="take grid networks only"):
            run(graph, iterations=2)
        with pytest.raises(rcplan.ArgumentTypeError, match="an rcplan.Network is needed, not str"):
            run("network.txt", iterations=2)
