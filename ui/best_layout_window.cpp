#include "ui/best_layout_window.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <stdexcept>

#include "core/number_text.h"
#include "experiment/best_layout_file.h"

namespace rcplan {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setAutoFillBackground(true);
    Image1 = new LayoutSurface(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    report_error = [this](const QString& message) {
        QMessageBox::critical(parentWidget() ? parentWidget() : this, QGuiApplication::applicationDisplayName(),
                              message);
    };
    reset_to_design();
}

void TForm2::reset_to_design()
{
    hide();
    setWindowTitle(QStringLiteral("Form2"));
    auto_size_ = false;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize client = client_size_for_outer(*this, best_layout_designed_size);
    resize(client);
    Image1->setGeometry(0, 0, client.width(), client.height());
    Image1->image() = QImage();
    Image1->update();
}

void TForm2::size_for(std::int32_t network_size)
{
    auto_size_ = false;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize client = client_size_for_outer(*this, view_window_outer_size(network_size));
    resize(client);
    Image1->setGeometry(0, 0, client.width(), client.height());
    Image1->reset_image(client);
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
    setWindowTitle(QString::fromLatin1(file.title.data(), static_cast<qsizetype>(file.title.size())));
    std::vector<std::int32_t> states;
    try {
        states = layout_states(file.layout, network_size);
    } catch (const ConversionError& error) {
        return fail(QString::fromLatin1(error.what()));
    }
    draw_layout(Image1->image(), states, network_size);
    Image1->update();
    auto_size_ = true;
    setFixedSize(Image1->image().size());
    show();
    raise();
    return {};
}

} // namespace rcplan
