#include <gtest/gtest.h>

#include <vector>

#include "study/statistics.h"

namespace rcplan::study {
namespace {

TEST(Summary, MeanSampleDeviationMedianAndExtremes)
{
    const std::vector<double> values{4, 1, 3, 2, 10};
    const Summary summary = summarize(values);
    EXPECT_EQ(summary.count, 5u);
    EXPECT_EQ(summary.minimum, 1);
    EXPECT_EQ(summary.maximum, 10);
    EXPECT_DOUBLE_EQ(summary.mean, 4);
    EXPECT_DOUBLE_EQ(summary.standard_deviation, 3.5355339059327378);  // sqrt(50 / 4)
    EXPECT_EQ(summary.median, 3);
    EXPECT_EQ(summarize(std::vector<double>{7}).standard_deviation, 0);
    // Ten equal costs whose sum rounds: no spread, and the mean is the cost itself.
    const Summary equal = summarize(std::vector<double>(10, 10.4170692431562));
    EXPECT_EQ(equal.standard_deviation, 0);
    EXPECT_EQ(equal.mean, 10.4170692431562);
}

TEST(Quantile, InterpolatesBetweenOrderStatistics)
{
    const std::vector<double> values{10, 20, 30, 40};
    EXPECT_DOUBLE_EQ(quantile(values, 0.25), 17.5);
    EXPECT_DOUBLE_EQ(quantile(values, 0.5), 25);
    EXPECT_DOUBLE_EQ(quantile(values, 1), 40);
    EXPECT_DOUBLE_EQ(quantile(values, 0), 10);
}

// Expected values worked out separately (normal approximation with tie and
// continuity corrections, as statistics packages give with exact tests off).
struct RankSumCase {
    std::vector<double> first;
    std::vector<double> second;
    double u;
    double p;
};

TEST(RankSumTest, MatchesIndependentComputation)
{
    const std::vector<RankSumCase> cases{
        {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, 0, 0.012185780355344818},
        {{1, 1, 2, 2, 3}, {2, 3, 3, 4, 4, 4}, 3, 0.03042378414846274},
        {{12.5, 12.5, 12.7, 13.0}, {12.5, 12.9, 13.1, 13.1, 13.4}, 4, 0.16876122858514953},
    };
    for (const RankSumCase& c : cases) {
        const RankSumTest test = rank_sum_test(c.first, c.second);
        EXPECT_DOUBLE_EQ(test.u, c.u);
        EXPECT_NEAR(test.p_value, c.p, 1e-12);
        // Swapping the samples mirrors U and keeps p.
        const RankSumTest swapped = rank_sum_test(c.second, c.first);
        EXPECT_DOUBLE_EQ(swapped.u, static_cast<double>(c.first.size() * c.second.size()) - c.u);
        EXPECT_NEAR(swapped.p_value, c.p, 1e-12);
    }
}

TEST(RankSumTest, IdenticalOrEmptySamplesCannotBeToldApart)
{
    EXPECT_EQ(rank_sum_test(std::vector<double>{3, 3, 3}, std::vector<double>{3, 3}).p_value, 1);
    EXPECT_EQ(rank_sum_test(std::vector<double>{}, std::vector<double>{1, 2}).p_value, 1);
}

} // namespace
} // namespace rcplan::study
