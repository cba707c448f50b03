// The main window's menu, its tool bar (the run's commands and the method switch)
// and its status bar (the message, the trace's size and the progress). The inputs
// and panes are made in main_controls.cpp.

#include <QActionGroup>
#include <QLocale>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <vector>

#include "control/run_parameters.h"

#include "ui/graph_network_window.h"
#include "ui/main_window.h"
#include "ui/trace_view.h"
#include "ui/widget_factories.h"

namespace rcplan {

void TForm1::build_menu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    struct Item {
        QAction** action;  // nullptr: a separator
        const char* name;
        const char* text;
        QKeySequence shortcut;
        void (TForm1::*handler)();
        bool checkable = false;
    };
    struct Menu {
        QMenu** menu;
        const char* name;
        const char* title;
        std::vector<Item> items;
    };
    const Menu menus[] = {
        {&Program1,
         "Program1",
         QT_TR_NOOP("Program"),
         {{&Uruchom1, "Uruchom1", QT_TR_NOOP("Uruchom"), Qt::CTRL | Qt::Key_R, &TForm1::Uruchom1Click},
          {&Zatrzymaj1, "Zatrzymaj1", QT_TR_NOOP("Zatrzymaj"), Qt::Key_Escape, &TForm1::Zatrzymaj1Click},
          {},
          {&Exit1, "Exit1", QT_TR_NOOP("Wyjscie"), Qt::CTRL | Qt::Key_W, &TForm1::Exit1Click}}},
        {&Pomoc1,
         "Pomoc1",
         QT_TR_NOOP("Rozwiązanie"),
         {{&Algorytm_gen, "Algorytm_gen", method_names(RunMethod::ga).menu_text.data(), Qt::CTRL | Qt::Key_A,
           &TForm1::Algorytm_genClick, true},
          {},
          {&tabu_search, "tabu_search", method_names(RunMethod::tabu).menu_text.data(), Qt::CTRL | Qt::Key_T,
           &TForm1::tabu_searchClick, true}}},
        {&Pomoc2,
         "Pomoc2",
         QT_TR_NOOP("Pomoc"),
         {{&Autor, "Autor", QT_TR_NOOP("Autor"), Qt::Key_F2, &TForm1::AutorClick},
          {},
          {&Oprogramie, "Oprogramie", QT_TR_NOOP("O programie"), Qt::Key_F1, &TForm1::OprogramieClick}}},
    };
    for (const Menu& menu : menus) {
        *menu.menu = bar->addMenu(tr(menu.title));
        (*menu.menu)->setObjectName(QString::fromLatin1(menu.name));
        for (const Item& item : menu.items) {
            if (!item.action) {
                (*menu.menu)->addSeparator();
                continue;
            }
            QAction* action = (*menu.menu)->addAction(tr(item.text), this, item.handler);
            action->setObjectName(QString::fromLatin1(item.name));
            action->setShortcut(item.shortcut);
            action->setCheckable(item.checkable);
            *item.action = action;
        }
    }
    Zatrzymaj1->setEnabled(false);
    Algorytm_gen->setChecked(true);
    // What the two commands do, shown when pointing at them in the menu.
    Uruchom1->setToolTip(tr("Uruchamia przebieg wybranej metody z danymi okna"));
    Zatrzymaj1->setToolTip(tr("Kończy trwający przebieg po jego bieżącym kroku; to, co znalazł, zostaje zapisane"));
    Program1->setToolTipsVisible(true);

    // The studies of a store, whose tasks can be run again here, before the end.
    Badania1 = new QAction(tr("Badania…"), this);
    Badania1->setObjectName(QStringLiteral("Badania1"));
    connect(Badania1, &QAction::triggered, this, &TForm1::BadaniaClick);
    Program1->insertAction(Exit1, Badania1);
    // What the program remembers, forgotten: the inputs and windows of a fresh start.
    Ustawienia_domyslne = new QAction(tr("Przywróć ustawienia domyślne"), this);
    Ustawienia_domyslne->setObjectName(QStringLiteral("Ustawienia_domyslne"));
    Ustawienia_domyslne->setToolTip(tr("Czyści pola i listy, wybiera algorytm genetyczny i stawia okna na ich "
                                       "miejscach początkowych; program zapomina zapamiętane ustawienia"));
    connect(Ustawienia_domyslne, &QAction::triggered, this, &TForm1::reset_settings);
    Program1->insertAction(Exit1, Ustawienia_domyslne);
    Program1->insertSeparator(Exit1);

    // The third method, after the two: the best layout the solver finds in a time.
    Pomoc1->addSeparator();
    Rozwiazanie_najlepsze = Pomoc1->addAction(tr(method_names(RunMethod::solve).menu_text.data()), this,
                                              &TForm1::Rozwiazanie_najlepszeClick);
    Rozwiazanie_najlepsze->setObjectName(QStringLiteral("Rozwiazanie_najlepsze"));
    Rozwiazanie_najlepsze->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    Rozwiazanie_najlepsze->setCheckable(true);
    Rozwiazanie_najlepsze->setShortcutContext(Qt::WindowShortcut);

    // The cost model of the next run: the program's own or the literature's, one
    // of the two checked.
    Pomoc1->addSeparator();
    Model_kosztu = Pomoc1->addMenu(tr("Model kosztu"));
    Model_kosztu->setObjectName(QStringLiteral("Model_kosztu"));
    auto* cost_models = new QActionGroup(this);
    cost_models->setExclusive(true);
    Model_programu = Model_kosztu->addAction(tr("Model programu (rcplan)"));
    Model_programu->setObjectName(QStringLiteral("Model_programu"));
    Model_literatury = Model_kosztu->addAction(tr("Model z literatury (literature)"));
    Model_literatury->setObjectName(QStringLiteral("Model_literatury"));
    for (QAction* model : {Model_programu, Model_literatury}) {
        model->setCheckable(true);
        cost_models->addAction(model);
    }
    Model_programu->setChecked(true);

    // The records of the program's earlier starts, kept in the history's store;
    // usable once the store is open.
    Pomoc1->addSeparator();
    Wczesniejsze_uruchomienia =
        Pomoc1->addAction(tr("Wcześniejsze uruchomienia"), this, &TForm1::Wczesniejsze_uruchomieniaClick);
    Wczesniejsze_uruchomienia->setObjectName(QStringLiteral("Wczesniejsze_uruchomienia"));
    Wczesniejsze_uruchomienia->setEnabled(false);
    // A network of any shape, its map and the solver on it, in a window of its own.
    add_graph_network_item(*Pomoc1, *this, [this] { return &dialogs(); });

    // The menu's shortcuts work wherever the focus is, as the menu of the
    // platform's own programs does (Ctrl+A in an edit field switches the method).
    for (QAction* action : {Uruchom1, Exit1, Algorytm_gen, tabu_search, Autor, Oprogramie})
        action->setShortcutContext(Qt::WindowShortcut);
    // Esc stops a run from whichever window of the program is active (the network
    // view shows up in the middle of a run); modal dialogs keep their own Esc.
    Zatrzymaj1->setShortcutContext(Qt::ApplicationShortcut);
}

void TForm1::build_tool_bar()
{
    ToolBar1 = addToolBar(tr("Narzędzia"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The menu's own commands: enabled, disabled and shortcuts as there.
    ToolBar1->addAction(Uruchom1);
    ToolBar1->addAction(Zatrzymaj1);
    ToolBar1->addSeparator();
    auto* caption = new QLabel(tr("Metoda:"), ToolBar1);
    caption->setObjectName(QStringLiteral("MethodSwitchLabel"));
    caption->setContentsMargins(4, 0, 4, 0);
    ToolBar1->addWidget(caption);
    MethodSwitch = new QComboBox(ToolBar1);
    MethodSwitch->setObjectName(QStringLiteral("MethodSwitch"));
    MethodSwitch->setToolTip(tr("Metoda następnego przebiegu, jak w menu „Rozwiązanie”"));
    for (const RunMethod method : {RunMethod::ga, RunMethod::tabu, RunMethod::solve})
        MethodSwitch->addItem(tr(method_names(method).menu_text.data()), static_cast<int>(method));
    MethodSwitch->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    MethodSwitch->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(MethodSwitch);
    connect(MethodSwitch, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        switch (static_cast<RunMethod>(MethodSwitch->itemData(index).toInt())) {
        case RunMethod::ga: Algorytm_genClick(); break;
        case RunMethod::tabu: tabu_searchClick(); break;
        case RunMethod::solve: Rozwiazanie_najlepszeClick(); break;
        }
    });
    // The menu's check marks, however they were set, are what the switch shows.
    for (QAction* method : {Algorytm_gen, tabu_search, Rozwiazanie_najlepsze})
        connect(method, &QAction::changed, this, &TForm1::show_method_in_tool_bar);
    show_method_in_tool_bar();
}

void TForm1::show_method_in_tool_bar()
{
    if (!MethodSwitch)
        return;
    const RunMethod method = Rozwiazanie_najlepsze->isChecked() ? RunMethod::solve
                             : tabu_search->isChecked()        ? RunMethod::tabu
                                                               : RunMethod::ga;
    MethodSwitch->setCurrentIndex(MethodSwitch->findData(static_cast<int>(method)));
}

void TForm1::build_status_bar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    // A long message (a replayed study task names its whole setting) is cut to the
    // bar's width, whole in its tooltip.
    StatusText = new ElidedLabel(tr("Gotowy"), StatusBar1);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setTextFormat(Qt::PlainText);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedWidth(160);
    ProgressBar1->setMaximumHeight(16);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    StatusBar1->addWidget(StatusText, 1);
    // The trace's size, which a long run with a large neighbourhood makes grow fast.
    TraceSize = new QLabel(StatusBar1);
    TraceSize->setObjectName(QStringLiteral("TraceSize"));
    // Room for the longest it says, so that the bar never cuts it.
    TraceSize->setMinimumWidth(
        TraceSize->fontMetrics().horizontalAdvance(tr("Ślad: %1").arg(tr("%1 MB").arg(QStringLiteral("9999,9"))) +
                                                   tr(" (pełny)")) +
        8);
    StatusBar1->addPermanentWidget(TraceSize);
    StatusBar1->addPermanentWidget(ProgressBar1);
    trace_size_timer_ = new QTimer(this);
    trace_size_timer_->setInterval(500);
    connect(trace_size_timer_, &QTimer::timeout, this, &TForm1::show_trace_size);
    show_trace_size();
}

void TForm1::show_trace_size()
{
    const double bytes = static_cast<double>(trace_.byte_count());
    const auto shown = [this](double value) {
        const QLocale locale = session_.decimal_separator == ',' ? QLocale(QLocale::Polish) : QLocale::c();
        if (value >= 1024.0 * 1024 * 1024)
            return tr("%1 GB").arg(locale.toString(value / (1024.0 * 1024 * 1024), 'f', 1));
        if (value >= 1024.0 * 1024)
            return tr("%1 MB").arg(locale.toString(value / (1024.0 * 1024), 'f', 1));
        return tr("%1 kB").arg(locale.toString(value / 1024.0, 'f', 0));
    };
    TraceSize->setText(tr("Ślad: %1").arg(shown(bytes)) + (trace_.stopped() ? tr(" (pełny)") : QString()));
    TraceSize->setToolTip(tr("Miejsce zajmowane przez ślad w pliku tymczasowym; po %1 zapis śladu ustaje "
                             "(opcja --trace-limit)")
                              .arg(shown(static_cast<double>(trace_.limits().max_bytes))));
}

} // namespace rcplan
