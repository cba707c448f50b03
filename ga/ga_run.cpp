/*
 * Builds the run's trace text in one reused buffer, `line`, and hands it to the display; a
 * chromosome takes two lines, a heading and then its genes.
 */
#include "ga/ga_run.h"

#include "core/number_text.h"

namespace rcplan::ga {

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
    // The heading is already handed over; left in the buffer, it would run into the gene line.
    line.clear();
    append_layout_text(line, genes);
}

void GaRun::trace_chromosome(std::int32_t number, std::span<const std::int32_t> genes)
{
    // Tested here because start_chromosome_trace writes to the display without checking `tracing`.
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
