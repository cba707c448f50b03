// What the user does with the cost chart: zooming into a rectangle dragged with
// the mouse and back to the whole chart, the chart's menu, and its picture saved
// as PNG (at the shown or a chosen size) or SVG.
#include "ui/cost_chart_window.h"

#include <QChart>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgGenerator>

#include "ui/dialogs.h"

namespace rcplan {


void CostChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
        const QPoint at = event->position().toPoint();
        if (plot.contains(mapToScene(at))) {
            band_from_ = at;
            band_->setGeometry(QRect(at, QSize()));
            band_->show();
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::RightButton) {
        event->accept();  // the click is taken by the context menu
        return;
    }
    QChartView::mousePressEvent(event);
}

void CostChart::mouseMoveEvent(QMouseEvent* event)
{
    if (band_from_) {
        band_->setGeometry(QRect(*band_from_, event->position().toPoint()).normalized());
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void CostChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && band_from_) {
        const QRect rect = QRect(*band_from_, event->position().toPoint()).normalized();
        band_from_.reset();
        band_->hide();
        if (rect.width() >= 4 && rect.height() >= 4)
            zoom_to(rect);
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void CostChart::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse && zoomed_ && !(event->modifiers() & Qt::ControlModifier)) {
        show_whole_chart();
        return;
    }
    show_menu(event->globalPos());
}

void CostChart::show_menu(QPoint global)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ChartMenu"));
    QAction* png = menu.addAction(tr("Zapisz wykres jako PNG..."));
    QAction* svg = menu.addAction(tr("Zapisz wykres jako SVG..."));
    QAction* sized = menu.addAction(tr("Zapisz wykres w wybranym rozmiarze..."));
    menu.addSeparator();
    QAction* whole = menu.addAction(tr("Cały wykres"));
    whole->setEnabled(zoomed_);
    QAction* chosen = menu.exec(global);
    if (chosen == png)
        save_png_as();
    else if (chosen == svg)
        save_svg_as();
    else if (chosen == sized)
        save_png_at_size_as();
    else if (chosen == whole)
        show_whole_chart();
}

QImage CostChart::picture()
{
    flush();
    return grab().toImage();
}

QImage CostChart::picture(QSize size)
{
    flush();
    // The view laid out at the size asked for, drawn, and given its own size back.
    const QSize shown = this->size();
    const QSize least = minimumSize();
    setMinimumSize(0, 0);
    resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRect(QPoint(0, 0), size));
    painter.end();
    resize(shown);
    setMinimumSize(least);
    return image;
}

bool CostChart::save_png(const QString& file) { return picture().save(file, "PNG"); }

bool CostChart::save_svg(const QString& file)
{
    flush();
    QSvgGenerator generator;
    generator.setFileName(file);
    generator.setSize(viewport()->size());
    generator.setViewBox(QRect(QPoint(0, 0), viewport()->size()));
    // The size is written in millimetres: at 96 dots per inch a viewer shows one
    // pixel of the drawing as one CSS pixel.
    generator.setResolution(96);
    generator.setTitle(window()->windowTitle());
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    render(&painter, QRectF(QPointF(0, 0), QSizeF(viewport()->size())), viewport()->rect());
    return painter.end();
}

QString CostChart::save_png_as()
{
    return save_picture_file(dialogs_, this, tr("Obraz PNG (*.png)"), QStringLiteral("png"),
                             [this](const QString& file) { return save_png(file); });
}

QString CostChart::save_png_at_size_as()
{
    const std::optional<QSize> size = ask_picture_size(dialogs_, this, viewport()->size());
    if (!size)
        return {};
    return save_picture_file(dialogs_, this, tr("Obraz PNG (*.png)"), QStringLiteral("png"),
                             [this, size](const QString& file) { return picture(*size).save(file, "PNG"); });
}

QString CostChart::save_svg_as()
{
    return save_picture_file(dialogs_, this, tr("Rysunek SVG (*.svg)"), QStringLiteral("svg"),
                             [this](const QString& file) { return save_svg(file); });
}

} // namespace rcplan
