#include "core/random_source.h"

#include <gtest/gtest.h>

namespace rcplan {
namespace {

// From seed 0: 0*134775813+1 = 1, 1*134775813+1 = 134775814, then
// 134775814*134775813+1 mod 2^32 = 3698175007, 870078620, 1172187917.
TEST(RandomSource, AdvanceFollowsTheCongruence)
{
    RandomSource random;
    const std::uint32_t expected[] = {1u, 134775814u, 3698175007u, 870078620u, 1172187917u};
    for (const std::uint32_t state : expected)
        EXPECT_EQ(random.advance(), state);
}

TEST(RandomSource, IntegerDrawIsUpperHalfOfProduct)
{
    // floor(100 * state / 2^32) for the states above: 0, 3, 86, 20, 27.
    RandomSource random;
    const std::int32_t expected[] = {0, 3, 86, 20, 27};
    for (const std::int32_t value : expected)
        EXPECT_EQ(random.below(100), value);

    RandomSource one;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(one.below(1), 0);  // n = 1 always gives 0
}

TEST(RandomSource, IntegerDrawNearTheTopOfTheState)
{
    RandomSource random;
    random.seed = 0xFFFFFFFFu;  // next state: 0xFFFFFFFF * 134775813 + 1 = 0xF7F7F7FC... mod 2^32
    const std::uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
    EXPECT_EQ(random.below(200), static_cast<std::int32_t>((200ull * next) >> 32));
    EXPECT_LT(static_cast<std::uint64_t>(200ull * next) >> 32, 200u);
}

TEST(RandomSource, RealDrawIsStateOverTwoToThe32)
{
    RandomSource random;
    EXPECT_EQ(random.real(), 1.0 / 4294967296.0);
    EXPECT_EQ(random.real(), 134775814.0 / 4294967296.0);
    EXPECT_EQ(random.seed, 134775814u);
}

// skip(n) and peek(n) against n single draws, from states that include the edges
// of the 32-bit range, for counts around the powers of two the squaring splits at.
TEST(RandomSource, SkipAndPeekMatchSingleDraws)
{
    const std::uint32_t starts[] = {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, 3698175007u};
    const std::uint64_t counts[] = {0, 1, 2, 3, 15, 16, 17, 255, 256, 1000, 65537};
    for (const std::uint32_t start : starts) {
        for (const std::uint64_t n : counts) {
            SCOPED_TRACE(std::to_string(start) + " + " + std::to_string(n));
            RandomSource single;
            single.seed = start;
            for (std::uint64_t k = 0; k < n; ++k)
                single.advance();
            RandomSource skipped;
            skipped.seed = start;
            EXPECT_EQ(skipped.peek(n), single.seed);
            EXPECT_EQ(skipped.seed, start);
            skipped.skip(n);
            EXPECT_EQ(skipped.seed, single.seed);
            EXPECT_EQ(skipped.below(1000), single.below(1000));  // and the draws go on alike
        }
    }
    // The generator's period is 2^32: a full turn comes back to the start.
    RandomSource turn;
    turn.seed = 12345u;
    turn.skip(std::uint64_t{1} << 32);
    EXPECT_EQ(turn.seed, 12345u);
}

TEST(RandomSource, SeedPolicy)
{
    struct Case {
        const char* text;
        std::uint32_t before;
        std::uint32_t after;
    };
    const Case cases[] = {
        {"z ziarnem", 12345u, 1u},
        {"bez ziarna ", 0u, 1u},           // first run of the program: 0 becomes 1
        {"bez ziarna ", 41u, 42u},
        {"", 7u, 8u},                      // no item chosen still moves the state on
        {"z ziarnem ", 7u, 8u},            // only the exact text restarts
        {"bez ziarna ", 0xFFFFFFFFu, 0u},  // modulo 2^32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RandomSource random;
        random.seed = c.before;
        random.apply_seed_policy(c.text);
        EXPECT_EQ(random.seed, c.after);
    }
}

} // namespace
} // namespace rcplan
