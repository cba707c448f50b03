#include "ui/help_viewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QUrl>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace rcplan {

namespace {

const QString help_relative = QStringLiteral("help/pomoc.html");

// The help in the window's language first (the English translation names its own
// page), the Polish one after it.
QStringList help_pages()
{
    QStringList pages{QCoreApplication::translate("rcplan::HelpViewer", "help/pomoc.html"), help_relative};
    pages.removeDuplicates();
    return pages;
}

} // namespace

QStringList help_file_candidates(const QString& working_directory)
{
    QStringList candidates;
    for (const QString& page : help_pages()) {
        candidates << QDir(working_directory).filePath(page);
        QDir folder(QCoreApplication::applicationDirPath());
        for (int up = 0; up <= 3; ++up) {
            candidates << folder.filePath(page);
            if (!folder.cdUp())
                break;
        }
#ifdef RCPLAN_DATA_FROM_PROGRAMS
        candidates << QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                          .filePath(QStringLiteral(RCPLAN_DATA_FROM_PROGRAMS "/") + page));
#endif
#ifdef RCPLAN_SOURCE_DIR
        candidates << QDir(QStringLiteral(RCPLAN_SOURCE_DIR)).filePath(page);
#endif
    }
    candidates.removeDuplicates();
    return candidates;
}

QString find_help_file(const QString& working_directory)
{
    for (const QString& candidate : help_file_candidates(working_directory)) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(tr("Pomoc"));
    move(140, 40);
    resize(760, 620);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenExternalLinks(true);
    // The text wraps to the window; the tables' borders round the document a pixel
    // or two wider than the view, which is no reason for a sideways scroll bar.
    // Content that really is wider (a long command line) still gets one.
    connect(Browser->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int widest) {
        constexpr int rounding = 2;
        Browser->setHorizontalScrollBarPolicy(widest <= rounding ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    });
    Button1 = new QPushButton(tr("Zamknij"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(Browser);
    buttons->setContentsMargins(0, 0, 6, 0);
    layout->addLayout(buttons);
}

void HelpViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool HelpViewer::open(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return false;
    Browser->setSearchPaths({info.absolutePath()});
    Browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    Browser->scrollToAnchor(QString());
    Browser->moveCursor(QTextCursor::Start);
    // The document's own title names it already; "Pomoc - <file>" only without one.
    const QString title = Browser->documentTitle().trimmed();
    setWindowTitle(title.isEmpty() ? tr("Pomoc - ") + info.fileName() : title);
    return true;
}

} // namespace rcplan
