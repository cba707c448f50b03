/*
 * Decides first whether the text needs quotes, then returns it unchanged or escaped.
 */
#include "core/csv_field.h"

namespace rcplan {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::string csv_field(std::string_view text, bool quote_padding)
{
    // The empty check must come first, since front() and back() need a character.
    const bool padded = quote_padding && !text.empty() && (blank(text.front()) || blank(text.back()));
    if (!padded && text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // The line below adds the quote again, so a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace rcplan
