#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace rcplan {

// Sorts items by key(item), an unsigned 64-bit key, smallest first, DigitBits
// bits at a time from the lowest. Every pass is stable, so items with equal
// keys keep their order; a digit that all keys share takes no pass. A pass
// adds up 2^DigitBits counts: wider digits take fewer passes over many items,
// narrower ones less work on few. `buffer` is scratch.
template <unsigned DigitBits = 8, typename T, typename Key>
void radix_sort(std::span<T> items, std::vector<T>& buffer, Key key)
{
    constexpr std::uint64_t digit = (std::uint64_t{1} << DigitBits) - 1;
    std::uint64_t any = 0;
    std::uint64_t all = ~std::uint64_t{0};
    for (const T& item : items) {
        const std::uint64_t k = key(item);
        any |= k;
        all &= k;
    }
    const std::uint64_t varying = any ^ all;  // the bits not all keys share
    buffer.resize(items.size());
    T* from = items.data();
    T* to = buffer.data();
    for (unsigned shift = 0; shift < 64; shift += DigitBits) {
        if ((varying >> shift & digit) == 0)
            continue;
        std::size_t counts[digit + 2] = {};
        for (std::size_t i = 0; i < items.size(); ++i)
            ++counts[((key(from[i]) >> shift) & digit) + 1];
        for (std::size_t b = 1; b <= digit + 1; ++b)
            counts[b] += counts[b - 1];
        for (std::size_t i = 0; i < items.size(); ++i)
            to[counts[(key(from[i]) >> shift) & digit]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data())
        std::copy_n(from, items.size(), items.data());
}

} // namespace rcplan
