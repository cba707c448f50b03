/*
 * Builds runs in memory and checks what is made of them: make_report groups them into rows per
 * network and setting and compares settings pairwise, and the report is then written as Markdown,
 * CSV or JSON. plot_data takes the same runs together with their report and puts their curves on
 * one grid of evaluations per network. Lower cost is better throughout, and a run hits when it
 * gets down to its network's target. The expected figures follow by hand from the five-point
 * curves of run_of.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "study/report.h"

namespace rcplan::study {
namespace {

using ::testing::HasSubstr;

// A run whose best-so-far falls to `final_cost` at step `reach_step`, ten
// evaluations and a tenth of a second a step.
StoredRun run_of(const std::string& network, const std::string& setting, double final_cost, int reach_step)
{
    StoredRun run;
    run.task.network_name = network;
    run.task.setting_key = setting;
    run.result.best_cost = final_cost;
    run.result.evaluations = 50;
    // With final_cost 10 and reach_step 1 the minima are 11, 10, 10, 10, 10 at 10 to 50
    // evaluations. A reach_step above 4 would leave the curve one above best_cost, so callers stay
    // within 0 to 4.
    for (int step = 0; step < 5; ++step) {
        const double minimum = step >= reach_step ? final_cost : final_cost + 1;
        run.result.curve.push_back({step, minimum, minimum + 1, minimum + 2, 10 * (step + 1), 0.1 * (step + 1)});
    }
    return run;
}

TEST(Report, RowsPerNetworkAndSettingAgainstTheBestInTheStore)
{
    const std::vector<StoredRun> runs{
        run_of("a", "method=ga", 10, 1), run_of("a", "method=ga", 12, 0), run_of("a", "method=tabu", 10, 3),
        run_of("a", "method=tabu", 10, 4), run_of("b", "method=ga", 7, 0),
    };
    // With no targets given, a network's target is the lowest cost among its own runs: 10 on a,
    // shared by both settings, whatever b reached.
    const Report report = make_report(runs, {});
    ASSERT_EQ(report.rows.size(), 3u);
    const SettingRow& ga = report.rows[0];
    EXPECT_EQ(ga.network, "a");
    EXPECT_EQ(ga.runs, 2u);
    EXPECT_EQ(ga.best, 10);
    EXPECT_EQ(ga.worst, 12);
    EXPECT_EQ(ga.mean, 11);
    EXPECT_EQ(ga.median, 11);
    EXPECT_EQ(ga.target, 10);
    EXPECT_EQ(ga.target_kind, "best in store");
    EXPECT_EQ(ga.hits, 1u);
    EXPECT_EQ(ga.hit_rate, 0.5);
    // The run that ended at 12 never hits and adds nothing here; the other gives 10 * (1 + 1) =
    // 20.
    EXPECT_EQ(*ga.evaluations_to_target, 20);  // reached at step 1
    const SettingRow& tabu = report.rows[1];
    EXPECT_EQ(tabu.hits, 2u);
    EXPECT_EQ(*tabu.evaluations_to_target, 45);  // steps 3 and 4: 40 and 50
    // The hits come at 0.4 and 0.5 seconds. Tenths are not exact in binary, hence the tolerance.
    EXPECT_NEAR(*tabu.seconds_to_target, 0.45, 1e-12);
    EXPECT_EQ(report.rows[2].network, "b");
    ASSERT_EQ(report.comparisons.size(), 1u);  // only settings on the same network are compared
    EXPECT_EQ(report.comparisons[0].first, "method=ga");
}

// The runs of a study of several jobs are written as they finish, networks mixed:
// each network's rows and tests still come together, under one heading each.
TEST(Report, EachNetworkInOnePieceWhateverTheOrderTheRunsWereWritten)
{
    const std::vector<StoredRun> runs{
        run_of("a", "method=ga", 10, 1),   run_of("b", "method=ga", 7, 0),   run_of("a", "method=tabu", 11, 0),
        run_of("b", "method=tabu", 8, 0),  run_of("a", "method=solve", 9, 0), run_of("b", "method=ga", 6, 0),
        run_of("a", "method=ga", 12, 0),
    };
    const Report report = make_report(runs, {});
    std::vector<std::pair<std::string, std::string>> rows;
    for (const SettingRow& row : report.rows)
        rows.emplace_back(row.network, row.setting);
    // Networks and the settings within them stand in order of first appearance, not by alphabet:
    // solve comes after tabu. The late run of ga on a joins the row opened by the first run.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{{"a", "method=ga"},
                                                                     {"a", "method=tabu"},
                                                                     {"a", "method=solve"},
                                                                     {"b", "method=ga"},
                                                                     {"b", "method=tabu"}}));
    EXPECT_EQ(report.rows[0].runs, 2u);
    EXPECT_EQ(report.rows[3].runs, 2u);
    ASSERT_EQ(report.comparisons.size(), 4u);  // three pairs on a, one on b
    EXPECT_EQ(report.comparisons[2].network, "a");
    EXPECT_EQ(report.comparisons[3].network, "b");

    const std::string markdown = report_markdown(report);
    // The line break in the first two headings matters: without it "## a" would also be found
    // inside "### a: rank-sum" and count as a second one.
    for (const std::string heading : {"## a\n", "## b\n", "### a: rank-sum", "### b: rank-sum"}) {
        const std::size_t first = markdown.find(heading);
        ASSERT_NE(first, std::string::npos) << heading;
        EXPECT_EQ(markdown.find(heading, first + 1), std::string::npos) << heading << " twice";
    }
}

// Two different networks of one name (two files net.txt in other folders) are two
// networks of the report, each with its runs and its own best, never one row of both.
TEST(Report, NetworksOfOneNameAreToldApartByTheirHash)
{
    std::vector<StoredRun> runs{run_of("net", "method=tabu", 10, 0), run_of("net", "method=tabu", 30, 0),
                                run_of("net", "method=tabu", 12, 0), run_of("other", "method=tabu", 5, 0)};
    // Runs 0 and 2 share a hash while run 1, of the same name, lies between them, so neither the
    // name nor the position is enough to group them.
    runs[0].task.network_hash = runs[2].task.network_hash = "0123456789abcdef";
    runs[1].task.network_hash = "fedcba9876543210";
    runs[3].task.network_hash = "5555555555555555";
    const Report report = make_report(runs, {});
    ASSERT_EQ(report.rows.size(), 3u);
    // The first eight digits of the hash are added where a name is shared; "other" has a hash too
    // but stays plain, being the one network of that name.
    EXPECT_EQ(report.rows[0].network, "net [01234567]");
    EXPECT_EQ(report.rows[0].runs, 2u);
    EXPECT_EQ(report.rows[0].target, 10);
    EXPECT_EQ(report.rows[1].network, "net [fedcba98]");
    EXPECT_EQ(report.rows[1].runs, 1u);
    // The target is kept per hash: grouped by name it would be 10, and this run would miss it.
    EXPECT_EQ(report.rows[1].target, 30);
    EXPECT_EQ(report.rows[2].network, "other");
}

TEST(Report, GivenTargetsAndTheBetterSetting)
{
    // Costs run from 10.00 to 10.09 for low and from 11.00 to 11.09 for high. The ranges do not
    // overlap, the clearest result a rank-sum test can get from ten runs each, so the p-value is
    // tiny.
    std::vector<StoredRun> runs;
    for (int k = 0; k < 10; ++k) {
        runs.push_back(run_of("a", "low", 10 + 0.01 * k, 2));
        runs.push_back(run_of("a", "high", 11 + 0.01 * k, 2));
    }
    ReportOptions options;
    options.network_targets["a"] = 10.05;
    const Report report = make_report(runs, options);
    EXPECT_EQ(report.rows[0].target_kind, "given");
    // Ending exactly on the target is a hit, so k = 5 counts and six of ten runs reach it.
    EXPECT_EQ(report.rows[0].hits, 6u);  // 10.00 .. 10.05
    EXPECT_EQ(report.rows[1].hits, 0u);
    // No run of high reaches 10.05, so there is no effort to state: the value is empty here and
    // null in the JSON below, not zero.
    EXPECT_FALSE(report.rows[1].evaluations_to_target);
    ASSERT_EQ(report.comparisons.size(), 1u);
    EXPECT_LT(report.comparisons[0].p_value, 0.001);
    EXPECT_EQ(report.comparisons[0].better, "low");

    const std::string markdown = report_markdown(report);
    EXPECT_THAT(markdown, HasSubstr("## a\n"));
    EXPECT_THAT(markdown, HasSubstr("| low | 10 | 10 | 10.045 |"));
    EXPECT_THAT(markdown, HasSubstr("| 6/10 |"));
    EXPECT_THAT(markdown, HasSubstr("| low | high |"));
    const std::string csv = report_csv(report);
    EXPECT_THAT(csv, HasSubstr("a,high,10,11,11.045,"));
    EXPECT_EQ(report_json(report)["rows"][1]["evaluations_to_target"], nullptr);
}

// The tables round to six significant digits; the CSV keeps every digit.
TEST(Report, TablesShowSixSignificantDigits)
{
    // Rounding drops trailing zeros, so 9.9999996 becomes 10. Digits before the point are never
    // cut: 1234567.8 keeps seven. Small numbers stay in plain notation at 0.000072975, while 1e-12
    // takes an exponent.
    const std::vector<std::pair<double, std::string>> cases{
        {0, "0"},
        {10, "10"},
        {10.045, "10.045"},
        {9.77634660421546, "9.77635"},
        {593.333333333333, "593.333"},
        {0.000654812666666667, "0.000654813"},
        {0.000072975, "0.000072975"},
        {12601, "12601"},
        {1234567.8, "1234568"},
        {-2.5, "-2.5"},
        {9.9999996, "10"},
        {1e-12, "1E-12"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(shown_number(value), text) << value;

    // The mean is 5 and both deviations are 5/3, so the spread of 2.35702 is the sample one,
    // divided by n - 1; dividing by n would give 1.66667. The CSV shows the same best cost with 15
    // significant digits.
    std::vector<StoredRun> runs{run_of("a", "s", 10.0 / 3, 0), run_of("a", "s", 20.0 / 3, 0)};
    const Report report = make_report(runs, {});
    EXPECT_THAT(report_markdown(report), HasSubstr("| s | 2 | 3.33333 | 5 | 2.35702 | 5 | 6.66667 | 3.33333 (best) |"));
    EXPECT_THAT(report_csv(report), HasSubstr("a,s,2,3.33333333333333,5,"));
}

TEST(PlotData, MeanBestSoFarAndRunLengthOnOneGrid)
{
    // The minima are 11, 10, 10, 10, 10 and 11, 11, 11, 10, 10. Averaged point by point they give
    // mean_best, and the share of runs already at 10 gives reached_target: none, half, half, both,
    // both.
    const std::vector<StoredRun> runs{run_of("a", "s", 10, 1), run_of("a", "s", 10, 3)};
    const nlohmann::ordered_json plots = plot_data(runs, make_report(runs, {}), 5);
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0]["evaluations"], (std::vector<double>{10, 20, 30, 40, 50}));
    const auto& setting = plots[0]["settings"][0];
    EXPECT_EQ(setting["mean_best"], (std::vector<double>{11, 10.5, 10.5, 10, 10}));
    EXPECT_EQ(setting["reached_target"], (std::vector<double>{0, 0.5, 0.5, 1, 1}));
    EXPECT_EQ(setting["final_costs"], (std::vector<double>{10, 10}));
    EXPECT_EQ(setting["box"], (std::vector<double>{10, 10, 10, 10, 10}));
}

TEST(PlotData, LegendsNameOnlyWhatTellsSettingsApart)
{
    // On a the method and population are shared, so the selection alone is the label. On b there
    // is a single setting and nothing to tell it from, so its whole key is shown, though the same
    // setting has a short label on a.
    const std::vector<StoredRun> runs{run_of("a", "method=ga population=20 selection=roulette", 10, 1),
                                      run_of("a", "method=ga population=20 selection=ranking", 10, 1),
                                      run_of("b", "method=ga population=20 selection=ranking", 10, 1)};
    const nlohmann::ordered_json plots = plot_data(runs, make_report(runs, {}), 5);
    EXPECT_EQ(plots[0]["settings"][0]["label"], "selection=roulette");
    EXPECT_EQ(plots[0]["settings"][1]["label"], "selection=ranking");
    EXPECT_EQ(plots[1]["settings"][0]["label"], "method=ga population=20 selection=ranking");
}

// A setting thirty times shorter than another would be a point or two of a linear
// grid: runs that span decades get a geometric grid from a tenth of the shortest
// to the most, on which the short setting has curve points of its own.
TEST(PlotData, RunsAcrossDecadesGetAGeometricGrid)
{
    StoredRun short_run = run_of("a", "method=ga", 10, 1);
    StoredRun long_run = run_of("a", "method=tabu", 9, 1);
    // The total and the curve have to be raised together, so that the last point, 10000 * 5,
    // agrees with the 50000 evaluations of the run.
    long_run.result.evaluations = 50000;
    for (std::size_t k = 0; k < long_run.result.curve.size(); ++k)
        long_run.result.curve[k].evaluations = 10000 * static_cast<std::int64_t>(k + 1);
    const std::vector<StoredRun> runs{short_run, long_run};
    const nlohmann::ordered_json plots = plot_data(runs, make_report(runs, {}), 5);
    const std::vector<double> grid = plots[0]["evaluations"];
    ASSERT_EQ(grid.size(), 5u);
    // A tenth of the short run's 50 evaluations is 5. From there to 50000 is a factor of 10000 in
    // four steps, so each step multiplies by 10: 5, 50, 500, 5000, 50000.
    EXPECT_EQ(grid.front(), 5);
    EXPECT_EQ(grid.back(), 50000);
    for (std::size_t k = 1; k < grid.size(); ++k)
        EXPECT_NEAR(grid[k] / grid[k - 1], 10, 0.01);
    // A null marks a grid point without a mean and is not counted. Five evenly spaced points up to
    // 50000 would lie 10000 or more apart, far too coarse for a run of 50 evaluations.
    std::size_t short_points = 0;
    for (const auto& value : plots[0]["settings"][0]["mean_best"])
        short_points += value.is_null() ? 0 : 1;
    EXPECT_GE(short_points, 2u);
}

} // namespace
} // namespace rcplan::study
