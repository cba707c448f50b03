#include "ui/author_window.h"

#include <QKeyEvent>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

// The picture and the icon are compiled into the library; naming their
// initialiser here keeps them in every program that shows this window.
void rcplan_init_resources()
{
    Q_INIT_RESOURCE(resources);
}

namespace rcplan {

namespace {

QLabel* make_label(QWidget* parent, const char* name, const QString& text, QColor colour, int point_size, int x,
                   int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(point_size);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::Window)
{
    rcplan_init_resources();
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(tr("Autor"));
    // Outer size 320 x 218: the client area takes what the frame leaves, once the
    // window system has told the frame (see showEvent).
    move(261, 165);
    setFixedSize(outer_size);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(166, 202, 240));  // sky blue
    setPalette(palette);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(24, 24, 89, 129);
    Image1->setAlignment(Qt::AlignCenter);
    const QPixmap picture(QStringLiteral(":/rcplan/autor.png"));
    if (!picture.isNull())
        Image1->setPixmap(picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    Label1 = make_label(this, "Label1", tr("Program wykonal:"), QColor(0, 0, 128), 12, 136, 32);
    Label2 = make_label(this, "Label2", QStringLiteral("Eryk Wardomir"), QColor(0, 0, 255), 12, 152, 64);
    Label3 = make_label(this, "Label3", tr("student V roku informatyki"), QColor(255, 0, 0), 8, 136, 96);

    Button1 = new QPushButton(tr("Zamknij"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(160, 128, 89, 25);
    connect(Button1, &QPushButton::clicked, this, &QWidget::hide);

    // The program's version, small, under the picture.
    auto* version = new QLabel(tr("wersja %1").arg(QStringLiteral(RCPLAN_VERSION)), this);
    version->setObjectName(QStringLiteral("Version"));
    QFont small = version->font();
    small.setPointSize(7);
    version->setFont(small);
    version->move(24, 160);
    version->adjustSize();
}

void TForm6::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window as "Zamknij" does.
    if (event->key() == Qt::Key_Escape) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm6::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fit_to_frame();
    // A window manager frames the window a moment after it is mapped.
    QTimer::singleShot(100, this, &TForm6::fit_to_frame);
}

void TForm6::fit_to_frame()
{
    const QWindow* handle = windowHandle();
    if (!handle)
        return;
    const QMargins frame = handle->frameMargins();
    setFixedSize(outer_size.width() - frame.left() - frame.right(), outer_size.height() - frame.top() - frame.bottom());
}

} // namespace rcplan
