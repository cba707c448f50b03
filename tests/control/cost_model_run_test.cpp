// Runs under either cost model: every layout the methods price goes through the
// run's model, and the record names it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "control/run_command.h"
#include "control_fixture.h"
#include "core/cost/cost_model.h"
#include "core/number_text.h"

namespace rcplan {
namespace {

using control_testing::SessionFixture;
using control_testing::small_ga_controls;
using control_testing::small_tabu_controls;

// Turns a layout's text into one integer per character by subtracting '0', so "0110" becomes {0,
// 1, 1, 0}. The text must hold digits alone: a blank or line end would become a number too and
// shift the cells behind it.
std::vector<std::int32_t> layout_of(const std::string& text)
{
    std::vector<std::int32_t> layout;
    for (const char c : text)
        layout.push_back(c - '0');
    return layout;
}

// Checks every cost the trace shows next to its layout against the model's price
// of that layout on the run's network; returns how many it checked. Genetic
// algorithm: "<layout>       Total Cost=<cost>". Tabu search: "Sąsiad nrK: <layout>"
// of a step's neighbourhood, then "Koszt sąsiada nrK: <cost>" when it is priced.
int expect_trace_priced_by(const std::vector<std::string>& trace, const Network& network, CostModel model)
{
    // A local counter stands in for the session's, so repricing a layout here leaves the run's own
    // evaluation count as it was.
    std::atomic<std::int64_t> uncounted{0};
    CostFunction cost(uncounted, model);
    // The recomputed cost is formatted with '.' and compared as text, so the trace must show the
    // same digits, not merely a close value.
    const auto expect_cost = [&](const std::string& layout, const std::string& shown, const std::string& line) {
        EXPECT_EQ(shown, format_number(cost.layout_cost(network, layout_of(layout)), '.')) << line;
    };
    const std::string ga_mark = "       Total Cost=";
    const std::string neighbour_mark = "Sąsiad nr";
    const std::string cost_mark = "Koszt sąsiada nr";
    // A step lists its layouts first and prices them later, so they wait here until a cost line
    // names their number. The map is not emptied between steps; a later layout with the same
    // number overwrites the earlier one.
    std::map<std::string, std::string> neighbours;  // by number, the current step's
    bool pricing = false;
    int checked = 0;
    for (const std::string& line : trace) {
        if (const std::size_t at = line.find(ga_mark); at != std::string::npos) {
            // The text before the mark is the layout and the text after it the cost: "0110
            // Total Cost=2.5" gives "0110" and "2.5".
            expect_cost(line.substr(0, at), line.substr(at + ga_mark.size()), line);
            ++checked;
        } else if (line.rfind(neighbour_mark, 0) == 0) {
            const std::size_t colon = line.find(": ");
            // "Sąsiad nr12: 0110" stores "0110" under "12"; colon + 2 steps over the colon and the
            // blank.
            neighbours[line.substr(neighbour_mark.size(), colon - neighbour_mark.size())] = line.substr(colon + 2);
        } else if (line == "-----------Obliczanie kosztów dla sąsiedztwa:") {
            // This heading starts with the same dashes as the general case at the end, so it has
            // to be matched first, or pricing would never be switched on.
            pricing = true;
        } else if (pricing && line.rfind(cost_mark, 0) == 0) {
            const std::size_t colon = line.find(": ");
            const std::string number = line.substr(cost_mark.size(), colon - cost_mark.size());
            // at() throws for a number that was not listed, so a cost without its layout fails the
            // test instead of being skipped.
            expect_cost(neighbours.at(number), line.substr(colon + 2), line);
            ++checked;
        } else if (line.rfind("-----------", 0) == 0) {
            // Another dashed heading ends the pricing part; cost lines after it are ignored until
            // the next pricing heading.
            pricing = false;
        }
    }
    return checked;
}

TEST(RunUnderCostModel, EveryPricedLayoutGoesThroughTheRunsModel)
{
    struct Case {
        const char* name;
        RunControls controls;
    };
    RunControls elite = small_ga_controls();
    elite.selection_mode_caption = ga::elite_mode_text;
    elite.selection_method = ga::SelectionMethod::tournament;
    RunControls pairs = small_tabu_controls();
    pairs.operator_text = "2 komórki";
    pairs.neighbourhood_text = "zbior";
    pairs.initial_set_text = "5";
    RunControls threads = small_tabu_controls();
    threads.tabu_threads = 3;
    const Case cases[] = {
        {"genetic algorithm", small_ga_controls()},
        {"genetic algorithm, elite mode", elite},
        {"tabu search", small_tabu_controls()},
        {"tabu search, pairs from a set", pairs},
        {"tabu search on three threads", threads},
    };
    for (const Case& c : cases) {
        std::string best_cost[2];
        int model_index = 0;
        for (const CostModel model : {CostModel::rcplan, CostModel::literature}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::string(cost_model_name(model)));
            // A new fixture for each model and the same controls leave the model as the one input
            // that differs between the two runs.
            SessionFixture f;
            RunControls controls = c.controls;
            controls.network_size_text = "6";
            controls.cost_model = model;
            const RunResult result = run_command(f.session, controls, f.window, f.display);
            ASSERT_TRUE(result.outcome.has_value());
            ASSERT_EQ(result.outcome->kind, RunOutcome::Kind::finished);
            // The lower bound matters: if the trace wording changed and no line matched, the
            // helper would compare nothing and report no failure.
            EXPECT_GT(expect_trace_priced_by(f.display.trace_lines, f.session.network, model), 10);

            ASSERT_EQ(f.session.history.size(), 1u);
            const eksperyment& record = f.session.history[0];
            EXPECT_EQ(record.cost_model, cost_model_name(model));
            std::atomic<std::int64_t> uncounted{0};
            CostFunction cost(uncounted, model);
            // Prices the recorded best layout again on the network the session still holds, so the
            // record's layout and cost must belong together.
            EXPECT_EQ(record.best_cost,
                      format_number(cost.layout_cost(f.session.network, layout_of(record.best_layout)), '.'));
            best_cost[model_index++] = record.best_cost;
        }
        EXPECT_NE(best_cost[0], best_cost[1]) << c.name;  // the model changes the run
    }
}

// The model is the run's: a session's next run with the other model prices with that one.
TEST(RunUnderCostModel, EachRunTakesItsOwnModel)
{
    SessionFixture f;
    // The three runs share one session, and the model changes at each step, so a model kept from
    // the run before would show.
    for (const CostModel model : {CostModel::literature, CostModel::rcplan, CostModel::literature}) {
        RunControls controls = small_tabu_controls();
        controls.cost_model = model;
        // Drops the previous run's lines, which were priced with the other model and would fail
        // the check below.
        f.display.trace_lines.clear();
        const RunResult result = run_command(f.session, controls, f.window, f.display);
        ASSERT_TRUE(result.outcome.has_value());
        EXPECT_EQ(f.session.cost.model(), model);
        EXPECT_GT(expect_trace_priced_by(f.display.trace_lines, f.session.network, model), 0);
    }
    ASSERT_EQ(f.session.history.size(), 3u);
    EXPECT_EQ(f.session.history[0].cost_model, "literature");
    EXPECT_EQ(f.session.history[1].cost_model, "rcplan");
    EXPECT_EQ(f.session.history[2].cost_model, "literature");
}

} // namespace
} // namespace rcplan
