"""Pricing releases the GIL: two threads pricing at once finish well before the
two one after the other. ctest runs this file alone (RUN_SERIAL), so that the
other tests do not take the cores it measures on."""

import threading
import time

import numpy as np
import pytest

import rcplan

NET = rcplan.Network.generate(100, 1)
LAYOUTS = np.random.default_rng(1).integers(0, 2, (300, 100 * 100)).astype(bool)


def one_by_one():
    for layout in LAYOUTS:
        NET.cost(layout)


def all_at_once():
    NET.cost_many(LAYOUTS, threads=1)


@pytest.mark.parametrize("price", [one_by_one, all_at_once])
def test_pricing_releases_the_gil(price):
    price()  # warms the pricers
    best_ratio = None
    for _ in range(5):  # a loaded machine gets a few tries
        start = time.perf_counter()
        price()
        price()
        serial = time.perf_counter() - start
        threads = [threading.Thread(target=price) for _ in range(2)]
        start = time.perf_counter()
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        parallel = time.perf_counter() - start
        ratio = parallel / serial
        best_ratio = ratio if best_ratio is None else min(best_ratio, ratio)
        if best_ratio < 0.85:
            break
    assert best_ratio < 0.85, f"two threads took {best_ratio:.2f} of the time one after the other"
