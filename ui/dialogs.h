#pragma once

#include <QString>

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

private:
    QWidget* parent_;
};

// The caption of the program's own boxes and dialogs.
inline const QString program_title = QStringLiteral("rcplan");

} // namespace rcplan
