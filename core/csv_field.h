#pragma once

#include <string>
#include <string_view>

namespace rcplan {

// One field of a CSV line: as it is, or in double quotes (a quote inside doubled)
// when it holds a comma, a quote or a line break, or, with `quote_padding`, when
// it starts or ends with a blank, which a reader that trims its fields would lose.
std::string csv_field(std::string_view text, bool quote_padding = false);

} // namespace rcplan
