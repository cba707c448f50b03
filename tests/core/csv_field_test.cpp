/*
 * Checks csv_field against a table: a comma, a quote, a newline or a carriage return puts the text
 * in quotes, and quotes inside it are doubled.
 */
#include "core/csv_field.h"

#include <gtest/gtest.h>

namespace rcplan {
namespace {

TEST(CsvField, QuotesOnlyWhatAReaderWouldSplitOrLose)
{
    struct Case {
        const char* text;
        // Set, it also quotes a leading space or trailing tab, not an inner space.
        bool quote_padding;
        const char* field;
    };
    const Case cases[] = {
        {"plain", false, "plain"},
        {"", false, ""},
        {"a,b", false, "\"a,b\""},
        {"say \"hi\"", false, "\"say \"\"hi\"\"\""},
        {"two\nlines", false, "\"two\nlines\""},
        {"cr\rhere", false, "\"cr\rhere\""},
        {" padded ", false, " padded "},
        {" padded", true, "\" padded\""},
        {"tab\t", true, "\"tab\t\""},
        {"in side", true, "in side"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csv_field(c.text, c.quote_padding), c.field) << c.text;
}

} // namespace
} // namespace rcplan
