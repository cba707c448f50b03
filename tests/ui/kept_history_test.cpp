/*
 * Runs the whole window program against an SQLite history file and checks what is kept from one
 * start to the next. Each KeptProgram is one start: it opens the store, shows the main window and
 * makes real runs, whose records go both to session.history in memory and to the file. Tests then
 * page through the history window, or read the file over a connection of their own, and compare.
 * Messages are collected in dialogs->shown instead of being displayed, so their number and wording
 * can be checked. When a store fails, the program must report it once and go on in memory.
 */
#include <QtTest>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "control/session.h"
#include "experiment/history_store.h"
#include "experiment/trace_store.h"
#include "tests/ui/main_widgets.h"
#include "tests/ui/test_program.h"
#include "ui/history_window.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"

using namespace rcplan;

namespace {

using testing::Program;

// One start of the window program on the store `store_file`, in a working folder of
// its own.
struct KeptProgram : Program {
    // The store is opened before the main window is shown, so a complaint about it is already in
    // dialogs->shown when the constructor returns.
    explicit KeptProgram(const QString& store_file)
    {
        history()->open_store(store_file);
        form()->show();
    }

    // This is the history window, not the records; those are in session.history.
    TForm5* history() const { return windows->Form5; }

    // A run stopped with "Zatrzymaj" once it has made a step.
    bool run_and_stop()
    {
        // The spy is set up before the run starts, so that a run that finishes quickly is still
        // counted.
        QSignalSpy finished(form(), &TForm1::run_finished);
        form()->Uruchom1Click();
        if (!form()->running())
            return false;
        auto* progress = form()->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        // Waits for the first step so that there is something to stop, and also gives up waiting
        // if the run ends by itself.
        if (!QTest::qWaitFor([&] { return progress->value() >= 1 || !form()->running(); }, 30000))
            return false;
        form()->Zatrzymaj1Click();
        // wait() only sees a signal that arrives while it waits. If the run had already finished,
        // it returns false after its 30 seconds and the count of 1 still gives the right answer.
        return finished.wait(30000) || finished.count() == 1;
    }
};

// Reads in binary, so that two readings can be compared byte by byte. A file that cannot be opened
// reads as empty.
std::string contents(const QString& file)
{
    std::ifstream in(file.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A disabled button would swallow the click silently, so that is checked first. A failing QVERIFY
// leaves only this function: the test is marked as failed, but its remaining lines still run.
void click(QPushButton* button)
{
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// The window shows `record` in every field and in its chart.
void expect_shown(TForm5& form, const eksperyment& record)
{
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    QCOMPARE(form.Edit1->text(), QString::fromUtf8(record_method_text(record)));
    QCOMPARE(form.Edit2->text(), text(record.population_size));
    // A completed run shows its iteration count, a stopped one starts with the steps done, such as
    // "5 z 400 (przerwano)". Either form is accepted, so callers that care about the difference
    // check the ending themselves.
    QVERIFY(form.Edit3->text().startsWith(text(record.iteration_count)) ||
            form.Edit3->text().startsWith(text(record.completed_count) + QStringLiteral(" z ")));
    QCOMPARE(form.Edit4->text(), text(record.network_size));
    QCOMPARE(form.Edit5->text(), text(record.mutation_probability));
    QCOMPARE(form.Edit6->text(), text(record.crossover_probability));
    QCOMPARE(form.Edit7->text(), text(record.selection_mode));
    QCOMPARE(form.Edit8->text(), text(record.selection_method));
    QCOMPARE(form.Edit9->text(), text(record.best_cost));
    QCOMPARE(form.Edit10->text(), text(record.best_generation));
    QCOMPARE(form.Edit11->text(), text(record.elite_size));
    QCOMPARE(form.Edit12->text(), text(record.neighbourhood_size));
    QCOMPARE(form.Edit13->text(), text(record.initial_set_size));
    QCOMPARE(form.Edit14->text(), text(record.neighbourhood_operator));
    QCOMPARE(form.Edit15->text(), text(record.tabu_interval));
    QCOMPARE(form.Edit16->text(), text(record.elapsed_time));
    QCOMPARE(form.Edit17->text(), text(record.evaluations));
    QCOMPARE(form.Edit18->text(), text(record.cost_model));
    // The window breaks the layout into rows; the breaks are taken out to get back the single
    // string of the record.
    QCOMPARE(form.Memo1->toPlainText().remove(QLatin1Char('\n')), text(record.best_layout));
    auto* minimum = form.Chart1->series(ChartSeries::min);
    auto* maximum = form.Chart1->series(ChartSeries::max);
    QCOMPARE(minimum->count(), static_cast<int>(record.stats.size()));
    for (int k = 0; k < minimum->count(); ++k) {
        // The chart counts generations from 1 and the record from 0, hence the added 1.
        QCOMPARE(minimum->at(k), QPointF(record.stats[k].generation + 1.0, record.stats[k].minimum));
        QCOMPARE(maximum->at(k).y(), record.stats[k].maximum);
    }
}

// Every field and statistic of two records, the same.
void expect_same(const eksperyment& read, const eksperyment& written)
{
    // Lists the texts of a record in a fixed order, so both records can be compared by index. A
    // text field added to eksperyment has to be added here too, or its loss in the store would go
    // unnoticed.
    const auto texts = [](const eksperyment& r) {
        return std::vector<std::string>{std::string(record_method_text(r)), r.population_size, r.iteration_count, r.network_size,
                                        r.mutation_probability, r.crossover_probability, r.unused_8, r.unused_9,
                                        r.unused_10, r.unused_11, r.selection_mode, r.unused_13, r.elite_size,
                                        r.selection_method, r.best_layout, r.best_cost, r.best_generation,
                                        r.neighbourhood_size, r.initial_set_size, r.neighbourhood_operator,
                                        r.tabu_interval, r.elapsed_time, r.evaluations, r.cost_model,
                                        r.completed_count};
    };
    const std::vector<std::string> read_texts = texts(read);
    const std::vector<std::string> written_texts = texts(written);
    QCOMPARE(read_texts.size(), written_texts.size());
    // Converted to QString so that a mismatch is printed as readable text.
    for (std::size_t k = 0; k < read_texts.size(); ++k)
        QCOMPARE(QString::fromStdString(read_texts[k]), QString::fromStdString(written_texts[k]));
    QCOMPARE(read.stats.size(), written.stats.size());
    // QCOMPARE accepts a tiny relative difference between doubles, so the statistics are compared
    // closely but not bit by bit.
    for (std::size_t k = 0; k < read.stats.size(); ++k) {
        QCOMPARE(read.stats[k].generation, written.stats[k].generation);
        QCOMPARE(read.stats[k].minimum, written.stats[k].minimum);
        QCOMPARE(read.stats[k].average, written.stats[k].average);
        QCOMPARE(read.stats[k].maximum, written.stats[k].maximum);
    }
}

// Opens the file separately and closes it again on return, so the result is what was really
// written and not what the window holds in memory.
std::vector<StoredRecord> stored_records(const QString& file)
{
    return HistoryStore(file.toStdString()).all_records();
}

} // namespace

// QtTest calls initTestCase() once before the first test, which is why the switch to test folders
// is made there.
class KeptHistoryTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing of these tests may land in the user's own data folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void records_survive_a_restart();
    void unusable_store_is_named_once_data();
    void unusable_store_is_named_once();
    void a_failed_write_is_named_once();
    void a_damaged_record_is_named_and_the_store_left_whole();
    void kasuj_asks_before_removing_from_the_store();
};

// The first start makes one full run and one stopped run, and ends with its block. The second
// start opens the same file, must begin with an empty history of its own, and shows the two older
// records in a separate, read-only view. Switching between the views must keep their records and
// positions apart.
void KeptHistoryTest::records_survive_a_restart()
{
    QTemporaryDir store_folder;
    const QString store = store_folder.filePath(QStringLiteral("kept/historia.sqlite"));  // the folder is made
    History first_start;
    {
        KeptProgram program(store);
        QVERIFY(program.history()->store_open());
        program.fill_genetic_algorithm(QStringLiteral("6"));
        QVERIFY(program.run());
        program.fill_tabu_search(QStringLiteral("400"), QStringLiteral("30"));
        QVERIFY(program.run_and_stop());
        // Copied, because the session and its history are destroyed with this program at the end
        // of the block.
        first_start = program.session.history;
        QCOMPARE(program.dialogs->shown, QStringList());
    }
    QCOMPARE(first_start.size(), 2u);
    // Confirms that the second run really was stopped; a search that reached its end would leave
    // this text empty.
    QVERIFY(!first_start[1].completed_count.empty());

    KeptProgram program(store);
    TForm5& form = *program.history();
    // The window starts with this start's records only: none.
    QVERIFY(program.session.history.empty());
    QVERIFY(!form.Button1->isEnabled() && !form.Button2->isEnabled());
    QCOMPARE(form.Button5->text(), QStringLiteral("Wcześniejsze"));
    // Before any run of this start, the main window's menu opens the earlier ones.
    auto* earlier = program.form()->findChild<QAction*>(QStringLiteral("Wczesniejsze_uruchomienia"));
    QVERIFY(earlier && earlier->isEnabled());
    // The earlier records are shown at once, without a click on a paging button.
    earlier->trigger();
    QVERIFY(form.isVisible());
    QVERIFY(form.showing_earlier());
    QCOMPARE(form.Button5->text(), QStringLiteral("Bieżące"));
    // The latest record first, read-only: nothing typed over, nothing deleted.
    QCOMPARE(form.Label18->text(), QStringLiteral("2"));
    expect_shown(form, first_start[1]);
    QVERIFY(form.Edit3->text().endsWith(QStringLiteral("(przerwano)")));
    QVERIFY(form.windowTitle().contains(QStringLiteral("uruchomienie z ")));
    QVERIFY(!form.Button3->isEnabled());
    for (QLineEdit* field : {form.Edit10, form.Edit16, form.Edit17})
        QVERIFY(field->isReadOnly());
    click(form.Button1);
    QCOMPARE(form.Label18->text(), QStringLiteral("1"));
    expect_shown(form, first_start[0]);
    click(form.Button1);  // stops at the first
    QCOMPARE(form.Label18->text(), QStringLiteral("1"));
    click(form.Button2);
    click(form.Button2);  // and at the last
    QCOMPARE(form.Label18->text(), QStringLiteral("2"));

    // "Eksportuj" saves the records shown: the earlier ones.
    const QString csv = store_folder.filePath(QStringLiteral("earlier.csv"));
    QVERIFY(form.Button4->isEnabled());
    form.export_history(csv);
    // trimmed() drops the last line end, which would otherwise add an empty fourth piece.
    QCOMPARE(QString::fromStdString(contents(csv)).trimmed().split(QLatin1Char('\n')).size(), 3);  // header, 2 rows

    // The file is read while the window still has it open, which shows that the viewing changed
    // nothing in it.
    const std::vector<StoredRecord> kept = stored_records(store);
    QCOMPARE(kept.size(), 2u);
    expect_same(kept[0].record, first_start[0]);
    expect_same(kept[1].record, first_start[1]);
    // Each with where its numbers came from: the seed it started from, "z ziarnem",
    // a network drawn from that seed; and so in the earlier start's pages.
    for (const StoredRecord& record : kept) {
        QCOMPARE(record.origin.seed_policy, std::string("fixed"));
        QCOMPARE(record.origin.network_source, std::string("random"));
        QCOMPARE(record.origin.seed, std::string("1"));
    }
    QCOMPARE(form.shown_origins().size(), 2u);
    QCOMPARE(form.shown_origins()[1], kept[1].origin);
    QVERIFY(form.Label18->toolTip().contains(QStringLiteral("1 (z ziarnem)")));

    // Back to this start, which runs on as before; its record is not an earlier one.
    click(form.Button5);
    QVERIFY(!form.showing_earlier());
    QCOMPARE(form.windowTitle(), QStringLiteral("Historia eksperymentów"));
    QVERIFY(form.Button3->isEnabled());
    QVERIFY(!form.Edit10->isReadOnly());
    // No record of this start has been shown yet, so the number is blank again and does not keep
    // the "2" of the earlier view.
    QCOMPARE(form.Label18->text(), QString());
    program.fill_genetic_algorithm(QStringLiteral("3"));
    QVERIFY(program.run());
    click(form.Button2);
    expect_shown(form, program.session.history[0]);
    click(form.Button5);
    // The run just made is in the store by now, yet the earlier view still ends at 2: the next
    // click on ">>" has nowhere to go.
    QCOMPARE(form.Label18->text(), QStringLiteral("2"));
    click(form.Button2);
    QCOMPARE(form.Label18->text(), QStringLiteral("2"));
    click(form.Button5);
    // The view of this start comes back where it was.
    QCOMPARE(form.Label18->text(), QStringLiteral("1"));
    expect_shown(form, program.session.history[0]);
    // Two records from the first start plus one from this one.
    QCOMPARE(stored_records(store).size(), 3u);
    QCOMPARE(program.dialogs->shown, QStringList());
}

// Two ways in which a file can be unusable: it is not an SQLite database at all, where SQLite's
// own words are expected in the message, or it is a valid database that belongs to something else.
void KeptHistoryTest::unusable_store_is_named_once_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("damaged") << QByteArray("damaged") << QStringLiteral("not a database");
    QTest::newRow("foreign") << QByteArray("foreign") << QStringLiteral("nie historia eksperymentów");
}

void KeptHistoryTest::unusable_store_is_named_once()
{
    QFETCH(QByteArray, kind);
    QFETCH(QString, reason);
    QTemporaryDir store_folder;
    const QString store = store_folder.filePath(QStringLiteral("historia.sqlite"));
    if (kind == "damaged") {
        // Bytes without the header of an SQLite file; opening them as a database is refused.
        std::ofstream(store.toStdString(), std::ios::binary) << std::string(8192, '\x5a');
    } else {
        // The temporary connection closes at the end of the statement, so the file is complete
        // before its bytes are read below.
        SQLite::Database(store.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
            .exec("CREATE TABLE orders (id INTEGER PRIMARY KEY, item TEXT); INSERT INTO orders (item) VALUES ('x')");
    }
    // Compared again at the end: a file that is not a history must be left exactly as it was
    // found, even after further runs and "Kasuj".
    const std::string before = contents(store);

    KeptProgram program(store);
    QCOMPARE(program.dialogs->shown.size(), 1);
    const QString message = program.dialogs->shown[0];
    QVERIFY2(message.startsWith(QStringLiteral("error||")), qPrintable(message));
    QVERIFY2(message.contains(store), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    TForm5& form = *program.history();
    QVERIFY(!form.store_open());
    // Without a store there are no earlier runs, so both ways to them, the window's button and the
    // menu entry, are disabled.
    QVERIFY(!form.Button5->isEnabled());
    QVERIFY(!program.form()->findChild<QAction*>(QStringLiteral("Wczesniejsze_uruchomienia"))->isEnabled());

    // The window goes on with the history in memory, and says nothing more.
    program.fill_genetic_algorithm(QStringLiteral("3"));
    QVERIFY(program.run());
    program.fill_tabu_search(QStringLiteral("3"));
    QVERIFY(program.run());
    QCOMPARE(program.session.history.size(), 2u);
    click(form.Button2);
    expect_shown(form, program.session.history[0]);
    // With no store open there is nothing kept to remove, so "Kasuj" empties the memory without a
    // question; the number of dialogs below stays at 1.
    click(form.Button3);
    QVERIFY(program.session.history.empty());
    QCOMPARE(program.dialogs->shown.size(), 1);
    QCOMPARE(contents(store), before);
}

// Here the store opens normally and fails only when the first record is written. That failure is
// reported and closes the store, so the second run does not try again and causes no second
// message. Both runs remain in memory.
void KeptHistoryTest::a_failed_write_is_named_once()
{
    QTemporaryDir store_folder;
    const QString store = store_folder.filePath(QStringLiteral("historia.sqlite"));
    KeptProgram program(store);
    QVERIFY(program.history()->store_open());
    // Removes a table over a second connection, behind the back of the program that has the store
    // open.
    SQLite::Database(store.toStdString(), SQLite::OPEN_READWRITE).exec("DROP TABLE points");
    program.fill_genetic_algorithm(QStringLiteral("3"));
    QVERIFY(program.run());
    QCOMPARE(program.dialogs->shown.size(), 1);
    QVERIFY(program.dialogs->shown[0].contains(QStringLiteral("Nie można zapisać")));
    QVERIFY(program.dialogs->shown[0].contains(store));
    QVERIFY(!program.history()->store_open());
    // Uses the settings filled in before the first run.
    QVERIFY(program.run());
    QCOMPARE(program.dialogs->shown.size(), 1);
    QCOMPARE(program.session.history.size(), 2u);
}

// A record whose stored method is no method's name: the earlier starts are not shown,
// the message names the record, and the store stays as it was.
void KeptHistoryTest::a_damaged_record_is_named_and_the_store_left_whole()
{
    QTemporaryDir store_folder;
    const QString store = store_folder.filePath(QStringLiteral("historia.sqlite"));
    {
        // The block ends this start, so its store is closed before the file is altered.
        KeptProgram program(store);
        program.fill_genetic_algorithm(QStringLiteral("3"));
        QVERIFY(program.run());
        QVERIFY(program.run());
    }
    // Two runs gave records 1 and 2. Only the second is altered, so record 1 alone could still be
    // read, and the test shows that the view is refused as a whole.
    SQLite::Database(store.toStdString(), SQLite::OPEN_READWRITE)
        .exec("UPDATE records SET method = 'Algorytm' WHERE id = 2");
    const std::string before = contents(store);

    KeptProgram program(store);
    // Opening the store does not report the bad record; it is noticed only when the earlier runs
    // are asked for.
    QCOMPARE(program.dialogs->shown, QStringList());
    program.form()->findChild<QAction*>(QStringLiteral("Wczesniejsze_uruchomienia"))->trigger();
    QCOMPARE(program.dialogs->shown.size(), 1);
    const QString message = program.dialogs->shown[0];
    QVERIFY2(message.startsWith(QStringLiteral("error||Nie można odczytać")), qPrintable(message));
    QVERIFY2(message.contains(store), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("record 2 is damaged: its method 'Algorytm' is none of")),
             qPrintable(message));
    TForm5& form = *program.history();
    QVERIFY(!form.showing_earlier());
    // The failed reading closes the store, which is why the next run is kept in memory only and
    // the file's bytes do not change.
    QVERIFY(!form.store_open());
    // The window goes on with the history in memory; nothing of the store is lost.
    program.fill_genetic_algorithm(QStringLiteral("3"));
    QVERIFY(program.run());
    QCOMPARE(program.session.history.size(), 1u);
    QCOMPARE(program.dialogs->shown.size(), 1);
    QCOMPARE(contents(store), before);
}

// "Kasuj" empties the memory whatever the answer is; the answer only decides whether the same
// records also leave the store. It concerns just the records in memory at that moment, so those
// kept by an earlier "No" are out of its reach.
void KeptHistoryTest::kasuj_asks_before_removing_from_the_store()
{
    QTemporaryDir store_folder;
    const QString store = store_folder.filePath(QStringLiteral("historia.sqlite"));
    KeptProgram program(store);
    TForm5& form = *program.history();
    // Nothing of this start kept yet: "Kasuj" asks nothing.
    click(form.Button3);
    QCOMPARE(program.dialogs->shown, QStringList());

    program.fill_genetic_algorithm(QStringLiteral("3"));
    QVERIFY(program.run());
    QVERIFY(program.run());
    // Sets the reply that the recorded dialogs give to the next question.
    program.dialogs->answer_yes = false;
    click(form.Button3);
    QCOMPARE(program.dialogs->shown.size(), 1);
    QVERIFY(program.dialogs->shown[0].startsWith(QStringLiteral("question|Kasuj|")));
    QVERIFY(program.session.history.empty());
    QCOMPARE(stored_records(store).size(), 2u);  // No: kept

    program.fill_tabu_search(QStringLiteral("3"));
    QVERIFY(program.run());
    program.dialogs->answer_yes = true;
    click(form.Button3);
    QCOMPARE(program.dialogs->shown.size(), 2);
    QVERIFY(program.session.history.empty());
    // Yes: the tabu search's record is gone, the two kept after "No" stay.
    const std::vector<StoredRecord> left = stored_records(store);
    // Three runs were stored, two genetic algorithm and one tabu search, and one was removed: 3 -
    // 1 = 2.
    QCOMPARE(left.size(), 2u);
    for (const StoredRecord& record : left)
        QVERIFY(record.record.method == RunMethod::ga);
    // Emptied, the history asks nothing more.
    click(form.Button3);
    QCOMPARE(program.dialogs->shown.size(), 2);
}

// Creates main() for this test program; the .moc include after it is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(KeptHistoryTest)
#include "kept_history_test.moc"
