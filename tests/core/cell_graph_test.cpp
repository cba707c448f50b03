/*
 * Exercises the graph form of a network: reading it from delimited text, writing it back, working
 * out neighbours from site positions, generating it from a seed and summing it up. Reader cases
 * pass a literal text to read_cell_graph_text and look at the graph and note that return, or at
 * the message of the CellGraphError thrown. Edges are compared through pairs_of and neighbour_ids,
 * which remove the stored order of neighbours from the comparison. Computed neighbours are also
 * held against brute_force_delaunay, a slow search over all triples of sites that shares no code
 * with the library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>

#include "core/cell_graph.h"
#include "core/network.h"

namespace rcplan {
namespace {

using Pairs = std::set<std::pair<std::int32_t, std::int32_t>>;

// Puts the smaller index first, so an edge stored at both ends falls into one set entry: 1 listing
// 3 and 3 listing 1 both give (1, 3). An edge stored at one end only would give the same set, so
// this comparison does not prove that neighbours are mutual.
Pairs pairs_of(const CellGraph& graph)
{
    Pairs pairs;
    for (std::int32_t a = 0; a < graph.cell_count(); ++a)
        for (const std::int32_t b : graph.neighbours(a))
            pairs.emplace(std::min(a, b), std::max(a, b));
    return pairs;
}

// The ids are sorted as text, so an expected list has to be written in that order, whatever order
// the graph keeps. A cell without neighbours gives an empty vector.
std::vector<std::string> neighbour_ids(const CellGraph& graph, std::int32_t cell)
{
    std::vector<std::string> ids;
    for (const std::int32_t b : graph.neighbours(cell))
        ids.push_back(graph.ids[static_cast<std::size_t>(b)]);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(CellGraphFile, ReadsExplicitNeighboursWeightsAndIgnoresUnknownColumns)
{
    // The text begins with a UTF-8 byte order mark, ends lines with CR LF, spells the id column
    // "Id" and has a blank line between rows; none of these may disturb the result. The unknown
    // column is radio.
    const CellGraphRead read = read_cell_graph_text("\xEF\xBB\xBFId,radio,call,update,reporting,neighbours\r\n"
                                                    "north,LTE,5,7,1,\"south; east\"\r\n"
                                                    "\r\n"
                                                    "south,GSM,0,2,0,north\r\n"
                                                    "\"east, old\",UMTS,3,4,,-\r\n"
                                                    "east,LTE,1,1,0,north\r\n");
    const CellGraph& graph = read.graph;
    ASSERT_EQ(graph.cell_count(), 4);
    EXPECT_EQ(graph.ids, (std::vector<std::string>{"north", "south", "east, old", "east"}));
    // Cell takes reporting, update, call, while the columns run call, update, reporting: the
    // fields 5,7,1 become {1, 7, 5}.
    EXPECT_EQ(graph.cells[0], (Cell{1, 7, 5}));
    // The reporting field of this row is empty and reads as 0.
    EXPECT_EQ(graph.cells[2], (Cell{0, 4, 3}));
    EXPECT_EQ(neighbour_ids(graph, 0), (std::vector<std::string>{"east", "south"}));
    // A "-" in the neighbours column states that the cell has none, unlike an empty field, which
    // asks for them to be computed from sites.
    EXPECT_TRUE(graph.neighbours(2).empty());
    EXPECT_EQ(graph.sites, CellGraph::Sites::none);
    EXPECT_EQ(read.note, "");
}

TEST(CellGraphFile, OneSidedNeighboursBecomeMutualAndAreSaidOnce)
{
    const CellGraphRead read = read_cell_graph_text("id,call,update,neighbours\n"
                                                    "a,1,1,b;c\n"
                                                    "b,1,1,-\n"
                                                    "c,1,1,-\n");
    EXPECT_EQ(neighbour_ids(read.graph, 1), (std::vector<std::string>{"a"}));
    EXPECT_EQ(neighbour_ids(read.graph, 2), (std::vector<std::string>{"a"}));
    EXPECT_EQ(read.note, "2 neighbours were listed on one side only and are now neighbours both ways "
                         "(first: line 2, 'a' lists 'b')");
}

TEST(CellGraphFile, EveryFaultNamesItsLineAndReason)
{
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"empty", "", "the file is empty: a header line with at least the columns id, call and update is expected"},
        {"blank lines only", "\n \r\n", "the file is empty: a header line with at least the columns id, call and update is expected"},
        {"no call column", "id,update,neighbours\na,1,-\n",
         "line 1: no column call; a graph network needs the columns id, call and update"},
        {"column twice", "id,call,update,Call,neighbours\n", "line 1: column 'Call' appears twice"},
        {"no neighbours, no sites", "id,call,update\na,1,1\n",
         "line 1: neither a column neighbours nor sites (x and y, or lon and lat): the cells' neighbours cannot be known"},
        {"x without y", "id,call,update,x\n", "line 1: a column x needs a column y beside it, and y needs x"},
        {"two kinds of sites", "id,call,update,x,y,lon,lat\n", "line 1: both x/y and lon/lat columns: give the sites one way"},
        {"header only", "id,call,update,neighbours\n", "line 1: no cells: the header is not followed by any row"},
        {"duplicate id", "id,call,update,neighbours\na,1,1,-\nb,1,1,-\na,2,2,-\n", "line 4: id 'a' already given on line 2"},
        {"unknown neighbour", "id,call,update,neighbours\na,1,1,b\nb,1,1,zz\n", "line 3: neighbour 'zz' is no cell's id"},
        {"itself", "id,call,update,neighbours\na,1,1,a\n", "line 2: 'a' lists itself as a neighbour"},
        {"missing weight", "id,call,update,neighbours\na,,1,-\n", "line 2: no call weight"},
        {"negative weight", "id,call,update,neighbours\na,1,-4,-\n", "line 2: update: '-4' is not a non-negative whole number"},
        {"fraction", "id,call,update,neighbours\na,1.5,4,-\n", "line 2: call: '1.5' is not a non-negative whole number"},
        {"huge weight", "id,call,update,neighbours\na,3000000000,4,-\n", "line 2: call: '3000000000' is above 2147483647"},
        {"bad flag", "id,call,update,reporting,neighbours\na,1,1,2,-\n", "line 2: reporting: '2' is neither 0 nor 1"},
        {"short row", "id,call,update,neighbours\na,1,1\n", "line 2: 3 fields where the header has 4"},
        {"open quote", "id,call,update,neighbours\n\"a,1,1,-\n", "line 2: a quoted field is not closed on its line"},
        {"empty id", "id,call,update,neighbours\n,1,1,-\n", "line 2: empty id"},
        {"id with separator", "id,call,update,neighbours\na;b,1,1,-\n", "line 2: id 'a;b' holds ';', which separates neighbours"},
        {"empty neighbour", "id,call,update,neighbours\na,1,1,b;;b\nb,1,1,a\n", "line 2: an empty neighbour id in 'b;;b'"},
        {"no site to compute from", "id,call,update,x,y,neighbours\na,1,1,0,0,\nb,1,1,,,\n",
         "line 3: no neighbours listed and no site (x, y) to compute them from"},
        {"half a site", "id,call,update,lon,lat\na,1,1,10,\n", "line 2: no neighbours listed and no site (lon, lat) to compute them from"},
        {"bad coordinate", "id,call,update,x,y\na,1,1,east,0\n", "line 2: x: 'east' is not a number"},
        {"latitude", "id,call,update,lon,lat\na,1,1,10,91\n", "line 2: lat: '91' is outside -90 to 90 degrees"},
        {"coincident sites", "id,call,update,x,y\na,1,1,0,0\nb,1,1,1,0\nc,1,1,0,0\n",
         "line 4: the site of 'c' coincides with that of 'a' on line 2: cells at one site have no Voronoi neighbours "
         "of their own; list the neighbours of such cells (the sectors of one mast) in the neighbours column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_cell_graph_text(c.text);
            // Reached only if the reader accepts the faulty text; without it a missing exception
            // would pass unnoticed.
            ADD_FAILURE() << "read";
        } catch (const CellGraphError& error) {
            // The expected side is a std::string, so the text is compared and not the pointer.
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(CellGraphFile, CellsAtOneSiteAreFineWhereTheirNeighboursAreListed)
{
    // The three sectors of one mast and a mast beside it.
    const CellGraph graph = read_cell_graph_text("id,call,update,lon,lat,neighbours\n"
                                                 "m1-a,1,1,19.9,50.0,m1-b;m1-c;m2\nm1-b,1,1,19.9,50.0,m1-c\n"
                                                 "m1-c,1,1,19.9,50.0,-\nm2,1,1,19.95,50.0,-\n")
                                .graph;
    // The row of m1-c says "-", yet it gains both sectors that list it: a dash does not block
    // edges named from the other side. The shared position 19.9, 50.0 is accepted because no row
    // here needs its neighbours computed.
    EXPECT_EQ(neighbour_ids(graph, 2), (std::vector<std::string>{"m1-a", "m1-b"}));
    EXPECT_EQ(neighbour_ids(graph, 3), (std::vector<std::string>{"m1-a"}));
}

TEST(CellGraphFile, RefusesAFileLargerThanTheLimitBeforeReadingIt)
{
    // One byte over the limit, and also a header without the needed columns. Getting the size
    // message rather than a column message shows that the size is checked first.
    const std::string text(largest_graph_file_bytes + 1, 'a');
    try {
        read_cell_graph_text(text);
        ADD_FAILURE() << "read";
    } catch (const CellGraphError& error) {
        // what() is a C string, as is the literal, so without the std::string the comparison would
        // be of two addresses.
        EXPECT_EQ(std::string(error.what()), "the file holds more than 268435456 bytes, the most a graph network file may hold");
    }
}

TEST(CellGraphFile, WrittenTextReadsBackAsTheSameGraph)
{
    GeneratedGraphSettings settings;
    settings.sites = 200;
    settings.seed = 9;
    settings.towns = 3;
    CellGraph graph = generate_cell_graph(settings);
    // A comma and double quotes both have a meaning to the reader, so the writer has to escape
    // them for the id to survive the round trip.
    graph.ids[5] = "a, \"quoted\" id";
    const CellGraphRead read = read_cell_graph_text(cell_graph_text(graph));
    EXPECT_EQ(read.graph, graph);
    // An empty note means the reader found no one-sided neighbour to complete.
    EXPECT_EQ(read.note, "");
    // The grid's graph too, whose sites are fractions.
    const CellGraph grid = grid_cell_graph(Network(5));
    EXPECT_EQ(read_cell_graph_text(cell_graph_text(grid)).graph, grid);
}

// Every triangle whose circumcircle holds no other site gives its three edges:
// the Delaunay edges, for sites of which no four lie on a circle.
Pairs brute_force_delaunay(const std::vector<double>& x, const std::vector<double>& y)
{
    Pairs pairs;
    const auto n = static_cast<std::int32_t>(x.size());
    const auto u = [&](std::int32_t i) { return static_cast<std::size_t>(i); };
    // Taking a < b < c visits each triangle once and yields pairs with the smaller index first, as
    // in pairs_of. For 40 sites that is 9880 triangles, each tested against up to 37 other sites,
    // so the site count has to stay small.
    for (std::int32_t a = 0; a < n; ++a)
        for (std::int32_t b = a + 1; b < n; ++b)
            for (std::int32_t c = b + 1; c < n; ++c) {
                const double ax = x[u(a)], ay = y[u(a)], bx = x[u(b)], by = y[u(b)], cx = x[u(c)], cy = y[u(c)];
                // Four times the signed area of the triangle, and the divisor of the centre below.
                // It is near 0 when the three sites lie on a line and have no circumcircle, hence
                // the skip.
                const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
                if (std::abs(d) < 1e-12)
                    continue;
                // Centre (ox, oy) of the circle through the three sites. For (0, 0), (1, 0), (0,
                // 1) d is 2, the centre (0.5, 0.5) and r2 0.5.
                const double ox = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) +
                                   (cx * cx + cy * cy) * (ay - by)) / d;
                const double oy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) +
                                   (cx * cx + cy * cy) * (bx - ax)) / d;
                const double r2 = (ax - ox) * (ax - ox) + (ay - oy) * (ay - oy);
                bool empty = true;
                // Squared distances are compared, and a site on the circle counts as inside. With
                // a fourth site at (1, 1) in the example above, 0.5 is not greater than r2, so the
                // triangle is dropped; that is why four sites on a circle would lose edges.
                for (std::int32_t k = 0; k < n && empty; ++k)
                    if (k != a && k != b && k != c)
                        empty = (x[u(k)] - ox) * (x[u(k)] - ox) + (y[u(k)] - oy) * (y[u(k)] - oy) > r2 * (1 + 1e-9);
                if (empty) {
                    pairs.emplace(a, b);
                    pairs.emplace(a, c);
                    pairs.emplace(b, c);
                }
            }
    return pairs;
}

TEST(VoronoiNeighbours, RandomSitesGetTheirDelaunayNeighbours)
{
    for (const std::int32_t towns : {0, 2}) {
        GeneratedGraphSettings settings;
        settings.sites = 40;
        settings.seed = 21;
        settings.towns = towns;
        const CellGraph graph = generate_cell_graph(settings);
        // The search uses the graph's own plane coordinates, so both sides judge the same
        // positions.
        EXPECT_EQ(pairs_of(graph), brute_force_delaunay(graph.plane_x, graph.plane_y)) << towns << " towns";
    }
}

TEST(VoronoiNeighbours, SitesMeetingInOnePointAreNoNeighboursAndDistanceBounds)
{
    // A 3 x 3 square lattice: the regions are squares, diagonal ones meet at a
    // corner only. Row 3 is 10 away, past the bound of 5.
    std::string text = "id,call,update,x,y\n";
    // Ids are r * 3 + c in row order, so id and cell index agree: column 1 of row 2 is cell 7. The
    // far cell comes last and gets index 9.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            text += std::to_string(r * 3 + c) + ",1,1," + std::to_string(c) + "," + std::to_string(r) + "\n";
    text += "far,1,1,1,12\n";
    CellGraphReadOptions options;
    options.max_neighbour_distance = 5;
    const CellGraph graph = read_cell_graph_text(text, options).graph;
    EXPECT_EQ(pairs_of(graph), (Pairs{{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {7, 8}, {0, 3}, {3, 6}, {1, 4}, {4, 7},
                                      {2, 5}, {5, 8}}));
    // Without a bound the far site at (1, 12) borders the whole top row: it is 10 from cell 7 and
    // about 10.05 from cells 6 and 8.
    const CellGraph unbounded = read_cell_graph_text(text).graph;
    EXPECT_EQ(neighbour_ids(unbounded, 9), (std::vector<std::string>{"6", "7", "8"}));
}

TEST(VoronoiNeighbours, RowsWithListsKeepThemAndCollinearSitesChain)
{
    // b lists only d; a, c and d are computed, all on one line.
    const CellGraph graph = read_cell_graph_text("id,call,update,x,y,neighbours\n"
                                                 "a,1,1,0,0,\n"
                                                 "b,1,1,1,0,d\n"
                                                 "c,1,1,2,0,\n"
                                                 "d,1,1,3,0,\n")
                                .graph;
    EXPECT_EQ(neighbour_ids(graph, 0), (std::vector<std::string>{"b"}));
    // Only d comes from b's own list; a and c arrive because their computed neighbours include b,
    // and edges are made mutual.
    EXPECT_EQ(neighbour_ids(graph, 1), (std::vector<std::string>{"a", "c", "d"}));
    // The edge to c is computed, the one to b comes from b's list although c lies between them.
    EXPECT_EQ(neighbour_ids(graph, 3), (std::vector<std::string>{"b", "c"}));
}

TEST(VoronoiNeighbours, DegreesAreProjectedToKilometres)
{
    // Two sites a degree of latitude apart are some 111 km apart.
    const char* text = "id,call,update,lon,lat\na,1,1,21.0,52.0\nb,1,1,21.0,53.0\n";
    CellGraphReadOptions options;
    // The bounds 110 and 112 enclose the true distance: on a sphere of radius 6371 km one degree
    // is 6371 * pi / 180, about 111.2 km.
    options.max_neighbour_distance = 110;
    EXPECT_EQ(read_cell_graph_text(text, options).graph.edge_count(), 0);
    options.max_neighbour_distance = 112;
    const CellGraph graph = read_cell_graph_text(text, options).graph;
    EXPECT_EQ(graph.edge_count(), 1);
    EXPECT_NEAR(graph.plane_y[1] - graph.plane_y[0], 111.2, 0.1);
}

TEST(GeneratedGraph, SameSeedSameNetworkAndRegionsAroundEverySite)
{
    GeneratedGraphSettings settings;
    settings.sites = 300;
    settings.seed = 5;
    settings.towns = 4;
    const CellGraph graph = generate_cell_graph(settings);
    EXPECT_EQ(generate_cell_graph(settings), graph);
    settings.seed = 6;
    EXPECT_NE(generate_cell_graph(settings).site_x, graph.site_x);
    const CellGraphSummary summary = summarize(graph);
    EXPECT_EQ(summary.components, 1);
    EXPECT_GE(summary.smallest_degree, 1);
    // Each Voronoi region is a polygon holding its own site.
    const auto regions = voronoi_regions(graph);
    // Region i belongs to cell i, and the loop below indexes the site coordinates by it, so a
    // differing length has to stop the test.
    ASSERT_EQ(regions.size(), graph.cells.size());
    for (std::size_t i = 0; i < regions.size(); ++i) {
        ASSERT_GE(regions[i].size(), 3u);
        double area = 0;
        for (std::size_t k = 0; k < regions[i].size(); ++k) {
            const auto [ax, ay] = regions[i][k];
            // The modulo joins the last corner to the first and closes the polygon.
            const auto [bx, by] = regions[i][(k + 1) % regions[i].size()];
            // Shoelace sum, twice the signed area: the unit square taken counter-clockwise gives
            // 2. A clockwise polygon would come out negative and fail the check after the loop.
            area += ax * by - bx * ay;
            // The site lies left of every edge of the counter-clockwise polygon.
            EXPECT_GE((bx - ax) * (graph.plane_y[i] - ay) - (by - ay) * (graph.plane_x[i] - ax), -1e-9);
        }
        EXPECT_GT(area, 0);
    }
}

TEST(CellGraphFile, GraphFilesAreToldFromGridFiles)
{
    // The .csv ending decides by itself, in either case of letters, even over text that looks like
    // a grid file.
    EXPECT_TRUE(looks_like_cell_graph("net.CSV", "0\r\n5\r\n"));
    // For other endings the header decides, with its columns in any order. The literal is split
    // because a hex escape takes every hex digit that follows, and the "ca" of call would be read
    // as part of it.
    EXPECT_TRUE(looks_like_cell_graph("net.txt", "\xEF\xBB\xBF" "call,ID,update\r\n"));
    EXPECT_FALSE(looks_like_cell_graph("net.txt", "0\r\n12\r\n"));
    EXPECT_FALSE(looks_like_cell_graph("net.txt", "1,2\r\n"));
    EXPECT_FALSE(looks_like_cell_graph("net.txt", ""));
}

TEST(CellGraphSummary, CountsComponentsDegreesAndWeights)
{
    const CellGraph graph = read_cell_graph_text("id,call,update,reporting,neighbours\n"
                                                 "a,1,10,1,b\nb,2,20,0,a;c\nc,3,30,0,b\nd,4,40,1,-\n")
                                .graph;
    // The chain a-b-c and the lone d make two components, so an isolated cell counts as a
    // component too. It also sets the smallest degree to 0, while b has the largest, 2.
    const CellGraphSummary s = summarize(graph);
    EXPECT_EQ(s.cells, 4);
    EXPECT_EQ(s.edges, 2);
    EXPECT_EQ(s.smallest_degree, 0);
    EXPECT_EQ(s.largest_degree, 2);
    EXPECT_EQ(s.components, 2);
    EXPECT_EQ(s.isolated, 1);
    EXPECT_EQ(s.total_call, 10);
    EXPECT_EQ(s.total_update, 100);
    EXPECT_EQ(s.reporting, 2);
}

} // namespace
} // namespace rcplan
