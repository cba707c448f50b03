/*
 * Turns the TOML text of a plan into networks and a list of distinct settings, and derives the
 * seeds of repetitions. parse_plan scans the raw text for overlong keys before the parser sees it,
 * then checks the top level, the networks and the method blocks in turn. The value lists of a
 * block are counted by grid_size, multiplied out by expand_grid and gathered with those of the
 * other blocks; add_settings then drops repeats by their key. That comparison relies on
 * expand_grid having sorted the options of each setting. What the plan gets wrong is thrown as
 * PlanError, with the place in the message where it is known.
 */
#include "study/plan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <toml++/toml.h>
#include <unordered_set>

namespace rcplan::study {

namespace {

// Names are written with dashes, because parse_plan passes a key through option_name before
// looking it up. An option not listed here is refused in a method block.
constexpr std::array setting_options{
    std::string_view{"method"},       std::string_view{"iterations"},  std::string_view{"seed"},
    std::string_view{"population"},   std::string_view{"selection"},   std::string_view{"mode"},
    std::string_view{"elite-percent"}, std::string_view{"elite-size"}, std::string_view{"pc"},
    std::string_view{"pm"},           std::string_view{"operator"},    std::string_view{"neighbourhood"},
    std::string_view{"initial-set"},  std::string_view{"tabu-interval"}, std::string_view{"cost-model"},
    std::string_view{"threads"},      std::string_view{"seconds"},     std::string_view{"evaluations"},
};

// Lets a plan write elite_percent or elite-percent for the same option.
std::string option_name(std::string_view key)
{
    std::string name(key);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

// The text of one value as `rcplan run` would take it on its command line.
std::string value_text(const toml::node& node, const std::string& where)
{
    if (const auto* text = node.as_string())
        return text->get();
    if (const auto* integer = node.as_integer())
        return std::to_string(integer->get());
    if (const auto* real = node.as_floating_point()) {
        // to_chars without a format gives the shortest text that reads back as the same double,
        // which fits well within 64 characters. So 0.70 and 0.7 both become "0.7", and 1.0 becomes
        // "1" like the integer, giving equal settings one key. A quoted "0.70" is kept as written
        // and makes a key of its own.
        std::array<char, 64> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), real->get());
        return std::string(buffer.data(), result.ptr);
    }
    if (const auto* flag = node.as_boolean())
        return flag->get() ? "true" : "false";
    // Reached by tables, dates and a list inside a list, since value_list opens one level only.
    throw PlanError(where + ": a value must be a text, a number or a list of them");
}

std::vector<std::string> value_list(const toml::node& node, const std::string& where)
{
    std::vector<std::string> values;
    if (const auto* array = node.as_array()) {
        // An empty list would multiply the grid by zero and silently drop the whole block.
        if (array->empty())
            throw PlanError(where + ": the list is empty");
        for (const toml::node& item : *array)
            values.push_back(value_text(item, where));
    } else {
        values.push_back(value_text(node, where));
    }
    return values;
}

// The fallback is returned without a range check, so a caller can pass one outside the range to
// learn that the key is absent. A float such as 3.0 is refused, as is a number in quotes. `where`
// is put directly before the key and so brings its own separator.
std::int64_t integer_in(const toml::table& table, std::string_view key, std::int64_t fallback, std::int64_t low,
                        std::int64_t high, const std::string& where)
{
    const toml::node* node = table.get(key);
    if (!node)
        return fallback;
    const auto* integer = node->as_integer();
    if (!integer || integer->get() < low || integer->get() > high)
        throw PlanError(where + std::string(key) + " must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high));
    return integer->get();
}

// The most parts a dotted key of a plan may have. The TOML parser nests a table per
// part by recursion, and a key of a few hundred thousand parts would overflow its
// stack; a plan's keys have one or two.
constexpr std::size_t largest_key_parts = 64;

// Refuses a text with a dotted key (or table header) of more than
// largest_key_parts parts, found without parsing: dots outside strings and
// comments are counted from one separator (= , { } [ ] or a line end) to the next;
// the dot of a number (between two digits) is none.
void check_key_parts(std::string_view text)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Dots since the last separator; a key with n dots has n + 1 parts.
    std::size_t dots = 0;
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            // The closing mark to look for: three quotes when the string opens with three,
            // otherwise one. An empty string "" has only two, so it takes the second case and
            // closes on its next character.
            const std::string_view end = text.substr(i, 3) == std::string(3, c) ? text.substr(i, 3) : text.substr(i, 1);
            for (i += end.size(); i < text.size(); ++i) {
                // A backslash escapes the next character in double-quoted strings only, so that \"
                // does not end one; single-quoted TOML strings have no escapes.
                if (c == '"' && text[i] == '\\') {
                    ++i;
                } else if (text.substr(i, end.size()) == end) {
                    // Leaves i on the last closing quote, since the outer loop steps past it.
                    i += end.size() - 1;
                    break;
                } else if (text[i] == '\n') {
                    ++line;
                    if (end.size() == 1)
                        break;  // an unclosed string: the parser names it
                }
            }
            // The count of dots is kept over a string, because a quoted text can be one part of a
            // key: a."x.y".b counts two dots, not three.
            continue;
        }
        if (c == '#') {
            // Stops before the line end, so that the next round still counts the line and resets
            // the dots.
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
        } else if (c == '\n' || c == '=' || c == ',' || c == '{' || c == '}' || c == '[' || c == ']') {
            dots = 0;
            line += c == '\n';
        } else if (c == '.' && !(i > 0 && digit(text[i - 1]) && i + 1 < text.size() && digit(text[i + 1]))) {
            // 63 dots make 64 parts and pass; the 64th dot would begin a 65th part.
            if (++dots >= largest_key_parts)
                throw PlanError("plan: line " + std::to_string(line) + ": a key of more than " +
                                std::to_string(largest_key_parts) + " dotted parts");
        }
    }
}

std::string source_line(const toml::node& node)
{
    return "line " + std::to_string(node.source().begin.line);
}

} // namespace

// The text follows the order of the options, so equal settings get equal keys only when both are
// sorted. Sorted options {method: ga, pc: 0.7} give "method=ga pc=0.7".
std::string Setting::key() const
{
    std::string text;
    for (const auto& [name, value] : options) {
        if (!text.empty())
            text += ' ';
        text += name + '=' + value;
    }
    return text;
}

// An option that is absent and one set to an empty text look the same to the caller.
std::string Setting::value(std::string_view name) const
{
    for (const auto& [option, value] : options)
        if (option == name)
            return value;
    return {};
}

// Name and value are separate arguments, so a value with spaces stays in one piece. The method is
// passed like the other options, as "--method" and its value.
std::vector<std::string> Setting::run_arguments() const
{
    std::vector<std::string> arguments;
    for (const auto& [name, value] : options) {
        arguments.push_back("--" + name);
        arguments.push_back(value);
    }
    return arguments;
}

bool is_setting_option(std::string_view name)
{
    return std::find(setting_options.begin(), setting_options.end(), name) != setting_options.end();
}

std::size_t grid_size(const std::vector<std::pair<std::string, std::vector<std::string>>>& options)
{
    // No options at all make one setting, the empty product, which is also what expand_grid starts
    // from.
    std::size_t count = 1;
    for (const auto& [name, values] : options) {
        // Tested by division before the product is formed, as the product itself would wrap round
        // and could look small. The test for an empty list avoids dividing by zero.
        if (!values.empty() && count > std::numeric_limits<std::size_t>::max() / values.size())
            return std::numeric_limits<std::size_t>::max();
        count *= values.size();
    }
    return count;
}

namespace {

// "pc: 1000 values × pm: 1000 values" for the refusal of a grid.
std::string grid_shape(const std::vector<std::pair<std::string, std::vector<std::string>>>& options)
{
    // Options with a single value do not enlarge the grid and are left out; the text stays empty
    // when no option has several.
    std::string text;
    for (const auto& [name, values] : options)
        if (values.size() > 1)
            text += (text.empty() ? "" : " x ") + name + ": " + std::to_string(values.size()) + " values";
    return text;
}

std::string settings_refusal(std::size_t count,
                             const std::vector<std::pair<std::string, std::vector<std::string>>>& options)
{
    const std::string shape = grid_shape(options);
    // grid_size returns the largest size_t for a count that does not fit, so that value is put in
    // words instead of printed as a number.
    return "the grid has " +
           (count == std::numeric_limits<std::size_t>::max() ? std::string("more than 2^64") : std::to_string(count)) +
           " settings" + (shape.empty() ? "" : " (" + shape + ")") + "; a study takes at most " +
           std::to_string(largest_setting_count);
}

} // namespace

std::vector<Setting> expand_grid(const std::vector<std::pair<std::string, std::vector<std::string>>>& options)
{
    const std::size_t count = grid_size(options);
    if (count > largest_setting_count)
        throw PlanError(settings_refusal(count, options));
    // Starts with one setting without options, and each option replaces the list by its product
    // with the values. For method {ga}, pc {0.6, 0.7} and pm {0.01, 0.02} it grows from 1 to 1, 2
    // and 4, beginning with 0.6/0.01 and 0.6/0.02.
    std::vector<Setting> settings(1);
    for (const auto& [name, values] : options) {
        std::vector<Setting> next;
        next.reserve(settings.size() * values.size());
        for (const Setting& setting : settings) {
            for (const std::string& value : values) {
                Setting grown = setting;
                grown.options.emplace_back(name, value);
                next.push_back(std::move(grown));
            }
        }
        settings = std::move(next);
    }
    for (Setting& setting : settings) {
        // Each thread of the solver searches on its own, so its thread count is part of
        // what it finds: a solver setting names it, one thread unless it says otherwise.
        if (setting.value("method") == "solve" && setting.value("threads").empty())
            setting.options.emplace_back("threads", "1");
        // Sorted after the thread count is added, so that a solver setting with threads = 1
        // written out has the same key as one that got it here.
        std::sort(setting.options.begin(), setting.options.end());
    }
    return settings;
}

Plan parse_plan(std::string_view toml_text, const std::filesystem::path& base_folder)
{
    check_key_parts(toml_text);
    toml::table root;
    try {
        root = toml::parse(toml_text);
    } catch (const toml::parse_error& error) {
        throw PlanError("plan: line " + std::to_string(error.source().begin.line) + ": " +
                        std::string(error.description()));
    }
    Plan plan;
    plan.text = std::string(toml_text);
    // Unknown keys are refused because a misspelt one would otherwise go unnoticed: "repetition =
    // 30" would leave the plan at one repetition.
    for (const auto& [key, node] : root) {
        const std::string_view name = key.str();
        if (name != "name" && name != "seed" && name != "repetitions" && name != "network" && name != "method")
            throw PlanError("plan: " + source_line(node) + ": unknown key '" + std::string(name) +
                            "' (use name, seed, repetitions, [[network]] and [[method]])");
    }
    if (const toml::node* name = root.get("name")) {
        if (!name->as_string())
            throw PlanError("plan: name must be a text");
        plan.name = name->as_string()->get();
    }
    // The upper limit is 2^32 - 1, so the cast to 32 bits loses nothing.
    plan.seed = static_cast<std::uint32_t>(integer_in(root, "seed", 1, 0, 4294967295LL, "plan: "));
    plan.repetitions = static_cast<std::int32_t>(integer_in(root, "repetitions", 1, 1, 100000, "plan: "));

    // get_as gives null for a missing key and for one of another type, so network = "x" gets the
    // same message as no network.
    const toml::array* networks = root.get_as<toml::array>("network");
    if (!networks || networks->empty())
        throw PlanError("plan: no network: add a [[network]] block with file = \"...\" or size = N and seed = S");
    for (const toml::node& entry : *networks) {
        const toml::table* table = entry.as_table();
        const std::string where = "plan: [[network]] at " + source_line(entry) + ": ";
        if (!table)
            throw PlanError(where + "must be a table");
        NetworkSpec network;
        if (const toml::node* file = table->get("file")) {
            if (!file->as_string())
                throw PlanError(where + "file must be a text");
            // An absolute file name replaces base_folder altogether; that is how the path operator
            // / works.
            network.file = base_folder / std::filesystem::path(file->as_string()->get());
            // The default name for "nets/ring.txt" is "ring"; a name key further down overrides
            // it.
            network.name = network.file.stem().string();
            if (table->get("size") || table->get("seed"))
                throw PlanError(where + "give either file or size and seed, not both");
        } else {
            // The fallback 0 lies outside 1 to 100 and so means that size is absent; a written
            // size = 0 is already refused inside integer_in.
            network.size = static_cast<std::int32_t>(integer_in(*table, "size", 0, 1, 100, where));
            if (network.size == 0)
                throw PlanError(where + "give file = \"...\" or size = N (with seed = S)");
            network.seed = static_cast<std::uint32_t>(integer_in(*table, "seed", 1, 0, 4294967295LL, where));
            network.name = "random-" + std::to_string(network.size) + "-s" + std::to_string(network.seed);
        }
        if (const toml::node* name = table->get("name")) {
            if (!name->as_string())
                throw PlanError(where + "name must be a text");
            network.name = name->as_string()->get();
        }
        for (const auto& [key, value] : *table) {
            if (key.str() != "file" && key.str() != "size" && key.str() != "seed" && key.str() != "name")
                throw PlanError(where + "unknown key '" + std::string(key.str()) + "'");
        }
        plan.networks.push_back(std::move(network));
    }

    const toml::array* methods = root.get_as<toml::array>("method");
    if (!methods || methods->empty())
        throw PlanError("plan: no method: add a [[method]] block with method = \"ga\", \"tabu\" or \"solve\"");
    // Settings of all blocks, repeats included, gathered so that the limit applies to their sum.
    std::vector<Setting> listed;
    for (const toml::node& entry : *methods) {
        const toml::table* table = entry.as_table();
        const std::string where = "plan: [[method]] at " + source_line(entry);
        if (!table)
            throw PlanError(where + ": must be a table");
        std::vector<std::pair<std::string, std::vector<std::string>>> options;
        // A toml++ table is walked in key order, not in the order of the text, so rearranging the
        // lines of a block leaves the order of its settings as it was.
        for (const auto& [key, value] : *table) {
            const std::string name = option_name(key.str());
            if (!is_setting_option(name))
                throw PlanError(where + ": '" + std::string(key.str()) + "' is no option of a run");
            options.emplace_back(name, value_list(value, where + ": " + name));
        }
        if (!table->get("method"))
            throw PlanError(where + ": method = \"ga\", \"tabu\" or \"solve\" is missing");
        // Counted before the grid is made, so a plan of many blocks is refused as
        // early as one of a large grid.
        const std::size_t count = grid_size(options);
        // The subtraction cannot go below zero, since this same test has kept listed within the
        // limit. With 60000 settings listed, 40000 are left, and a block of 50000 is refused.
        if (count > largest_setting_count - listed.size())
            throw PlanError(where + ": " + settings_refusal(count, options) +
                            (listed.empty() ? "" : " (with the " + std::to_string(listed.size()) +
                                                       " settings of the blocks before it)"));
        std::vector<Setting> grid = expand_grid(options);
        listed.insert(listed.end(), std::make_move_iterator(grid.begin()), std::make_move_iterator(grid.end()));
    }
    add_settings(plan, std::move(listed));
    return plan;
}

void add_settings(Plan& plan, std::vector<Setting> settings)
{
    std::unordered_set<std::string> keys;
    keys.reserve(plan.settings.size() + settings.size());
    // The plan may already hold settings when this is called, and a new one is compared with those
    // as well as with the ones before it in the list.
    for (const Setting& setting : plan.settings)
        keys.insert(setting.key());
    std::size_t repeated = 0;
    std::string first_repeated;
    for (Setting& setting : settings) {
        std::string key = setting.key();
        // insert reports false for a key already present. Then the setting has not been moved and
        // stays whole, but the key has been handed over, so the line below builds it again.
        if (keys.insert(std::move(key)).second) {
            plan.settings.push_back(std::move(setting));
        } else if (repeated++ == 0) {
            first_repeated = setting.key();
        }
    }
    // One note covers the repeats of this call together, however many there are.
    if (repeated > 0)
        plan.notes.push_back(std::to_string(repeated) + (repeated == 1 ? " setting is" : " settings are") +
                             " listed again and run once (the first: " + first_repeated + ")");
}

std::uint32_t repetition_seed(std::uint32_t plan_seed, std::int32_t repetition) noexcept
{
    // Plan seed 1 and repetition 2 combine to 0x0000000100000002. The repetition is made unsigned
    // first, as a negative one would otherwise spread its sign bits over the half that holds the
    // plan seed. The sums and products wrap modulo 2^64, which the mixing relies on; changing a
    // constant or a shift gives existing plans other seeds.
    std::uint64_t z = (static_cast<std::uint64_t>(plan_seed) << 32 | static_cast<std::uint32_t>(repetition)) +
                      0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // Different pairs give different 64-bit values, but after the cut to 32 bits two repetitions
    // can share a seed.
    return static_cast<std::uint32_t>(z);
}

} // namespace rcplan::study
