#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include "ui/dialogs.h"

namespace rcplan::testing {

// Answers every dialog at once and keeps what was shown, one entry a dialog, as
// "kind|caption|text": "warning|<caption>|<text>", "information||<text>",
// "error||<text>", "question|<caption>|<text>", "open|<filter>|", "save||" and
// "picture|<filter>|".
class RecordingDialogs : public Dialogs {
public:
    QStringList shown;
    bool answer_yes = false;       // the answer to every question
    QString file_to_open;          // the answer of the open dialog
    QString file_to_save;          // the answer of the save dialog
    QString picture_to_save;       // the answer of a picture's save dialog
    QString opened_in;             // the folder the last open dialog started in
    std::optional<QSize> picture_size_answer;  // the size a picture is saved at; unset: as shown

    void warning(const QString& caption, const QString& text) override
    {
        shown << QStringLiteral("warning|") + caption + QLatin1Char('|') + text;
    }
    void information(const QString& text) override { shown << QStringLiteral("information||") + text; }
    void error(const QString& text) override { shown << QStringLiteral("error||") + text; }
    bool question(const QString& caption, const QString& text) override
    {
        shown << QStringLiteral("question|") + caption + QLatin1Char('|') + text;
        return answer_yes;
    }
    QString open_file(const QString& folder, const QString& filter) override
    {
        shown << QStringLiteral("open|") + filter + QLatin1Char('|');
        opened_in = folder;
        return file_to_open;
    }
    QString save_file(const QString&, const QString&) override
    {
        shown << QStringLiteral("save||");
        return file_to_save;
    }
    QString save_picture(const QString&, const QString& filter, const QString&) override
    {
        shown << QStringLiteral("picture|") + filter + QLatin1Char('|');
        return picture_to_save;
    }

    std::optional<QSize> picture_size(QSize shown_size) override
    {
        return picture_size_answer ? picture_size_answer : std::optional<QSize>(shown_size);
    }

    // What was shown, one entry a line, for a failure's message.
    QByteArray listing() const { return shown.join(QLatin1Char('\n')).toUtf8(); }
};

// What was shown but the save dialogs of pictures: the messages.
inline QStringList messages_of(const RecordingDialogs& dialogs)
{
    QStringList messages;
    for (const QString& entry : dialogs.shown)
        if (!entry.startsWith(QLatin1String("picture|")))
            messages << entry;
    return messages;
}

} // namespace rcplan::testing
