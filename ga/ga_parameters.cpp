#include "ga/ga_parameters.h"

namespace rcplan::ga {

std::string_view selection_method_text(SelectionMethod method) noexcept
{
    switch (method) {
    case SelectionMethod::roulette:
        return "ruletkowa";
    case SelectionMethod::ranking:
        return "rankingowa";
    case SelectionMethod::tournament:
        return "turniejowa";
    }
    return "ruletkowa";
}

} // namespace rcplan::ga
