"""Networks: drawn as rcplan run draws them, made from arrays, loaded and saved
in the network file format."""

import copy
import pickle

import numpy as np
import pytest

import rcplan
from conftest import EXAMPLES, run_cli


@pytest.mark.parametrize("size, seed", [(4, 1), (10, 7), (23, 4294967295)])
def test_generate_is_the_network_rcplan_run_draws(tmp_path, size, seed):
    # The tabu search prepares the network once (the GA again for each layout it draws).
    run_cli("run", "--method", "tabu", "--network-size", size, "--seed-value", seed, "--iterations", 1, "--quiet",
            "--workdir", tmp_path)
    drawn = tmp_path / "Files" / "siec_wygenerowana.txt"
    net = rcplan.Network.generate(size, seed)
    assert net == rcplan.Network.load(drawn)
    mine = tmp_path / "mine.txt"
    net.save(mine)
    assert mine.read_bytes() == drawn.read_bytes()


def test_arrays_round_trip_through_a_file(tmp_path):
    rng = np.random.default_rng(3)
    call = rng.integers(0, 100, (7, 7))
    update = rng.integers(-5, 200, (7, 7), dtype=np.int16)
    reporting = rng.integers(0, 2, (7, 7)).astype(bool)
    net = rcplan.Network(call, update, reporting)
    assert net.size == 7
    assert net.total_call_weight == call.sum()
    for got, want in [(net.call, call), (net.update, update), (net.reporting, reporting)]:
        assert got.shape == (7, 7) and got.dtype == np.int32
        np.testing.assert_array_equal(got, want)
    net.save(tmp_path / "n.txt")
    back = rcplan.Network.load(tmp_path / "n.txt")
    assert back == net
    np.testing.assert_array_equal(back.update, update)
    # What the properties give is a copy: the network stays as it was made.
    net.call[0, 0] += 1
    assert net.call[0, 0] == call[0, 0]
    assert (rcplan.Network(call, update).reporting == 0).all()


def test_with_layout_changes_only_the_flags():
    net = rcplan.Network.load(EXAMPLES / "random_6x6_seed2.txt")
    layout = np.eye(6, dtype=bool)
    other = net.with_layout(layout)
    np.testing.assert_array_equal(other.reporting, layout)
    np.testing.assert_array_equal(other.call, net.call)
    np.testing.assert_array_equal(other.update, net.update)
    assert net.reporting.sum() != 6 or not (net.reporting == layout).all()


GRID = np.ones((5, 5), dtype=np.int64)


@pytest.mark.parametrize("call, update, reporting, error, words", [
    (GRID.astype(float), GRID, None, TypeError, "call: a NumPy array of integers is needed, not float64"),
    (GRID, GRID.astype(bool), None, TypeError, "update: a NumPy array of integers is needed, not bool"),
    ("11111", GRID, None, TypeError, "call: a NumPy array of integers is needed"),
    (np.ones((5, 4), dtype=int), GRID, None, ValueError, "call: an N x N array is needed, not one of shape (5, 4)"),
    (np.ones(25, dtype=int), GRID, None, ValueError, "shape (25,)"),
    (np.ones((0, 0), dtype=int), GRID, None, ValueError, "an N x N array is needed"),
    (GRID, np.ones((6, 6), dtype=int), None, ValueError, "update: shape (6, 6) is not that of call, (5, 5)"),
    (GRID * 2**31, GRID, None, ValueError, "call: the value 2147483648 at (0, 0) does not fit"),
    (GRID, -GRID * 2**40, None, ValueError, "update: the value -1099511627776 at (0, 0) does not fit"),
    (GRID, GRID, GRID * 2, ValueError, "reporting: the value at position 0 is neither 0 nor 1"),
    (GRID, GRID, np.ones((4, 4), dtype=bool), ValueError, "reporting: shape (4, 4) is not (5, 5) or (25,)"),
])
def test_arrays_of_the_wrong_shape_or_type_are_refused(call, update, reporting, error, words):
    with pytest.raises(error) as raised:
        rcplan.Network(call, update, reporting)
    assert words in str(raised.value)


def test_load_errors_carry_the_command_lines_message(tmp_path):
    missing = tmp_path / "missing.txt"
    cli = run_cli("cost", missing, check=False).stderr.strip()
    with pytest.raises(FileNotFoundError) as raised:
        rcplan.Network.load(missing)
    assert raised.value.strerror == cli and raised.value.errno == 2

    bad = tmp_path / "bad.txt"
    bad.write_text("1\r\n2\r\nx\r\n")
    cli = run_cli("cost", bad, check=False).stderr.strip()
    with pytest.raises(ValueError) as raised:
        rcplan.Network.load(bad)
    assert str(raised.value) in cli and ":3: 'x'" in str(raised.value)

    with pytest.raises(FileNotFoundError):
        rcplan.Network.generate(4, 1).save(tmp_path / "no such folder" / "n.txt")
    with pytest.raises(IsADirectoryError):
        rcplan.Network.load(tmp_path)


@pytest.mark.parametrize("size, seed, error", [
    (0, 1, ValueError), (1001, 1, ValueError), (4, -1, ValueError), (4, 2**32, ValueError),
    (4.0, 1, TypeError), (True, 1, TypeError), (4, "1", TypeError),
])
def test_generate_refuses_what_no_run_draws(size, seed, error):
    with pytest.raises(error):
        rcplan.Network.generate(size, seed)


def test_a_pickled_network_is_the_same_network(tmp_path):
    odd = tmp_path / "odd.txt"
    odd.write_bytes(b"".join(b"%d\r\n%d\r\n%d\r\n" % (flag, p, 2 * p) for p, flag in enumerate([0, 1, 7, -2])))
    for net in (rcplan.Network.generate(9, 4), rcplan.Network.load(odd)):
        for other in (pickle.loads(pickle.dumps(net)), copy.deepcopy(net)):
            assert other == net
            np.testing.assert_array_equal(other.reporting, net.reporting)
            assert other.cost() == net.cost()


def test_arrays_of_the_other_byte_order_are_read_by_their_values():
    call = np.arange(16, dtype=">i4").reshape(4, 4)
    update = np.arange(16, dtype=">u2").reshape(4, 4)[::-1]
    reporting = np.eye(4, dtype=">i8")
    net = rcplan.Network(call, update, reporting)
    np.testing.assert_array_equal(net.call, call)
    np.testing.assert_array_equal(net.update, update)
    assert net.cost(np.eye(4, dtype=">i2")) == net.cost() == net.cost(np.eye(4, dtype=np.int8))
    np.testing.assert_array_equal(net.cost_many(np.eye(4, dtype=">i4").reshape(1, 16)), [net.cost()])
