#!/usr/bin/env python3
"""Plans the reporting cells of a graph network: the exact optimum of the cell
towers of examples/graph_towers.csv, then, on a generated network of clustered
sites, the solver against simple layouts (no reporting cell, every cell, the
busiest tenth) and the cost of each layout's reporting cells by town and
countryside.

    PYTHONPATH=build/python /usr/bin/python3 examples/graph_methods.py
    PYTHONPATH=build/python /usr/bin/python3 examples/graph_methods.py --sites 20000 --towns 30 --seconds 20
"""

import argparse
import pathlib

import numpy as np

import rcplan

EXAMPLES = pathlib.Path(__file__).resolve().parent


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sites", type=int, default=5000, help="sites of the generated network (default 5000)")
    parser.add_argument("--towns", type=int, default=10, help="towns the sites cluster around (default 10)")
    parser.add_argument("--network-seed", type=int, default=1, help="seed the network is drawn from (default 1)")
    parser.add_argument("--evaluations", type=int, default=200000,
                        help="the solver's budget of priced flips (default 200000)")
    parser.add_argument("--seconds", type=float, default=None, help="a time budget instead")
    arguments = parser.parse_args()

    towers = rcplan.GraphNetwork.load(EXAMPLES / "graph_towers.csv")
    print(towers)
    best = rcplan.exact(towers)
    solved = rcplan.solve(towers, evaluations=2000, seed=1, threads=1)
    print(f"towers: optimum {best.cost:.6f} ({best.optimal_count} optimal layouts), "
          f"solver {solved.cost:.6f}, the file's layout {towers.cost():.6f}")
    # On twelve cells, paging all of them can beat any location update.
    print("reporting towers of the optimum:", ", ".join(np.array(towers.ids)[best.layout == 1]) or "none")
    print()

    graph = rcplan.GraphNetwork.generate(arguments.sites, seed=arguments.network_seed, towns=arguments.towns)
    info = graph.info()
    print(graph)
    print(f"degree {info['smallest_degree']} to {info['largest_degree']}, {info['components']} component(s)")
    budget = (dict(seconds=arguments.seconds) if arguments.seconds is not None
              else dict(evaluations=arguments.evaluations, threads=1))
    result = rcplan.solve(graph, seed=1, **budget)

    n = graph.cell_count
    busiest = np.zeros(n, dtype=np.int8)
    busiest[np.argsort(-graph.update.astype(np.int64) - graph.call)[: n // 10]] = 1
    layouts = {
        "no reporting cell": np.zeros(n, dtype=np.int8),
        "every cell": np.ones(n, dtype=np.int8),
        "busiest tenth": busiest,
        "the drawn layout": graph.reporting.astype(np.int8),
        "solver": result.layout,
    }
    costs = graph.cost_many(np.stack(list(layouts.values())))
    for (name, layout), cost in zip(layouts.items(), costs):
        print(f"{name:>18}: cost {cost:14.4f}, {int(layout.sum()):>6} reporting cells")
    print(f"solver: {result.evaluations} evaluations in {result.seconds:.2f} s, total {result.total}")

    # Where the solver's reporting cells are: in town (many close neighbours) or out.
    edges = graph.edges
    length = np.hypot(graph.x[edges[:, 0]] - graph.x[edges[:, 1]], graph.y[edges[:, 0]] - graph.y[edges[:, 1]])
    mean_length = np.zeros(n)
    np.add.at(mean_length, edges[:, 0], length)
    np.add.at(mean_length, edges[:, 1], length)
    degree = np.bincount(edges.ravel(), minlength=n)
    mean_length /= np.maximum(degree, 1)
    town = mean_length < np.median(mean_length)
    vicinity = graph.vicinities(result.layout)
    for name, part in (("town", town), ("countryside", ~town)):
        print(f"{name:>11}: {int(part.sum()):>6} cells, {int(result.layout[part].sum()):>6} reporting, "
              f"mean vicinity {vicinity[part].mean():.2f}")


if __name__ == "__main__":
    main()
