#pragma once

// What the parts of the module share: the errors Python sees, the work folder a
// run writes its files to, and a long call run on a thread of its own while the
// calling thread stays responsive to Ctrl-C and calls back into Python.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/run_messages.h"
#include "core/cost/cost_model.h"
#include "core/cost/literature_cost.h"

namespace rcplan::python {

namespace py = pybind11;

// Raised as OSError: a file or folder that cannot be read or written. With an
// errno Python picks its subclass (FileNotFoundError for ENOENT, ...), as it does
// for the std::system_error of a file, which is raised the same way.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& message, int error = 0) : std::runtime_error(message), error_(error) {}
    int error() const noexcept { return error_; }

private:
    int error_;
};

// Raised as rcplan.ArgumentTypeError, a TypeError that is a ValueError too: a
// value of the wrong type (a float array as a layout, a bool as a count), which
// either kind of handler catches.
class ArgumentTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sets Python's OSError of an errno (0: none) and a message.
void set_os_error(int error, const char* message);

// The model a name stands for; ValueError naming `parameter` for any other text.
CostModel model_from_name(const std::string& name, const char* parameter = "model");

// A whole number of a range, or ValueError "<name> must be a whole number from
// <lowest> to <highest>"; a bool or a float is refused with ArgumentTypeError.
std::int64_t whole_number(const py::handle& value, const char* name, std::int64_t lowest, std::int64_t highest);

// The messages of a run's check or end joined as `rcplan` prints them, one a line.
std::string joined_messages(const std::vector<RunMessage>& messages);

// Each message as a Python warning (RuntimeWarning).
void warn_messages(const std::vector<RunMessage>& messages);

// The folder a run writes its result files into (its Files): the one asked for,
// made when missing, or a temporary one removed with this object.
class WorkFolder {
public:
    explicit WorkFolder(const py::object& workdir);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }
    bool temporary() const noexcept { return temporary_; }

private:
    std::filesystem::path path_;
    bool temporary_ = false;
};

// A temporary folder of the module's own, removed with this object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

// How a watched call ended on the Python side.
struct WatchEnd {
    bool interrupted = false;  // Ctrl-C, or a KeyboardInterrupt raised by `tick`
    bool declined = false;     // `tick` returned false
    // Another exception `tick` raised: the work was stopped, and the caller raises it.
    std::optional<py::error_already_set> error;
};

// Runs `work` on a thread of its own with the GIL released. The calling thread
// (holding the GIL) wakes ten times a second: it lets Python handle its signals
// and calls `tick` (when given). A KeyboardInterrupt, a `tick` returning false or
// any exception of `tick` sets `stop`, and the work is waited for; an exception of
// `work` itself is rethrown here.
WatchEnd run_watched(const std::function<void()>& work, std::atomic<bool>& stop, const std::function<bool()>& tick);

// The layout text "0110..." as an N x N NumPy int8 array of 0 and 1.
py::array layout_array(const std::string& text, std::int32_t size);

// A Python int of a 128-bit total.
py::object total_object(CostTotal total);

void bind_network(py::module_& m);
void bind_graph(py::module_& m);
void bind_runs(py::module_& m);
void bind_exact(py::module_& m);
void bind_study(py::module_& m);

} // namespace rcplan::python
