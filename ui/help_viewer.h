#pragma once

#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QWidget>

namespace rcplan {

// Where the help document help/pomoc.html is looked for, first match wins: under
// the working directory, beside the program and up to three folders above it (the
// build tree), in the installed data folder (share/rcplan beside the installed
// program's bin/), and in the source tree the program was built from.
QStringList help_file_candidates(const QString& working_directory);
// The first candidate that exists, or an empty text.
QString find_help_file(const QString& working_directory);

// A window showing the help document, with its links followed inside it.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Shows `file` from its start; false when it cannot be read.
    bool open(const QString& file);

    QTextBrowser* Browser = nullptr;
    QPushButton* Button1 = nullptr;  // "Zamknij"

protected:
    // Esc closes the window as "Zamknij" does.
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace rcplan
