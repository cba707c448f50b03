#include <gtest/gtest.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "core/text_file.h"
#include "experiment/eksperyment.h"
#include "tests/support/temporary_folder.h"

namespace rcplan {
namespace {

using Json = nlohmann::ordered_json;

// Records shaped like the real ones: nested arrays, an empty array, texts that a
// JSON writer escapes (a line end, a quote, Polish letters).
Json record(int number)
{
    Json stats = Json::array();
    for (int g = 0; g < number % 3 + 1; ++g)
        stats.push_back({g, 1.5 * g, 2.25, 1e-7 * number});
    Json json;
    json["stats"] = stats;
    json["method"] = number % 2 ? "Przeszukiwanie z Tabu" : "Algorytm genetyczny";
    json["empty"] = Json::array();
    json["odd"] = "line\nend \"quoted\" " + std::to_string(number);
    json["nested"] = {{"a", Json::object()}, {"b", {1, {2, 3}}}};
    return json;
}

// What a JSON writer gives for the first `count` records, written whole.
std::string whole(const std::vector<Json>& records, std::size_t count)
{
    Json array = Json::array();
    for (std::size_t i = 0; i < count; ++i)
        array.push_back(records[i]);
    return array.dump(2) + "\n";
}

class HistoryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 6; ++i)
            records.push_back(record(i));
    }
    void write(HistoryFile& file, std::size_t count)
    {
        file.write(count, [&](std::size_t i) { return records.at(i).dump(2); });
    }

    testing::TemporaryFolder folder;
    std::filesystem::path path = folder.path() / "history.json";
    std::vector<Json> records;
};

// Every state of the file, record by record, is the whole array as a JSON writer
// puts it, whether records come one at a time, several at once or not at all.
TEST_F(HistoryFileTest, AppendsGiveTheSameBytesAsAWholeWrite)
{
    HistoryFile file(path);
    for (const std::size_t count : {0u, 0u, 1u, 2u, 2u, 5u, 6u}) {
        SCOPED_TRACE(count);
        write(file, count);
        EXPECT_EQ(read_text_file(path), whole(records, count));
    }
}

// A file replaced or edited behind the writer's back is written whole again.
TEST_F(HistoryFileTest, AFileChangedMeanwhileIsWrittenWhole)
{
    HistoryFile file(path);
    write(file, 2);
    write_text_file(path, "not json");
    write(file, 3);
    EXPECT_EQ(read_text_file(path), whole(records, 3));
    std::filesystem::remove(path);
    write(file, 4);
    EXPECT_EQ(read_text_file(path), whole(records, 4));
}

// A disk that fills (here a file-size limit) while records are appended keeps the
// records written before as a valid array; the message names the file.
TEST_F(HistoryFileTest, AFailedAppendKeepsTheRecordsBefore)
{
    HistoryFile file(path);
    write(file, 2);
    const std::string before = read_text_file(path);

    rlimit kept{};
    ::getrlimit(RLIMIT_FSIZE, &kept);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = kept;
    limit.rlim_cur = before.size() + 40;  // room for part of the next record only
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    try {
        write(file, 4);
    } catch (const std::system_error& failure) {
        error = failure.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(error, "cannot write file '" + path.string() + "': File too large");
    EXPECT_EQ(read_text_file(path), before);
    write(file, 4);  // and with room again it goes on
    EXPECT_EQ(read_text_file(path), whole(records, 4));
}

} // namespace
} // namespace rcplan
