// The graph network file reader: any text either reads or is refused with a
// CellGraphError whose line is one of the text's (0 for the whole file). A graph
// read has a symmetric neighbour relation without repeats or loops, and its
// written text reads back as the same graph.
#include <algorithm>
#include <cstdint>

#include "core/cell_graph.h"
#include "tests/fuzz/fuzz_entries.h"

namespace rcplan::fuzz {

void cell_graph_file(std::string_view input)
{
    try {
        const CellGraph graph = read_cell_graph_text(input).graph;
        fuzz_check(graph.cell_count() >= 1, input);
        fuzz_check(graph.neighbour_start.size() == graph.cells.size() + 1, input);
        for (std::int32_t a = 0; a < graph.cell_count(); ++a) {
            const auto around = graph.neighbours(a);
            fuzz_check(std::is_sorted(around.begin(), around.end()), input);
            fuzz_check(std::adjacent_find(around.begin(), around.end()) == around.end(), input);
            for (const std::int32_t b : around) {
                fuzz_check(b != a && b >= 0 && b < graph.cell_count(), input);
                const auto back = graph.neighbours(b);
                fuzz_check(std::binary_search(back.begin(), back.end(), a), input);
            }
        }
        fuzz_check(read_cell_graph_text(cell_graph_text(graph)).graph == graph, input);
    } catch (const CellGraphError& error) {
        const auto lines = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) + 1;
        fuzz_check(error.line() <= lines, input);
    }
}

} // namespace rcplan::fuzz
