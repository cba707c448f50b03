#include "ga/ga_run.h"

#include <charconv>

#include "core/number_text.h"

namespace rcplan::ga {

void append_layout_text(std::string& out, std::span<const std::int32_t> genes)
{
    // Flags 0 and 1 take one character each: a branch-free pass checks for that,
    // another writes them. Any other value takes its decimal text.
    bool flags_only = true;
    for (const std::int32_t gene : genes)
        flags_only &= static_cast<std::uint32_t>(gene) <= 1;
    if (flags_only) {
        const std::size_t start = out.size();
        out.resize(start + genes.size());
        char* digits = out.data() + start;
        for (std::size_t i = 0; i < genes.size(); ++i)
            digits[i] = static_cast<char>('0' + genes[i]);
        return;
    }
    char buffer[16];
    for (const std::int32_t gene : genes) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, gene).ptr;
        out.append(buffer, end);
    }
}

void GaRun::trace(std::string_view text)
{
    if (tracing)
        context.display.trace(text);
}

void GaRun::trace_chromosome(std::int32_t number, std::span<const std::int32_t> genes)
{
    if (!tracing)
        return;
    line.assign("Chromosom ");
    line += std::to_string(number);
    line += ':';
    context.display.trace(line);
    line.clear();
    append_layout_text(line, genes);
    context.display.trace(line);
}

void GaRun::trace_chromosome(std::int32_t number, std::span<const std::int32_t> genes, double cost)
{
    if (!tracing)
        return;
    line.assign("Chromosom ");
    line += std::to_string(number);
    line += ':';
    context.display.trace(line);
    line.clear();
    append_layout_text(line, genes);
    line += "       Total Cost=";
    line += format_number(cost, context.decimal_separator);
    context.display.trace(line);
}

} // namespace rcplan::ga
