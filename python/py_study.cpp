// A study store from Python, read only: opened as `rcplan study export` opens it,
// through the store's reading open, which never writes to the store (a study may
// be writing it at the time, and an archived store may sit in a read-only folder).

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "python/py_common.h"
#include "study/report.h"
#include "study/store.h"

namespace rcplan::python {

namespace {

// Loads a whole study store into memory and exposes it to Python as the class `Study`.
// Construction runs `open_study`, which checks the path, reads studies and runs into C++ vectors
// with the interpreter lock released, then retakes the lock to build the Python lists, the JSON
// text and the numpy arrays. The properties and methods bound in `bind_study` work from that
// snapshot alone, so runs written to the store later show up only in a newly constructed `Study`.
struct StudyStore {
    std::string path;
    py::list studies;
    // Kept as text and parsed again by each use of `tasks` or `dataframe`. Each access of `tasks`
    // therefore yields new dicts at the cost of a full parse, so a loop should hold on to one
    // result.
    std::string tasks_json;  // the rows of `rcplan study export`
    std::size_t task_count = 0;
    // Filled from the same vector of runs as `tasks_json`, one entry a run, so its length equals
    // `task_count`.
    py::list curves;   // per run, a dict of arrays
};

std::shared_ptr<StudyStore> open_study(const py::object& path_value)
{
    // `os.fspath` takes a str or a path object such as `pathlib.Path` and raises TypeError for,
    // say, an int, which `py::str` alone would turn into a file name.
    const std::string path = py::str(py::module_::import("os").attr("fspath")(path_value)).cast<std::string>();
    std::error_code error;
    // The overload with an error code reports failure through the status instead of throwing. It
    // follows symbolic links, so a link to a store is accepted and a dangling link counts as
    // missing.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        throw FileError("store '" + path + "' does not exist", ENOENT);
    // This comes before the `open` below because opening a FIFO for reading would block until a
    // writer appears.
    if (!std::filesystem::is_regular_file(status))
        throw FileError("store '" + path + "' is not a regular file",
                        std::filesystem::is_directory(status) ? EISDIR : EINVAL);

    // A file this user may not read is an OSError, as Python's own open raises it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // Saved first, since building the message allocates and calls library code that may change
        // `errno`.
        const int reason = errno;
        throw FileError("cannot read store '" + path + "': " + std::generic_category().message(reason), reason);
    }
    ::close(descriptor);

    // Plain C++ values declared outside the block, so they can be filled without the interpreter
    // lock and still be there for the conversion after it.
    std::vector<study::StudyInfo> studies;
    std::vector<study::StoredRun> runs;
    {
        // Other Python threads can run during the read, so nothing in this block may touch a
        // Python object. The destructor retakes the lock on leaving the block, also when an
        // exception leaves it.
        const py::gil_scoped_release release;
        try {
            const study::Store store(path, false);
            studies = store.studies();
            runs = store.runs(true);
        } catch (const study::StoreError& store_error) {
            // pybind11 turns `std::invalid_argument` into ValueError; by then unwinding has
            // retaken the interpreter lock.
            throw std::invalid_argument(store_error.what());
        }
    }

    // Must stay after the block above: constructing a `StudyStore` creates Python lists, which
    // needs the interpreter lock.
    auto out = std::make_shared<StudyStore>();
    out->path = path;
    for (const study::StudyInfo& info : studies) {
        py::dict row;
        row["name"] = info.name;
        row["plan_text"] = info.plan_text;
        row["command_line"] = info.command_line;
        row["program_version"] = info.program_version;
        row["machine"] = info.machine;
        row["started"] = info.started;
        out->studies.append(row);
    }
    // The rows of `rcplan study export`, as its JSON gives them.
    out->tasks_json = study::export_json(runs).dump();
    out->task_count = runs.size();
    for (const study::StoredRun& run : runs) {
        // numpy sizes are signed, hence the cast here and the cast back when indexing the curve. A
        // run with 3 points gives six arrays of length 3, filled for k = 0 to 2; an empty curve
        // gives six arrays of length 0.
        const auto points = static_cast<py::ssize_t>(run.result.curve.size());
        py::array_t<std::int32_t> step(points);
        py::array_t<double> minimum(points), average(points), maximum(points), seconds(points);
        py::array_t<std::int64_t> evaluations(points);
        for (py::ssize_t k = 0; k < points; ++k) {
            const study::CurvePoint& point = run.result.curve[static_cast<std::size_t>(k)];
            step.mutable_at(k) = point.step;
            minimum.mutable_at(k) = point.minimum;
            average.mutable_at(k) = point.average;
            maximum.mutable_at(k) = point.maximum;
            evaluations.mutable_at(k) = point.evaluations;
            seconds.mutable_at(k) = point.seconds;
        }
        py::dict curve;
        curve["step"] = step;
        curve["minimum"] = minimum;
        curve["average"] = average;
        curve["maximum"] = maximum;
        curve["evaluations"] = evaluations;
        curve["seconds"] = seconds;
        out->curves.append(curve);
    }
    return out;
}

// Copies of the rows, so that a caller's change stays its own.
py::list copied(const py::list& rows)
{
    py::list out;
    for (const py::handle row : rows)
        out.append(py::dict(row.cast<py::dict>()));
    return out;
}

} // namespace

void bind_study(py::module_& m)
{
    // The holder is the `shared_ptr` type that `open_study` returns, so pybind11 takes over that
    // pointer directly; change the two together.
    py::class_<StudyStore, std::shared_ptr<StudyStore>>(m, "Study", R"doc(A study store (the SQLite file of `rcplan study run`), read only.

Study(path) reads the whole store at once, as `rcplan study export` reads it:
through a reading connection that writes nothing to the store, even while a
study is writing it, and reads an archived store in a read-only folder. OSError for a file that is missing or
cannot be read, ValueError for a file that is no study store or of another
version.)doc")
        .def(py::init(&open_study), py::arg("path"))
        .def_readonly("path", &StudyStore::path)
        .def_property_readonly(
            "studies", [](const StudyStore& self) { return copied(self.studies); },
            "Each study run the store records, a dict: name, plan_text, command_line, program_version, machine, "
            "started.")
        .def_property_readonly(
            "tasks", [](const StudyStore& self) { return py::module_::import("json").attr("loads")(self.tasks_json); },
            "Every finished task with its result, in the order written, a dict each with the keys of "
            "`rcplan study export`: id, study, method, setting, options (those of `rcplan run` that replay it), "
            "network, network_file, network_hash, repetition, seed_value, best_cost, best_layout, best_generation, "
            "evaluations, evaluations_to_best, seconds_to_best, seconds, stopped.")
        .def(
            "curve",
            [](const StudyStore& self, std::size_t index) {
                // With 3 tasks, index 2 is the last accepted and 3 raises IndexError. A negative
                // index does not count from the end: pybind11 refuses to convert it to
                // `std::size_t`, which raises TypeError before this body runs.
                if (index >= self.curves.size())
                    throw py::index_error("task index " + std::to_string(index) + " is outside 0 to " +
                                          std::to_string(self.curves.size()) + " - 1");
                return py::dict(self.curves[index].cast<py::dict>());
            },
            py::arg("index"),
            "The per-step curve of the task at `index` of `tasks`: a dict of arrays step, minimum, average, "
            "maximum, evaluations, seconds.")
        .def(
            "dataframe",
            [](const StudyStore& self) {
                // Declared outside the `try` because it is used after it; importing here rather
                // than at module load keeps the rest of the class usable without pandas.
                py::module_ pandas;
                try {
                    pandas = py::module_::import("pandas");
                } catch (py::error_already_set& error) {
                    // ModuleNotFoundError is a subclass of ImportError and so matches too. Any
                    // other exception raised while pandas loads goes on to the caller unchanged.
                    if (!error.matches(PyExc_ImportError))
                        throw;
                    throw py::import_error("Study.dataframe needs pandas, which is not installed; Study.tasks has "
                                           "the same rows as dicts");
                }
                return pandas.attr("DataFrame")(py::module_::import("json").attr("loads")(self.tasks_json));
            },
            "The tasks as a pandas DataFrame, one row a task (needs pandas; `tasks` does not).")
        .def("__len__", [](const StudyStore& self) { return self.task_count; })
        .def("__repr__", [](const StudyStore& self) {
            return "<rcplan.Study '" + self.path + "', " + std::to_string(self.task_count) + " tasks>";
        });
}

} // namespace rcplan::python
