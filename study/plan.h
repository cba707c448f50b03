#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rcplan::study {

// A plan that cannot be read: the message names the key or line at fault.
class PlanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One network of a study: a network file, or a network generated from a size and a
// seed (written to a file once, so that every task and its replay use the same one).
struct NetworkSpec {
    std::string name;            // shown in reports: the file's stem, or "random-N-sSEED"
    std::filesystem::path file;  // empty for a generated network until it is written
    std::int32_t size = 0;       // generated: cells a side
    std::uint32_t seed = 0;      // generated: the random state it is drawn from

    bool generated() const noexcept { return size > 0; }
};

// One point of a grid: a method and the options of `rcplan run` that set it, by
// option name without the dashes, sorted by name so that equal settings have one key.
struct Setting {
    std::vector<std::pair<std::string, std::string>> options;  // includes "method"

    // "method=ga pc=0.7 population=50 ...": the setting's identity in the store.
    std::string key() const;
    // The value of an option, or an empty text.
    std::string value(std::string_view name) const;
    // The options as arguments of `rcplan run` ("--population", "50", ...).
    std::vector<std::string> run_arguments() const;
};

// The most settings a study takes: a grid above it is refused before it is built.
inline constexpr std::size_t largest_setting_count = 100000;

// The longest plan file a study reads; a longer one is refused before it fills memory.
inline constexpr std::size_t largest_plan_file_bytes = std::size_t{4} << 20;

struct Plan {
    std::string name = "study";
    std::uint32_t seed = 1;      // seeds of the repetitions derive from it
    std::int32_t repetitions = 1;
    std::vector<NetworkSpec> networks;
    std::vector<Setting> settings;
    std::string text;            // the plan as given, kept in the store
    // What the plan says twice and is run once, as lines for the user.
    std::vector<std::string> notes;
};

// Options a method block may set: those of `rcplan run` that change what a run does.
bool is_setting_option(std::string_view name);

// Every combination of the listed values, in the order the options are given, the
// last option changing fastest. Each setting gets `method` too. A solver's setting
// (method "solve") without a thread count gets threads = 1: the solver's thread
// count changes what it finds, so its setting names it. A grid of more than
// largest_setting_count settings is refused (PlanError) before any is made.
std::vector<Setting> expand_grid(const std::vector<std::pair<std::string, std::vector<std::string>>>& options);

// The number of settings expand_grid makes of `options`, or SIZE_MAX when that
// does not fit a size_t.
std::size_t grid_size(const std::vector<std::pair<std::string, std::vector<std::string>>>& options);

// Appends to the plan the settings whose keys it does not hold yet, in their
// order; those it holds (or that come twice) are run once, which a note of the
// plan says, naming the first of them. Time and memory grow with the count.
void add_settings(Plan& plan, std::vector<Setting> settings);

// Reads a plan in TOML. File names in it are taken relative to `base_folder`.
// Throws PlanError.
Plan parse_plan(std::string_view toml_text, const std::filesystem::path& base_folder);

// The seed of repetition r (from 0) of a plan: the low 32 bits of SplitMix64 applied
// to (plan seed << 32 | r). The same for every setting and network, so settings are
// compared on the same random streams.
std::uint32_t repetition_seed(std::uint32_t plan_seed, std::int32_t repetition) noexcept;

} // namespace rcplan::study
