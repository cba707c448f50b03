#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace rcplan {

// Every modal question the main window asks. The window program shows real
// dialogs; tests put in answers and record the questions, so nothing blocks.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Caption `caption`, warning icon, one OK button.
    virtual void warning(const QString& caption, const QString& text) = 0;
    // Information dialog with an OK button: conversion errors.
    virtual void information(const QString& text) = 0;
    // Error report with an OK button: file errors, a failed load, missing help.
    virtual void error(const QString& text) = 0;
    // Question icon, Yes and No; true for Yes.
    virtual bool question(const QString& caption, const QString& text) = 0;
    // The file chosen in an open dialog starting in `folder`, or empty when cancelled.
    virtual QString open_file(const QString& folder, const QString& filter) = 0;
    // The file chosen in a save dialog, or empty when cancelled.
    virtual QString save_file(const QString& folder, const QString& filter) = 0;
    // The file chosen in a save dialog captioned `caption` whose names get `suffix`
    // when typed without one, or empty when cancelled.
    virtual QString save_file_as(const QString& caption, const QString& folder, const QString& filter,
                                 const QString& suffix)
    {
        (void)caption;
        (void)suffix;
        return save_file(folder, filter);
    }
    // The file chosen in the save dialog of a picture (a view or a chart), or empty
    // when cancelled. `filter` names one format, `suffix` its extension without the dot.
    virtual QString save_picture(const QString& folder, const QString& filter, const QString& suffix)
    {
        (void)suffix;
        return save_file(folder, filter);
    }
    // The size in pixels a picture is to be saved at, starting from `shown`; empty
    // when cancelled.
    virtual std::optional<QSize> picture_size(QSize shown) { return shown; }
};

// Dialogs that ask the user.
class WidgetDialogs : public Dialogs {
public:
    explicit WidgetDialogs(QWidget* parent) : parent_(parent) {}
    void warning(const QString& caption, const QString& text) override;
    void information(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& caption, const QString& text) override;
    QString open_file(const QString& folder, const QString& filter) override;
    QString save_file(const QString& folder, const QString& filter) override;
    QString save_picture(const QString& folder, const QString& filter, const QString& suffix) override;
    QString save_file_as(const QString& caption, const QString& folder, const QString& filter,
                         const QString& suffix) override;
    std::optional<QSize> picture_size(QSize shown) override;

private:
    QWidget* parent_;
};

// Asks `dialogs` (or, without any, a dialog over `parent`) for the file to save a
// picture in, the suffix added when the name has none, and writes it with `write`.
// A file `write` could not write is reported as an error. Returns the file
// written; empty when cancelled or not written.
QString save_picture_file(Dialogs* dialogs, QWidget* parent, const QString& filter, const QString& suffix,
                          const std::function<bool(const QString& file)>& write);

// Asks `dialogs` (or a dialog over `parent`) for the size to save a picture at.
std::optional<QSize> ask_picture_size(Dialogs* dialogs, QWidget* parent, QSize shown);

// The caption of the program's own boxes and dialogs.
inline const QString program_title = QStringLiteral("rcplan");

} // namespace rcplan
