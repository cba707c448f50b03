/*
 * Expands a plan into tasks and executes those the store does not hold yet on several threads. For
 * a plan with generated networks resolve_networks has to come first, because plan_tasks reads and
 * hashes the file of each network. In run_tasks the workers draw tasks from a shared counter and
 * return outcomes through a queue; the calling thread alone adds results to the store, gathers
 * failures and reports progress. One stop flag ends the drawing of tasks and is also passed to
 * each execution.
 */
#include "study/runner.h"

#include <condition_variable>
#include <cstdio>
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <stdexcept>
#include <thread>

#include "core/network.h"
#include "core/network_file.h"
#include "core/random_source.h"

namespace rcplan::study {

std::string content_hash(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte such as 0xE9 would otherwise be
        // sign-extended and change the upper bits, giving another hash than on other platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    char text[17];
    // Padding to 16 digits keeps the length fixed even when the value starts with zeros.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Fills in the file of each generated network and returns the paths that did not exist before, a
// new folder ahead of the files in it.
std::vector<std::filesystem::path> resolve_networks(Plan& plan, const std::filesystem::path& generated_folder)
{
    std::vector<std::filesystem::path> made;
    for (NetworkSpec& network : plan.networks) {
        if (!network.generated())
            continue;
        std::error_code error;
        if (!std::filesystem::exists(generated_folder, error)) {
            // The highest folder made, with the missing ones above the folder.
            std::filesystem::path top = std::filesystem::absolute(generated_folder).lexically_normal();
            // Climbs until the parent exists, and must do so before the folders are made. If out
            // exists and out/a/b is wanted, the path recorded is out/a.
            while (top.has_relative_path() && !std::filesystem::exists(top.parent_path(), error))
                top = top.parent_path();
            std::filesystem::create_directories(generated_folder);
            made.push_back(top);
        }
        // Size and seed make up the name, so equal specifications share a file: size 20 and seed 3
        // give random-20-s3.txt.
        network.file = generated_folder / ("random-" + std::to_string(network.size) + "-s" +
                                           std::to_string(network.seed) + ".txt");
        // Asked before the network is prepared, since afterwards an old file could not be told
        // from a new one.
        if (!std::filesystem::exists(network.file, error))
            made.push_back(network.file);
        Network grid(network.size);
        RandomSource random;
        random.seed = network.seed;
        bool generate_weights = true;
        prepare_network(grid, random, generate_weights, true, network.file);
    }
    return made;
}

namespace {

// A network file's bytes, read as a run reads it: a regular file (a pipe or a device
// could not be read again by each task, nor replayed), of a loadable size.
std::string network_file_bytes(const NetworkSpec& network)
{
    // stat follows symbolic links, so a link to a regular file passes. If stat itself fails, the
    // reading below has to deal with it.
    struct stat status {};
    if (::stat(network.file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        throw not_regular_file_error(status.st_mode, "cannot read file", network.file);
    try {
        return read_network_file(network.file);
    } catch (const NetworkLoadError& error) {
        // Thrown again as the same type, so callers catch it as before but also learn which file
        // it was.
        throw NetworkLoadError("cannot read file '" + network.file.string() + "': " + error.what());
    }
}

} // namespace

std::vector<Task> plan_tasks(const Plan& plan)
{
    std::vector<std::string> notes;
    return plan_tasks(plan, notes);
}

std::vector<Task> plan_tasks(const Plan& plan, std::vector<std::string>& notes)
{
    const std::size_t repetitions = static_cast<std::size_t>(std::max(plan.repetitions, 1));
    std::vector<std::pair<const NetworkSpec*, std::string>> networks;  // each with its hash
    std::map<std::string, const NetworkSpec*> by_hash;
    for (const NetworkSpec& network : plan.networks) {
        const std::string hash = content_hash(network_file_bytes(network));
        // emplace keeps the first network with these contents. A later one adds a note and is
        // dropped, or the same tasks would be listed twice.
        const auto [known, added] = by_hash.emplace(hash, &network);
        if (!added) {
            notes.push_back("network '" + network.name + "' (" + network.file.string() +
                            ") has the contents of network '" + known->second->name + "' (" +
                            known->second->file.string() + "): its tasks are those of '" + known->second->name +
                            "', run once");
            continue;
        }
        networks.emplace_back(&network, hash);
    }
    // Counted up to one past the limit, so that no product overflows.
    const auto limited = [](std::size_t a, std::size_t b) {
        // Dividing first avoids the overflow. Were the limit 10, 4 x 3 would give 11, since 3 > 11
        // / 4 = 2, while 4 x 2 gives 8. The test for zero guards the division.
        return a != 0 && b > (largest_task_count + 1) / a ? largest_task_count + 1 : a * b;
    };
    const std::size_t count = limited(limited(networks.size(), plan.settings.size()), repetitions);
    // Checked before anything is reserved, so an oversized plan fails without a huge allocation.
    if (count > largest_task_count)
        throw PlanError("the plan has " + std::to_string(networks.size()) + " networks x " +
                        std::to_string(plan.settings.size()) + " settings x " + std::to_string(repetitions) +
                        " repetitions, more tasks than the " + std::to_string(largest_task_count) + " a study takes");
    std::vector<Task> tasks;
    tasks.reserve(count);
    for (const auto& [network_spec, hash] : networks) {
        const NetworkSpec& network = *network_spec;
        // An absolute path keeps the task valid if it is later run from another working directory.
        const std::string file = std::filesystem::absolute(network.file).lexically_normal().string();
        for (const Setting& setting : plan.settings) {
            const std::string key = setting.key();
            const std::string method = setting.value("method");
            const std::vector<std::string> arguments = setting.run_arguments();
            for (std::int32_t r = 0; r < plan.repetitions; ++r) {
                Task task;
                task.setting_key = key;
                task.method = method;
                task.arguments = arguments;
                task.network_name = network.name;
                task.network_hash = hash;
                task.network_file = file;
                task.repetition = r;
                // The seed depends on the plan's seed and the repetition alone, so repetition r
                // starts from the same seed for all settings and networks.
                task.seed = repetition_seed(plan.seed, r);
                tasks.push_back(std::move(task));
            }
        }
    }
    return tasks;
}

RunnerSummary run_tasks(Store& store, std::int64_t study_id, const std::vector<Task>& tasks,
                        const TaskExecutor& execute, const RunnerOptions& options)
{
    RunnerSummary summary;
    summary.total = tasks.size();
    const std::set<TaskIdentity> finished = store.finished();
    std::vector<const Task*> missing;
    for (const Task& task : tasks)
        if (!finished.count(identity_of(task)))
            missing.push_back(&task);
    summary.skipped = tasks.size() - missing.size();

    std::atomic<bool> local_stop{false};
    // A reference, so that a stop raised by the caller and one raised below after a write error
    // act on the same flag.
    std::atomic<bool>& stop = options.stop ? *options.stop : local_stop;
    std::atomic<std::size_t> next{0};
    struct Finished {
        const Task* task;
        std::optional<TaskResult> result;
        std::string failure;
    };
    // Guards the queue and the count of running workers, which the condition variable's test reads
    // together.
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Finished> queue;
    std::size_t running = 0;

    // No more workers than missing tasks, and at least one: 8 jobs for 3 tasks give 3, and 0 jobs
    // give 1.
    const unsigned jobs = std::max(1u, std::min<unsigned>(options.jobs, static_cast<unsigned>(missing.size())));
    std::vector<std::thread> workers;
    // Set before the first thread starts, because each worker lowers it on leaving and zero tells
    // the calling thread that no more results will come.
    running = missing.empty() ? 0 : jobs;
    for (unsigned job = 0; job < jobs && !missing.empty(); ++job) {
        workers.emplace_back([&, job] {
            // Each worker has its own folder, reused from task to task, so tasks running at once
            // do not share one.
            const std::filesystem::path workdir = options.scratch / ("job-" + std::to_string(job));
            for (;;) {
                if (stop.load())
                    break;
                // The atomic increment gives each index to one worker, with no lock needed.
                const std::size_t k = next.fetch_add(1);
                if (k >= missing.size())
                    break;
                Finished item{missing[k], std::nullopt, {}};
                // A failure becomes a message and the worker goes on with the next task; an
                // exception leaving the thread would end the program.
                try {
                    std::filesystem::create_directories(workdir);
                    item.result = execute(*missing[k], workdir, stop);
                } catch (const std::exception& error) {
                    item.failure = error.what();
                }
                std::lock_guard lock(mutex);
                queue.push_back(std::move(item));
                ready.notify_one();
            }
            std::lock_guard lock(mutex);
            // Reached by either way out of the loop. The notification wakes the calling thread
            // even if this worker added nothing.
            --running;
            ready.notify_one();
        });
    }

    std::string write_error;
    for (;;) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return !queue.empty() || running == 0; });
        // Both conditions are needed: results queued before the last worker left must still be
        // handled.
        if (queue.empty() && running == 0)
            break;
        Finished item = std::move(queue.front());
        queue.pop_front();
        // Released before the store and the progress callback are used, so that slow writing does
        // not hold up the workers.
        lock.unlock();
        if (!item.failure.empty()) {
            summary.failures.push_back(item.task->network_name + ", " + item.task->setting_key + ", repetition " +
                                       std::to_string(item.task->repetition) + ": " + item.failure);
        } else if (item.result && !item.result->stopped) {
            try {
                // A stopped result does not get here, so an incomplete run is not stored. After a
                // write error nothing more is added, but the queue is still emptied.
                if (write_error.empty() && store.add(study_id, *item.task, *item.result))
                    ++summary.done;
            } catch (const std::exception& error) {
                // Kept for later instead of thrown: leaving now would destroy threads not yet
                // joined, which ends the program.
                write_error = error.what();
                stop = true;
            }
        }
        if (options.progress)
            options.progress(summary.skipped + summary.done + summary.failures.size(), summary.total);
    }
    for (std::thread& worker : workers)
        worker.join();
    if (!write_error.empty())
        throw StoreError(write_error);
    // A stop that came after all the work was done does not count as one.
    summary.stopped = stop.load() && summary.skipped + summary.done + summary.failures.size() < summary.total;
    return summary;
}

} // namespace rcplan::study
