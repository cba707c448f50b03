/*
 * Words a run's elite settings and selection mode as the Polish texts its record stores.
 */
#include "ga/ga_parameters.h"

namespace rcplan::ga {

std::string elite_text(const GaParameters& parameters)
{
    if (parameters.selection_mode == SelectionMode::elite)
        return std::to_string(parameters.elite_size) + " chromosomów";
    // Standard mode ignores elite_size: an elite_percent of 5 gives "5% populacji".
    return std::to_string(parameters.elite_percent) + "% populacji";
}

std::string_view selection_mode_record_text(SelectionMode mode) noexcept
{
    return mode == SelectionMode::elite ? "Selekcja z elity" : "Z elitą";
}

} // namespace rcplan::ga
