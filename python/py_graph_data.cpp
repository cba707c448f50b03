// A graph network made from Python data (ids, weights, neighbour lists or an
// edge array, sites): each argument checked, then written as the network's file
// text and read back, so that it is checked as a file is.

#include "python/py_graph.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "python/py_network.h"

namespace rcplan::python {

namespace {

// A reader's message with its "line M" (the header is line 1) said as the cell
// it stands for, for a network made from Python data.
std::string lines_as_cells(const std::string& reason)
{
    // Works left to right from `from`, copying what stands before each match and then the match
    // itself, reworded. "line " with no digit after it is plain prose and is copied unchanged.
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
            // With "on " before the match, those three characters are left out and brackets take
            // their place. The test `at >= from + 3` looks back only into text not yet copied, so
            // the length given to substr cannot fall below zero.
            out += reason.substr(from, at - from - (on ? 3 : 0)) + (on ? "(cell " : "cell ") +
                   std::to_string(line - 2) + (on ? ")" : "");
        }
        from = end;
    }
}

// One weight a cell: integers from 0 to 2147483647.
std::vector<std::int64_t> weight_values(const py::handle& value, const char* name, std::size_t cells)
{
    // The last argument refuses a bool array, so flags passed by mistake are not read as weights.
    // Width and sign are still the caller's here; the cast to 64 bits comes after the shape check.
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
        // The loop stops at the first cell that fails, so the message names the lowest such index,
        // counted from 0 as in Python.
        if (!fits)
            throw py::value_error(std::string(name) + ": the weight of cell " + std::to_string(i) +
                                  " is not a whole number from 0 to 2147483647");
    }
    return out;
}

// Reads one coordinate a cell into doubles owned by C++, so nothing of the Python array is needed
// afterwards. Type, shape and finiteness are checked in that order, and each failure names the
// argument.
std::vector<double> site_values(const py::handle& value, const char* name, std::size_t cells)
{
    // A failed conversion comes back as an empty array and not as a C++ exception, so it has to be
    // tested for. c_style puts the elements side by side, which the pointer range used below
    // needs.
    py::array array = py::array::ensure(value, py::array::c_style);
    if (!array) {
        PyErr_Clear();
        throw ArgumentTypeError(std::string(name) + ": a NumPy array of numbers is needed, not " + type_name(value));
    }
    // The kind is checked before the cast because forcecast would convert nearly anything: a
    // complex array, for one, would lose its imaginary parts without an error. Bools, texts and
    // objects stop here too.
    const char kind = array.dtype().kind();
    if (kind != 'f' && kind != 'i' && kind != 'u')
        throw ArgumentTypeError(std::string(name) + ": a NumPy array of numbers is needed, not " +
                                py::str(array.dtype()).cast<std::string>());
    if (array.ndim() != 1 || static_cast<std::size_t>(array.shape(0)) != cells)
        throw py::value_error(std::string(name) + ": shape " + shape_text(array) + " is not (" + std::to_string(cells) +
                              ",), one coordinate a cell");
    // Finiteness is tested on the converted doubles and not on the input, so a wider floating type
    // whose value becomes infinite as a double is caught as well.
    const py::array_t<double> values = py::array_t<double, py::array::forcecast>::ensure(array);
    std::vector<double> out(values.data(), values.data() + cells);
    for (std::size_t i = 0; i < cells; ++i)
        if (!std::isfinite(out[i]))
            throw py::value_error(std::string(name) + ": the coordinate of cell " + std::to_string(i) +
                                  " is not a finite number");
    return out;
}

// Takes anything with Python's __index__, so NumPy integers as well as int. `where` opens each
// message and tells which list the item came from.
std::int32_t cell_index(const py::handle& value, std::size_t cells, const std::string& where)
{
    // A bool is an int to Python, so without this test True would be read as cell 1.
    if (py::isinstance<py::bool_>(value) || !PyIndex_Check(value.ptr()))
        throw ArgumentTypeError(where + ": a cell's index is needed, not " + type_name(value));
    // PyNumber_Index returns a new reference, which is why it is stolen and not borrowed. It is
    // null when the object's own __index__ raised, and that Python error is passed on as it is.
    const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!number)
        throw py::error_already_set();
    // An integer too large for long long sets this flag and does not raise, so 2**70 gets the same
    // "is no cell's index" message as -1 or an index equal to `cells`.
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
    // Both forms of input fill this one list a cell, with each neighbour entered from both sides.
    // After the last loop the lists are symmetric, ascending and free of duplicates.
    std::vector<std::vector<std::int32_t>> lists(cells);
    // A NumPy array is read as edges whatever its number of rows. With three cells, the array [[1,
    // 2], [0, 2]] means the edges 1-2 and 0-2, while a plain list of that form is refused for
    // having two lists and not three.
    if (py::isinstance<py::array>(value)) {
        const py::array array = integer_array(value, "neighbours", false);
        if (array.ndim() != 2 || array.shape(1) != 2)
            throw py::value_error("neighbours: an edge array has shape (E, 2), not " + shape_text(array) +
                                  " (or give a list of lists of indices, one list a cell)");
        const py::array_t<std::int64_t> edges = py::array_t<std::int64_t>::ensure(array);
        const std::int64_t* in = edges.data();
        for (py::ssize_t e = 0; e < array.shape(0); ++e) {
            // The array is contiguous in row order, so row e holds its two ends at 2e and 2e + 1.
            const std::int64_t a = in[2 * e];
            const std::int64_t b = in[2 * e + 1];
            // Both ends are checked before either serves as a subscript below. The negative test
            // has to come first, since the comparison with `cells` is made unsigned.
            for (const std::int64_t end : {a, b})
                if (end < 0 || static_cast<std::uint64_t>(end) >= cells)
                    throw py::value_error("neighbours: row " + std::to_string(e) + " names " + std::to_string(end) +
                                          ", no cell's index (0 to " + std::to_string(cells - 1) + ")");
            if (a == b)
                throw py::value_error("neighbours: row " + std::to_string(e) + " joins cell " + std::to_string(a) +
                                      " to itself");
            // Entering the edge from both ends means an edge array cannot be one-sided, so this
            // branch gives no warning. Rows (0, 1) and (1, 0) together enter each cell twice,
            // which the final pass reduces to one.
            lists[static_cast<std::size_t>(a)].push_back(static_cast<std::int32_t>(b));
            lists[static_cast<std::size_t>(b)].push_back(static_cast<std::int32_t>(a));
        }
    } else {
        // A str counts as a sequence in Python and has to be refused by name; otherwise its
        // characters would be taken as rows.
        if (py::isinstance<py::str>(value) || !PySequence_Check(value.ptr()))
            throw ArgumentTypeError("neighbours: a list of lists of cell indices or an (E, 2) edge array is needed, not " +
                                    type_name(value));
        const py::sequence rows = py::reinterpret_borrow<py::sequence>(value);
        // A cell without neighbours still needs its own empty list, because the position of a list
        // is what ties it to a cell.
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
        // The search for the way back needs sorted lists, and the copy also stays as the caller
        // gave it while missing entries are added to `lists`. The added entries are therefore
        // neither looped over nor counted.
        std::vector<std::vector<std::int32_t>> sorted = lists;
        for (auto& list : sorted)
            std::sort(list.begin(), list.end());
        // With lists {1, 2}, {0}, {} only cell 2 fails to list cell 0 back: one_sided becomes 1,
        // `first` says "cell 0 lists cell 2", and 0 is added to the list of cell 2.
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
    // Removing duplicates with unique works only on neighbours that stand together, hence the sort
    // before it.
    for (auto& list : lists) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return lists;
}

// A quote inside the field is doubled, so a"b is written as "a""b" with quotes around it. A comma
// in an id then stays inside its field.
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

// to_chars without a precision writes the shortest text that reads back as the same double,
// whatever the locale, so a coordinate is not altered by the way through text. The longest such
// text is 24 characters, well inside the buffer.
void append_number(std::string& out, double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
    (void)error;
}

} // namespace

// A graph network from Python data, read as its file would be, so that it is
// checked as a file is (ids unique and without ';', sites apart, ...).
std::shared_ptr<PyGraph> graph_from_data(const py::object& ids_value, const py::object& call, const py::object& update,
                                         const py::object& neighbours, const py::object& reporting,
                                         const py::object& x_value, const py::object& y_value,
                                         const py::object& distance_value)
{
    // A single text is a sequence too: "abc" would otherwise pass as three cells named a, b and c.
    if (py::isinstance<py::str>(ids_value) || !PySequence_Check(ids_value.ptr()))
        throw ArgumentTypeError("ids: a list of texts (or integers), one a cell, is needed, not " + type_name(ids_value));
    const py::sequence id_items = py::reinterpret_borrow<py::sequence>(ids_value);
    const std::size_t cells = id_items.size();
    // At least one cell is required, which also keeps `cells - 1` in the index messages from
    // wrapping round.
    if (cells < 1 || cells > static_cast<std::size_t>(largest_graph_cells))
        throw py::value_error("ids: a graph network has 1 to " + std::to_string(largest_graph_cells) + " cells, not " +
                              std::to_string(cells));
    // Integer ids become their decimal text, so 7 and "7" are the same id and are reported as
    // duplicates below. Bools are refused although Python counts them as integers.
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
        // Each cell must take exactly one line of the text built below. A line break inside an id
        // would shift the lines after it, and an error's line number would no longer lead to the
        // right cell.
        if (ids[i].find_first_of("\r\n") != std::string::npos)
            throw py::value_error("ids: the id of cell " + std::to_string(i) + " holds a line break");
    }
    {
        // Sorts positions and not the ids, so both cells can be named. The stable sort keeps equal
        // ids in cell order: for ids b, a, b the order is 1, 0, 2 and the message names cells 0
        // and 2.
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
        // `given` may only view the array's memory, so the flags are copied out while it is still
        // alive.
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
    // With no neighbours given, `lists` stays without any element, which differs from one empty
    // list a cell. The writing loop relies on that difference.
    if (neighbours.is_none()) {
        if (!sites)
            throw py::value_error("neighbours: none given and no sites (x, y) to compute them from");
    } else {
        lists = neighbour_lists(neighbours, cells);
    }
    const std::optional<double> distance = distance_argument(distance_value);

    // The columns named here must stand in the order in which the loop below appends the fields,
    // with x and y present in both or in neither.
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
        // No lists at all leaves the field empty; a cell whose own list is empty gets "-".
        // Otherwise the ids are joined by semicolons and quoted as one field: neighbours 1 and 2
        // of cells named a, b, c give "b;c".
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
            // Only C++ objects are used while the GIL is free. The block ends before the result is
            // made, and an exception also takes the GIL back on its way out, so the handler below
            // may raise a Python error.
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

} // namespace rcplan::python
