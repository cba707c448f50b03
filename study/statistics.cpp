/*
 * Describes samples of numbers and compares two of them by rank. summarize takes its median from
 * quantile, while rank_sum_test sorts both samples together and works on ranks alone, so the size
 * of a difference does not matter.
 */
#include "study/statistics.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <numeric>

namespace rcplan::study {

Summary summarize(std::span<const double> values)
{
    Summary summary;
    summary.count = values.size();
    if (values.empty())
        return summary;
    summary.minimum = *std::min_element(values.begin(), values.end());
    summary.maximum = *std::max_element(values.begin(), values.end());
    summary.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    if (summary.minimum == summary.maximum) {
        // Equal values: the sum's rounding must not show as a spread.
        summary.mean = summary.minimum;
    } else if (values.size() > 1) {
        double squares = 0;
        for (const double value : values)
            squares += (value - summary.mean) * (value - summary.mean);
        summary.standard_deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
    }
    summary.median = quantile(std::vector<double>(values.begin(), values.end()), 0.5);
    return summary;
}

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    // Four values and q = 0.5 give position 1.5, halfway between the elements 1 and 2; at q = 1
    // the minimum keeps the upper index inside the sample.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return values[below] + fraction * (values[above] - values[below]);
}

RankSumTest rank_sum_test(std::span<const double> first, std::span<const double> second)
{
    RankSumTest test;
    const std::size_t n1 = first.size();
    const std::size_t n2 = second.size();
    if (n1 == 0 || n2 == 0)
        return test;
    struct Entry {
        double value;
        bool from_first;
    };
    std::vector<Entry> pooled;
    pooled.reserve(n1 + n2);
    for (const double value : first)
        pooled.push_back({value, true});
    for (const double value : second)
        pooled.push_back({value, false});
    std::sort(pooled.begin(), pooled.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });

    // Midranks for ties; the tie term sums t^3 - t over every group of t equal values.
    double rank_sum_first = 0;
    double tie_term = 0;
    for (std::size_t i = 0; i < pooled.size();) {
        std::size_t j = i;
        while (j < pooled.size() && pooled[j].value == pooled[i].value)
            ++j;
        // Ranks count from 1: with i = 1 and j = 3 the tied values hold ranks 2 and 3 and each
        // gets 2.5.
        const double midrank = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2.0;
        for (std::size_t k = i; k < j; ++k)
            if (pooled[k].from_first)
                rank_sum_first += midrank;
        const double t = static_cast<double>(j - i);
        tie_term += t * t * t - t;
        i = j;
    }
    const double a = static_cast<double>(n1);
    const double b = static_cast<double>(n2);
    const double n = a + b;
    // Subtracts the least rank sum the first sample can have, so u is 0 when all its values lie
    // below the second's.
    test.u = rank_sum_first - a * (a + 1) / 2;
    const double mean = a * b / 2;
    // Four equal values have a tie term of 60, and 5 - 60 / 12 = 0: no variance, so the default p
    // of 1 stands.
    const double variance = a * b / 12 * ((n + 1) - tie_term / (n * (n - 1)));
    if (variance <= 0)
        return test;
    // The continuity correction must not push the distance below zero when u is within 0.5 of the
    // mean.
    const double distance = std::max(std::abs(test.u - mean) - 0.5, 0.0);
    test.z = (test.u > mean ? 1 : -1) * distance / std::sqrt(variance);
    const boost::math::normal_distribution<double> normal;
    // The complement keeps precision in the far tail, where 1 - cdf would round to zero.
    test.p_value = std::min(1.0, 2 * boost::math::cdf(boost::math::complement(normal, std::abs(test.z))));
    return test;
}

} // namespace rcplan::study
