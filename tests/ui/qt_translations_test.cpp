// Qt's own standard texts in Polish: the buttons of message boxes and dialog
// button boxes and the labels of the file dialog, with the system's translations.

#include <QtTest>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "ui/program_options.h"

// Each test that needs Polish texts calls install() first and skips if that fails. Widgets are
// built only afterwards, because they take their texts from the translators installed at that
// time.
class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void missingFileInstallsNothing();
    void standardButtons_data();
    void standardButtons();
    void fileDialogLabels();

private:
    // Installs the system's Polish translations for one test; skips when absent.
    bool install();
    // Owned by this class and null whenever nothing is installed; set by install() and released by
    // cleanup().
    QTranslator* translator_ = nullptr;

private slots:
    // QtTest calls the slot of this name after every test function and every data row, also when
    // the test failed or was skipped.
    void cleanup();
};

bool QtTranslationsTest::install()
{
    // Looks for the file first, so that a system without the translations leads to a skipped test
    // and not to a failed one.
    const QString file = rcplan::qt_translations_folder() + QStringLiteral("/qtbase_pl.qm");
    if (!QFileInfo::exists(file))
        return false;
    translator_ = rcplan::install_qt_translations(*QCoreApplication::instance());
    return translator_ != nullptr;
}

// Without the removal the Polish texts would stay active for later tests. The null check covers
// tests that installed nothing, and the pointer is cleared so that the next call does not delete
// it twice.
void QtTranslationsTest::cleanup()
{
    if (translator_) {
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
        translator_ = nullptr;
    }
}

void QtTranslationsTest::missingFileInstallsNothing()
{
    const QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // An empty folder holds no translation file, so the call must return null and the buttons must
    // keep Qt's English source texts.
    QCOMPARE(rcplan::install_qt_translations(*QCoreApplication::instance(), empty.path()), nullptr);
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Yes"));
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

// The buttons travel as int, a type QtTest can store without registering the enum.
void QtTranslationsTest::standardButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("&Tak");
    QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("&Nie");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("Anuluj");
    QTest::newRow("Open") << int(QMessageBox::Open) << QStringLiteral("Otwórz");
    QTest::newRow("Save") << int(QMessageBox::Save) << QStringLiteral("Zachowaj");
}

void QtTranslationsTest::standardButtons()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    if (!install())
        QSKIP("the system's Qt translation file qtbase_pl.qm is missing");
    // QMessageBox and QDialogButtonBox use the same numbers for their standard buttons, so one int
    // from the data row serves both casts.
    const auto which = static_cast<QMessageBox::StandardButton>(button);
    // A question box, as the exit command asks it, and a dialog's button box.
    QMessageBox question(QMessageBox::Question, QStringLiteral("Exit"), QStringLiteral("Czy chcesz wyjsc z programu ?"),
                         which);
    QCOMPARE(question.button(which)->text(), text);
    QDialogButtonBox box(static_cast<QDialogButtonBox::StandardButton>(button));
    QCOMPARE(box.button(static_cast<QDialogButtonBox::StandardButton>(button))->text(), text);
}

void QtTranslationsTest::fileDialogLabels()
{
    if (!install())
        QSKIP("the system's Qt translation file qtbase_pl.qm is missing");
    QFileDialog dialog(nullptr, QStringLiteral("Otwórz"));
    // A native dialog would bring the platform's own labels; Qt's own dialog takes them from the
    // translations under test.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(dialog.labelText(QFileDialog::LookIn), QStringLiteral("Szukaj w:"));
    QCOMPARE(dialog.labelText(QFileDialog::FileName), QStringLiteral("Nazwa &pliku:"));
    QCOMPARE(dialog.labelText(QFileDialog::FileType), QStringLiteral("Pliki rodzaju:"));
    QCOMPARE(dialog.labelText(QFileDialog::Reject), QStringLiteral("Anuluj"));
}

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
