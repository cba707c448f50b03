#pragma once

#include <QString>
#include <QStringList>

#include "ui/dialogs.h"

// Dialogs for the tests of saved pictures: the save dialog answers with `answer`
// and records its filters; every error is recorded instead of shown.
class PictureDialogs : public rcplan::Dialogs {
public:
    QString answer;
    QStringList filters;
    QStringList errors;

    void warning(const QString&, const QString& text) override { errors << text; }
    void information(const QString& text) override { errors << text; }
    void error(const QString& text) override { errors << text; }
    bool question(const QString&, const QString&) override { return false; }
    QString open_file(const QString&, const QString&) override { return {}; }
    QString save_file(const QString&, const QString&) override { return {}; }
    QString save_picture(const QString&, const QString& filter, const QString&) override
    {
        filters << filter;
        return answer;
    }
};
