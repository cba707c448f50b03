/*
 * Checks the two texts that report a run's progress, one by steps done and one by a time budget,
 * and the lock that disables the inputs while a run lasts. The text tests are table driven: a
 * _data function names the columns and adds the rows, and QtTest then calls the function of the
 * same name once a row, which fetches the columns by name. The lock is tried on real controls
 * under a window that is not shown.
 */
#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "ui/run_driver.h"

using namespace rcplan;

class RunDriverTest : public QObject {
    Q_OBJECT

private slots:
    void progressText_data();
    void progressText();
    void budgetProgressText_data();
    void budgetProgressText();
    void inputLockGivesBackEachState();
};

void RunDriverTest::progressText_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("final");
    QTest::addColumn<QString>("text");
    // 3 steps are done, but 0.1 s is too short to tell a rate from, so the text ends after the
    // count.
    QTest::newRow("no rate in the first moment")
        << "Generacja" << 3 << 100 << 0.1 << '.' << false << QStringLiteral("Generacja 3 z 100");
    // With 0 steps done there is no rate to divide by, hence no time left either, even after 5 s.
    QTest::newRow("nothing done yet") << "Krok" << 0 << 10 << 5.0 << '.' << false << QStringLiteral("Krok 0 z 10");
    // 92 steps remain at 8 a second: 92 / 8 = 11.5 s, shown as 12.
    QTest::newRow("rate and time left")
        << "Generacja" << 8 << 100 << 1.0 << '.' << false
        << QStringLiteral("Generacja 8 z 100 · 8/s · pozostało 00:00:12");
    // decimal comma; the rate rounded to hundredths, the time left to seconds
    QTest::newRow("decimal comma") << "Krok" << 2 << 5000 << 0.75 << ',' << false
                                   << QStringLiteral("Krok 2 z 5000 · 2,67/s · pozostało 00:31:14");
    // 39999 steps remain at 1 a second: 39999 s is 11 h, 6 min and 39 s.
    QTest::newRow("hours take two digits or more")
        << "Krok" << 1 << 40000 << 1.0 << '.' << false << QStringLiteral("Krok 1 z 40000 · 1/s · pozostało 11:06:39");
    // The final text gives the time taken in place of the rate and the time left: 3725.4 s is 1 h,
    // 2 min and 5 s.
    QTest::newRow("end of a run") << "Generacja" << 100 << 100 << 3725.4 << '.' << true
                                  << QStringLiteral("Generacja 100 z 100 · czas 01:02:05");
}

void RunDriverTest::progressText()
{
    QFETCH(QString, word);
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(double, seconds);
    QFETCH(char, separator);
    QFETCH(bool, final);
    QFETCH(QString, text);
    QCOMPARE(progress_text(word, done, total, seconds, separator, final), text);
}

void RunDriverTest::budgetProgressText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("budget");
    QTest::addColumn<qint64>("evaluations");
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("final");
    QTest::addColumn<QString>("text");
    QTest::newRow("no rate in the first moment")
        << 0.1 << 10.0 << qint64(5000) << '.' << false << QStringLiteral("Czas 0.1 s z 10 s");
    QTest::newRow("nothing counted yet") << 1.0 << 10.0 << qint64(0) << '.' << false << QStringLiteral("Czas 1 s z 10 s");
    // the seconds to a tenth, the rate to a whole evaluation, no grouping
    QTest::newRow("evaluations per second")
        << 2.304 << 10.0 << qint64(2880000) << '.' << false << QStringLiteral("Czas 2.3 s z 10 s · 1250000 ewaluacji/s");
    // 0.25 s is rounded to 0,3 and 1001 / 0.25 gives 4004 a second; the budget takes the separator
    // too.
    QTest::newRow("decimal comma")
        << 0.25 << 0.5 << qint64(1001) << ',' << false << QStringLiteral("Czas 0,3 s z 0,5 s · 4004 ewaluacji/s");
    QTest::newRow("end of a run")
        << 600.0 << 600.0 << qint64(123456789012) << ',' << true << QStringLiteral("Czas 600 s z 600 s · ewaluacje: 123456789012");
    // The final text names the evaluations even when there are 0.
    QTest::newRow("stopped early") << 1.26 << 3600.0 << qint64(0) << '.' << true
                                   << QStringLiteral("Czas 1.3 s z 3600 s · ewaluacje: 0");
}

void RunDriverTest::budgetProgressText()
{
    QFETCH(double, seconds);
    QFETCH(double, budget);
    QFETCH(qint64, evaluations);
    QFETCH(char, separator);
    QFETCH(bool, final);
    QFETCH(QString, text);
    QCOMPARE(budget_progress_text(seconds, budget, evaluations, separator, final), text);
}

void RunDriverTest::inputLockGivesBackEachState()
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new QPushButton(&window);
    button->setEnabled(false);  // disabled before the run: stays so after it
    auto* action = new QAction(&window);
    InputLock lock;
    lock.lock({edit, button, action});
    QVERIFY(!edit->isEnabled() && !button->isEnabled() && !action->isEnabled());
    // A change meanwhile is overridden by the state saved at the start.
    button->setEnabled(true);
    lock.unlock();
    QVERIFY(edit->isEnabled());
    QVERIFY(!button->isEnabled());
    QVERIFY(action->isEnabled());
    // A control gone meanwhile is skipped.
    lock.lock({edit});
    // Deleting the edit also takes it out of the window's children, so it is not deleted twice.
    // The lock still lists it and must not touch it.
    delete edit;
    lock.unlock();
}

QTEST_MAIN(RunDriverTest)
#include "run_driver_test.moc"
