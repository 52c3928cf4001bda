/*
 * Checks which motion library calls an interpolation move makes, in what order and with what
 * arguments, and that the rows shown to the operator echo them. Each test puts a module code into
 * a fixture's slot, adjusts a request built from the default settings, runs it and compares the
 * rows, the recorded calls or the outcome. Row 0 carries no text, so row n belongs to recorded
 * call n-1; the fixed indexes in the tests rest on that offset.
 */
#include "interpolation/InterpolationMove.h"

#include "platform/motion/CallRecorder.h"
#include "platform/motion/Generic.h"
#include "platform/ui/Clock.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace tarvo::interpolation {
namespace {

using M = InterpolationMode;
using A = AccMode;
using S = AccSymmetry;

// The library behind a recorder, and the rows of the command list as text.
struct MoveFixture {
    // Members are initialised in declaration order: generic needs recorder, and library needs
    // state and generic, so this order must stay. The constructor body sets the module code only
    // after library is built, so the tests rely on the module being looked up when the move runs.
    AppState state;
    motion::CallRecorder recorder;
    motion::GenericLibraries generic{recorder};
    modules::ModuleAccess library{state, generic.libraries()};
    std::vector<std::string> rows;

    // The default slot is the 3 that appears as first argument in most expected calls.
    explicit MoveFixture(std::uint8_t code, std::uint8_t slot = 3) {
        state.moduleCodes[slot] = code;
        state.currentSlot = slot;
    }
    // Rows are never cleared, and the numbering check expects 0 for an empty list, so a second run
    // on the same fixture would fail it. That is why tests build a new fixture for each move.
    MoveOutcome run(const InterpolationMoveRequest& r) {
        return RunInterpolationMove(r, library, [this](int n, std::optional<std::string> text) {
            EXPECT_EQ(n, static_cast<int>(rows.size()));  // rows come numbered in call order
            // A missing text gets a visible marker, which keeps it apart from a row whose text is
            // present but empty.
            rows.push_back(text ? *text : "(none)");
        });
    }
};

// The expected strings follow from the defaults taken here, among them VV 2000, VSV 500, VAO 20
// and final point 10000, 5000, 2000, so changing defaultSettings() breaks them. All three axes are
// filled in for every mode, although only Linear3D passes the third one on.
InterpolationMoveRequest request(M mode, A acc, S sym, ArcMode arc = ArcMode::CW,
                                 MoveDirection dir = MoveDirection::Forward) {
    InterpolationMoveRequest r;
    r.direction = dir;
    r.mode = mode;
    r.accMode = acc;
    r.symmetry = sym;
    r.arcMode = arc;
    r.axes = {1, 2, 4};
    r.values = defaultSettings().values;
    return r;
}

std::vector<std::string> withRowZero(std::vector<std::string> rows) {
    rows.insert(rows.begin(), "(none)");
    return rows;
}

TEST(InterpolationMove, WorkedExampleForwardAndBackward) {
    MoveFixture f('D');
    EXPECT_EQ(f.run(request(M::Linear2D, A::TCurve, S::Asym)), MoveOutcome::Started);
    const std::vector<std::string> forward = withRowZero({
        "mcx4H_SET_VV(3,2000)", "mcx4H_AXIS_ASSIGN(3,1,2,0)", "mcx4H_VECTOR_SPEED(3,3)",
        "mcx4H_SET_VSV(3,500)", "mcx4H_SET_VA(3,1000)", "mcx4H_SET_VD(3,500)", "mcx4H_SET_VAO(3,20)",
        "mcx4H_LINE_2D(3,10000,5000)"});
    EXPECT_EQ(f.rows, forward);
    // Every echo is the call made.
    EXPECT_EQ(f.recorder.lines(), std::vector<std::string>(forward.begin() + 1, forward.end()));

    // Only the last call depends on the direction: speeds, axes and offset are sent as for the
    // forward move, and the final point changes sign.
    MoveFixture b('D');
    b.run(request(M::Linear2D, A::TCurve, S::Asym, ArcMode::CW, MoveDirection::Backward));
    std::vector<std::string> backward = forward;
    backward.back() = "mcx4H_LINE_2D(3,-10000,-5000)";
    EXPECT_EQ(b.rows, backward);
}

// The rows after " 0" of every vector speed mode, with the prefix left out.
struct ModeCase {
    M mode;
    A acc;
    // For Circular this also chooses the shape: Sym ends in an ARC call, Asym in a CIRCLE call,
    // which takes no final point.
    S sym;
    const char* hRows;
    // The text "same" means that both families make the calls in hRows. Only the two circular
    // entries differ, where the H family sends SET_VV again after SET_VSV.
    const char* mfRows;
};
// Entries stand in order of vector speed mode, 0 to 11, the second argument of VECTOR_SPEED.
// T-curves send SET_VA and S-curves SET_VK; in asymmetric modes SET_VD or SET_VL follows. Const
// sends no SET_VSV in 2D but does in 3D, and the symmetric 2D T-curve is the one accelerated mode
// without SET_VAO.
const ModeCase kModeCases[] = {
    {M::Linear2D, A::Const, S::Sym, "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,0) VECTOR_SPEED(5,0) LINE_2D(5,10000,5000)",
     "same"},
    {M::Linear2D, A::TCurve, S::Sym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,0) VECTOR_SPEED(5,1) SET_VSV(5,500) SET_VA(5,1000) LINE_2D(5,10000,5000)",
     "same"},
    {M::Linear2D, A::SCurve, S::Sym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,0) VECTOR_SPEED(5,2) SET_VSV(5,500) SET_VK(5,500) SET_VAO(5,20) "
     "LINE_2D(5,10000,5000)",
     "same"},
    {M::Linear2D, A::TCurve, S::Asym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,0) VECTOR_SPEED(5,3) SET_VSV(5,500) SET_VA(5,1000) SET_VD(5,500) "
     "SET_VAO(5,20) LINE_2D(5,10000,5000)",
     "same"},
    {M::Linear2D, A::SCurve, S::Asym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,0) VECTOR_SPEED(5,4) SET_VSV(5,500) SET_VK(5,500) SET_VL(5,10000) "
     "SET_VAO(5,20) LINE_2D(5,10000,5000)",
     "same"},
    {M::Circular, A::TCurve, S::Sym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,0) VECTOR_SPEED(5,5) SET_VSV(5,500) SET_VV(5,2000) SET_VA(5,1000) "
     "SET_VAO(5,20) ARC_CW(5,10000,0,10000,5000)",
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,0) VECTOR_SPEED(5,5) SET_VSV(5,500) SET_VA(5,1000) SET_VAO(5,20) "
     "ARC_CW(5,10000,0,10000,5000)"},
    {M::Circular, A::TCurve, S::Asym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,0) VECTOR_SPEED(5,6) SET_VSV(5,500) SET_VV(5,2000) SET_VA(5,1000) "
     "SET_VD(5,500) SET_VAO(5,20) CIRCLE_CW(5,10000,0)",
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,0) VECTOR_SPEED(5,6) SET_VSV(5,500) SET_VA(5,1000) SET_VD(5,500) "
     "SET_VAO(5,20) CIRCLE_CW(5,10000,0)"},
    {M::Linear3D, A::Const, S::Sym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,4) VECTOR_SPEED(5,7) SET_VSV(5,500) LINE_3D(5,10000,5000,2000)", "same"},
    {M::Linear3D, A::TCurve, S::Sym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,4) VECTOR_SPEED(5,8) SET_VSV(5,500) SET_VA(5,1000) SET_VAO(5,20) "
     "LINE_3D(5,10000,5000,2000)",
     "same"},
    {M::Linear3D, A::SCurve, S::Sym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,4) VECTOR_SPEED(5,9) SET_VSV(5,500) SET_VK(5,500) SET_VAO(5,20) "
     "LINE_3D(5,10000,5000,2000)",
     "same"},
    {M::Linear3D, A::TCurve, S::Asym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,4) VECTOR_SPEED(5,10) SET_VSV(5,500) SET_VA(5,1000) SET_VD(5,500) "
     "SET_VAO(5,20) LINE_3D(5,10000,5000,2000)",
     "same"},
    {M::Linear3D, A::SCurve, S::Asym,
     "SET_VV(5,2000) AXIS_ASSIGN(5,1,2,4) VECTOR_SPEED(5,11) SET_VSV(5,500) SET_VK(5,500) SET_VL(5,10000) "
     "SET_VAO(5,20) LINE_3D(5,10000,5000,2000)",
     "same"},
};

std::vector<std::string> expand(const std::string& prefix, const std::string& calls) {
    std::vector<std::string> out{"(none)"};
    std::istringstream in(calls);
    // Calls are split at white space, so an entry in the tables must not contain a space inside
    // its brackets.
    for (std::string c; in >> c;) out.push_back(prefix + c);
    return out;
}

TEST(InterpolationMove, EveryVectorSpeedModeOnBothFamilies) {
    for (const ModeCase& c : kModeCases) {
        for (std::uint8_t code : {std::uint8_t{'U'}, std::uint8_t{'S'}}) {
            const bool h = code == 'U';
            MoveFixture f(code, 5);
            f.run(request(c.mode, c.acc, c.sym));
            // The condition groups as (h or "same"), so the H family reads hRows in every case.
            // Without the std::string, == would compare two pointers and not the text.
            const std::string calls = h || std::string(c.mfRows) == "same" ? c.hRows : c.mfRows;
            EXPECT_EQ(f.rows, expand(h ? "mcx4H_" : "mcx4MF_", calls))
                << "mode " << vectorSpeedMode(c.mode, c.acc, c.sym) << (h ? " H" : " MF");
            EXPECT_EQ(f.recorder.lines().size() + 1, f.rows.size());
        }
    }
}

TEST(InterpolationMove, RowCountsOfTheExamples) {
    struct Case {
        std::uint8_t code;
        M mode;
        A acc;
        S sym;
        // Counts row 0 too: a 2D Const move makes 4 calls and gives 5 rows. The last two cases are
        // the same move, one row shorter on 'E' because SET_VV is not repeated.
        std::size_t rows;
    };
    const Case cases[] = {
        {'E', M::Linear2D, A::Const, S::Sym, 5},
        {'D', M::Linear3D, A::SCurve, S::Asym, 9},
        {'D', M::Circular, A::TCurve, S::Asym, 10},
        {'E', M::Circular, A::TCurve, S::Asym, 9},
    };
    for (const Case& c : cases) {
        MoveFixture f(c.code);
        f.run(request(c.mode, c.acc, c.sym));
        EXPECT_EQ(f.rows.size(), c.rows);
    }
}

// Going backward negates the points but keeps the sense of rotation: a CW arc stays CW.
TEST(InterpolationMove, ArcsAndCirclesInBothDirections) {
    struct Case {
        S sym;
        ArcMode arc;
        MoveDirection dir;
        const char* last;
    };
    const Case cases[] = {
        {S::Sym, ArcMode::CW, MoveDirection::Forward, "mcx4MF_ARC_CW(3,10000,300,10000,5000)"},
        {S::Sym, ArcMode::CCW, MoveDirection::Forward, "mcx4MF_ARC_CCW(3,10000,300,10000,5000)"},
        {S::Sym, ArcMode::CW, MoveDirection::Backward, "mcx4MF_ARC_CW(3,-10000,-300,-10000,-5000)"},
        {S::Sym, ArcMode::CCW, MoveDirection::Backward, "mcx4MF_ARC_CCW(3,-10000,-300,-10000,-5000)"},
        {S::Asym, ArcMode::CW, MoveDirection::Forward, "mcx4MF_CIRCLE_CW(3,10000,300)"},
        {S::Asym, ArcMode::CCW, MoveDirection::Forward, "mcx4MF_CIRCLE_CCW(3,10000,300)"},
        {S::Asym, ArcMode::CW, MoveDirection::Backward, "mcx4MF_CIRCLE_CW(3,-10000,-300)"},
        {S::Asym, ArcMode::CCW, MoveDirection::Backward, "mcx4MF_CIRCLE_CCW(3,-10000,-300)"},
    };
    for (const Case& c : cases) {
        MoveFixture f('E');
        InterpolationMoveRequest r = request(M::Circular, A::TCurve, c.sym, c.arc, c.dir);
        // The default CP2 is 0, which looks the same negated; 300 makes a lost sign change
        // visible.
        r.values.CP2 = 300;
        f.run(r);
        EXPECT_EQ(f.rows.back(), c.last);
    }
}

TEST(InterpolationMove, BackwardNegatesThePointsOnly) {
    MoveFixture f('D');
    InterpolationMoveRequest r = request(M::Circular, A::TCurve, S::Sym, ArcMode::CW, MoveDirection::Backward);
    // Distinct numbers reveal a swapped field. The speeds 2, 1 and 3 and the offset 7 keep their
    // sign, while 14, -15 and 11, -12 come out as -14, 15 and -11, 12.
    r.values = {1, 2, 3, 4, 5, 6, 7, 11, -12, 13, 14, -15};
    f.run(r);
    EXPECT_EQ(f.rows, expand("mcx4H_", "SET_VV(3,2) AXIS_ASSIGN(3,1,2,0) VECTOR_SPEED(3,5) SET_VSV(3,1) "
                                       "SET_VV(3,2) SET_VA(3,3) SET_VAO(3,7) ARC_CW(3,-14,15,-11,12)"));
    MoveFixture g('D');
    r = request(M::Linear3D, A::Const, S::Sym, ArcMode::CW, MoveDirection::Backward);
    // Backward flips the sign and does not force a negative value, so -2000 becomes 2000.
    r.values.FP3 = -2000;
    g.run(r);
    EXPECT_EQ(g.rows.back(), "mcx4H_LINE_3D(3,-10000,-5000,2000)");
}

TEST(InterpolationMove, TheMostNegativePointReversesToTheLargest) {
    MoveFixture f('E');
    InterpolationMoveRequest r = request(M::Linear2D, A::Const, S::Sym, ArcMode::CW, MoveDirection::Backward);
    // Plain negation of -2147483648 overflows 32 bits, so the result must stop at 2147483647. The
    // largest value has an exact opposite, -2147483647.
    r.values.FP1 = std::numeric_limits<std::int32_t>::min();
    r.values.FP2 = std::numeric_limits<std::int32_t>::max();
    f.run(r);
    EXPECT_EQ(f.rows.back(), "mcx4MF_LINE_2D(3,2147483647,-2147483647)");
}

TEST(InterpolationMove, LinearThreeDWithConstSetsTheStartVelocity) {
    MoveFixture f('E');
    InterpolationMoveRequest r = request(M::Linear3D, A::Const, S::Sym);
    r.values.VSV = 321;
    r.values.VV = 654;
    f.run(r);
    // Row 4 comes after row 0, SET_VV, AXIS_ASSIGN and VECTOR_SPEED; the same call is number 3 in
    // the recorder.
    EXPECT_EQ(f.rows[4], "mcx4MF_SET_VSV(3,321)");
    EXPECT_EQ(f.recorder.lines()[3], "mcx4MF_SET_VSV(3,321)");
}

// A refused move gives no rows at all, not even row 0, and makes no call. The third axis counts in
// 2D and circular moves too, although they pass 0 in its place: {1, 2, 2} is refused in all three
// modes.
TEST(InterpolationMove, AnyTwoEqualAxesRefuseTheMoveInEveryMode) {
    // Zero is compared like any other value, so two zeros refuse the move while the single zero in
    // {0, 2, 4} is accepted.
    const AxisDisposition duplicates[] = {{1, 1, 4}, {1, 2, 1}, {1, 2, 2}, {0, 0, 4}, {2, 0, 0}};
    const AxisDisposition fine[] = {{1, 2, 4}, {8, 4, 2}, {0, 2, 4}};
    for (M mode : {M::Linear2D, M::Linear3D, M::Circular}) {
        for (const AxisDisposition& d : duplicates) {
            MoveFixture f('D');
            InterpolationMoveRequest r = request(mode, A::Const, S::Sym);
            r.axes = d;
            EXPECT_EQ(f.run(r), MoveOutcome::Refused);
            EXPECT_TRUE(f.rows.empty());
            EXPECT_TRUE(f.recorder.lines().empty());
        }
        for (const AxisDisposition& d : fine) {
            MoveFixture f('D');
            InterpolationMoveRequest r = request(mode, A::Const, S::Sym);
            r.axes = d;
            EXPECT_EQ(f.run(r), MoveOutcome::Started);
        }
    }
}

TEST(InterpolationMove, AxesAsAssigned) {
    MoveFixture f('D');
    InterpolationMoveRequest r = request(M::Linear3D, A::Const, S::Sym);
    // Out of numerical order, so the test would notice if the axes were sorted before being
    // passed.
    r.axes = {8, 1, 4};
    f.run(r);
    EXPECT_EQ(f.rows[2], "mcx4H_AXIS_ASSIGN(3,8,1,4)");
    MoveFixture g('E');
    r.mode = M::Circular;
    g.run(r);
    EXPECT_EQ(g.rows[2], "mcx4MF_AXIS_ASSIGN(3,8,1,0)");
}

// Unlike a refusal for equal axes, a missing module still yields row 0, so that row is reported
// even though no call follows.
TEST(InterpolationMove, NoFourAxisModuleGivesOnlyRowZero) {
    for (std::uint8_t code : {std::uint8_t{'R'}, std::uint8_t{0}, std::uint8_t{'C'}}) {
        MoveFixture f(code);
        EXPECT_EQ(f.run(request(M::Linear2D, A::Const, S::Sym)), MoveOutcome::NoModule);
        EXPECT_EQ(f.rows, std::vector<std::string>{"(none)"});
        EXPECT_TRUE(f.recorder.lines().empty());
    }
}

// 70000 does not fit into 16 bits, so this pins that the H family gets the full value.
TEST(InterpolationMove, TheHFamilyPassesTheOffsetPulseUnchanged) {
    MoveFixture f('D');
    InterpolationMoveRequest r = request(M::Linear2D, A::SCurve, S::Sym);
    r.values.VAO = 70000;
    f.run(r);
    EXPECT_EQ(f.rows[6], "mcx4H_SET_VAO(3,70000)");
    EXPECT_EQ(f.recorder.lines()[5], "mcx4H_SET_VAO(3,70000)");
}

// The offset is clamped to -32768..32767, and the row shows the clamped value, not the requested
// one. Both limits themselves pass unchanged.
TEST(InterpolationMove, TheMFFamilyPassesTheOffsetPulseSaturatedAndEchoesWhatItPassed) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {70000, "mcx4MF_SET_VAO(3,32767)"}, {-70000, "mcx4MF_SET_VAO(3,-32768)"},
        {32767, "mcx4MF_SET_VAO(3,32767)"}, {-32768, "mcx4MF_SET_VAO(3,-32768)"},
        {65556, "mcx4MF_SET_VAO(3,32767)"},  // would wrap to 20
    };
    for (auto [vao, echo] : cases) {
        MoveFixture f('E');
        InterpolationMoveRequest r = request(M::Linear3D, A::TCurve, S::Asym);
        r.values.VAO = vao;
        f.run(r);
        // VAO is row 7 here because SET_VSV, SET_VA and SET_VD come before it. The requested value
        // is printed on failure since three cases expect the same text.
        EXPECT_EQ(f.rows[7], echo) << vao;
        EXPECT_EQ(f.recorder.lines()[6], echo) << vao;
    }
}

} // namespace
} // namespace tarvo::interpolation
