#include "cli/pane_file.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace rcplan::cli {

PaneFile::~PaneFile()
{
    if (file_ && !standard_output_)
        std::fclose(file_);
    else if (file_)
        std::fflush(file_);
}

void PaneFile::open(const std::string& name)
{
    name_ = name;
    if (name == "-") {
        file_ = stdout;
        standard_output_ = true;
        return;
    }
    file_ = std::fopen(name.c_str(), "wb");
    if (!file_)
        throw std::system_error(errno, std::generic_category(), "cannot create file '" + name + "'");
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

void PaneFile::fail() const
{
    throw std::system_error(errno ? errno : EIO, std::generic_category(), "cannot write file '" + name_ + "'");
}

void PaneFile::append(std::string_view line)
{
    if (!file_)
        return;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF)
        fail();
}

void PaneFile::clear()
{
    if (!file_ || standard_output_)
        return;
    if (std::fflush(file_) != 0 || ::ftruncate(fileno(file_), 0) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
        fail();
}

void PaneFile::close()
{
    if (!file_)
        return;
    std::FILE* file = file_;
    file_ = nullptr;
    if (standard_output_) {
        if (std::fflush(file) != 0)
            fail();
        return;
    }
    if (std::fclose(file) != 0)
        fail();
}

} // namespace rcplan::cli
