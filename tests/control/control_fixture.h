/*
 * Bundles a session with a recording window and display, so control code can run without a real
 * window and be checked by what it called.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "control/run_command.h"
#include "control/session.h"
#include "tests/support/files.h"
#include "tests/support/recording_display.h"
#include "tests/support/recording_window.h"
#include "tests/support/run_controls.h"
#include "tests/support/temporary_folder.h"

namespace rcplan::control_testing {

using rcplan::testing::file_text;
using rcplan::testing::RecordingWindow;
using rcplan::testing::small_ga_controls;
using rcplan::testing::small_tabu_controls;
using rcplan::testing::TemporaryFolder;

struct SessionFixture {
    // Declared first and so destroyed last, after the session that may still hold a file open in
    // it.
    TemporaryFolder folder;
    Session session;
    RecordingWindow window;
    RecordingDisplay display;

    SessionFixture() { session.start_directory = folder.path(); }
    std::filesystem::path result(std::string_view name) const { return folder.path() / "Files" / name; }
};

} // namespace rcplan::control_testing
