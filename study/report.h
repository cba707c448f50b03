#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "study/store.h"

namespace rcplan::study {

// What a run is measured against: a cost given for every network, or per network,
// else the best cost the store holds for the network.
struct ReportOptions {
    std::optional<double> target;
    std::map<std::string, double> network_targets;  // by network name
    double significance = 0.05;
};

// One setting on one network.
struct SettingRow {
    std::string network;
    std::string setting;
    std::size_t runs = 0;
    double best = 0;
    double mean = 0;
    double standard_deviation = 0;
    double median = 0;
    double worst = 0;
    double target = 0;
    std::string target_kind;  // "given" or "best in store"
    std::size_t hits = 0;
    double hit_rate = 0;
    std::optional<double> evaluations_to_target;  // mean over the runs that hit
    std::optional<double> seconds_to_target;
};

// The rank-sum test of two settings on one network.
struct Comparison {
    std::string network;
    std::string first;
    std::string second;
    double p_value = 1;
    std::string better;  // the setting with the lower costs when p < significance, else empty
};

struct Report {
    std::vector<SettingRow> rows;
    std::vector<Comparison> comparisons;
};

// The evaluations and seconds at which a run first reached `target`, if it did.
std::optional<CurvePoint> first_reaching(const TaskResult& result, double target);

Report make_report(const std::vector<StoredRun>& runs, const ReportOptions& options);

// A number as the report's tables show it: six significant digits, trailing zeros
// dropped, never an exponent for the counts of evaluations (593.333, 0.000237344,
// 1234568). The CSV and JSON exports keep every digit.
std::string shown_number(double value);

// The report's table as its Markdown form shows it: the column names and the cells
// of one setting's row; the same for the rank-sum tests.
std::vector<std::string> report_columns();
std::vector<std::string> report_cells(const SettingRow& row);
std::vector<std::string> comparison_columns();
std::vector<std::string> comparison_cells(const Comparison& comparison);

std::string report_markdown(const Report& report);
std::string report_csv(const Report& report);
nlohmann::ordered_json report_json(const Report& report);

// For each network of the report: the final costs of every setting, the mean
// best-so-far cost against evaluations with its quartiles, and the fraction of runs
// that reached the target against evaluations, on a common grid of evaluations.
// Input of the plot drawing program.
nlohmann::ordered_json plot_data(const std::vector<StoredRun>& runs, const Report& report, int grid_points = 60);

// Every task with its options as `rcplan run` options, network file, seed and results.
nlohmann::ordered_json export_json(const std::vector<StoredRun>& runs);

} // namespace rcplan::study
