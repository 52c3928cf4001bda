// The commanded path's geometry (the exact distance of a point from a line, an arc and a circle)
// and the bounded trail of points travelled.
#include "instruments/ScopePath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvo::instruments {
namespace {

using Kind = PathCommand::Kind;

// The end is an offset from the path's start, not a position: line(-1000, 0) begun at (100, 200)
// ends at (-900, 200). The other fields keep PathCommand's defaults.
PathCommand line(std::int64_t x, std::int64_t y) {
    PathCommand c;
    c.end = {x, y, 0};
    return c;
}
// Setting count to 3 makes the third axis part of the distance, so a point 0.5 off in both y and z
// is sqrt(0.5) away.
PathCommand line3(std::int64_t x, std::int64_t y, std::int64_t z) {
    PathCommand c;
    c.count = 3;
    c.end = {x, y, z};
    return c;
}
// Centre and end are both offsets from the start. Begun at (10, 20), arc(1000, 0, 2000, 0, ...)
// has its centre at (1010, 20), its radius 1000 and its end at (2010, 20).
PathCommand arc(std::int64_t cx, std::int64_t cy, std::int64_t ex, std::int64_t ey, bool ccw) {
    PathCommand c;
    c.kind = Kind::Arc;
    c.cx = cx, c.cy = cy;
    c.end = {ex, ey, 0};
    c.ccw = ccw;
    return c;
}
// A circle has no end of its own, so the end offset stays (0, 0) and the radius comes from the
// centre offset alone: circle(-300, 400, ...) has radius 500.
PathCommand circle(std::int64_t cx, std::int64_t cy, bool ccw) {
    PathCommand c = arc(cx, cy, 0, 0, ccw);
    c.kind = Kind::Circle;
    return c;
}

// One row of the table below: start and point are absolute positions, while the command's
// coordinates are relative to start. The text in what is printed when the row fails.
struct DistanceCase {
    const char* what;
    PathCommand command;
    PathPoint start;
    PathPoint point;
    double distance;
};

class Distance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(Distance, IsTheExactDistanceFromThePath) {
    const DistanceCase& c = GetParam();
    const CommandedPath path(c.command, c.start);
    EXPECT_NEAR(path.distance(c.point), c.distance, 1e-9) << c.what;
}

// Start (100, 200) throughout unless said; an arc around start + centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, Distance,
    ::testing::Values(
        DistanceCase{"beside a line, square to it", line(1000, 0), {100, 200, 0}, {600, 200.4, 0}, 0.4},
        DistanceCase{"beside a diagonal line", line(1000, 1000), {0, 0, 0}, {1, 0, 0}, std::sqrt(0.5)},
        DistanceCase{"before the start of a line", line(1000, 0), {100, 200, 0}, {97, 196, 0}, 5},
        DistanceCase{"past the end of a line", line(-1000, 0), {100, 200, 0}, {-903, 196, 0}, 5},
        DistanceCase{"a 3D line, off in both other axes", line3(1000, 0, 0), {0, 0, 0}, {10, 0.5, 0.5}, std::sqrt(0.5)},
        DistanceCase{"a 3D line along its diagonal", line3(300, 300, 300), {0, 0, 0}, {1, 1, 1}, 0},
        // Centre (1000, 0) from the start (0, 0): radius 1000; CCW to (2000, 0) passes below.
        DistanceCase{"inside a CCW half circle", arc(1000, 0, 2000, 0, true), {0, 0, 0}, {1000, -999.5, 0}, 0.5},
        DistanceCase{"outside a CCW half circle", arc(1000, 0, 2000, 0, true), {0, 0, 0}, {1000, -1000.25, 0}, 0.25},
        DistanceCase{"beyond its end, to the nearer end point", arc(1000, 0, 2000, 0, true), {0, 0, 0}, {1000, 1000, 0},
                     std::hypot(1000.0, 1000.0)},
        DistanceCase{"a CW half circle passes above", arc(1000, 0, 2000, 0, false), {0, 0, 0}, {1000, 1000.5, 0}, 0.5},
        DistanceCase{"a CW quarter: the point of the other three quarters", arc(1000, 0, 1000, 1000, false), {0, 0, 0},
                     {1000, -1000, 0}, std::hypot(1000.0, 1000.0)},
        DistanceCase{"an end point off the circle ends in its direction", arc(0, 500, 0, 600, true), {0, 0, 0},
                     {0, 1000, 0}, 0},
        DistanceCase{"a circle, from any side", circle(-300, 400, true), {100, 200, 0}, {-200, 1100.2, 0}, 0.2},
        DistanceCase{"an arc back to its start goes all round", arc(0, 100, 0, 0, false), {0, 0, 0}, {0, 200.3, 0}, 0.3},
        DistanceCase{"the centre of a circle", circle(0, 250, false), {0, 0, 0}, {0, 250, 0}, 250}),
    [](const ::testing::TestParamInfo<DistanceCase>& i) { return "case" + std::to_string(i.index); });

// The point lies level with the middle of the line in each plane, so the nearest point is inside
// the segment and no end point decides the distance.
TEST(CommandedPath, PlanesOfAThreeAxisLineAreItsProjections) {
    const CommandedPath path(line3(1000, 2000, 0), {0, 0, 0});
    // Off the line by 3 in the third axis: on the line in the first plane, 3 off in the others.
    const PathPoint p{500, 1000, 3};
    // Seen in axes 0 and 1 the line runs from (0, 0) to (1000, 2000), and p falls on its midpoint
    // (500, 1000).
    EXPECT_NEAR(path.planeDistance(p, 0, 1), 0, 1e-9);
    EXPECT_NEAR(path.planeDistance(p, 0, 2), 3, 1e-9);
    EXPECT_NEAR(path.planeDistance(p, 1, 2), 3, 1e-9);
    EXPECT_NEAR(path.distance(p), 3, 1e-9);
}

TEST(CommandedPath, OutlineRunsFromTheStartToTheEndAroundTheCentre) {
    const CommandedPath cw(arc(1000, 0, 2000, 0, false), {10, 20, 0});
    const auto pts = cw.outline(0, 1);
    // 180 points over a half circle is about one per degree. ASSERT stops the test here if the
    // outline is too short, since front() and back() need at least one point.
    ASSERT_GE(pts.size(), 180u);
    EXPECT_NEAR(pts.front().x, 10, 1e-9);
    EXPECT_NEAR(pts.front().y, 20, 1e-9);
    EXPECT_NEAR(pts.back().x, 2010, 1e-6);
    EXPECT_NEAR(pts.back().y, 20, 1e-6);
    for (const auto& p : pts) {
        // The centre is the start (10, 20) plus the offset (1000, 0). Checking the radius at each
        // point catches an outline that cuts across the arc between correct ends.
        EXPECT_NEAR(std::hypot(p.x - 1010, p.y - 20), 1000, 1e-6);
        EXPECT_GE(p.y, 20 - 1e-6);  // clockwise from the left of the centre: over the top
    }
    // A full circle has to close: its last point comes back to its first, or the drawing would
    // show a gap.
    const auto full = CommandedPath(circle(0, 100, true), {0, 0, 0}).outline(0, 1);
    EXPECT_NEAR(full.back().x, full.front().x, 1e-6);
    EXPECT_NEAR(full.back().y, full.front().y, 1e-6);
}

TEST(PathTrail, KeepsTheWholePathInFixedMemory) {
    PathTrail t;
    // More than five times the capacity, so the trail must thin itself while points are still
    // arriving.
    const std::size_t n = PathTrail::kCapacity * 5 + 3;
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::int32_t>(i);
        // The first coordinate is the push's index, so an entry read back later tells which push
        // it came from.
        t.push({v, -v, 0});
        t.push({v, -v, 0});  // standing still adds nothing
    }
    // One entry above kCapacity is allowed. The lower bound fails a trail that throws away more
    // than about half of what it could hold.
    EXPECT_LE(t.size(), PathTrail::kCapacity + 1);
    EXPECT_GE(t.size(), PathTrail::kCapacity / 2);
    EXPECT_EQ(t[0][0], 0);                                     // from the start
    EXPECT_EQ(t[t.size() - 1][0], static_cast<std::int32_t>(n - 1));  // to the latest point
    for (std::size_t i = 1; i < t.size(); ++i) {
        EXPECT_GT(t[i][0], t[i - 1][0]);  // in the order travelled, evenly thinned
        // The last gap is exempt because the latest point is present wherever it falls: with a
        // stride of 8, entries 0, 8, 16 and a latest point 19 end in a gap of 3.
        if (i + 1 < t.size()) EXPECT_EQ(t[i][0] - t[i - 1][0], static_cast<std::int32_t>(t.stride()));
    }
}

} // namespace
} // namespace tarvo::instruments
