#pragma once

#include <cstdint>
#include <string_view>

namespace rcplan {

// The program's one pseudo-random generator: a 32-bit linear congruential
// generator. Every draw advances the state first, then derives its value from it.
class RandomSource {
public:
    // Text of the seed list that restarts the sequence; any other text continues it.
    static constexpr std::string_view fixed_seed_text = "z ziarnem";

    // What n draws do to the state: state_n = multiplier * state + increment (mod 2^32).
    struct Jump {
        std::uint32_t multiplier = 1;
        std::uint32_t increment = 0;
        constexpr std::uint32_t apply(std::uint32_t state) const noexcept { return multiplier * state + increment; }
    };

    std::uint32_t seed = 0;

    // seed := seed * 134775813 + 1 (mod 2^32); returns the new state.
    std::uint32_t advance() noexcept
    {
        seed = step.apply(seed);
        return seed;
    }

    // The map of n draws, by squaring: O(log n) whatever n.
    static constexpr Jump jump(std::uint64_t n) noexcept
    {
        Jump result;
        Jump power = step;
        for (; n != 0; n >>= 1) {
            if (n & 1u)
                result = then(result, power);
            power = then(power, power);
        }
        return result;
    }

    // Moves the state on as n draws would, without drawing.
    void skip(std::uint64_t n) noexcept { seed = jump(n).apply(seed); }

    // The state n draws from now; the state itself is left as it is.
    std::uint32_t peek(std::uint64_t n) const noexcept { return jump(n).apply(seed); }

    // A value in 0 .. n-1: the upper 32 bits of the 64-bit product n * seed. Requires n >= 1.
    std::int32_t below(std::int32_t n) noexcept
    {
        const std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) * advance();
        return static_cast<std::int32_t>(product >> 32);
    }

    // A value in [0, 1): seed / 2^32, exact in a double.
    double real() noexcept { return static_cast<double>(advance()) / 4294967296.0; }

    // Once per run: "z ziarnem" restarts at 1, every other text (also the empty
    // one) moves the state on by one, so the first run of the program starts at 1 too.
    void apply_seed_policy(std::string_view seed_list_text) noexcept
    {
        if (seed_list_text == fixed_seed_text)
            seed = 1;
        else
            seed = seed + 1u;
    }

private:
    static constexpr Jump step{134775813u, 1u};

    // `first` followed by `second`.
    static constexpr Jump then(Jump first, Jump second) noexcept
    {
        return {second.multiplier * first.multiplier, second.multiplier * first.increment + second.increment};
    }
};

} // namespace rcplan
