// The Basic Operation dialog's shell and settings panel, driven as an operator would: the tree and
// the selection sync, what a module or an axis node enables, the radio buttons, the parameter
// fields and what is remembered per slot and selection.
#include "Fixture.h"

#include "resources/AdvancedFeatureLayout.h"
#include "resources/ConfigurationLayout.h"

namespace tarvo::operation::test {
namespace {

// Fields SV, V, A, D, K, L, P, AO and HV.
constexpr int kFields[] = {ids::kStartVelocity, ids::kDriveVelocity, ids::kAcceleration,
                           ids::kDeceleration,  ids::kJerk,          ids::kDeceleratingRate,
                           ids::kOutputPulse,   ids::kOffsetPulse,   ids::kHomeSpeed};

// The result follows the order of kFields, so it compares one to one with kDefaultTexts; a field
// added to or moved in one list needs the same change in the other.
std::vector<std::string> texts(Rig& r) {
    std::vector<std::string> out;
    for (int id : kFields) out.push_back(r.control(id).text());
    return out;
}

// The answer at position i belongs to the i-th id passed, so each expected list below has to keep
// the order of the ids in its own call.
std::vector<bool> enabled(Rig& r, std::initializer_list<int> ids) {
    std::vector<bool> out;
    for (int id : ids) out.push_back(r.control(id).enabled());
    return out;
}

// One text per entry of kFields, in the same order: SV, V, A, D, K, L, P, AO, then HV with 5000.
// D, K and L have defaults too, although the default symmetric T-curve disables their fields.
const std::vector<std::string> kDefaultTexts{"20000", "20000", "100000", "500", "500",
                                             "300",   "10000", "9",      "5000"};

// Checks the tree's contents for a two-axis and a four-axis module, then the path of a selection:
// the Configuration dialog sets it, this dialog's timer picks it up, and the shared state ends
// with the new mask, index and change flags.
TEST(BasicOperationTree, HoldsEveryModuleWithItsAxesAndFollowsTheConfigurationSelection) {
    Rig r(rackOf({{2, 'R'}, {5, 'E'}}));
    ui::Control& tree = r.control(ids::kTree);
    std::vector<std::string> nodes;
    for (ui::TreeItem h : tree.itemsInOrder()) nodes.push_back(tree.node(h)->text);
    EXPECT_EQ(nodes, (std::vector<std::string>{"MCX-2 in Slot:2", "Axis_X", "Axis_Y", "MCX-4 in Slot:5",
                                               "Axis_X", "Axis_Y", "Axis_Z", "Axis_U"}));
    // The first sync tick took the Configuration dialog's selection: the slot-2 module node.
    EXPECT_EQ(tree.node(tree.selectedItem())->text, "MCX-2 in Slot:2");
    // The module node stands for its axes together: a two-axis module gives 1 + 2 = 3, where a
    // four-axis one gives 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(r.state().axisMask, 3);

    // A selection in the Configuration tree appears here within one tick of timer 1.
    auto& config = r.program->configurationDialog();
    config.show();
    ui::Control& ctree = config.control(layout::configuration::kTree);
    // Root 1 is the module in slot 5 and child 2 its third axis, Axis_Z, hence the mask 1 << 2 = 4
    // and the index 2 expected below.
    const ui::TreeItem z = ctree.node(ctree.roots()[1])->children[2];
    ASSERT_EQ(config.selectNode(layout::configuration::kTree, z), ui::InputResult::Delivered);
    r.wait(49);
    EXPECT_EQ(tree.node(tree.selectedItem())->text, "Axis_Z");
    EXPECT_EQ(r.state().axisMask, 4);
    EXPECT_EQ(r.state().axisIndex, 2);
    // The two flags work as a relay. This dialog's tick has cleared the Configuration flag and
    // raised its own, which is still pending here; the next test checks that both end up cleared
    // once the Advanced Feature tree has followed.
    EXPECT_TRUE(r.state().basicSelectionChanged);
    EXPECT_FALSE(r.state().configSelectionChanged);
    EXPECT_EQ(texts(r), kDefaultTexts);
}

// A Configuration selection that this dialog's tick follows first still reaches the Advanced
// Feature tree, whatever the phase of the three sync timers.
TEST(BasicOperationTree, AConfigurationSelectionReachesTheAdvancedFeatureTreeAlso) {
    // Runs with the offsets 0, 7, 14 and so on up to 49 ms, so that the selection falls at
    // different points between two ticks and the result cannot hinge on which dialog's timer fires
    // first.
    for (int phase = 0; phase < 50; phase += 7) {
        SCOPED_TRACE(phase);
        Rig r(rackOf({{2, 'E'}, {5, 'D'}}));
        auto& config = r.program->configurationDialog();
        auto& advanced = r.program->advancedFeatureDialog();
        config.show();
        r.wait(1000 + phase);
        ui::Control& ctree = config.control(layout::configuration::kTree);
        // Child 3 of the slot-5 module is Axis_U, mask 1 << 3 = 8. The Configuration tree
        // therefore selects an axis, not the module itself.
        config.selectNode(layout::configuration::kTree, ctree.node(ctree.roots()[1])->children[3]);
        r.wait(200);
        const ui::Control& atree = advanced.control(layout::advanced_feature::kTree);
        ASSERT_NE(atree.selectedItem(), ui::kNoItem);
        // The Advanced Feature tree shows the module node although an axis was chosen. Following
        // the selection must not write a whole-module mask back to the shared state, so the mask
        // is still 8 and not 15.
        EXPECT_EQ(atree.node(atree.selectedItem())->text, "MCX-4H in Slot:5");
        EXPECT_EQ(r.state().axisMask, 8);
        EXPECT_FALSE(r.state().configSelectionChanged);
        EXPECT_FALSE(r.state().basicSelectionChanged);
    }
}

// The baseline that the other settings tests build on: defaults in the fields, symmetric T-curve,
// point-to-point, and the field enabling that results from them.
TEST(BasicOperationSettings, FirstVisitShowsTheDefaults) {
    Rig r(rackOf({{3, 'E'}}));
    r.select("MCX-4 in Slot:3", "Axis_Y");
    EXPECT_EQ(texts(r), kDefaultTexts);
    // Index 6 is the seventh entry, the one homeStepCodes turns into 2, 2, 1, 1. Checking its text
    // as well pins the order of the list, since the index alone selects the codes.
    EXPECT_EQ(r.control(ids::kHomeMode).selection(), 6);
    EXPECT_EQ(r.control(ids::kHomeMode).items()[6], "NearHome,Home,Lmt-,Index,Offset,Lmt+");
    EXPECT_EQ(enabled(r, {ids::kTCurve, ids::kSCurve}), (std::vector<bool>{true, true}));
    // The eight buttons form three groups, profile, driving mode and symmetry, and exactly one
    // button is checked in each.
    std::vector<bool> checks;
    for (int id : {ids::kTCurve, ids::kSCurve, ids::kPointToPoint, ids::kContinuous, ids::kManualPulser,
                   ids::kHome, ids::kSym, ids::kAsym})
        checks.push_back(r.control(id).checked());
    EXPECT_EQ(checks, (std::vector<bool>{true, false, true, false, false, false, true, false}));
    // The first eleven values are the symmetric T-curve row of the enabling rule: D, K and L off,
    // the on-the-fly buttons on. The last two, Speed(HV) and the home mode list, are off because
    // the driving mode is not HOME.
    EXPECT_EQ(enabled(r, {ids::kStartVelocity, ids::kDriveVelocity, ids::kAcceleration, ids::kDeceleration,
                          ids::kJerk, ids::kDeceleratingRate, ids::kOutputPulse, ids::kOffsetPulse,
                          ids::kOnFlyVelocity, ids::kOnFlyAcceleration, ids::kOnFlyPulse, ids::kHomeSpeed,
                          ids::kHomeMode}),
              (std::vector<bool>{true, true, true, false, false, false, true, true, true, true, true, false,
                                 false}));
    // The dialog's own mode values are compared beside the buttons, because restoring a selection
    // has to bring both into agreement.
    EXPECT_EQ(r.basic().accMode(), AccMode::TCurve);
    EXPECT_EQ(r.basic().drivingMode(), DrivingMode::PointToPoint);
    EXPECT_EQ(r.basic().accSymmetry(), AccSymmetry::Sym);
    EXPECT_EQ(r.control(ids::kStop).text(), "       STOP");
    EXPECT_TRUE(r.calls().empty());  // restoring makes no library call
}

// Gives one axis distinct settings, visits another axis, another slot and the module node, and
// then returns. Each detour must show defaults, which proves that nothing leaks between records,
// and the return must bring back everything set at the start.
TEST(BasicOperationSettings, EachSelectionRemembersItsOwnSettings) {
    Rig r(rackOf({{3, 'E'}, {5, 'D'}}));
    r.select("MCX-4 in Slot:3", "Axis_X");
    r.type(ids::kDriveVelocity, "1234");
    r.click(ids::kSCurve);
    r.click(ids::kAsym);
    EXPECT_EQ(r.basic().choose(ids::kHomeMode, 2), ui::InputResult::Ignored);  // not in the home mode
    // HOME has to be clicked before the next choice: it enables the home mode list, which ignored
    // the same choice one step earlier.
    r.click(ids::kHome);
    r.basic().choose(ids::kHomeMode, 2);
    r.select("MCX-4 in Slot:3", "Axis_Y");
    EXPECT_EQ(r.control(ids::kDriveVelocity).text(), "20000");
    EXPECT_TRUE(r.control(ids::kTCurve).checked());
    EXPECT_EQ(r.control(ids::kHomeMode).selection(), 6);
    r.select("MCX-4H in Slot:5", "Axis_X");  // the same axis of another slot has its own record
    EXPECT_EQ(r.control(ids::kDriveVelocity).text(), "20000");
    r.select("MCX-4 in Slot:3");  // the whole module too
    EXPECT_EQ(r.control(ids::kDriveVelocity).text(), "20000");

    r.select("MCX-4 in Slot:3", "Axis_X");
    EXPECT_EQ(r.control(ids::kDriveVelocity).text(), "1234");
    // The number is checked as well as the text, since restoring must fill the parameter values
    // and not just the fields.
    EXPECT_EQ(r.basic().parameters().v, 1234);
    EXPECT_TRUE(r.control(ids::kSCurve).checked());
    EXPECT_FALSE(r.control(ids::kTCurve).checked());
    EXPECT_TRUE(r.control(ids::kAsym).checked());
    EXPECT_TRUE(r.control(ids::kHome).checked());
    EXPECT_EQ(r.basic().accMode(), AccMode::SCurve);
    EXPECT_EQ(r.basic().drivingMode(), DrivingMode::Home);
    EXPECT_EQ(r.basic().accSymmetry(), AccSymmetry::Asym);
    EXPECT_EQ(r.control(ids::kHomeMode).selection(), 2);
    // The remembered HOME mode shows on the STOP button; Forward and Backward stay enabled.
    EXPECT_EQ(r.control(ids::kStop).text(), "       HOME");
    EXPECT_EQ(r.control(ids::kStopPicture).image(), ids::kBitmapHome);
    // This differs from clicking HOME, which disables both buttons. A move started from this
    // restored state loads the speeds but sends no motion command, as the driving mode tests for
    // ExecuteMove show.
    EXPECT_TRUE(r.control(ids::kForward).enabled());
    EXPECT_TRUE(r.control(ids::kBackward).enabled());
    // The asymmetric S-curve rule of a four-axis module: K and L.
    EXPECT_EQ(enabled(r, {ids::kAcceleration, ids::kDeceleration, ids::kJerk, ids::kDeceleratingRate,
                          ids::kOnFlyAcceleration}),
              (std::vector<bool>{false, false, true, true, false}));
}

// A record whose SV to AO are all zero counts as never visited, so zeroing these eight fields by
// hand has the same effect as a first visit. HV is not touched because it does not count towards a
// visit.
TEST(BasicOperationSettings, ZeroingSvToAoBringsTheDefaultsBackOnTheNextVisit) {
    Rig r(rackOf({{3, 'E'}}));
    r.select("MCX-4 in Slot:3", "Axis_X");
    // Each field while the rules enable it: T-curve A, asymmetric D, asymmetric S-curve K and L.
    for (int id : {ids::kStartVelocity, ids::kDriveVelocity, ids::kAcceleration, ids::kOutputPulse,
                   ids::kOffsetPulse})
        EXPECT_EQ(r.type(id, "0"), ui::InputResult::Delivered);
    // The order of the clicks matters. A was zeroed while the T-curve still enabled it; Asym then
    // opens D, and the S-curve closes A and D but opens K and L. Typing K or L any earlier would
    // meet a disabled field.
    r.click(ids::kAsym);
    EXPECT_EQ(r.type(ids::kDeceleration, "0"), ui::InputResult::Delivered);
    r.click(ids::kSCurve);
    EXPECT_EQ(r.type(ids::kJerk, "0"), ui::InputResult::Delivered);
    EXPECT_EQ(r.type(ids::kDeceleratingRate, "0"), ui::InputResult::Delivered);
    // The defaults are applied when a selection is restored, so the test has to leave the axis and
    // come back to see them.
    r.select("MCX-4 in Slot:3", "Axis_Y");
    r.select("MCX-4 in Slot:3", "Axis_X");
    EXPECT_EQ(texts(r), kDefaultTexts);
    // The axis was left with the asymmetric S-curve checked. A record that counts as unvisited
    // loses these choices too, not only its numbers.
    EXPECT_TRUE(r.control(ids::kSym).checked());
    EXPECT_TRUE(r.control(ids::kTCurve).checked());
    EXPECT_FALSE(r.control(ids::kSCurve).checked());
}

TEST(BasicOperationSettings, BadFieldTextPromptsAndKeepsValueAndMemory) {
    Rig r(rackOf({{3, 'E'}}));
    r.select("MCX-4 in Slot:3", "Axis_X");
    // Four ways to fail: empty, a digit run followed by a letter, a number too large for 32 bits,
    // and two signs.
    for (const char* bad : {"", "12a", "99999999999", "+-3"}) {
        // Emptied in each round so that the size check below means exactly one prompt per edit.
        r.boxes.clear();
        r.type(ids::kDriveVelocity, bad);
        ASSERT_EQ(r.boxes.size(), 1u) << bad;
        EXPECT_EQ(r.boxes[0], ui::kIntegerPrompt);
        // The remembered value is separate from the text on screen: it keeps the last good 20000,
        // whereas a move started with unreadable text would send 0.
        EXPECT_EQ(r.basic().parameters().v, 20000);
    }
    r.select("MCX-4 in Slot:3", "Axis_Y");
    r.select("MCX-4 in Slot:3", "Axis_X");
    EXPECT_EQ(r.control(ids::kDriveVelocity).text(), "20000");
    // Blanks around the number and a leading minus are accepted, so this reads as -42 without
    // being treated as bad text.
    r.type(ids::kDriveVelocity, " -42 ");
    EXPECT_EQ(r.basic().parameters().v, -42);
}

// The reading of all fields stops at the first one that holds no integer: a change before it is
// still read and remembered, a change at or after it is not.
TEST(BasicOperationSettings, AChangeIsRememberedWhenTheReadingGotPastIt) {
    struct Case {
        int badField;       // holds text that is not an integer
        int changedField;   // the field the operator then edits to 1234
        bool remembered;    // 1234 is the value and is shown again after another axis
    };
    // The reading follows the order SV, V, A, D, K, L, P, AO, HV and then the status fields. With
    // D bad, for example, SV, V and A are read but HV is not. D also stops the reading while the
    // symmetric T-curve has it disabled.
    const Case cases[] = {
        {ids::kLogicPosition, ids::kDriveVelocity, true},   // a status field follows the parameters
        {ids::kCurrentSpeed, ids::kHomeSpeed, true},
        {ids::kOutputPulse, ids::kStartVelocity, true},     // the bad field comes later
        {ids::kStartVelocity, ids::kDriveVelocity, false},  // the reading stopped before it
        {ids::kDeceleration, ids::kHomeSpeed, false},
    };
    for (const Case& c : cases) {
        Rig r(rackOf({{3, 'E'}}));
        r.select("MCX-4 in Slot:3", "Axis_X");
        r.click(ids::kHome);  // Speed(HV) is enabled in the home driving mode
        // Taken before the edit, because a change that was not remembered must come back as the
        // old text, 20000 for V or 5000 for HV.
        const std::string before = r.control(c.changedField).text();
        r.control(c.badField).setText("x");  // no change notification: no prompt yet
        r.boxes.clear();
        r.type(c.changedField, "1234");
        // The edited field holds a valid 1234; the single prompt comes from the other field, met
        // when the edit triggers the reading of all fields. It appears whether or not the change
        // is remembered.
        EXPECT_EQ(r.boxes, std::vector<std::string>{ui::kIntegerPrompt}) << c.changedField;
        r.select("MCX-4 in Slot:3", "Axis_Y");
        r.select("MCX-4 in Slot:3", "Axis_X");
        EXPECT_EQ(r.control(c.changedField).text(), c.remembered ? "1234" : before)
            << c.badField << " " << c.changedField;
    }
}

// Moves from an axis to the module node and back to an axis, checking that the commands, pictures
// and lamps follow each step.
TEST(BasicOperationSettings, ModuleNodeDisablesTheAxisCommandsAndDarkensTheLamps) {
    Rig r(rackOf({{3, 'E'}}));
    // 0x1FF sets bits 0 to 8. Bit 7 belongs to no lamp, so eight lamps light; the two SLMT lamps
    // come from a separate error value and stay off.
    r.modules.answers[{3, Op::GET_DI_ALL}] = 0x1FF;
    r.select("MCX-4 in Slot:3", "Axis_X");
    r.wait(50);
    EXPECT_EQ(r.basic().lamps(), (LampStates{1, 0, 1, 1, 0, 1, 1, 1, 1, 1}));
    r.select("MCX-4 in Slot:3");
    // The axis commands and the HOME mode are off, while the two ways out of the dialog stay
    // available.
    EXPECT_EQ(enabled(r, {ids::kServo, ids::kStop, ids::kForward, ids::kBackward, ids::kHome,
                          ids::kReturn, ids::kSwitchToConfiguration}),
              (std::vector<bool>{false, false, false, false, false, true, true}));
    EXPECT_EQ(r.control(ids::kServoPicture).image(), ids::kBitmapServoUnlit);
    EXPECT_EQ(r.control(ids::kStopPicture).image(), ids::kBitmapStopGrey);
    EXPECT_EQ(r.control(ids::kForwardPicture).image(), ids::kBitmapForwardGrey);
    EXPECT_EQ(r.control(ids::kBackwardPicture).image(), ids::kBitmapBackwardGrey);
    // Darkening happens at the selection itself, before any tick, so the old axis's lamps are
    // never shown as the module's.
    EXPECT_EQ(r.basic().lamps(), LampStates{});
    // The greyed pictures do nothing.
    for (int id : {ids::kForwardPicture, ids::kBackwardPicture, ids::kStopPicture, ids::kServoPicture})
        r.click(id);
    EXPECT_TRUE(r.calls().empty());
    // Not even the empty header row that starts a run may appear, so the click has to stop before
    // the move begins to write its list.
    EXPECT_EQ(r.rowCount(), 0u);
    // The next lamp tick reads the whole module.
    r.wait(50);
    EXPECT_EQ(r.basic().lamps(), (LampStates{1, 0, 1, 1, 0, 1, 1, 1, 1, 1}));

    r.select("MCX-4 in Slot:3", "Axis_U");
    EXPECT_EQ(enabled(r, {ids::kServo, ids::kStop, ids::kForward, ids::kBackward, ids::kHome}),
              (std::vector<bool>(5, true)));
    EXPECT_EQ(r.control(ids::kServoPicture).image(), ids::kBitmapServoLit);
    EXPECT_EQ(r.control(ids::kForwardPicture).image(), ids::kBitmapForward);
    EXPECT_EQ(r.control(ids::kBackwardPicture).image(), ids::kBitmapBackward);
    EXPECT_EQ(r.control(ids::kStopPicture).image(), ids::kBitmapStop);
}

// Checks that each driving mode click sends one EXD_DISABLE and sets the STOP button, the move
// buttons and the home fields together.
TEST(BasicOperationSettings, DrivingModesSetCaptionsEnablingAndSwitchTheExternalDriveOff) {
    struct Case {
        char code;
        const char* module;
        const char* exd;
    };
    for (const Case& c : {Case{'R', "MCX-2 in Slot:2", "mcx2MF_EXD_DISABLE(2,3)"},
                          Case{'S', "MCX-4F in Slot:2", "mcx4MF_EXD_DISABLE(2,15)"},
                          Case{'U', "MCX-4A in Slot:2", "mcx4H_EXD_DISABLE(2,15)"}}) {
        SCOPED_TRACE(c.module);
        Rig r(rackOf({{2, c.code}}));
        r.select(c.module, "Axis_Y");
        r.click(ids::kHome);
        // The mask covers the whole module, 3 or 15, although only Axis_Y is selected: a mode
        // click on one axis switches the external drive off for its neighbours too.
        EXPECT_EQ(r.calls(), std::vector<std::string>{c.exd});
        EXPECT_EQ(r.control(ids::kStop).text(), "       HOME");
        EXPECT_EQ(r.control(ids::kStopPicture).image(), ids::kBitmapHome);
        EXPECT_EQ(enabled(r, {ids::kForward, ids::kBackward, ids::kHomeSpeed, ids::kHomeMode}),
                  (std::vector<bool>{false, false, true, true}));
        EXPECT_EQ(r.basic().drivingMode(), DrivingMode::Home);
        for (int mode : {ids::kContinuous, ids::kManualPulser, ids::kPointToPoint}) {
            // Returning to HOME in each round makes every mode start from the HOME caption and
            // disabled move buttons, so the checks below see a real change. The two clicks account
            // for the two calls expected.
            r.click(ids::kHome);
            r.click(mode);
            EXPECT_EQ(r.control(ids::kStop).text(), "       STOP");
            EXPECT_EQ(r.control(ids::kStopPicture).image(), ids::kBitmapStop);
            EXPECT_EQ(enabled(r, {ids::kForward, ids::kBackward, ids::kHomeSpeed, ids::kHomeMode}),
                      (std::vector<bool>{true, true, false, false}));
            EXPECT_EQ(r.calls(), (std::vector<std::string>{c.exd, c.exd}));
        }
        EXPECT_EQ(r.rowCount(), 0u);  // not echoed

        // On the module node: grey pictures, Forward and Backward stay disabled.
        r.select(c.module);
        // The mode can still be chosen on a module node and still sends its call, but leaving HOME
        // must not enable Forward and Backward here as it does on an axis.
        r.click(ids::kContinuous);
        EXPECT_EQ(r.control(ids::kStopPicture).image(), ids::kBitmapStopGrey);
        EXPECT_FALSE(r.control(ids::kForward).enabled());
        EXPECT_EQ(r.calls(), std::vector<std::string>{c.exd});
    }
}

// Walks from the asymmetric S-curve to the asymmetric T-curve and then to the symmetric one, so
// each step changes a single choice and must re-derive the enabling from both.
TEST(BasicOperationSettings, AsymmetricSCurveEnablesLOnFourAxisModulesOnly) {
    for (auto [code, module, l] : {std::tuple{'R', "MCX-2 in Slot:1", false},
                                   std::tuple{'E', "MCX-4 in Slot:1", true},
                                   std::tuple{'D', "MCX-4H in Slot:1", true}}) {
        Rig r(rackOf({{1, code}}));
        r.select(module, "Axis_X");
        r.click(ids::kSCurve);
        r.click(ids::kAsym);
        // Matches the moves: a two-axis module is never sent SET_L, so its L field stays closed.
        EXPECT_EQ(r.control(ids::kDeceleratingRate).enabled(), l) << module;
        EXPECT_TRUE(r.control(ids::kJerk).enabled());
        EXPECT_FALSE(r.control(ids::kAcceleration).enabled());
        r.click(ids::kTCurve);  // the asymmetric T-curve: A and D
        EXPECT_EQ(enabled(r, {ids::kAcceleration, ids::kDeceleration, ids::kJerk, ids::kDeceleratingRate}),
                  (std::vector<bool>{true, true, false, false}));
        r.click(ids::kSym);
        EXPECT_EQ(enabled(r, {ids::kAcceleration, ids::kDeceleration, ids::kJerk, ids::kDeceleratingRate}),
                  (std::vector<bool>{true, false, false, false}));
    }
}

TEST(BasicOperationShell, LeavingSwitchesTheServoOffWithoutEchoAndKeepsTheToggle) {
    Rig r(rackOf({{3, 'E'}}));
    r.select("MCX-4 in Slot:3", "Axis_Y");
    r.click(ids::kServo);
    EXPECT_EQ(r.calls(), std::vector<std::string>{"mcx4MF_SERVO_ON(3,2)"});
    // The caption names what the next click will do, not the present state: after SERVO_ON it
    // offers Servo OFF and the picture goes unlit.
    EXPECT_EQ(r.control(ids::kServo).text(), "        Servo OFF");
    EXPECT_EQ(r.control(ids::kServoPicture).image(), ids::kBitmapServoUnlit);
    r.click(ids::kReturn);
    EXPECT_EQ(r.calls(), std::vector<std::string>{"mcx4MF_SERVO_OFF(3,2)"});
    EXPECT_FALSE(r.basic().visible());
    EXPECT_EQ(r.control(ids::kServo).text(), "        Servo OFF");
    // Leaving sends SERVO_OFF but does not touch the flag, so after the dialog is shown again the
    // next click sends SERVO_OFF once more rather than SERVO_ON.
    EXPECT_FALSE(r.basic().servoToggle());
    r.basic().show();
    r.click(ids::kServoPicture);  // the picture acts as the button
    EXPECT_EQ(r.calls(), std::vector<std::string>{"mcx4MF_SERVO_OFF(3,2)"});
    EXPECT_EQ(r.control(ids::kServo).text(), "       Servo ON");
    EXPECT_EQ(r.control(ids::kServoPicture).image(), ids::kBitmapServoLit);
    // One flag for the dialog: another axis does not reset it.
    r.click(ids::kServo);
    r.select("MCX-4 in Slot:3", "Axis_X");
    r.click(ids::kServo);
    EXPECT_EQ(r.calls(), (std::vector<std::string>{"mcx4MF_SERVO_ON(3,2)", "mcx4MF_SERVO_OFF(3,1)"}));

    // The second way out behaves like Return. The flag already stands at Servo ON after the last
    // click, yet SERVO_OFF is sent again, so leaving does not depend on the flag; it goes to the
    // axis selected now, mask 1.
    r.click(ids::kSwitchToConfigurationIcon);
    EXPECT_EQ(r.calls(), std::vector<std::string>{"mcx4MF_SERVO_OFF(3,1)"});
    EXPECT_FALSE(r.basic().visible());
    EXPECT_TRUE(r.program->configurationDialog().visible());
    EXPECT_EQ(r.rowCount(), 0u);
}

TEST(BasicOperationShell, TimersRunHiddenAndTimer2OnlyAfterAMove) {
    Rig r(rackOf({{3, 'E'}}));
    r.select("MCX-4 in Slot:3", "Axis_Y");
    r.basic().hide();
    // Drops the calls made so far, so the counts below cover just the 1000 ms that follow.
    r.recorder.takeNew();
    r.wait(1000);
    std::size_t lamps = 0, positions = 0;
    for (const auto& c : r.recorder.takeNew()) {
        lamps += c == "mcx4MF_GET_DI_ALL(3,2)";
        positions += c == "mcx4MF_GET_LP(3,2)";
    }
    // One lamp reading every 50 ms gives 1000 / 50 = 20, with the dialog hidden throughout. No
    // position is read, because no move has started timer 2 yet.
    EXPECT_EQ(lamps, 20u);
    EXPECT_EQ(positions, 0u);
    r.basic().show();
    r.click(ids::kForward);
    r.wait(30);
    // Forward starts the period at 0 ms and this click restarts it at 30 ms, so the next reading
    // is due at 80 ms. At 79 ms the field still shows 0; had the first period gone on, the tick at
    // 50 ms would already have shown 5.
    r.click(ids::kBackward);  // restarts the period
    // Set after the second click and before any tick of timer 2, so the change from 0 to 5 marks
    // the first reading.
    r.modules.answers[{3, Op::GET_LP}] = 5;
    r.wait(49);
    EXPECT_EQ(r.control(ids::kLogicPosition).text(), "0");
    r.wait(1);
    EXPECT_EQ(r.control(ids::kLogicPosition).text(), "5");
}

} // namespace
} // namespace tarvo::operation::test
