#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/cell_graph.h"
#include "core/cost/literature_cost.h"
#include "python/py_common.h"

#include <pybind11/pybind11.h>

namespace rcplan::python {

// Why the program's own model is not offered on a graph network: the command
// line's words.
extern const char* const graph_own_model_refused;

// A graph network as Python holds it (rcplan.GraphNetwork): never changed once
// made, so any number of threads may price on it at once.
class PyGraph {
public:
    explicit PyGraph(CellGraph graph);

    const CellGraph& graph() const noexcept { return graph_; }
    std::int64_t total_call_weight() const noexcept { return total_call_weight_; }

    // The exact total of a layout (cell order, flags 0 and 1) under the
    // literature's model, and with `vicinities` each cell's vicinity.
    CostTotal total(std::span<const std::int32_t> layout, std::vector<std::int32_t>* vicinities = nullptr) const;
    // The per-call cost, as `rcplan cost FILE --cost-model literature` divides it.
    double cost(std::span<const std::int32_t> layout) const;

private:
    CellGraph graph_;
    std::int64_t total_call_weight_ = 0;
};

// The literature's model from a model name; ValueError for "rcplan" (with the
// command line's message) and for any unknown name.
void require_literature_model(const std::string& name);

// A layout of a graph network as a flat int8 NumPy array of 0 and 1.
py::array graph_layout_array(std::span<const std::int32_t> layout);

// What the files of the GraphNetwork class share.

// The Python class GraphNetwork, bound in parts: its making and figures
// (py_graph.cpp), then its pricing (py_graph_pricing.cpp).
using GraphNetworkClass = py::class_<PyGraph, std::shared_ptr<PyGraph>>;
void bind_graph_pricing(GraphNetworkClass& cls);

// The name of a Python value's type, for a message.
std::string type_name(const py::handle& value);

// max_neighbour_distance: None, or a positive number (ValueError, or
// ArgumentTypeError for another type).
std::optional<double> distance_argument(const py::handle& value);

// A reader's note (neighbours made both ways, ...) as a RuntimeWarning.
void warn_note(const std::string& note);

// GraphNetwork(ids, call, update, neighbours, reporting, x, y,
// max_neighbour_distance): a graph network from Python data.
std::shared_ptr<PyGraph> graph_from_data(const py::object& ids_value, const py::object& call, const py::object& update,
                                         const py::object& neighbours, const py::object& reporting,
                                         const py::object& x_value, const py::object& y_value,
                                         const py::object& distance_value);

} // namespace rcplan::python
