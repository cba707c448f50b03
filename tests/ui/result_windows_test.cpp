// The result windows in the whole program: a tabu search and a genetic algorithm
// run through the main window, then "Wykres", "Optimum" and "Historia" open their
// windows on what the runs left.
//
// With RCPLAN_SCREENSHOT_DIR set, the last case also saves a PNG of every window
// into that folder (tools/screenshots.sh runs it under a virtual X display with a
// window manager, so the pictures show the window frames and captions).

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

#include "control/session.h"
#include "core/network_file.h"
#include "experiment/best_layout_file.h"
#include "tests/ui/main_widgets.h"
#include "tests/ui/test_program.h"
#include "ui/author_window.h"
#include "ui/best_layout_window.h"
#include "ui/cost_chart_window.h"
#include "ui/history_window.h"
#include "ui/main_window.h"
#include "ui/network_view.h"
#include "ui/program_windows.h"
#include "ui/trace_view.h"

using namespace rcplan;

namespace {

using testing::Program;

// The inputs of the runs the result windows are opened on: a tabu search on an
// initial set and a genetic algorithm of 40 chromosomes, both with decimal commas.
void fill_tabu_search(Program& program, const QString& steps)
{
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    if (!ui.tabu_search->isChecked())
        f.tabu_searchClick();
    program.set(QStringLiteral("Edit4"), steps);
    program.set(QStringLiteral("Edit3"), QStringLiteral("10"));
    program.set(QStringLiteral("ComboBox4"), QStringLiteral("2 komórki"));
    program.set(QStringLiteral("ComboBox8"), QStringLiteral("z ziarnem"));
    program.set(QStringLiteral("ComboBox5"), QStringLiteral("zbior"));
    program.set(QStringLiteral("ComboBox6"), QStringLiteral("5"));
    program.set(QStringLiteral("ComboBox7"), QStringLiteral("3"));
}

void fill_genetic_algorithm(Program& program, const QString& generations)
{
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    if (!ui.Algorytm_gen->isChecked())
        f.Algorytm_genClick();
    program.set(QStringLiteral("ComboBox8"), QStringLiteral("z ziarnem"));
    program.set(QStringLiteral("ComboBox1"), QStringLiteral("40"));
    program.set(QStringLiteral("ComboBox3"), QStringLiteral("10"));
    program.set(QStringLiteral("Edit4"), generations);
    program.set(QStringLiteral("Edit3"), QStringLiteral("10"));
    program.set(QStringLiteral("Edit1"), QStringLiteral("0,8"));
    program.set(QStringLiteral("Edit2"), QStringLiteral("0,05"));
}

QStringList fields_of(TForm5& f)
{
    QStringList texts;
    for (QLineEdit* field : {f.Edit1, f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit7, f.Edit8, f.Edit9, f.Edit10,
                             f.Edit11, f.Edit12, f.Edit13, f.Edit14, f.Edit15, f.Edit16, f.Edit17})
        texts << field->text();
    return texts;
}

QStringList fields_of(const eksperyment& r)
{
    QStringList texts{QString::fromUtf8(record_method_text(r))};
    for (const std::string* field :
         {&r.population_size, &r.iteration_count, &r.network_size, &r.mutation_probability,
          &r.crossover_probability, &r.selection_mode, &r.selection_method, &r.best_cost, &r.best_generation,
          &r.elite_size, &r.neighbourhood_size, &r.initial_set_size, &r.neighbourhood_operator, &r.tabu_interval,
          &r.elapsed_time, &r.evaluations})
        texts << QString::fromStdString(*field);
    return texts;
}

// Saves `window` with its frame, as the screen shows it, into `folder`/`name`.png;
// the other windows are hidden meanwhile so that none covers it.
void save_picture(ProgramWindows& windows, QWidget* window, const QString& folder, const QString& name)
{
    QList<QWidget*> hidden;
    for (QWidget* other : std::initializer_list<QWidget*>{windows.Form1, windows.Form3, windows.Form4, windows.Form2,
                                                          windows.Form5, windows.Form6})
        if (other != window && other->isVisible()) {
            other->hide();
            hidden << other;
        }
    window->show();
    window->raise();
    QTest::qWait(500);  // the window manager frames and stacks it, then it repaints
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    bool saved = false;
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        // ImageMagick's import takes the window with the frame its window manager drew.
        saved = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-frame"), QStringLiteral("-window"),
                                                             QString::number(window->winId()), file}) == 0;
    }
    if (!saved)
        saved = window->grab().save(file);
    for (QWidget* other : hidden)
        other->show();
    QVERIFY2(saved, qPrintable(file));
}

} // namespace

class ResultWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void tabu_search_then_genetic_algorithm();
};

void ResultWindowsTest::tabu_search_then_genetic_algorithm()
{
    Program program(',');
    program.form()->show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    ProgramWindows& w = *program.windows;

    fill_tabu_search(program, QStringLiteral("20"));
    QVERIFY(program.run());
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join(QLatin1Char('\n'))));
    QCOMPARE(w.Form3->Chart1->title_lines(), QStringList{QStringLiteral("Wykres kosztów dla generowan")});
    QCOMPARE(w.Form3->windowTitle(), QStringLiteral("Wykres - Metoda Tabu Search"));
    QCOMPARE(w.Form4->windowTitle(), QStringLiteral("Network"));
    QVERIFY(w.Form4->isVisible());
    QVERIFY(w.Form4->auto_size());

    // "Optimum" after the tabu search draws what the file holds, titled with its cost line.
    QVERIFY(ui.Button5->isEnabled());
    ui.Button5->click();
    const BestLayoutText optimum = read_best_layout_file(program.session.result_folder());
    if (optimum.layout.empty()) {
        QVERIFY(!w.Form2->isVisible());
    } else {
        QVERIFY(w.Form2->isVisible());
        QCOMPARE(w.Form2->windowTitle(), QString::fromLatin1(optimum.title.c_str()));
    }

    fill_genetic_algorithm(program, QStringLiteral("30"));
    QVERIFY(program.run());
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join(QLatin1Char('\n'))));
    // The run started afresh: the best-layout window was hidden, the title replaced.
    QVERIFY(!w.Form2->isVisible());
    QCOMPARE(w.Form3->Chart1->title_lines(), QStringList{QStringLiteral("Wykres kosztów dla populacji")});
    // The caption names the method of the last run.
    QCOMPARE(w.Form3->windowTitle(), QStringLiteral("Wykres - Algorytm genetyczny"));
    QVERIFY(w.Form4->windowTitle().startsWith(QStringLiteral("Network10x10 Krok algorytmu: ")));

    // "Wykres": 30 points per series, X from 1 to 30.
    ui.Button1->click();
    QVERIFY(w.Form3->isVisible());
    for (ChartSeries s : {ChartSeries::min, ChartSeries::max, ChartSeries::average}) {
        const QList<QPointF> points = w.Form3->Chart1->series(s)->points();
        QCOMPARE(points.size(), 30);
        QCOMPARE(points.first().x(), 1.0);
        QCOMPARE(points.last().x(), 30.0);
    }
    QCOMPARE(w.Form3->Chart1->series(ChartSeries::min)->points().last().y(),
             program.session.history.back().stats.back().minimum);

    ui.Button5->click();
    QVERIFY(w.Form2->isVisible());
    QCOMPARE(w.Form2->windowTitle(),
             QStringLiteral("Koszt optymalnego ukladu: ") + QString::fromStdString(program.session.history.back().best_cost));

    // "Historia": both records, every field as the record holds it.
    ui.Button6->click();
    QVERIFY(w.Form5->isVisible());
    QCOMPARE(program.session.history.size(), std::size_t{2});
    for (std::size_t k = 0; k < 2; ++k) {
        QTest::mouseClick(w.Form5->Button2, Qt::LeftButton);
        QCOMPARE(w.Form5->Label18->text(), QString::number(k + 1));
        QCOMPARE(fields_of(*w.Form5), fields_of(program.session.history[k]));
        // The layout box shows one network row per line.
        const eksperyment& record = program.session.history[k];
        const std::size_t row = static_cast<std::size_t>(std::stoi(record.network_size));
        QStringList rows;
        for (std::size_t p = 0; p < record.best_layout.size(); p += row)
            rows << QString::fromStdString(record.best_layout.substr(p, row));
        QCOMPARE(w.Form5->Memo1->toPlainText(), rows.join(QLatin1Char('\n')));
    }
    // The genetic algorithm record shown last: its own fields enabled, the tabu search's greyed.
    QVERIFY(w.Form5->Edit2->isEnabled());
    QVERIFY(!w.Form5->Edit12->isEnabled());

    const QString folder = qEnvironmentVariable("RCPLAN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QVERIFY(QDir().mkpath(folder));
    save_picture(w, &f, folder, QStringLiteral("main_window"));
    save_picture(w, w.Form4, folder, QStringLiteral("network_view"));
    save_picture(w, w.Form3, folder, QStringLiteral("cost_chart"));
    QTest::mouseClick(w.Form3->Button3, Qt::LeftButton);  // the maximum's values on the chart
    save_picture(w, w.Form3, folder, QStringLiteral("cost_chart_max_values"));
    save_picture(w, w.Form2, folder, QStringLiteral("best_layout"));
    save_picture(w, w.Form5, folder, QStringLiteral("history"));
    QTest::mouseClick(w.Form5->Button1, Qt::LeftButton);  // back to the tabu search record
    save_picture(w, w.Form5, folder, QStringLiteral("history_tabu_search"));
    f.AutorClick();
    save_picture(w, w.Form6, folder, QStringLiteral("author"));
    // All of them together, as the screen shows them.
    for (QWidget* window : std::initializer_list<QWidget*>{w.Form4, &f, w.Form5, w.Form3, w.Form2})
        window->raise();
    QTest::qWait(400);
    if (QScreen* screen = f.screen(); screen && QGuiApplication::platformName() == QStringLiteral("xcb"))
        QVERIFY(screen->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("screen.png"))));
}

QTEST_MAIN(ResultWindowsTest)
#include "result_windows_test.moc"
