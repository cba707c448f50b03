// Replays every saved fuzz input (the seeds in corpus/ and the inputs that once
// broke a reader in regression/) through the same entry functions the fuzz
// targets use, so a fault found once stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_entries.h"
#include "tests/support/files.h"

namespace rcplan::fuzz {

// Names a target in the test's parameter line.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

namespace {

const std::filesystem::path inputs_root = RCPLAN_FUZZ_INPUTS_DIR;

std::vector<std::filesystem::path> inputs_of(std::string_view target, std::string_view kind)
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = inputs_root / kind / target;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsAndRegressionInputsKeepEveryPromise)
{
    const Target& target = GetParam();
    const auto seeds = inputs_of(target.name, "corpus");
    EXPECT_FALSE(seeds.empty()) << "no seeds in corpus/" << target.name;
    auto all = seeds;
    const auto regressions = inputs_of(target.name, "regression");
    all.insert(all.end(), regressions.begin(), regressions.end());
    for (const auto& file : all) {
        SCOPED_TRACE(file.string());
        set_input_name(file.string());
        target.entry(rcplan::testing::read_file(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(targets().begin(), targets().end()),
                         [](const ::testing::TestParamInfo<Target>& param) { return std::string(param.param.name); });

} // namespace
} // namespace rcplan::fuzz
