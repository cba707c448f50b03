#pragma once

#include <QString>

#include <string_view>

namespace rcplan {

// A message of the layers below the windows (a run's checks and conversions, a
// network file's load, a run that failed), which writes it in Polish, as the
// window shows it: in the window's language.
//
// A message is known by its exact Polish text, or, when it is composed, by its
// fixed Polish parts; the composed parts (a typed text and what it is not, a file
// name, a number, a list's item) are kept, a list's item shown as its list shows
// it. The translation is looked up in the "rcplan::RunMessages" context, so with
// no translation installed (the Polish window) every message comes back byte for
// byte as it was written, and so does a message that is not known.
QString shown_message(std::string_view text);

} // namespace rcplan
