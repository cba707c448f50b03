// The cost chart's axis scale, shared by its series and its look: the range and
// tick interval of an axis, and the locale its numbers are written in.
#pragma once

#include <QLocale>
#include <QValueAxis>

namespace rcplan::cost_chart {

// The smallest of 1, 2 or 5 times a power of ten that splits `span` into at most
// `parts` steps.
double nice_step(double span, int parts);

// Sets the axis to run from `low` to `high` in at most `parts` ticks of at least
// `smallest_step`; an empty range is widened by one each way.
void set_axis_range(QValueAxis* axis, double low, double high, int parts, double smallest_step);

// The locale the chart formats its axis numbers with: no grouping of thousands and
// the program's decimal separator.
QLocale number_locale(char separator);

} // namespace rcplan::cost_chart
