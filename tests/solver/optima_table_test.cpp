// docs/OPTIMA.md, the table of proven optima and lower bounds: every layout of its
// rows on the repository's example networks priced again by each model's
// literal pricing, its bound checked against it, and the proven 4 x 4 rows proven
// again. The benchmark networks' rows are checked by tools/check_optima.sh.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/cost/layout_cost.h"
#include "core/cost/literature_cost.h"
#include "core/network_file.h"
#include "core/text_file.h"
#include "solver/exact_branch_and_bound.h"
#include "solver/exact_pricer.h"

namespace rcplan::solver {
namespace {

// Three steps up from the test data folder: /r/a/b/c gives /r. A trailing slash in the definition
// would use up one of the steps.
const std::filesystem::path repository =
    std::filesystem::path(RCPLAN_TEST_DATA_DIR).parent_path().parent_path().parent_path();

struct Row {
    std::string network;
    std::string model;
    std::string status;
    double cost = 0;
    std::int64_t total = 0;
    double lower = 0;
    std::int64_t lower_total = 0;
    std::string layout;
};

// Strips blanks and backquotes from both ends, so " `0110` " gives "0110". Text of nothing else
// has no first position, and substr would throw on it, hence the empty result.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" `");
    const auto last = text.find_last_not_of(" `");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::vector<Row> example_rows()
{
    std::istringstream table(read_text_file(repository / "docs" / "OPTIMA.md"));
    std::vector<Row> rows;
    for (std::string line; std::getline(table, line);) {
        if (line.rfind("| examples/", 0) != 0)
            continue;
        // Dropping the leading bar makes the network field 0; otherwise an empty field would come
        // first and shift the others.
        std::vector<std::string> fields;
        std::istringstream cells(line.substr(1));
        for (std::string cell; std::getline(cells, cell, '|');)
            fields.push_back(trimmed(cell));
        // The layout is read from field 11, so a shorter line cannot be a full row.
        if (fields.size() < 12)
            continue;
        // Fields 7 to 10 are not used. A number that does not parse throws, which fails the test
        // instead of dropping the row.
        rows.push_back(Row{fields[0], fields[1], fields[2], std::stod(fields[3]), std::stoll(fields[4]),
                           std::stod(fields[5]), std::stoll(fields[6]), fields[11]});
    }
    return rows;
}

TEST(OptimaTable, ExampleRowsPricedAgain)
{
    const std::vector<Row> rows = example_rows();
    // Lines that do not match are skipped silently, so without this minimum a reformatted table
    // would pass with nothing checked.
    ASSERT_GE(rows.size(), 8u) << "the table's rows of the example networks";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.network + " " + row.model);
        Network network = load_network_text(read_network_file(repository / (row.network + ".txt"))).network;
        network.compute_total_call_weight();
        ASSERT_EQ(row.layout.size(), static_cast<std::size_t>(network.cell_count()));
        std::vector<std::int32_t> layout;
        for (const char flag : row.layout)
            layout.push_back(flag == '1' ? 1 : 0);
        // Must come before the pricing below, which takes no layout argument and reads the flags
        // from the network.
        network.set_layout(layout);
        const std::optional<CostModel> model = cost_model_from_name(row.model);
        ASSERT_TRUE(model);
        const double cost =
            *model == CostModel::literature ? reference_literature_cost(network) : reference_layout_cost(network);
        EXPECT_NEAR(cost, row.cost, 1e-12 * cost);
        // The cost is the total divided by the call weight, so multiplying back and rounding
        // recovers the exact integer; the doubles themselves are compared with a small relative
        // tolerance.
        EXPECT_EQ(std::llround(cost * static_cast<double>(network.total_call_weight)), row.total);
        EXPECT_LE(row.lower_total, row.total);
        EXPECT_NEAR(row.lower, static_cast<double>(row.lower_total) / static_cast<double>(network.total_call_weight),
                    1e-12 * row.lower);
        if (row.status == "proven") {
            EXPECT_EQ(row.lower_total, row.total);
            // Larger proven rows get the pricing checks above but no new search.
            if (network.size() <= 4) {
                const MaskPricer pricer(network, mask_moves(*model));
                const ExactResult optimum = branch_and_bound(pricer, {});
                // Only the totals are compared: a different layout with the same total is just as
                // optimal.
                EXPECT_EQ(optimum.total, row.total);
            }
        } else {
            // A status other than these two words fails here.
            EXPECT_EQ(row.status, "bound");
        }
    }
}

} // namespace
} // namespace rcplan::solver
