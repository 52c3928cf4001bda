// The motion library families: which operations each has, conversion of arguments to the family's
// widths, the echo text, the call recorder and the generic adapters.
#include "platform/motion/CallRecorder.h"
#include "platform/motion/Families.h"
#include "platform/motion/Generic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::motion {
namespace {

// Keeps every call it receives and answers with a fixed result.
struct Capture final : CallHandler {
    // Holds the arguments by value, so they can be checked after the call that brought them has
    // returned.
    struct Received {
        Family family;
        Op op;
        CallArgs args;
    };
    std::vector<Received> calls;
    std::int32_t result = 0;
    std::int32_t handle(Family family, Op op, const CallArgs& args) override {
        calls.push_back({family, op, args});
        return result;
    }
};

// Only the first count entries of v are arguments, so anything behind them is kept out of
// comparisons.
std::vector<std::int64_t> values(const CallArgs& a) { return {a.v.begin(), a.v.begin() + a.count}; }

// The text is the family prefix, the operation name and the converted arguments in signed decimal,
// separated by commas without spaces. Because conversion comes first, one raw value can print
// differently by family: an offset of 70000 stays 70000 for mcx4H and becomes 32767 for mcx4MF.
TEST(CallText, EchoNotation) {
    struct Case { Family family; Op op; CallArgs raw; const char* text; };
    const std::vector<Case> cases{
        {Family::mcx4MF, Op::SET_V, {3, 2, 20000}, "mcx4MF_SET_V(3,2,20000)"},
        {Family::mcx2MF, Op::REGISTRATION, {2, 2}, "mcx2MF_REGISTRATION(2,2)"},
        {Family::mcx4H, Op::CLEAR_STOP, {6}, "mcx4H_CLEAR_STOP(6)"},
        {Family::mcx4H, Op::SET_AO, {6, 8, -300}, "mcx4H_SET_AO(6,8,-300)"},
        {Family::mcx4H, Op::SET_AO, {6, 8, 70000}, "mcx4H_SET_AO(6,8,70000)"},
        // The echo shows the offset actually passed: saturated, not wrapped (70000 would be 4464).
        {Family::mcx4MF, Op::SET_AO, {3, 2, 70000}, "mcx4MF_SET_AO(3,2,32767)"},
        {Family::mcx2MF, Op::SET_AO, {2, 1, -70000}, "mcx2MF_SET_AO(2,1,-32768)"},
        {Family::mcx4MF, Op::SET_VAO, {4, 100000}, "mcx4MF_SET_VAO(4,32767)"},
        {Family::mcx4MF, Op::SET_HOME_MODE, {4, 1, 0, 1, 2, 3, 120000}, "mcx4MF_SET_HOME_MODE(4,1,0,1,2,3,120000)"},
        {Family::mcx2MF, Op::AUTO_HOME, {2, 3, 1, 0, 1, 2, 120000, 50000, -500, 6000},
         "mcx2MF_AUTO_HOME(2,3,1,0,1,2,120000,50000,-500,6000)"},
        {Family::mcx4H, Op::ARC_CCW, {1, -100, 0, 0, 100}, "mcx4H_ARC_CCW(1,-100,0,0,100)"},
        {Family::mcx4MF, Op::SET_V, {3, 2, 20000, 99}, "mcx4MF_SET_V(3,2,20000)"},  // extra argument dropped
    };
    for (const Case& tc : cases) EXPECT_EQ(callText(tc.family, tc.op, tc.raw), tc.text);
}

// Two rules of conversion are at work. Masks, modes, filters and card numbers keep their low 8 or
// 16 bits, so 300 in 8 bits is 44 and 70000 in 16 bits is 4464. Offsets of mcx2MF and mcx4MF are
// held to -32768 to 32767 instead, while mcx4H passes them as 32-bit values.
struct WidthCase {
    const char* name;
    Family family;
    Op op;
    CallArgs raw;
    std::vector<std::int64_t> expected;
};

class Widths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(Widths, ConvertToTheFamilysArgumentWidths) {
    const WidthCase& tc = GetParam();
    // Checks the conversion by itself first, so a failure here can be told from one in the way
    // call passes arguments on.
    const CallArgs a = converted(tc.family, tc.op, tc.raw);
    EXPECT_EQ(values(a), tc.expected);

    // What the library receives through `call` is exactly the converted arguments.
    Capture capture;
    GenericLibraries generic(capture);
    call(generic.libraries(), tc.family, tc.op, tc.raw);
    // Stops before the indexing below if the call was dropped, and also rules out a call made
    // twice.
    ASSERT_EQ(capture.calls.size(), 1u);
    EXPECT_EQ(capture.calls[0].family, tc.family);
    EXPECT_EQ(capture.calls[0].op, tc.op);
    EXPECT_EQ(values(capture.calls[0].args), tc.expected);
}

// The same raw value is set against different families where their widths differ: axis mask 0x1FF
// is 255 for mcx4H and 511 for mcx4MF. Values of 32 bits wrap, so 2147483648 becomes -2147483648
// and 0x100000001 becomes 1. The offset cases at 32767, 32768 and -32768 pin down the exact
// limits. The last argument turns each case's name into part of the test name, so names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Widths,
    ::testing::Values(
        WidthCase{"H_AxisMaskIs8Bit", Family::mcx4H, Op::SET_PULSE_MODE, {1, 0x1FF, 2}, {1, 255, 2}},
        WidthCase{"MF_AxisMaskIs16Bit", Family::mcx4MF, Op::SET_PULSE_MODE, {1, 0x1FF, 2}, {1, 511, 2}},
        WidthCase{"Mcx2_AxisMaskIs16Bit", Family::mcx2MF, Op::SERVO_ON, {1, 0x1FFFF}, {1, 65535}},
        WidthCase{"H_FilterIs8Bit", Family::mcx4H, Op::SET_FILTER, {1, 1, 0x1FF, 300}, {1, 1, 255, 44}},
        WidthCase{"MF_FilterIs16Bit", Family::mcx4MF, Op::SET_FILTER, {1, 1, 0x1FF, 70000}, {1, 1, 511, 4464}},
        WidthCase{"Mcx2_FilterIs16Bit", Family::mcx2MF, Op::SET_FILTER, {1, 2, 0x10005, 999}, {1, 2, 5, 999}},
        WidthCase{"Mcx2_OffsetSaturatesHigh", Family::mcx2MF, Op::SET_AO, {1, 1, 40000}, {1, 1, 32767}},
        WidthCase{"Mcx2_OffsetSaturatesLow", Family::mcx2MF, Op::SET_AO, {1, 1, -2147483648LL}, {1, 1, -32768}},
        WidthCase{"MF_OffsetSaturatesHigh", Family::mcx4MF, Op::SET_AO, {1, 1, 70000}, {1, 1, 32767}},
        WidthCase{"MF_NegativeOffsetSaturates", Family::mcx4MF, Op::SET_AO, {1, 1, -40000}, {1, 1, -32768}},
        WidthCase{"MF_OffsetAtTheTopPassesAsIs", Family::mcx4MF, Op::SET_AO, {1, 1, 32767}, {1, 1, 32767}},
        WidthCase{"MF_OffsetAtTheBottomPassesAsIs", Family::mcx4MF, Op::SET_AO, {1, 1, -32768}, {1, 1, -32768}},
        WidthCase{"Mcx2_OffsetOneBeyondSaturates", Family::mcx2MF, Op::SET_AO, {1, 1, 32768}, {1, 1, 32767}},
        WidthCase{"H_OffsetIs32Bit", Family::mcx4H, Op::SET_AO, {1, 1, 40000}, {1, 1, 40000}},
        WidthCase{"H_NegativeOffsetIs32Bit", Family::mcx4H, Op::SET_AO, {1, 1, -70000}, {1, 1, -70000}},
        WidthCase{"MF_VectorOffsetSaturates", Family::mcx4MF, Op::SET_VAO, {1, 40000}, {1, 32767}},
        WidthCase{"MF_NegativeVectorOffsetSaturates", Family::mcx4MF, Op::SET_VAO, {1, -70000}, {1, -32768}},
        WidthCase{"H_VectorOffsetIs32Bit", Family::mcx4H, Op::SET_VAO, {1, 40000}, {1, 40000}},
        WidthCase{"CardIs8Bit", Family::mcx4MF, Op::SET_V, {0x103, 1, 5}, {3, 1, 5}},
        WidthCase{"RegistrationSlotIs8Bit", Family::mcx4H, Op::REGISTRATION, {0x105, 0x205}, {5, 5}},
        WidthCase{"ValueIs32BitSigned", Family::mcx4H, Op::SET_V, {1, 1, 2147483648LL}, {1, 1, -2147483648LL}},
        WidthCase{"NegativeValueKept", Family::mcx2MF, Op::FIXED_MOVE, {1, 2, -20000}, {1, 2, -20000}},
        WidthCase{"OptionsAre8Bit", Family::mcx4MF, Op::SET_ENCODER, {1, 1, 0x101, 2, 0x1FF}, {1, 1, 1, 2, 255}},
        WidthCase{"AutoHomeModesAre16Bit", Family::mcx2MF, Op::AUTO_HOME,
                  {2, 0x10003, 70000, 1, 0x1FF, 3, 120000, 50000, -8000, 6000},
                  {2, 3, 4464, 1, 511, 3, 120000, 50000, -8000, 6000}},
        WidthCase{"MF_HomeModesAs16BitAxis", Family::mcx4MF, Op::SET_HOME_MODE, {1, 0xF, 0x1FF, 0x10001, 2, 3, 120000},
                  {1, 15, 511, 1, 2, 3, 120000}},
        WidthCase{"H_HomeModesAs8BitAxis", Family::mcx4H, Op::SET_HOME_MODE, {1, 0x10F, 0x1FF, 0x101, 2, 3, 120000},
                  {1, 15, 255, 1, 2, 3, 120000}},
        WidthCase{"H_AssignedAxesAre8Bit", Family::mcx4H, Op::AXIS_ASSIGN, {1, 0x101, 0x102, 0x104}, {1, 1, 2, 4}},
        WidthCase{"MF_AssignedAxesAre16Bit", Family::mcx4MF, Op::AXIS_ASSIGN, {1, 0x10001, 0x102, 4}, {1, 1, 0x102, 4}},
        WidthCase{"VectorSpeedModeIs8Bit", Family::mcx4MF, Op::VECTOR_SPEED, {1, 0x10B}, {1, 11}},
        WidthCase{"ArcValuesAre32Bit", Family::mcx4MF, Op::ARC_CW, {1, 0x100000001LL, -1, 2, -2}, {1, 1, -1, 2, -2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Which families have an operation: mcx2MF, mcx4MF, mcx4H.
struct HasCase {
    // Three operations in the table belong to a single family: AUTO_HOME to mcx2MF, HOME_WAIT to
    // mcx4MF and STOP_WAIT to mcx4H. The ones missing from mcx2MF alone include the line, arc and
    // vector operations, so a caller that serves every family has to expect that some calls aren't
    // made.
    Op op;
    bool mcx2, mcx4MF, mcx4H;
};

TEST(Families, HaveTheOperationsOfTheLibraryTable) {
    const std::vector<HasCase> cases{
        {Op::REGISTRATION, true, true, true},   {Op::RESET_CARD, true, true, true},
        {Op::SET_PULSE_MODE, true, true, true}, {Op::SET_ENCODER, true, true, true},
        {Op::SET_FILTER, true, true, true},     {Op::SET_MAX_V, true, true, true},
        {Op::EXD_MP, true, true, true},         {Op::SET_AO, true, true, true},
        {Op::GET_ERROR_CODE, true, true, true}, {Op::CLEAR_STOP, true, true, true},
        {Op::SET_L, false, true, true},         {Op::SET_HV, false, true, true},
        {Op::SET_HOME_MODE, false, true, true}, {Op::HOME_START, false, true, true},
        {Op::AXIS_ASSIGN, false, true, true},   {Op::VECTOR_SPEED, false, true, true},
        {Op::SET_VSV, false, true, true},       {Op::SET_VAO, false, true, true},
        {Op::LINE_2D, false, true, true},       {Op::LINE_3D, false, true, true},
        {Op::ARC_CW, false, true, true},        {Op::CIRCLE_CCW, false, true, true},
        {Op::AUTO_HOME, true, false, false},    {Op::HOME_WAIT, false, true, false},
        {Op::STOP_WAIT, false, false, true},
    };
    for (const HasCase& tc : cases) {
        // Names the operation in a failure message, as the three checks below look alike for each
        // row.
        SCOPED_TRACE(opName(tc.op));
        EXPECT_EQ(familyHas(Family::mcx2MF, tc.op), tc.mcx2);
        EXPECT_EQ(familyHas(Family::mcx4MF, tc.op), tc.mcx4MF);
        EXPECT_EQ(familyHas(Family::mcx4H, tc.op), tc.mcx4H);
    }
}

// Reads are the calls named GET_ and the two end tests, and nothing else.
TEST(Operations, ReadsAreTheGetCallsAndTheEndTests) {
#define TARVO_READ_CASE(NAME, ...)                                                                    \
    EXPECT_EQ(isRead(Op::NAME), std::string(#NAME).starts_with("GET_") || Op::NAME == Op::HOME_WAIT || \
                                    Op::NAME == Op::STOP_WAIT)                                         \
        << #NAME;
    TARVO_MOTION_OPS_EVERY(TARVO_READ_CASE)
#undef TARVO_READ_CASE
}

TEST(Call, OperationTheFamilyLacksMakesNoCall) {
    struct Case { Family family; Op op; };
    Capture capture;
    // The handler would answer 9, so a result of 0 can only mean that the call never reached it.
    capture.result = 9;
    // With the recorder in front of the capture, the test can show both that no line was written
    // and that nothing was passed on.
    CallRecorder recorder(&capture);
    GenericLibraries generic(recorder);
    for (const Case& tc : {Case{Family::mcx2MF, Op::SET_L}, Case{Family::mcx2MF, Op::HOME_START},
                           Case{Family::mcx2MF, Op::LINE_2D}, Case{Family::mcx4MF, Op::AUTO_HOME},
                           Case{Family::mcx4MF, Op::STOP_WAIT}, Case{Family::mcx4H, Op::HOME_WAIT},
                           Case{Family::mcx4H, Op::AUTO_HOME}}) {
        SCOPED_TRACE(std::string(familyPrefix(tc.family)) + opName(tc.op));
        EXPECT_EQ(call(generic.libraries(), tc.family, tc.op, {1, 1, 1}), 0);
    }
    EXPECT_TRUE(recorder.lines().empty());
    EXPECT_TRUE(capture.calls.empty());
}

TEST(Call, MissingLibraryMakesNoCall) {
    Capture capture;
    capture.result = 9;
    GenericLibraries generic(capture);
    // Only the mcx2MF library is present. A null library is treated like an operation the family
    // lacks: the result is 0 and no handler runs.
    Libraries onlyTwoAxis{&generic.mcx2, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(call(onlyTwoAxis, Family::mcx4MF, Op::SET_V, {1, 1, 1}), 0);
    EXPECT_EQ(call(onlyTwoAxis, Family::mcx4H, Op::SET_V, {1, 1, 1}), 0);
    EXPECT_TRUE(capture.calls.empty());
    // The same operation and arguments go through for the library that is there, which shows that
    // the zeros above come from the missing ones.
    EXPECT_EQ(call(onlyTwoAxis, Family::mcx2MF, Op::SET_V, {1, 1, 1}), 9);
    EXPECT_EQ(capture.calls.size(), 1u);
}

TEST(CallRecorder, LinesEqualCallTextAndResultsPassThrough) {
    struct Case { Family family; Op op; CallArgs raw; };
    // Each case has a raw value that changes on conversion: 0x1FF becomes 255, 40000 becomes
    // 32767, 70000 becomes 4464, and 0x104 with 0x10F becomes 4 and 15. A recorder that wrote down
    // raw arguments would therefore not match.
    const std::vector<Case> cases{
        {Family::mcx4H, Op::SET_PULSE_MODE, {1, 0x1FF, 2}},
        {Family::mcx4MF, Op::SET_AO, {3, 1, 40000}},
        {Family::mcx2MF, Op::AUTO_HOME, {2, 3, 70000, 1, 2, 3, 120000, 50000, 7, 6000}},
        {Family::mcx4H, Op::STOP_WAIT, {0x104, 0x10F}},
    };
    Capture capture;
    // A negative answer shows that the sign survives the way back through the recorder and the
    // library.
    capture.result = -42;
    CallRecorder recorder(&capture);
    GenericLibraries generic(recorder);
    std::vector<std::string> expected;
    for (const Case& tc : cases) {
        EXPECT_EQ(call(generic.libraries(), tc.family, tc.op, tc.raw), -42);
        // The expected line is made from the raw arguments by callText, which ties the echo a user
        // sees to the line the recorder keeps.
        expected.push_back(callText(tc.family, tc.op, tc.raw));
    }
    EXPECT_EQ(recorder.lines(), expected);
    EXPECT_EQ(capture.calls.size(), cases.size());

    // Looking at lines() did not use them up, so the first take returns all four, and a second
    // take straight after finds nothing.
    EXPECT_EQ(recorder.takeNew(), expected);
    EXPECT_TRUE(recorder.takeNew().empty());
    call(generic.libraries(), Family::mcx4MF, Op::SET_V, {3, 2, 20000});
    EXPECT_EQ(recorder.takeNew(), std::vector<std::string>{"mcx4MF_SET_V(3,2,20000)"});
    // A take forgets what it handed over: only the lines since hold memory.
    EXPECT_TRUE(recorder.lines().empty());
    call(generic.libraries(), Family::mcx4MF, Op::SET_V, {3, 2, 1});
    EXPECT_EQ(recorder.lines().size(), 1u);
    // Clearing drops a line that was never taken, so the take that follows has nothing to return
    // either.
    recorder.clear();
    EXPECT_TRUE(recorder.lines().empty());
    EXPECT_TRUE(recorder.takeNew().empty());
}

TEST(CallRecorder, NotRecordingPassesCallsOnAndKeepsNothing) {
    Capture capture;
    capture.result = 5;
    // The second argument turns recording off from the start; calls still reach the next handler
    // and its result still comes back.
    CallRecorder recorder(&capture, false);
    GenericLibraries generic(recorder);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(call(generic.libraries(), Family::mcx4MF, Op::GET_LP, {3, 2}), 5);
    EXPECT_EQ(capture.calls.size(), 1000u);
    EXPECT_TRUE(recorder.lines().empty());
    // Zero capacity is stricter than being empty: it shows that the vector never took any storage,
    // where lines added and then removed would have left some behind.
    EXPECT_EQ(recorder.lines().capacity(), 0u);
    // Recording can be switched on later and begins with the next call. The thousand calls before
    // it don't turn up in the take.
    recorder.setRecording(true);
    call(generic.libraries(), Family::mcx4MF, Op::GET_LP, {3, 2});
    EXPECT_EQ(recorder.takeNew(), std::vector<std::string>{"mcx4MF_GET_LP(3,2)"});
}

TEST(CallRecorder, WithoutANextHandlerAnswersZero) {
    CallRecorder recorder;
    GenericLibraries generic(recorder);
    // Calls the typed method directly. The recorder still writes its line when there is no handler
    // to pass the call to, and supplies the 0 itself.
    EXPECT_EQ(generic.mcx4MF.GET_LP(1, 1), 0);
    EXPECT_EQ(recorder.lines(), std::vector<std::string>{"mcx4MF_GET_LP(1,1)"});
}

// The typed methods are used here without call in between. Each must pack its arguments in order
// and hand them over with the family of the library object it was called on, since the handler has
// nothing else to tell the families apart.
TEST(GenericLibraries, TypedCallsReachTheHandlerWithTheirFamily) {
    Capture capture;
    capture.result = 17;
    GenericLibraries generic(capture);
    EXPECT_EQ(generic.mcx2.AUTO_HOME(2, 3, 1, 0, 1, 2, 120000, 50000, -9, 6000), 17);
    EXPECT_EQ(generic.mcx4MF.HOME_WAIT(4, 0x0F), 17);
    EXPECT_EQ(generic.mcx4H.SET_FILTER(6, 0x08, 200, 7), 17);
    EXPECT_EQ(generic.mcx4H.ARC_CW(6, -1, 2, -3, 4), 17);
    ASSERT_EQ(capture.calls.size(), 4u);
    EXPECT_EQ(capture.calls[0].family, Family::mcx2MF);
    EXPECT_EQ(capture.calls[0].op, Op::AUTO_HOME);
    // AUTO_HOME has the longest argument list in these tests, so CallArgs needs room for at least
    // ten values, and all ten must arrive in order.
    EXPECT_EQ(values(capture.calls[0].args), (std::vector<std::int64_t>{2, 3, 1, 0, 1, 2, 120000, 50000, -9, 6000}));
    EXPECT_EQ(capture.calls[1].family, Family::mcx4MF);
    EXPECT_EQ(capture.calls[1].op, Op::HOME_WAIT);
    EXPECT_EQ(values(capture.calls[1].args), (std::vector<std::int64_t>{4, 15}));
    EXPECT_EQ(capture.calls[2].family, Family::mcx4H);
    EXPECT_EQ(capture.calls[2].op, Op::SET_FILTER);
    EXPECT_EQ(values(capture.calls[2].args), (std::vector<std::int64_t>{6, 8, 200, 7}));
    EXPECT_EQ(capture.calls[3].op, Op::ARC_CW);
    // Coordinates keep their signs and their order, with the card number ahead of them.
    EXPECT_EQ(values(capture.calls[3].args), (std::vector<std::int64_t>{6, -1, 2, -3, 4}));
}

TEST(Libraries, DoEventsCallsTheHookWithItsContext) {
    int calls = 0;
    Libraries none;
    none.DoEvents();  // no hook: nothing happens
    Libraries libs;
    // The hook gets this pointer back as a void pointer, so it needs no captures but must cast to
    // the type stored here. The object behind it has to live as long as DoEvents may be called.
    libs.doEventsContext = &calls;
    libs.doEventsFn = [](void* c) { ++*static_cast<int*>(c); };
    libs.DoEvents();
    libs.DoEvents();
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace tarvo::motion
