#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "ui/network_view.h"

namespace rcplan {

// The best-layout window Form2 behind "Optimum": draws the layout of the result
// folder's best-layout file with the network view's geometry, titled with the
// file's cost line.
class TForm2 : public LayoutWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // Hidden, caption "Form2", designed size; stands for re-creating the window at
    // the start of a run.
    void reset_to_design();

    // Reads <result_folder>/optimum and draws its first network_size x network_size
    // characters. On success the window is shown and an empty text returned. A file
    // that cannot be read, or a first line that is too short or holds a character
    // that is not a digit, gives its message (for example "'x' is not a valid
    // integer value"), passed to report_error and returned; the window is then not
    // shown (an open one keeps the freshly painted empty background).
    QString show_optimum(const std::filesystem::path& result_folder, std::int32_t network_size);

    // Shows a failure of show_optimum; by default a critical message box. Tests
    // replace it so that nothing blocks.
    std::function<void(const QString& message)> report_error;

private:
    void size_for(std::int32_t network_size);
};

} // namespace rcplan
