#!/usr/bin/env python3
"""Generates a network, solves it under both cost models, and compares the
solver with the genetic algorithm and the tabu search over a few seeds; draws
the runs' best-so-far costs with matplotlib when it is installed.

    PYTHONPATH=build/python /usr/bin/python3 examples/compare_methods.py
    PYTHONPATH=build/python /usr/bin/python3 examples/compare_methods.py --size 30 --seeds 5 --plot runs.png
"""

import argparse
import sys

import numpy as np

import rcplan


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", type=int, default=20, help="cells a side of the network (default 20)")
    parser.add_argument("--network-seed", type=int, default=1, help="seed the network is drawn from (default 1)")
    parser.add_argument("--seeds", type=int, default=3, help="runs of each method, seeds 1 to this (default 3)")
    parser.add_argument("--iterations", type=int, default=60, help="generations or steps of a run (default 60)")
    parser.add_argument("--evaluations", type=int, default=300000,
                        help="the solver's budget of priced moves (default 300000)")
    parser.add_argument("--plot", default="compare_methods.png", help="where the plot goes (default %(default)s)")
    arguments = parser.parse_args()

    net = rcplan.Network.generate(arguments.size, arguments.network_seed)
    print(net)

    # The solver under both models; each best layout priced under the other model too.
    solved = {}
    for model in ("rcplan", "literature"):
        result = rcplan.solve(net, evaluations=arguments.evaluations, seed=1, threads=1, model=model)
        solved[model] = result
        other = "literature" if model == "rcplan" else "rcplan"
        print(f"solver, {model:>10} model: cost {result.cost:.6f} ({other} model: "
              f"{net.cost(result.layout, model=other):.6f}), {int(result.layout.sum())} reporting cells, "
              f"{result.seconds:.2f} s")
    same = np.array_equal(solved["rcplan"].layout, solved["literature"].layout)
    print("the two models' best layouts are", "the same" if same else "different")
    print()

    # The genetic algorithm and the tabu search under the program's own model. Both
    # start from the network's layout; the tabu search's random sets of moves
    # ("set") are what its seed changes.
    runs = {"ga": [], "tabu": []}
    print(f"{'seed':>4} {'ga':>12} {'tabu':>12}")
    for seed in range(1, arguments.seeds + 1):
        ga = rcplan.run_ga(net, iterations=arguments.iterations, seed_value=seed)
        tabu = rcplan.run_tabu(net, iterations=arguments.iterations, seed_value=seed, neighbourhood="set")
        runs["ga"].append(ga)
        runs["tabu"].append(tabu)
        print(f"{seed:>4} {ga.cost:>12.6f} {tabu.cost:>12.6f}")
    best = solved["rcplan"].cost
    for method, records in runs.items():
        costs = np.array([record.cost for record in records])
        print(f"{method:>4}: mean {costs.mean():.6f}, best {costs.min():.6f}, "
              f"{100 * (costs.min() / best - 1):.2f} % above the solver's {best:.6f}")

    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib is not installed: no plot")
        return 0
    figure, axes = plt.subplots(figsize=(8, 5))
    for method, colour in (("ga", "tab:blue"), ("tabu", "tab:orange")):
        for k, record in enumerate(runs[method]):
            axes.plot(record.step, np.minimum.accumulate(record.minimum), color=colour, alpha=0.7,
                      label=method if k == 0 else None)
    axes.axhline(best, color="black", linestyle="--", label="solver")
    axes.set_xlabel("generation / step")
    axes.set_ylabel("best cost so far")
    axes.set_title(f"{arguments.size} x {arguments.size} network, seed {arguments.network_seed}")
    axes.legend()
    figure.savefig(arguments.plot, dpi=120)
    print("plot:", arguments.plot)
    return 0


if __name__ == "__main__":
    sys.exit(main())
