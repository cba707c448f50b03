/*
 * Saves a trace on a worker thread while the calling thread keeps a progress dialog alive. The two
 * share only two atomics: the worker writes its progress and reads the cancel flag, the caller
 * does the reverse. The outcome, or the exception, comes back through the future.
 */
#include "ui/trace_saving.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <system_error>

#include "experiment/trace_store.h"
#include "ui/dialogs.h"
#include "ui/widget_factories.h"

namespace rcplan {

namespace {

// The texts of saving a trace, translated in their own context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(rcplan::TraceSaving)
};

} // namespace

TraceSaving save_trace_file(const TraceStore& trace, const QString& file, QWidget* parent)
{
    std::atomic<int> permille{0};
    std::atomic<bool> cancel{false};
    const std::filesystem::path path(file.toStdString());
    // The lambda borrows locals. This holds on every exit, because the future, declared after
    // them, is destroyed first and waits for the worker.
    auto saving = std::async(std::launch::async, [&] {
        return trace.save(path, [&](double fraction) {
            // A fraction of 0.5 becomes 500 of the dialog's 1000 steps; returning false asks save
            // to stop.
            permille.store(static_cast<int>(fraction * 1000));
            return !cancel.load();
        });
    });
    QProgressDialog dialog(Texts::tr("Zapisywanie śladu do pliku ") + file, Texts::tr("Anuluj"), 0, 1000, parent);
    dialog.setObjectName(QStringLiteral("SaveTraceProgress"));
    dialog.setWindowTitle(program_title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(400);
    while (saving.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        dialog.setValue(permille.load());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Cancelling only sets the flag; the loop still waits for the worker to end.
        if (dialog.wasCanceled())
            cancel.store(true);
    }
    dialog.reset();
    try {
        // get rethrows what the worker threw. A save that finished despite a late cancel counts as
        // saved.
        if (saving.get())
            return {TraceSaving::Kind::saved, Texts::tr("Ślad zapisano do pliku ") + file};
        return {TraceSaving::Kind::cancelled, Texts::tr("Zapis śladu anulowano")};
    } catch (const std::system_error& error) {
        return {TraceSaving::Kind::failed, trace_save_error(file, error.code())};
    }
}

QString trace_save_error(const QString& file, const std::error_code& reason)
{
    return Texts::tr("Nie można zapisać pliku ") + file + QStringLiteral(": ") + to_qstring(reason.message());
}

} // namespace rcplan
