"""Pricing from Python: the value of rcplan cost, under both models, for every
form a layout may be given in; wrong layouts refused."""

import numpy as np
import pytest

import rcplan
from conftest import EXAMPLES, digits15, run_cli

MODELS = ["rcplan", "literature"]


def networks():
    rng = np.random.default_rng(11)
    odd = rcplan.Network(rng.integers(0, 100, (13, 13)), rng.integers(0, 200, (13, 13)),
                         rng.integers(0, 2, (13, 13)))
    return [
        rcplan.Network.load(EXAMPLES / "random_4x4_seed1.txt"),
        rcplan.Network.load(EXAMPLES / "random_20x20_seed5.txt"),
        rcplan.Network.generate(37, 9),
        odd,
        odd.with_layout(np.zeros((13, 13), dtype=bool)),  # nothing reporting: the whole network paged
        odd.with_layout(np.ones((13, 13), dtype=bool)),
    ]


def exact_cost(net, vicinities, model):
    """The cost from the vicinities, in Python's integers, divided once."""
    reporting = net.reporting == 1
    paging = int((net.call.astype(object) * vicinities.astype(object)).sum())
    updates = int(net.update[reporting].astype(object).sum())
    return (paging + 10 * updates) / net.total_call_weight


@pytest.mark.parametrize("model", MODELS)
@pytest.mark.parametrize("index", range(6))
def test_cost_and_vicinities_are_those_of_rcplan_cost(saved, model, index):
    net = networks()[index]
    lines = run_cli("cost", saved(net), "--vicinity", "--cost-model", model).stdout.splitlines()
    grid = np.array([[int(v) for v in line.split()] for line in lines[:net.size]])
    value = net.cost(model=model)
    vicinities = net.vicinities(model=model)
    np.testing.assert_array_equal(vicinities, grid)
    assert value == exact_cost(net, vicinities, model)
    if model == "literature":
        total, printed = lines[net.size].split()
        assert value == int(total) / net.total_call_weight
    else:
        printed = lines[net.size]
    assert digits15(value) == float(printed)


def test_every_form_of_a_layout_gives_the_same_cost():
    net = rcplan.Network.generate(12, 3)
    rng = np.random.default_rng(5)
    flags = rng.integers(0, 2, (12, 12))
    want = net.with_layout(flags).cost()
    forms = [flags, flags.ravel(), flags.astype(bool), flags.astype(np.uint8), flags.astype(np.int16),
             flags.astype(np.uint64), flags.T.copy().T, flags[:, ::-1][:, ::-1], flags.tolist(),
             "".join(map(str, flags.ravel()))]
    for form in forms:
        assert net.cost(form) == want
        np.testing.assert_array_equal(net.vicinities(form), net.with_layout(flags).vicinities())
    assert net.cost(flags, model="literature") == net.with_layout(flags).cost(model="literature")
    # The network's own layout when none is given.
    assert net.cost() == net.cost(net.reporting)


def test_cost_many_gives_each_layouts_cost():
    net = rcplan.Network.generate(15, 2)
    rng = np.random.default_rng(8)
    layouts = rng.integers(0, 2, (300, 225)).astype(bool)
    for model in MODELS:
        want = np.array([net.cost(layout, model=model) for layout in layouts])
        for threads in (1, 3, 0):
            np.testing.assert_array_equal(net.cost_many(layouts, model=model, threads=threads), want)
        np.testing.assert_array_equal(net.cost_many(layouts.reshape(300, 15, 15), model=model), want)
    assert net.cost_many(np.zeros((0, 225), dtype=bool)).shape == (0,)


N = 6
GOOD = np.zeros((N, N), dtype=bool)


@pytest.mark.parametrize("layout, error, words", [
    (np.zeros((N, N + 1), dtype=bool), ValueError, "layout: shape (6, 7) is not (6, 6) or (36,)"),
    (np.zeros(35, dtype=bool), ValueError, "shape (35,)"),
    (np.zeros((1, N, N), dtype=bool), ValueError, "shape (1, 6, 6)"),
    (np.zeros((N, N)), TypeError, "layout: a NumPy array of bool or integers is needed, not float64"),
    (np.full((N, N), 2), ValueError, "layout: the value at position 0 is neither 0 nor 1"),
    (np.full((N, N), -1, dtype=np.int8), ValueError, "neither 0 nor 1"),
    (np.full((N, N), 2**32 + 1, dtype=np.int64), ValueError, "neither 0 nor 1"),
    ("01" * 17, ValueError, "layout: a text of 36 0s and 1s is needed, not 34 characters"),
    ("0" * 35 + "2", ValueError, "layout: '2' at position 35 is neither 0 nor 1"),
    (object(), TypeError, "layout: a NumPy array of bool or integers is needed"),
    ([[0.5] * N] * N, TypeError, "float64"),
])
def test_wrong_layouts_are_refused(layout, error, words):
    net = rcplan.Network.generate(N, 1)
    for price in (net.cost, net.vicinities, net.with_layout):
        with pytest.raises(error) as raised:
            price(layout)
        assert words in str(raised.value)


@pytest.mark.parametrize("layouts, error, words", [
    (np.zeros((3, 35), dtype=bool), ValueError, "layouts: shape (3, 35) is not (count, 36) or (count, 6, 6)"),
    (np.zeros(36, dtype=bool), ValueError, "layouts: shape (36,)"),
    (np.zeros((3, 36)), TypeError, "float64"),
    (np.eye(3, 36, 7, dtype=int) * 3, ValueError, "layouts: layout 0 has a value other than 0 and 1 at position 7"),
])
def test_wrong_rows_are_refused(layouts, error, words):
    with pytest.raises(error) as raised:
        rcplan.Network.generate(N, 1).cost_many(layouts)
    assert words in str(raised.value)


def test_wrong_models_and_networks_without_calls_are_refused(saved):
    net = rcplan.Network.generate(N, 1)
    cli = run_cli("cost", saved(net), "--cost-model", "hex", check=False).stderr
    with pytest.raises(ValueError, match="'hex' is not one of rcplan, literature") as raised:
        net.cost(GOOD, model="hex")
    assert "'hex' is not one of rcplan, literature" in cli
    for price in (lambda: net.cost_many(GOOD[None], model="hex"), lambda: net.vicinities(model="hex")):
        with pytest.raises(ValueError, match="'hex'"):
            price()
    quiet = rcplan.Network(np.zeros((N, N), dtype=int), np.ones((N, N), dtype=int))
    cli = run_cli("cost", saved(quiet), check=False).stderr.strip()
    for price in (quiet.cost, lambda: quiet.cost_many(GOOD[None])):
        with pytest.raises(ValueError) as raised:
            price()
        assert str(raised.value) in cli and str(raised.value)
    with pytest.raises(ValueError, match="threads must be a whole number from 0 to 1024"):
        net.cost_many(GOOD[None], threads=5000)


def test_a_value_of_the_wrong_type_is_a_type_error_and_a_value_error():
    net = rcplan.Network.generate(N, 1)
    for refused in (lambda: net.cost(np.zeros((N, N))), lambda: net.cost_many(GOOD[None], threads=1.0),
                    lambda: rcplan.Network.generate(4.0, 1)):
        for error in (TypeError, ValueError, rcplan.ArgumentTypeError):
            with pytest.raises(error):
                refused()
