/*
 * Turns a plan into stored results. resolve_networks gives each network a file, plan_tasks reads
 * and hashes those files to build the tasks, and run_tasks drops the tasks the store already holds
 * and runs the rest. Worker threads draw tasks from an atomic counter and put their outcomes in a
 * queue; the calling thread alone empties it and touches the store. One stop flag, the caller's if
 * given, ends the work early.
 */
#include "study/runner.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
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
        // Without the cast a negative char would be sign-extended and flip the upper bits of the
        // hash as well.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    // Sixteen digits, padded with zeros, and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void resolve_networks(Plan& plan, const std::filesystem::path& generated_folder)
{
    for (NetworkSpec& network : plan.networks) {
        if (!network.generated())
            continue;
        std::filesystem::create_directories(generated_folder);
        // Size 10 and seed 3 give random-10-s3.txt, so networks that differ in size or seed never
        // share a file.
        network.file = generated_folder / ("random-" + std::to_string(network.size) + "-s" +
                                           std::to_string(network.seed) + ".txt");
        Network grid(network.size);
        RandomSource random;
        random.seed = network.seed;
        bool generate_weights = true;
        prepare_network(grid, random, generate_weights, true, network.file);
    }
}

std::vector<Task> plan_tasks(const Plan& plan)
{
    std::vector<Task> tasks;
    for (const NetworkSpec& network : plan.networks) {
        // Hashed once per network from the contents, so all of its tasks carry the same hash.
        const std::string hash = content_hash(read_text_file(network.file));
        for (const Setting& setting : plan.settings) {
            for (std::int32_t r = 0; r < plan.repetitions; ++r) {
                Task task;
                task.setting_key = setting.key();
                task.method = setting.value("method");
                task.arguments = setting.run_arguments();
                task.network_name = network.name;
                task.network_hash = hash;
                // An absolute path still points to the file when the store is read from another
                // working directory.
                task.network_file = std::filesystem::absolute(network.file).lexically_normal().string();
                task.repetition = r;
                // The seed depends on the plan's seed and the repetition alone: repetition r has
                // the same seed under every setting and network.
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
    // Pointers into the caller's vector, which outlives the workers because they are joined before
    // returning.
    std::vector<const Task*> missing;
    for (const Task& task : tasks)
        if (!finished.count(identity_of(task)))
            missing.push_back(&task);
    summary.skipped = tasks.size() - missing.size();

    std::atomic<bool> local_stop{false};
    std::atomic<bool>& stop = options.stop ? *options.stop : local_stop;
    std::atomic<std::size_t> next{0};
    struct Finished {
        const Task* task;
        std::optional<TaskResult> result;
        std::string failure;
    };
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Finished> queue;
    std::size_t running = 0;

    // Eight jobs for three missing tasks become 3; zero jobs become 1.
    const unsigned jobs = std::max(1u, std::min<unsigned>(options.jobs, static_cast<unsigned>(missing.size())));
    std::vector<std::thread> workers;
    // Set before a thread starts, or the loop below could see no worker running and leave early.
    running = missing.empty() ? 0 : jobs;
    for (unsigned job = 0; job < jobs && !missing.empty(); ++job) {
        workers.emplace_back([&, job] {
            const std::filesystem::path workdir = options.scratch / ("job-" + std::to_string(job));
            for (;;) {
                if (stop.load())
                    break;
                const std::size_t k = next.fetch_add(1);
                if (k >= missing.size())
                    break;
                Finished item{missing[k], std::nullopt, {}};
                try {
                    // Inside the try, so a folder that cannot be created fails this task and not
                    // the program.
                    std::filesystem::create_directories(workdir);
                    item.result = execute(*missing[k], workdir, stop);
                } catch (const std::exception& error) {
                    item.failure = error.what();
                }
                std::lock_guard lock(mutex);
                queue.push_back(std::move(item));
                ready.notify_one();
            }
            // Counted down after the worker's last push, so zero means that nothing more will
            // enter the queue.
            std::lock_guard lock(mutex);
            --running;
            ready.notify_one();
        });
    }

    std::string write_error;
    for (;;) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return !queue.empty() || running == 0; });
        if (queue.empty() && running == 0)
            break;
        Finished item = std::move(queue.front());
        queue.pop_front();
        // Released before the store is written, so workers can go on queueing.
        lock.unlock();
        if (!item.failure.empty()) {
            summary.failures.push_back(item.task->network_name + ", " + item.task->setting_key + ", repetition " +
                                       std::to_string(item.task->repetition) + ": " + item.failure);
        } else if (item.result && !item.result->stopped) {
            try {
                if (write_error.empty() && store.add(study_id, *item.task, *item.result))
                    ++summary.done;
            } catch (const std::exception& error) {
                write_error = error.what();
                // The workers start nothing new, while this loop keeps emptying the queue without
                // further writes.
                stop = true;
            }
        }
        if (options.progress)
            options.progress(summary.skipped + summary.done + summary.failures.size(), summary.total);
    }
    for (std::thread& worker : workers)
        worker.join();
    // Thrown only after the join, since destroying a joinable thread ends the program.
    if (!write_error.empty())
        throw StoreError(write_error);
    summary.stopped = stop.load() && summary.skipped + summary.done + summary.failures.size() < summary.total;
    return summary;
}

} // namespace rcplan::study
