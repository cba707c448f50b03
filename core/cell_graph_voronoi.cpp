// The geometry of graph networks, on CGAL's Delaunay triangulation. This is the
// only file that includes CGAL, so that its templates compile once.

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/cell_graph.h"

namespace rcplan {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<std::int32_t, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;
using Point = Kernel::Point_2;

inline std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// Gives each vertex its site's index as info, so that edges can later be reported as pairs of cell
// numbers. Throws std::invalid_argument when two sites share a point.
Delaunay triangulate(std::span<const double> x, std::span<const double> y)
{
    std::vector<std::pair<Point, std::int32_t>> points;
    points.reserve(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        points.emplace_back(Point(x[i], y[i]), static_cast<std::int32_t>(i));
    Delaunay triangulation;
    // The sorting changes the order of insertion, so a vertex's place says nothing about its site;
    // only the index stored with the point does.
    triangulation.insert(points.begin(), points.end());  // spatially sorted first
    // A point equal to an existing vertex adds no vertex, so three points with two alike leave 2
    // vertices against 3.
    if (triangulation.number_of_vertices() != points.size())
        throw std::invalid_argument("two sites coincide");
    return triangulation;
}

// Calls f(a, b) for every pair of sites whose Voronoi regions share an edge of
// positive length. In the plane, an edge of the triangulation whose two triangles
// have the same circumcircle is dual to a Voronoi edge of length 0 and is skipped.
template <typename F>
void for_each_voronoi_pair(const Delaunay& triangulation, F&& f)
{
    for (auto edge = triangulation.finite_edges_begin(); edge != triangulation.finite_edges_end(); ++edge) {
        const auto face = edge->first;
        const int i = edge->second;
        const auto a = face->vertex(Delaunay::cw(i));
        const auto b = face->vertex(Delaunay::ccw(i));
        // Sites all on one line give a triangulation of dimension 1, without triangles or
        // circumcircles; each edge between consecutive sites then counts as a pair.
        if (triangulation.dimension() == 2) {
            const auto other = face->neighbor(i);
            // An edge of the convex hull has an infinite face on one side. Its Voronoi edge is an
            // unbounded ray, so it cannot have length 0 and needs no test.
            if (!triangulation.is_infinite(face) && !triangulation.is_infinite(other)) {
                const auto opposite = other->vertex(other->index(face));
                // The predicate is exact, so rounding cannot decide it. For the corners of a unit
                // square the diagonal is skipped, whichever one was drawn, and the four sides
                // remain.
                const auto side = CGAL::side_of_oriented_circle(face->vertex(0)->point(), face->vertex(1)->point(),
                                                                face->vertex(2)->point(), opposite->point());
                if (side == CGAL::ON_ORIENTED_BOUNDARY)
                    continue;
            }
        }
        f(a->info(), b->info());
    }
}

} // namespace

// `wanted` is indexed by site and one wanted end is enough to keep a pair. Pairs are appended in
// the triangulation's edge order, unsorted, and `pairs` is not cleared first.
void delaunay_neighbour_pairs(std::span<const double> x, std::span<const double> y,
                              std::span<const std::uint8_t> wanted, std::optional<double> max_distance,
                              std::vector<std::pair<std::int32_t, std::int32_t>>& pairs)
{
    if (x.size() < 2)
        return;
    const Delaunay triangulation = triangulate(x, y);
    // Squared so that no root is needed per pair: with a limit of 5, an offset of (3, 4) gives 25
    // > 25, which is false, and the pair stays.
    const double limit = max_distance ? *max_distance * *max_distance : 0;
    for_each_voronoi_pair(triangulation, [&](std::int32_t a, std::int32_t b) {
        if (!wanted[at(a)] && !wanted[at(b)])
            return;
        if (max_distance) {
            const double dx = x[at(a)] - x[at(b)];
            const double dy = y[at(a)] - y[at(b)];
            if (dx * dx + dy * dy > limit)
                return;
        }
        pairs.emplace_back(std::min(a, b), std::max(a, b));
    });
}

// Region i belongs to cell i. Without sites the result is empty, and a single site keeps the whole
// box.
std::vector<std::vector<std::pair<double, double>>> voronoi_regions(const CellGraph& graph)
{
    using Polygon = std::vector<std::pair<double, double>>;
    const std::size_t n = graph.plane_x.size();
    std::vector<Polygon> regions(n);
    if (n == 0)
        return regions;
    const auto [x_low, x_high] = std::minmax_element(graph.plane_x.begin(), graph.plane_x.end());
    const auto [y_low, y_high] = std::minmax_element(graph.plane_y.begin(), graph.plane_y.end());
    // The floor of 1.0 keeps the margin at 0.1 or more, so the box has an area even for one site
    // or sites in a line. Sites spanning 20 by 5 get a margin of 2.
    const double margin = std::max({*x_high - *x_low, *y_high - *y_low, 1.0}) / 10;
    const Polygon box = {{*x_low - margin, *y_low - margin},
                         {*x_high + margin, *y_low - margin},
                         {*x_high + margin, *y_high + margin},
                         {*x_low - margin, *y_high + margin}};
    // Found afresh instead of taken from the graph's own lists, which may be explicit or limited
    // by distance and so lack a neighbour that bounds the region. The pairs skipped for a
    // zero-length edge would cut nothing off.
    std::vector<std::vector<std::int32_t>> around(n);
    if (n >= 2) {
        const Delaunay triangulation = triangulate(graph.plane_x, graph.plane_y);
        for_each_voronoi_pair(triangulation, [&](std::int32_t a, std::int32_t b) {
            around[at(a)].push_back(b);
            around[at(b)].push_back(a);
        });
    }
    // Each region: the box cut by the half-plane nearer the site than each of its
    // Delaunay neighbours.
    for (std::size_t i = 0; i < n; ++i) {
        Polygon polygon = box;
        const double px = graph.plane_x[i];
        const double py = graph.plane_y[i];
        for (const std::int32_t j : around[i]) {
            const double qx = graph.plane_x[at(j)];
            const double qy = graph.plane_y[at(j)];
            // Points z with (z - m) . (q - p) <= 0, m the midpoint.
            const double nx = qx - px;
            const double ny = qy - py;
            // For p = (0, 0) and q = (4, 0) the offset is 8: a corner at x = 1 gives 4 - 8 = -4
            // and is kept, one at x = 3 gives 4 and is dropped.
            const double offset = nx * (px + qx) / 2 + ny * (py + qy) / 2;
            Polygon cut;
            // Walks the sides a to b, the last one closing back to the first corner, and emits in
            // walking order, so the polygon stays counter-clockwise.
            for (std::size_t k = 0; k < polygon.size(); ++k) {
                const auto [ax, ay] = polygon[k];
                const auto [bx, by] = polygon[(k + 1) % polygon.size()];
                const double da = nx * ax + ny * ay - offset;
                const double db = nx * bx + ny * by - offset;
                if (da <= 0)
                    cut.emplace_back(ax, ay);
                // Both signs are strict: a corner exactly on the line was already emitted as a
                // kept corner and would otherwise appear twice. It also keeps da - db away from
                // zero.
                if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
                    // With da = -4 at x = 1 and db = 4 at x = 3, t is 0.5 and the crossing lies at
                    // x = 2, midway between the sites.
                    const double t = da / (da - db);
                    cut.emplace_back(ax + t * (bx - ax), ay + t * (by - ay));
                }
            }
            // The next neighbour cuts what this one left.
            polygon = std::move(cut);
        }
        regions[i] = std::move(polygon);
    }
    return regions;
}

} // namespace rcplan
