/*
 * Turns the solved stages of a branch and bound into checked text and back, and puts such text on
 * disk. Writer and reader share the format line, the fingerprint and the hash, so a change to the
 * line order or a number format on one side must be made on the other too. Reading checks the hash
 * over the whole text first, then the match with the pricer, then the stages one by one.
 */
#include "solver/exact_checkpoint.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace rcplan::solver {

namespace {

constexpr std::string_view format_line = "rcplan exact checkpoint 1";

// FNV-1a, 64 bits.
struct Hash {
    std::uint64_t value = 0xcbf29ce484222325u;
    void add(std::string_view text) noexcept
    {
        for (const char c : text) {
            // The cast keeps bytes above 127 from being sign-extended where char is signed, so the
            // hash is the same on each platform.
            value ^= static_cast<unsigned char>(c);
            value *= 0x100000001b3u;
        }
    }
};

std::string hex(std::uint64_t value)
{
    // Sixteen zero-padded digits and the closing null take 17 of the 20 bytes: 10 becomes
    // 000000000000000a. The reader relies on this width for layouts.
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, value);
    return buffer;
}

std::string fingerprint(const MaskPricer& pricer)
{
    Hash hash;
    std::string text = std::to_string(pricer.size()) +
                       (pricer.neighbourhood() == MaskMoves::hexagonal ? " hexagonal" : " six-moves");
    // The slash keeps the two weights apart: 1 and 23 give 1/23, 12 and 3 give 12/3, where bare
    // digits would both read 123.
    for (std::int32_t p = 0; p < pricer.cell_count(); ++p)
        text += " " + std::to_string(pricer.call_weight(p)) + "/" + std::to_string(pricer.update_weight(p));
    hash.add(text);
    return hex(hash.value);
}

[[noreturn]] void refuse(const std::string& why)
{
    throw ExactSolverError("not a usable checkpoint: " + why);
}

} // namespace

std::string checkpoint_text(const MaskPricer& pricer, const DollStages& stages)
{
    std::string text = std::string(format_line) + "\n";
    text += "network " + fingerprint(pricer) + "\n";
    text += "cells " + std::to_string(pricer.cell_count()) + "\n";
    text += "first " + std::to_string(stages.first) + "\n";
    // The stage arrays are indexed by cell, so entries before first are skipped, and with first
    // equal to the cell count no stage line is written.
    for (std::int32_t k = stages.first; k < pricer.cell_count(); ++k) {
        const auto at = static_cast<std::size_t>(k);
        text += "stage " + std::to_string(k) + " " + std::to_string(stages.optimum[at]) + " " +
                hex(stages.layout[at]) + " " + std::to_string(stages.nodes[at]) + "\n";
    }
    Hash hash;
    hash.add(text);
    return text + "check " + hex(hash.value) + "\n";
}

DollStages read_checkpoint_text(const MaskPricer& pricer, std::string_view text)
{
    // The last line holds the hash of everything before it.
    const std::size_t check_at = text.rfind("check ");
    // A text without a check has to be refused here, since substr at npos below would throw
    // std::out_of_range instead.
    if (text.substr(0, format_line.size()) != format_line || check_at == std::string_view::npos)
        refuse("it is no rcplan exact checkpoint (of this version)");
    Hash hash;
    hash.add(text.substr(0, check_at));
    // The comparison runs to the end of the text, so anything after the check line's newline fails
    // too.
    if (text.substr(check_at) != "check " + hex(hash.value) + "\n")
        refuse("it is damaged (its check does not match its lines)");

    std::istringstream lines{std::string(text.substr(0, check_at))};
    std::string line;
    // The test above compares only a prefix: a first line ending in 12 instead of 1 passes it and
    // is caught here.
    if (!std::getline(lines, line) || line != format_line)
        refuse("it is no rcplan exact checkpoint (of this version)");
    const auto field = [&](const std::string& name) {
        std::string word, value;
        if (!std::getline(lines, line) || !(std::istringstream(line) >> word >> value) || word != name)
            refuse("it is damaged (no " + name + " line)");
        return value;
    };
    if (field("network") != fingerprint(pricer))
        refuse("it was written for another network or cost model");
    const std::int32_t cells = pricer.cell_count();
    if (field("cells") != std::to_string(cells))
        refuse("it was written for another network");
    DollStages stages;
    try {
        stages.first = std::stoi(field("first"));
    } catch (const std::logic_error&) {
        refuse("it is damaged (its first stage is no number)");
    }
    // A first stage equal to the cell count is valid and means that no stage is solved yet; the
    // loop below then reads nothing.
    if (stages.first < 1 || stages.first > cells)
        refuse("it is damaged (its first stage is out of range)");
    const auto size = static_cast<std::size_t>(cells);
    stages.optimum.assign(size, 0);
    stages.layout.assign(size, 0);
    stages.nodes.assign(size, 0);
    for (std::int32_t k = stages.first; k < cells; ++k) {
        std::string word, layout;
        std::int32_t at = -1;
        std::int64_t optimum = 0, nodes = 0;
        // Requiring the expected number catches stages left out, repeated or swapped. The layout
        // is read as a word because its digits are hexadecimal.
        if (!std::getline(lines, line) || !(std::istringstream(line) >> word >> at >> optimum >> layout >> nodes) ||
            word != "stage" || at != k || layout.size() != 16)
            refuse("it is damaged (stage " + std::to_string(k) + ")");
        try {
            stages.layout[static_cast<std::size_t>(k)] = std::stoull(layout, nullptr, 16);
        } catch (const std::logic_error&) {
            refuse("it is damaged (stage " + std::to_string(k) + ")");
        }
        stages.optimum[static_cast<std::size_t>(k)] = optimum;
        stages.nodes[static_cast<std::size_t>(k)] = nodes;
    }
    if (std::getline(lines, line))
        refuse("it is damaged (lines after its last stage)");
    return stages;
}

void write_checkpoint_file(const std::filesystem::path& path, const std::string& text)
{
    // The temporary file lies in the target's directory, and so on its file system, which the
    // rename needs to replace the target in one step.
    const std::filesystem::path temporary = path.string() + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot write " + temporary.string());
    std::size_t written = 0;
    while (written < text.size()) {
        const ::ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure, or the loop could spin forever. errno is
        // saved first because close may change it.
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), "cannot write " + temporary.string());
        }
        written += static_cast<std::size_t>(n);
    }
    // The flush has to come before the rename: otherwise a crash could leave the new name on a
    // file whose contents never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot write " + temporary.string());
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        throw std::system_error(error, "cannot replace " + path.string());
}

} // namespace rcplan::solver
