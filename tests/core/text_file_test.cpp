#include "core/text_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "tests/support/temporary_folder.h"

namespace rcplan {
namespace {

namespace fs = std::filesystem;

// Returns the message of the std::system_error the action throws. An action that succeeds gives
// "no error", which matches none of the expected messages, and an exception of another type passes
// through and fails the test.
std::string error_text(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::system_error& error) {
        return error.what();
    }
    return "no error";
}

// The folder's entries, so a failed write can be seen to leave no temporary file.
std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted to be comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A file-size limit for this process with SIGXFSZ ignored, so a write past it
// fails with EFBIG as on a full disk; the old limit comes back when it goes.
class FileSizeLimit {
public:
    // The limit and the signal handling belong to the whole process, so the object should live
    // just around the write under test. The signal is ignored before the limit drops, because its
    // default action ends the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &kept_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = kept_;
        // Lowering the soft limit alone leaves the hard one in place, so an unprivileged process
        // can raise it back.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse: the limit goes up while the signal is still ignored.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &kept_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit kept_{};
    void (*previous_)(int) = SIG_DFL;
};

TEST(TextFile, ErrorsNameTheFileAndTheReasonOnce)
{
    EXPECT_EQ(file_error(ENOENT, "cannot open file", "a/b.txt").what(),
              std::string("cannot open file 'a/b.txt': No such file or directory"));
    // Error number 0 carries no reason, so the general input/output error stands in for it.
    EXPECT_EQ(file_error(0, "cannot write file", "x").what(), std::string("cannot write file 'x': Input/output error"));
    EXPECT_EQ(not_regular_file_error(S_IFIFO, "cannot create file", "p").what(),
              std::string("cannot create file 'p': Is a named pipe (FIFO), not a regular file"));
}

TEST(TextFile, ReplacesAFileWholeAndKeepsItsPermissions)
{
    testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "optimum";
    write_text_file(file, "first\r\n");
    ::chmod(file.c_str(), 0640);
    // The mode 0640 differs from the 0644 a new file commonly gets, so a replacement that did not
    // take over the old permissions would be noticed.
    write_text_file(file, "second\r\n");
    EXPECT_EQ(read_text_file(file), "second\r\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"optimum"});
}

TEST(TextFile, ASymbolicLinkIsFollowed)
{
    testing::TemporaryFolder folder;
    fs::create_directories(folder.path() / "real");
    write_text_file(folder.path() / "real/optimum", "old");
    // The relative target is resolved from the link's own folder, not from the working directory.
    fs::create_symlink("real/optimum", folder.path() / "optimum");
    write_text_file(folder.path() / "optimum", "new");
    // Replacing the link itself would leave a regular file here and the old text in real/optimum.
    EXPECT_TRUE(fs::is_symlink(folder.path() / "optimum"));
    EXPECT_EQ(read_text_file(folder.path() / "real/optimum"), "new");
}

// A write that fails half way (here a file-size limit, as a full disk) leaves the
// old file as it was and no temporary file behind.
TEST(TextFile, AFailedWriteKeepsTheOldFile)
{
    testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "optimum";
    write_text_file(file, "old layout\r\nKoszt optymalnego ukladu: 1\r\n");
    std::string error;
    {
        // The inner block ends the limit before the checks. 4096 bytes are fewer than the 10000
        // written, so the write starts but cannot finish.
        FileSizeLimit limit(4096);
        error = error_text([&] { write_text_file(file, std::string(10000, '1')); });
    }
    EXPECT_EQ(error, "cannot write file '" + file.string() + "': File too large");
    EXPECT_EQ(read_text_file(file), "old layout\r\nKoszt optymalnego ukladu: 1\r\n");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"optimum"});
}

// Whatever is in the way is refused with its kind, at once, and left alone.
TEST(TextFile, APathThatIsNotARegularFileIsRefusedWithItsKind)
{
    testing::TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path directory = folder.path() / "folder";
    fs::create_directories(directory);
    const fs::path socket_path = folder.path() / "socket";
    const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    // Binding creates the socket's entry in the folder; no one has to listen for the path to be in
    // the way.
    ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {fifo, "Is a named pipe (FIFO), not a regular file"},
        {directory, "Is a directory"},
        {socket_path, "Is a socket, not a regular file"},
        {"/dev/null", "Is a character device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const std::string expected = "cannot create file '" + c.path.string() + "': " + c.reason;
        EXPECT_EQ(error_text([&] { write_text_file(c.path, "text"); }), expected);
        // Should the open succeed by mistake, the descriptor it returns is closed again and the
        // text "no error" fails the comparison.
        EXPECT_EQ(error_text([&] { ::close(open_regular_file_for_writing(c.path, O_CREAT | O_TRUNC)); }), expected);
    }
    ::close(socket_fd);
    // The names are in sorted order, as entries() returns them; a temporary file or a replaced
    // entry would change the list.
    EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"fifo", "folder", "socket"}));
}

TEST(TextFile, ReadingANamedPipeNeverBlocksForEver)
{
    testing::TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // No writer at all: refused once the wait for one is over.
    EXPECT_EQ(error_text([&] { read_text_file(fifo, {}, std::chrono::milliseconds(100)); }),
              "cannot read file '" + fifo.string() + "': Is a named pipe (FIFO) that no program writes to");

    // A writer that comes while the read waits is read to its end.
    std::thread writer([&] {
        // Opening a pipe for writing blocks until a reader has it open, so the thread and the read
        // below meet here whichever comes first.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        static_cast<void>(::write(fd, "1\r\n", 3));
        // The pause lets the reader find the pipe empty while the writer still holds it open. That
        // is not the end of the text, which comes when the writer closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        static_cast<void>(::write(fd, "2\r\n", 3));
        ::close(fd);
    });
    EXPECT_EQ(read_text_file(fifo, {}, std::chrono::seconds(10)), "1\r\n2\r\n");
    // The thread uses fifo by reference and must be joined before it is destroyed, or
    // std::terminate is called.
    writer.join();
}

// A stop flag ends every wait of a read: for a pipe's first writer, for data from
// a writer that sends none, for a terminal's input; nothing is returned as read.
TEST(TextFile, AStopFlagEndsAReadThatWaits)
{
    testing::TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string stopped = "cannot read file '" + fifo.string() + "': Interrupted system call";
    for (const bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "a writer that sends nothing" : "no writer");
        // O_RDWR opens a pipe without waiting for a reader and keeps a writer on it.
        const int held = writer ? ::open(fifo.c_str(), O_RDWR | O_NONBLOCK) : -1;
        std::atomic<bool> stop{false};
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            stop = true;
        });
        EXPECT_EQ(error_text([&] { read_text_file(fifo, {}, std::chrono::seconds(60), &stop); }), stopped);
        stopper.join();
        if (held >= 0)
            ::close(held);
    }
    // Set before the read: nothing is read at all, not even a regular file.
    std::atomic<bool> stop{true};
    const fs::path file = folder.path() / "file";
    write_text_file(file, "1\r\n");
    EXPECT_EQ(error_text([&] { read_text_file(file, {}, pipe_writer_wait, &stop); }),
              "cannot read file '" + file.string() + "': Interrupted system call");
    // Unset, it changes nothing.
    stop = false;
    EXPECT_EQ(read_text_file(file, {}, pipe_writer_wait, &stop), "1\r\n");
    EXPECT_EQ(read_text_file("/dev/null", {}, pipe_writer_wait, &stop), "");
}

TEST(TextFile, ReadErrorsNameTheFile)
{
    testing::TemporaryFolder folder;
    EXPECT_EQ(error_text([&] { read_text_file(folder.path() / "missing"); }),
              "cannot open file '" + (folder.path() / "missing").string() + "': No such file or directory");
    // A folder exists, so the message says "cannot read" where the missing file gives "cannot
    // open".
    EXPECT_EQ(error_text([&] { read_text_file(folder.path()); }),
              "cannot read file '" + folder.path().string() + "': Is a directory");
}

} // namespace
} // namespace rcplan
