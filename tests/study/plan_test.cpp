/*
 * Feeds plan texts in TOML to parse_plan and checks the networks, settings and notes that come
 * back, or the PlanError thrown instead. The second argument is the folder that a relative network
 * file is resolved against. Settings are compared by key(), one line of options sorted by name, so
 * two blocks that spell the same options in another order count as one setting. Refusals are
 * matched on a fragment of the message, and the seeds of repetitions are checked apart from any
 * plan.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "study/plan.h"

namespace rcplan::study {
namespace {

using ::testing::HasSubstr;

TEST(Plan, GridOfEveryListedValueWithNetworksAndRepetitions)
{
    const Plan plan = parse_plan(R"(
name = "selections"
seed = 7
repetitions = 3
[[network]]
file = "examples/net4.txt"
[[network]]
size = 6
seed = 2
[[method]]
method = "ga"
iterations = 50
population = [20, 40]
selection = ["roulette", "ranking", "tournament"]
pc = 0.7
[[method]]
method = "tabu"
operator = ["single", "pair"]
tabu_interval = 5
)",
                                 "/plans");
    EXPECT_EQ(plan.name, "selections");
    EXPECT_EQ(plan.seed, 7u);
    EXPECT_EQ(plan.repetitions, 3);
    ASSERT_EQ(plan.networks.size(), 2u);
    // The relative path is joined to the folder given to parse_plan, and the network without a
    // name takes the file's stem. The generated one is named from its size and seed.
    EXPECT_EQ(plan.networks[0].file, "/plans/examples/net4.txt");
    EXPECT_EQ(plan.networks[0].name, "net4");
    EXPECT_TRUE(plan.networks[1].generated());
    EXPECT_EQ(plan.networks[1].name, "random-6-s2");
    // Two populations by three selections make 6 settings at indices 0 to 5; the two tabu
    // operators follow at 6 and 7. Lists multiply within a block, while blocks add up.
    ASSERT_EQ(plan.settings.size(), 2u * 3u + 2u);
    EXPECT_EQ(plan.settings[0].key(), "iterations=50 method=ga pc=0.7 population=20 selection=roulette");
    EXPECT_EQ(plan.settings[5].key(), "iterations=50 method=ga pc=0.7 population=40 selection=tournament");
    EXPECT_EQ(plan.settings[6].key(), "method=tabu operator=single tabu-interval=5");
    // The underscore of tabu_interval in the plan becomes a hyphen, and each option and its value
    // are separate arguments.
    EXPECT_EQ(plan.settings[6].run_arguments(),
              (std::vector<std::string>{"--method", "tabu", "--operator", "single", "--tabu-interval", "5"}));
}

TEST(Plan, RepeatedSettingsCountOnceAndSaySo)
{
    // Three settings are listed: two from the doubled 10 and one from the second block, whose
    // options stand in another order. One is kept, so the note counts 2 repeats.
    const Plan plan = parse_plan("[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\npopulation = [10, 10]\n"
                                 "[[method]]\npopulation = 10\nmethod = \"ga\"\n",
                                 ".");
    EXPECT_EQ(plan.settings.size(), 1u);
    EXPECT_EQ(plan.notes, (std::vector<std::string>{
                              "2 settings are listed again and run once (the first: method=ga population=10)"}));
}

// A grid's size is known from its lists: one above the limit is refused with its
// count before any setting is made, and one below it is made in time that grows
// with its size (50,000 settings, each listed twice).
TEST(Plan, GridsAreCountedBeforeTheyAreMade)
{
    std::string values;
    for (int k = 1; k <= 1000; ++k)
        values += (k > 1 ? ", " : "") + std::to_string(k);
    // 1000 values of pc by 1000 of pm ask for 1,000,000 settings, ten times the limit.
    const std::string block = "[[method]]\nmethod = \"ga\"\npc = [" + values + "]\npm = [" + values + "]\n";
    try {
        parse_plan("[[network]]\nsize = 4\n" + block, ".");
        // Reached when parse_plan returns without throwing; without this line a plan wrongly
        // accepted would pass the test.
        ADD_FAILURE() << "a grid of a million settings was taken";
    } catch (const PlanError& error) {
        EXPECT_THAT(error.what(), HasSubstr("line 3: the grid has 1000000 settings (pc: 1000 values x pm: 1000 values); "
                                            "a study takes at most 100000"));
    }
    std::string fifty;
    for (int k = 1; k <= 50; ++k)
        fifty += (k > 1 ? ", " : "") + std::to_string(k);
    const std::string half = "[[method]]\nmethod = \"ga\"\npc = [" + fifty + "]\npm = [" + values + "]\n";
    // Two blocks of 50 x 1000 list exactly 100,000 settings, which the limit still admits. The
    // second block repeats the first, so 50,000 remain and the last key is the end of the first
    // block's grid.
    const Plan plan = parse_plan("[[network]]\nsize = 4\n" + half + half, ".");
    EXPECT_EQ(plan.settings.size(), 50000u);
    EXPECT_EQ(plan.settings.back().key(), "method=ga pc=50 pm=1000");
    EXPECT_THAT(plan.notes, ::testing::ElementsAre(HasSubstr("50000 settings are listed again")));
    // The blocks' settings add up, repeated ones too, before any is made.
    try {
        parse_plan("[[network]]\nsize = 4\n" + half + half + half, ".");
        ADD_FAILURE() << "150,000 settings were listed";
    } catch (const PlanError& error) {
        EXPECT_THAT(error.what(), HasSubstr("line 11: the grid has 50000 settings (pc: 50 values x pm: 1000 values); a "
                                            "study takes at most 100000 (with the 100000 settings of the blocks "
                                            "before it)"));
    }
}

TEST(Plan, MistakesAreNamed)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The last two texts have neither network nor method, yet must fail on the syntax error and
    // the unknown key: those are reported ahead of what is missing.
    const std::vector<Case> cases{
        {"[[method]]\nmethod = \"ga\"\n", "no network"},
        {"[[network]]\nsize = 4\n", "no method"},
        {"[[network]]\nsize = 4\n[[method]]\npopulation = 10\n", "method = \"ga\", \"tabu\" or \"solve\" is missing"},
        {"[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\nworkdir = \"/tmp\"\n", "'workdir' is no option of a run"},
        {"[[network]]\nsize = 400\n[[method]]\nmethod = \"ga\"\n", "size must be a whole number from 1 to 100"},
        {"[[network]]\nsize = 4\nfile = \"a\"\n[[method]]\nmethod = \"ga\"\n", "not both"},
        {"repetitions = 0\n[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\n", "repetitions must be"},
        {"[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\npopulation = []\n", "the list is empty"},
        {"seed = \n", "line 1"},
        {"colour = 3\n", "unknown key 'colour'"},
    };
    for (const Case& c : cases) {
        try {
            parse_plan(c.text, ".");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const PlanError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.text;
        }
    }
}

// A key of very many dotted parts, which the TOML parser would nest by recursion
// until its stack ran out, is refused before it is parsed; dots in texts, comments
// and numbers are no parts.
TEST(Plan, AKeyOfTooManyPartsIsRefusedBeforeParsing)
{
    std::string deep = "name = \"a.b\"\n[a";
    for (int k = 0; k < 500000; ++k)
        deep += ".b";
    try {
        parse_plan(deep + "]\n", ".");
        ADD_FAILURE() << "a key of 500,001 parts was parsed";
    } catch (const PlanError& error) {
        EXPECT_THAT(error.what(), HasSubstr("plan: line 2: a key of more than 64 dotted parts"));
    }
    // Each run of 100 dots exceeds the limit of 64, so counting dots inside the comment or either
    // kind of quotes would refuse this plan.
    std::string dotted = "# " + std::string(100, '.') + "\nname = \"" + std::string(100, '.') + "\"\nseed = 3\n"
                         "[[network]]\nfile = '" + std::string(100, '.') + "'\n[[method]]\nmethod = \"ga\"\n"
                         "pc = [0.25, 0.5]\n";
    const Plan plan = parse_plan(dotted, ".");
    EXPECT_EQ(plan.name, std::string(100, '.'));
    EXPECT_EQ(plan.settings.size(), 2u);
}

TEST(RepetitionSeed, DiffersAcrossRepetitionsAndPlanSeedsAndIsStable)
{
    // A set drops duplicates, so 2 plan seeds by 100 repetitions leave 200 entries only if no two
    // seeds collide, within one plan seed or across both.
    std::set<std::uint32_t> seeds;
    for (std::uint32_t plan_seed : {1u, 2u})
        for (int r = 0; r < 100; ++r)
            seeds.insert(repetition_seed(plan_seed, r));
    EXPECT_EQ(seeds.size(), 200u);
    // Fixed forever, worked out separately: stored studies resume with the seeds they began with.
    EXPECT_EQ(repetition_seed(1, 0), 0xA3820138u) << std::hex << repetition_seed(1, 0);
}

} // namespace
} // namespace rcplan::study
