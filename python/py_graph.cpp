// Graph networks from Python: loaded from their CSV file, generated as `rcplan
// network convert --sites` draws them or converted from a grid; their figures,
// their file and their bindings (pricing in py_graph_pricing.cpp, making from
// NumPy data in py_graph_data.cpp).

#include "python/py_graph.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "core/text_file.h"
#include "python/py_network.h"

namespace rcplan::python {

const char* const graph_own_model_refused =
    "the rcplan cost model is defined by its six moves on the square grid and does not price a graph network; "
    "use --cost-model literature";

// The bare class name for error messages, such as "float" for 1.5. The result is a C++ string of
// its own and does not depend on the temporary Python objects.
std::string type_name(const py::handle& value)
{
    return py::str(py::type::of(value).attr("__name__")).cast<std::string>();
}

// None gives an empty optional, meaning no limit. A wrong type raises ArgumentTypeError and a
// wrong value ValueError: True is refused as a type, 0 and -1 as values, while 5 becomes 5.0 and
// infinity passes.
std::optional<double> distance_argument(const py::handle& value)
{
    if (value.is_none())
        return std::nullopt;
    const std::string message = "max_neighbour_distance must be a positive number";
    // Python's bool is a subclass of int and would pass the index test, so it is excluded first.
    // PyIndex_Check lets in NumPy integers as well as int.
    if (py::isinstance<py::bool_>(value) || !(py::isinstance<py::float_>(value) || PyIndex_Check(value.ptr())))
        throw ArgumentTypeError(message + ", not " + type_name(value));
    const double distance = py::reinterpret_borrow<py::object>(value).cast<double>();
    // Comparisons with NaN are false, so the negated form refuses NaN too, which a plain "distance
    // <= 0" would let through.
    if (!(distance > 0) || std::isnan(distance))
        throw py::value_error(message + ", not " + py::repr(value).cast<std::string>());
    return distance;
}

// Needs the GIL. When the user's filters turn warnings into errors, PyErr_WarnEx returns non-zero
// with a Python exception set; it has to be thrown on, as returning a value with an exception
// pending is an error in Python.
void warn_note(const std::string& note)
{
    if (PyErr_WarnEx(PyExc_RuntimeWarning, note.c_str(), 2) != 0)
        throw py::error_already_set();
}

namespace {

// Both arguments are turned into C++ values first, because the reading runs without the GIL and
// may not touch Python objects.
std::shared_ptr<PyGraph> loaded_graph(const py::object& path, const py::object& distance_value)
{
    const std::string file = path_text(path);
    CellGraphReadOptions options;
    options.max_neighbour_distance = distance_argument(distance_value);
    CellGraphRead read;
    try {
        // Declared inside the try block so that unwinding takes the GIL back before a handler
        // runs, and on success before the warning below is issued.
        const py::gil_scoped_release release;
        read = read_cell_graph_file(file, options);
    } catch (const CellGraphError& error) {
        // A fault tied to a line reads "net.csv:12: reason"; one without a line, where line() is
        // not positive, reads "net.csv: reason".
        throw py::value_error(file + (error.line() > 0 ? ":" + std::to_string(error.line()) : std::string()) + ": " +
                              error.reason());
    } catch (const std::system_error&) {
        throw;  // OSError with its errno
    }
    // Issued after the read has succeeded. If the user's filters make it an error, the call raises
    // and the graph is discarded.
    if (!read.note.empty())
        warn_note(file + ": " + read.note);
    return std::make_shared<PyGraph>(std::move(read.graph));
}

// Generates from settings that are fully converted and checked before the GIL is released.
std::shared_ptr<PyGraph> generated_graph(const py::object& sites, const py::object& seed, const py::object& towns,
                                         const py::object& distance)
{
    GeneratedGraphSettings settings;
    settings.sites = static_cast<std::int32_t>(whole_number(sites, "sites", 1, largest_graph_cells));
    // 4294967295 is the largest 32-bit unsigned value, so the range check makes the cast lossless.
    // The same holds for sites and towns within their own limit.
    settings.seed = static_cast<std::uint32_t>(whole_number(seed, "seed", 0, 4294967295));
    settings.towns = static_cast<std::int32_t>(whole_number(towns, "towns", 0, largest_graph_cells));
    settings.max_neighbour_distance = distance_argument(distance);
    try {
        const py::gil_scoped_release release;
        // The shared pointer is built while the GIL is released, which is fine as it involves no
        // Python object. The GIL is back before pybind11 wraps the pointer for Python.
        return std::make_shared<PyGraph>(generate_cell_graph(settings));
    } catch (const std::bad_alloc&) {
        // Passed on by itself so that running out of memory stays a MemoryError; the handler below
        // would make it a ValueError.
        throw;
    } catch (const std::exception& error) {
        throw py::value_error(error.what());
    }
}

// Weights are checked before the conversion, and the first negative one ends it with an error
// naming its cell. Positions run row by row, so on a 4 x 4 grid position 6 is reported as row 1,
// column 2, both counted from 0.
std::shared_ptr<PyGraph> graph_of_grid(const PyNetwork& net)
{
    const Network& network = grid_network(net, "GraphNetwork.from_grid");
    for (std::int32_t p = 0; p < network.cell_count(); ++p) {
        const Cell& cell = network[p];
        if (cell.call_weight < 0 || cell.update_weight < 0)
            throw py::value_error("cell " + std::to_string(p) + " (row " + std::to_string(p / network.size()) +
                                  ", column " + std::to_string(p % network.size()) +
                                  ") has a negative weight; the weights of a graph network are not negative");
    }
    return std::make_shared<PyGraph>(grid_cell_graph(network));
}

// The pointer to member lets one loop serve the call weights, update weights and reporting flags.
// The array owns its data, so writing to it in Python leaves the network as it was.
py::array cell_values(const CellGraph& graph, std::int32_t Cell::*member)
{
    py::array_t<std::int32_t> array(static_cast<py::ssize_t>(graph.cells.size()));
    std::int32_t* out = array.mutable_data();
    for (std::size_t i = 0; i < graph.cells.size(); ++i)
        out[i] = graph.cells[i].*member;
    return array;
}

// An empty vector stands for a network without sites and becomes None, so callers can tell it from
// an array of coordinates.
py::object site_array(const std::vector<double>& values)
{
    if (values.empty())
        return py::none();
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

// The array has edge_count() rows and is filled without a bounds check, so the neighbour lists
// must be symmetric and agree with that count. A missing reverse entry could leave a row unset.
py::array edge_array(const CellGraph& graph)
{
    py::array_t<std::int32_t> array({static_cast<py::ssize_t>(graph.edge_count()), py::ssize_t{2}});
    std::int32_t* out = array.mutable_data();
    std::size_t k = 0;
    // An edge is in the lists of both its ends, and i < j keeps one of the two. The edge between 2
    // and 5 is written as (2, 5) while at cell 2 and skipped at cell 5. Rows come out ordered by
    // their first cell.
    for (std::int32_t i = 0; i < graph.cell_count(); ++i)
        for (const std::int32_t j : graph.neighbours(i))
            if (i < j) {
                out[2 * k] = i;
                out[2 * k + 1] = j;
                ++k;
            }
    return array;
}

// The keys are what Python callers look up, and some differ from the summary's own field names,
// such as isolated_cells for isolated. Changing one breaks those callers.
py::dict info_of(const CellGraph& graph)
{
    const CellGraphSummary s = summarize(graph);
    py::dict info;
    info["cells"] = s.cells;
    info["edges"] = s.edges;
    info["smallest_degree"] = s.smallest_degree;
    info["largest_degree"] = s.largest_degree;
    info["components"] = s.components;
    info["isolated_cells"] = s.isolated;
    info["reporting_cells"] = s.reporting;
    info["total_call_weight"] = s.total_call;
    info["total_update_weight"] = s.total_update;
    return info;
}

// Walks all cells to count the flags equal to 1, so its cost grows with the network; the total
// call weight is the stored one.
std::string repr_of(const PyGraph& self)
{
    const CellGraph& graph = self.graph();
    std::int64_t reporting = 0;
    for (const Cell& cell : graph.cells)
        reporting += cell.reporting == 1;
    return "<rcplan.GraphNetwork " + std::to_string(graph.cell_count()) + " cells, " +
           std::to_string(graph.edge_count()) + " edges, " + std::to_string(reporting) +
           " reporting, total call weight " + std::to_string(self.total_call_weight()) + ">";
}

} // namespace

// The total is taken from graph_ because the parameter has been moved from by then. Members are
// initialised in the order the class declares them, so graph_ must be declared before
// total_call_weight_.
PyGraph::PyGraph(CellGraph graph) : graph_(std::move(graph)), total_call_weight_(graph_.total_call_weight()) {}

// Narrows 32-bit flags to int8 and normalises them: 1 stays 1 and any other value becomes 0. An
// empty layout gives an array of length 0.
py::array graph_layout_array(std::span<const std::int32_t> layout)
{
    py::array_t<std::int8_t> array(static_cast<py::ssize_t>(layout.size()));
    std::int8_t* out = array.mutable_data();
    for (std::size_t i = 0; i < layout.size(); ++i)
        out[i] = layout[i] == 1 ? 1 : 0;
    return array;
}

void bind_graph(py::module_& m)
{
    GraphNetworkClass cls(m, "GraphNetwork", R"doc(A network of any shape: cells with weights, each with its own neighbours.

Cells are numbered 0 .. cell_count - 1 in the order of the file's rows (or of
`ids`); layouts are flat, one flag a cell in that order. Only the literature's
cost model prices a graph network.

GraphNetwork(ids, call, update, neighbours=None, reporting=None, x=None, y=None,
max_neighbour_distance=None) makes one from Python data: `ids` a list of texts
(or integers), unique, without ';'; `call` and `update` one weight a cell (0 to
2147483647); `neighbours` a list of lists of cell indices, one list a cell (a
neighbour listed on one side only is one both ways, with a warning), or an
integer array of shape (E, 2), one edge a row; `reporting` a layout; `x`, `y` the
sites in a plane. Without `neighbours` the Voronoi neighbours of the sites are
computed, as for a file's row without them; `max_neighbour_distance` drops
computed neighbours further apart.)doc");
    cls.def(py::init(&graph_from_data), py::arg("ids"), py::arg("call"), py::arg("update"),
             py::arg("neighbours") = py::none(), py::arg("reporting") = py::none(), py::arg("x") = py::none(),
             py::arg("y") = py::none(), py::arg("max_neighbour_distance") = py::none())
        .def_static("load", &loaded_graph, py::arg("path"), py::arg("max_neighbour_distance") = py::none(),
                    R"doc(Loads a graph network file (CSV; see docs/NETWORKS.md) as `rcplan cost FILE` reads
it. ValueError for a fault ("FILE:LINE: reason"), OSError for a file that cannot
be read; neighbours listed on one side only are made neighbours both ways with a
RuntimeWarning.)doc")
        .def_static("generate", &generated_graph, py::arg("sites"), py::arg("seed") = 1, py::arg("towns") = 0,
                    py::arg("max_neighbour_distance") = py::none(),
                    R"doc(The network `rcplan network convert --sites SITES --seed-value SEED --towns TOWNS`
writes: SITES (1 to 2000000) sites drawn uniformly, or around TOWNS towns, with
their weights and layout, and their Voronoi neighbours.)doc")
        .def_static("from_grid", &graph_of_grid, py::arg("net"),
                    R"doc(A grid network as a graph (`rcplan network convert grid.txt grid.csv`): ids
"0" .. "N*N-1" in position order, the six hexagonal neighbours, the hexagons'
centres as sites. Every layout prices on it as on the grid.)doc")
        .def_property_readonly("cell_count", [](const PyGraph& self) { return self.graph().cell_count(); })
        .def_property_readonly("edge_count", [](const PyGraph& self) { return self.graph().edge_count(); })
        .def_property_readonly("ids", [](const PyGraph& self) { return py::cast(self.graph().ids); },
                               "The cells' ids, a list of texts (a copy).")
        .def_property_readonly("call", [](const PyGraph& self) { return cell_values(self.graph(), &Cell::call_weight); },
                               "The call-arrival weights, an int32 array (a copy).")
        .def_property_readonly("update",
                               [](const PyGraph& self) { return cell_values(self.graph(), &Cell::update_weight); },
                               "The location-update weights, an int32 array (a copy).")
        .def_property_readonly("reporting",
                               [](const PyGraph& self) { return cell_values(self.graph(), &Cell::reporting); },
                               "The reporting flags, an int32 array (a copy).")
        .def_property_readonly("total_call_weight", &PyGraph::total_call_weight, "The sum of the call weights.")
        .def_property_readonly("edges", [](const PyGraph& self) { return edge_array(self.graph()); },
                               "The neighbour pairs, an (E, 2) int32 array of cell indices, each pair once (i < j).")
        .def_property_readonly(
            "neighbours",
            [](const PyGraph& self) {
                // Unlike edges, this shows an edge from both ends: for the pair 2 and 5, list 2
                // holds 5 and list 5 holds 2. The lists are new Python objects on each access, so
                // code that loops should read the property once.
                py::list lists;
                for (std::int32_t i = 0; i < self.graph().cell_count(); ++i) {
                    const auto list = self.graph().neighbours(i);
                    lists.append(py::cast(std::vector<std::int32_t>(list.begin(), list.end())));
                }
                return lists;
            },
            "Each cell's neighbours, a list of lists of cell indices.")
        .def_property_readonly(
            "sites",
            [](const PyGraph& self) {
                // Values other than the two named here read as "none".
                switch (self.graph().sites) {
                case CellGraph::Sites::plane:
                    return "plane";
                case CellGraph::Sites::degrees:
                    return "degrees";
                default:
                    return "none";
                }
            },
            "How the sites are given: \"plane\" (x, y), \"degrees\" (lon, lat) or \"none\".")
        .def_property_readonly("x", [](const PyGraph& self) { return site_array(self.graph().site_x); },
                               "The sites' x (or longitudes) as given, a float64 array; None without sites.")
        .def_property_readonly("y", [](const PyGraph& self) { return site_array(self.graph().site_y); },
                               "The sites' y (or latitudes) as given, a float64 array; None without sites.")
        .def("info", [](const PyGraph& self) { return info_of(self.graph()); },
             "The figures of `rcplan network info --json`, a dict.")
        .def(
            "save",
            [](const PyGraph& self, const py::object& path) {
                // The path is a Python object and must be converted before the GIL is released.
                // Building the text and writing it need C++ data alone. If writing throws, leaving
                // the lambda takes the GIL back before pybind11 raises the error.
                const std::string file = path_text(path);
                const py::gil_scoped_release release;
                try {
                    write_text_file(file, cell_graph_text(self.graph()));
                } catch (const std::system_error&) {
                    throw;  // OSError with its errno
                }
            },
            py::arg("path"), "Writes the graph network file, every neighbour listed, as `rcplan network convert` does.")
        .def(
            "with_layout",
            [](const PyGraph& self, const py::object& layout) {
                // Read before the graph is copied, so a layout refused here costs no copy. The
                // loop below takes one flag for each cell by index, so there must be at least as
                // many flags as cells.
                const LayoutArgument flags(layout, LayoutArgument::Flat{self.graph().cells.size()});
                // The flags are changed in a copy, and the network the method was called on keeps
                // its own. Ids, weights and neighbours are copied along, so the cost grows with
                // the size of the graph.
                CellGraph graph = self.graph();
                for (std::size_t i = 0; i < graph.cells.size(); ++i)
                    graph.cells[i].reporting = flags.flags()[i];
                return std::make_shared<PyGraph>(std::move(graph));
            },
            py::arg("layout"), "A copy of the network whose reporting flags are the layout.");
    // Adds the pricing methods to the same class object, so the class has to exist by now.
    bind_graph_pricing(cls);
    // The pickled state is the network's file text as bytes, and unpickling parses it again. A
    // field added to the graph must therefore be carried by that text, or it is lost on a round
    // trip. A note from the parser is not turned into a warning here.
    cls.def(py::pickle([](const PyGraph& self) { return py::bytes(cell_graph_text(self.graph())); },
                        [](const py::bytes& text) {
                            return std::make_shared<PyGraph>(read_cell_graph_text(text.cast<std::string>()).graph);
                        }))
        .def("__eq__",
             [](const PyGraph& self, const py::object& other) {
                 // Comparison with another type gives False and not an exception. Two networks are
                 // equal when their graphs are, even if they are different objects.
                 if (!py::isinstance<PyGraph>(other))
                     return false;
                 return self.graph() == other.cast<const PyGraph&>().graph();
             })
        .def("__len__", [](const PyGraph& self) { return self.graph().cell_count(); })
        .def("__repr__", &repr_of);
    // Equal networks can be different objects, so a hash by identity would break Python's rule
    // that equal objects hash alike. With None, hash() raises TypeError and a network cannot be a
    // dict key or a set member.
    m.attr("GraphNetwork").attr("__hash__") = py::none();
}

} // namespace rcplan::python
