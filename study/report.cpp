/*
 * Reduces stored runs to a statistical report, formats that report as Markdown, CSV or JSON, and
 * prepares plot data and a raw export. Runs are first grouped by network and setting; make_report
 * turns each group into a row and tests the groups of one network in pairs, and the writers then
 * work from the finished Report alone. plot_data groups the runs again and finds its targets in
 * the Report by network and setting, so both arguments must come from the same runs. Groups point
 * into the caller's vector, which must stay alive and unchanged while they are used.
 */
#include "study/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "core/csv_field.h"
#include "core/number_text.h"
#include "study/statistics.h"

namespace rcplan::study {

namespace {

// The runs of one setting on one network, at least one as group_runs builds it. The network is the
// name as shown, possibly with a hash start, and the pointers are not owned: they lead into the
// vector given to group_runs.
struct Group {
    std::string network;
    std::string setting;
    std::vector<const StoredRun*> runs;
};

// The name a run's network goes by in the report. Two different networks (files of
// other bytes) under one name, say two files net.txt in other folders, are never
// taken for one: each then shows the start of its hash after the name.
class NetworkNames {
public:
    explicit NetworkNames(const std::vector<StoredRun>& runs)
    {
        // All runs have to be seen before any name is asked for: whether a name needs its hash
        // depends on later runs too.
        for (const StoredRun& run : runs)
            hashes_[run.task.network_name].insert(run.task.network_hash);
    }
    std::string operator()(const StoredRun& run) const
    {
        const std::string& name = run.task.network_name;
        const auto found = hashes_.find(name);
        if (found == hashes_.end() || found->second.size() < 2)
            return name;
        // With two networks net.txt whose hashes start 1a2b3c4d and 99887766, the names become
        // "net.txt [1a2b3c4d]" and "net.txt [99887766]".
        return name + " [" + run.task.network_hash.substr(0, 8) + "]";
    }

private:
    // The distinct hashes seen under each name. Being a set, it counts a network once however many
    // runs it has.
    std::map<std::string, std::set<std::string>> hashes_;
};

// Groups network by network, the networks in the order their first run was
// written, and within a network in the order the first run of each setting was. A
// study of several jobs writes its tasks as they finish, so the runs of one network
// come between those of others; its rows and its tests still come in one piece.
std::vector<Group> group_runs(const std::vector<StoredRun>& runs)
{
    const NetworkNames network_name(runs);
    std::vector<Group> groups;
    std::vector<std::string> networks;  // in the order of their first run
    for (const StoredRun& run : runs) {
        const std::string network = network_name(run);
        // A linear search over a vector keeps the order of first appearance, which a map keyed by
        // name would replace by alphabetical order.
        if (std::find(networks.begin(), networks.end(), network) == networks.end())
            networks.push_back(network);
        auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& group) {
            return group.network == network && group.setting == run.task.setting_key;
        });
        if (found == groups.end()) {
            groups.push_back({network, run.task.setting_key, {}});
            // push_back may have moved the groups to new storage, so the old iterator is invalid
            // and is taken anew from the end.
            found = groups.end() - 1;
        }
        found->runs.push_back(&run);
    }
    const auto network_index = [&networks](const Group& group) {
        return std::find(networks.begin(), networks.end(), group.network) - networks.begin();
    };
    // The sort must be stable: it compares networks alone, and the settings of one network keep
    // the order of their first runs by that stability. Groups found as A/x, B/x, A/y become A/x,
    // A/y, B/x.
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const Group& a, const Group& b) { return network_index(a) < network_index(b); });
    return groups;
}

std::vector<double> final_costs(const Group& group)
{
    std::vector<double> costs;
    for (const StoredRun* run : group.runs)
        costs.push_back(run->result.best_cost);
    return costs;
}

std::string number(double value) { return format_number(value, '.'); }

// The dash stands for a mean that does not exist because no run hit the target.
std::string optional_number(const std::optional<double>& value) { return value ? shown_number(*value) : "-"; }

std::string p_text(double p)
{
    char buffer[32];
    // Four decimals would leave few or no digits of a very small p: 0.00003 would read 0.0000, so
    // it is written 3.00e-05, while 0.03124 becomes 0.0312.
    std::snprintf(buffer, sizeof buffer, p < 0.0001 ? "%.2e" : "%.4f", p);
    return buffer;
}

// Best-so-far cost of a run once `evaluations` were made, or nothing before its first step.
std::optional<double> best_so_far(const TaskResult& result, double evaluations)
{
    std::optional<double> best;
    for (const CurvePoint& point : result.curve) {
        // Stopping here relies on the curve being in ascending order of evaluations. A point at
        // exactly the asked count still belongs to the result.
        if (static_cast<double>(point.evaluations) > evaluations)
            break;
        // The lowest minimum so far is kept, since a later point may hold a higher one: minima 9,
        // 7, 8 give 9, 7, 7.
        best = best ? std::min(*best, point.minimum) : point.minimum;
    }
    return best;
}

// Each setting's options that not every setting shares: what a legend must say.
std::map<std::string, std::string> short_labels(const std::vector<std::string>& settings)
{
    auto words_of = [](const std::string& key) {
        std::vector<std::string> words;
        std::size_t start = 0;
        // When the last word ends at the end of the key, start becomes size + 1 and the loop ends.
        // Repeated or trailing spaces give end == start and so no empty word.
        while (start <= key.size()) {
            const std::size_t end = std::min(key.find(' ', start), key.size());
            if (end > start)
                words.push_back(key.substr(start, end - start));
            start = end + 1;
        }
        return words;
    };
    std::map<std::string, std::string> labels;
    for (const std::string& setting : settings) {
        std::string label;
        for (const std::string& word : words_of(setting)) {
            // Words are compared whole, against the words of every setting passed in. From "a=1
            // b=2" and "a=1 b=3" the shared a=1 is dropped and the labels are "b=2" and "b=3".
            const bool shared = std::all_of(settings.begin(), settings.end(), [&](const std::string& other) {
                const std::vector<std::string> words = words_of(other);
                return std::find(words.begin(), words.end(), word) != words.end();
            });
            if (!shared)
                label += (label.empty() ? "" : " ") + word;
        }
        // A setting whose words are all shared, as when it is the only one, would have an empty
        // label, so its full key is used.
        labels[setting] = label.empty() ? setting : label;
    }
    return labels;
}

} // namespace

std::string shown_number(double value)
{
    // Infinity and NaN have no decimal exponent to compute, and converting one to int below would
    // be undefined.
    if (!std::isfinite(value))
        return format_number(value, '.');
    // log10 of zero is minus infinity, which the cast below cannot take. Negative zero compares
    // equal too and also reads "0".
    if (value == 0)
        return "0";
    constexpr int significant = 6;
    // The power of ten of the first digit, which fixes the decimals: 593.3333 has exponent 2 and
    // gets 5 - 2 = 3 decimals, 0.000237344 has exponent -4 and gets 9.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Below this the fixed notation would be mostly leading zeros; what remains needs at most 14
    // decimals.
    if (exponent < -9)
        return format_number(value, '.');
    // Whole numbers of six or more digits keep them all: a count of evaluations
    // reads better whole than as 1.23457e+06.
    const int decimals = std::max(0, significant - 1 - exponent);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Zeros are stripped only behind a decimal point, otherwise 1000000 would shrink to 1.
    // "593.500" becomes "593.5", and "7.00000" first "7." and then "7".
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return text;
}

std::optional<CurvePoint> first_reaching(const TaskResult& result, double target)
{
    // The curve is searched in its stored order, so the first recorded point at or below the
    // target wins; equality counts as reached.
    for (const CurvePoint& point : result.curve)
        if (point.minimum <= target)
            return point;
    // The moment of the run's best cost is then the answer, which can be later than the moment the
    // target was first passed. With target 100, curve minima 120 and 110, and a best of 95 after
    // 4200 evaluations, the point says 4200. Its two zero fields carry no measurement; the callers
    // here use evaluations and seconds.
    if (result.best_cost <= target)  // reached between recorded steps (or no curve kept)
        return CurvePoint{result.best_generation, result.best_cost, 0, 0, result.evaluations_to_best,
                          result.seconds_to_best};
    return std::nullopt;
}

Report make_report(const std::vector<StoredRun>& runs, const ReportOptions& options)
{
    Report report;
    const std::vector<Group> groups = group_runs(runs);
    // The lowest cost of a network over all its settings. It is completed before any row is made,
    // because the target of the first setting may come from a run of the last.
    std::map<std::string, double> best_in_store;
    const NetworkNames network_name(runs);
    for (const StoredRun& run : runs) {
        // emplace leaves an existing entry alone and hands it back, so later runs can lower it.
        auto [entry, inserted] = best_in_store.emplace(network_name(run), run.result.best_cost);
        if (!inserted)
            entry->second = std::min(entry->second, run.result.best_cost);
    }
    for (const Group& group : groups) {
        const std::vector<double> costs = final_costs(group);
        const Summary summary = summarize(costs);
        SettingRow row;
        row.network = group.network;
        row.setting = group.setting;
        row.runs = summary.count;
        row.best = summary.minimum;
        row.mean = summary.mean;
        row.standard_deviation = summary.standard_deviation;
        row.median = summary.median;
        row.worst = summary.maximum;
        // A target for this network goes before the general one, and the best stored cost is the
        // last resort. The lookup uses the name as the report shows it.
        if (const auto given = options.network_targets.find(group.network); given != options.network_targets.end()) {
            row.target = given->second;
            row.target_kind = "given";
        } else if (options.target) {
            row.target = *options.target;
            row.target_kind = "given";
        } else {
            // The entry exists, since both the map and the groups were built from the same runs
            // with the same naming.
            row.target = best_in_store[group.network];
            row.target_kind = "best in store";
        }
        double evaluations = 0;
        double seconds = 0;
        // The sums cover the runs that hit, so the two means say nothing of the misses and have to
        // be read beside the hit rate. Hits at 400 and 600 evaluations and one miss give a mean of
        // 500 with a hit rate of 2/3.
        for (const StoredRun* run : group.runs) {
            if (const std::optional<CurvePoint> reached = first_reaching(run->result, row.target)) {
                ++row.hits;
                evaluations += static_cast<double>(reached->evaluations);
                seconds += reached->seconds;
            }
        }
        // The row's counts are integers, so they are converted before dividing; otherwise any rate
        // below one would be 0.
        row.hit_rate = row.runs ? static_cast<double>(row.hits) / static_cast<double>(row.runs) : 0;
        // Without a hit there is no mean: both values stay empty, which the writers show as a
        // dash, an empty field or null.
        if (row.hits) {
            row.evaluations_to_target = evaluations / static_cast<double>(row.hits);
            row.seconds_to_target = seconds / static_cast<double>(row.hits);
        }
        report.rows.push_back(row);
    }
    // Each unordered pair of settings on the same network is tested once, so three settings give
    // three comparisons. The order of groups keeps the comparisons of one network together, as
    // report_markdown needs.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        for (std::size_t j = i + 1; j < groups.size(); ++j) {
            if (groups[i].network != groups[j].network)
                continue;
            const std::vector<double> first = final_costs(groups[i]);
            const std::vector<double> second = final_costs(groups[j]);
            const RankSumTest test = rank_sum_test(first, second);
            // The last member, the better setting, starts empty and stays so unless the test is
            // significant.
            Comparison comparison{groups[i].network, groups[i].setting, groups[j].setting, test.p_value, {}};
            if (test.p_value < options.significance) {
                // U of the first sample below its mean: the first has the lower costs.
                const double middle = static_cast<double>(first.size() * second.size()) / 2;
                // With samples of 5 and 4 runs the middle is 10, so a U of 2 names the first
                // setting and a U of 18 the second.
                comparison.better = test.u < middle ? groups[i].setting : groups[j].setting;
            }
            report.comparisons.push_back(comparison);
        }
    }
    return report;
}

std::vector<std::string> report_columns()
{
    // The order and number of names must match report_cells and the alignment row in
    // report_markdown.
    return {"setting", "runs", "best", "mean", "sd", "median", "worst", "target", "hit rate", "evaluations to target",
            "seconds to target"};
}

std::vector<std::string> report_cells(const SettingRow& row)
{
    // Cells in the order of report_columns. A target not given by the user is marked "(best)", as
    // it can change when better runs are stored.
    return {row.setting,
            std::to_string(row.runs),
            shown_number(row.best),
            shown_number(row.mean),
            shown_number(row.standard_deviation),
            shown_number(row.median),
            shown_number(row.worst),
            shown_number(row.target) + (row.target_kind == "given" ? "" : " (best)"),
            std::to_string(row.hits) + "/" + std::to_string(row.runs),
            optional_number(row.evaluations_to_target),
            optional_number(row.seconds_to_target)};
}

std::vector<std::string> comparison_columns() { return {"first", "second", "p-value", "better"}; }

std::vector<std::string> comparison_cells(const Comparison& comparison)
{
    // "no difference" means that the p-value was not below the significance, not that the costs
    // were shown to be equal.
    return {comparison.first, comparison.second, p_text(comparison.p_value),
            comparison.better.empty() ? "no difference" : comparison.better};
}

namespace {

std::string markdown_line(const std::vector<std::string>& cells)
{
    std::string line = "|";
    for (const std::string& cell : cells)
        line += " " + cell + " |";
    return line + "\n";
}

} // namespace

std::string report_markdown(const Report& report)
{
    std::string text;
    std::string network;
    for (const SettingRow& row : report.rows) {
        // A heading and table start wherever the network changes, which gives one table per
        // network only because make_report keeps its rows together.
        if (row.network != network) {
            network = row.network;
            text += (text.empty() ? "" : "\n") + std::string("## ") + network + "\n\n";
            text += markdown_line(report_columns());
            // Aligns the setting to the left and the numbers to the right. It needs one mark per
            // name in report_columns.
            text += "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
        }
        text += markdown_line(report_cells(row));
    }
    std::string current;
    for (const Comparison& comparison : report.comparisons) {
        // The same change of network drives the test tables. A network with a single setting has
        // no comparisons and so gets no heading here.
        if (comparison.network != current) {
            current = comparison.network;
            text += "\n### " + current + ": rank-sum tests of the final costs\n\n";
            text += markdown_line(comparison_columns()) + "|---|---|---:|---|\n";
        }
        text += markdown_line(comparison_cells(comparison));
    }
    return text;
}

std::string report_csv(const Report& report)
{
    std::string text = "network,setting,runs,best,mean,sd,median,worst,target,target_kind,hits,hit_rate,"
                       "evaluations_to_target,seconds_to_target\n";
    for (const SettingRow& row : report.rows) {
        // The values follow the header's order, and a change to one needs the same change to the
        // other. The names go through csv_field because they may hold commas or quotes;
        // target_kind is one of two fixed texts without either. A missing mean leaves an empty
        // field, so every line keeps its 14 fields.
        text += csv_field(row.network) + "," + csv_field(row.setting) + "," + std::to_string(row.runs) + "," +
                number(row.best) + "," + number(row.mean) + "," + number(row.standard_deviation) + "," +
                number(row.median) + "," + number(row.worst) + "," + number(row.target) + "," + row.target_kind + "," +
                std::to_string(row.hits) + "," + number(row.hit_rate) + "," +
                (row.evaluations_to_target ? number(*row.evaluations_to_target) : "") + "," +
                (row.seconds_to_target ? number(*row.seconds_to_target) : "") + "\n";
    }
    return text;
}

nlohmann::ordered_json report_json(const Report& report)
{
    nlohmann::ordered_json json;
    // Set before the loop so that a report without rows still has an empty array instead of no
    // "rows" key.
    json["rows"] = nlohmann::ordered_json::array();
    for (const SettingRow& row : report.rows) {
        nlohmann::ordered_json item;
        item["network"] = row.network;
        item["setting"] = row.setting;
        item["runs"] = row.runs;
        item["best"] = row.best;
        item["mean"] = row.mean;
        item["sd"] = row.standard_deviation;
        item["median"] = row.median;
        item["worst"] = row.worst;
        item["target"] = row.target;
        item["target_kind"] = row.target_kind;
        item["hits"] = row.hits;
        item["hit_rate"] = row.hit_rate;
        // null keeps "never reached" apart from a real zero, and the key is there in either case.
        item["evaluations_to_target"] = row.evaluations_to_target ? nlohmann::ordered_json(*row.evaluations_to_target)
                                                                  : nlohmann::ordered_json(nullptr);
        item["seconds_to_target"] =
            row.seconds_to_target ? nlohmann::ordered_json(*row.seconds_to_target) : nlohmann::ordered_json(nullptr);
        json["rows"].push_back(item);
    }
    json["comparisons"] = nlohmann::ordered_json::array();
    for (const Comparison& comparison : report.comparisons) {
        json["comparisons"].push_back({{"network", comparison.network},
                                       {"first", comparison.first},
                                       {"second", comparison.second},
                                       {"p_value", comparison.p_value},
                                       {"better", comparison.better}});
    }
    return json;
}

nlohmann::ordered_json plot_data(const std::vector<StoredRun>& runs, const Report& report, int grid_points)
{
    nlohmann::ordered_json plots = nlohmann::ordered_json::array();
    const std::vector<Group> groups = group_runs(runs);
    std::vector<std::string> networks;
    for (const Group& group : groups)
        if (std::find(networks.begin(), networks.end(), group.network) == networks.end())
            networks.push_back(group.network);
    for (const std::string& network : networks) {
        // The end of the grid shared by all settings of this network: the evaluations of its
        // longest run.
        double most_evaluations = 0;
        for (const Group& group : groups)
            if (group.network == network)
                for (const StoredRun* run : group.runs)
                    most_evaluations = std::max(most_evaluations, static_cast<double>(run->result.evaluations));
        // Settings whose runs are thirty times shorter than the longest would lie in
        // the grid's first point or two: across such a span the grid is geometric,
        // from a tenth of the shortest setting's evaluations to the most.
        double shortest = most_evaluations;
        for (const Group& group : groups) {
            if (group.network != network)
                continue;
            double longest_run = 0;
            for (const StoredRun* run : group.runs)
                longest_run = std::max(longest_run, static_cast<double>(run->result.evaluations));
            // A setting counts by its longest run. One with no evaluations is passed over, as it
            // would make the shortest zero and rule out the geometric grid.
            if (longest_run > 0)
                shortest = std::min(shortest, longest_run);
        }
        std::vector<double> grid;
        // With 90000 evaluations at most and 2000 in the shortest setting, 90000 >= 60000 chooses
        // the geometric grid from 200; three points would be 200, 4243 and 90000. The last is set
        // directly so that rounding cannot put it below the longest run. More than one point is
        // required because the exponent divides by grid_points - 1.
        if (grid_points > 1 && shortest > 0 && most_evaluations >= 30 * shortest) {
            const double low = shortest / 10;
            for (int k = 0; k < grid_points; ++k)
                grid.push_back(k + 1 == grid_points
                                   ? most_evaluations
                                   : std::round(low * std::pow(most_evaluations / low,
                                                               static_cast<double>(k) / (grid_points - 1))));
        } else {
            // Even steps that leave out zero, where no evaluations have been made: 6000
            // evaluations and 60 points give 100, 200 and so on to 6000.
            for (int k = 0; k < grid_points; ++k)
                grid.push_back(most_evaluations * (k + 1) / grid_points);
        }
        std::vector<std::string> settings;
        for (const Group& group : groups)
            if (group.network == network)
                settings.push_back(group.setting);
        // Labels are made per network, so an option shared by all settings here is left out even
        // if it varies on another network.
        std::map<std::string, std::string> labels = short_labels(settings);
        nlohmann::ordered_json plot;
        plot["network"] = network;
        plot["evaluations"] = grid;
        plot["settings"] = nlohmann::ordered_json::array();
        for (const Group& group : groups) {
            if (group.network != network)
                continue;
            const auto row = std::find_if(report.rows.begin(), report.rows.end(), [&](const SettingRow& r) {
                return r.network == network && r.setting == group.setting;
            });
            // Without a matching row the target is the lowest double, which no ordinary cost
            // reaches, so the curve of hits stays at zero.
            const double target = row != report.rows.end() ? row->target : std::numeric_limits<double>::lowest();
            nlohmann::ordered_json entry;
            entry["setting"] = group.setting;
            entry["target"] = target;
            const std::vector<double> costs = final_costs(group);
            entry["label"] = labels[group.setting];
            entry["final_costs"] = costs;
            // The five numbers of a box plot, from the minimum over the quartiles to the maximum.
            entry["box"] = costs.empty() ? std::vector<double>{}
                                         : std::vector<double>{quantile(costs, 0), quantile(costs, 0.25),
                                                               quantile(costs, 0.5), quantile(costs, 0.75),
                                                               quantile(costs, 1)};
            std::vector<nlohmann::ordered_json> mean, lower, upper, reached;
            for (const double evaluations : grid) {
                std::vector<double> values;
                std::size_t hits = 0;
                for (const StoredRun* run : group.runs) {
                    // A run without a recorded step by now adds no value, so early points may
                    // average fewer runs than later ones.
                    if (const std::optional<double> best = best_so_far(run->result, evaluations))
                        values.push_back(*best);
                    // The rule that counts hits in make_report is used again, here with the
                    // evaluations as a limit.
                    const std::optional<CurvePoint> first = first_reaching(run->result, target);
                    if (first && static_cast<double>(first->evaluations) <= evaluations)
                        ++hits;
                }
                // A null leaves a gap in the curve where no run has a value yet.
                if (values.empty()) {
                    mean.emplace_back(nullptr);
                    lower.emplace_back(nullptr);
                    upper.emplace_back(nullptr);
                } else {
                    mean.emplace_back(summarize(values).mean);
                    lower.emplace_back(quantile(values, 0.25));
                    upper.emplace_back(quantile(values, 0.75));
                }
                // Divided by all runs of the group, including those without a value yet: 3 hits
                // among 12 runs give 0.25.
                reached.emplace_back(group.runs.empty() ? 0.0
                                                        : static_cast<double>(hits) /
                                                              static_cast<double>(group.runs.size()));
            }
            entry["mean_best"] = mean;
            entry["lower_quartile"] = lower;
            entry["upper_quartile"] = upper;
            entry["reached_target"] = reached;
            plot["settings"].push_back(entry);
        }
        plots.push_back(plot);
    }
    return plots;
}

nlohmann::ordered_json export_json(const std::vector<StoredRun>& runs)
{
    nlohmann::ordered_json tasks = nlohmann::ordered_json::array();
    for (const StoredRun& run : runs) {
        nlohmann::ordered_json task;
        task["id"] = run.id;
        task["study"] = run.study;
        task["method"] = run.task.method;
        task["setting"] = run.task.setting_key;
        // A copy, so that adding the network file and seed completes the option list without
        // changing the stored task.
        std::vector<std::string> options = run.task.arguments;
        options.push_back("--network");
        options.push_back(run.task.network_file);
        options.push_back("--seed-value");
        options.push_back(std::to_string(run.task.seed));
        task["options"] = options;
        task["network"] = run.task.network_name;
        task["network_file"] = run.task.network_file;
        task["network_hash"] = run.task.network_hash;
        task["repetition"] = run.task.repetition;
        task["seed_value"] = run.task.seed;
        task["best_cost"] = run.result.best_cost;
        task["best_layout"] = run.result.best_layout;
        task["best_generation"] = run.result.best_generation;
        task["evaluations"] = run.result.evaluations;
        task["evaluations_to_best"] = run.result.evaluations_to_best;
        task["seconds_to_best"] = run.result.seconds_to_best;
        task["seconds"] = run.result.seconds;
        task["stopped"] = run.result.stopped;
        tasks.push_back(task);
    }
    return tasks;
}

} // namespace rcplan::study
