/*
 * Puts the program's messages and questions on screen as modal Qt boxes, and carries a picture
 * from the file question to the written file. Each method builds its box on the stack, runs it
 * through exec_and_refocus and reads the answer while the box still lives; a cancelled file or
 * size question comes back as an empty string or nullopt. The free functions at the end ask
 * through the Dialogs they are given, or through a WidgetDialogs of their own when that pointer is
 * null. A save asks, completes the name, writes, and reports a failure through the same object
 * that asked.
 */
#include "ui/dialogs.h"
#include "ui/program_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QSpinBox>

namespace rcplan {

namespace {

// The dialogs' own captions, translated in their own context.
struct Texts {
    // Gives Texts a static tr() that looks texts up under rcplan::Dialogs. Captions translated
    // below with the context "WidgetDialogs" are separate entries, so moving a text between the
    // two loses its translation.
    Q_DECLARE_TR_FUNCTIONS(rcplan::Dialogs)
};

// A message quotes the text it rejects, which may be a whole line of a file; a
// box cannot lay out megabytes, so the middle of a very long message is left out.
QString shown_text(const QString& text)
{
    // Counted in UTF-16 units. A text of 2000 passes unchanged; one of 5000 keeps its first 1800
    // and last 200 around the ellipsis, 2003 in all.
    constexpr qsizetype longest = 2000;
    if (text.size() <= longest)
        return text;
    return text.left(longest - 200) + QStringLiteral(" \u2026 ") + text.right(200);
}

// Runs a modal dialog and gives the keyboard back to the window it belongs to.
// Without a window manager nobody else does, and the next shortcut would be lost.
int exec_and_refocus(QDialog& dialog, QWidget* parent)
{
    const int result = dialog.exec();
    // The parent may be a child widget such as a chart, and only a top-level window can be
    // activated, hence window().
    if (parent)
        parent->window()->activateWindow();
    return result;
}

} // namespace

void WidgetDialogs::warning(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, shown_text(text), QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("MessageBox"));
    exec_and_refocus(box, parent_);
}

void WidgetDialogs::information(const QString& text)
{
    QMessageBox box(QMessageBox::Information, program_title, shown_text(text), QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("InformationDialog"));
    exec_and_refocus(box, parent_);
}

void WidgetDialogs::error(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, program_title, shown_text(text), QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("ErrorMessage"));
    exec_and_refocus(box, parent_);
}

bool WidgetDialogs::question(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.setDefaultButton(QMessageBox::Yes);  // the first button, as the platform's question boxes have it
    // Only Yes gives true; No, or closing the box with Escape, gives false.
    return exec_and_refocus(box, parent_) == QMessageBox::Yes;
}

QString WidgetDialogs::open_file(const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent_, Texts::tr("Otwórz"), folder, filter);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The list is tested before front() below, which must not be called on an empty list.
    if (exec_and_refocus(dialog, parent_) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString WidgetDialogs::save_file(const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent_, Texts::tr("Zapisz ślad"), folder, filter);
    dialog.setObjectName(QStringLiteral("SaveTraceDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "run" becomes "run.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (exec_and_refocus(dialog, parent_) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString WidgetDialogs::save_picture(const QString& folder, const QString& filter, const QString& suffix)
{
    QFileDialog dialog(parent_, QCoreApplication::translate("WidgetDialogs", "Zapisz obraz"), folder, filter);
    dialog.setObjectName(QStringLiteral("SavePictureDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (exec_and_refocus(dialog, parent_) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString WidgetDialogs::save_file_as(const QString& caption, const QString& folder, const QString& filter,
                                   const QString& suffix)
{
    QFileDialog dialog(parent_, caption, folder, filter);
    dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (exec_and_refocus(dialog, parent_) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

std::optional<QSize> WidgetDialogs::picture_size(QSize shown)
{
    QDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("PictureSizeDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("WidgetDialogs", "Rozmiar obrazu"));
    auto* form = new QFormLayout(&dialog);
    const auto side = [&dialog](int value) {
        auto* box = new QSpinBox(&dialog);
        // The range has to come before the value: a new spin box ends at 99 and would cut 800 down
        // to it. A shown side below 16 starts at 16.
        box->setRange(16, 16000);
        box->setSuffix(QStringLiteral(" px"));
        box->setValue(value);
        return box;
    };
    QSpinBox* width = side(shown.width());
    QSpinBox* height = side(shown.height());
    form->addRow(QCoreApplication::translate("WidgetDialogs", "Szerokość:"), width);
    form->addRow(QCoreApplication::translate("WidgetDialogs", "Wysokość:"), height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (exec_and_refocus(dialog, parent_) != QDialog::Accepted)
        return std::nullopt;
    return QSize(width->value(), height->value());
}

std::optional<QSize> ask_picture_size(Dialogs* dialogs, QWidget* parent, QSize shown)
{
    WidgetDialogs own(parent);
    // The choice yields a reference to Dialogs, not a copy, so the call reaches the override of
    // whichever object was picked.
    return (dialogs ? *dialogs : own).picture_size(shown);
}

QString save_picture_file(Dialogs* dialogs, QWidget* parent, const QString& filter, const QString& suffix,
                          const std::function<bool(const QString& file)>& write)
{
    WidgetDialogs own(parent);
    Dialogs& asked = dialogs ? *dialogs : own;
    QString file = asked.save_picture(last_folder("pictures", QDir::currentPath()), filter, suffix);
    if (file.isEmpty())
        return file;
    // Done as soon as a name is chosen, so it does not depend on the write succeeding.
    remember_folder("pictures", file);
    // An implementation of Dialogs may ignore the suffix, as the base save_picture does, so it is
    // completed here too. With "png", "chart" becomes "chart.png", while "chart.v2" already has a
    // suffix and stays.
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + suffix;
    if (write(file))
        return file;
    asked.error(QCoreApplication::translate("WidgetDialogs", "Nie można zapisać pliku %1").arg(file));
    return {};
}

} // namespace rcplan
