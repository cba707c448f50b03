// A proof stopped after any stage and resumed from its checkpoint: the same
// result and the same counts as the proof run whole; checkpoints of another
// network or model, or damaged ones, refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "core/cost/cost_model.h"
#include "solver/exact_branch_and_bound.h"
#include "solver/exact_checkpoint.h"
#include "solver/exact_pricer.h"
#include "tests/solver/random_networks.h"

namespace rcplan::solver {
namespace {

Network drawn(std::int32_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    return testing::random_network(size, 0.0, false, random);
}

// The tests compare node counts exactly, which needs the nodes visited in the same order on every
// run; several threads sharing the work could change the counts.
ExactOptions one_thread()
{
    ExactOptions options;
    options.threads = 1;
    return options;
}

// Stages run from the last cell down to cell 0, and a checkpoint keeps those already finished.
// Results and node counts must not show where the proof was interrupted.
TEST(ExactCheckpoint, ResumedProofEqualsTheWholeOne)
{
    for (const CostModel model : {CostModel::rcplan, CostModel::literature}) {
        const Network network = drawn(4, 21);
        const MaskPricer pricer(network, mask_moves(model));
        BranchAndBoundReport whole_report;
        const ExactResult whole = branch_and_bound(pricer, one_thread(), &whole_report);
        ASSERT_TRUE(whole.proven);
        // A checkpoint of no stages, as a proof starts with: the whole proof.
        DollStages none;
        // The first finished stage is one past the last cell, 16 here, which says that none is
        // done. The arrays still need an entry for each cell.
        none.first = pricer.cell_count();
        none.optimum.assign(static_cast<std::size_t>(none.first), 0);
        none.layout.assign(static_cast<std::size_t>(none.first), 0);
        none.nodes.assign(static_cast<std::size_t>(none.first), 0);
        const DollStages read_none = read_checkpoint_text(pricer, checkpoint_text(pricer, none));
        const ExactResult from_none = branch_and_bound(pricer, one_thread(), nullptr, &read_none);
        EXPECT_EQ(from_none.total, whole.total);
        EXPECT_EQ(from_none.layout, whole.layout);
        EXPECT_EQ(from_none.optimal_count, whole.optimal_count);
        EXPECT_EQ(from_none.examined, whole.examined);
        // Stops after stages 15, 12, 9, 6 and 3. Stage 0 is left out because finishing it
        // completes the proof, leaving nothing to resume.
        for (std::int32_t last = pricer.cell_count() - 1; last >= 1; last -= 3) {
            SCOPED_TRACE("stopped after stage " + std::to_string(last));
            // Stopped after a stage, its stages kept as text.
            ExactOptions stopping = one_thread();
            // Returning false ends the proof after the stage just finished. With last = 12, stages
            // 15, 14 and 13 return true and 12 returns false, so the checkpoint's first stage is
            // 12.
            stopping.stage_finished = [last](std::int32_t first, double) { return first > last; };
            std::string text;
            const ExactResult stopped = branch_and_bound(pricer, stopping, nullptr, nullptr,
                                                         [&](const DollStages& stages) {
                                                             // Each call replaces the text, so what remains is
                                                             // the checkpoint handed over last.
                                                             text = checkpoint_text(pricer, stages);
                                                         });
            ASSERT_FALSE(stopped.proven);
            const DollStages stages = read_checkpoint_text(pricer, text);
            EXPECT_EQ(stages.first, last);
            // Writing the stages read back must give the same text, so nothing is lost or
            // reformatted on the way.
            EXPECT_EQ(checkpoint_text(pricer, stages), text);
            BranchAndBoundReport report;
            const ExactResult resumed = branch_and_bound(pricer, one_thread(), &report, &stages);
            EXPECT_TRUE(resumed.proven);
            EXPECT_EQ(resumed.total, whole.total);
            EXPECT_EQ(resumed.layout, whole.layout);
            EXPECT_EQ(resumed.optimal_count, whole.optimal_count);
            EXPECT_EQ(resumed.examined, whole.examined);
            // The counts of stages finished before the stop have to come from the checkpoint, as
            // the resumed search does not visit those nodes again.
            EXPECT_EQ(report.nodes_by_stage, whole_report.nodes_by_stage);
        }
    }
}

// Every line changed, a line dropped or added, another network's weights or
// another model: refused, saying why.
TEST(ExactCheckpoint, DamagedAndForeignCheckpointsRefused)
{
    const Network network = drawn(4, 22);
    const MaskPricer pricer(network);
    std::string text;
    ExactOptions stopping = one_thread();
    stopping.stage_finished = [](std::int32_t first, double) { return first > 8; };
    branch_and_bound(pricer, stopping, nullptr, nullptr,
                     [&](const DollStages& stages) { text = checkpoint_text(pricer, stages); });
    // The untouched text must be accepted first, or the refusals below would prove nothing about
    // the damage.
    ASSERT_NO_THROW(read_checkpoint_text(pricer, text));
    // Expects an ExactSolverError whose message contains the given reason. An exception of another
    // type is not caught here and fails the test.
    const auto refused = [&](const MaskPricer& on, const std::string& damaged, const std::string& why) {
        try {
            read_checkpoint_text(on, damaged);
            ADD_FAILURE() << "accepted: " << damaged;
        } catch (const ExactSolverError& error) {
            EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << error.what();
        }
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n')
            continue;
        std::string damaged = text;
        // Writes a 1, or a 2 where a 1 already stood, so the character always differs from the
        // original. Digits stay digits, giving numbers that still parse but are wrong.
        damaged[at] = damaged[at] == '1' ? '2' : '1';
        refused(pricer, damaged, "not a usable checkpoint");
    }
    refused(pricer, text.substr(0, text.size() / 2), "not a usable checkpoint");
    // The added line follows a complete checkpoint, so reading must not simply stop at the
    // expected end.
    refused(pricer, text + "stage 1 2 3 4\n", "damaged");
    refused(pricer, "", "no rcplan exact checkpoint");

    Network other = network;
    other[5].call_weight += 1;
    // The network stores its total call weight, which has to be brought up to date after a weight
    // is changed by hand.
    other.compute_total_call_weight();
    refused(MaskPricer(other), text, "another network or cost model");
    refused(MaskPricer(network, mask_moves(CostModel::literature)), text, "another network or cost model");
    refused(MaskPricer(drawn(5, 22)), text, "another network");
}

// Stages whose layout does not give their optimum are refused by the search.
TEST(ExactCheckpoint, StagesThatDoNotFitRefused)
{
    const Network network = drawn(4, 23);
    const MaskPricer pricer(network);
    // Keeps the stages themselves rather than their text, so the fields can be altered without the
    // text reader refusing them first.
    std::optional<DollStages> kept;
    ExactOptions stopping = one_thread();
    stopping.stage_finished = [](std::int32_t first, double) { return first > 6; };
    branch_and_bound(pricer, stopping, nullptr, nullptr, [&](const DollStages& stages) { kept = stages; });
    ASSERT_TRUE(kept);
    DollStages wrong = *kept;
    // Stage 10 is among the finished ones, 6 to 15. Its layout still prices to the old optimum, so
    // the raised value no longer matches.
    wrong.optimum[10] += 1;
    EXPECT_THROW(branch_and_bound(pricer, one_thread(), nullptr, &wrong), ExactSolverError);
    // Starts again from the good stages, so the first stage is the one thing wrong. A value of 0
    // would claim that every stage is finished.
    wrong = *kept;
    wrong.first = 0;
    EXPECT_THROW(branch_and_bound(pricer, one_thread(), nullptr, &wrong), ExactSolverError);
}

} // namespace
} // namespace rcplan::solver
