#!/usr/bin/env python3
"""What pricing from Python costs: one call of Network.cost against the C++
pricing of the same layout (`rcplan bench cost`), and Network.cost_many on every
core against one thread.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_cost.py build/cli/rcplan

Prints two tables; the machine's load is printed first, as it moves the figures.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import rcplan


def cpp_median_microseconds(rcplan_binary, path, model, repeat):
    out = subprocess.run([rcplan_binary, "bench", "cost", path, "--repeat", str(repeat), "--cost-model", model],
                         check=True, capture_output=True, text=True).stdout.split()
    return float(out[0])


def python_median_microseconds(net, layout, model, batches, batch):
    net.cost(layout, model=model)  # warms the pricer
    times = []
    for _ in range(batches):
        start = time.perf_counter_ns()
        for _ in range(batch):
            net.cost(layout, model=model)
        times.append((time.perf_counter_ns() - start) / batch / 1000)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("rcplan", help="the built rcplan, whose `bench cost` times the C++ pricing")
    parser.add_argument("--layouts", type=int, default=10000, help="layouts of cost_many (default 10000)")
    parser.add_argument("--size", type=int, default=100, help="cells a side of cost_many's network (default 100)")
    arguments = parser.parse_args()

    print("load:", " ".join(f"{v:.2f}" for v in os.getloadavg()), f"on {os.cpu_count()} cores")
    print()
    # The C++ pricing timed twice: by `rcplan bench cost` in its own process, and in
    # this process on the same layout (Network._pricing_microseconds, which times the
    # layout's conversion from NumPy too), in turns with the Python calls; the
    # overhead is the call against the latter, the least of five rounds of each on
    # a loaded machine.
    print(f"{'network':>10} {'model':>10} {'layout':>8} {'bench cost':>11} {'C++ here':>9} {'Python':>9} "
          f"{'overhead':>9} {'of it, conversion':>18}   (µs a call)")
    with tempfile.TemporaryDirectory() as folder:
        for size, repeat, batch in [(10, 20001, 2000), (100, 2001, 100), (300, 101, 5)]:
            net = rcplan.Network.generate(size, 1)
            path = os.path.join(folder, f"n{size}.txt")
            net.save(path)
            for model in ("rcplan", "literature"):
                cpp = cpp_median_microseconds(arguments.rcplan, path, model, repeat)
                for name, layout in [("bool", net.reporting.astype(bool)), ("int8", net.reporting.astype(np.int8)),
                                     ("int32", net.reporting),
                                     ("int64", net.reporting.astype(np.int64))]:
                    here, conversion, python = [], [], []
                    for _ in range(5):
                        pricing, converting = net._pricing_microseconds(layout, model, repeat)
                        here.append(pricing)
                        conversion.append(converting)
                        python.append(python_median_microseconds(net, layout, model, 21, batch))
                    print(f"{size:>4} x {size:<4} {model:>10} {name:>8} {cpp:>11.3f} {min(here):>9.3f} "
                          f"{min(python):>9.3f} {min(python) - min(here):>9.3f} {min(conversion):>18.3f}")
    print()

    net = rcplan.Network.generate(arguments.size, 1)
    layouts = np.random.default_rng(1).integers(0, 2, (arguments.layouts, arguments.size ** 2)).astype(bool)
    net.cost_many(layouts[:100])
    cores = os.cpu_count()
    print(f"cost_many: {arguments.layouts} layouts of {arguments.size} x {arguments.size}")
    print(f"{'threads':>8} {'seconds':>9} {'layouts/s':>11} {'speed-up':>9} {'of 0.8 x threads':>17}")
    one = None
    for threads in sorted({1, 2, cores // 2, cores} - {0}):
        start = time.perf_counter()
        net.cost_many(layouts, threads=threads)
        seconds = time.perf_counter() - start
        rate = arguments.layouts / seconds
        one = one or rate
        speed_up = rate / one
        print(f"{threads:>8} {seconds:>9.3f} {rate:>11.0f} {speed_up:>9.2f} {speed_up / (0.8 * threads):>17.2f}")
    print("load:", " ".join(f"{v:.2f}" for v in os.getloadavg()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
