#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace rcplan::cli {

// The options of `rcplan study run|report|export`.
struct StudyOptions {
    std::string plan_file;
    std::string store_file;
    unsigned jobs = 0;  // 0: all cores
    bool progress = false;
    // A plan given on the command line: networks, repetitions and every setting
    // option as a comma list.
    std::vector<std::string> networks;
    std::vector<std::string> random_networks;  // SIZE:SEED
    int repetitions = 1;
    std::uint32_t seed = 1;
    std::string name;
    std::map<std::string, std::string> setting_lists;  // option name -> comma list

    std::vector<std::string> targets;  // COST or NETWORK=COST
    std::string csv_file;
    std::string plots_folder;
    bool json = false;
    std::string command_line;
    std::vector<std::string> merge_sources;
    std::string merge_target;
};

struct StudyCommands {
    CLI::App* run = nullptr;
    CLI::App* report = nullptr;
    CLI::App* exporter = nullptr;
    CLI::App* merge = nullptr;
};

StudyCommands add_study_commands(CLI::App& app, StudyOptions& options);

int study_run(const StudyOptions& options);
int study_report(const StudyOptions& options);
int study_export(const StudyOptions& options);
int study_merge(const StudyOptions& options);

} // namespace rcplan::cli
