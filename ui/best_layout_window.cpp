/*
 * Sizes and empties the picture first, then reads the best-layout file, sets the caption, converts
 * the layout text to states and draws them. The window is shown only after the last step succeeds.
 * Reading and conversion can each stop the run early, and both report through the same local
 * handler.
 */
#include "ui/best_layout_window.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <stdexcept>

#include "core/number_text.h"
#include "experiment/best_layout_file.h"

namespace rcplan {

TForm2::TForm2(QWidget* parent) : LayoutWindow(parent)
{
    setObjectName(QStringLiteral("Form2"));
    // The box belongs to the parent when there is one, since this window can still be hidden when
    // a failure is reported.
    report_error = [this](const QString& message) {
        QMessageBox::critical(parentWidget() ? parentWidget() : this, QGuiApplication::applicationDisplayName(),
                              message);
    };
    reset_to_design();
}

void TForm2::reset_to_design()
{
    hide();
    setWindowTitle(tr("Form2"));
    Image1->clear_picture();
    set_auto_size(false);
    set_outer_size(best_layout_designed_size);
}

void TForm2::size_for(std::int32_t network_size)
{
    set_auto_size(false);
    set_outer_size(view_window_outer_size(network_size));
    Image1->reset_image(picture_size());
    // repaint() paints at once, so an open window loses the old layout before the file is read.
    if (isVisible())
        Image1->repaint();
}

QString TForm2::show_optimum(const std::filesystem::path& result_folder, std::int32_t network_size)
{
    auto fail = [this](const QString& message) {
        if (report_error)
            report_error(message);
        return message;
    };
    size_for(network_size);
    BestLayoutText file;
    try {
        file = read_best_layout_file(result_folder);
    } catch (const std::exception& error) {  // cannot be opened or read
        return fail(QString::fromLocal8Bit(error.what()));
    }
    // The file is single-byte text.
    QString title = QString::fromLatin1(file.title.data(), static_cast<qsizetype>(file.title.size()));
    // The file's words in the window's language, its cost as written.
    const QString cost_words = QStringLiteral("Koszt optymalnego ukladu: ");
    // Only the prefix is swapped: "Koszt optymalnego ukladu: 12" keeps its "12", and a title
    // without the prefix passes unchanged.
    if (title.startsWith(cost_words))
        title = tr("Koszt optymalnego ukladu: ") + title.mid(cost_words.size());
    // Set before the layout is converted, so a bad layout line leaves the new caption over an
    // empty picture.
    setWindowTitle(title);
    std::vector<std::int32_t> states;
    try {
        states = layout_states(file.layout, network_size);
    } catch (const ConversionError& error) {
        return fail(QString::fromLatin1(error.what()));
    }
    Image1->draw(states, network_size);
    set_auto_size(true);
    show();
    raise();
    return {};
}

} // namespace rcplan
