#pragma once

// The sums of a price and the division that ends it.

#include <cstdint>
#include <limits>

namespace rcplan {

// The sum of call weight x vicinity over a network. On the largest network that
// loads (a million cells, 32-bit weights, vicinities up to a million) it reaches
// about 2^71, past 64 bits, so it is summed in 128 bits.
__extension__ typedef __int128 PagingSum;

// What a reporting cell's update weight counts in the cost, against a call
// weight's once per cell paged: the same in every model. Every numerator of a
// cost is sum of call weight x vicinity + update_factor x the update weights of
// the reporting cells.
inline constexpr std::int64_t update_factor = 10;

// (paging + update_factor x updates) / total_call_weight, the exact integer rounded once to
// a double. A numerator that fits 64 bits is converted from 64 bits, as it always
// was, so such costs keep every bit.
inline double cost_from_sums(PagingSum paging, std::int64_t update_sum, std::int64_t total_call_weight)
{
    const PagingSum numerator = paging + PagingSum{update_factor} * update_sum;
    const bool narrow = numerator >= std::numeric_limits<std::int64_t>::min() &&
                        numerator <= std::numeric_limits<std::int64_t>::max();
    const double value = narrow ? static_cast<double>(static_cast<std::int64_t>(numerator))
                                : static_cast<double>(numerator);
    return value / static_cast<double>(total_call_weight);
}

} // namespace rcplan
