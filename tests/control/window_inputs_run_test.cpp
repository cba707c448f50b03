#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/run_command.h"
#include "control_fixture.h"
#include "core/network_file.h"
#include "core/number_text.h"
#include "tests/ga/literal_ga.h"

namespace rcplan {
namespace {

using control_testing::SessionFixture;
using control_testing::small_ga_controls;
using Lines = std::vector<std::string>;

struct ProtectedShareCase {
    const char* name;
    const char* population;
    const char* elite_percent;
    ga::SelectionMethod method;
};

// A run from the window's inputs in standard mode with a share of the population
// protected, against the genetic algorithm worked out step by step from the same
// values given by hand: trace, cost pane, data file, best of the run and
// evaluations. The protected rows change the run, so a share read as 0 differs.
TEST(RunFromWindowInputs, StandardModeWithAProtectedShareMatchesTheStepByStepRun)
{
    const ProtectedShareCase cases[] = {
        {"population 20, 10 %: two rows kept", "20", "10", ga::SelectionMethod::roulette},
        {"population 30, 7 %: two rows kept", "30", "7", ga::SelectionMethod::tournament},
        {"population 10, 10 %: one row, two kept", "10", "10", ga::SelectionMethod::ranking},
    };
    for (const ProtectedShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        RunControls controls = small_ga_controls();
        controls.network_size_text = "5";
        controls.iteration_text = "6";
        controls.population_text = c.population;
        controls.elite_percent_text = c.elite_percent;
        controls.selection_method = c.method;
        controls.crossover_text = "0.9";
        controls.mutation_text = "0.04";
        const RunResult result = run_command(f.session, controls, f.window, f.display);
        ASSERT_TRUE(result.outcome.has_value());
        ASSERT_EQ(result.outcome->kind, RunOutcome::Kind::finished);

        ga::GaParameters by_hand;
        by_hand.iteration_count = 6;
        by_hand.network_size = 5;
        by_hand.population_size = std::stoi(c.population);
        by_hand.selection_mode = ga::SelectionMode::standard;
        by_hand.selection_method = c.method;
        by_hand.elite_percent = std::stoi(c.elite_percent);
        by_hand.crossover_probability = 0.9;
        by_hand.mutation_probability = 0.04;
        const auto expected =
            ga::testing::run_literal_ga(by_hand, Network(5), true, 1, f.folder.path() / "literal.txt");

        ASSERT_EQ(f.display.trace_lines.size(), expected.trace.size());
        for (std::size_t i = 0; i < expected.trace.size(); ++i)
            ASSERT_EQ(f.display.trace_lines[i], expected.trace[i]) << "trace line " << i;
        EXPECT_EQ(f.display.cost_lines, expected.cost_lines);
        EXPECT_EQ(text_lines(read_text_file(f.result("eksperyment.dat"))), expected.data_lines);
        ASSERT_EQ(f.session.history.size(), 1u);
        const eksperyment& record = f.session.history[0];
        EXPECT_EQ(record.best_layout, expected.best_layout);
        EXPECT_EQ(record.best_cost, format_number(expected.best_cost, '.'));
        EXPECT_EQ(record.best_generation, std::to_string(expected.best_generation + 1));
        EXPECT_EQ(record.elite_size, std::string(c.elite_percent) + "% populacji");
        EXPECT_EQ(f.session.evaluation_count.load(), expected.evaluations);
        EXPECT_EQ(f.session.random.seed, expected.seed_after);

        // The fixture is sensitive to the share: without it the run is another one.
        ga::GaParameters unprotected = by_hand;
        unprotected.elite_percent = 0;
        const auto other =
            ga::testing::run_literal_ga(unprotected, Network(5), true, 1, f.folder.path() / "literal.txt");
        EXPECT_NE(other.trace, expected.trace);
    }
}

} // namespace
} // namespace rcplan
