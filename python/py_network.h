#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/network.h"
#include "core/worker_pool.h"
#include "python/py_common.h"

namespace rcplan::python {

// The kinds of square network the module knows. Every function that takes a
// network asks for the kind it can work on (see grid_network), so another kind
// added here is refused with a clear message where it does not fit yet. Networks
// of any shape are a class of their own, PyGraph (python/py_graph.h).
enum class NetworkKind { grid };

// A network as Python holds it: never changed once made (its methods return new
// networks), so any number of threads may price on it at once. Each keeps a few
// pricers (their work arrays grown to the network's size) for the next call.
class PyNetwork {
public:
    explicit PyNetwork(Network network);

    NetworkKind kind() const noexcept { return NetworkKind::grid; }
    // The square grid; total_call_weight is computed.
    const Network& grid() const noexcept { return network_; }

    // A pricer of this network's size, taken from those kept or made, and given
    // back when the lease ends. Safe from any thread.
    class Lease {
    public:
        Lease(const PyNetwork& owner, CostModel model);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        CostFunction& operator*() noexcept { return *pricer_; }
        CostFunction* operator->() noexcept { return pricer_.get(); }

    private:
        const PyNetwork& owner_;
        std::unique_ptr<CostFunction> pricer_;
    };

    // The cost of a layout of this network (position order, flags 0 and 1) under
    // the model, as `rcplan cost` prices the layout of a network file.
    double price(CostFunction& pricer, std::span<const std::int32_t> layout) const;

private:
    Network network_;
    mutable std::atomic<std::int64_t> evaluation_count_{0};
    mutable std::mutex pricers_mutex_;
    mutable std::vector<std::unique_ptr<CostFunction>> pricers_;
};

// `value` as a C-ordered NumPy array of bool (when allowed) or integers in this
// machine's byte order (a list is made one by NumPy); ArgumentTypeError otherwise.
py::array integer_array(const py::handle& value, const std::string& name, bool allow_bool);
// "(3, 4)", "(7,)": an array's shape as NumPy writes it.
std::string shape_text(const py::array& array);
// The path of a str or os.PathLike.
std::string path_text(const py::handle& path);

// Copies the flags of n cells at `data`; returns the first position whose value
// is neither 0 nor 1, or n. Touches no Python object.
using FlagCopy = std::size_t (*)(const void* data, std::size_t n, std::int32_t* out);
// The copy for the array's element type (chosen with the GIL held).
FlagCopy flag_copy(const py::array& array);

// Prices the layouts of `array` (its first dimension the layouts, each n flags in
// a row; its shape checked by the caller) into `out`, with the GIL released, on
// up to `threads` threads (0: one a core). Each worker keeps a State, made empty,
// for its rows: price(state, flags) gives a row's cost. A value other than 0 and
// 1 is a std::invalid_argument (ValueError) naming the layout and the position.
// Called with the GIL held; cost_many of both kinds of network.
template <class State, class Price>
void price_rows(const py::array& array, std::size_t n, unsigned threads, double* out, Price&& price)
{
    const auto count = static_cast<std::size_t>(array.shape(0));
    const auto* data = static_cast<const char*>(array.data());
    const std::size_t row_bytes = n * static_cast<std::size_t>(array.itemsize());
    const FlagCopy copy = flag_copy(array);
    const py::gil_scoped_release release;
    // A thread is started only for a share of the work worth its start: about
    // 16384 cells to price, a few hundred microseconds.
    const std::size_t worth = std::max<std::size_t>(1, count * n / 16384);
    WorkerPool pool(static_cast<unsigned>(std::min<std::size_t>(resolve_thread_count(threads), worth)));
    struct Worker {
        State state;
        std::vector<std::int32_t> flags;
    };
    std::vector<Worker> workers(pool.thread_count());
    pool.run(count, pool.thread_count(), [&](unsigned worker, std::size_t item) {
        Worker& own = workers[worker];
        own.flags.resize(n);
        const std::size_t bad = copy(data + item * row_bytes, n, own.flags.data());
        if (bad != n)
            throw std::invalid_argument("layouts: layout " + std::to_string(item) +
                                        " has a value other than 0 and 1 at position " + std::to_string(bad));
        out[item] = price(own.state, std::span<const std::int32_t>(own.flags));
    });
}

// The grid of a network, or ValueError for a kind that `what` does not take.
const Network& grid_network(const PyNetwork& network, const char* what);

// A layout given from Python as flags in position order: a 0/1 text or a NumPy
// array (or what NumPy makes one of) of bool or integers, N x N or flat. TypeError
// for another type, ValueError for another shape or a value other than 0 and 1.
// A C-ordered int32 array is read in place; any other is copied into `buffer`
// when given (reused from call to call by one thread), else into a vector of its
// own. Made and destroyed with the GIL held.
class LayoutArgument {
public:
    LayoutArgument(const py::handle& value, std::int32_t size, const char* name = "layout",
                   std::vector<std::int32_t>* buffer = nullptr);
    // A layout of a network of any shape: `cells` flags, flat only.
    struct Flat {
        std::size_t cells;
    };
    LayoutArgument(const py::handle& value, Flat flat, const char* name = "layout",
                   std::vector<std::int32_t>* buffer = nullptr);
    std::span<const std::int32_t> flags() const noexcept { return flags_; }

private:
    // size 0: a flat layout of n flags only.
    void read(const py::handle& value, std::size_t n, std::int32_t size, const char* name,
              std::vector<std::int32_t>* buffer);

    py::array kept_;  // the array read in place
    std::vector<std::int32_t> own_;
    std::span<const std::int32_t> flags_;
};

} // namespace rcplan::python
