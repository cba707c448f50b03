#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace rcplan {

// A text quoted in a message, readable whatever it holds: printable text as it
// is; tab, CR, LF and NUL as \t, \r, \n, \0; other control and invisible
// characters as \xNN or \uNNNN; bytes that are no UTF-8 as \xNN. Longer than
// `longest` characters, it is cut there and ends in "...".
std::string visible_text(std::string_view text, std::size_t longest = 60);

// Every file error of the program is a std::system_error whose what() names the
// file and gives the reason once: "<action> '<file>': <reason>", for example
// "cannot create file 'Files/optimum': Is a directory". The actions used are
// "cannot open file", "cannot read file", "cannot create file", "cannot write file".
std::system_error file_error(int error, std::string_view action, const std::filesystem::path& path);
[[noreturn]] void throw_file_error(int error, std::string_view action, const std::filesystem::path& path);

// The error for a path that is not a regular file where one is expected, with its
// kind as the reason: "... 'Files/optimum': Is a named pipe (FIFO), not a regular file".
// `mode` is the st_mode of the file found there.
std::system_error not_regular_file_error(unsigned mode, std::string_view action, const std::filesystem::path& path);

// How long a read waits for a named pipe's first writer before it gives up.
inline constexpr std::chrono::seconds pipe_writer_wait{5};

// Reads a whole file. A named pipe or device is read without ever blocking in
// open(): a pipe that no writer opens within `writer_wait` is refused, and
// later waits for data end on the signals that end the program, or when `stop`
// is given (a flag a stop signal sets), as soon as it is set: the read then
// throws file_error(EINTR, "cannot read file"). `on_chunk`, when given, sees
// every piece as it is read and may throw to stop a read that grows too large.
// Throws file_error("cannot open file" / "cannot read file").
std::string read_text_file(const std::filesystem::path& path,
                           const std::function<void(std::string_view)>& on_chunk = {},
                           std::chrono::milliseconds writer_wait = pipe_writer_wait,
                           const std::atomic<bool>* stop = nullptr);

// Replaces a file whole: the text goes to a temporary file in the same folder,
// which is renamed over the old file once it is completely written and closed, so
// the path holds the old file or the new one, never a part. A symbolic link is
// followed and the file it names replaced; an existing file keeps its permissions.
// A folder or a special file at the path is refused before anything is written.
// Throws file_error("cannot create file" / "cannot write file") naming `path`.
void write_text_file(const std::filesystem::path& path, std::string_view text);

// Opens a regular file for writing (open(2) flags added to O_WRONLY) without
// blocking: a named pipe or device at the path is refused with its kind. Returns
// the descriptor; throws file_error("cannot create file").
int open_regular_file_for_writing(const std::filesystem::path& path, int flags);

// Writes all of `text` to a descriptor, restarting after interruptions. Returns 0,
// or the errno of the failed write.
int write_all(int fd, std::string_view text) noexcept;

} // namespace rcplan
