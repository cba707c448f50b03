/*
 * Runs a study's tasks over the processes of an MPI job: rank 0 holds the store and hands out
 * work, the other ranks compute. The task list goes out once; after that, task indices travel one
 * way and packed results the other. The owner answers every ask or result with an index or -1, and
 * both sides end when the last slot has closed. On a worker, job threads execute tasks while the
 * main thread alone calls MPI, and they meet in two queues under one mutex. A stop or a failed
 * store write closes slots, but tasks already handed out still report back.
 */
#include "study/mpi/mpi_runner.h"

#include <mpi.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace rcplan::study::mpi {

namespace {

// Messages between the owner and a worker. A worker asks with `ask` for every free
// job slot; the owner answers each ask with a task index, or -1 when there is none
// left (the slot closes). A finished task comes back as `result` (index and JSON),
// which also asks for the next one.
enum Tag : int { tag_tasks = 1, tag_ask = 2, tag_task = 3, tag_result = 4 };

constexpr std::int64_t no_task = -1;

// The key names here and in task_from have to stay in step: task_from reads with at(), which
// throws on a missing key.
nlohmann::json task_json(const Task& task)
{
    return {{"setting_key", task.setting_key}, {"method", task.method},
            {"arguments", task.arguments},     {"network_name", task.network_name},
            {"network_hash", task.network_hash}, {"network_file", task.network_file},
            {"repetition", task.repetition},   {"seed", task.seed}};
}

Task task_from(const nlohmann::json& json)
{
    Task task;
    task.setting_key = json.at("setting_key").get<std::string>();
    task.method = json.at("method").get<std::string>();
    task.arguments = json.at("arguments").get<std::vector<std::string>>();
    task.network_name = json.at("network_name").get<std::string>();
    task.network_hash = json.at("network_hash").get<std::string>();
    task.network_file = json.at("network_file").get<std::string>();
    task.repetition = json.at("repetition").get<std::int32_t>();
    task.seed = json.at("seed").get<std::uint32_t>();
    return task;
}

// A finished task on the wire.
nlohmann::json result_json(std::int64_t index, const std::optional<TaskResult>& result, const std::string& failure)
{
    // "stopped" says that there is no result at all, which is also so after a failure; the owner
    // therefore looks at "failure" first.
    nlohmann::json json{{"index", index}, {"failure", failure}, {"stopped", !result.has_value()}};
    if (result) {
        json["best_cost"] = result->best_cost;
        json["best_layout"] = result->best_layout;
        json["best_generation"] = result->best_generation;
        json["evaluations"] = result->evaluations;
        json["evaluations_to_best"] = result->evaluations_to_best;
        json["seconds_to_best"] = result->seconds_to_best;
        json["seconds"] = result->seconds;
        // Kept apart from "stopped": here the run did give a result, but was itself cut short.
        json["run_stopped"] = result->stopped;
        // Curve points travel as plain arrays of six numbers, so this order is the format that
        // result_from reads back by position.
        nlohmann::json curve = nlohmann::json::array();
        for (const CurvePoint& p : result->curve)
            curve.push_back({p.step, p.minimum, p.average, p.maximum, p.evaluations, p.seconds});
        json["curve"] = curve;
    }
    return json;
}

// To be called only when "stopped" is false; otherwise the result fields were not written and at()
// throws.
TaskResult result_from(const nlohmann::json& json)
{
    TaskResult result;
    result.best_cost = json.at("best_cost").get<double>();
    result.best_layout = json.at("best_layout").get<std::string>();
    result.best_generation = json.at("best_generation").get<std::int32_t>();
    result.evaluations = json.at("evaluations").get<std::int64_t>();
    result.evaluations_to_best = json.at("evaluations_to_best").get<std::int64_t>();
    result.seconds_to_best = json.at("seconds_to_best").get<double>();
    result.seconds = json.at("seconds").get<double>();
    result.stopped = json.at("run_stopped").get<bool>();
    for (const nlohmann::json& p : json.at("curve"))
        result.curve.push_back({p[0].get<std::int32_t>(), p[1].get<double>(), p[2].get<double>(),
                                p[3].get<double>(), p[4].get<std::int64_t>(), p[5].get<double>()});
    return result;
}

// Messages travel as MessagePack, which keeps every byte of a text (a file name
// that is no UTF-8, a failure's message naming one) and every bit of a double.
std::string packed(const nlohmann::json& json)
{
    const std::vector<std::uint8_t> bytes = nlohmann::json::to_msgpack(json);
    return std::string(bytes.begin(), bytes.end());
}

nlohmann::json unpacked(const std::string& text) { return nlohmann::json::from_msgpack(text); }

void send_text(const std::string& text, int destination, int tag)
{
    MPI_Send(text.data(), static_cast<int>(text.size()), MPI_CHAR, destination, tag, MPI_COMM_WORLD);
}

// Takes the very message that was probed: its source and tag are passed on instead of wildcards,
// so the length measured here fits the message received. An empty text, as an ask carries, must be
// received too or it would be probed again.
std::string receive_text(const MPI_Status& probed)
{
    int length = 0;
    MPI_Get_count(&probed, MPI_CHAR, &length);
    std::string text(static_cast<std::size_t>(length), '\0');
    MPI_Recv(text.data(), length, MPI_CHAR, probed.MPI_SOURCE, probed.MPI_TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return text;
}

// Waits for the next message, looking at the stop flag every millisecond.
MPI_Status probe(const std::atomic<bool>* stop, bool& stop_seen)
{
    MPI_Status status{};
    for (;;) {
        int flag = 0;
        MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &flag, &status);
        if (flag)
            return status;
        // A stop does not end the wait. The open slots still need their answers, so the flag is
        // only noted and the caller closes slots as their messages arrive.
        if (stop && stop->load())
            stop_seen = true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

RunnerSummary own(Store& store, std::int64_t study_id, const std::vector<Task>& tasks, const RunnerOptions& options,
                  int size)
{
    RunnerSummary summary;
    summary.total = tasks.size();
    const std::set<TaskIdentity> finished = store.finished();
    // Indices into the full task list, not into the remaining tasks, because workers look tasks up
    // in the full list they were sent. With tasks 0 to 4 and 1 and 3 finished, this holds 0, 2, 4.
    std::vector<std::int64_t> missing;
    for (std::size_t k = 0; k < tasks.size(); ++k)
        if (!finished.count(identity_of(tasks[k])))
            missing.push_back(static_cast<std::int64_t>(k));
    summary.skipped = tasks.size() - missing.size();

    nlohmann::json list = nlohmann::json::array();
    for (const Task& task : tasks)
        list.push_back(task_json(task));
    const std::string text = packed(list);
    for (int worker = 1; worker < size; ++worker)
        send_text(text, worker, tag_tasks);

    // The owner counts on as many asks as the workers send, so options.jobs must be the same on
    // all ranks; 0 counts as 1 on both sides. With 4 processes and 2 jobs there are 3 * 2 = 6
    // slots to close.
    const int slots_per_worker = static_cast<int>(std::max(1u, options.jobs));
    int open_slots = (size - 1) * slots_per_worker;
    std::size_t next = 0;
    bool stop_seen = false;
    std::string write_error;
    while (open_slots > 0) {
        const MPI_Status status = probe(options.stop, stop_seen);
        const std::string message = receive_text(status);
        if (status.MPI_TAG == tag_result) {
            const nlohmann::json json = unpacked(message);
            const Task& task = tasks[static_cast<std::size_t>(json.at("index").get<std::int64_t>())];
            const std::string failure = json.at("failure").get<std::string>();
            // A worker whose own stop flag was set reports it with a result, which stops the study
            // for the other ranks as well.
            if (json.value("halt", false))
                stop_seen = true;
            // A failure is listed but not stored, so the rest of the study goes on.
            if (!failure.empty()) {
                summary.failures.push_back(task.network_name + ", " + task.setting_key + ", repetition " +
                                           std::to_string(task.repetition) + ": " + failure);
            } else if (!json.at("stopped").get<bool>() && write_error.empty()) {
                const TaskResult result = result_from(json);
                // A run cut short is not stored, so its task does not count as done.
                if (!result.stopped) {
                    try {
                        if (store.add(study_id, task, result))
                            ++summary.done;
                    } catch (const std::exception& error) {
                        // The error is held back until the loop has ended. Throwing here would
                        // leave workers waiting for answers; stop_seen makes the remaining answers
                        // -1, and later results are no longer written.
                        write_error = error.what();
                        stop_seen = true;
                    }
                }
            }
            if (options.progress)
                options.progress(summary.skipped + summary.done + summary.failures.size(), summary.total);
        }
        // Both an ask and a result want the next task for that slot.
        std::int64_t index = no_task;
        // An answer either uses up one missing task or closes one slot, so open_slots reaches 0
        // once tasks run out or a stop is seen.
        if (!stop_seen && next < missing.size())
            index = missing[next++];
        else
            --open_slots;
        MPI_Send(&index, 1, MPI_INT64_T, status.MPI_SOURCE, tag_task, MPI_COMM_WORLD);
    }
    if (!write_error.empty())
        throw StoreError(write_error);
    // A stop that came after the last task was accounted for is not reported: with 10 tasks, 4
    // skipped, 5 done and 1 failed, the sum is 10 and the study counts as complete.
    summary.stopped = stop_seen && summary.skipped + summary.done + summary.failures.size() < summary.total;
    return summary;
}

// The worker's side. The main thread passes indices to the job threads and results to the owner;
// awaiting plus busy is the number of slots not yet closed.
void work(const TaskExecutor& execute, const RunnerOptions& options)
{
    MPI_Status status{};
    MPI_Probe(0, tag_tasks, MPI_COMM_WORLD, &status);
    const std::string list = receive_text(status);
    // Zero bytes come from release_workers alone: even an empty task list packs to one byte of
    // MessagePack.
    if (list.empty())
        return;  // the study did not begin
    std::vector<Task> tasks;
    for (const nlohmann::json& json : unpacked(list))
        tasks.push_back(task_from(json));

    std::atomic<bool> local_stop{false};
    const std::atomic<bool>& stop = options.stop ? *options.stop : local_stop;
    const int slots = static_cast<int>(std::max(1u, options.jobs));
    int rank = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);

    // The job threads take assigned tasks and leave their results for the main
    // thread, which alone talks to the owner.
    std::mutex mutex;
    // The mutex guards assigned, finished and closing. The counters awaiting and busy belong to
    // the main thread and need no lock.
    std::condition_variable work_ready;
    std::condition_variable result_ready;
    std::deque<std::int64_t> assigned;
    std::deque<std::string> finished;
    bool closing = false;
    std::vector<std::thread> pool;
    for (int slot = 0; slot < slots; ++slot) {
        // Capturing by reference holds because the threads are joined before these locals go out
        // of scope.
        pool.emplace_back([&] {
            for (;;) {
                std::unique_lock lock(mutex);
                work_ready.wait(lock, [&] { return !assigned.empty() || closing; });
                // Woken with nothing assigned means closing is set; queued work is taken before a
                // thread ends.
                if (assigned.empty())
                    return;
                const std::int64_t index = assigned.front();
                assigned.pop_front();
                // Released while the task runs, so that the other job threads can take theirs.
                lock.unlock();
                std::optional<TaskResult> result;
                std::string failure;
                // Rank and index together keep folders apart when several ranks share one scratch
                // folder, as in "rank-2-task-17".
                const std::filesystem::path workdir =
                    options.scratch / ("rank-" + std::to_string(rank) + "-task-" + std::to_string(index));
                try {
                    std::filesystem::create_directories(workdir);
                    result = execute(tasks[static_cast<std::size_t>(index)], workdir, stop);
                } catch (const std::exception& error) {
                    failure = error.what();
                }
                // The overload with an error code does not throw, so a folder that cannot be
                // removed does not change the task's outcome.
                std::error_code ignored;
                std::filesystem::remove_all(workdir, ignored);
                nlohmann::json message = result_json(index, result, failure);
                // A worker told to stop stops the study: the owner hands out no more tasks.
                message["halt"] = stop.load();
                lock.lock();
                finished.push_back(packed(message));
                result_ready.notify_one();
            }
        });
    }

    for (int slot = 0; slot < slots; ++slot)
        MPI_Send(nullptr, 0, MPI_CHAR, 0, tag_ask, MPI_COMM_WORLD);
    int awaiting = slots;  // answers still to come
    int busy = 0;
    for (;;) {
        // Collects the outstanding answers before waiting for a result. With 2 slots and 3 tasks,
        // both answers bring work (busy 2); the first result brings the third task; the next two
        // results each bring -1, and busy falls to 0.
        while (awaiting > 0) {
            std::int64_t index = no_task;
            MPI_Recv(&index, 1, MPI_INT64_T, 0, tag_task, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
            --awaiting;
            if (index == no_task)
                continue;  // that slot is closed
            ++busy;
            std::lock_guard lock(mutex);
            assigned.push_back(index);
            work_ready.notify_one();
        }
        if (busy == 0)
            break;
        // busy is above 0 here, so a job thread still owes a result and the wait ends.
        std::unique_lock lock(mutex);
        result_ready.wait(lock, [&] { return !finished.empty(); });
        const std::string message = std::move(finished.front());
        finished.pop_front();
        // Released before the send, which may block, so job threads can go on leaving results.
        lock.unlock();
        --busy;
        send_text(message, 0, tag_result);
        ++awaiting;  // the result asks for the slot's next task
    }
    {
        // Set under the mutex, so that a thread between testing its condition and going to sleep
        // cannot miss the wake-up.
        std::lock_guard lock(mutex);
        closing = true;
    }
    work_ready.notify_all();
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace

bool launched_by_mpi_launcher()
{
    // Variables set by Open MPI, PMIx and PMI launchers. Being set is enough; the value is not
    // read.
    return std::getenv("OMPI_COMM_WORLD_SIZE") || std::getenv("PMIX_RANK") || std::getenv("PMI_SIZE");
}

MpiSession::MpiSession()
{
    int provided = 0;
    MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

// MPI cannot be started again after this, so a process makes one session, which has to outlive its
// last MPI call.
MpiSession::~MpiSession() { MPI_Finalize(); }

void MpiSession::abort_job(int status) const
{
    MPI_Abort(MPI_COMM_WORLD, status);
    // MPI_Abort is not declared as never returning; the exit keeps the [[noreturn]] promise.
    std::exit(status);
}

// Called on rank 0 in place of run_tasks_over_mpi, while the workers do call that function. The
// empty text goes out under the tag they wait for first; with one process nothing is sent.
void release_workers(const MpiSession& session)
{
    for (int worker = 1; worker < session.size(); ++worker)
        send_text(std::string(), worker, tag_tasks);
}

// A single process runs the study locally. Otherwise the store is dereferenced on rank 0 alone, so
// a worker may pass null; a worker also ignores `tasks`, using the list it receives, and returns
// an empty summary.
RunnerSummary run_tasks_over_mpi(const MpiSession& session, Store* store, std::int64_t study_id,
                                 const std::vector<Task>& tasks, const TaskExecutor& execute,
                                 const RunnerOptions& options)
{
    if (session.size() == 1)
        return run_tasks(*store, study_id, tasks, execute, options);
    if (session.owner())
        return own(*store, study_id, tasks, options, session.size());
    work(execute, options);
    return {};
}

} // namespace rcplan::study::mpi
