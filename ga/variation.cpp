#include "ga/variation.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "ga/population.h"
#include "ga/selection.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace rcplan::ga {

namespace {

#ifdef __SSE2__
// The low 32 bits of the lane-wise products of four unsigned 32-bit lanes.
__m128i multiply_lanes(__m128i a, __m128i b) noexcept
{
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
#endif

void trace_rows(GaRun& run, std::string_view header)
{
    if (!run.tracing)
        return;
    run.trace(header);
    for (std::int32_t k = 0; k < run.population_size(); ++k)
        run.trace_chromosome(k + 1, run.tables.population.row(k));
}

#if defined(__x86_64__) && defined(__GNUC__)
#define RCPLAN_AVX2_DRAWS 1
// Whether the processor runs AVX2 instructions.
bool has_avx2() noexcept
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// Bit k of masks[b] is set when draw 64 b + k + 1 from `seed` on is below `limit`,
// for `blocks` blocks of 64 draws: the states of 64 draws side by side in eight
// registers, each lane advanced 64 draws at a time (s' = A^64 * s + C).
__attribute__((target("avx2"))) void scan_draws_avx2(std::uint32_t seed, std::size_t blocks, std::uint32_t limit,
                                                     std::uint64_t* masks) noexcept
{
    constexpr std::size_t lanes = 64;
    RandomSource random;
    random.seed = seed;
    alignas(32) std::uint32_t first[lanes];
    for (std::size_t k = 0; k < lanes; ++k)
        first[k] = random.peek(k + 1);
    __m256i state[8];
    for (int v = 0; v < 8; ++v)
        state[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(first + 8 * v));
    constexpr RandomSource::Jump jump = RandomSource::jump(lanes);
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(jump.multiplier));
    const __m256i increment = _mm256_set1_epi32(static_cast<int>(jump.increment));
    // Unsigned state < limit, as a signed comparison of both moved by 2^31.
    const __m256i bias = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i below = _mm256_xor_si256(_mm256_set1_epi32(static_cast<int>(limit)), bias);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint64_t mask = 0;
        for (int v = 0; v < 8; ++v) {
            const __m256i lanes_hit = _mm256_cmpgt_epi32(below, _mm256_xor_si256(state[v], bias));
            mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(lanes_hit))))
                    << (8 * v);
            state[v] = _mm256_add_epi32(_mm256_mullo_epi32(state[v], multiplier), increment);
        }
        masks[b] = mask;
    }
}
#endif

// Draws the mutation of `genes` genes: gene i takes the i-th next real draw of
// `random`, and hit(i) is called, in ascending order, for every gene that flips.
template <typename Hit>
void draw_mutation_hits(std::size_t genes, RandomSource& random, double probability, Hit hit)
{
    // A real draw r = state / 2^32 is below p exactly when the state is below
    // p * 2^32 (exact in a double), i.e. below its ceiling as an integer.
    const auto threshold = static_cast<std::uint64_t>(std::ceil(probability * 4294967296.0));
    if (threshold > 0xffffffffu) {
        // Every draw is below 1: every gene flips, the generator still moves on.
        for (std::size_t i = 0; i < genes; ++i)
            hit(i);
        random.skip(genes);
        return;
    }
    const auto limit = static_cast<std::uint32_t>(threshold);

    // The states of the next 16 draws side by side, each lane advanced 16 draws at
    // a time (s' = A^16 * s + C), so gene i still gets draw i while the lanes'
    // chains run in parallel.
    std::size_t i = 0;
#ifdef RCPLAN_AVX2_DRAWS
    if (genes >= 64 && has_avx2()) {
        std::uint64_t masks[64];
        const std::size_t all_blocks = genes / 64;
        for (std::size_t done = 0; done < all_blocks;) {
            const std::size_t blocks = std::min<std::size_t>(64, all_blocks - done);
            scan_draws_avx2(random.seed, blocks, limit, masks);
            for (std::size_t b = 0; b < blocks; ++b, i += 64)
                for (std::uint64_t mask = masks[b]; mask != 0; mask &= mask - 1)
                    hit(i + static_cast<std::size_t>(std::countr_zero(mask)));
            random.skip(blocks * 64);
            done += blocks;
        }
    }
#endif
#ifdef __SSE2__
    constexpr std::size_t lanes = 16;
    if (genes - i >= lanes) {
        const std::size_t start = i;
        alignas(16) std::uint32_t first[lanes];
        for (std::size_t k = 0; k < lanes; ++k)
            first[k] = random.peek(k + 1);
        __m128i state[4];
        for (int v = 0; v < 4; ++v)
            state[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(first + 4 * v));
        constexpr RandomSource::Jump jump = RandomSource::jump(lanes);
        const __m128i multiplier = _mm_set1_epi32(static_cast<int>(jump.multiplier));
        const __m128i increment = _mm_set1_epi32(static_cast<int>(jump.increment));
        // Unsigned state < limit, as a signed comparison of both moved by 2^31.
        const __m128i bias = _mm_set1_epi32(static_cast<int>(0x80000000u));
        const __m128i below = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(limit)), bias);
        for (;;) {
            int hits = 0;
            for (int v = 0; v < 4; ++v) {
                const __m128i lanes_hit = _mm_cmplt_epi32(_mm_xor_si128(state[v], bias), below);
                hits |= _mm_movemask_ps(_mm_castsi128_ps(lanes_hit)) << (4 * v);
            }
            while (hits != 0) {
                hit(i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(hits))));
                hits &= hits - 1;
            }
            i += lanes;
            if (genes - i < lanes)
                break;
            for (int v = 0; v < 4; ++v)
                state[v] = _mm_add_epi32(multiply_lanes(state[v], multiplier), increment);
        }
        // Draws start + 1 .. i are used; the single draws below go on after them.
        random.skip(i - start);
    }
#endif
    for (; i < genes; ++i)
        if (random.advance() < limit)
            hit(i);
}


} // namespace

std::int32_t first_open_row(const GaParameters& parameters)
{
    if (parameters.selection_mode == SelectionMode::elite)
        return 0;
    const std::int32_t protected_rows = elite_count(parameters.population_size, parameters.elite_fraction());
    return protected_rows % 2 == 0 ? protected_rows : protected_rows + 1;
}

void trace_selected_population(GaRun& run)
{
    if (!run.tracing)
        return;
    run.trace("-----------Populacja po selekcji:");
    for (std::int32_t k = 0; k < run.population_size(); ++k)
        run.trace_chromosome(k + 1, run.tables.population.row(run.breeding.parent[static_cast<std::size_t>(k)]));
}

void trace_new_population(GaRun& run) { trace_rows(run, "-----------Populacja po selekcji,krzyzowaniu i mutacji"); }

void draw_crossover(GaRun& run)
{
    run.trace("-----------Krzyżowanie:");
    RandomSource& random = run.context.random;
    Breeding& plan = run.breeding;
    const std::int32_t cells = run.cell_count();
    const double probability = run.parameters.crossover_probability;
    for (std::int32_t i = first_open_row(run.parameters); i < run.population_size() - 1; i += 2) {
        if (random.real() > probability)
            continue;
        const std::int32_t cut = random.below(cells);
        if (run.tracing) {
            run.line.assign("Punkt krzyżowania dla chromosomów ");
            run.line += std::to_string(i + 1);
            run.line += ',';
            run.line += std::to_string(i + 2);
            run.line += " :";
            run.line += std::to_string(cut);
            run.trace(run.line);
        }
        // The two children exchange their parents' tails: child A in row i, child
        // B in row i + 1.
        const auto a = static_cast<std::size_t>(i);
        plan.partner[a] = i + 1;
        plan.partner[a + 1] = i;
        plan.cut[a] = cut;
        plan.cut[a + 1] = cut;
    }
}

void one_point_crossover(GaRun& run)
{
    run.breeding.reset(run.population_size(), run.cell_count());
    draw_crossover(run);
    breed_in_place(run);
}

void draw_mutation(GaRun& run, const std::function<void(std::int32_t)>& row_done)
{
    RandomSource& random = run.context.random;
    const double probability = run.parameters.mutation_probability;
    const auto cells = static_cast<std::size_t>(run.cell_count());
    for (std::int32_t i = first_open_row(run.parameters); i < run.population_size() - 1; ++i) {
        std::vector<std::int32_t>& flips = run.breeding.flips[static_cast<std::size_t>(i)];
        flips.clear();
        draw_mutation_hits(cells, random, probability,
                           [&flips](std::size_t gene) { flips.push_back(static_cast<std::int32_t>(gene)); });
        if (row_done)
            row_done(i + 1);
    }
}

void mutation(GaRun& run)
{
    run.breeding.reset(run.population_size(), run.cell_count());
    draw_mutation(run);
    breed_in_place(run);
}

void mutate_genes(std::span<std::int32_t> genes, RandomSource& random, double probability)
{
    draw_mutation_hits(genes.size(), random, probability, [genes](std::size_t i) {
        std::int32_t& gene = genes[i];
        gene = gene == 1 ? 0 : 1;
    });
}

} // namespace rcplan::ga
