#pragma once

#include <QPoint>
#include <QSettings>
#include <QString>

class QWidget;

namespace rcplan {

// What the window program remembers from one start to the next (the inputs and the
// method, the windows' places and sizes, the folders last chosen, the studies'
// store) is kept in one QSettings, which main() hands over before the windows are
// made. Without any (the tests, unless they give one of their own) nothing is read
// or written.
void use_program_settings(QSettings* settings);
QSettings* program_settings();

// The settings file of the program for the user, in the platform's place for it.
QString default_settings_file();

// The folder a file of `kind` was last chosen in, or `fallback`; and remembering it
// from the file chosen (nothing for an empty one).
QString last_folder(const char* kind, const QString& fallback);
void remember_folder(const char* kind, const QString& chosen_file);

// A top-level window's place and size under its object name.
void save_window_geometry(const QWidget& window);
// Puts the window where it was last; false when nothing is remembered or the place
// is on no screen any more.
bool restore_window_geometry(QWidget& window);

} // namespace rcplan
