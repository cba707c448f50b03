#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/pane_file.h"
#include "cli/progress_bar.h"
#include "control/run_command.h"
#include "experiment/run_display.h"

namespace rcplan::cli {

// What the windows would show, headless: the trace pane and the cost pane go to
// their files when asked for, every message box and dialog text to standard error
// on its own line, progress to a bar. Everything else a window would draw is
// dropped.
class CliPresenter : public SilentDisplay, public HeadlessWindow {
public:
    PaneFile trace_pane;
    PaneFile cost_pane;
    std::optional<ProgressBar> progress_bar;
    std::FILE* messages = stderr;

    // The run command's messages, in their order.
    void show(const std::vector<RunMessage>& run_messages)
    {
        for (const RunMessage& message : run_messages)
            show_message(message.text());
    }

    // What a window would draw besides the panes is dropped.
    void trace(std::string_view line) override { trace_pane.append(line); }
    void clear_trace() override { trace_pane.clear(); }
    void cost_line(std::string_view line) override { cost_pane.append(line); }
    void clear_costs() override { cost_pane.clear(); }
    bool wants_trace() const override { return trace_pane.is_open(); }
    void progress(std::int32_t done, std::int32_t total) override
    {
        if (progress_bar)
            progress_bar->update(done, total);
    }

private:
    void show_message(std::string_view text)
    {
        if (progress_bar)
            progress_bar->finish();
        std::fwrite(text.data(), 1, text.size(), messages);
        std::fputc('\n', messages);
        std::fflush(messages);
    }
};

} // namespace rcplan::cli
