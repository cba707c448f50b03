/*
 * Offers square networks to Python, built from arrays, a file or a seed, and prices layouts on
 * them under either model. Arrays pass through integer_array, which settles type, byte order and
 * memory order, and then through a loop chosen by element type that brings them to 32 bits.
 * Pricing calls share a network's pool of pricers behind a mutex: a Lease takes one out and its
 * end puts it back. The total call weight must be computed before pricing, which refuses a zero.
 * The pricing methods read their arguments with the GIL held and release it for the computation.
 */
#include "python/py_network.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <type_traits>

#include "control/run_messages.h"
#include "core/cost/literature_cost.h"
#include "core/network_file.h"
#include "core/text_file.h"
#include "core/worker_pool.h"

namespace rcplan::python {

namespace {

// Upper bound for the `threads` argument of cost_many; 0 is also accepted.
constexpr std::int64_t most_threads = 1024;

} // namespace

// Writes the shape as Python prints a tuple: (5,) with its comma for one dimension, (3, 4) for two
// and () for a scalar.
std::string shape_text(const py::array& array)
{
    std::string text = "(";
    for (py::ssize_t d = 0; d < array.ndim(); ++d)
        text += (d ? ", " : "") + std::to_string(array.shape(d));
    return text + (array.ndim() == 1 ? ",)" : ")");
}

namespace {

// Gives NumPy's own name of the type, such as float64, for messages. It calls Python, so the GIL
// must be held.
std::string dtype_text(const py::array& array)
{
    return py::str(array.dtype()).cast<std::string>();
}

} // namespace

// The common entrance for integer arguments. What it returns is contiguous in row order and in
// native byte order, so callers may walk data() with a plain pointer. Width and sign are kept as
// given, and callers have to handle each of them.
py::array integer_array(const py::handle& value, const std::string& name, bool allow_bool)
{
    // An array already in this form is passed on without a copy and still shares the caller's
    // memory. A list or a strided slice becomes a new array. Failure gives an empty array, which
    // is turned into the argument error below.
    py::array array = py::array::ensure(value, py::array::c_style);
    if (!array) {
        PyErr_Clear();
        throw ArgumentTypeError(name + ": a NumPy array of " + (allow_bool ? "bool or " : "") + "integers is needed, not " +
                             py::str(py::type::of(value).attr("__name__")).cast<std::string>());
    }
    // The kind letter is i for signed, u for unsigned and b for bool. Floats are refused even when
    // their values are whole.
    const char kind = array.dtype().kind();
    if (!(kind == 'i' || kind == 'u' || (allow_bool && kind == 'b')))
        throw ArgumentTypeError(name + ": a NumPy array of " + (allow_bool ? "bool or " : "") + "integers is needed, not " +
                             dtype_text(array));
    // Values of the other byte order are read in this machine's.
    const char order = array.dtype().byteorder();
    // The marker can be '=' for native, '|' for types without an order such as single bytes, or an
    // explicit '<' or '>'. An explicit marker that matches this machine needs no conversion.
    const char native = std::endian::native == std::endian::little ? '<' : '>';
    // astype converts the values and does not merely relabel the bytes: a big-endian 1 is still 1
    // afterwards. The result is put through ensure again so that row order holds for the new array
    // too.
    if (order != '=' && order != '|' && order != native)
        array = py::array::ensure(array.attr("astype")(array.dtype().attr("newbyteorder")("=")), py::array::c_style);
    return array;
}

namespace {

// Calls f with a null pointer of the array's element type (bool read as a byte).
template <typename F>
void with_element_type(const py::array& array, F&& f)
{
    // The null pointer only carries the type to f, which must not read through it. f is compiled
    // for all eight types, so its return type has to be the same for each. A kind other than i
    // counts as unsigned, which is how a bool comes to be read as uint8.
    const char kind = array.dtype().kind();
    const py::ssize_t size = array.itemsize();
    const bool is_signed = kind == 'i';
    switch (size) {
    case 1:
        return is_signed ? f(static_cast<const std::int8_t*>(nullptr)) : f(static_cast<const std::uint8_t*>(nullptr));
    case 2:
        return is_signed ? f(static_cast<const std::int16_t*>(nullptr)) : f(static_cast<const std::uint16_t*>(nullptr));
    case 4:
        return is_signed ? f(static_cast<const std::int32_t*>(nullptr)) : f(static_cast<const std::uint32_t*>(nullptr));
    case 8:
        return is_signed ? f(static_cast<const std::int64_t*>(nullptr)) : f(static_cast<const std::uint64_t*>(nullptr));
    // An integer whose size is none of the four above has no loop to go to.
    default:
        throw ArgumentTypeError("an array of " + dtype_text(array) + " is not taken");
    }
}

// Copies n flags; returns the first position whose value is neither 0 nor 1, or
// n when there is none.
template <typename T>
std::size_t copy_flags(const T* __restrict in, std::size_t n, std::int32_t* __restrict out) noexcept
{
    using Unsigned = std::make_unsigned_t<T>;
    // A value other than 0 and 1 has a bit set above the lowest (a negative one
    // its sign bit): one OR over all of them tells, and the loop vectorises.
    Unsigned high = 0;
    // The loop has no early exit, so `out` is filled even when a value is bad. The caller must not
    // use it when the result is below n.
    for (std::size_t p = 0; p < n; ++p) {
        const auto value = static_cast<Unsigned>(in[p]);
        // Small types are widened to int by ~ and &, so the results are cast back to keep only the
        // element's own bits. For 3 the mask leaves 2 and `high` becomes nonzero, although out
        // receives 1; for an int8 of -1 it leaves 254.
        high |= static_cast<Unsigned>(value & static_cast<Unsigned>(~Unsigned{1}));
        out[p] = static_cast<std::int32_t>(value & 1u);
    }
    // Returning n means success, which also holds for n = 0.
    if (high == 0)
        return n;
    // Only a failed check pays for this second pass, which finds the position for the message.
    for (std::size_t p = 0; p < n; ++p)
        if (static_cast<Unsigned>(in[p]) > 1)
            return p;
    return n;
}

} // namespace

// Chooses the loop once for an array's element type, so the choice need not be made again for each
// row. The function returned touches no Python object and may run without the GIL.
FlagCopy flag_copy(const py::array& array)
{
    FlagCopy copy = nullptr;
    with_element_type(array, [&](auto type) {
        using T = std::remove_const_t<std::remove_pointer_t<decltype(type)>>;
        // Without a capture the lambda converts to a plain function pointer; the element type is
        // fixed in it through T.
        copy = [](const void* data, std::size_t n, std::int32_t* out) {
            return copy_flags(static_cast<const T*>(data), n, out);
        };
    });
    return copy;
}

namespace {

// A weight grid of a network made from arrays: N x N integers within 32 bits.
std::vector<std::int32_t> grid_values(const py::handle& value, const char* name, std::int32_t& size)
{
    // `size` goes in and out: 0 accepts any square and is then set to its side, and the next grid
    // must have that side. This is why the call weights have to be read before the update weights.
    const py::array array = integer_array(value, name, false);
    if (array.ndim() != 2 || array.shape(0) != array.shape(1) || array.shape(0) < 1)
        throw py::value_error(std::string(name) + ": an N x N array is needed, not one of shape " + shape_text(array));
    if (size != 0 && array.shape(0) != size)
        throw py::value_error(std::string(name) + ": shape " + shape_text(array) + " is not that of call, (" +
                              std::to_string(size) + ", " + std::to_string(size) + ")");
    // Tested before the narrowing to 32 bits and before any memory is taken for the values.
    if (array.shape(0) > largest_loadable_size)
        throw py::value_error(std::string(name) + ": " + std::to_string(array.shape(0)) +
                              " cells a side; a network has at most " + std::to_string(largest_loadable_size));
    size = static_cast<std::int32_t>(array.shape(0));
    // The whole array is read as one run of size * size values, row after row.
    const auto n = static_cast<std::size_t>(array.size());
    std::vector<std::int32_t> values(n);
    with_element_type(array, [&](auto type) {
        using T = std::remove_const_t<std::remove_pointer_t<decltype(type)>>;
        const T* in = static_cast<const T*>(array.data());
        for (std::size_t p = 0; p < n; ++p) {
            const T v = in[p];
            // The signed and unsigned cases are compared apart, since mixing them would turn a
            // negative number into a large one. An int8 of -5 is accepted, as negative weights
            // fit; a uint32 of 3000000000 is refused.
            bool fits = true;
            if constexpr (std::is_signed_v<T>)
                fits = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
            else
                fits = static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
            // The row is p / size and the column p % size: position 7 on a side of 3 is reported
            // as (2, 1).
            if (!fits)
                throw py::value_error(std::string(name) + ": the value " + std::to_string(v) + " at (" +
                                      std::to_string(p / static_cast<std::size_t>(size)) + ", " +
                                      std::to_string(p % static_cast<std::size_t>(size)) +
                                      ") does not fit a network's 32-bit integers");
            values[p] = static_cast<std::int32_t>(v);
        }
    });
    return values;
}

// Copies one member of each cell into a new array, in position order. Python may write to that
// array without changing the network.
py::array grid_array(const Network& network, std::int32_t Cell::*member)
{
    const std::int32_t n = network.size();
    py::array_t<std::int32_t> array({n, n});
    std::int32_t* out = array.mutable_data();
    const std::span<const Cell> cells = network.cells();
    for (std::size_t p = 0; p < cells.size(); ++p)
        out[p] = cells[p].*member;
    return array;
}

} // namespace

// os.fspath takes a str or a path object and raises TypeError for other types, which reaches the
// caller as Python's own error.
std::string path_text(const py::handle& path)
{
    const py::object os = py::module_::import("os");
    return py::str(os.attr("fspath")(path)).cast<std::string>();
}

namespace {

// Turns the reader's errors into ValueError with the file's name in front. An error about a value
// also knows its line and reads "FILE:LINE: ...".
Network loaded_network(const std::string& file)
{
    try {
        Network network = load_network_text(read_network_file(file)).network;
        // Computed here as well, so the Network returned can be priced by itself, without first
        // being wrapped in a PyNetwork.
        network.compute_total_call_weight();
        return network;
    } catch (const NetworkValueError& error) {
        throw py::value_error(file + ":" + std::to_string(error.line()) + ": " + error.what());
    } catch (const NetworkLoadError& error) {
        throw py::value_error(file + ": " + error.what());
    } catch (const std::system_error&) {
        throw;  // OSError with its errno
    }
}

// Reads both grids and the layout completely before the network is filled, so bad input leaves
// nothing half made.
std::shared_ptr<PyNetwork> network_from_arrays(const py::object& call, const py::object& update,
                                               const py::object& reporting)
{
    // 0 means that no side is known yet. The call grid sets it, and the update grid and the layout
    // are then held to it.
    std::int32_t size = 0;
    const std::vector<std::int32_t> calls = grid_values(call, "call", size);
    const std::vector<std::int32_t> updates = grid_values(update, "update", size);
    std::vector<std::int32_t> flags(calls.size(), 0);
    if (!reporting.is_none()) {
        // With a side given, the layout may be flat, square or a text. It may only view the
        // caller's array, so the flags are copied before it goes out of scope.
        const LayoutArgument given(reporting, size, "reporting");
        flags.assign(given.flags().begin(), given.flags().end());
    }
    Network network(size);
    for (std::size_t p = 0; p < calls.size(); ++p) {
        // Both grids and the flags are in row order, so one position p serves all three: the cell
        // at row r and column c is r * size + c.
        Cell& cell = network[static_cast<std::int32_t>(p)];
        cell.call_weight = calls[p];
        cell.update_weight = updates[p];
        cell.reporting = flags[p];
    }
    network.compute_total_call_weight();
    return std::make_shared<PyNetwork>(std::move(network));
}

// Differs from the single `cost` in that a lease is kept from row to row, so the mutex of the pool
// is not taken for each layout.
py::array cost_many(const PyNetwork& network, const py::object& layouts, const std::string& model_name,
                    const py::object& threads_value)
{
    const CostModel model = model_from_name(model_name);
    const auto threads = static_cast<unsigned>(whole_number(threads_value, "threads", 0, most_threads));
    const Network& grid = grid_network(network, "cost_many");
    const std::int32_t size = grid.size();
    const auto n = static_cast<py::ssize_t>(grid.cell_count());
    const py::array array = integer_array(layouts, "layouts", true);
    // The two forms differ in their number of dimensions, so at most one can hold. In row order
    // both store each layout as one run of n flags: for a side of 3, shapes (5, 9) and (5, 3, 3)
    // are the same memory.
    const bool flat = array.ndim() == 2 && array.shape(1) == n;
    const bool square = array.ndim() == 3 && array.shape(1) == size && array.shape(2) == size;
    if (!flat && !square)
        throw py::value_error("layouts: shape " + shape_text(array) + " is not (count, " + std::to_string(n) +
                              ") or (count, " + std::to_string(size) + ", " + std::to_string(size) + ")");
    // Tested once here, so a network without calls is refused before any row is priced.
    if (grid.total_call_weight == 0)
        throw py::value_error(std::string(zero_call_weight_message));
    const auto count = static_cast<std::size_t>(array.shape(0));
    py::array_t<double> costs(static_cast<py::ssize_t>(count));
    // Each slot starts empty and takes its lease at the first row it prices. Later rows with the
    // same slot reuse that pricer and its work arrays.
    price_rows<std::optional<PyNetwork::Lease>>(
        array, static_cast<std::size_t>(n), threads, costs.mutable_data(),
        [&](std::optional<PyNetwork::Lease>& lease, std::span<const std::int32_t> flags) {
            if (!lease)
                lease.emplace(network, model);
            return network.price(**lease, flags);
        });
    return costs;
}

} // namespace

// Computes the total for every way of making a network, so the paths that do not do it themselves,
// such as unpickling and generating, can rely on it.
PyNetwork::PyNetwork(Network network) : network_(std::move(network))
{
    network_.compute_total_call_weight();
}

// Takes a pricer from the network's pool or makes a new one. The owner is held by reference, so
// the network must outlive the lease.
PyNetwork::Lease::Lease(const PyNetwork& owner, CostModel model) : owner_(owner)
{
    {
        // The lock covers only the taking from the pool. Making a pricer happens after it is given
        // up, so other threads do not wait for that.
        const std::lock_guard lock(owner.pricers_mutex_);
        if (!owner.pricers_.empty()) {
            pricer_ = std::move(owner.pricers_.back());
            owner.pricers_.pop_back();
        }
    }
    // Still null when the pool was empty, as on the first pricing or when other leases hold all
    // the pricers.
    if (!pricer_)
        pricer_ = std::make_unique<CostFunction>(owner.evaluation_count_, model);
    // A pricer from the pool may last have worked under the other model, so the model is set on
    // every lease.
    pricer_->set_model(model);
}

PyNetwork::Lease::~Lease()
{
    const std::lock_guard lock(owner_.pricers_mutex_);
    // A few are kept, enough for the threads of a notebook that price one layout
    // at a time; cost_many's other workers make theirs for the call, whose work
    // arrays (megabytes on a large network) are not held after it.
    constexpr std::size_t kept = 4;
    // A pricer that is not kept is destroyed as a member after this body has ended, and so after
    // the lock is released.
    if (owner_.pricers_.size() < kept)
        owner_.pricers_.push_back(std::move(pricer_));
}

// The network is only read here. What changes is the pricer, so each thread needs its own, which a
// Lease provides.
double PyNetwork::price(CostFunction& pricer, std::span<const std::int32_t> layout) const
{
    // Refuses a zero total before either model is used; for the literature's model it is the
    // divisor below.
    if (network_.total_call_weight == 0)
        throw std::invalid_argument(std::string(zero_call_weight_message));
    // The literature's per-call value is its exact total divided once, as `rcplan cost` prints it.
    if (pricer.model() == CostModel::literature)
        return static_cast<double>(pricer.literature_model().layout_total(network_, layout)) /
               static_cast<double>(network_.total_call_weight);
    return pricer.layout_cost(network_, layout);
}

// Every method that needs the square form goes through this, with `what` naming it in the message.
const Network& grid_network(const PyNetwork& network, const char* what)
{
    if (network.kind() != NetworkKind::grid)
        throw py::value_error(std::string(what) + " takes a grid network");
    return network.grid();
}

LayoutArgument::LayoutArgument(const py::handle& value, std::int32_t size, const char* name,
                               std::vector<std::int32_t>* buffer)
{
    // Each side is widened before the multiplication, so the product is not computed in 32 bits.
    read(value, static_cast<std::size_t>(size) * static_cast<std::size_t>(size), size, name, buffer);
}

LayoutArgument::LayoutArgument(const py::handle& value, Flat flat, const char* name, std::vector<std::int32_t>* buffer)
{
    // A side of 0 tells read() that there is no square form, so only a flat array or a text is
    // accepted.
    read(value, flat.cells, 0, name, buffer);
}

// Ends with flags_ viewing n values that are each 0 or 1, or throws. The view rests on the output
// vector for a text or a converted array, and on the array itself when that is already int32.
void LayoutArgument::read(const py::handle& value, std::size_t n, std::int32_t size, const char* name,
                          std::vector<std::int32_t>* buffer)
{
    // A caller's buffer keeps its capacity between calls and saves an allocation. flags_ then
    // points into it, so the buffer must outlive this object and not be changed meanwhile.
    std::vector<std::int32_t>& out = buffer ? *buffer : own_;
    // A text is handled first, because it would otherwise go to the array conversion. It has one
    // character a cell and no separators, such as "0110" for four cells.
    if (py::isinstance<py::str>(value)) {
        const std::string text = value.cast<std::string>();
        if (text.size() != n)
            throw py::value_error(std::string(name) + ": a text of " + std::to_string(n) + " 0s and 1s is needed, not " +
                                  std::to_string(text.size()) + " characters");
        out.resize(n);
        for (std::size_t p = 0; p < n; ++p) {
            if (text[p] != '0' && text[p] != '1')
                throw py::value_error(std::string(name) + ": '" + std::string(1, text[p]) + "' at position " +
                                      std::to_string(p) + " is neither 0 nor 1");
            out[p] = text[p] - '0';
        }
        flags_ = out;
        return;
    }
    py::array array = integer_array(value, name, true);
    // The square form is flattened without any work, since in row order its memory is the same as
    // that of the flat form.
    const bool flat = array.ndim() == 1 && static_cast<std::size_t>(array.shape(0)) == n;
    const bool square = size > 0 && array.ndim() == 2 && array.shape(0) == size && array.shape(1) == size;
    // Size 0 means that only the flat form was on offer, so this message does not mention a square
    // one.
    if (!flat && !square && size == 0)
        throw py::value_error(std::string(name) + ": shape " + shape_text(array) + " is not (" + std::to_string(n) +
                              ",), one flag a cell");
    if (!flat && !square)
        throw py::value_error(std::string(name) + ": shape " + shape_text(array) + " is not (" + std::to_string(size) +
                              ", " + std::to_string(size) + ") or (" + std::to_string(n) + ",)");
    // n stands for "no bad value", the same convention as copy_flags.
    std::size_t bad = n;
    // Values that are already int32 are checked where they lie and not copied, so the usual
    // integer layout costs one pass.
    if (array.dtype().kind() == 'i' && array.itemsize() == 4) {
        const auto* in = static_cast<const std::int32_t*>(array.data());
        std::uint32_t any = 0;
        for (std::size_t p = 0; p < n; ++p)
            any |= static_cast<std::uint32_t>(in[p]) & ~std::uint32_t{1};
        // `any` is nonzero as soon as one value has a bit above the lowest. When it is zero the
        // loop ends at once, and `bad` stays n.
        for (std::size_t p = 0; any != 0 && p < n; ++p)
            if (static_cast<std::uint32_t>(in[p]) > 1) {
                bad = p;
                break;
            }
        if (bad == n) {
            // The view needs the array to stay alive, so kept_ takes over the reference. Moving
            // the handle does not move the data, and `in` remains valid.
            flags_ = std::span<const std::int32_t>(in, n);
            kept_ = std::move(array);
            return;
        }
    } else {
        // Bools and the other integer widths are converted into the output vector and checked in
        // the same pass.
        out.resize(n);
        bad = flag_copy(array)(array.data(), n, out.data());
        flags_ = out;
    }
    // flags_ may already view the converted values here, but the exception leaves the constructor,
    // so no object with bad flags comes to exist.
    if (bad != n)
        throw py::value_error(std::string(name) + ": the value at position " + std::to_string(bad) +
                              " is neither 0 nor 1");
}

// Weights and flags are given out as copies, and with_layout builds a new object, so no binding
// here changes the network it is called on.
void bind_network(py::module_& m)
{
    py::class_<PyNetwork, std::shared_ptr<PyNetwork>>(m, "Network", R"doc(A square network of N x N hexagonal cells.

Each cell has a call-arrival weight (`call`), a location-update weight
(`update`) and a reporting flag (`reporting`, 1 for a reporting cell). Cell
(r, c) stands at position r * N + c in flat layouts and layout texts.

A network never changes once made; `with_layout` gives a copy with other
reporting flags. Pricing releases the GIL, so threads may price at once.

Network(call, update, reporting=None) makes one from N x N integer arrays
(weights within 32 bits; `reporting` a layout, none reporting when omitted).)doc")
        .def(py::init(&network_from_arrays), py::arg("call"), py::arg("update"), py::arg("reporting") = py::none())
        .def_static(
            "load", [](const py::object& path) { return std::make_shared<PyNetwork>(loaded_network(path_text(path))); },
            py::arg("path"),
            R"doc(Loads a network file (three lines per cell: reporting flag, call weight,
update weight), as `rcplan cost FILE` reads it. ValueError for a value that is no
integer ("FILE:LINE: ..."), OSError for a file that cannot be read.)doc")
        .def_static(
            "generate",
            [](const py::object& size_value, const py::object& seed_value) {
                // The range is checked before the cast, so a size that is too large or negative is
                // refused and not wrapped.
                const auto size = static_cast<std::int32_t>(whole_number(size_value, "size", 1, largest_loadable_size));
                RandomSource random;
                // The upper bound is the largest 32-bit unsigned value, so each accepted seed
                // survives the cast unchanged.
                random.seed = static_cast<std::uint32_t>(whole_number(seed_value, "seed", 0, 4294967295));
                return std::make_shared<PyNetwork>(generate_network(size, random));
            },
            py::arg("size"), py::arg("seed") = 1,
            R"doc(The network `rcplan run --network-size SIZE --seed-value SEED` draws: weights
and a random layout drawn from the seed. SIZE from 1 to 1000.)doc")
        .def_property_readonly("size", [](const PyNetwork& self) { return grid_network(self, "size").size(); },
                               "Cells a side.")
        .def_property_readonly(
            "call", [](const PyNetwork& self) { return grid_array(grid_network(self, "call"), &Cell::call_weight); },
            "The call-arrival weights, an N x N int32 array (a copy).")
        .def_property_readonly(
            "update",
            [](const PyNetwork& self) { return grid_array(grid_network(self, "update"), &Cell::update_weight); },
            "The location-update weights, an N x N int32 array (a copy).")
        .def_property_readonly(
            "reporting",
            [](const PyNetwork& self) { return grid_array(grid_network(self, "reporting"), &Cell::reporting); },
            "The reporting flags, an N x N int32 array (a copy): 1 marks a reporting cell.")
        .def_property_readonly(
            "total_call_weight", [](const PyNetwork& self) { return grid_network(self, "total").total_call_weight; },
            "The sum of the call weights, the cost's divisor.")
        .def(
            "save",
            [](const PyNetwork& self, const py::object& path) {
                // The path and the whole text are made while the GIL is held; only the writing to
                // disk runs without it.
                const std::string file = path_text(path);
                const std::string text = network_file_text(grid_network(self, "save"));
                const py::gil_scoped_release release;
                try {
                    write_text_file(file, text);
                } catch (const std::system_error&) {
                    throw;  // OSError with its errno
                }
            },
            py::arg("path"), "Writes the network file `Network.load` and `rcplan` read (lines ended by CR LF).")
        .def(
            "with_layout",
            [](const PyNetwork& self, const py::object& layout) {
                // Works on a copy, so threads that are pricing the original are not disturbed. The
                // weights are carried over and only the flags are replaced.
                Network network = grid_network(self, "with_layout");
                const LayoutArgument flags(layout, network.size());
                network.set_layout(flags.flags());
                return std::make_shared<PyNetwork>(std::move(network));
            },
            py::arg("layout"), "A copy of the network whose reporting flags are the layout.")
        .def(
            "cost",
            [](const PyNetwork& self, const py::object& layout, const std::string& model_name) {
                const CostModel model = model_from_name(model_name);
                const Network& grid = grid_network(self, "cost");
                // One buffer a thread, so threads pricing at once do not overwrite each other's
                // flags, and repeated calls on one thread reuse its memory.
                thread_local std::vector<std::int32_t> buffer;
                std::optional<LayoutArgument> flags;
                if (!layout.is_none())
                    flags.emplace(layout, grid.size(), "layout", &buffer);
                // The order of declaration matters: on return the lease is given back first, then
                // the GIL is taken, and only then may `flags` drop its reference to a Python
                // array.
                const py::gil_scoped_release release;
                PyNetwork::Lease pricer(self, model);
                if (flags)
                    return self.price(*pricer, flags->flags());
                // Named so that the flags outlive the pricing, which only views them.
                const std::vector<std::int32_t> own = grid.layout();
                return self.price(*pricer, own);
            },
            py::arg("layout") = py::none(), py::arg("model") = "rcplan",
            R"doc(The cost of a layout (the network's own reporting flags when omitted) under
the model, "rcplan" or "literature": exactly the value `rcplan cost` prints for
the network file with that layout, unrounded.)doc")
        .def(
            "vicinities",
            [](const PyNetwork& self, const py::object& layout, const std::string& model_name) {
                const CostModel model = model_from_name(model_name);
                const Network& grid = grid_network(self, "vicinities");
                std::optional<LayoutArgument> flags;
                if (!layout.is_none())
                    flags.emplace(layout, grid.size());
                const std::int32_t n = grid.size();
                // Made before the GIL is released, since making an array needs it. Writing through
                // `out` later does not, and no other code has seen the array yet.
                py::array_t<std::int32_t> array({n, n});
                std::int32_t* out = array.mutable_data();
                {
                    const py::gil_scoped_release release;
                    PyNetwork::Lease pricer(self, model);
                    // Stays empty when a layout was given, which saves copying the network's own
                    // flags. It is a named vector because the span on the next line only views it.
                    const std::vector<std::int32_t> own = flags ? std::vector<std::int32_t>{} : grid.layout();
                    // Called for the vicinities it leaves in the pricer; the cost is dropped. A
                    // network with zero total call weight is refused here too.
                    self.price(*pricer, flags ? flags->flags() : std::span<const std::int32_t>(own));
                    // This views the pricer's own memory, so it is copied while the lease lasts.
                    // Afterwards another thread may take the pricer and overwrite it.
                    const std::span<const std::int32_t> grid_values = pricer->vicinity_grid();
                    std::copy(grid_values.begin(), grid_values.end(), out);
                }
                return array;
            },
            py::arg("layout") = py::none(), py::arg("model") = "rcplan",
            R"doc(The vicinity of every cell under the layout, an N x N int32 array, as
`rcplan cost --vicinity` prints it: a reporting cell's is 1 + the ordinary cells
it reaches, an ordinary cell's the largest among the reporting cells it reaches.)doc")
        .def("cost_many", &cost_many, py::arg("layouts"), py::arg("model") = "rcplan", py::arg("threads") = 0,
             R"doc(The costs of many layouts, a float64 array: `layouts` is a 2-D array, one
flat layout a row (count x N*N), or count x N x N. Priced on `threads` threads
(0: one per core) with the GIL released; each cost is that of `cost`.)doc")
        .def(
            "_pricing_microseconds",
            [](const PyNetwork& self, const py::object& layout, const std::string& model_name, int repeat) {
                // For the benchmark: the median times of the C++ pricing alone (the
                // layout converted once, as `rcplan bench cost` times it) and of the
                // layout's conversion as `cost` makes it.
                const CostModel model = model_from_name(model_name);
                const std::int32_t size = grid_network(self, "cost").size();
                // Partly sorts the values in place, enough to put the middle one in position:
                // index 500 of 1001. For an even count it is the upper of the two middle values.
                // The vector must not be empty, which the loops ensure by running at least once.
                const auto median = [](std::vector<double>& values) {
                    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                                     values.end());
                    return values[values.size() / 2];
                };
                std::vector<double> converting;
                // Shared by all the rounds, as `cost` reuses its buffer from call to call, so
                // rounds after the first need no new memory for it.
                std::vector<std::int32_t> buffer;
                for (int k = 0; k < std::max(repeat, 1); ++k) {
                    const auto start = std::chrono::steady_clock::now();
                    const LayoutArgument converted(layout, size, "layout", &buffer);
                    converting.push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                }
                // Converted once more with storage of its own, so the pricing times below contain
                // no conversion.
                const LayoutArgument flags(layout, size);
                std::vector<double> pricing;
                {
                    const py::gil_scoped_release release;
                    PyNetwork::Lease pricer(self, model);
                    // One pricing before the clock starts, so that the first timed round does not
                    // bear the work a new pricer does on first use.
                    self.price(*pricer, flags.flags());
                    for (int k = 0; k < std::max(repeat, 1); ++k) {
                        const auto start = std::chrono::steady_clock::now();
                        self.price(*pricer, flags.flags());
                        pricing.push_back(
                            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                    }
                }
                // Pricing comes first and conversion second, both in microseconds.
                return py::make_tuple(median(pricing), median(converting));
            },
            py::arg("layout"), py::arg("model") = "rcplan", py::arg("repeat") = 1001)
        .def(py::pickle(
            // Pickled as its network file's text, so a copy is the network to the bit
            // (flags other than 0 and 1 of a loaded file included).
            [](const PyNetwork& self) { return py::bytes(network_file_text(self.grid())); },
            [](const py::bytes& text) {
                // The text holds the cells only; the total call weight is computed again by the
                // PyNetwork constructor.
                return std::make_shared<PyNetwork>(load_network_text(text.cast<std::string>()).network);
            }))
        .def("__eq__",
             [](const PyNetwork& self, const py::object& other) {
                 // Comparing with any other type gives False and raises nothing.
                 if (!py::isinstance<PyNetwork>(other))
                     return false;
                 return self.grid() == other.cast<const PyNetwork&>().grid();
             })
        .def("__repr__", [](const PyNetwork& self) {
            const Network& grid = self.grid();
            // Counts flags equal to 1 and does not add them up, as a loaded file may hold other
            // values, which would distort a sum.
            std::int64_t reporting = 0;
            for (const Cell& cell : grid.cells())
                reporting += cell.reporting == 1;
            return "<rcplan.Network " + std::to_string(grid.size()) + " x " + std::to_string(grid.size()) + ", " +
                   std::to_string(reporting) + " reporting, total call weight " +
                   std::to_string(grid.total_call_weight) + ">";
        });
    // Networks are compared by content, so a hash by identity would give equal networks different
    // hashes. With None they cannot be hashed, and using one as a dict key or in a set raises
    // TypeError.
    m.attr("Network").attr("__hash__") = py::none();
}

} // namespace rcplan::python
