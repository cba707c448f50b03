/*
 * Drives the history window through real button clicks and compares its labels, fields, layout
 * text and chart with records built by hand. Two builder functions make a finished genetic
 * algorithm run and a tabu search run; each test puts such records in a History, hands it to a
 * TForm5 and pages through it. The window works on the test's own History object, so a record
 * pushed later becomes reachable and "Kasuj" empties the test's copy. Paging needs
 * enable_navigation() first, after the window is built. Further tests cover locking during a run,
 * export to CSV and JSON, drawing of a layout, and whether texts fit.
 */
#include <QDir>
#include <QChart>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "tests/ui/chart_checks.h"
#include "ui/history_window.h"
#include "ui/network_view.h"
#include "ui/program_options.h"

using namespace rcplan;

namespace {

// Builds a finished run on a network of size 4, with one statistics entry per generation. The
// texts are in the form the window shows, with Polish words and decimal commas, because the export
// test checks that they are turned into plain values. Fields that belong to tabu search stay
// empty, and so does completed_count, which marks the run as not stopped.
eksperyment ga_record(int generations, const char* best_cost)
{
    eksperyment r;
    // The entry order is generation, minimum, average, maximum. Generation 1 gives 49.99, 59.99
    // and 69.99, a value the JSON export test looks for.
    for (int g = 0; g < generations; ++g)
        r.stats.push_back({g, 50.0 - g * 0.01, 60.0 - g * 0.01, 70.0 - g * 0.01});
    r.method = RunMethod::ga;
    r.population_size = "40";
    r.iteration_count = std::to_string(generations);
    r.network_size = "4";
    r.mutation_probability = "0,05";
    r.crossover_probability = "0,8";
    r.selection_mode = "Z elitą";
    r.elite_size = "10% populacji";
    r.selection_method = "rankingowa";
    // Sixteen digits, one for each cell of a 4 by 4 network; the layout text and the hexagon
    // drawing both depend on this length matching network_size.
    r.best_layout = "0100001000010010";
    r.best_cost = best_cost;
    r.best_generation = "3";
    r.elapsed_time = "00:00:01";
    r.evaluations = "4000";
    r.cost_model = "rcplan";
    return r;
}

// Builds a tabu search run on a network of size 10. With improved false, the best layout, cost and
// generation stay empty, as for a search that found nothing better than its start. With steps 0
// there are no statistics at all, which the test of stopped runs uses for a chart without points.
eksperyment tabu_record(int steps, bool improved)
{
    eksperyment r;
    // The maximum grows from 49.5 and the average from 45, so the three series never share a value
    // and a swapped pair shows up in the chart checks.
    for (int s = 0; s < steps; ++s)
        r.stats.push_back({s, 40.0 + s, 45.0 + s, 49.5 + s});
    r.method = RunMethod::tabu;
    r.iteration_count = std::to_string(steps);
    r.network_size = "10";
    r.neighbourhood_size = "zbior";
    r.initial_set_size = "5";
    r.neighbourhood_operator = "2 komórki";
    r.tabu_interval = "3";
    if (improved) {
        // A hundred digits fill the 10 by 10 network exactly.
        r.best_layout = std::string(100, '1');
        r.best_cost = "38,5";
        r.best_generation = "2";
    }
    r.elapsed_time = "00:01:02";
    r.evaluations = "123456";
    r.cost_model = "literature";
    return r;
}

// Gives the fields in number order, so that index k is Edit(k+1). The field tests compare by index
// against a list of texts, so a change of order here would break them.
QList<QLineEdit*> all_fields(TForm5& f)
{
    return {f.Edit1,  f.Edit2,  f.Edit3,  f.Edit4,  f.Edit5,  f.Edit6,  f.Edit7,  f.Edit8, f.Edit9,
            f.Edit10, f.Edit11, f.Edit12, f.Edit13, f.Edit14, f.Edit15, f.Edit16, f.Edit17, f.Edit18};
}

// Sends a real mouse click rather than calling a handler, so a disabled button does not react,
// just as for a user.
void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

} // namespace

// QtTest finds the tests through the private slots and runs them in the order declared. A slot
// whose name ends in _data is not a test itself: it fills the table of rows for the test of the
// same name without that ending, which then runs once per row.
class HistoryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void starts_with_navigation_disabled();
    void right_column_texts_fit_data();
    void right_column_texts_fit();
    void one_record();
    void records_layout_drawn_as_hexagons_and_a_hint_before_the_first();
    void three_records();
    void previous_first_shows_the_first_record();
    void fields_of_a_genetic_algorithm_record();
    void fields_of_a_tabu_search_record();
    void tabu_search_that_never_improved();
    void stopped_runs_show_how_far_they_got();
    void greying_follows_the_method_data();
    void greying_follows_the_method();
    void chart_of_two_hundred_generations();
    void kasuj_after_browsing();
    void runs_appended_after_browsing();
    void run_in_progress_locks_the_buttons();
    void export_to_csv_and_json();
    void long_cost_and_wide_layout_are_shown_whole();
    void empty_chart_numbers_read_clear_of_the_wall();
};

// A window built on an empty history is hidden, has no record number and cannot page, while
// "Kasuj" is enabled even with nothing to delete. The cursor is 0 here as well as on the first
// record, so history_shown() is what tells the two states apart.
void HistoryWindowTest::starts_with_navigation_disabled()
{
    History history;
    TForm5 form(history);
    QCOMPARE(form.windowTitle(), QStringLiteral("Historia eksperymentów"));
    QVERIFY(!form.isVisible());
    QVERIFY(!form.Button1->isEnabled());
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(form.Button3->isEnabled());
    QCOMPARE(form.Button1->text(), QStringLiteral("<<"));
    QCOMPARE(form.Button2->text(), QStringLiteral(">>"));
    QCOMPARE(form.Button3->text(), QStringLiteral("Kasuj"));
    QCOMPARE(form.Button4->text(), QStringLiteral("Eksportuj"));
    QCOMPARE(form.Label18->text(), QString());
    QCOMPARE(form.history_cursor(), 0);
    QVERIFY(!form.history_shown());
    // Only the generation of the best, the elapsed time and the evaluations can be typed in.
    for (QLineEdit* field : all_fields(form)) {
        const bool editable = field == form.Edit10 || field == form.Edit16 || field == form.Edit17;
        QCOMPARE(field->isReadOnly(), !editable);
    }
    QVERIFY(form.Memo1->isReadOnly());
    QCOMPARE(form.Edit10->palette().color(QPalette::Text), QColor(255, 0, 0));
    QVERIFY(form.Edit10->font().bold());
}

// With a single record, both directions must stop at it. The cursor counts from 0 and Label18 from
// 1, so the first click shows "1" while the cursor remains 0: showing a record for the first time
// does not advance the cursor.
void HistoryWindowTest::one_record()
{
    History history{ga_record(5, "41,5")};
    TForm5 form(history);
    form.enable_navigation();
    QVERIFY(form.Button1->isEnabled() && form.Button2->isEnabled());
    click(form.Button2);
    QCOMPARE(form.Label18->text(), QStringLiteral("1"));
    QCOMPARE(form.history_cursor(), 0);
    QVERIFY(form.history_shown());
    QCOMPARE(form.Edit9->text(), QStringLiteral("41,5"));
    click(form.Button2);  // cannot pass the last record
    QCOMPARE(form.Label18->text(), QStringLiteral("1"));
    QCOMPARE(form.history_cursor(), 0);
    QCOMPARE(form.Chart1->series(ChartSeries::min)->count(), 5);  // redrawn, not doubled
    click(form.Button1);
    QCOMPARE(form.Label18->text(), QStringLiteral("1"));
    QCOMPARE(form.history_cursor(), 0);
    // The sixteen digits are cut into lines of network_size characters, here four lines of four.
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("0100\n0010\n0001\n0010"));
}

// Pages forward past the end and back past the start over records of both methods, which also
// shows that cost, method name and chart are replaced with each record.
void HistoryWindowTest::three_records()
{
    History history{ga_record(3, "1"), tabu_record(4, true), ga_record(6, "3")};
    TForm5 form(history);
    form.enable_navigation();
    // One row per click on ">>". The label is the cursor plus 1, and points is the number of
    // statistics in the record. The last row repeats the third because the fourth click has no
    // record to move to.
    const struct {
        const char* label;
        int cursor;
        const char* cost;
        int points;
    } expected[] = {{"1", 0, "1", 3}, {"2", 1, "38,5", 4}, {"3", 2, "3", 6}, {"3", 2, "3", 6}};
    for (const auto& e : expected) {
        click(form.Button2);
        QCOMPARE(form.Label18->text(), QString::fromLatin1(e.label));
        QCOMPARE(form.history_cursor(), e.cursor);
        QCOMPARE(form.Edit9->text(), QString::fromLatin1(e.cost));
        QCOMPARE(form.Chart1->series(ChartSeries::average)->count(), e.points);
    }
    // Starts from the third record, cursor 2, so this click leads to cursor 1, the tabu search.
    click(form.Button1);
    QCOMPARE(form.Label18->text(), QStringLiteral("2"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("Przeszukiwanie z Tabu"));
    click(form.Button1);
    click(form.Button1);  // stops at the first record
    QCOMPARE(form.Label18->text(), QStringLiteral("1"));
    QCOMPARE(form.history_cursor(), 0);
    QCOMPARE(form.Edit1->text(), QStringLiteral("Algorytm genetyczny"));
}

// The first click in either direction shows the record at the cursor without moving. Only once
// something is shown does ">>" advance, from record 1 to record 2 here.
void HistoryWindowTest::previous_first_shows_the_first_record()
{
    History history{ga_record(3, "1"), ga_record(3, "2")};
    TForm5 form(history);
    form.enable_navigation();
    click(form.Button1);
    QCOMPARE(form.Label18->text(), QStringLiteral("1"));
    QVERIFY(form.history_shown());
    QCOMPARE(form.Edit9->text(), QStringLiteral("1"));
    click(form.Button2);  // shown already: moves on
    QCOMPARE(form.Label18->text(), QStringLiteral("2"));
    QCOMPARE(form.Edit9->text(), QStringLiteral("2"));
}

// Checks each field of a genetic algorithm record, including the empty ones. The blanks at indexes
// 11 to 14 are Edit12 to Edit15, which hold tabu search settings.
void HistoryWindowTest::fields_of_a_genetic_algorithm_record()
{
    History history{ga_record(5, "41,5")};
    TForm5 form(history);
    form.enable_navigation();
    click(form.Button2);
    const QStringList texts = {QStringLiteral("Algorytm genetyczny"),
                               QStringLiteral("40"),
                               QStringLiteral("5"),
                               QStringLiteral("4"),
                               QStringLiteral("0,05"),
                               QStringLiteral("0,8"),
                               QStringLiteral("Z elitą"),
                               QStringLiteral("rankingowa"),
                               QStringLiteral("41,5"),
                               QStringLiteral("3"),
                               QStringLiteral("10% populacji"),
                               QString(),
                               QString(),
                               QString(),
                               QString(),
                               QStringLiteral("00:00:01"),
                               QStringLiteral("4000"),
                               QStringLiteral("rcplan")};
    const QList<QLineEdit*> fields = all_fields(form);
    // The text list must have as many entries as all_fields() returns, since it is indexed by the
    // field count.
    for (qsizetype k = 0; k < fields.size(); ++k)
        QCOMPARE(fields[k]->text(), texts[k]);
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("0100\n0010\n0001\n0010"));
}

// The counterpart for tabu search: Edit2, Edit5 to Edit8 and Edit11 stay blank, and Edit12 to
// Edit15 are filled. It also checks that each chart series gets its own statistic.
void HistoryWindowTest::fields_of_a_tabu_search_record()
{
    History history{tabu_record(4, true)};
    TForm5 form(history);
    form.enable_navigation();
    click(form.Button2);
    const QStringList texts = {QStringLiteral("Przeszukiwanie z Tabu"),
                               QString(),
                               QStringLiteral("4"),
                               QStringLiteral("10"),
                               QString(),
                               QString(),
                               QString(),
                               QString(),
                               QStringLiteral("38,5"),
                               QStringLiteral("2"),
                               QString(),
                               QStringLiteral("zbior"),
                               QStringLiteral("5"),
                               QStringLiteral("2 komórki"),
                               QStringLiteral("3"),
                               QStringLiteral("00:01:02"),
                               QStringLiteral("123456"),
                               QStringLiteral("literature")};
    const QList<QLineEdit*> fields = all_fields(form);
    for (qsizetype k = 0; k < fields.size(); ++k)
        QCOMPARE(fields[k]->text(), texts[k]);
    // The hundred digits appear as ten lines of ten, following the record's network size of 10.
    QCOMPARE(form.Memo1->toPlainText(), QStringList(10, QString(10, QLatin1Char('1'))).join(QLatin1Char('\n')));
    // Index 1 is the entry {1, 41, 46, 50.5}. The chart numbers generations from 1, so the entry
    // lies at x = 2 in all three series.
    const QList<QPointF> minimum = form.Chart1->series(ChartSeries::min)->points();
    const QList<QPointF> maximum = form.Chart1->series(ChartSeries::max)->points();
    const QList<QPointF> average = form.Chart1->series(ChartSeries::average)->points();
    QCOMPARE(minimum[1], QPointF(2, 41));
    QCOMPARE(maximum[1], QPointF(2, 50.5));
    QCOMPARE(average[1], QPointF(2, 46));
}

// A completed_count that is not empty marks a run as stopped, and Edit3 then shows "done z planned
// (przerwano)". The text "0" counts as filled, so a search stopped before its first step is still
// shown as stopped. The last record has no completed_count and must go back to the plain number.
void HistoryWindowTest::stopped_runs_show_how_far_they_got()
{
    eksperyment ga = ga_record(3, "41,5");
    ga.iteration_count = "500";
    ga.completed_count = "3";
    eksperyment tabu = tabu_record(0, false);
    tabu.iteration_count = "20";
    tabu.completed_count = "0";
    History history{ga, tabu, ga_record(2, "1")};
    TForm5 form(history);
    form.enable_navigation();
    click(form.Button2);
    QCOMPARE(form.Edit3->text(), QStringLiteral("3 z 500 (przerwano)"));
    QCOMPARE(form.Chart1->series(ChartSeries::min)->count(), 3);
    click(form.Button2);
    QCOMPARE(form.Edit3->text(), QStringLiteral("0 z 20 (przerwano)"));
    // The record before had three points, so a count of 0 proves that the chart is cleared even
    // when there is nothing new to draw.
    QCOMPARE(form.Chart1->series(ChartSeries::min)->count(), 0);
    click(form.Button2);
    QCOMPARE(form.Edit3->text(), QStringLiteral("2"));
}

// The record has a network size of 10 but no layout. The layout text must not be cut into ten
// empty rows, hence the check on the number of text blocks; an empty Qt text document still has
// one block.
void HistoryWindowTest::tabu_search_that_never_improved()
{
    History history{tabu_record(4, false)};
    TForm5 form(history);
    form.enable_navigation();
    click(form.Button2);
    QCOMPARE(form.Edit9->text(), QString());
    QCOMPARE(form.Edit10->text(), QString());
    // One empty line.
    QCOMPARE(form.Memo1->toPlainText(), QString());
    QCOMPARE(form.Memo1->document()->blockCount(), 1);
}

// Both orders are needed: one changes from genetic algorithm to tabu search, the other back, so
// each group of fields is seen being greyed and being restored.
void HistoryWindowTest::greying_follows_the_method_data()
{
    QTest::addColumn<bool>("genetic_algorithm_first");
    QTest::newRow("genetic algorithm, then tabu search") << true;
    QTest::newRow("tabu search, then genetic algorithm") << false;
}

// Fields that do not apply to the shown record's method are disabled and lose their white
// background; the others are enabled and white. The fields in the common list stay enabled for
// both methods.
void HistoryWindowTest::greying_follows_the_method()
{
    QFETCH(bool, genetic_algorithm_first);
    History history;
    if (genetic_algorithm_first) {
        history = {ga_record(2, "1"), tabu_record(2, true)};
    } else {
        history = {tabu_record(2, true), ga_record(2, "1")};
    }
    TForm5 form(history);
    form.enable_navigation();
    const QList<QLineEdit*> ga_fields = {form.Edit2, form.Edit8, form.Edit11, form.Edit5, form.Edit6, form.Edit7};
    const QList<QLineEdit*> tabu_fields = {form.Edit12, form.Edit13, form.Edit14, form.Edit15};
    const QList<QLineEdit*> common = {form.Edit1, form.Edit3, form.Edit4, form.Edit9,
                                      form.Edit10, form.Edit16, form.Edit17};
    const QColor white(255, 255, 255);
    for (int k = 0; k < 2; ++k) {
        click(form.Button2);
        // True when the record on display is the genetic algorithm. With the tabu search first, k
        // = 0 gives true == false, so false, and k = 1 gives false == false, so true.
        const bool ga = (k == 0) == genetic_algorithm_first;
        for (QLineEdit* field : ga_fields) {
            QCOMPARE(field->isEnabled(), ga);
            // Checks both directions at once: white when the field applies, any other colour when
            // it does not.
            QCOMPARE(field->palette().color(QPalette::Base) == white, ga);
        }
        for (QLineEdit* field : tabu_fields) {
            QCOMPARE(field->isEnabled(), !ga);
            QCOMPARE(field->palette().color(QPalette::Base) == white, !ga);
        }
        for (QLineEdit* field : common)
            QVERIFY(field->isEnabled());
    }
}

// A longer run keeps one point per generation, with nothing thinned out: generation 0 is drawn at
// x = 1 and generation 199 at x = 200.
void HistoryWindowTest::chart_of_two_hundred_generations()
{
    History history{ga_record(200, "1")};
    TForm5 form(history);
    form.enable_navigation();
    click(form.Button2);
    for (ChartSeries s : {ChartSeries::min, ChartSeries::max, ChartSeries::average}) {
        const QList<QPointF> points = form.Chart1->series(s)->points();
        QCOMPARE(points.size(), 200);
        QCOMPARE(points.first().x(), 1.0);
        QCOMPARE(points.last().x(), 200.0);
    }
    // The maximum of generation 0 is 70.0, since nothing has been subtracted yet.
    QCOMPARE(form.Chart1->series(ChartSeries::max)->points()[0].y(), 70.0);
    // The history chart's title is never set.
    QCOMPARE(form.Chart1->title_lines(), QStringList{QStringLiteral(" ")});
}

// "Kasuj" empties the shared History and takes the window back to its state before paging: no
// number, cursor 0, nothing shown, blank fields and chart. Paging is disabled until
// enable_navigation() is called again.
void HistoryWindowTest::kasuj_after_browsing()
{
    History history{ga_record(3, "1"), tabu_record(3, true)};
    TForm5 form(history);
    form.enable_navigation();
    click(form.Button2);
    click(form.Button2);
    click(form.Button3);
    QVERIFY(history.empty());
    QVERIFY(!form.Button1->isEnabled());
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(form.Button3->isEnabled());
    QCOMPARE(form.Label18->text(), QString());
    QCOMPARE(form.history_cursor(), 0);
    QVERIFY(!form.history_shown());
    for (QLineEdit* field : all_fields(form))
        QCOMPARE(field->text(), QString());
    QCOMPARE(form.Memo1->toPlainText(), QString());
    QCOMPARE(form.Memo1->document()->blockCount(), 1);
    for (ChartSeries s : {ChartSeries::min, ChartSeries::max, ChartSeries::average})
        QCOMPARE(form.Chart1->series(s)->count(), 0);
    // The fields keep their look of the last record shown (a tabu search).
    QVERIFY(!form.Edit2->isEnabled());
    QVERIFY(form.Edit12->isEnabled());

    // The next run ends: its record is number 1 again.
    history.push_back(ga_record(2, "7"));
    // Without this call the paging buttons would stay disabled after "Kasuj", even though the
    // history has a record again.
    form.enable_navigation();
    click(form.Button2);
    QCOMPARE(form.Label18->text(), QStringLiteral("1"));
    QCOMPARE(form.Edit9->text(), QStringLiteral("7"));
}

// A run that ends while the user looks at an older record must not change the display.
// enable_navigation() only makes the new record reachable, and the next ">>" moves to it.
void HistoryWindowTest::runs_appended_after_browsing()
{
    History history{ga_record(3, "1")};
    TForm5 form(history);
    form.enable_navigation();
    click(form.Button2);
    history.push_back(ga_record(3, "2"));
    form.enable_navigation();
    // Neither the cursor nor the display moved.
    QCOMPARE(form.Label18->text(), QStringLiteral("1"));
    QCOMPARE(form.Edit9->text(), QStringLiteral("1"));
    click(form.Button2);
    QCOMPARE(form.Label18->text(), QStringLiteral("2"));
    QCOMPARE(form.Edit9->text(), QStringLiteral("2"));
}

// Until a record is shown the layout pane says how to page to one (its text stays
// empty); the record shown has its best layout drawn as hexagons on request, and
// one without a layout of its network's size draws nothing.
void HistoryWindowTest::records_layout_drawn_as_hexagons_and_a_hint_before_the_first()
{
    // Two records, so the hint is expected to contain "2"; the second record has no layout, for
    // the check at the end.
    History history{ga_record(2, "41,5"), tabu_record(1, false)};
    TForm5 form(history);
    QVERIFY(form.Memo1->placeholderText().isEmpty());  // nothing to page to yet
    form.enable_navigation();
    QVERIFY(form.Memo1->placeholderText().contains(QStringLiteral("2")));
    QVERIFY(form.Memo1->toPlainText().isEmpty());
    // Returns false when there is no layout to draw, here because no record has been shown yet.
    QVERIFY(!form.draw_record_layout());
    click(form.Button2);
    QVERIFY(form.Memo1->placeholderText().isEmpty());
    // Button6 is looked up by its object name, so renaming the widget would make this lookup
    // return null.
    click(form.findChild<QPushButton*>(QStringLiteral("Button6")));
    LayoutWindow* drawn = form.record_layout_window();
    QVERIFY(drawn && drawn->isVisible());
    QCOMPARE(drawn->Image1->network_size(), 4);
    QVERIFY(drawn->windowTitle().contains(QStringLiteral("41,5")));
    // The picture is the best-layout window's drawing of the same layout.
    const std::string& layout = history[0].best_layout;
    std::vector<std::int32_t> states;
    // Turns the characters '0' and '1' into the numbers 0 and 1 that draw_layout() takes.
    for (const char c : layout)
        states.push_back(c - '0');
    QImage expected(drawn->surface().size(), QImage::Format_RGB32);
    // The background colour is read from the picture's own top left pixel, so the test does not
    // fix a colour. This relies on the drawing not covering that corner.
    expected.fill(drawn->surface().pixel(0, 0));
    draw_layout(expected, states, 4);
    QCOMPARE(drawn->surface(), expected);
    click(form.Button2);  // the tabu search's record never improved: no layout
    QVERIFY(!form.draw_record_layout());
}

// While a run is active all four buttons are disabled, and this lock outranks enable_navigation().
// The request to page is not lost: when the run is over, the paging buttons come back without
// another call.
void HistoryWindowTest::run_in_progress_locks_the_buttons()
{
    History history{ga_record(3, "1")};
    TForm5 form(history);
    form.enable_navigation();
    form.set_run_active(true);
    for (QPushButton* button : {form.Button1, form.Button2, form.Button3, form.Button4})
        QVERIFY(!button->isEnabled());
    form.enable_navigation();  // the end steps come before the worker is reported done
    QVERIFY(!form.Button1->isEnabled());
    form.set_run_active(false);
    for (QPushButton* button : {form.Button1, form.Button2, form.Button3, form.Button4})
        QVERIFY(button->isEnabled());
}

// Goes through one export that succeeds, one cancelled and one that fails, using the same window.
// The two hooks set below stand in for the file dialog and the message box, so the test needs no
// user.
void HistoryWindowTest::export_to_csv_and_json()
{
    History history{ga_record(2, "41,5"), tabu_record(1, false)};
    TForm5 form(history);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("historia.csv"));
    QStringList messages;
    // The hook is called on each export, so replacing it later changes the answer for the next
    // click.
    form.choose_export_file = [&] { return csv; };
    form.report_message = [&](const QString& message) { messages.append(message); };
    click(form.Button4);
    QCOMPARE(messages.size(), 1);
    // The user names only the CSV file; the JSON file gets the same name with its ending changed,
    // and the message lists both paths.
    const QString json_path = dir.filePath(QStringLiteral("historia.json"));
    QCOMPARE(messages[0], QStringLiteral("Zapisano eksperymenty (2) do plików:\n") + QDir::toNativeSeparators(csv) +
                              QLatin1Char('\n') + QDir::toNativeSeparators(json_path));

    QFile csv_file(csv);
    QVERIFY(csv_file.open(QIODevice::ReadOnly));
    const QString csv_text = QString::fromUtf8(csv_file.readAll());
    const QStringList rows = csv_text.split(QStringLiteral("\r\n"));
    QCOMPARE(rows.size(), 4);  // header, two records, nothing after the last line end
    // One column a value, in plain form: numbers with a point, list items as the
    // command line's words, the elite's percentage apart from its size, the run's
    // origin (unknown here), none of the fields nothing writes.
    QCOMPARE(rows[0],
             QStringLiteral("method,population_size,iteration_count,completed_count,network_size,"
                            "mutation_probability,crossover_probability,selection_mode,elite_percent,elite_size,"
                            "selection_method,best_cost,best_generation,neighbourhood_size,initial_set_size,"
                            "neighbourhood_operator,tabu_interval,elapsed_time,evaluations,cost_model,seed,"
                            "seed_policy,network_source,network_file,network_hash,best_layout"));
    // The third value after "ga" is empty because the run was not stopped. "0,05" becomes 0.05, "Z
    // elitą" becomes standard, "rankingowa" becomes ranking, and "10% populacji" puts 10 under
    // elite_percent and leaves elite_size empty.
    QCOMPARE(rows[1], QStringLiteral("ga,40,2,,4,0.05,0.8,standard,10,,ranking,41.5,3,,,,,00:00:01,4000,rcplan,,,,,,"
                                     "0100001000010010"));
    // "zbior" becomes set and "2 komórki" becomes pair. Best cost, best generation and layout are
    // blank because this search never improved.
    QCOMPARE(rows[2], QStringLiteral("tabu,,1,,10,,,,,,,,,set,5,pair,3,00:01:02,123456,literature,,,,,,"));
    QCOMPARE(rows[3], QString());

    // The JSON beside it: the same values, numbers as numbers, what does not apply
    // as null, and each record's statistics.
    QFile json_file(json_path);
    QVERIFY(json_file.open(QIODevice::ReadOnly));
    const QByteArray json = json_file.readAll();
    const QJsonArray records = QJsonDocument::fromJson(json).array();
    QCOMPARE(records.size(), 2);
    const QJsonObject ga = records[0].toObject();
    // Second entry, second value: the minimum of generation 1, 50 - 0.01 = 49.99. QCOMPARE allows
    // a tiny relative difference between doubles, so the rounding of the subtraction does no harm.
    QCOMPARE(ga.value(QStringLiteral("stats")).toArray()[1].toArray()[1].toDouble(), 49.99);
    QCOMPARE(ga.value(QStringLiteral("best_cost")).toDouble(), 41.5);
    QCOMPARE(ga.value(QStringLiteral("elite_percent")).toInteger(), 10);
    QVERIFY(ga.value(QStringLiteral("elite_size")).isNull());
    QCOMPARE(ga.value(QStringLiteral("mutation_probability")).toDouble(), 0.05);
    QCOMPARE(ga.value(QStringLiteral("selection_method")).toString(), QStringLiteral("ranking"));
    QCOMPARE(ga.value(QStringLiteral("best_layout")).toString(), QStringLiteral("0100001000010010"));
    const QJsonObject tabu = records[1].toObject();
    QCOMPARE(tabu.value(QStringLiteral("method")).toString(), QStringLiteral("tabu"));
    QCOMPARE(tabu.value(QStringLiteral("evaluations")).toInteger(), 123456);
    QVERIFY(tabu.value(QStringLiteral("population_size")).isNull());
    QCOMPARE(tabu.value(QStringLiteral("stats")).toArray().size(), 1);

    // Cancelled: nothing written, nothing reported.
    form.choose_export_file = [] { return QString(); };
    click(form.Button4);
    QCOMPARE(messages.size(), 1);

    // A folder that does not exist: the reason is reported.
    const QString missing = dir.filePath(QStringLiteral("missing/historia.csv"));
    // The export does not create the folder, so opening the file fails and the system's own text
    // for ENOENT ends the message. The CSV path is the one named.
    form.choose_export_file = [&] { return missing; };
    click(form.Button4);
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[1], QStringLiteral("Nie można zapisać pliku '") + missing + QStringLiteral("': ") +
                              QString::fromLocal8Bit(std::strerror(ENOENT)));
}

// Creates main() with the application object. The class only has to be declared before this line,
// so a test body may follow it. The .moc file is included at the end because a Q_OBJECT class
// declared in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(HistoryWindowTest)
void HistoryWindowTest::long_cost_and_wide_layout_are_shown_whole()
{
    // A cost of sixteen characters and a layout of 10000 digits test the sizes of Edit9 and Memo1.
    // Only the first cell is '1', so the start of the text can be recognised.
    eksperyment wide = ga_record(3, "41234,5678901234");
    wide.network_size = "100";
    wide.best_layout = std::string(100 * 100, '0');
    wide.best_layout[0] = '1';
    History history{wide};
    TForm5 form(history);
    form.show();
    // Widths and scroll positions are only meaningful once the window has really been laid out on
    // the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.enable_navigation();
    click(form.Button2);
    // The whole cost inside the field, beside its frame and margins.
    const int frame = form.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, form.Edit9);
    // Text width plus the frame on both sides plus 4 pixels of margin. If this is wider than the
    // field, part of the cost would be scrolled out of sight.
    const int needed = QFontMetrics(form.Edit9->font()).horizontalAdvance(form.Edit9->text()) + 2 * frame + 4;
    QVERIFY2(needed <= form.Edit9->width(), qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(form.Edit9->width())));
    // One network row per line, the box at its start.
    QCOMPARE(form.Memo1->document()->blockCount(), 100);
    QCOMPARE(form.Memo1->document()->firstBlock().text(), QStringLiteral("1") + QString(99, QLatin1Char('0')));
    // Lets pending events run first, since a scroll caused by filling the text could otherwise
    // arrive after the check.
    QCoreApplication::processEvents();
    QCOMPARE(form.Memo1->verticalScrollBar()->value(), 0);
    QCOMPARE(form.Memo1->horizontalScrollBar()->value(), 0);
}

// An empty chart still draws its axes, so their numbers can be checked without any record. The
// helper returns a description of the first problem it reports, or an empty text when there is
// none, and that description becomes the failure message.
void HistoryWindowTest::empty_chart_numbers_read_clear_of_the_wall()
{
    History history;
    TForm5 form(history);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The axis texts read on both ends of the panel's gradient, and no number
    // touches the thick left wall.
    const QString problem = testing::axis_texts_problem(*form.Chart1);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The language travels through the table as an int and is cast back to Language in the test.
void HistoryWindowTest::right_column_texts_fit_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Polish") << int(Language::polish);
    QTest::newRow("English") << int(Language::english);
}

// The labels and buttons beside the fields show their texts whole, with room to
// their edges.
void HistoryWindowTest::right_column_texts_fit()
{
    // Translators have to be installed before the window is built, because that is when its labels
    // take their texts. The inner block destroys the window before the translators are removed.
    QFETCH(int, language);
    const std::vector<QTranslator*> translators =
        install_translations(*QCoreApplication::instance(), static_cast<Language>(language));
    {
        History history;
        TForm5 form(history);
        for (const char* name : {"Label17", "Label11"}) {
            const auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(label);
            // Leaves 2 pixels free beside a label; the buttons below need 8, to keep the text off
            // their edges.
            QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width() - 2,
                     qPrintable(label->text()));
        }
        for (const QPushButton* button : {form.Button3, form.Button4})
            QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 8 <= button->width(),
                     qPrintable(button->text()));
    }
    // The test owns the translators. One left installed would also translate the windows of later
    // tests, which compare with Polish texts.
    for (QTranslator* translator : translators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

#include "history_window_test.moc"
