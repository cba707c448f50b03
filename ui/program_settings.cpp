/*
 * Keeps small things about the windows between starts: the folder last chosen for each kind of
 * file and each window's geometry, all in one shared QSettings. use_program_settings() sets the
 * pointer the other functions work through; while it is null, reading gives the fallback or false
 * and saving does nothing.
 */
#include "ui/program_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace rcplan {

namespace {

// Not owned: nothing here deletes it, so whoever hands it over must keep it alive while it is set.
QSettings* settings_in_use = nullptr;

} // namespace

void use_program_settings(QSettings* settings) { settings_in_use = settings; }
QSettings* program_settings() { return settings_in_use; }

QString default_settings_file()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("rcplan-gui.ini"));
}

QString last_folder(const char* kind, const QString& fallback)
{
    if (!settings_in_use)
        return fallback;
    const QString folder = settings_in_use->value(QStringLiteral("folders/") + QLatin1String(kind)).toString();
    // A remembered folder that no longer exists counts as none.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

void remember_folder(const char* kind, const QString& chosen_file)
{
    if (!settings_in_use || chosen_file.isEmpty())
        return;
    settings_in_use->setValue(QStringLiteral("folders/") + QLatin1String(kind),
                              QFileInfo(chosen_file).absolutePath());
}

void save_window_geometry(const QWidget& window)
{
    if (settings_in_use)
        settings_in_use->setValue(QStringLiteral("windows/") + window.objectName(), window.saveGeometry());
}

bool restore_window_geometry(QWidget& window)
{
    if (!settings_in_use)
        return false;
    const QByteArray geometry = settings_in_use->value(QStringLiteral("windows/") + window.objectName()).toByteArray();
    // A window never saved gives an empty array and stays where it is.
    return !geometry.isEmpty() && window.restoreGeometry(geometry);
}

} // namespace rcplan
