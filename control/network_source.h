#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "control/run_controls.h"
#include "control/run_messages.h"
#include "control/session.h"

namespace rcplan {

// The result of loading a network file for the session.
struct NetworkLoadResult {
    // Set when the load failed (a value that does not convert, a file that cannot
    // be read, a size too large): the message to show. Nothing was changed then.
    std::optional<RunMessage> message;
    // For a value that does not convert: the file's line it stands on (from 1), else 0.
    std::size_t line = 0;
    // On success, the file's lines as read, which the trace pane appends.
    std::vector<std::string> lines;
};

// "Wczytaj": loads the network file. On success the session takes the network,
// its size (network_size) and the loaded source; the controls get Edit3 = the size
// text, Edit3 disabled, Label10 "Wczytane z pliku". A load that fails changes
// nothing. total_call_weight is left to the next run. `stop`, when given, ends a
// read that waits (read_text_file); the load then fails with the read's error.
NetworkLoadResult load_network(Session& session, RunControls& controls, const std::filesystem::path& file,
                               const std::atomic<bool>* stop = nullptr);

// "Kasuj siec": back to random networks. Edit3 enabled with the text " ", Label10
// "Generowane losowo"; the cells keep their values until the next run. The caller
// clears the trace pane and the cost pane first.
void clear_network(Session& session, RunControls& controls);

} // namespace rcplan
