// The exact search from Python, as `rcplan exact` runs it: enumeration up to 25
// cells, branch and bound above, refused when it would take more than ten minutes
// unless forced.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>

#include "control/run_messages.h"
#include "core/number_text.h"
#include "core/worker_pool.h"
#include "experiment/result_files.h"
#include "python/py_common.h"
#include "python/py_graph.h"
#include "solver/exact_estimate.h"
#include "solver/graph_exact.h"
#include "python/py_network.h"
#include "solver/exact_branch_and_bound.h"
#include "solver/exact_enumeration.h"

namespace rcplan::python {

namespace {

// Longest time in seconds a search may be expected to take without force. It is compared with the
// estimate before an enumeration and with the forecast of the remaining time whenever a stage is
// reported. Both tests are strict, so an estimate of exactly 600 still runs.
constexpr double longest_unforced_seconds = 600;
// Highest accepted thread count. The range 0 to 1024 fits an unsigned, so the casts after
// whole_number lose nothing.
constexpr std::int64_t most_threads = 1024;

// The answer of both the grid and the graph search. It holds Python objects, so it must be filled,
// copied and destroyed with the GIL held; both functions create it after run_watched has returned.
struct ExactAnswer {
    double cost = 0;
    py::object total;
    py::object layout;
    std::string layout_text;
    py::object optimal_count;  // None when not proven
    bool proven = false;
    std::string method;
    std::int64_t examined = 0;
    py::object lower_bound_cost;  // branch and bound stopped: a cost no layout goes below
    double seconds = 0;
    unsigned threads = 0;
    std::string model;
};

// The steps run from cheap to costly: arguments, network, time estimate, result folder, search,
// answer, file. Refusals by argument, size or estimate therefore come before a folder is made. The
// refusal by stage forecast is different: it comes from the running search, when the folder
// already exists.
ExactAnswer exact(const PyNetwork& net, const std::string& model_name, const py::object& threads_value,
                  const std::string& method, bool force, const py::object& workdir)
{
    const CostModel model = model_from_name(model_name);
    if (method != "auto" && method != "enumerate" && method != "branch-and-bound")
        throw py::value_error("method: '" + method + "' is not one of auto, enumerate, branch-and-bound");
    // The range check has to come before the cast, since a negative count would wrap round to a
    // huge unsigned one. The resolved number, not the 0 a caller may have passed, is used by the
    // search, the messages and the answer.
    const unsigned threads =
        resolve_thread_count(static_cast<unsigned>(whole_number(threads_value, "threads", 0, most_threads)));
    const Network& network = grid_network(net, "exact");
    // A cost is the total divided by the total call weight, so a network whose call weights sum to
    // 0 has no cost to minimise.
    if (network.total_call_weight == 0)
        throw py::value_error(std::string(zero_call_weight_message));
    // Optional because the pricer is built inside the try block but used long after it. The search
    // thread reads it by reference, so it has to outlive run_watched.
    std::optional<solver::MaskPricer> pricer;
    try {
        pricer.emplace(network, solver::mask_moves(model));
    } catch (const solver::ExactSolverError& error) {
        throw py::value_error(std::string("rcplan exact: ") + error.what());
    }
    const std::int32_t cells = pricer->cell_count();
    // With "auto" a 5 x 5 network (25 cells) is enumerated and a 6 x 6 one (36 cells) goes to
    // branch and bound. An explicit "enumerate" is kept here whatever the size and meets the cell
    // limit below.
    const bool enumerate = method == "enumerate" || (method == "auto" && cells <= 25);
    // Also reached by "auto" on a network of more than 25 cells. The hint about enumeration is
    // added only when the cell count is within its limit, so that following it does not lead
    // straight to the size refusal.
    if (!enumerate && !pricer->weights_non_negative())
        throw py::value_error("rcplan exact: the branch and bound needs weights of 0 or more; this network has "
                              "negative ones" +
                              std::string(cells <= solver::largest_enumerated_cell_count
                                              ? " (use method=\"enumerate\")"
                                              : ""));
    if (enumerate) {
        // This limit must be tested before the estimate and before the shift in the message below,
        // which is defined only for fewer than 64 cells.
        if (cells > solver::largest_enumerated_cell_count)
            throw py::value_error("rcplan exact: complete enumeration takes up to " +
                                  std::to_string(solver::largest_enumerated_cell_count) + " cells; this network has " +
                                  std::to_string(cells) + " (use method=\"branch-and-bound\")");
        double estimate = 0;
        {
            // The estimate works on C++ data alone, so other Python threads may run meanwhile. The
            // inner block ends the release before the code goes on to use Python again.
            const py::gil_scoped_release release;
            estimate = solver::enumeration_seconds_estimate(*pricer, threads);
        }
        // Each cell is reporting or not, which gives 2 to the power of the cell count: 33554432
        // layouts for 25 cells. The 64-bit one keeps the shift from being done in a plain int.
        if (estimate > longest_unforced_seconds && !force)
            throw py::value_error("rcplan exact: enumerating the " + std::to_string(std::uint64_t{1} << cells) +
                                  " layouts of this network would take about " + solver::duration_text(estimate) + " on " +
                                  std::to_string(threads) + " threads; give force=True to start anyway");
    }
    // Made before the search, so that a folder that cannot be created fails at once and not after
    // minutes of work. Without a workdir it stays empty and no file is written. The object lives
    // to the end of the function, past the writing of the layout.
    std::optional<WorkFolder> folder;
    if (!workdir.is_none()) {
        folder.emplace(workdir);
        try {
            ensure_result_folder(folder->path() / result_folder_name);
        } catch (const std::system_error&) {
            throw;  // OSError with its errno
        }
    }

    // Shared between the two sides: run_watched sets it on Ctrl-C and the search sees it through
    // search.stop. It can be a local because run_watched waits for the work before it returns.
    std::atomic<bool> stop{false};
    solver::ExactOptions search;
    search.threads = threads;
    search.stop = &stop;
    solver::StageClock clock(pricer->size());
    // Set by the callback during the search and read after run_watched has waited for the work, so
    // it needs no lock.
    std::optional<double> refused_estimate;
    // Runs during the search, while the GIL is released, so it must not touch Python objects. It
    // notes the forecast and returns false to end the search; the error itself is raised further
    // down, on the calling thread. With force the clock is still fed but the answer stays true.
    search.stage_finished = [&](std::int32_t first, double seconds) {
        const double remaining = clock.remaining_after(first, seconds);
        if (remaining > longest_unforced_seconds && !force) {
            refused_estimate = remaining;
            return false;
        }
        return true;
    };
    solver::ExactResult result;
    solver::BranchAndBoundReport report;
    const auto started = std::chrono::steady_clock::now();
    // No tick is passed, so Ctrl-C is what stops this call early. The interruption is not raised
    // again: the best layout so far is returned and its proven flag tells the caller, which is why
    // the returned WatchEnd goes unused.
    const WatchEnd end = run_watched(
        [&] {
            // std::bad_alloc derives from std::exception, so it must be caught first. Otherwise
            // the handler below would turn it into a runtime_error and Python would see a
            // RuntimeError in place of a MemoryError.
            try {
                result = enumerate ? solver::enumerate_layouts(*pricer, search)
                                   : solver::branch_and_bound(*pricer, search, &report);
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& error) {
                throw std::runtime_error(std::string("rcplan exact: ") + error.what());
            }
        },
        stop, {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Tested before the answer is built, so the partial result of a refused search is dropped. The
    // time already spent is added to the forecast: 20 seconds used and 700 remaining are reported
    // as about 720 seconds.
    if (refused_estimate)
        throw py::value_error("rcplan exact: the branch and bound on this network would take about " +
                              solver::duration_text(*refused_estimate + seconds) + " on " + std::to_string(threads) +
                              " threads (estimated from how its stages grew); give force=True to start anyway");
    (void)end;

    ExactAnswer answer;
    answer.cost = result.cost;
    answer.total = total_object(result.total);
    answer.layout_text = solver::mask_layout_text(result.layout, cells);
    answer.layout = layout_array(answer.layout_text, pricer->size());
    answer.proven = result.proven;
    // A stopped search has not seen all optimal layouts, so its count would mislead and None is
    // given.
    answer.optimal_count = result.proven ? py::object(py::int_(result.optimal_count)) : py::none();
    answer.method = enumerate ? "enumerate" : "branch-and-bound";
    answer.examined = result.examined;
    // The report is filled by branch and bound alone. After a stopped enumeration it still holds
    // its initial values, so the method has to be tested as well as proven.
    answer.lower_bound_cost =
        !result.proven && !enumerate ? py::object(py::float_(pricer->cost(report.lower_bound))) : py::none();
    answer.seconds = seconds;
    answer.threads = threads;
    answer.model = std::string(cost_model_name(model));
    // A stopped search writes its best layout too; the proven flag is in the returned object. If
    // the writing fails, the exception replaces the answer.
    if (folder) {
        try {
            write_best_layout(folder->path() / result_folder_name, answer.layout_text, result.cost, '.');
        } catch (const std::system_error&) {
            throw;  // OSError with its errno
        }
    }
    return answer;
}

// The literature's optimum of a small graph network by enumeration, as
// `rcplan exact --network FILE --cost-model literature` finds it.
ExactAnswer exact_graph(const PyGraph& net, const std::string& model_name, const py::object& threads_value,
                        const std::string& method, bool force, const py::object& workdir)
{
    (void)force;  // at most 2^26 layouts: never refused for its time
    require_literature_model(model_name);
    if (method != "auto" && method != "enumerate" && method != "branch-and-bound")
        throw py::value_error("method: '" + method + "' is not one of auto, enumerate, branch-and-bound");
    // A valid name that graphs do not support, so it gets a message of its own and not the one for
    // unknown names.
    if (method == "branch-and-bound")
        throw py::value_error(
            "rcplan exact: on a graph network the optimum is found by enumeration only (--method enumerate)");
    const unsigned threads =
        resolve_thread_count(static_cast<unsigned>(whole_number(threads_value, "threads", 0, most_threads)));
    const CellGraph& graph = net.graph();
    if (net.total_call_weight() == 0)
        throw py::value_error(std::string(zero_call_weight_message));
    // The size limit takes the place of a time estimate here: the work doubles with each cell and
    // reaches 67108864 layouts at 26 cells.
    if (graph.cell_count() > solver::largest_enumerated_graph_cells)
        throw py::value_error("rcplan exact: complete enumeration takes up to " +
                              std::to_string(solver::largest_enumerated_graph_cells) + " cells; this network has " +
                              std::to_string(graph.cell_count()) + " (rcplan solve searches larger ones)");
    std::optional<WorkFolder> folder;
    if (!workdir.is_none()) {
        folder.emplace(workdir);
        try {
            ensure_result_folder(folder->path() / result_folder_name);
        } catch (const std::system_error&) {
            throw;  // OSError with its errno
        }
    }
    std::atomic<bool> stop{false};
    solver::GraphExactResult result;
    const auto started = std::chrono::steady_clock::now();
    // The graph is read by reference with the GIL released; the caller's argument keeps it alive
    // for the whole call. Exceptions of the enumeration arrive with their own type and text, as
    // nothing wraps them here. Ctrl-C shows as proven being false.
    run_watched([&] { result = solver::enumerate_graph_layouts(graph, threads, &stop); }, stop, {});
    ExactAnswer answer;
    answer.cost = result.cost;
    answer.total = total_object(result.total);
    // This call appends, so it relies on layout_text still being empty. The array made next is
    // flat, one flag a cell, unlike the N x N array of a grid.
    append_layout_text(answer.layout_text, result.layout);
    answer.layout = graph_layout_array(result.layout);
    answer.proven = result.proven;
    answer.optimal_count = result.proven ? py::object(py::int_(result.optimal_count)) : py::none();
    answer.method = "enumerate";
    answer.examined = result.examined;
    answer.lower_bound_cost = py::none();
    answer.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    answer.threads = threads;
    answer.model = std::string(cost_model_name(CostModel::literature));
    if (folder) {
        try {
            write_best_layout(folder->path() / result_folder_name, answer.layout_text, result.cost, '.');
        } catch (const std::system_error&) {
            throw;  // OSError with its errno
        }
    }
    return answer;
}

} // namespace

// The class is registered before the functions that return it, so that their generated signatures
// show ExactResult and not a C++ type name.
void bind_exact(py::module_& m)
{
    py::class_<ExactAnswer>(m, "ExactResult",
                            "What `exact` found; unpacks as (optimum, layout, optimal_count, proven).")
        .def_readonly("cost", &ExactAnswer::cost, "The optimum cost (the best found when not proven).")
        .def_readonly("total", &ExactAnswer::total, "The optimum's exact total: cost = total / total call weight.")
        .def_readonly("layout", &ExactAnswer::layout, "An optimal layout (the first in layout text order), an N x N int8 array of 0 and 1.")
        .def_readonly("layout_text", &ExactAnswer::layout_text)
        .def_readonly("optimal_count", &ExactAnswer::optimal_count,
                      "The layouts whose cost equals the optimum bit for bit; None when not proven.")
        .def_property_readonly(
            "optimum", [](const ExactAnswer& a) { return a.cost; }, "The same as `cost`.")
        .def_property_readonly(
            "optimal_layouts", [](const ExactAnswer& a) { return a.optimal_count; },
            "The same as `optimal_count`, by its name in `rcplan exact --json`.")
        .def_readonly("proven", &ExactAnswer::proven, "False when stopped: the layout is then the best found so far.")
        .def_readonly("method", &ExactAnswer::method, "\"enumerate\" or \"branch-and-bound\".")
        .def_readonly("examined", &ExactAnswer::examined, "Layouts priced (enumeration) or nodes bounded.")
        .def_readonly("lower_bound_cost", &ExactAnswer::lower_bound_cost,
                      "A stopped branch and bound's bound: no layout costs less. None otherwise.")
        .def_readonly("seconds", &ExactAnswer::seconds)
        .def_readonly("threads", &ExactAnswer::threads)
        .def_readonly("model", &ExactAnswer::model)
        // Unpacks as optimum, layout, count, proven: what `rcplan exact` prints.
        .def("__len__", [](const ExactAnswer&) { return 4; })
        .def("__getitem__",
             [](const ExactAnswer& a, py::ssize_t index) {
                 const py::tuple items = py::make_tuple(a.cost, a.layout, a.optimal_count, a.proven);
                 // Negative indices count from the end as in a Python tuple: -1 becomes 3 (proven)
                 // and -4 becomes 0 (the cost). The IndexError outside -4 to 3 follows the
                 // sequence protocol.
                 if (index < -4 || index >= 4)
                     throw py::index_error("ExactResult unpacks as (optimum, layout, optimal_count, proven)");
                 return py::object(items[static_cast<std::size_t>(index < 0 ? index + 4 : index)]);
             })
        .def("__iter__",
             [](const ExactAnswer& a) {
                 return py::iter(py::make_tuple(a.cost, a.layout, a.optimal_count, a.proven));
             })
        .def("__repr__", [](const ExactAnswer& a) {
            return std::string("<rcplan.ExactResult ") + (a.proven ? "optimum " : "not proven, best ") +
                   format_number(a.cost) + ", " + a.layout_text + ">";
        });

    m.def("exact", &exact, py::arg("net"), py::arg("model") = "rcplan", py::arg("threads") = 0,
          py::arg("method") = "auto", py::arg("force") = false, py::arg("workdir") = py::none(),
          R"doc(The proven optimum of a small network (up to 8 x 8), as `rcplan exact` finds it:
method "auto" (enumeration up to 25 cells, branch and bound above), "enumerate" or
"branch-and-bound", on `threads` threads (0: one per core; any count gives the
same result). A search estimated at more than ten minutes is refused unless
`force`. Ctrl-C stops it: the best found so far is returned, `proven` False.
With `workdir` the optimum is written to its Files/optimum, as `rcplan exact`
writes it.)doc");
    // A second overload under the same name: pybind11 picks by the type of net, so a GraphNetwork
    // lands here. Each overload has its own default model, which lets a call without a model work
    // on both kinds of network.
    m.def("exact", &exact_graph, py::arg("net"), py::arg("model") = "literature", py::arg("threads") = 0,
          py::arg("method") = "auto", py::arg("force") = false, py::arg("workdir") = py::none(),
          R"doc(On a GraphNetwork of up to 26 cells: the literature's optimum by enumerating
every layout, as `rcplan exact --network FILE --cost-model literature` finds it
(method "auto" or "enumerate"; `force` has no use here). The layout is flat.
Ctrl-C stops it with the best so far, `proven` False.)doc");
}

} // namespace rcplan::python
