#pragma once

#include <QString>

#include <system_error>

class QWidget;

namespace rcplan {

class TraceStore;

// How saving the trace ended; `message` says so in the window's words.
struct TraceSaving {
    enum class Kind { saved, cancelled, failed } kind = Kind::saved;
    QString message;
};

// Writes every line of `trace` to `file` on a worker thread. A trace of gigabytes
// takes a while: meanwhile a progress dialog over `parent` (shown when saving takes
// longer than a moment) tells how far it is and can cancel, which removes the
// partial file. The caller keeps its window's inputs disabled meanwhile.
TraceSaving save_trace_file(const TraceStore& trace, const QString& file, QWidget* parent);

// "Nie można zapisać pliku <file>: <the system's reason>".
QString trace_save_error(const QString& file, const std::error_code& reason);

} // namespace rcplan
