#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace rcplan {

// What the command line of rcplan-gui sets.
struct ProgramOptions {
    char decimal_separator = '.';  // of the user's locale unless --decimal-separator gives one
    std::uint64_t trace_limit_bytes = std::uint64_t{4} << 30;  // --trace-limit, in MB on the command line
    bool show_help = false;
};

// The decimal separator of a locale's decimal point text: a comma or a point.
char decimal_separator_of(const QString& locale_decimal_point);

// Reads the arguments (the program name first). `locale_decimal_point` is the
// system locale's decimal point. An argument that is not understood leaves its
// message in `error` and gives nothing.
std::optional<ProgramOptions> parse_program_options(const QStringList& arguments, const QString& locale_decimal_point,
                                                    QString& error);

// The text --help prints.
QString program_options_help();

} // namespace rcplan
