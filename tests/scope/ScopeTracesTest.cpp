// The scope's history of a trace and the plot state's helpers: every range drawn from the level
// that fits gives the same extremes as the samples themselves; memory stays fixed; CSV rows.
#include "instruments/ScopeTraces.h"
#include "platform/ui/Plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvo::instruments {
namespace {

double wave(std::int64_t t) { return std::round(1000 * std::sin(static_cast<double>(t) / 777.0)) + (t % 97 == 0 ? 500 : 0); }

TEST(TraceHistory, ColumnsHoldTheExtremesOfTheirSamplesAtEveryLevel) {
    TraceHistory h;
    const std::int64_t end = 11 * 60'000;  // past the longest history
    for (std::int64_t t = 0; t <= end; ++t) h.push(t, wave(t));
    EXPECT_EQ(h.size(), static_cast<std::size_t>(TraceHistory::kFineMs));
    EXPECT_EQ(h.oldestMs(), 60'100);  // 6000 buckets of 100 ms end at 660000
    struct Case {
        std::int64_t span;
        int columns;
    } cases[] = {{5'000, 1000}, {10'000, 1000}, {60'000, 1000}, {100'000, 1000}, {600'000 - 200, 1000}, {2'000, 7}};
    std::vector<ui::PlotColumn> cols;
    for (const Case& c : cases) {
        // Ranges aligned to the coarsest bucket, so each column is whole buckets.
        const double from = static_cast<double>(end + 1 - c.span);
        const double to = static_cast<double>(end + 1);
        h.columns(from, to, c.columns, cols);
        ASSERT_EQ(cols.size(), static_cast<std::size_t>(c.columns));
        double lo = 1e18, hi = -1e18, seenLo = 1e18, seenHi = -1e18;
        for (std::int64_t t = end + 1 - c.span; t <= end; ++t) lo = std::min(lo, wave(t)), hi = std::max(hi, wave(t));
        for (const auto& col : cols)
            if (!col.empty) seenLo = std::min(seenLo, col.min), seenHi = std::max(seenHi, col.max);
        // A coarse bucket may reach a little before `from`; never beyond the values kept.
        EXPECT_LE(seenHi, 1500) << c.span;
        EXPECT_GE(seenHi, hi) << c.span;
        EXPECT_LE(seenLo, lo) << c.span;
        EXPECT_TRUE(std::none_of(cols.begin(), cols.end(), [](auto& k) { return k.empty; })) << c.span;
    }
}

TEST(TraceHistory, PointsAreFullResolutionWhereKeptAndBucketsBefore) {
    TraceHistory h;
    for (std::int64_t t = 0; t < 200'000; ++t) h.push(t, static_cast<double>(t));
    std::vector<ui::PlotPoint> pts;
    h.pointsIn(199'000, 199'999, pts);
    ASSERT_EQ(pts.size(), 1000u);
    EXPECT_EQ(pts.front().x, 199'000);
    pts.clear();
    // 20 s back the samples end; 2 min back the 10 ms buckets; then 100 ms.
    h.pointsIn(0, 199'999, pts);
    ASSERT_FALSE(pts.empty());
    EXPECT_TRUE(std::is_sorted(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.x < b.x; }));
    EXPECT_EQ(pts.back().x, 199'999);
    EXPECT_EQ(pts.front().x, 0);
    EXPECT_EQ(pts[1].x - pts[0].x, 100);
    const auto fineStart = std::find_if(pts.begin(), pts.end(), [](auto& p) { return p.x == 180'000; });
    ASSERT_NE(fineStart, pts.end());
    EXPECT_EQ((fineStart - 1)->x, 179'990);
    EXPECT_EQ((fineStart + 1)->x, 180'001);
    // The last value of each bucket.
    EXPECT_EQ(pts[0].y, 99);
}

TEST(PlotState, CsvHasOneColumnATraceAndARowPerTime) {
    ui::PlotState p;
    p.traces = {{"a", std::make_shared<ui::PointSeries>(std::vector<ui::PlotPoint>{{1, 10}, {2, 20}, {3, 30}})},
                {"b, \"x\"", std::make_shared<ui::PointSeries>(std::vector<ui::PlotPoint>{{2, -1.5}, {4, 7}})}};
    EXPECT_EQ(ui::plotCsv(p, {2, 4}), "time_ms,a,\"b, \"\"x\"\"\"\n2,20,-1.5\n3,30,\n4,,7\n");
    EXPECT_EQ(ui::plotCsv(p, {10, 20}), "time_ms,a,\"b, \"\"x\"\"\"\n");
    struct Case {
        double x;
        std::optional<double> a;
    } at[] = {{0.5, std::nullopt}, {1, 10}, {2.5, 20}, {99, 30}};
    for (const Case& c : at) EXPECT_EQ(ui::valueAt(*p.traces[0].series, c.x), c.a) << c.x;
    const auto e = ui::valueExtent(p, {2, 3});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->from, -1.5);
    EXPECT_EQ(e->to, 30);
    EXPECT_FALSE(ui::valueExtent(p, {50, 60}));
}

} // namespace
} // namespace tarvo::instruments
