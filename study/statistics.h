#pragma once

#include <span>
#include <vector>

namespace rcplan::study {

// Mean, sample standard deviation, median and extremes of a sample.
struct Summary {
    std::size_t count = 0;
    double minimum = 0;
    double maximum = 0;
    double mean = 0;
    double standard_deviation = 0;  // with n - 1; 0 for one value
    double median = 0;
};

Summary summarize(std::span<const double> values);

// The q-quantile (0 <= q <= 1) with linear interpolation between order statistics
// (the common "type 7" definition). Requires a non-empty sample.
double quantile(std::vector<double> values, double q);

// The two-sided Wilcoxon rank-sum (Mann-Whitney U) test of two samples: U of the
// first sample, and the p-value from the normal approximation with a correction for
// ties and for continuity. p is 1 when the samples cannot be told apart (every value
// equal, or an empty sample).
struct RankSumTest {
    double u = 0;
    double z = 0;
    double p_value = 1;
};

RankSumTest rank_sum_test(std::span<const double> first, std::span<const double> second);

} // namespace rcplan::study
