// rcplan network convert and info, and cost, bench cost and solve on graph networks.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "core/cell_graph.h"
#include "core/cost/graph_literature_cost.h"
#include "core/network_file.h"
#include "core/random_source.h"
#include "core/text_file.h"
#include "tests/support/files.h"
#include "tests/support/rcplan_binary.h"
#include "tests/support/temporary_folder.h"

namespace rcplan {
namespace {

using testing::read_file;
using testing::run_rcplan;
using testing::TemporaryFolder;

// The repository's example (the data folder is <repository>/tests/cli/data).
const std::filesystem::path towers =
    std::filesystem::path(RCPLAN_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "examples" /
    "graph_towers.csv";

// A grid network as a run draws it, its flags a random layout.
void write_grid(const std::filesystem::path& file, std::int32_t size, std::uint32_t seed)
{
    RandomSource random;
    // Size and seed are the only inputs, so a test that passes the same two gets the same grid
    // again.
    random.seed = seed;
    write_text_file(file, network_file_text(generate_network(size, random)));
}

// Converts grids of even and odd size and prices both forms with the same options, then converts
// the graph file once more to see that reading and writing it loses nothing.
TEST(RcplanGraphNetwork, GridConvertedToAGraphPricesAsTheGridAndReadsBackUnchanged)
{
    TemporaryFolder folder;
    for (const std::int32_t size : {4, 7, 10}) {
        SCOPED_TRACE(size);
        // The size doubles as the seed, so each round has its own network. The files of the round
        // before are simply written over.
        write_grid(folder.path() / "grid.txt", size, static_cast<std::uint32_t>(size));
        const auto convert = run_rcplan({"network", "convert", "grid.txt", "graph.csv"}, folder.path());
        ASSERT_EQ(convert.exit_code, 0) << convert.err;
        // Joined, the two streams show in one check that a successful conversion prints nothing at
        // all.
        EXPECT_EQ(convert.out + convert.err, "");
        // The options both commands share. The file name goes in at position 1, right after the
        // command word, so the two calls differ in nothing but the file.
        const std::vector<std::string> cost = {"cost", "--cost-model", "literature", "--vicinity", "--decimal-separator", "."};
        auto on_grid = cost;
        on_grid.insert(on_grid.begin() + 1, "grid.txt");
        auto on_graph = cost;
        on_graph.insert(on_graph.begin() + 1, "graph.csv");
        const auto grid_cost = run_rcplan(on_grid, folder.path());
        const auto graph_cost = run_rcplan(on_graph, folder.path());
        ASSERT_EQ(graph_cost.exit_code, 0) << graph_cost.err;
        // The last line: the exact total and the per-call value; the vicinities before it.
        const auto last_line = [](const std::string& text) {
            // The search starts two characters from the end, in front of the closing line break.
            // In "a 2\nb 2\n4 2\n", 12 characters long, it finds the break at 7 and returns "4
            // 2\n". A text of one line finds no break, and npos + 1 wraps to 0, which returns the
            // whole text.
            return text.substr(text.rfind('\n', text.size() - 2) + 1);
        };
        // Only the last lines can be compared: with --vicinity a grid prints a row of numbers per
        // line, a graph one line per cell.
        EXPECT_EQ(last_line(graph_cost.out), last_line(grid_cost.out));
        // One line per cell and the line of totals: 17 for the 4 x 4 grid.
        EXPECT_EQ(std::count(graph_cost.out.begin(), graph_cost.out.end(), '\n'), size * size + 1);

        // The converted file read back and written again is the same file.
        ASSERT_EQ(run_rcplan({"network", "convert", "graph.csv", "again.csv"}, folder.path()).exit_code, 0);
        EXPECT_EQ(read_file(folder.path() / "again.csv"), read_file(folder.path() / "graph.csv"));
    }
}

// Solves the example twice for the same answer, then checks that answer from several sides: the
// optimum file, the network written with its flags, the cost command's price for that network and
// a full enumeration.
TEST(RcplanGraphNetwork, SolveOnAGraphRepeatsWithItsSeedAndWritesTheOptimum)
{
    TemporaryFolder folder;
    // No seed is given, so both runs must fall back on the same one, and two threads must not make
    // the result depend on their timing. The budget of 4000 evaluations is below the 4096 layouts
    // of twelve cells.
    const std::vector<std::string> solve = {"solve", "--network", towers.string(), "--cost-model", "literature",
                                            "--evaluations", "4000", "--threads", "2", "--json",
                                            "--write-network", "found.csv"};
    const auto first = run_rcplan(solve, folder.path());
    ASSERT_EQ(first.exit_code, 0) << first.err;
    // Runs in the same folder with the same output name as the first. The files read below are
    // compared with the first run's answer, which is sound because the two layouts are required to
    // be equal.
    const auto second = run_rcplan(solve, folder.path());
    const auto a = nlohmann::json::parse(first.out);
    const auto b = nlohmann::json::parse(second.out);
    EXPECT_EQ(a["layout"], b["layout"]);
    EXPECT_EQ(a["total"], b["total"]);
    EXPECT_EQ(a["cells"], 12);
    const std::string layout = a["layout"];
    const std::string optimum = read_file(folder.path() / "Files" / "optimum");
    // The layout is the first line of the file, which ends in a carriage return and a line feed;
    // cutting at the carriage return leaves the digits alone.
    EXPECT_EQ(optimum.substr(0, optimum.find('\r')), layout);
    // The network written with the layout found as its flags prices as the search said.
    CellGraph graph = read_cell_graph_file(folder.path() / "found.csv").graph;
    // One digit per cell in file order, the form in which solve reports its layout.
    std::string written_layout;
    for (const Cell& cell : graph.cells)
        written_layout += static_cast<char>('0' + cell.reporting);
    EXPECT_EQ(written_layout, layout);
    // The cells keep their own ids in the written file; the first one stands for the order, on
    // which the meaning of each layout digit depends.
    EXPECT_EQ(graph.ids.front(), "KRK-001");
    const auto priced = run_rcplan({"cost", "found.csv", "--cost-model", "literature"}, folder.path());
    // cost prints the total, a space and the value per call, so the text before the first space is
    // the exact total. Comparing it as text needs no rounding and no decimal separator.
    EXPECT_EQ(priced.out.substr(0, priced.out.find(' ')), std::to_string(a["total"].get<std::int64_t>()));
    // It is the optimum of the twelve cells: every layout priced.
    std::atomic<std::int64_t> count{0};
    GraphLiteratureCost cost(count);
    // -1 means that no layout has been priced yet; the first total replaces it whatever its size.
    CostTotal best = -1;
    std::vector<std::int32_t> flags(12);
    // Bit i of the mask is the flag of cell i: mask 5, binary 101, makes cells 0 and 2 reporting
    // cells. Mask 0, with no reporting cell at all, is a layout to be priced too.
    for (std::uint32_t mask = 0; mask < (1u << 12); ++mask) {
        for (std::size_t i = 0; i < 12; ++i)
            flags[i] = (mask >> i) & 1u;
        const CostTotal total = cost.layout_total(graph, flags);
        if (best < 0 || total < best)
            best = total;
    }
    EXPECT_EQ(cost_total_text(best), std::to_string(a["total"].get<std::int64_t>()));
    // A time budget on several threads ends too.
    const auto timed = run_rcplan({"solve", "--network", towers.string(), "--cost-model", "literature", "--seconds",
                                   "0.2", "--threads", "3"},
                                  folder.path());
    EXPECT_EQ(timed.exit_code, 0) << timed.err;
    // Where a time budget stops the search is not repeatable, so only the total is checked and not
    // the layout. The line breaks on both sides make the whole line match; without them a total of
    // 12 would also be found in 123.
    EXPECT_NE(timed.out.find("\ntotal: " + std::to_string(a["total"].get<std::int64_t>()) + "\n"), std::string::npos)
        << timed.out;
}

// Draws the same sites three times: twice into files, which must be identical, and once inside
// solve, which must then print the same as solve reading the file.
TEST(RcplanGraphNetwork, GeneratedNetworksAreTheSameInEveryCommand)
{
    TemporaryFolder folder;
    // The seed has to stay the last two entries, since the solve command below takes this list
    // without them.
    const std::vector<std::string> draw = {"--sites", "400", "--towns", "3", "--seed-value", "8"};
    auto convert = std::vector<std::string>{"network", "convert"};
    convert.insert(convert.end(), draw.begin(), draw.end());
    convert.push_back("a.csv");
    ASSERT_EQ(run_rcplan(convert, folder.path()).exit_code, 0);
    // The output name is the last argument, so replacing it repeats the command with everything
    // else unchanged.
    convert.back() = "b.csv";
    ASSERT_EQ(run_rcplan(convert, folder.path()).exit_code, 0);
    EXPECT_EQ(read_file(folder.path() / "a.csv"), read_file(folder.path() / "b.csv"));

    std::vector<std::string> solve = {"solve", "--cost-model", "literature", "--evaluations", "3000", "--seed-value", "8"};
    auto generated = solve;
    // solve already has its --seed-value, so the pair at the end is left off. That one seed now
    // serves both the drawing of the sites and the search.
    generated.insert(generated.end(), draw.begin(), draw.end() - 2);
    auto loaded = solve;
    loaded.insert(loaded.end(), {"--network", "a.csv"});
    const auto from_sites = run_rcplan(generated, folder.path());
    const auto from_file = run_rcplan(loaded, folder.path());
    EXPECT_EQ(from_sites.exit_code, 0) << from_sites.err;
    // Equal only if drawing the sites leaves the search's own random numbers as they are when the
    // network comes from a file, and if the output does not tell where the network came from.
    EXPECT_EQ(from_sites.out, from_file.out);
}

// Describes the same file with and without a distance limit. The limit of 5 removes 5 of the 27
// edges, which splits the network in two and lowers the degrees from 2 to 6 down to 1 to 5; the
// cells and the weights must not change.
TEST(RcplanGraphNetwork, InfoDescribesTheExample)
{
    TemporaryFolder folder;
    const auto info = run_rcplan({"network", "info", towers.string(), "--max-neighbour-distance", "5"}, folder.path());
    EXPECT_EQ(info.exit_code, 0) << info.err;
    EXPECT_EQ(info.out, "cells: 12\nedges: 22\ndegree: 1 to 5\ncomponents: 2\nisolated cells: 0\nreporting cells: 4\n"
                        "total call weight: 576\ntotal update weight: 1175\n");
    const auto json = run_rcplan({"network", "info", towers.string(), "--json"}, folder.path());
    // Compared as parsed values, so spacing and the order of the fields do not matter, but a
    // missing or additional field fails.
    EXPECT_EQ(nlohmann::json::parse(json.out),
              nlohmann::json::parse(R"({"cells": 12, "edges": 27, "smallest_degree": 2, "largest_degree": 6,
                                        "components": 1, "isolated_cells": 0, "reporting_cells": 4,
                                        "total_call_weight": 576, "total_update_weight": 1175})"));
}

TEST(RcplanGraphNetwork, FaultsAreNamedAndNothingIsWritten)
{
    TemporaryFolder folder;
    write_text_file(folder.path() / "bad.csv", "id,call,update,neighbours\na,1,1,b\nb,1,x,a\n");
    // Here a lists b while b has "-", an empty list of neighbours.
    write_text_file(folder.path() / "one-sided.csv", "id,call,update,neighbours\na,1,1,b\nb,1,1,-\n");
    // A single cell without calls: the total call weight is 0, which leaves no value per call.
    write_text_file(folder.path() / "silent.csv", "id,call,update,neighbours\na,0,1,-\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // Each command that reads bad.csv must give the same message. The cases with one-sided.csv
    // expect the refusal of the cost model alone, without the note on the neighbour that the end
    // of this test expects. The last case gives convert one name only, and that name must not be
    // taken as the file to write.
    const Case cases[] = {
        {{"network", "convert", "bad.csv", "out.csv"}, "bad.csv:3: update: 'x' is not a non-negative whole number\n"},
        {{"cost", "bad.csv", "--cost-model", "literature"}, "bad.csv:3: update: 'x' is not a non-negative whole number\n"},
        {{"solve", "--network", "bad.csv", "--cost-model", "literature"},
         "bad.csv:3: update: 'x' is not a non-negative whole number\n"},
        {{"network", "info", "missing.csv"}, "cannot open file 'missing.csv': No such file or directory\n"},
        {{"cost", "one-sided.csv"},
         "the rcplan cost model is defined by its six moves on the square grid and does not price a graph network; "
         "use --cost-model literature\n"},
        {{"solve", "--network", "one-sided.csv"},
         "the rcplan cost model is defined by its six moves on the square grid and does not price a graph network; "
         "use --cost-model literature\n"},
        {{"bench", "cost", "one-sided.csv"},
         "the rcplan cost model is defined by its six moves on the square grid and does not price a graph network; "
         "use --cost-model literature\n"},
        {{"solve", "--network", "silent.csv", "--cost-model", "literature"}, ""},  // the zero-call message below
        {{"network", "convert", "out.csv"},
         "rcplan network convert: give the file to read and the file to write, IN OUT (or --sites N OUT)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        const auto result = run_rcplan(c.arguments, folder.path());
        EXPECT_EQ(result.exit_code, 2);
        // An empty expectation stands for some message whose words are not fixed here; a silent
        // refusal still fails.
        if (!c.err.empty())
            EXPECT_EQ(result.err, c.err);
        else
            EXPECT_NE(result.err, "");
        EXPECT_EQ(result.out, "");
        // The cases share one folder, so a file left behind by one of them would show here and in
        // the cases after it.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.csv"));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Files"));
    }
    // A one-sided neighbour is said once, and the command goes on.
    const auto noted = run_rcplan({"cost", "one-sided.csv", "--cost-model", "literature", "--decimal-separator", "."},
                                  folder.path());
    EXPECT_EQ(noted.exit_code, 0);
    EXPECT_EQ(noted.err, "one-sided.csv: 1 neighbour was listed on one side only and is now a neighbour both ways "
                         "(first: line 2, 'a' lists 'b')\n");
    // Each of the two cells has a call weight of 1 and pages 2 cells, so the total is 2 + 2 = 4,
    // and 4 over 2 calls is 2 a call. The update weights add nothing, as neither cell reports.
    EXPECT_EQ(noted.out, "4 2\n");  // no reporting cell: both cells page both
    const auto vicinities = run_rcplan({"cost", "one-sided.csv", "--cost-model", "literature", "--vicinity",
                                        "--decimal-separator", ","},
                                       folder.path());
    // Graph cells are printed by id with the size of their vicinity. The comma asked for does not
    // appear, because 2 has no decimals.
    EXPECT_EQ(vicinities.out, "a 2\nb 2\n4 2\n");
}

} // namespace
} // namespace rcplan

namespace rcplan {
namespace {

// Enumerates a 4 x 4 grid and the graph made from it, which must agree on the optimum and on how
// many layouts reach it. After that come the two refusals: the wrong cost model and too many
// cells.
TEST(RcplanGraphNetwork, ExactOnAGraphFindsTheGridsOptimum)
{
    TemporaryFolder folder;
    write_grid(folder.path() / "grid.txt", 4, 3);
    ASSERT_EQ(run_rcplan({"network", "convert", "grid.txt", "graph.csv"}, folder.path()).exit_code, 0);
    const auto on_grid = run_rcplan({"exact", "--network", "grid.txt", "--cost-model", "literature", "--json"}, folder.path());
    const auto on_graph =
        run_rcplan({"exact", "--network", "graph.csv", "--cost-model", "literature", "--json", "--threads", "3"},
                   folder.path());
    ASSERT_EQ(on_graph.exit_code, 0) << on_graph.err;
    const auto grid = nlohmann::json::parse(on_grid.out);
    const auto graph = nlohmann::json::parse(on_graph.out);
    EXPECT_EQ(graph["total"], grid["total"]);
    EXPECT_EQ(graph["optimal_layouts"], grid["optimal_layouts"]);
    // With several optimal layouts the two searches may each report a different one, so the
    // layouts are compared only when the optimum is unique.
    if (grid["optimal_layouts"] == 1) {
        EXPECT_EQ(graph["layout"], grid["layout"]);
    }
    // Two states for each of 16 cells, 2^16 layouts. The three threads together must cover each
    // one exactly once for the count to come out.
    EXPECT_EQ(graph["layouts_examined"], 65536);

    // Without --cost-model the command uses the rcplan model, which is refused for a graph here as
    // it is for cost and solve.
    const auto refused = run_rcplan({"exact", "--network", "graph.csv"}, folder.path());
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.err, "the rcplan cost model is defined by its six moves on the square grid and does not price "
                           "a graph network; use --cost-model literature\n");
    // 27 is the first size above the limit. Each cell doubles the work: 26 cells have 67108864
    // layouts, 27 have 134217728.
    ASSERT_EQ(run_rcplan({"network", "convert", "--sites", "27", "big.csv"}, folder.path()).exit_code, 0);
    const auto large = run_rcplan({"exact", "--network", "big.csv", "--cost-model", "literature"}, folder.path());
    EXPECT_EQ(large.exit_code, 2);
    EXPECT_EQ(large.err, "rcplan exact: complete enumeration takes up to 26 cells; this network has 27 (rcplan solve "
                         "searches larger ones)\n");
}

} // namespace
} // namespace rcplan

namespace rcplan {
namespace {

// Runs a small study on a graph, then repeats each of its tasks with solve from the options the
// study exported. The same layout and cost must come out, so a stored task can be reproduced by
// hand.
TEST(RcplanGraphNetwork, StudyTasksOnAGraphAreTheSolvesOfTheirSeeds)
{
    TemporaryFolder folder;
    ASSERT_EQ(run_rcplan({"network", "convert", "--sites", "150", "--towns", "2", "city.csv"}, folder.path()).exit_code, 0);
    // One network, one method and two repetitions make the two tasks expected below.
    write_text_file(folder.path() / "plan.toml", "name = \"graphs\"\nseed = 3\nrepetitions = 2\n"
                                                 "[[network]]\nfile = \"city.csv\"\n"
                                                 "[[method]]\nmethod = \"solve\"\nevaluations = 3000\n"
                                                 "cost-model = \"literature\"\n");
    const auto study = run_rcplan({"study", "run", "plan.toml", "--store", "s.sqlite"}, folder.path());
    ASSERT_EQ(study.exit_code, 0) << study.err;
    const auto exported = run_rcplan({"study", "export", "s.sqlite"}, folder.path());
    const auto tasks = nlohmann::json::parse(exported.out);
    // Checked before the loop, which would pass without testing anything if the export were empty.
    ASSERT_EQ(tasks.size(), 2u);
    for (const auto& task : tasks) {
        // The task's options without its method, which solve is.
        std::vector<std::string> replay = {"solve", "--json"};
        const auto& options = task["options"];
        for (std::size_t k = 0; k < options.size(); ++k) {
            // Drops the option together with its value: this step passes the name, the loop's own
            // step the value. From --method solve --evaluations 3000 the last two words remain.
            if (options[k] == "--method")
                ++k;
            else
                replay.push_back(options[k].get<std::string>());
        }
        // Runs in the folder the study ran in, so that a relative file name in the options means
        // the same file.
        const auto solved = run_rcplan(replay, folder.path());
        ASSERT_EQ(solved.exit_code, 0) << solved.err;
        const auto result = nlohmann::json::parse(solved.out);
        EXPECT_EQ(result["layout"], task["best_layout"]);
        // The costs are compared as parsed numbers without a tolerance, so the stored value must
        // carry its full precision.
        EXPECT_EQ(result["cost"], task["best_cost"]);
    }

    // The genetic algorithm does not run on a graph: the plan is refused before any task.
    write_text_file(folder.path() / "ga.toml", "name = \"ga\"\nseed = 1\nrepetitions = 1\n[[network]]\nfile = \"city.csv\"\n"
                                               "[[method]]\nmethod = \"ga\"\niterations = 5\n");
    // The plan is well formed and its network can be read; the method is the only thing that does
    // not fit, and the message names the setting that has to change.
    const auto refused = run_rcplan({"study", "run", "ga.toml", "--store", "ga.sqlite"}, folder.path());
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.err, "plan: the setting iterations=5 method=ga cannot run: a graph network is searched by the "
                           "solver only: give the task the method solve\n");
}

} // namespace
} // namespace rcplan

namespace rcplan {
namespace {

// Above the run's 100 a side, a loaded grid is solved too: under the literature's
// model on its graph, with the grid's costs.
TEST(RcplanGraphNetwork, SolveTakesGridsAboveAHundredASide)
{
    TemporaryFolder folder;
    // 120 a side makes 14400 cells.
    write_grid(folder.path() / "grid.txt", 120, 4);
    const auto solved = run_rcplan({"solve", "--network", "grid.txt", "--cost-model", "literature", "--evaluations",
                                    "20000", "--threads", "2", "--json"},
                                   folder.path());
    ASSERT_EQ(solved.exit_code, 0) << solved.err;
    const auto result = nlohmann::json::parse(solved.out);
    // The network is still reported by its side, as a grid, although it is searched as a graph.
    EXPECT_EQ(result["network_size"], 120);
    // The layout priced on the grid gives the total the search reported.
    const std::string layout = result["layout"];
    Network network = load_network_text(read_file(folder.path() / "grid.txt")).network;
    // Puts the layout found in place of the flags the grid was drawn with, one digit per position,
    // so that cost prices exactly what solve reported. The weights stay as they were loaded.
    for (std::int32_t p = 0; p < network.cell_count(); ++p)
        network[p].reporting = layout[static_cast<std::size_t>(p)] - '0';
    write_text_file(folder.path() / "found.txt", network_file_text(network));
    const auto priced = run_rcplan({"cost", "found.txt", "--cost-model", "literature"}, folder.path());
    EXPECT_EQ(priced.out.substr(0, priced.out.find(' ')), std::to_string(result["total"].get<std::int64_t>()));
}

} // namespace
} // namespace rcplan
