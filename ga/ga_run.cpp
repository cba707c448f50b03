#include "ga/ga_run.h"

#include <charconv>

#include "core/number_text.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rcplan::ga {

namespace {

// Writes the characters of the leading genes that are all 0 or 1, sixteen at a
// time, and returns how many it wrote; stops before a block holding another value.
std::size_t append_flag_blocks(char* out, std::span<const std::int32_t> genes) noexcept
{
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i other_bits = _mm_set1_epi32(~1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i digit_zero = _mm_set1_epi8('0');
    for (; i + 16 <= genes.size(); i += 16) {
        const auto* at = reinterpret_cast<const __m128i*>(genes.data() + i);
        const __m128i a = _mm_loadu_si128(at);
        const __m128i b = _mm_loadu_si128(at + 1);
        const __m128i c = _mm_loadu_si128(at + 2);
        const __m128i d = _mm_loadu_si128(at + 3);
        const __m128i others = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), other_bits);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(others, zero)) != 0xffff)
            break;
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(bytes, digit_zero));
    }
#endif
    for (; i < genes.size(); ++i) {
        const auto gene = static_cast<std::uint32_t>(genes[i]);
        if (gene > 1)
            break;
        out[i] = static_cast<char>('0' + gene);
    }
    return i;
}

} // namespace

void append_layout_text(std::string& out, std::span<const std::int32_t> genes)
{
    // Flags 0 and 1 take one character each; any other value its decimal text.
    const std::size_t start = out.size();
    out.resize(start + genes.size());
    const std::size_t flags = append_flag_blocks(out.data() + start, genes);
    if (flags == genes.size())
        return;
    out.resize(start + flags);
    char buffer[16];
    for (const std::int32_t gene : genes.subspan(flags)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, gene).ptr;
        out.append(buffer, end);
    }
}

void GaRun::trace(std::string_view text)
{
    if (tracing)
        context.display.trace(text);
}

// Traces "Chromosom <number>:" and leaves the genes' text in `line`.
void GaRun::start_chromosome_trace(std::int32_t number, std::span<const std::int32_t> genes)
{
    line.assign("Chromosom ");
    line += std::to_string(number);
    line += ':';
    context.display.trace(line);
    line.clear();
    append_layout_text(line, genes);
}

void GaRun::trace_chromosome(std::int32_t number, std::span<const std::int32_t> genes)
{
    if (!tracing)
        return;
    start_chromosome_trace(number, genes);
    context.display.trace(line);
}

void GaRun::trace_chromosome(std::int32_t number, std::span<const std::int32_t> genes, double cost)
{
    if (!tracing)
        return;
    start_chromosome_trace(number, genes);
    line += "       Total Cost=";
    line += format_number(cost, context.decimal_separator);
    context.display.trace(line);
}

} // namespace rcplan::ga
