#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/network_file.h"
#include "solver/exact_branch_and_bound.h"
#include "solver/exact_pricer.h"
#include "tests/support/files.h"
#include "tests/support/rcplan_binary.h"
#include "tests/support/temporary_folder.h"

namespace rcplan::testing {
namespace {

// The repository's examples folder (the test data folder is tests/solver/command/data).
const std::filesystem::path examples =
    std::filesystem::path(RCPLAN_TEST_DATA_DIR).parent_path().parent_path().parent_path().parent_path() / "examples";

Network generated(std::int32_t size, std::uint32_t seed)
{
    RandomSource random;
    random.seed = seed;
    return generate_network(size, random);
}

// On a network the proof finishes, the lower bound is the optimum, said so, with
// a gap of 0 to the solver's layout; nothing is written as an optimum.
TEST(RcplanExactLowerBound, ProvenWhenTheProofEnds)
{
    TemporaryFolder folder;
    const Network network = generated(4, 9);
    write_text_file(folder.path() / "four.txt", network_file_text(network));
    for (const char* model : {"rcplan", "literature"}) {
        SCOPED_TRACE(model);
        const solver::MaskPricer pricer(network, solver::mask_moves(*cost_model_from_name(model)));
        const solver::ExactResult optimum = solver::branch_and_bound(pricer, {});
        const auto result = run_rcplan({"exact", "--network", "four.txt", "--lower-bound", "--cost-model", model,
                                        "--threads", "2", "--json"},
                                       folder.path());
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const auto json = nlohmann::json::parse(result.out);
        EXPECT_EQ(json["proven_optimum"], true);
        EXPECT_EQ(json["lower_bound_total"].get<std::int64_t>(), optimum.total);
        EXPECT_EQ(json["lower_bound_cost"].get<double>(), optimum.cost);
        EXPECT_EQ(json["gap_percent"].get<double>(), 0.0);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Files" / "optimum"));
    }
}

// A 10 x 10 network, beyond the proof: the bands' bound, below the solver's
// layout, the gap printed, to a given upper bound as well; a given upper bound
// below the proven bound is refused.
TEST(RcplanExactLowerBound, TenByTenBands)
{
    TemporaryFolder folder;
    const std::string file = (examples / "random_10x10_seed4.txt").string();
    const auto result = run_rcplan({"exact", "--network", file, "--lower-bound", "--band-rows", "2", "--threads",
                                    "2", "--decimal-separator", "."},
                                   folder.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("lower bound: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("bound: bands of 2+2+2+2+2 rows"), std::string::npos) << result.out;
    const auto json_run = run_rcplan({"exact", "--network", file, "--lower-bound", "--band-rows", "1", "--threads",
                                      "2", "--json", "--upper", "1000"},
                                     folder.path());
    ASSERT_EQ(json_run.exit_code, 0) << json_run.err;
    const auto json = nlohmann::json::parse(json_run.out);
    const double lower = json["lower_bound_cost"].get<double>();
    EXPECT_EQ(json["upper_from"], "given");
    EXPECT_GT(lower, 0.0);
    EXPECT_NEAR(json["gap_percent"].get<double>(), 100.0 * (1000 - lower) / 1000, 1e-9);
    EXPECT_EQ(json["bands"].size(), 10u);

    const auto solver_run = run_rcplan({"exact", "--network", file, "--lower-bound", "--band-rows", "1",
                                        "--threads", "2", "--json"},
                                       folder.path());
    const auto solved = nlohmann::json::parse(solver_run.out);
    EXPECT_EQ(solved["upper_from"], "solver");
    EXPECT_LE(lower, solved["upper_cost"].get<double>());
    EXPECT_GE(solved["gap_percent"].get<double>(), 0.0);

    const auto refused = run_rcplan({"exact", "--network", file, "--lower-bound", "--band-rows", "1", "--threads",
                                     "2", "--upper", "0.5"},
                                    folder.path());
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("below the proven lower bound"), std::string::npos) << refused.err;
}

// A proof its --seconds end: the best layout, a lower bound below it with its
// gap, status 1; the estimate's refusal does not stop a limited run.
TEST(RcplanExactLowerBound, TimeLimitedProof)
{
    TemporaryFolder folder;
    const std::string file = (examples / "random_8x8_seed3.txt").string();
    const auto result = run_rcplan({"exact", "--network", file, "--seconds", "1", "--threads", "2", "--json"},
                                   folder.path());
    ASSERT_EQ(result.exit_code, 1) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["proven"], false);
    EXPECT_LE(json["lower_bound_cost"].get<double>(), json["cost"].get<double>());
    EXPECT_GT(json["lower_bound_cost"].get<double>(), 0.0);
    EXPECT_GE(json["gap_percent"].get<double>(), 0.0);
}

} // namespace
} // namespace rcplan::testing

namespace rcplan::testing {
namespace {

// A proof kept in a checkpoint and resumed from it prints what the proof run whole
// prints; a damaged checkpoint and one of another model are refused.
TEST(RcplanExactCheckpoint, ResumedAndRefused)
{
    TemporaryFolder folder;
    write_text_file(folder.path() / "five.txt", network_file_text(generated(5, 4)));
    const std::vector<std::string> proof = {"exact", "--network", "five.txt", "--method", "branch-and-bound",
                                            "--threads", "1", "--checkpoint", "proof.ck"};
    const auto first = run_rcplan(proof, folder.path());
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const std::string kept = read_file(folder.path() / "proof.ck");
    EXPECT_EQ(kept.rfind("rcplan exact checkpoint 1\n", 0), 0u) << kept;
    const auto resumed = run_rcplan(proof, folder.path());
    ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("resumed from proof.ck"), std::string::npos) << resumed.err;
    const auto without_time = [](const std::string& out) { return out.substr(0, out.find("time: ")); };
    EXPECT_EQ(without_time(resumed.out), without_time(first.out));

    std::string damaged = kept;
    damaged[damaged.find("stage ") + 6] ^= 1;
    write_text_file(folder.path() / "proof.ck", damaged);
    const auto refused = run_rcplan(proof, folder.path());
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("damaged"), std::string::npos) << refused.err;

    write_text_file(folder.path() / "proof.ck", kept);
    std::vector<std::string> literature = proof;
    literature.insert(literature.end(), {"--cost-model", "literature"});
    const auto foreign = run_rcplan(literature, folder.path());
    EXPECT_EQ(foreign.exit_code, 2);
    EXPECT_NE(foreign.err.find("another network or cost model"), std::string::npos) << foreign.err;
}

} // namespace
} // namespace rcplan::testing
