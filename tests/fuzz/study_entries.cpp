// The study's readers of outside input: a plan with its grid, and any bytes opened
// as a study store or as the window's history store.
//
// A plan either reads, with at least one network and setting, at most
// largest_setting_count settings, each with its method and a key of its own, or is
// refused with a PlanError that says something. Bytes opened as a store either
// read (every task, every study, the report) or are refused with StoreError; opened
// read-only they are never changed, and opened for writing a file refused is left
// as it was. The history store keeps the same promise for a refused file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <unordered_set>
#include <string>

#include "study/plan.h"
#include "study/report.h"
#include "study/store.h"
#include "tests/fuzz/fuzz_entries.h"
#ifdef RCPLAN_FUZZ_HISTORY_STORE
#include "experiment/history_store.h"
#endif

namespace rcplan::fuzz {

namespace {

// One folder of this process for the files the inputs are written to.
const std::filesystem::path& work_folder()
{
    static const std::filesystem::path folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "rcplan-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(work_folder(), ignored);
        });
        return std::filesystem::path(name);
    }();
    return folder;
}

// The input as a file of its own, with nothing of an earlier input beside it.
std::filesystem::path input_file(std::string_view input, const char* name)
{
    const std::filesystem::path file = work_folder() / name;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        std::filesystem::remove(file.string() + suffix, ignored);
    }
    std::ofstream(file, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));
    return file;
}

std::string bytes_of(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

void study_plan(std::string_view input)
{
    try {
        const study::Plan plan = study::parse_plan(input, "/plans");
        fuzz_check(!plan.networks.empty(), input);
        fuzz_check(!plan.settings.empty() && plan.settings.size() <= study::largest_setting_count, input);
        fuzz_check(plan.repetitions >= 1, input);
        std::unordered_set<std::string> keys;
        keys.reserve(plan.settings.size());
        for (const study::Setting& setting : plan.settings) {
            fuzz_check(std::is_sorted(setting.options.begin(), setting.options.end()), input);
            fuzz_check(std::any_of(setting.options.begin(), setting.options.end(),
                                   [](const auto& option) { return option.first == "method"; }),
                       input);
            fuzz_check(keys.insert(setting.key()).second, input);
        }
        for (const study::NetworkSpec& network : plan.networks)
            fuzz_check(network.generated() ? network.size >= 1 && network.size <= 100 : !network.file.empty(), input);
    } catch (const study::PlanError& error) {
        fuzz_check(!shown_message(error.what()).empty(), input);
    }
}

void study_store(std::string_view input)
{
    const std::filesystem::path file = input_file(input, "store.sqlite");
    try {
        const study::Store store(file, false);
        const std::vector<study::StoredRun> runs = store.runs(true);
        const std::vector<study::StudyInfo> studies = store.studies();
        for (const study::StoredRun& run : runs)
            fuzz_check(run.study_id != 0, input);
        if (!runs.empty())
            study::report_markdown(study::make_report(runs, study::ReportOptions{}));
    } catch (const study::StoreError& error) {
        fuzz_check(!shown_message(error.what()).empty(), input);
    }
    fuzz_check(bytes_of(file) == input, input);  // read-only: not a byte written

    try {
        study::Store store(file);
    } catch (const study::StoreError&) {
        fuzz_check(bytes_of(file) == input, input);  // refused: left as it was
    }
}

#ifdef RCPLAN_FUZZ_HISTORY_STORE
void history_store(std::string_view input)
{
    const std::filesystem::path file = input_file(input, "history.sqlite");
    try {
        const HistoryStore store(file);
        store.all_records();
    } catch (const HistoryStoreError& error) {
        fuzz_check(!shown_message(error.what()).empty(), input);
        if (error.kind() != HistoryStoreError::Kind::database)
            fuzz_check(bytes_of(file) == input, input);
    }
}
#endif

} // namespace rcplan::fuzz
