/*
 * Reads and writes whole files for the tests in binary mode, so bytes and line ends pass
 * unchanged.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rcplan::testing {

std::string read_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string file_text(const std::filesystem::path& file)
{
    std::error_code error;
    // The error_code overload reports a missing path as false instead of throwing; a folder also
    // yields the missing text.
    if (!std::filesystem::is_regular_file(file, error))
        return std::string(missing_file_text);
    return read_file(file);
}

void write_file(const std::filesystem::path& file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Takes the length from the view, so embedded zero bytes are written too.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace rcplan::testing
