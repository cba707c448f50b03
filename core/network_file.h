#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/network.h"
#include "core/number_text.h"
#include "core/random_source.h"
#include "core/text_file.h"

namespace rcplan {

// Name of the file every random preparation writes, inside the result folder.
inline constexpr std::string_view generated_network_file_name = "siec_wygenerowana.txt";

// Largest network size a load accepts; a bigger file is refused before anything
// is allocated.
inline constexpr std::int32_t largest_loadable_size = 1000;

// Largest file a load reads: every line of the largest loadable network with room
// for leading blanks. A bigger file is refused before it fills memory.
inline constexpr std::size_t largest_loadable_file_bytes = std::size_t{24} * 3 * largest_loadable_size *
                                                          largest_loadable_size;

// A load refused for a reason other than a value that does not convert.
class NetworkLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of a network file that does not convert. what() is the message the
// window shows, "'<text>' is not a valid integer value", the text made readable by
// visible_text; line() is the file's line it stands on, counted from 1 (past the
// end of a short file: the line that would hold it).
class NetworkValueError : public ConversionError {
public:
    NetworkValueError(std::string_view text, std::size_t line);
    std::size_t line() const noexcept { return line_; }

private:
    std::size_t line_;
};

// The lines of a text, each without its line end (CR LF or LF). A last line end
// does not start another line; an empty text has no lines.
std::vector<std::string> text_lines(std::string_view text);

// The network file text: three lines per cell in position order (reporting flag,
// call weight, update weight), each ended by CR LF.
std::string network_file_text(const Network& network);

// The size a file of line_count lines gives: the root of (line_count / 3 rounded),
// rounded, both halves to even.
std::int32_t network_size_for_line_count(std::size_t line_count);

// Loads a network from a network file's text; a UTF-8 byte-order mark at its start
// is skipped. Throws NetworkValueError for a line that does not convert (an empty
// line, or the empty text past the end of a short file), NetworkLoadError for a
// size above largest_loadable_size. The caller's
// state is never touched: on success it takes the returned network.
struct LoadedNetwork {
    Network network;                 // total_call_weight is not computed by a load
    std::vector<std::string> lines;  // the file's lines, as the trace shows them
};
LoadedNetwork load_network_text(std::string_view text);

// Reads a network file whole (read_text_file, ended by `stop` when given); throws
// NetworkLoadError as soon as it holds more lines or bytes than a loadable network.
std::string read_network_file(const std::filesystem::path& path, const std::atomic<bool>* stop = nullptr);

// Random preparation before a run. For a random network every cell, in position
// order, gets reporting := 1 when a real draw is above 0.5 (else 0) and, when
// generate_weights is set, call_weight := below(100) then update_weight :=
// below(200); the grid is written to generated_file (unless that is empty) and
// generate_weights cleared. A loaded network is left alone. In both cases
// total_call_weight is recomputed.
void prepare_network(Network& network, RandomSource& random, bool& generate_weights, bool random_network,
                     const std::filesystem::path& generated_file);

// The network of a run's first random preparation from the generator's state,
// weights drawn and no file written: from the state 1 it is the network of a run
// with the seed "z ziarnem".
Network generate_network(std::int32_t size, RandomSource& random);

} // namespace rcplan
