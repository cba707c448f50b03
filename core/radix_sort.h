#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace rcplan {

// Sorts items by key(item), an unsigned 64-bit key, smallest first, a byte at a
// time from the lowest. Every pass is stable, so items with equal keys keep
// their order; a byte that all keys share takes no pass. `buffer` is scratch.
template <typename T, typename Key>
void radix_sort(std::span<T> items, std::vector<T>& buffer, Key key)
{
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
    for (unsigned shift = 0; shift < 64; shift += 8) {
        if ((varying >> shift & 0xffu) == 0)
            continue;
        std::size_t counts[257] = {};
        for (std::size_t i = 0; i < items.size(); ++i)
            ++counts[((key(from[i]) >> shift) & 0xffu) + 1];
        for (std::size_t b = 1; b < 257; ++b)
            counts[b] += counts[b - 1];
        for (std::size_t i = 0; i < items.size(); ++i)
            to[counts[(key(from[i]) >> shift) & 0xffu]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data())
        std::copy_n(from, items.size(), items.data());
}

// order := the indices of `keys` that sort them smallest first, equal keys in
// the order of their indices. Eleven bits a pass, so that the counts stay in
// the first-level cache and 64-bit keys take six passes at most; a digit that
// all keys share takes none. `buffer` is scratch.
inline void radix_order(std::span<const std::uint64_t> keys, std::vector<std::uint32_t>& order,
                        std::vector<std::uint32_t>& buffer)
{
    constexpr unsigned digit_bits = 11;
    constexpr std::uint64_t digit = (std::uint64_t{1} << digit_bits) - 1;
    std::uint64_t any = 0;
    std::uint64_t all = ~std::uint64_t{0};
    for (const std::uint64_t k : keys) {
        any |= k;
        all &= k;
    }
    const std::uint64_t varying = any ^ all;
    const std::size_t n = keys.size();
    order.resize(n);
    buffer.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::uint32_t* from = order.data();
    std::uint32_t* to = buffer.data();
    const std::uint64_t* key = keys.data();
    for (unsigned shift = 0; shift < 64; shift += digit_bits) {
        if ((varying >> shift & digit) == 0)
            continue;
        std::uint32_t counts[digit + 2] = {};
        for (std::size_t i = 0; i < n; ++i)
            ++counts[(key[from[i]] >> shift & digit) + 1];
        for (std::size_t b = 1; b <= digit + 1; ++b)
            counts[b] += counts[b - 1];
        for (std::size_t i = 0; i < n; ++i)
            to[counts[key[from[i]] >> shift & digit]++] = from[i];
        std::swap(from, to);
    }
    if (from != order.data())
        std::copy_n(from, n, order.data());
}

} // namespace rcplan
