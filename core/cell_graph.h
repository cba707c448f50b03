#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/network.h"

namespace rcplan {

// A network of any shape: cells with their weights and reporting flags, each
// with its own list of neighbours, and optionally the site of each cell. Cells are
// numbered 0 .. cell_count - 1 in the order of the file's rows; layouts and layout
// texts of a graph network use that order. The neighbour relation is symmetric
// and holds no cell twice and no cell as its own neighbour.
struct CellGraph {
    // How the sites are given: not at all, as plane coordinates (x, y), or as
    // degrees (lon, lat), which plane_x / plane_y hold projected to kilometres.
    enum class Sites { none, plane, degrees };

    std::vector<std::string> ids;
    std::vector<Cell> cells;
    std::vector<std::int32_t> neighbour_start;  // cell_count + 1 entries: cell i's neighbours are
    std::vector<std::int32_t> neighbour_list;   // neighbour_list[neighbour_start[i] .. neighbour_start[i + 1])
    Sites sites = Sites::none;
    std::vector<double> site_x, site_y;    // as given (x, y or lon, lat); empty without sites
    std::vector<double> plane_x, plane_y;  // the sites in the plane the geometry works in

    std::int32_t cell_count() const noexcept { return static_cast<std::int32_t>(cells.size()); }
    std::int64_t edge_count() const noexcept { return static_cast<std::int64_t>(neighbour_list.size()) / 2; }
    std::span<const std::int32_t> neighbours(std::int32_t cell) const noexcept
    {
        const auto first = static_cast<std::size_t>(neighbour_start[static_cast<std::size_t>(cell)]);
        const auto last = static_cast<std::size_t>(neighbour_start[static_cast<std::size_t>(cell) + 1]);
        return {neighbour_list.data() + first, last - first};
    }
    std::int64_t total_call_weight() const noexcept;
    std::vector<std::int32_t> layout() const;

    friend bool operator==(const CellGraph&, const CellGraph&) = default;
};

// The largest graph network a read accepts, in cells and in bytes of its file.
inline constexpr std::int32_t largest_graph_cells = 2'000'000;
inline constexpr std::size_t largest_graph_file_bytes = std::size_t{256} << 20;

// A fault of a graph file: what() is "line N: reason" (line 1 is the header), the
// reason alone for a fault of the whole file; line() is N, 0 for the whole file.
class CellGraphError : public std::runtime_error {
public:
    CellGraphError(std::size_t line, const std::string& reason);
    std::size_t line() const noexcept { return line_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    std::size_t line_;
    std::string reason_;
};

struct CellGraphReadOptions {
    // Computed neighbours further apart than this (in the plane's units:
    // kilometres for lon/lat sites) are not neighbours. Explicit lists are kept.
    std::optional<double> max_neighbour_distance;
};

struct CellGraphRead {
    CellGraph graph;
    // Said once after a read that changed something quietly, such as neighbours
    // listed on one side only; empty otherwise.
    std::string note;
};

// Reads a graph network file's text (see docs/NETWORKS.md). Throws CellGraphError
// for the first fault, naming its line.
CellGraphRead read_cell_graph_text(std::string_view text, const CellGraphReadOptions& options = {});
// Reads the file, refusing it as soon as it holds more than largest_graph_file_bytes.
// File errors are std::system_error naming the file.
CellGraphRead read_cell_graph_file(const std::filesystem::path& path, const CellGraphReadOptions& options = {});

// The file text of a graph: a header, one row per cell with every neighbour listed
// ("-" for none), the sites in the columns they were given in. Line ends LF.
std::string cell_graph_text(const CellGraph& graph);

// Whether a network file is a graph file rather than a grid file: its name ends
// in ".csv", or its first line is a header with a column "id". `head` is the
// start of the file (its first line is enough).
bool looks_like_cell_graph(const std::filesystem::path& path, std::string_view head);
// The same for a file on disk, reading only its first line; false for a file that
// cannot be read (the reader then says why).
bool is_cell_graph_file(const std::filesystem::path& path);

// The square grid as a graph: cell ids "0" .. "N*N-1" in position order, the
// literature's six hexagonal neighbours (odd columns shifted down), the centres of
// the hexagons as plane sites.
CellGraph grid_cell_graph(const Network& network);

// The graph's ordinary cells' components and some figures, for `network info`.
struct CellGraphSummary {
    std::int32_t cells = 0;
    std::int64_t edges = 0;
    std::int32_t smallest_degree = 0;
    std::int32_t largest_degree = 0;
    std::int32_t components = 0;
    std::int32_t isolated = 0;  // cells without neighbours
    std::int64_t total_call = 0;
    std::int64_t total_update = 0;
    std::int32_t reporting = 0;
};
CellGraphSummary summarize(const CellGraph& graph);

// Fills the neighbour lists of the given cells (all of a generated network) with
// the Delaunay neighbours of their sites among all sites: the cells whose Voronoi
// regions share an edge of positive length. Cells whose regions meet in one point
// only (four or more sites on a circle) are not neighbours. Pairs further apart
// than max_distance are left out. `pairs` receives each pair once (a < b).
// Requires plane sites for every cell, none two alike.
void delaunay_neighbour_pairs(std::span<const double> x, std::span<const double> y,
                              std::span<const std::uint8_t> wanted, std::optional<double> max_distance,
                              std::vector<std::pair<std::int32_t, std::int32_t>>& pairs);

// The Voronoi region of every site clipped to the box around all sites (with a
// margin of a tenth of its larger side), as a polygon of corner points, counter-
// clockwise; for a window that draws a graph network. Requires plane sites.
std::vector<std::vector<std::pair<double, double>>> voronoi_regions(const CellGraph& graph);

// A generated irregular network: `sites` sites in a square of side sqrt(sites)
// (one site per unit of area), uniform, or with towns > 0 clustered around that
// many towns. Every draw comes from the RandomSource started at `seed`: the town
// centres, then each site's x and y (see docs/NETWORKS.md for the cluster
// process), then for every cell in order the grid's draws: reporting when a real
// draw is above 0.5, call weight below(100), update weight below(200). The
// neighbours are the Voronoi neighbours. Ids "0" .. "sites-1".
struct GeneratedGraphSettings {
    std::int32_t sites = 1000;
    std::uint32_t seed = 1;
    std::int32_t towns = 0;
    std::optional<double> max_neighbour_distance;
};
CellGraph generate_cell_graph(const GeneratedGraphSettings& settings);

} // namespace rcplan
