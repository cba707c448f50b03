#pragma once

class QWidget;

namespace rcplan {

// The history window's fields say what they show of a record and which values a
// run can leave there; its buttons say what they do.
void set_history_tooltips(QWidget& history_window);

} // namespace rcplan
