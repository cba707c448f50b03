// A graph network priced under the literature's model as `rcplan cost` prices
// it: one layout's cost, exact total and vicinities, and many layouts at once on
// a pool of threads.

#include "python/py_graph.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <atomic>
#include <optional>
#include <stdexcept>

#include "control/run_messages.h"
#include "core/cost/graph_literature_cost.h"
#include "python/py_network.h"

namespace rcplan::python {

namespace {

// Upper bound for the `threads` argument; 0 is also accepted.
constexpr std::int64_t most_threads = 1024;

// The bindings call this before pricing starts, because the total call weight is the divisor of
// the per-call cost.
void require_calls(const PyGraph& graph)
{
    if (graph.total_call_weight() == 0)
        throw py::value_error(std::string(zero_call_weight_message));
}

// Everything that can be refused by name, shape or weight is refused before the rows are handed
// out. The work is then split by price_rows, which writes one cost a row.
py::array graph_cost_many(const PyGraph& graph, const py::object& layouts, const std::string& model_name,
                          const py::object& threads_value)
{
    require_literature_model(model_name);
    const auto threads = static_cast<unsigned>(whole_number(threads_value, "threads", 0, most_threads));
    const auto n = static_cast<std::size_t>(graph.graph().cell_count());
    const py::array array = integer_array(layouts, "layouts", true);
    if (array.ndim() != 2 || static_cast<std::size_t>(array.shape(1)) != n)
        throw py::value_error("layouts: shape " + shape_text(array) + " is not (count, " + std::to_string(n) +
                              "), one layout a row");
    require_calls(graph);
    const auto count = static_cast<std::size_t>(array.shape(0));
    // One entry a row, so layouts of shape (0, n) give an empty array.
    py::array_t<double> costs(static_cast<py::ssize_t>(count));
    // One counter serves the pricers of all the threads, hence atomic. Its value is not read here.
    std::atomic<std::int64_t> evaluations{0};
    const auto calls = static_cast<double>(graph.total_call_weight());
    // The optional starts empty and is filled at the first row that meets it. Later rows with the
    // same slot reuse that pricer, and two threads must not share one.
    price_rows<std::optional<GraphLiteratureCost>>(
        array, n, threads, costs.mutable_data(),
        [&](std::optional<GraphLiteratureCost>& pricer, std::span<const std::int32_t> flags) {
            if (!pricer)
                pricer.emplace(evaluations);
            // The exact total is turned into a double and divided once, with the same steps as
            // PyGraph::cost, so a row's value equals that of `cost` to the last bit.
            return static_cast<double>(pricer->layout_total(graph.graph(), flags)) / calls;
        });
    return costs;
}

} // namespace

// The pricer and its counter are made anew for each call and nothing is stored in the graph, so
// concurrent calls share only data that is read.
CostTotal PyGraph::total(std::span<const std::int32_t> layout, std::vector<std::int32_t>* vicinities) const
{
    std::atomic<std::int64_t> evaluations{0};
    GraphLiteratureCost pricer(evaluations);
    const CostTotal total = pricer.layout_total(graph_, layout);
    // The vicinities belong to the pricer, which ends with this call, so they are copied out. They
    // are those of the layout just priced, which is why the total comes first.
    if (vicinities)
        vicinities->assign(pricer.vicinities().begin(), pricer.vicinities().end());
    return total;
}

// Checks the divisor itself, for callers that have not gone through require_calls.
double PyGraph::cost(std::span<const std::int32_t> layout) const
{
    if (total_call_weight_ == 0)
        throw std::invalid_argument(std::string(zero_call_weight_message));
    return static_cast<double>(total(layout)) / static_cast<double>(total_call_weight_);
}

// Tests the model and not the spelling: a name that model_from_name accepts must still stand for
// the literature's model.
void require_literature_model(const std::string& name)
{
    if (model_from_name(name) != CostModel::literature)
        throw py::value_error(graph_own_model_refused);
}

// The methods read their arguments with the GIL held, release it around the pricing and hold it
// again when a Python result is built.
void bind_graph_pricing(GraphNetworkClass& cls)
{
    cls
        .def(
            "cost",
            [](const PyGraph& self, const py::object& layout, const std::string& model_name) {
                require_literature_model(model_name);
                require_calls(self);
                std::optional<LayoutArgument> flags;
                if (!layout.is_none())
                    flags.emplace(layout, LayoutArgument::Flat{self.graph().cells.size()});
                // Declared after `flags`, so it is destroyed first: the GIL is back before `flags`
                // can drop its reference to a Python array.
                const py::gil_scoped_release release;
                if (flags)
                    return self.cost(flags->flags());
                return self.cost(self.graph().layout());
            },
            py::arg("layout") = py::none(), py::arg("model") = "literature",
            R"doc(The literature's cost of a layout (the network's own flags when omitted):
exactly the value `rcplan cost FILE --cost-model literature` prints, unrounded.
model "rcplan" is refused: it prices the square grid only.)doc")
        .def(
            "total",
            [](const PyGraph& self, const py::object& layout) {
                std::optional<LayoutArgument> flags;
                if (!layout.is_none())
                    flags.emplace(layout, LayoutArgument::Flat{self.graph().cells.size()});
                // Declared outside the inner block because total_object makes a Python int, which
                // needs the GIL that the block has released.
                CostTotal total = 0;
                {
                    const py::gil_scoped_release release;
                    total = flags ? self.total(flags->flags()) : self.total(self.graph().layout());
                }
                return total_object(total);
            },
            py::arg("layout") = py::none(),
            "The exact total of the layout, an int: the first number `rcplan cost` prints.")
        .def(
            "vicinities",
            [](const PyGraph& self, const py::object& layout, const std::string& model_name) {
                require_literature_model(model_name);
                std::optional<LayoutArgument> flags;
                if (!layout.is_none())
                    flags.emplace(layout, LayoutArgument::Flat{self.graph().cells.size()});
                // Filled while the GIL is free and copied into a NumPy array afterwards, since
                // making the array needs the GIL.
                std::vector<std::int32_t> vicinities;
                {
                    const py::gil_scoped_release release;
                    // Called for the vicinities alone; the total it returns is dropped. No
                    // division takes place, so a network without calls is accepted here.
                    if (flags)
                        self.total(flags->flags(), &vicinities);
                    else
                        self.total(self.graph().layout(), &vicinities);
                }
                py::array_t<std::int32_t> array(static_cast<py::ssize_t>(vicinities.size()));
                std::copy(vicinities.begin(), vicinities.end(), array.mutable_data());
                return array;
            },
            py::arg("layout") = py::none(), py::arg("model") = "literature",
            "Each cell's vicinity under the layout, an int32 array, as `rcplan cost --vicinity` prints them.")
        .def("cost_many", &graph_cost_many, py::arg("layouts"), py::arg("model") = "literature",
             py::arg("threads") = 0,
             R"doc(The costs of many layouts, a float64 array: `layouts` a (count, cell_count)
array, one layout a row, priced on `threads` threads (0: one per core) with the
GIL released; each cost is that of `cost`.)doc");
}

} // namespace rcplan::python
