/*
 * Builds the Python module and the helpers for its bindings: argument checks, warnings, working
 * folders, result conversion and a runner for long work. Loading the module creates
 * ArgumentTypeError, then registers the translator that raises it, then lets the bind_* calls add
 * their parts. Helpers report failure by throwing; the translator turns ArgumentTypeError,
 * FileError and std::system_error into Python exceptions, and other types pass on to pybind11's
 * own translators. run_watched gives up the GIL while it waits and takes it back to check signals
 * and call `tick`.
 */
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "core/cost/literature_cost.h"
#include "core/network_file.h"
#include "core/text_file.h"
#include "python/py_common.h"

namespace rcplan::python {

// `parameter` only names the argument in the error text, so one lookup serves arguments of
// different names.
CostModel model_from_name(const std::string& name, const char* parameter)
{
    const std::optional<CostModel> model = cost_model_from_name(name);
    if (!model)
        throw py::value_error(std::string(parameter) + ": '" + name + "' is not one of " + cost_model_names());
    return *model;
}

// Takes whatever offers __index__, so NumPy integers pass while floats and numeric strings are
// refused. A wrong type throws ArgumentTypeError, a number outside lowest .. highest (both
// allowed) a ValueError.
std::int64_t whole_number(const py::handle& value, const char* name, std::int64_t lowest, std::int64_t highest)
{
    const std::string message = std::string(name) + " must be a whole number from " + std::to_string(lowest) +
                                " to " + std::to_string(highest);
    // Python's bool is a subclass of int and would pass PyIndex_Check, so True is refused here by
    // name instead of being read as 1.
    if (py::isinstance<py::bool_>(value) || !PyIndex_Check(value.ptr()))
        throw ArgumentTypeError(message + ", not " + std::string(py::str(py::type::of(value).attr("__name__"))));
    // PyNumber_Index returns a new reference, which `number` takes over; null means that the
    // object's __index__ raised.
    const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!number)
        throw py::error_already_set();
    int overflow = 0;
    const long long read = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    // An int too large for long long reads as -1 with `overflow` set and no Python exception
    // pending. The flag must be tested too, since -1 may lie within the range.
    if (overflow != 0 || read < lowest || read > highest)
        throw py::value_error(message);
    return read;
}

std::string joined_messages(const std::vector<RunMessage>& messages)
{
    std::string text;
    for (const RunMessage& message : messages)
        text += (text.empty() ? "" : "\n") + message.text();
    return text;
}

void warn_messages(const std::vector<RunMessage>& messages)
{
    // PyErr_WarnEx returns non-zero when a warnings filter turns the warning into an exception;
    // that exception is passed on and the remaining messages are not issued.
    for (const RunMessage& message : messages)
        if (PyErr_WarnEx(PyExc_RuntimeWarning, message.text().c_str(), 2) != 0)
            throw py::error_already_set();
}

namespace {

// The caller owns the new folder and must remove it.
std::filesystem::path make_temporary_folder()
{
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        base = "/tmp";
    std::string pattern = (base / "rcplan-python-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer itself, so afterwards `pattern` is the path of
    // the folder created.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw file_error(errno, "cannot create folder", pattern);
    return pattern;
}

} // namespace

// With None the object makes a folder of its own and deletes it at the end; a folder named by the
// caller is created if need be and left in place.
WorkFolder::WorkFolder(const py::object& workdir)
{
    if (workdir.is_none()) {
        path_ = make_temporary_folder();
        temporary_ = true;
        return;
    }
    // Going through str() accepts pathlib paths as well as plain strings.
    path_ = std::filesystem::path(py::str(workdir).cast<std::string>());
    std::error_code error;
    std::filesystem::create_directories(path_, error);
    // When no error was reported but the path is not a folder, ENOTDIR stands in, so that Python
    // raises NotADirectoryError.
    if (error || !std::filesystem::is_directory(path_))
        throw FileError("cannot create folder '" + path_.string() + "': " +
                            (error ? error.message() : std::string("not a folder")),
                        error ? error.value() : ENOTDIR);
}

WorkFolder::~WorkFolder()
{
    if (temporary_) {
        // The error_code overload keeps a failed removal from throwing out of the destructor; what
        // could not be deleted stays.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
}

TemporaryFolder::TemporaryFolder() : path_(make_temporary_folder()) {}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

// Runs `work` on a second thread while the calling thread, which must hold the GIL, wakes about
// every 100 ms to check signals and call `tick`. Setting `stop` is only a request: the function
// returns once `work` has ended, however long that takes. `work` starts without the GIL.
WatchEnd run_watched(const std::function<void()>& work, std::atomic<bool>& stop, const std::function<bool()>& tick)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker;
    {
        const py::gil_scoped_release release;
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                // An exception leaving a thread's function would end the process, so it is kept
                // and rethrown on the calling thread after the join.
                failure = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            done = true;
            finished.notify_all();
        });
    }
    WatchEnd end;
    bool stopping = false;
    // A KeyboardInterrupt is only flagged, any other Python exception is stored in `end`; either
    // way the loop goes on waiting for the worker.
    const auto stop_on = [&](py::error_already_set& error) {
        if (error.matches(PyExc_KeyboardInterrupt))
            end.interrupted = true;
        else
            end.error.emplace(std::move(error));
        stop = true;
        stopping = true;
    };
    for (;;) {
        {
            // Declared before the lock, so on leaving the block the mutex is freed before the GIL
            // is taken back; the worker never waits for a mutex held by a thread waiting for the
            // GIL.
            const py::gil_scoped_release release;
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; }))
                break;
        }
        // Once a stop is requested, neither signals nor `tick` are looked at again, so `end` keeps
        // the first reason.
        if (stopping)
            continue;
        if (PyErr_CheckSignals() != 0) {
            py::error_already_set error;
            stop_on(error);
            continue;
        }
        if (!tick)
            continue;
        try {
            if (!tick()) {
                end.declined = true;
                stop = true;
                stopping = true;
            }
        } catch (py::error_already_set& error) {
            stop_on(error);
        } catch (...) {
            // The worker uses this function's locals by reference, and destroying a joinable
            // std::thread terminates the process, so it is joined before the exception goes on.
            stop = true;
            {
                const py::gil_scoped_release release;
                worker.join();
            }
            throw;
        }
    }
    {
        const py::gil_scoped_release release;
        worker.join();
    }
    // An exception from `work` takes precedence over whatever `end` has recorded.
    if (failure)
        std::rethrow_exception(failure);
    return end;
}

// Characters go in row by row: with size 3, character 5 lands in row 1, column 2. Anything but '1'
// becomes 0, and text beyond size x size is ignored.
py::array layout_array(const std::string& text, std::int32_t size)
{
    py::array_t<std::int8_t> array({size, size});
    std::int8_t* out = array.mutable_data();
    for (std::size_t p = 0; p < text.size() && p < static_cast<std::size_t>(size) * static_cast<std::size_t>(size); ++p)
        out[p] = text[p] == '1' ? 1 : 0;
    return array;
}

// Python's int has no fixed width, so going through decimal text keeps every digit.
py::object total_object(CostTotal total)
{
    const std::string text = cost_total_text(total);
    return py::reinterpret_steal<py::object>(PyLong_FromString(text.c_str(), nullptr, 10));
}

// Sets the pending Python exception without throwing. Error 0 means no errno is known and gives a
// plain OSError; 2 (ENOENT), for instance, gives FileNotFoundError.
void set_os_error(int error, const char* message)
{
    if (error == 0) {
        PyErr_SetString(PyExc_OSError, message);
        return;
    }
    // OSError(errno, text) is made the errno's subclass by Python itself.
    PyObject* arguments = Py_BuildValue("(is)", error, message);
    // A null here means Py_BuildValue failed and has already set its own exception.
    if (arguments != nullptr) {
        PyErr_SetObject(PyExc_OSError, arguments);
        Py_DECREF(arguments);
    }
}

} // namespace rcplan::python

PYBIND11_MODULE(rcplan, m)
{
    namespace py = pybind11;
    using namespace rcplan::python;
    m.doc() = R"doc(rcplan: reporting cells of a cellular network, from Python.

Networks (Network: loaded, drawn as `rcplan run` draws them, or made from NumPy
arrays), graph networks of any shape (GraphNetwork, priced under the literature's
model, searched by solve and exact), the exact cost of a layout under both cost models ("rcplan", the
program's own, and "literature"), the solver (solve), the exact optimum of a
small network (exact), the genetic algorithm and the tabu search of `rcplan run`
(run_ga, run_tabu) and study stores (Study).

A layout is a NumPy array of bool or integers (0 and 1), N x N or flat in
position order (cell (r, c) at r * N + c), or a text of 0s and 1s.

Errors carry the command line's message: ValueError for a bad value,
ArgumentTypeError (a TypeError and a ValueError) for a value of the wrong type,
OSError for a file.)doc";
    m.attr("__version__") = RCPLAN_VERSION;

    // A TypeError that is also a ValueError (as NumPy's AxisError is a ValueError
    // and an IndexError): a value of the wrong type is a bad value too.
    static PyObject* argument_type_error = [] {
        PyObject* bases = PyTuple_Pack(2, PyExc_TypeError, PyExc_ValueError);
        PyObject* type = PyErr_NewExceptionWithDoc(
            "rcplan.ArgumentTypeError",
            "A value of the wrong type: a TypeError, and a ValueError too, so that either catches it.", bases,
            nullptr);
        Py_XDECREF(bases);
        return type;
    }();
    if (argument_type_error == nullptr)
        throw py::error_already_set();
    // Borrowed, because the static pointer keeps its own reference for the translator while the
    // module attribute takes another.
    m.attr("ArgumentTypeError") = py::reinterpret_borrow<py::object>(argument_type_error);

    // The lambda reaches the static pointer without capturing it, which lets it convert to the
    // plain function pointer pybind11 expects.
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const ArgumentTypeError& wrong) {
            PyErr_SetString(argument_type_error, wrong.what());
        } catch (const FileError& file) {
            set_os_error(file.error(), file.what());
        } catch (const std::system_error& system) {
            const std::error_category& category = system.code().category();
            // Only these two categories carry errno values; a code from another category would be
            // misread as one, so it is passed as 0.
            const bool has_errno = category == std::generic_category() || category == std::system_category();
            set_os_error(has_errno ? system.code().value() : 0, system.what());
        }
    });

    bind_network(m);
    bind_graph(m);
    bind_runs(m);
    bind_exact(m);
    bind_study(m);
}
