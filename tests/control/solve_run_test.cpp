// The solver as a method of the run command: its checks, its typed parameters,
// its result, and the same outcome shape as the other two methods.

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "control/run_command.h"
#include "control/solve_run.h"
#include "control_fixture.h"
#include "core/network_file.h"
#include "solver/solve.h"

namespace rcplan {
namespace {

using control_testing::file_text;
using control_testing::SessionFixture;
using control_testing::small_ga_controls;
using control_testing::small_tabu_controls;

RunControls small_solver_controls()
{
    RunControls controls = small_ga_controls();
    controls.set_method(RunMethod::solve);
    controls.network_size_text = "6";
    controls.solve_evaluations = 4000;
    controls.tabu_threads = 1;
    return controls;
}

// The window's inputs become the solver's typed parameters: the budgets, the thread
// count, and the seed the run starts the generator at.
TEST(SolveRun, PreparedRunCarriesTheSolversParameters)
{
    struct Case {
        const char* name;
        const char* seed_text;
        const char* seconds_text;
        std::optional<std::int64_t> evaluations;
        std::optional<double> seconds;
        std::uint32_t seed;  // with the fixed seed 9 and the generator at 40
    };
    const Case cases[] = {
        {"fixed seed, evaluations alone", "z ziarnem", "", 500, std::nullopt, 9},
        {"continued seed, both budgets", "bez ziarna ", "2.5", 500, 2.5, 41},
        {"no seed choice, seconds alone", "", "0.5", std::nullopt, 0.5, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        f.session.fixed_seed = 9;
        f.session.random.seed = 40;
        RunControls controls = small_solver_controls();
        controls.seed_text = c.seed_text;
        controls.solve_seconds_text = c.seconds_text;
        controls.solve_evaluations = c.evaluations;
        controls.tabu_threads = 3;
        const RunStart start = begin_run(f.session, controls, f.window, f.display);
        ASSERT_TRUE(start.run.has_value());
        EXPECT_EQ(start.run->method(), RunMethod::solve);
        const SolveParameters& p = std::get<SolveParameters>(start.run->parameters);
        EXPECT_EQ(p.network_size, 6);
        EXPECT_EQ(p.evaluations, c.evaluations);
        EXPECT_EQ(p.seconds, c.seconds);
        EXPECT_EQ(p.seconds_text, c.seconds_text);
        EXPECT_EQ(p.seed, c.seed);
        EXPECT_EQ(p.threads, 3u);
        EXPECT_EQ(f.display.chart_titles, std::vector<std::string>{"Najlepszy koszt w czasie [s]"});
    }
}

// A budget the window's field cannot hold is refused before anything is written.
TEST(SolveRun, ABudgetOutOfRangeOrNotANumberIsRefused)
{
    struct Case {
        const char* text;
        RunMessage::Box box;
        const char* message;
    };
    const Case cases[] = {
        {"0.05", RunMessage::Box::warning, "Czas rozwiązania musi wynosić od 0.1 do 3600 sekund."},
        {"3601", RunMessage::Box::warning, "Czas rozwiązania musi wynosić od 0.1 do 3600 sekund."},
        {"x", RunMessage::Box::information, "Blad konwersji w Czas rozwiązania: 'x' is not a valid floating point value"},
    };
    for (const auto& [text, box, message] : cases) {
        SCOPED_TRACE(text);
        SessionFixture f;
        RunControls controls = small_solver_controls();
        controls.solve_seconds_text = text;
        const RunStart start = begin_run(f.session, controls, f.window, f.display);
        EXPECT_FALSE(start.run.has_value());
        ASSERT_EQ(start.messages.size(), 1u);
        EXPECT_EQ(start.messages[0].box, box);
        EXPECT_EQ(start.messages[0].text(), message);
        EXPECT_FALSE(std::filesystem::exists(f.result("")));
    }
}

// Every method's outcome carries its result; the solver's is the search's, its
// record written from it, and the same as the solver's own on the same network.
TEST(SolveRun, EveryMethodReturnsItsResult)
{
    for (const RunControls& controls : {small_ga_controls(), small_tabu_controls(), small_solver_controls()}) {
        SCOPED_TRACE(method_word(controls.method()));
        SessionFixture f;
        const RunResult run = run_command(f.session, controls, f.window, f.display);
        ASSERT_TRUE(run.outcome.has_value());
        ASSERT_EQ(run.outcome->kind, RunOutcome::Kind::finished) << run.outcome->message.text();
        ASSERT_TRUE(run.outcome->result.has_value());
        const MethodResult& result = *run.outcome->result;
        const eksperyment& record = f.session.history.back();
        EXPECT_EQ(record.method, controls.method());
        EXPECT_EQ(result.best_layout, record.best_layout);
        EXPECT_EQ(format_number(result.best_cost), record.best_cost);
        EXPECT_EQ(std::to_string(result.evaluations), record.evaluations);
        EXPECT_FALSE(result.stopped);
        if (controls.method() == RunMethod::solve) {
            EXPECT_EQ(result.evaluations, 4000);
            EXPECT_LE(result.best_evaluations, result.evaluations);
            solver::SolveSettings settings;
            settings.seed = 1;  // "z ziarnem" at the fixed seed 1
            settings.evaluations = 4000;
            const solver::SolveResult alone = solver::solve(f.session.network, settings);
            EXPECT_EQ(layout_text(alone.layout), result.best_layout);
            EXPECT_EQ(alone.cost, result.best_cost);
        } else {
            EXPECT_EQ(std::to_string(result.best_step), record.best_generation);
        }
    }
}

// Files/optimum in the way: the run fails with the file's message, and the
// outcome keeps what the search found; no record is written.
TEST(SolveRun, AnUnwritableResultFileKeepsTheSearchsResult)
{
    SessionFixture f;
    std::filesystem::create_directories(f.result("optimum"));
    const RunResult run = run_command(f.session, small_solver_controls(), f.window, f.display);
    ASSERT_TRUE(run.outcome.has_value());
    EXPECT_EQ(run.outcome->kind, RunOutcome::Kind::failed);
    EXPECT_EQ(run.outcome->message.text(),
              "cannot create file '" + f.result("optimum").string() + "': " + std::strerror(EISDIR));
    ASSERT_TRUE(run.outcome->result.has_value());
    EXPECT_EQ(run.outcome->result->best_layout.size(), 36u);
    EXPECT_EQ(run.outcome->result->evaluations, 4000);
    EXPECT_TRUE(f.session.history.empty());
}

} // namespace
} // namespace rcplan
