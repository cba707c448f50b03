#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "control/run_command.h"
#include "control/session.h"
#include "experiment/recording_display.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/recording_window.h"

namespace rcplan::control_testing {

using RecordingWindow = rcplan::testing::RecordingWindow;

using TemporaryFolder = rcplan::testing::TemporaryFolder;

// The inputs of a small valid genetic algorithm run: network 4, 3 generations,
// population 10, roulette, standard mode with 5 %, seed "z ziarnem".
RunControls small_ga_controls();
// The same for the tabu search: single cells, whole neighbourhood, interval 3.
RunControls small_tabu_controls();

// The file's text, or "<missing>".
std::string file_text(const std::filesystem::path& path);

struct SessionFixture {
    TemporaryFolder folder;
    Session session;
    RecordingWindow window;
    RecordingDisplay display;

    SessionFixture() { session.start_directory = folder.path(); }
    std::filesystem::path result(std::string_view name) const { return folder.path() / "Files" / name; }
};

} // namespace rcplan::control_testing
