#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rcplan::testing {

// The file's bytes; throws std::runtime_error when it cannot be opened.
std::string read_file(const std::filesystem::path& file);

// The file's bytes, or "<missing>" when there is no such file.
std::string file_text(const std::filesystem::path& file);
inline constexpr std::string_view missing_file_text = "<missing>";

// Writes `text` as the whole file; throws std::runtime_error when that fails.
void write_file(const std::filesystem::path& file, std::string_view text);

} // namespace rcplan::testing
