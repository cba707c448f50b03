#pragma once

// The window program as the Qt tests start it: a working folder of its own, the
// session, the trace and the six windows, with recording dialogs.

#include <QtTest>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "control/session.h"
#include "experiment/trace_store.h"
#include "tests/ui/main_widgets.h"
#include "tests/ui/recording_dialogs.h"
#include "ui/main_window.h"
#include "ui/program_options.h"
#include "ui/program_windows.h"

namespace rcplan::testing {

// One start of the window program in a temporary working folder; the folder the
// test ran in is the working folder again when it ends.
class Program {
public:
    explicit Program(char decimal_separator = '.') { start(decimal_separator); }
    // The program in `language`: its translations installed before its windows are made.
    // The program with a trace of its own limits.
    explicit Program(TraceStore::Limits trace_limits) { start('.', trace_limits); }
    explicit Program(Language language, char decimal_separator = '.')
        : translators_(install_translations(*QCoreApplication::instance(), language))
    {
        start(decimal_separator);
    }
    ~Program()
    {
        windows.reset();
        std::filesystem::current_path(previous_directory_);
        for (QTranslator* translator : translators_) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QTemporaryDir folder;
    Session session;
    std::unique_ptr<TraceStore> trace;
    std::unique_ptr<ProgramWindows> windows;
    RecordingDialogs* dialogs = nullptr;  // owned by the main window

    TForm1* form() const { return windows->Form1; }
    MainWidgets widgets() const { return MainWidgets(*form()); }
    std::filesystem::path path() const { return folder.path().toStdString(); }

    // Shows the main window and waits until it is active.
    void show()
    {
        form()->show();
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    // A child of the main window by its object name, or null.
    template <typename T>
    T* find(const QString& name) const
    {
        return form()->findChild<T*>(name);
    }
    template <typename T>
    T* find(const char* name) const
    {
        return find<T>(QString::fromLatin1(name));
    }

    // Sets an input by its name: an edit field's text, or a list's item by its value,
    // the Polish text it stands for whatever the list shows ("" for no item).
    void set(const QString& name, const QString& value)
    {
        if (auto* edit = find<QLineEdit>(name)) {
            edit->setText(value);
            return;
        }
        auto* list = find<QComboBox>(name);
        QVERIFY2(list, qPrintable(name));
        const int index = value.isEmpty() ? -1 : list->findData(value);
        QVERIFY2(value.isEmpty() || index >= 0, qPrintable(name + QLatin1Char('=') + value));
        list->setCurrentIndex(index);
        if (name == QLatin1String("ComboBox5"))
            form()->ComboBox5Change();
    }

    // A number as the session writes it.
    QString number(const char* text) const
    {
        QString shown = QString::fromLatin1(text);
        if (session.decimal_separator == ',')
            shown.replace(QLatin1Char('.'), QLatin1Char(','));
        return shown;
    }

    // Valid inputs of a small genetic algorithm run, with the method switched.
    void fill_genetic_algorithm(const QString& generations = QStringLiteral("3"))
    {
        if (!widgets().Algorytm_gen->isChecked())
            form()->Algorytm_genClick();
        set(QStringLiteral("ComboBox8"), QStringLiteral("z ziarnem"));
        set(QStringLiteral("ComboBox1"), QStringLiteral("10"));
        set(QStringLiteral("ComboBox3"), QStringLiteral("10"));
        set(QStringLiteral("ComboBox2"), QStringLiteral("2"));
        set(QStringLiteral("Edit4"), generations);
        set(QStringLiteral("Edit3"), QStringLiteral("4"));
        set(QStringLiteral("Edit1"), number("0.8"));
        set(QStringLiteral("Edit2"), number("0.1"));
    }

    // Valid inputs of a small tabu search run, with the method switched.
    void fill_tabu_search(const QString& steps = QStringLiteral("3"), const QString& size = QStringLiteral("4"))
    {
        form()->tabu_searchClick();
        set(QStringLiteral("Edit4"), steps);
        set(QStringLiteral("Edit3"), size);
        set(QStringLiteral("ComboBox4"), QStringLiteral("1 komórka"));
        set(QStringLiteral("ComboBox8"), QStringLiteral("z ziarnem"));
        set(QStringLiteral("ComboBox5"), QStringLiteral("calosc"));
        set(QStringLiteral("ComboBox7"), QStringLiteral("2"));
    }

    // "Uruchom"; true when a run went to the worker and ended. A run that did not
    // start names what was shown instead.
    bool run(int timeout_ms = 60000)
    {
        QSignalSpy finished(form(), &TForm1::run_finished);
        widgets().Uruchom1->trigger();
        return ended(finished, timeout_ms);
    }

    // Ctrl+R; true when a run went to the worker and ended.
    bool run_with_shortcut(int timeout_ms = 60000)
    {
        QSignalSpy finished(form(), &TForm1::run_finished);
        QTest::keyClick(form(), Qt::Key_R, Qt::ControlModifier);
        return ended(finished, timeout_ms);
    }

    void write_file(const std::filesystem::path& file, const std::string& text) const
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    void start(char decimal_separator, TraceStore::Limits trace_limits = {})
    {
        std::filesystem::current_path(folder.path().toStdString());
        session.start_directory = folder.path().toStdString();
        session.decimal_separator = decimal_separator;
        trace = std::make_unique<TraceStore>(trace_limits, session.start_directory);
        windows = std::make_unique<ProgramWindows>(session, *trace);
        auto recording = std::make_unique<RecordingDialogs>();
        dialogs = recording.get();
        form()->set_dialogs(std::move(recording));
    }

    bool ended(QSignalSpy& finished, int timeout_ms)
    {
        if (!form()->running() && finished.count() == 0) {
            qWarning("the run did not start: %s", dialogs->listing().constData());
            return false;
        }
        return finished.count() == 1 || finished.wait(timeout_ms);
    }

    std::vector<QTranslator*> translators_;
    std::filesystem::path previous_directory_ = std::filesystem::current_path();
};

} // namespace rcplan::testing
