// The graph network file: reading, writing, the grid as a graph, generation.

#include "core/cell_graph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numeric>
#include <unordered_map>

#include "core/csv_field.h"
#include "core/network_file.h"
#include "core/random_source.h"
#include "core/text_file.h"

namespace rcplan {

namespace {

inline std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

constexpr double earth_radius_km = 6371.0088;
constexpr double pi = 3.14159265358979323846;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string in_quotes(std::string_view text) { return "'" + visible_text(text) + "'"; }

// The fields of one line: separated by commas, each trimmed; a field in double
// quotes may hold commas, and "" stands for one quote inside it.
std::vector<std::string> split_fields(std::string_view line, std::size_t line_number)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line[i++];
            }
            if (!closed)
                throw CellGraphError(line_number, "a quoted field is not closed on its line");
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            if (i < line.size() && line[i] != ',')
                throw CellGraphError(line_number, "text after the closing quote of a field");
        } else {
            const std::size_t end = std::min(line.find(',', i), line.size());
            field = std::string(trimmed(line.substr(i, end - i)));
            i = end;
        }
        fields.push_back(std::move(field));
        if (i >= line.size())
            break;
        ++i;  // the comma
    }
    return fields;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::int32_t weight_field(const std::string& text, std::string_view column, std::size_t line)
{
    if (text.empty())
        throw CellGraphError(line, "no " + std::string(column) + " weight");
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range || (error == std::errc{} && stop == end && value > INT32_MAX))
        throw CellGraphError(line, std::string(column) + ": " + in_quotes(text) + " is above 2147483647");
    if (error != std::errc{} || stop != end || value < 0)
        throw CellGraphError(line, std::string(column) + ": " + in_quotes(text) + " is not a non-negative whole number");
    return static_cast<std::int32_t>(value);
}

double coordinate_field(const std::string& text, std::string_view column, std::size_t line)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || !std::isfinite(value))
        throw CellGraphError(line, std::string(column) + ": " + in_quotes(text) + " is not a number");
    if (column == "lat" && (value < -90 || value > 90))
        throw CellGraphError(line, "lat: " + in_quotes(text) + " is outside -90 to 90 degrees");
    if (column == "lon" && (value < -180 || value > 180))
        throw CellGraphError(line, "lon: " + in_quotes(text) + " is outside -180 to 180 degrees");
    return value;
}

// The shortest text that reads back as the same double.
std::string number_text(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Projects degrees to kilometres on a plane around the sites' middle latitude.
void project_degrees(CellGraph& graph)
{
    const std::size_t n = graph.cells.size();
    double lat_sum = 0;
    for (const double lat : graph.site_y)
        lat_sum += lat;
    const double middle = n == 0 ? 0 : lat_sum / static_cast<double>(n);
    const double scale = earth_radius_km * pi / 180;
    const double shrink = std::cos(middle * pi / 180);
    graph.plane_x.resize(n);
    graph.plane_y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        graph.plane_x[i] = graph.site_x[i] * scale * shrink;
        graph.plane_y[i] = graph.site_y[i] * scale;
    }
}

// Refuses two cells at one site, naming both lines (rows from line 2 on).
void check_distinct_sites(const CellGraph& graph, std::span<const std::size_t> lines)
{
    std::vector<std::int32_t> order(graph.cells.size());
    std::iota(order.begin(), order.end(), 0);
    const auto& x = graph.plane_x;
    const auto& y = graph.plane_y;
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        if (x[at(a)] != x[at(b)])
            return x[at(a)] < x[at(b)];
        if (y[at(a)] != y[at(b)])
            return y[at(a)] < y[at(b)];
        return a < b;
    });
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::int32_t a = order[k - 1];
        const std::int32_t b = order[k];
        if (x[at(a)] == x[at(b)] && y[at(a)] == y[at(b)])
            throw CellGraphError(lines[at(b)], "the site of " + in_quotes(graph.ids[at(b)]) + " coincides with that of " +
                                                   in_quotes(graph.ids[at(a)]) + " on line " +
                                                   std::to_string(lines[at(a)]) +
                                                   ": cells at one site have no Voronoi neighbours of their own; list the neighbours of "
                                                   "such cells (the sectors of one mast) in the neighbours column");
    }
}

// The neighbour lists from pairs (each once, either order), sorted and without
// repeats.
void build_lists(CellGraph& graph, std::vector<std::pair<std::int32_t, std::int32_t>>& pairs)
{
    for (auto& [a, b] : pairs)
        if (a > b)
            std::swap(a, b);
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    const std::size_t n = graph.cells.size();
    graph.neighbour_start.assign(n + 1, 0);
    for (const auto& [a, b] : pairs) {
        ++graph.neighbour_start[at(a) + 1];
        ++graph.neighbour_start[at(b) + 1];
    }
    for (std::size_t i = 0; i < n; ++i)
        graph.neighbour_start[i + 1] += graph.neighbour_start[i];
    graph.neighbour_list.assign(pairs.size() * 2, 0);
    std::vector<std::int32_t> fill(graph.neighbour_start.begin(), graph.neighbour_start.end() - 1);
    for (const auto& [a, b] : pairs) {
        graph.neighbour_list[at(fill[at(a)]++)] = b;
        graph.neighbour_list[at(fill[at(b)]++)] = a;
    }
    for (std::size_t i = 0; i < n; ++i)
        std::sort(graph.neighbour_list.begin() + graph.neighbour_start[i],
                  graph.neighbour_list.begin() + graph.neighbour_start[i + 1]);
}

} // namespace

CellGraphError::CellGraphError(std::size_t line, const std::string& reason)
    : std::runtime_error(line == 0 ? reason : "line " + std::to_string(line) + ": " + reason), line_(line),
      reason_(reason)
{
}

std::int64_t CellGraph::total_call_weight() const noexcept
{
    std::int64_t total = 0;
    for (const Cell& cell : cells)
        total += cell.call_weight;
    return total;
}

std::vector<std::int32_t> CellGraph::layout() const
{
    std::vector<std::int32_t> flags(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        flags[i] = cells[i].reporting;
    return flags;
}

CellGraphRead read_cell_graph_text(std::string_view text, const CellGraphReadOptions& options)
{
    if (text.size() > largest_graph_file_bytes)
        throw CellGraphError(0, "the file holds more than " + std::to_string(largest_graph_file_bytes) +
                                    " bytes, the most a graph network file may hold");
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty() || std::all_of(lines.begin(), lines.end(), [](std::string_view l) { return trimmed(l).empty(); }))
        throw CellGraphError(0, "the file is empty: a header line with at least the columns id, call and update "
                                "is expected");
    if (trimmed(lines[0]).empty())
        throw CellGraphError(1, "the header line is empty");

    // The header: the columns known, by their place.
    const std::vector<std::string> header = split_fields(lines[0], 1);
    enum Column { id, call, update, reporting, x, y, lon, lat, neighbours, known_count };
    static constexpr std::string_view names[known_count] = {"id", "call", "update", "reporting", "x",
                                                            "y",  "lon",  "lat",    "neighbours"};
    int place[known_count];
    std::fill(std::begin(place), std::end(place), -1);
    for (std::size_t k = 0; k < header.size(); ++k) {
        const std::string name = lower(header[k]);
        for (int c = 0; c < known_count; ++c) {
            if (name != names[c])
                continue;
            if (place[c] >= 0)
                throw CellGraphError(1, "column " + in_quotes(header[k]) + " appears twice");
            place[c] = static_cast<int>(k);
        }
    }
    for (const Column c : {id, call, update})
        if (place[c] < 0)
            throw CellGraphError(1, "no column " + std::string(names[c]) +
                                        "; a graph network needs the columns id, call and update");
    if ((place[x] >= 0) != (place[y] >= 0))
        throw CellGraphError(1, "a column x needs a column y beside it, and y needs x");
    if ((place[lon] >= 0) != (place[lat] >= 0))
        throw CellGraphError(1, "a column lon needs a column lat beside it, and lat needs lon");
    if (place[x] >= 0 && place[lon] >= 0)
        throw CellGraphError(1, "both x/y and lon/lat columns: give the sites one way");
    const bool has_sites = place[x] >= 0 || place[lon] >= 0;
    if (!has_sites && place[neighbours] < 0)
        throw CellGraphError(1, "neither a column neighbours nor sites (x and y, or lon and lat): the cells' "
                                "neighbours cannot be known");
    const int x_place = place[x] >= 0 ? place[x] : place[lon];
    const int y_place = place[y] >= 0 ? place[y] : place[lat];
    const std::string_view x_name = place[x] >= 0 ? "x" : "lon";
    const std::string_view y_name = place[x] >= 0 ? "y" : "lat";

    CellGraphRead read;
    CellGraph& graph = read.graph;
    graph.sites = place[x] >= 0 ? CellGraph::Sites::plane : has_sites ? CellGraph::Sites::degrees : CellGraph::Sites::none;
    std::vector<std::size_t> row_line;                // the line of each cell
    std::vector<std::string> listed;                  // each row's neighbours field, split once all ids are known
    std::vector<std::uint8_t> computed;               // 1: the row takes computed neighbours
    std::unordered_map<std::string, std::int32_t> by_id;
    bool any_computed = false;
    by_id.reserve(std::min(lines.size(), static_cast<std::size_t>(largest_graph_cells)));
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::size_t line = k + 1;
        if (trimmed(lines[k]).empty())
            continue;
        if (graph.cells.size() >= static_cast<std::size_t>(largest_graph_cells))
            throw CellGraphError(line, "more than " + std::to_string(largest_graph_cells) +
                                           " cells, the most a graph network may have");
        const std::vector<std::string> fields = split_fields(lines[k], line);
        if (fields.size() != header.size())
            throw CellGraphError(line, std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                                           " where the header has " + std::to_string(header.size()));
        const std::string& cell_id = fields[at(place[id])];
        if (cell_id.empty())
            throw CellGraphError(line, "empty id");
        if (cell_id.find(';') != std::string::npos)
            throw CellGraphError(line, "id " + in_quotes(cell_id) + " holds ';', which separates neighbours");
        const auto [found, fresh] = by_id.emplace(cell_id, static_cast<std::int32_t>(graph.cells.size()));
        if (!fresh)
            throw CellGraphError(line, "id " + in_quotes(cell_id) + " already given on line " +
                                           std::to_string(row_line[at(found->second)]));
        Cell cell;
        cell.call_weight = weight_field(fields[at(place[call])], "call", line);
        cell.update_weight = weight_field(fields[at(place[update])], "update", line);
        if (place[reporting] >= 0) {
            const std::string& flag = fields[at(place[reporting])];
            if (flag == "1")
                cell.reporting = 1;
            else if (flag == "0" || flag.empty())
                cell.reporting = 0;
            else
                throw CellGraphError(line, "reporting: " + in_quotes(flag) + " is neither 0 nor 1");
        }
        std::string list;
        bool wants_computed = has_sites;
        if (place[neighbours] >= 0) {
            list = fields[at(place[neighbours])];
            if (list == "-") {
                wants_computed = false;
                list.clear();
            } else if (!list.empty()) {
                wants_computed = false;
                for (std::size_t start = 0; start <= list.size();) {
                    const std::size_t end = std::min(list.find(';', start), list.size());
                    if (trimmed(std::string_view(list).substr(start, end - start)).empty())
                        throw CellGraphError(line, "an empty neighbour id in " + in_quotes(list));
                    start = end + 1;
                }
            }
        }
        if (has_sites) {
            const std::string& x_text = fields[at(x_place)];
            const std::string& y_text = fields[at(y_place)];
            if (x_text.empty() || y_text.empty()) {
                if (wants_computed)
                    throw CellGraphError(line, "no neighbours listed and no site (" + std::string(x_name) + ", " +
                                                   std::string(y_name) + ") to compute them from");
                if (!x_text.empty() || !y_text.empty())
                    throw CellGraphError(line, "a site needs both " + std::string(x_name) + " and " +
                                                   std::string(y_name));
                throw CellGraphError(line, "no site: in a file with sites every cell needs one");
            }
            graph.site_x.push_back(coordinate_field(x_text, x_name, line));
            graph.site_y.push_back(coordinate_field(y_text, y_name, line));
        }
        any_computed = any_computed || wants_computed;
        graph.ids.push_back(cell_id);
        graph.cells.push_back(cell);
        row_line.push_back(line);
        listed.push_back(std::move(list));
        computed.push_back(wants_computed ? 1 : 0);
    }
    if (graph.cells.empty())
        throw CellGraphError(1, "no cells: the header is not followed by any row");

    if (graph.sites == CellGraph::Sites::degrees) {
        project_degrees(graph);
    } else if (graph.sites == CellGraph::Sites::plane) {
        graph.plane_x = graph.site_x;
        graph.plane_y = graph.site_y;
    }
    // Cells at one site (the sectors of one mast) are fine where neighbours are listed.
    if (any_computed)
        check_distinct_sites(graph, row_line);

    // Listed neighbours; a pair listed on one side only is kept both ways and
    // counted for the note.
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    std::vector<std::pair<std::int32_t, std::int32_t>> directed;
    std::string name;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string& list = listed[i];
        for (std::size_t start = 0; !list.empty() && start <= list.size();) {
            const std::size_t end = std::min(list.find(';', start), list.size());
            name = trimmed(std::string_view(list).substr(start, end - start));
            start = end + 1;
            const auto found = by_id.find(name);
            if (found == by_id.end())
                throw CellGraphError(row_line[i], "neighbour " + in_quotes(name) + " is no cell's id");
            const std::int32_t j = found->second;
            if (at(j) == i)
                throw CellGraphError(row_line[i], in_quotes(name) + " lists itself as a neighbour");
            directed.emplace_back(static_cast<std::int32_t>(i), j);
        }
    }
    std::sort(directed.begin(), directed.end());
    directed.erase(std::unique(directed.begin(), directed.end()), directed.end());
    std::size_t one_sided = 0;
    std::pair<std::int32_t, std::int32_t> first_one_sided{-1, -1};
    for (const auto& [a, b] : directed) {
        // A pair whose other side takes computed neighbours is not one-sided: the
        // other row named no list at all.
        if (!computed[at(b)] && !std::binary_search(directed.begin(), directed.end(), std::pair{b, a})) {
            if (one_sided++ == 0)
                first_one_sided = {a, b};
        }
        pairs.emplace_back(a, b);
    }
    if (one_sided > 0)
        read.note = std::to_string(one_sided) +
                    (one_sided == 1 ? " neighbour was listed on one side only and is now a neighbour both ways"
                                    : " neighbours were listed on one side only and are now neighbours both ways") +
                    " (first: line " + std::to_string(row_line[at(first_one_sided.first)]) + ", " +
                    in_quotes(graph.ids[at(first_one_sided.first)]) + " lists " +
                    in_quotes(graph.ids[at(first_one_sided.second)]) + ")";
    if (any_computed)
        delaunay_neighbour_pairs(graph.plane_x, graph.plane_y, computed, options.max_neighbour_distance, pairs);
    build_lists(graph, pairs);
    return read;
}

CellGraphRead read_cell_graph_file(const std::filesystem::path& path, const CellGraphReadOptions& options)
{
    std::size_t bytes = 0;
    const std::string text = read_text_file(path, [&](std::string_view chunk) {
        bytes += chunk.size();
        if (bytes > largest_graph_file_bytes)
            throw CellGraphError(0, "the file holds more than " + std::to_string(largest_graph_file_bytes) +
                                        " bytes, the most a graph network file may hold");
    });
    return read_cell_graph_text(text, options);
}

std::string cell_graph_text(const CellGraph& graph)
{
    std::string text = "id,call,update,reporting";
    if (graph.sites == CellGraph::Sites::plane)
        text += ",x,y";
    else if (graph.sites == CellGraph::Sites::degrees)
        text += ",lon,lat";
    text += ",neighbours\n";
    for (std::int32_t i = 0; i < graph.cell_count(); ++i) {
        const Cell& cell = graph.cells[at(i)];
        text += csv_field(graph.ids[at(i)], true);
        text += ',' + std::to_string(cell.call_weight) + ',' + std::to_string(cell.update_weight) + ',';
        text += cell.reporting == 1 ? '1' : '0';
        if (graph.sites != CellGraph::Sites::none)
            text += ',' + number_text(graph.site_x[at(i)]) + ',' + number_text(graph.site_y[at(i)]);
        text += ',';
        const std::span<const std::int32_t> around = graph.neighbours(i);
        if (around.empty()) {
            text += '-';
        } else {
            std::string list;
            for (std::size_t k = 0; k < around.size(); ++k) {
                if (k > 0)
                    list += ';';
                list += graph.ids[at(around[k])];
            }
            text += csv_field(list, true);
        }
        text += '\n';
    }
    return text;
}

bool looks_like_cell_graph(const std::filesystem::path& path, std::string_view head)
{
    if (lower(path.extension().string()) == ".csv")
        return true;
    if (head.starts_with("\xEF\xBB\xBF"))
        head.remove_prefix(3);
    head = head.substr(0, std::min(head.find('\n'), head.size()));
    if (!head.empty() && head.back() == '\r')
        head.remove_suffix(1);
    if (head.find(',') == std::string_view::npos)
        return false;
    try {
        for (const std::string& field : split_fields(head, 1))
            if (lower(field) == "id")
                return true;
    } catch (const CellGraphError&) {
    }
    return false;
}

bool is_cell_graph_file(const std::filesystem::path& path)
{
    if (lower(path.extension().string()) == ".csv")
        return true;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;  // a pipe or device is read once, by the grid reader
    std::ifstream file(path, std::ios::binary);
    std::string head(4096, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return looks_like_cell_graph(path, head);
}

CellGraph grid_cell_graph(const Network& network)
{
    const std::int32_t n = network.size();
    CellGraph graph;
    graph.cells.assign(network.cells().begin(), network.cells().end());
    graph.ids.resize(graph.cells.size());
    graph.sites = CellGraph::Sites::plane;
    graph.site_x.resize(graph.cells.size());
    graph.site_y.resize(graph.cells.size());
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    const double height = std::sqrt(3.0);
    for (std::int32_t r = 0; r < n; ++r) {
        for (std::int32_t c = 0; c < n; ++c) {
            const std::int32_t p = r * n + c;
            graph.ids[at(p)] = std::to_string(p);
            graph.site_x[at(p)] = 1.5 * c;
            const double down = height * (r + (c % 2 == 1 ? 0.5 : 0.0));  // odd columns lower
            graph.site_y[at(p)] = down == 0 ? 0.0 : -down;                 // north up
            // Each pair once: the neighbour below, to the right, and the diagonal
            // to the right (up for an even column, down for an odd one).
            if (r + 1 < n)
                pairs.emplace_back(p, p + n);
            if (c + 1 < n) {
                pairs.emplace_back(p, p + 1);
                const std::int32_t side = c % 2 == 0 ? r - 1 : r + 1;
                if (side >= 0 && side < n)
                    pairs.emplace_back(p, side * n + c + 1);
            }
        }
    }
    graph.plane_x = graph.site_x;
    graph.plane_y = graph.site_y;
    build_lists(graph, pairs);
    return graph;
}

CellGraphSummary summarize(const CellGraph& graph)
{
    CellGraphSummary summary;
    const std::int32_t n = graph.cell_count();
    summary.cells = n;
    summary.edges = graph.edge_count();
    summary.smallest_degree = n == 0 ? 0 : INT32_MAX;
    std::vector<std::int32_t> component(at(n), -1);
    std::vector<std::int32_t> queue;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto degree = static_cast<std::int32_t>(graph.neighbours(i).size());
        summary.smallest_degree = std::min(summary.smallest_degree, degree);
        summary.largest_degree = std::max(summary.largest_degree, degree);
        summary.isolated += degree == 0 ? 1 : 0;
        summary.total_call += graph.cells[at(i)].call_weight;
        summary.total_update += graph.cells[at(i)].update_weight;
        summary.reporting += graph.cells[at(i)].reporting == 1 ? 1 : 0;
        if (component[at(i)] >= 0)
            continue;
        component[at(i)] = summary.components;
        queue.assign(1, i);
        for (std::size_t k = 0; k < queue.size(); ++k)
            for (const std::int32_t j : graph.neighbours(queue[k]))
                if (component[at(j)] < 0) {
                    component[at(j)] = summary.components;
                    queue.push_back(j);
                }
        ++summary.components;
    }
    return summary;
}

CellGraph generate_cell_graph(const GeneratedGraphSettings& settings)
{
    const std::int32_t n = settings.sites;
    if (n < 1 || n > largest_graph_cells)
        throw std::invalid_argument("--sites: " + std::to_string(n) + " is outside 1 to " +
                                    std::to_string(largest_graph_cells));
    if (settings.towns < 0 || settings.towns > n)
        throw std::invalid_argument("--towns: " + std::to_string(settings.towns) + " is outside 0 to the sites, " +
                                    std::to_string(n));
    RandomSource random;
    random.seed = settings.seed;
    const double side = std::sqrt(static_cast<double>(n));
    CellGraph graph;
    graph.sites = CellGraph::Sites::plane;
    graph.site_x.resize(at(n));
    graph.site_y.resize(at(n));
    std::vector<double> town_x(at(settings.towns)), town_y(at(settings.towns));
    for (std::int32_t t = 0; t < settings.towns; ++t) {
        town_x[at(t)] = random.real() * side;
        town_y[at(t)] = random.real() * side;
    }
    const double spread = settings.towns > 0 ? side / (4 * std::sqrt(static_cast<double>(settings.towns))) : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        double x = 0;
        double y = 0;
        if (settings.towns == 0 || random.real() < 0.25) {
            x = random.real() * side;
            y = random.real() * side;
        } else {
            // Around a town: a normal offset of deviation `spread` in each direction
            // (Box-Muller), drawn again until the site falls inside the square.
            const std::int32_t town = random.below(settings.towns);
            do {
                const double radius = spread * std::sqrt(-2 * std::log(1 - random.real()));
                const double angle = 2 * pi * random.real();
                x = town_x[at(town)] + radius * std::cos(angle);
                y = town_y[at(town)] + radius * std::sin(angle);
            } while (x < 0 || x > side || y < 0 || y > side);
        }
        graph.site_x[at(i)] = x;
        graph.site_y[at(i)] = y;
    }
    graph.cells.resize(at(n));
    graph.ids.resize(at(n));
    for (std::int32_t i = 0; i < n; ++i) {
        Cell& cell = graph.cells[at(i)];
        cell.reporting = random.real() > 0.5 ? 1 : 0;
        cell.call_weight = random.below(100);
        cell.update_weight = random.below(200);
        graph.ids[at(i)] = std::to_string(i);
    }
    graph.plane_x = graph.site_x;
    graph.plane_y = graph.site_y;
    std::vector<std::size_t> lines(at(n));
    std::iota(lines.begin(), lines.end(), std::size_t{2});
    check_distinct_sites(graph, lines);
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    const std::vector<std::uint8_t> all(at(n), 1);
    delaunay_neighbour_pairs(graph.plane_x, graph.plane_y, all, settings.max_neighbour_distance, pairs);
    build_lists(graph, pairs);
    return graph;
}

} // namespace rcplan
