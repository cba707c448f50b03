// Graph networks from Python: loaded from their CSV file, generated as `rcplan
// network convert --sites` draws them, converted from a grid or made from NumPy
// data, and priced under the literature's model as `rcplan cost` prices them.

#include "python/py_graph.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "control/run_messages.h"
#include "core/cost/graph_literature_cost.h"
#include "core/text_file.h"
#include "core/worker_pool.h"
#include "python/py_network.h"

namespace rcplan::python {

const char* const graph_own_model_refused =
    "the rcplan cost model is defined by its six moves on the square grid and does not price a graph network; "
    "use --cost-model literature";

namespace {

constexpr std::int64_t most_threads = 1024;

std::string type_name(const py::handle& value)
{
    return py::str(py::type::of(value).attr("__name__")).cast<std::string>();
}

// A reader's message with its "line M" (the header is line 1) said as the cell
// it stands for, for a network made from Python data.
std::string lines_as_cells(const std::string& reason)
{
    const std::string word = "line ";
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = reason.find(word, from);
        if (at == std::string::npos)
            return out + reason.substr(from);
        std::size_t end = at + word.size();
        while (end < reason.size() && reason[end] >= '0' && reason[end] <= '9')
            ++end;
        if (end == at + word.size()) {
            out += reason.substr(from, end - from);
        } else {
            const long line = std::stol(reason.substr(at + word.size(), end - at - word.size()));
            // "... that of 'a' on line 2" reads "... that of 'a' (cell 0)".
            const bool on = at >= from + 3 && reason.compare(at - 3, 3, "on ") == 0;
            out += reason.substr(from, at - from - (on ? 3 : 0)) + (on ? "(cell " : "cell ") +
                   std::to_string(line - 2) + (on ? ")" : "");
        }
        from = end;
    }
}

std::optional<double> distance_argument(const py::handle& value)
{
    if (value.is_none())
        return std::nullopt;
    const std::string message = "max_neighbour_distance must be a positive number";
    if (py::isinstance<py::bool_>(value) || !(py::isinstance<py::float_>(value) || PyIndex_Check(value.ptr())))
        throw ArgumentTypeError(message + ", not " + type_name(value));
    const double distance = py::reinterpret_borrow<py::object>(value).cast<double>();
    if (!(distance > 0) || std::isnan(distance))
        throw py::value_error(message + ", not " + py::repr(value).cast<std::string>());
    return distance;
}

void warn_note(const std::string& note)
{
    if (PyErr_WarnEx(PyExc_RuntimeWarning, note.c_str(), 2) != 0)
        throw py::error_already_set();
}

std::shared_ptr<PyGraph> loaded_graph(const py::object& path, const py::object& distance_value)
{
    const std::string file = path_text(path);
    CellGraphReadOptions options;
    options.max_neighbour_distance = distance_argument(distance_value);
    CellGraphRead read;
    try {
        const py::gil_scoped_release release;
        read = read_cell_graph_file(file, options);
    } catch (const CellGraphError& error) {
        throw py::value_error(file + (error.line() > 0 ? ":" + std::to_string(error.line()) : std::string()) + ": " +
                              error.reason());
    } catch (const std::system_error&) {
        throw;  // OSError with its errno
    }
    if (!read.note.empty())
        warn_note(file + ": " + read.note);
    return std::make_shared<PyGraph>(std::move(read.graph));
}

std::shared_ptr<PyGraph> generated_graph(const py::object& sites, const py::object& seed, const py::object& towns,
                                         const py::object& distance)
{
    GeneratedGraphSettings settings;
    settings.sites = static_cast<std::int32_t>(whole_number(sites, "sites", 1, largest_graph_cells));
    settings.seed = static_cast<std::uint32_t>(whole_number(seed, "seed", 0, 4294967295));
    settings.towns = static_cast<std::int32_t>(whole_number(towns, "towns", 0, largest_graph_cells));
    settings.max_neighbour_distance = distance_argument(distance);
    try {
        const py::gil_scoped_release release;
        return std::make_shared<PyGraph>(generate_cell_graph(settings));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        throw py::value_error(error.what());
    }
}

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

// One weight a cell: integers from 0 to 2147483647.
std::vector<std::int64_t> weight_values(const py::handle& value, const char* name, std::size_t cells)
{
    const py::array array = integer_array(value, name, false);
    if (array.ndim() != 1 || static_cast<std::size_t>(array.shape(0)) != cells)
        throw py::value_error(std::string(name) + ": shape " + shape_text(array) + " is not (" + std::to_string(cells) +
                              ",), one weight a cell");
    const py::array_t<std::int64_t> values = py::array_t<std::int64_t>::ensure(array);
    const std::int64_t* in = values.data();
    std::vector<std::int64_t> out(in, in + cells);
    for (std::size_t i = 0; i < cells; ++i) {
        bool fits = out[i] >= 0 && out[i] <= std::numeric_limits<std::int32_t>::max();
        // An unsigned 64-bit value above the signed range wraps negative in the cast.
        if (array.dtype().kind() == 'u' && array.itemsize() == 8)
            fits = fits && static_cast<std::uint64_t>(out[i]) <= std::numeric_limits<std::int32_t>::max();
        if (!fits)
            throw py::value_error(std::string(name) + ": the weight of cell " + std::to_string(i) +
                                  " is not a whole number from 0 to 2147483647");
    }
    return out;
}

std::vector<double> site_values(const py::handle& value, const char* name, std::size_t cells)
{
    py::array array = py::array::ensure(value, py::array::c_style);
    if (!array) {
        PyErr_Clear();
        throw ArgumentTypeError(std::string(name) + ": a NumPy array of numbers is needed, not " + type_name(value));
    }
    const char kind = array.dtype().kind();
    if (kind != 'f' && kind != 'i' && kind != 'u')
        throw ArgumentTypeError(std::string(name) + ": a NumPy array of numbers is needed, not " +
                                py::str(array.dtype()).cast<std::string>());
    if (array.ndim() != 1 || static_cast<std::size_t>(array.shape(0)) != cells)
        throw py::value_error(std::string(name) + ": shape " + shape_text(array) + " is not (" + std::to_string(cells) +
                              ",), one coordinate a cell");
    const py::array_t<double> values = py::array_t<double, py::array::forcecast>::ensure(array);
    std::vector<double> out(values.data(), values.data() + cells);
    for (std::size_t i = 0; i < cells; ++i)
        if (!std::isfinite(out[i]))
            throw py::value_error(std::string(name) + ": the coordinate of cell " + std::to_string(i) +
                                  " is not a finite number");
    return out;
}

std::int32_t cell_index(const py::handle& value, std::size_t cells, const std::string& where)
{
    if (py::isinstance<py::bool_>(value) || !PyIndex_Check(value.ptr()))
        throw ArgumentTypeError(where + ": a cell's index is needed, not " + type_name(value));
    const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!number)
        throw py::error_already_set();
    int overflow = 0;
    const long long index = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (overflow != 0 || index < 0 || static_cast<unsigned long long>(index) >= cells)
        throw py::value_error(where + ": " + py::repr(value).cast<std::string>() + " is no cell's index (0 to " +
                              std::to_string(cells - 1) + ")");
    return static_cast<std::int32_t>(index);
}

// The neighbour lists given from Python: a list of lists of indices (one list a
// cell; a neighbour listed on one side only is one both ways, with a warning) or
// an integer array of shape (E, 2), one edge a row.
std::vector<std::vector<std::int32_t>> neighbour_lists(const py::handle& value, std::size_t cells)
{
    std::vector<std::vector<std::int32_t>> lists(cells);
    if (py::isinstance<py::array>(value)) {
        const py::array array = integer_array(value, "neighbours", false);
        if (array.ndim() != 2 || array.shape(1) != 2)
            throw py::value_error("neighbours: an edge array has shape (E, 2), not " + shape_text(array) +
                                  " (or give a list of lists of indices, one list a cell)");
        const py::array_t<std::int64_t> edges = py::array_t<std::int64_t>::ensure(array);
        const std::int64_t* in = edges.data();
        for (py::ssize_t e = 0; e < array.shape(0); ++e) {
            const std::int64_t a = in[2 * e];
            const std::int64_t b = in[2 * e + 1];
            for (const std::int64_t end : {a, b})
                if (end < 0 || static_cast<std::uint64_t>(end) >= cells)
                    throw py::value_error("neighbours: row " + std::to_string(e) + " names " + std::to_string(end) +
                                          ", no cell's index (0 to " + std::to_string(cells - 1) + ")");
            if (a == b)
                throw py::value_error("neighbours: row " + std::to_string(e) + " joins cell " + std::to_string(a) +
                                      " to itself");
            lists[static_cast<std::size_t>(a)].push_back(static_cast<std::int32_t>(b));
            lists[static_cast<std::size_t>(b)].push_back(static_cast<std::int32_t>(a));
        }
    } else {
        if (py::isinstance<py::str>(value) || !PySequence_Check(value.ptr()))
            throw ArgumentTypeError("neighbours: a list of lists of cell indices or an (E, 2) edge array is needed, not " +
                                    type_name(value));
        const py::sequence rows = py::reinterpret_borrow<py::sequence>(value);
        if (rows.size() != cells)
            throw py::value_error("neighbours: " + std::to_string(rows.size()) + " lists for " + std::to_string(cells) +
                                  " cells; give one list of neighbours a cell");
        std::vector<std::pair<std::int32_t, std::int32_t>> listed;
        for (std::size_t i = 0; i < cells; ++i) {
            const py::object row = rows[i];
            const std::string where = "neighbours of cell " + std::to_string(i);
            if (py::isinstance<py::str>(row) || !(PySequence_Check(row.ptr()) || py::isinstance<py::array>(row)))
                throw ArgumentTypeError(where + ": a list of cell indices is needed, not " + type_name(row));
            for (const py::handle item : py::reinterpret_borrow<py::iterable>(row)) {
                const std::int32_t j = cell_index(item, cells, where);
                if (static_cast<std::size_t>(j) == i)
                    throw py::value_error(where + ": the cell lists itself");
                lists[i].push_back(j);
            }
        }
        std::vector<std::vector<std::int32_t>> sorted = lists;
        for (auto& list : sorted)
            std::sort(list.begin(), list.end());
        std::int64_t one_sided = 0;
        std::string first;
        for (std::size_t i = 0; i < cells; ++i)
            for (const std::int32_t j : sorted[i]) {
                const auto& back = sorted[static_cast<std::size_t>(j)];
                if (!std::binary_search(back.begin(), back.end(), static_cast<std::int32_t>(i))) {
                    if (one_sided++ == 0)
                        first = "cell " + std::to_string(i) + " lists cell " + std::to_string(j);
                    lists[static_cast<std::size_t>(j)].push_back(static_cast<std::int32_t>(i));
                }
            }
        if (one_sided > 0)
            warn_note("neighbours: " + std::to_string(one_sided) +
                      (one_sided == 1 ? " neighbour was" : " neighbours were") +
                      " listed on one side only and now " + (one_sided == 1 ? "is a neighbour" : "are neighbours") +
                      " both ways (first: " + first + ")");
    }
    for (auto& list : lists) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return lists;
}

void append_quoted(std::string& out, const std::string& field)
{
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void append_number(std::string& out, double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
    (void)error;
}

// A graph network from Python data, read as its file would be, so that it is
// checked as a file is (ids unique and without ';', sites apart, ...).
std::shared_ptr<PyGraph> graph_from_data(const py::object& ids_value, const py::object& call, const py::object& update,
                                         const py::object& neighbours, const py::object& reporting,
                                         const py::object& x_value, const py::object& y_value,
                                         const py::object& distance_value)
{
    if (py::isinstance<py::str>(ids_value) || !PySequence_Check(ids_value.ptr()))
        throw ArgumentTypeError("ids: a list of texts (or integers), one a cell, is needed, not " + type_name(ids_value));
    const py::sequence id_items = py::reinterpret_borrow<py::sequence>(ids_value);
    const std::size_t cells = id_items.size();
    if (cells < 1 || cells > static_cast<std::size_t>(largest_graph_cells))
        throw py::value_error("ids: a graph network has 1 to " + std::to_string(largest_graph_cells) + " cells, not " +
                              std::to_string(cells));
    std::vector<std::string> ids(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        const py::object item = id_items[i];
        if (py::isinstance<py::str>(item))
            ids[i] = item.cast<std::string>();
        else if (!py::isinstance<py::bool_>(item) && PyIndex_Check(item.ptr()))
            ids[i] = py::str(item).cast<std::string>();
        else
            throw ArgumentTypeError("ids: the id of cell " + std::to_string(i) + " is a " + type_name(item) +
                                    ", not a text or an integer");
        if (ids[i].find_first_of("\r\n") != std::string::npos)
            throw py::value_error("ids: the id of cell " + std::to_string(i) + " holds a line break");
    }
    {
        std::vector<std::size_t> order(cells);
        for (std::size_t i = 0; i < cells; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
        for (std::size_t k = 1; k < cells; ++k)
            if (ids[order[k]] == ids[order[k - 1]])
                throw py::value_error("ids: '" + ids[order[k]] + "' is the id of cells " + std::to_string(order[k - 1]) +
                                      " and " + std::to_string(order[k]));
    }
    const std::vector<std::int64_t> calls = weight_values(call, "call", cells);
    const std::vector<std::int64_t> updates = weight_values(update, "update", cells);
    std::vector<std::int32_t> flags(cells, 0);
    if (!reporting.is_none()) {
        const LayoutArgument given(reporting, LayoutArgument::Flat{cells}, "reporting");
        flags.assign(given.flags().begin(), given.flags().end());
    }
    if (x_value.is_none() != y_value.is_none())
        throw py::value_error(std::string(x_value.is_none() ? "y" : "x") + " given without " +
                              (x_value.is_none() ? "x" : "y") + ": a site needs both");
    const bool sites = !x_value.is_none();
    std::vector<double> x, y;
    if (sites) {
        x = site_values(x_value, "x", cells);
        y = site_values(y_value, "y", cells);
    }
    std::vector<std::vector<std::int32_t>> lists;
    if (neighbours.is_none()) {
        if (!sites)
            throw py::value_error("neighbours: none given and no sites (x, y) to compute them from");
    } else {
        lists = neighbour_lists(neighbours, cells);
    }
    const std::optional<double> distance = distance_argument(distance_value);

    std::string text = sites ? "id,call,update,reporting,x,y,neighbours\n" : "id,call,update,reporting,neighbours\n";
    for (std::size_t i = 0; i < cells; ++i) {
        append_quoted(text, ids[i]);
        text += ',' + std::to_string(calls[i]) + ',' + std::to_string(updates[i]) + ',' + (flags[i] ? '1' : '0') + ',';
        if (sites) {
            append_number(text, x[i]);
            text += ',';
            append_number(text, y[i]);
            text += ',';
        }
        if (!lists.empty()) {
            if (lists[i].empty())
                text += '-';
            std::string field;
            for (std::size_t k = 0; k < lists[i].size(); ++k)
                field += (k ? ";" : "") + ids[static_cast<std::size_t>(lists[i][k])];
            if (!lists[i].empty())
                append_quoted(text, field);
        }
        text += '\n';
    }
    CellGraphReadOptions options;
    options.max_neighbour_distance = distance;
    try {
        CellGraphRead read;
        {
            const py::gil_scoped_release release;
            read = read_cell_graph_text(text, options);
        }
        return std::make_shared<PyGraph>(std::move(read.graph));
    } catch (const CellGraphError& error) {
        if (error.line() >= 2)
            throw py::value_error("cell " + std::to_string(error.line() - 2) + " ('" + ids[error.line() - 2] +
                                  "'): " + lines_as_cells(error.reason()));
        throw py::value_error(lines_as_cells(error.reason()));
    }
}

py::array cell_values(const CellGraph& graph, std::int32_t Cell::*member)
{
    py::array_t<std::int32_t> array(static_cast<py::ssize_t>(graph.cells.size()));
    std::int32_t* out = array.mutable_data();
    for (std::size_t i = 0; i < graph.cells.size(); ++i)
        out[i] = graph.cells[i].*member;
    return array;
}

py::object site_array(const std::vector<double>& values)
{
    if (values.empty())
        return py::none();
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

py::array edge_array(const CellGraph& graph)
{
    py::array_t<std::int32_t> array({static_cast<py::ssize_t>(graph.edge_count()), py::ssize_t{2}});
    std::int32_t* out = array.mutable_data();
    std::size_t k = 0;
    for (std::int32_t i = 0; i < graph.cell_count(); ++i)
        for (const std::int32_t j : graph.neighbours(i))
            if (i < j) {
                out[2 * k] = i;
                out[2 * k + 1] = j;
                ++k;
            }
    return array;
}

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

void require_calls(const PyGraph& graph)
{
    if (graph.total_call_weight() == 0)
        throw py::value_error(std::string(zero_call_weight_message));
}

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
    py::array_t<double> costs(static_cast<py::ssize_t>(count));
    double* out = costs.mutable_data();
    const auto* data = static_cast<const char*>(array.data());
    const std::size_t row_bytes = n * static_cast<std::size_t>(array.itemsize());
    const FlagCopy copy = flag_copy(array);
    {
        const py::gil_scoped_release release;
        // A thread is started only for a share worth its start: some 16384 cells to price.
        const std::size_t worth = std::max<std::size_t>(1, count * n / 16384);
        WorkerPool pool(static_cast<unsigned>(std::min<std::size_t>(resolve_thread_count(threads), worth)));
        struct Worker {
            std::optional<GraphLiteratureCost> pricer;
            std::vector<std::int32_t> flags;
        };
        std::vector<Worker> workers(pool.thread_count());
        std::atomic<std::int64_t> evaluations{0};
        const std::int64_t calls = graph.total_call_weight();
        pool.run(count, pool.thread_count(), [&](unsigned worker, std::size_t item) {
            Worker& state = workers[worker];
            if (!state.pricer) {
                state.pricer.emplace(evaluations);
                state.flags.resize(n);
            }
            const std::size_t bad = copy(data + item * row_bytes, n, state.flags.data());
            if (bad != n)
                throw std::invalid_argument("layouts: layout " + std::to_string(item) +
                                            " has a value other than 0 and 1 at position " + std::to_string(bad));
            out[item] = static_cast<double>(state.pricer->layout_total(graph.graph(), state.flags)) /
                        static_cast<double>(calls);
        });
    }
    return costs;
}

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

PyGraph::PyGraph(CellGraph graph) : graph_(std::move(graph)), total_call_weight_(graph_.total_call_weight()) {}

CostTotal PyGraph::total(std::span<const std::int32_t> layout, std::vector<std::int32_t>* vicinities) const
{
    std::atomic<std::int64_t> evaluations{0};
    GraphLiteratureCost pricer(evaluations);
    const CostTotal total = pricer.layout_total(graph_, layout);
    if (vicinities)
        vicinities->assign(pricer.vicinities().begin(), pricer.vicinities().end());
    return total;
}

double PyGraph::cost(std::span<const std::int32_t> layout) const
{
    if (total_call_weight_ == 0)
        throw std::invalid_argument(std::string(zero_call_weight_message));
    return static_cast<double>(total(layout)) / static_cast<double>(total_call_weight_);
}

void require_literature_model(const std::string& name)
{
    if (model_from_name(name) != CostModel::literature)
        throw py::value_error(graph_own_model_refused);
}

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
    py::class_<PyGraph, std::shared_ptr<PyGraph>>(m, "GraphNetwork", R"doc(A network of any shape: cells with weights, each with its own neighbours.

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
computed neighbours further apart.)doc")
        .def(py::init(&graph_from_data), py::arg("ids"), py::arg("call"), py::arg("update"),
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
                const LayoutArgument flags(layout, LayoutArgument::Flat{self.graph().cells.size()});
                CellGraph graph = self.graph();
                for (std::size_t i = 0; i < graph.cells.size(); ++i)
                    graph.cells[i].reporting = flags.flags()[i];
                return std::make_shared<PyGraph>(std::move(graph));
            },
            py::arg("layout"), "A copy of the network whose reporting flags are the layout.")
        .def(
            "cost",
            [](const PyGraph& self, const py::object& layout, const std::string& model_name) {
                require_literature_model(model_name);
                require_calls(self);
                std::optional<LayoutArgument> flags;
                if (!layout.is_none())
                    flags.emplace(layout, LayoutArgument::Flat{self.graph().cells.size()});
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
                std::vector<std::int32_t> vicinities;
                {
                    const py::gil_scoped_release release;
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
GIL released; each cost is that of `cost`.)doc")
        .def(py::pickle([](const PyGraph& self) { return py::bytes(cell_graph_text(self.graph())); },
                        [](const py::bytes& text) {
                            return std::make_shared<PyGraph>(read_cell_graph_text(text.cast<std::string>()).graph);
                        }))
        .def("__eq__",
             [](const PyGraph& self, const py::object& other) {
                 if (!py::isinstance<PyGraph>(other))
                     return false;
                 return self.graph() == other.cast<const PyGraph&>().graph();
             })
        .def("__len__", [](const PyGraph& self) { return self.graph().cell_count(); })
        .def("__repr__", &repr_of);
    m.attr("GraphNetwork").attr("__hash__") = py::none();
}

} // namespace rcplan::python
