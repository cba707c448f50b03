// The scratch folders of a study run and the check of its settings before it begins.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "cli/progress_bar.h"
#include "cli/study_run_setup.h"
#include "cli/study_task.h"

namespace rcplan::cli {

// Makes scratch folders and tries each distinct setting of a plan once before the study starts.
// check_settings keeps the first task of every setting key; its threads, the caller among them,
// draw indexes from one shared counter and check each task in a subfolder of their own. They share
// the lowest failing index, which ends the search early, and the outcome is thrown only after the
// threads have joined.
std::filesystem::path scratch_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rcplan-study-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot create a scratch folder in " +
                                                                    std::filesystem::temp_directory_path().string());
    return pattern;
}

void check_settings(const std::vector<study::Task>& tasks, unsigned jobs, ProgressBar* bar)
{
    std::vector<const study::Task*> firsts;
    {
        std::unordered_set<std::string> seen;
        for (const study::Task& task : tasks)
            if (seen.insert(task.setting_key).second)
                firsts.push_back(&task);
    }
    const std::filesystem::path folder = scratch_folder();
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> first_failure{none};
    std::vector<std::string> failures(firsts.size());
    std::mutex mutex;
    std::exception_ptr unexpected;
    // Lowers first_failure to k; a failed exchange reloads seen, so the loop also ends when
    // another thread has stored an index as low.
    const auto fail_at = [&](std::size_t k) {
        std::size_t seen = first_failure.load();
        while (k < seen && !first_failure.compare_exchange_weak(seen, k)) {
        }
    };
    const auto check = [&](unsigned job) {
        const std::filesystem::path workdir = folder / ("check-" + std::to_string(job));
        try {
            std::filesystem::create_directories(workdir);
            for (;;) {
                // Indexes go out in ascending order: when 3 fails, 1 and 2 are already with some
                // thread, which still checks them unless a stop comes, and may lower the failure
                // to 1.
                const std::size_t k = next.fetch_add(1);
                if (study_stop.load() || k >= firsts.size() || k > first_failure.load())
                    return;
                try {
                    check_study_task(*firsts[k], workdir);
                } catch (const std::runtime_error& error) {
                    failures[k] = error.what();
                    fail_at(k);
                }
                if (bar && job == 0)
                    bar->update(static_cast<std::int32_t>(std::min(next.load(), firsts.size())),
                                static_cast<std::int32_t>(firsts.size()));
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!unexpected)
                unexpected = std::current_exception();
            // Index 0 turns away every later index, so the other threads end after their current
            // check.
            fail_at(0);
        }
    };
    {
        std::vector<std::jthread> helpers;
        // With 8 jobs and 3 settings count is 3: helpers 1 and 2, and the caller as 0.
        const unsigned count = static_cast<unsigned>(std::min<std::size_t>(std::max(jobs, 1u), firsts.size()));
        for (unsigned job = 1; job < count; ++job)
            helpers.emplace_back(check, job);
        if (bar)
            bar->start("settings checked");
        check(0);
    }
    if (bar)
        bar->finish();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // Tested before first_failure, which an unexpected exception sets to 0 although failures[0]
    // may hold no text.
    if (unexpected)
        std::rethrow_exception(unexpected);
    if (study_stop.load())
        throw StoppedBeforeStart{};
    if (const std::size_t k = first_failure.load(); k != none)
        throw study::PlanError("plan: the setting " + firsts[k]->setting_key + " cannot run: " + failures[k]);
}

} // namespace rcplan::cli
