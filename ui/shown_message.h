#pragma once

#include <QString>

#include <string_view>

#include "control/run_messages.h"

namespace rcplan {

// A message of the layers below the windows (a run's checks and conversions, a
// network file's load, a run that failed) in the window's language: its Polish
// text from control's table of messages looked up in the "rcplan::RunMessages"
// context and filled with its arguments, a list's item shown as its list shows
// it. With no translation installed (the Polish window) it is byte for byte the
// text the command line prints.
QString shown_message(const RunMessage& message);

// A text of its own (an error of a file or of the system), shown as it is.
QString shown_message(std::string_view text);

} // namespace rcplan
