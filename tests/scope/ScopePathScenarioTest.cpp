// The Motion scope's path view against the simulated modules: interpolations started from the
// Advanced Feature dialog, the travelled points compared with the commanded path, and the bounds
// the simulator keeps (a line: within half a pulse; a three-axis line: within 0.71; an arc or a
// circle: within half a pulse), through tarvo-script as an operator would run them.
#include "tests/Transcript.h"
#include "tools/ScenarioDriver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarvo::tools {
namespace {

using tarvo::tests::field;
using tarvo::tests::linesStarting;

// Unlocks and shows the Advanced Feature dialog on the MCX-4 in slot 3.
const char* const kOpen =
    "rack 3=E\n"
    "start\n"
    "click main 1000\n"
    "click config 1135\n"
    "wait 1000\n"
    "click main 1002\n";

struct PathCase {
    const char* what;
    const char* setup;  // the dialog's choices and values, before Forward or Backward
    const char* press;  // 1131 Forward, 1130 Backward
    const char* kind;
    const char* axes;
    double bound;     // the simulator's guarantee
    double atLeast;   // a path off the pulse grid strays this far somewhere
    int planes;
};

class PathView : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathView, TravelledPathKeepsToTheCommandedOne) {
    const PathCase& c = GetParam();
    const std::string out = scenarioTranscript(std::string(kOpen) + "key advanced F3\n" + "choose scope 1428 1\n" +
                                               c.setup + "click advanced " + c.press + "\n" + "wait 40000\n" +
                                               "print scope\n");
    const auto path = linesStarting(out, "scope-path ");
    ASSERT_EQ(path.size(), 1u) << out;
    EXPECT_EQ(field(path[0], "view"), "path");
    EXPECT_EQ(field(path[0], "kind"), c.kind);
    EXPECT_EQ(field(path[0], "slot"), "3");
    EXPECT_EQ(field(path[0], "axes"), c.axes);
    EXPECT_EQ(field(path[0], "state"), "done");
    EXPECT_GT(std::stoi(field(path[0], "points")), 1000);
    const double dev = std::stod(field(path[0], "max_dev"));
    EXPECT_LE(dev, c.bound) << c.what;
    EXPECT_GE(dev, c.atLeast) << c.what;
    const auto planes = linesStarting(out, "scope-path-plane ");
    ASSERT_EQ(static_cast<int>(planes.size()), c.planes);
    for (const std::string& p : planes) {
        EXPECT_LE(std::stod(field(p, "max_dev")), dev + 1e-9);  // a projection is never farther
        EXPECT_GT(std::stoi(field(p, "points")), 100);
    }
}

// Default values: VV 2000 pps; FP 10000, 5000, (FP3) 0; CP 10000, 0 unless typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathView,
    ::testing::Values(
        PathCase{"a two-axis line", "type advanced 1113 \"7919\"\ntype advanced 1111 \"-3001\"\n", "1131", "line-2d", "X,Y",
                 0.5, 0.3, 1},
        PathCase{"a two-axis line backward, on X and U",
                 "choose advanced 1104 3\ntype advanced 1113 \"5003\"\ntype advanced 1111 \"12007\"\n", "1130", "line-2d",
                 "X,U", 0.5, 0.3, 1},
        PathCase{"a three-axis line", "click advanced 1096\ntype advanced 1113 \"9001\"\ntype advanced 1111 \"-4003\"\n"
                                      "type advanced 1109 \"2711\"\n",
                 "1131", "line-3d", "X,Y,Z", 0.71, 0.3, 3},
        PathCase{"a CW arc to a point on its circle",
                 "click advanced 1097\ntype advanced 1114 \"3000\"\ntype advanced 1112 \"4000\"\n"
                 "type advanced 1113 \"8000\"\ntype advanced 1111 \"4000\"\n",
                 "1131", "arc", "X,Y", 0.5, 0.3, 1},
        PathCase{"a CCW arc whose end point is off its circle",
                 "click advanced 1097\nclick advanced 1102\ntype advanced 1114 \"2500\"\ntype advanced 1112 \"1000\"\n"
                 "type advanced 1113 \"2500\"\ntype advanced 1111 \"5000\"\n",
                 "1131", "arc", "X,Y", 0.5, 0.3, 1},
        PathCase{"a CW circle", "click advanced 1097\nclick advanced 1043\ntype advanced 1114 \"3001\"\n"
                                "type advanced 1112 \"-1234\"\n",
                 "1131", "circle", "X,Y", 0.5, 0.3, 1},
        PathCase{"a CCW circle backward, on Y and U",
                 "click advanced 1097\nclick advanced 1043\nclick advanced 1102\nchoose advanced 1103 1\n"
                 "choose advanced 1104 3\ntype advanced 1114 \"2222\"\ntype advanced 1112 \"1717\"\n",
                 "1130", "circle", "Y,U", 0.5, 0.3, 1}),
    [](const ::testing::TestParamInfo<PathCase>& i) { return "case" + std::to_string(i.index); });

TEST(PathView, FollowsTheRunningPathAndEndsWhereTheCommandEnds) {
    const std::string out = scenarioTranscript(std::string(kOpen) +
                                               "key advanced F3\n"
                                               "choose scope 1428 1\n"
                                               "print control scope 1406\n"
                                               "type advanced 1113 \"4000\"\n"
                                               "type advanced 1111 \"3000\"\n"
                                               "click advanced 1131\n"
                                               "wait 1000\n"
                                               "print scope\n"
                                               "wait 5000\n"
                                               "print scope\n"
                                               "print control scope 1406\n");
    const auto path = linesStarting(out, "scope-path ");
    ASSERT_EQ(path.size(), 2u) << out;
    EXPECT_EQ(field(path[0], "state"), "running");
    EXPECT_EQ(field(path[0], "from"), "0:0");
    EXPECT_EQ(field(path[1], "state"), "done");
    // The path's last point is its end point: the travelled trail reaches it.
    EXPECT_NE(out.find("No interpolation has run yet"), std::string::npos);
    EXPECT_NE(out.find("Slot 3 line-2d XY: largest distance from the commanded path 0."), std::string::npos) << out;
    // Two axes: their one large plot is shown, not the three planes' nor the trace plot.
    const std::string shown = scenarioTranscript(std::string(kOpen) +
                                                 "key advanced F3\nchoose scope 1428 1\nclick advanced 1131\nwait 100\n"
                                                 "print control scope 1401\nprint control scope 1407\n"
                                                 "print control scope 1402\nchoose scope 1428 0\n"
                                                 "print control scope 1401\nprint control scope 1407\n");
    const auto controls = linesStarting(shown, "control ");
    ASSERT_EQ(controls.size(), 5u);
    EXPECT_NE(controls[0].find("visible=0"), std::string::npos);
    EXPECT_NE(controls[1].find("visible=1"), std::string::npos);
    EXPECT_NE(controls[2].find("visible=0"), std::string::npos);
    EXPECT_NE(controls[3].find("visible=1"), std::string::npos);
    EXPECT_NE(controls[4].find("visible=0"), std::string::npos);
}

TEST(PathView, APathStartedUnwatchedIsNamedButNotCompared) {
    // Started with the scope closed, and one running when the scope closes: neither can be placed.
    for (const char* order : {"click advanced 1131\nwait 100\nkey advanced F3\n",
                              "key advanced F3\nclick advanced 1131\nwait 100\nkey advanced F3\nkey advanced F3\n"}) {
        const std::string out =
            scenarioTranscript(std::string(kOpen) + order + "choose scope 1428 1\nwait 100\nprint scope\n");
        const auto path = linesStarting(out, "scope-path ");
        ASSERT_EQ(path.size(), 1u) << out;
        EXPECT_EQ(field(path[0], "state"), "unwatched");
        EXPECT_EQ(field(path[0], "from"), "?:?");
        EXPECT_EQ(field(path[0], "points"), "0");
    }
}

TEST(PathView, WatchingAPathChangesNoCall) {
    // The same session with the scope on the path and without it: the same calls and rows.
    const std::string moves = "click advanced 1096\nclick advanced 1131\nwait 3000\nclick advanced 1123\n"
                              "click advanced 1097\nclick advanced 1130\nwait 2000\nprint calls\n"
                              "print list advanced 1121\n";
    auto withoutScope = [](const std::string& t) {
        std::string kept;
        std::istringstream in(t);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("scope", 0) != 0 && line.rfind("key ", 0) != 0 && line.rfind("choose scope", 0) != 0)
                kept += line + '\n';
        return kept;
    };
    const std::string plain = scenarioTranscript(std::string(kOpen) + moves);
    const std::string watched = scenarioTranscript(std::string(kOpen) + "key advanced F3\nchoose scope 1428 1\n" + moves +
                                                   "print scope\n");
    EXPECT_EQ(withoutScope(plain), withoutScope(watched));
    EXPECT_EQ(linesStarting(watched, "scope-path ").size(), 1u);
}

} // namespace
} // namespace tarvo::tools
