/*
 * Runs the whole program headless on a chosen rack and checks the Advanced Feature dialog by its
 * controls, the module calls recorded and the selection it shares with the Configuration and Basic
 * Operation trees. The tests act through clicks, typing and tree selections, then let virtual time
 * pass with wait(), because the timers tick only then. Trees follow one another through AppState
 * at those ticks, so a check made before a wait sees a different state from one made after it.
 * Reading the recorded calls also empties them, which is why many tests first read and drop the
 * earlier ones.
 */
#include "app/Session.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"

#include <gtest/gtest.h>

namespace tarvo::interpolation {
namespace {

namespace ids = layout::advanced_feature;
namespace cf = layout::configuration;
namespace bo = layout::basic_operation;

// Pairs of slot and code; a slot not listed keeps what a default Rack holds. The slot is cast to
// an unsigned index, so it must not be negative.
backplane::Rack rackOf(std::initializer_list<std::pair<int, int>> slots) {
    backplane::Rack r;
    for (auto [slot, code] : slots) r[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(code);
    return r;
}

// The whole program on a rack, with the Advanced Feature dialog shown.
struct Advanced {
    // The session is built from the clock and the host, so they must be declared before it.
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    app::Session session;
    std::vector<ui::MessageBoxRecord> boxes;

    explicit Advanced(backplane::Rack rack) : session(clock, host, app::SessionOptions{"/nonexistent-folder/", rack}) {
        session.start();
        // Set after start(), so boxes holds nothing shown during the start itself. The observer
        // keeps this pointer, so an Advanced has to stay where it was built.
        session.loop().setMessageBoxObserver([this](const ui::MessageBoxRecord& r) { boxes.push_back(r); });
        dialog().show();
        // The other two dialogs are shown as well because tests pick nodes in their trees. The
        // price is the lamp polling of Basic Operation, which lands in the same recorder.
        config().show();
        basic().show();
    }
    app::Program& program() { return *session.program(); }
    AppState& state() { return program().state(); }
    AdvancedFeatureDialog& dialog() { return program().advancedFeatureDialog(); }
    ui::Dialog& config() { return program().configurationDialog(); }
    ui::Dialog& basic() { return program().basicOperationDialog(); }
    ui::Control& c(int id) { return dialog().control(id); }
    void wait(int ms) { session.loop().advanceTo(clock.nowMs() + ms); }
    // The calls since the last look, without the Basic Operation dialog's lamp polls.
    std::vector<std::string> calls() {
        // The filter goes by the name of the call, whoever made it: a GET_DI_ALL or GET_ERROR_CODE
        // from the dialog under test would be dropped too. Since takeNew() hands the calls over, a
        // second look returns only what came in between.
        std::vector<std::string> out;
        for (auto& c : session.recorder().takeNew())
            if (c.find("_GET_DI_ALL(") == std::string::npos && c.find("_GET_ERROR_CODE(") == std::string::npos)
                out.push_back(std::move(c));
        return out;
    }

    // The whole label must match. A missing node is a failure that does not end the test: it is
    // recorded, and kNoItem goes back to the caller.
    ui::TreeItem moduleNode(ui::Dialog& d, int treeId, const std::string& label) {
        for (ui::TreeItem m : d.control(treeId).roots())
            if (d.control(treeId).node(m)->text == label) return m;
        ADD_FAILURE() << "no node " << label;
        return ui::kNoItem;
    }
    // The axis names repeat under the modules, so the module has to be found first and only its
    // own children searched.
    ui::TreeItem axisNode(ui::Dialog& d, int treeId, const std::string& module, const std::string& axis) {
        const ui::TreeItem m = moduleNode(d, treeId, module);
        for (ui::TreeItem a : d.control(treeId).node(m)->children)
            if (d.control(treeId).node(a)->text == axis) return a;
        ADD_FAILURE() << "no node " << axis;
        return ui::kNoItem;
    }
    void selectModule(const std::string& label) { dialog().selectNode(ids::kTree, moduleNode(dialog(), ids::kTree, label)); }
    // Empty when no node is selected, which a test can tell from any module's label.
    std::string selectedLabel() {
        const ui::TreeNode* n = c(ids::kTree).node(c(ids::kTree).selectedItem());
        return n ? n->text : "";
    }
    // Row zero of a run has a number but no command cell, so it comes out as an empty string. That
    // is the "" at the head of the expected lists.
    std::vector<std::string> commandTexts() {
        std::vector<std::string> out;
        for (const auto& r : c(ids::kCommandList).rows()) out.push_back(r.cells.size() > 1 ? r.cells[1] : "");
        return out;
    }
    bool positionTimerRunning() { return session.loop().hasTimer(dialog(), AdvancedFeatureDialog::kPositionTimer); }
};

// These must equal the labels the tree builds from the rack: code E in slot 4 and code D in slot
// 6. Tests with other slots spell their labels out.
const char* const kSlot4 = "MCX-4 in Slot:4";
const char* const kSlot6 = "MCX-4H in Slot:6";

TEST(AdvancedFeature, InitialisationShowsTheFourAxisModulesAndTheFirstSelection) {
    Advanced a(rackOf({{2, 'R'}, {4, 'E'}, {6, 'D'}, {7, 'S'}}));
    const ui::Control& tree = a.c(ids::kTree);
    std::vector<std::string> labels;
    for (ui::TreeItem m : tree.roots()) {
        labels.push_back(tree.node(m)->text);
        EXPECT_TRUE(tree.node(m)->children.empty());
        EXPECT_TRUE(tree.node(m)->expanded);
        EXPECT_EQ(tree.node(m)->image, 0);
        EXPECT_EQ(tree.node(m)->selectedImage, 0);
    }
    // Slot 2 is in the rack but not in the list: its module has two axes, and this tree takes
    // those with four.
    EXPECT_EQ(labels, (std::vector<std::string>{kSlot4, kSlot6, "MCX-4F in Slot:7"}));
    EXPECT_EQ(tree.imageList().images, (std::vector<int>{ids::kModuleIcon, ids::kAxisIcon}));
    EXPECT_EQ(tree.imageList().background, ui::rgb(255, 255, 255));

    const ui::Control& list = a.c(ids::kCommandList);
    const int w = a.dialog().controlRect(ids::kCommandList).w;
    ASSERT_EQ(list.columns().size(), 2u);
    EXPECT_EQ(list.columns()[0].title, "NO");
    EXPECT_EQ(list.columns()[0].width, w / 5);
    EXPECT_EQ(list.columns()[1].title, "Command");
    // Multiplied before it is divided, so the rounding differs from four times the first column: a
    // list 203 wide gives 40 and 162, not 160.
    EXPECT_EQ(list.columns()[1].width, 4 * w / 5);
    EXPECT_EQ(list.textColor(), ui::rgb(255, 0, 0));

    EXPECT_EQ(a.dialog().windowRect(), (ui::PixelRect{0, 0, 800, 600}));
    EXPECT_EQ(a.c(ids::kServo).text(), "      Servo ON");
    EXPECT_EQ(a.c(ids::kBackward).text(), "      Backward");
    EXPECT_EQ(a.c(ids::kForward).text(), "      Forward");
    EXPECT_TRUE(a.session.loop().hasTimer(a.dialog(), AdvancedFeatureDialog::kSyncTimer));
    EXPECT_FALSE(a.positionTimerRunning());
    // The first selection is the two-axis module: no node here, and nothing taken.
    EXPECT_EQ(a.selectedLabel(), "");
    EXPECT_EQ(a.state().currentSlot, 2);
    EXPECT_FALSE(a.state().advancedSelectionChanged);
}

TEST(AdvancedFeature, AtStartTheTreeIsOnTheFirstModuleWithoutTakingIt) {
    Advanced a(rackOf({{4, 'E'}, {6, 'D'}}));
    EXPECT_EQ(a.selectedLabel(), kSlot4);
    EXPECT_FALSE(a.state().advancedSelectionChanged);
    a.wait(500);
    EXPECT_EQ(a.selectedLabel(), kSlot4);
    // 4 stands for the whole module, one past the axis indices 0 to 3.
    EXPECT_EQ(a.state().axisIndex, 4);
    EXPECT_FALSE(a.state().advancedSelectionChanged);
}

TEST(AdvancedFeature, FirstVisitShowsTheDefaultsAndTheirEnabledInputs) {
    Advanced a(rackOf({{4, 'E'}}));
    // Checked does not mean enabled: kSym and kArcCw are set from the start, though constant speed
    // in two axes leaves both disabled, as the lists below show.
    for (int id : {ids::kLinear2D, ids::kConst, ids::kSym, ids::kArcCw}) EXPECT_TRUE(a.c(id).checked()) << id;
    for (int id : {ids::kLinear3D, ids::kCircular, ids::kTCurve, ids::kSCurve, ids::kAsym, ids::kArcCcw})
        EXPECT_FALSE(a.c(id).checked()) << id;
    EXPECT_EQ(a.c(ids::kAxis1).selection(), 0);
    EXPECT_EQ(a.c(ids::kAxis2).selection(), 1);
    EXPECT_EQ(a.c(ids::kAxis3).selection(), 2);
    const std::pair<int, const char*> values[] = {
        {ids::kStartVelocity, "500"}, {ids::kDriveVelocity, "2000"}, {ids::kAcceleration, "1000"},
        {ids::kDeceleration, "500"},  {ids::kJerk, "500"},           {ids::kDeceleratingRate, "10000"},
        {ids::kOffsetPulse, "20"},    {ids::kFinishPoint1, "10000"}, {ids::kFinishPoint2, "5000"},
        {ids::kFinishPoint3, "2000"}, {ids::kCenterPoint1, "10000"}, {ids::kCenterPoint2, "0"},
        {ids::kLogicPosition1, "0"},  {ids::kEncoderPosition3, "0"}};
    for (auto [id, text] : values) EXPECT_EQ(a.c(id).text(), text) << id;

    // Constant speed needs the drive velocity alone, and a line in two axes needs two finish
    // points and two axis boxes; the rest waits for another mode or curve.
    const std::vector<int> enabled{ids::kDriveVelocity, ids::kFinishPoint1, ids::kFinishPoint2, ids::kAxis1,
                                   ids::kAxis2,         ids::kLinear2D,     ids::kLinear3D,     ids::kCircular,
                                   ids::kConst,         ids::kTCurve,       ids::kSCurve};
    const std::vector<int> disabled{ids::kStartVelocity, ids::kAcceleration, ids::kDeceleration, ids::kJerk,
                                    ids::kDeceleratingRate, ids::kOffsetPulse, ids::kFinishPoint3,
                                    ids::kCenterPoint1,  ids::kCenterPoint2,  ids::kAxis3,        ids::kSym,
                                    ids::kAsym,          ids::kArcCw,         ids::kArcCcw};
    for (int id : enabled) EXPECT_TRUE(a.c(id).enabled()) << id;
    for (int id : disabled) EXPECT_FALSE(a.c(id).enabled()) << id;
}

TEST(AdvancedFeature, CircularSwapsTheMoveButtonsAndSwitchesTheChosenAxesOff) {
    Advanced a(rackOf({{4, 'E'}}));
    a.calls();
    a.dialog().click(ids::kCircular);
    EXPECT_EQ(a.c(ids::kBackward).text(), "CCW");
    EXPECT_EQ(a.c(ids::kForward).text(), "CW");
    EXPECT_EQ(a.c(ids::kForwardIcon).image(), ids::kBitmapClockwise);
    EXPECT_EQ(a.c(ids::kBackwardIcon).image(), ids::kBitmapCounterClockwise);
    // The mode picks the T-curve itself and then locks the three curve buttons, so constant speed
    // cannot be chosen for an arc.
    EXPECT_TRUE(a.c(ids::kTCurve).checked());
    EXPECT_FALSE(a.c(ids::kConst).checked());
    for (int id : {ids::kCenterPoint1, ids::kCenterPoint2, ids::kArcCw, ids::kArcCcw, ids::kSym, ids::kAsym})
        EXPECT_TRUE(a.c(id).enabled()) << id;
    for (int id : {ids::kFinishPoint3, ids::kAxis3, ids::kConst, ids::kTCurve, ids::kSCurve})
        EXPECT_FALSE(a.c(id).enabled()) << id;
    // Mask 7 is 1 | 2 | 4, the axes X, Y and Z of the three boxes. The third box counts although
    // this mode disables it.
    EXPECT_EQ(a.calls(), std::vector<std::string>{"mcx4MF_SERVO_OFF(4,7)"});
    EXPECT_TRUE(a.dialog().servoOffFlag());

    a.dialog().click(ids::kLinear2D);  // all four axes, although two take part
    // Mask 15 is 1 | 2 | 4 | 8.
    EXPECT_EQ(a.calls(), std::vector<std::string>{"mcx4MF_SERVO_OFF(4,15)"});
    EXPECT_EQ(a.c(ids::kBackward).text(), "      Backward");
    EXPECT_EQ(a.c(ids::kForwardIcon).image(), ids::kBitmapForward);
    EXPECT_EQ(a.c(ids::kBackwardIcon).image(), ids::kBitmapBackward);
    EXPECT_TRUE(a.c(ids::kTCurve).checked());  // kept from the circular mode
    EXPECT_TRUE(a.c(ids::kSym).enabled());
}

TEST(AdvancedFeature, LinearThreeDSetsTheThirdBoxToZAndTestsIt) {
    Advanced a(rackOf({{4, 'E'}}));
    a.dialog().choose(ids::kAxis1, 2);  // Z: box 1 is not tested
    EXPECT_TRUE(a.boxes.empty());
    a.dialog().choose(ids::kAxis2, 2);  // Z again
    ASSERT_EQ(a.boxes.size(), 1u);
    EXPECT_EQ(a.boxes[0].request.text, "In options of Axis Disposition, any two cannot be the same!!");
    EXPECT_EQ(a.boxes[0].request.caption, "Error");
    EXPECT_EQ(a.boxes[0].request.icon, ui::MessageIcon::Error);
    EXPECT_EQ(a.c(ids::kAxis2).selection(), 2);  // the choice stays
    a.dialog().choose(ids::kAxis2, 0);
    a.dialog().choose(ids::kAxis1, 2);
    a.calls();
    a.boxes.clear();
    // Set on the control, not through choose(), so the 3 stands in the box without the dialog
    // having handled a choice. The click below must replace it by Z.
    a.c(ids::kAxis3).setSelection(3);
    a.dialog().click(ids::kLinear3D);
    EXPECT_EQ(a.c(ids::kAxis3).selection(), 2);
    // The boxes were cleared just before, so this one comes from the click alone: the first box is
    // Z already, and setting the third to Z makes a pair. The mode is taken all the same, and the
    // servo call goes out.
    EXPECT_EQ(a.boxes.size(), 1u);
    EXPECT_EQ(a.calls(), std::vector<std::string>{"mcx4MF_SERVO_OFF(4,5)"});  // Z | X | Z
    EXPECT_EQ(a.dialog().settings().record(4).axis3Index, 2);
    EXPECT_TRUE(a.c(ids::kAxis3).enabled());
    EXPECT_TRUE(a.c(ids::kStartVelocity).enabled());
}

TEST(AdvancedFeature, EachModuleKeepsItsChoicesAndValues) {
    Advanced a(rackOf({{4, 'E'}, {6, 'D'}}));
    a.dialog().click(ids::kCircular);
    a.dialog().click(ids::kAsym);
    a.dialog().type(ids::kCenterPoint2, "-250");
    a.selectModule(kSlot6);
    // A first visit to slot 6 shows the defaults, not what was left on the screen by slot 4. The
    // button captions go with the mode, so they change back as well.
    EXPECT_TRUE(a.c(ids::kLinear2D).checked());
    EXPECT_EQ(a.c(ids::kCenterPoint2).text(), "0");
    EXPECT_EQ(a.c(ids::kForward).text(), "      Forward");
    a.dialog().type(ids::kDriveVelocity, "777");
    a.selectModule(kSlot4);
    EXPECT_TRUE(a.c(ids::kCircular).checked());
    EXPECT_TRUE(a.c(ids::kAsym).checked());
    EXPECT_TRUE(a.c(ids::kTCurve).checked());
    EXPECT_EQ(a.c(ids::kCenterPoint2).text(), "-250");
    EXPECT_EQ(a.c(ids::kForward).text(), "CW");
    // The enabled state is worked out again from the restored choices: the deceleration box is
    // open because the asymmetric curve came back, not because it was open before.
    EXPECT_TRUE(a.c(ids::kDeceleration).enabled());
    // The other direction: the value typed for slot 6 must have outlived the visit to slot 4.
    a.selectModule(kSlot6);
    EXPECT_EQ(a.c(ids::kDriveVelocity).text(), "777");
}

TEST(AdvancedFeature, AllSixSpeedsZeroRestoresTheDefaultsOnTheNextVisit) {
    Advanced a(rackOf({{4, 'E'}, {6, 'D'}}));
    a.dialog().click(ids::kLinear3D);
    for (int id : {ids::kStartVelocity, ids::kDriveVelocity, ids::kAcceleration, ids::kDeceleration, ids::kJerk,
                   ids::kDeceleratingRate}) {
        a.c(id).setText("0");  // some of them are disabled in this mode
        // setText on the control only changes the text; the Change notification makes the dialog
        // take it over, as typing would.
        a.dialog().dispatch(id, ui::Notify::Change);
    }
    a.selectModule(kSlot6);
    a.selectModule(kSlot4);
    // The speeds are not all that is restored. The choice of a line in three axes, made before the
    // zeros, is lost with them, and the module looks as on a first visit.
    EXPECT_TRUE(a.c(ids::kLinear2D).checked());
    EXPECT_EQ(a.c(ids::kDriveVelocity).text(), "2000");
}

TEST(AdvancedFeature, OwnSelectionTakesTheWholeModuleAndTheConfigurationTreeFollows) {
    Advanced a(rackOf({{4, 'E'}, {6, 'D'}}));
    // Starts from a single axis, so that the later step to a whole module changes the axis index
    // and the order of the changes can be seen.
    a.config().selectNode(cf::kTree, a.axisNode(a.config(), cf::kTree, kSlot4, "Axis_Y"));
    a.wait(100);
    const int index = a.state().axisIndex;
    a.selectModule(kSlot6);
    EXPECT_EQ(a.state().currentSlot, 6);
    EXPECT_EQ(a.state().axisMask, 15);
    // The dialog's own selection sets slot, mask and texts at once but leaves the axis index
    // alone. It becomes 4 only when the Configuration tree has followed, within the next 50 ms.
    EXPECT_EQ(a.state().axisIndex, index);
    EXPECT_EQ(a.state().selectedModuleText, kSlot6);
    EXPECT_TRUE(a.state().selectionIsModule);
    EXPECT_TRUE(a.state().advancedSelectionChanged);
    a.wait(50);
    const ui::Control& ct = a.config().control(cf::kTree);
    EXPECT_EQ(ct.node(ct.selectedItem())->text, kSlot6);
    EXPECT_EQ(a.state().axisIndex, 4);
}

TEST(AdvancedFeature, AnAxisPickedInTheConfigurationTreeOnAnotherModuleHolds) {
    Advanced a(rackOf({{4, 'E'}, {6, 'D'}}));
    a.wait(200);
    ASSERT_EQ(a.selectedLabel(), kSlot4);
    // Drops the calls so far, so that the four reads below are those of the change of module.
    a.calls();
    a.config().selectNode(cf::kTree, a.axisNode(a.config(), cf::kTree, kSlot6, "Axis_Z"));
    a.wait(500);
    // This tree follows to the module and shows its settings ...
    EXPECT_EQ(a.selectedLabel(), kSlot6);
    // Logic positions first, then encoder positions, of the two axes that a line in two axes uses:
    // masks 1 and 2. Nothing is written to the module by following.
    EXPECT_EQ(a.calls(), (std::vector<std::string>{"mcx4H_GET_LP(6,1)", "mcx4H_GET_LP(6,2)", "mcx4H_GET_EP(6,1)",
                                                   "mcx4H_GET_EP(6,2)"}));
    // ... but the axis stays the selection.
    EXPECT_EQ(a.state().currentSlot, 6);
    // Axis_Z as a mask is 1 << 2 = 4, as an index 2. Had this tree taken the module for itself,
    // they would be 15 and 4.
    EXPECT_EQ(a.state().axisMask, 4);
    EXPECT_EQ(a.state().axisIndex, 2);
    EXPECT_FALSE(a.state().selectionIsModule);
    EXPECT_EQ(a.state().selectedAxisText, "Axis_Z");
    EXPECT_FALSE(a.state().advancedSelectionChanged);
    const ui::Control& ct = a.config().control(cf::kTree);
    EXPECT_EQ(ct.node(ct.selectedItem())->text, "Axis_Z");
    // Stop goes to that axis alone.
    a.dialog().click(ids::kStop);
    // The stop uses the mask of the shared selection, 4, although this tree stands on the whole
    // module.
    EXPECT_EQ(a.calls(), (std::vector<std::string>{"mcx4H_STOP_SLOWLY(6,4)", "mcx4H_CLEAR_STOP(6)"}));
}

// The counterpart of selectedLabel() for any dialog's tree, where the node may be an axis. Empty
// when nothing is selected.
std::string selectedText(ui::Dialog& d, int treeId) {
    const ui::Control& t = d.control(treeId);
    const ui::TreeNode* n = t.node(t.selectedItem());
    return n ? n->text : "";
}

// An axis picked in the Configuration or the Basic Operation tree, at any moment between the sync
// ticks, on a module this tree is not on: this tree follows to the module, the axis stays picked in
// both other trees and in the shared selection.
TEST(AdvancedFeature, AnAxisPickedInEitherOtherTreeHoldsAtEveryPhaseOfTheTicks) {
    const char* const modules[] = {"MCX-4A in Slot:1", "MCX-4 in Slot:3", "MCX-4F in Slot:5", "MCX-4H in Slot:7"};
    for (bool inBasic : {false, true}) {
        // Steps of 7 ms give eight moments, 0 to 49 ms, spread over one 50 ms tick. With the two
        // pickers that makes 16 fresh programs.
        for (int phase = 0; phase < 50; phase += 7) {
            SCOPED_TRACE(std::string(inBasic ? "basic" : "config") + " phase " + std::to_string(phase));
            // Slot 2 holds a two-axis module, which this tree leaves out. It is missing from the
            // list of modules above for that reason.
            Advanced a(rackOf({{1, 'U'}, {2, 'R'}, {3, 'E'}, {5, 'S'}, {7, 'D'}}));
            a.wait(120 + phase);
            for (const char* module : modules) {
                // At the start the tree is on the module of slot 1, so that one is passed over:
                // the case is a pick on a module the tree has yet to follow to.
                if (a.selectedLabel() == module) continue;
                ui::Dialog& picker = inBasic ? a.basic() : a.config();
                const int treeId = inBasic ? bo::kTree : cf::kTree;
                picker.selectNode(treeId, a.axisNode(picker, treeId, module, "Axis_Y"));
                // Three ticks of 50 ms, so the phase against the ticks stays the same for the next
                // pick.
                a.wait(150);
                EXPECT_EQ(a.selectedLabel(), module);
                EXPECT_EQ(selectedText(a.config(), cf::kTree), "Axis_Y");
                EXPECT_EQ(selectedText(a.basic(), bo::kTree), "Axis_Y");
                EXPECT_EQ(a.state().selectedModuleText, module);
                // All three trees and AppState must agree. A tree that followed by selecting the
                // module as its own would turn mask 2 and index 1 into 15 and 4.
                EXPECT_EQ(a.state().axisMask, 2);
                EXPECT_EQ(a.state().axisIndex, 1);
                EXPECT_FALSE(a.state().selectionIsModule);
            }
        }
    }
}

TEST(AdvancedFeature, OwnSelectionReachesBothOtherTrees) {
    Advanced a(rackOf({{1, 'U'}, {3, 'E'}, {7, 'D'}}));
    // Puts the shared selection on an axis of another module first, so both other trees have to
    // leave an axis node for a module node.
    a.basic().selectNode(bo::kTree, a.axisNode(a.basic(), bo::kTree, "MCX-4 in Slot:3", "Axis_X"));
    a.wait(150);
    a.selectModule("MCX-4H in Slot:7");
    a.wait(150);
    EXPECT_EQ(selectedText(a.config(), cf::kTree), "MCX-4H in Slot:7");
    EXPECT_EQ(selectedText(a.basic(), bo::kTree), "MCX-4H in Slot:7");
    EXPECT_EQ(a.state().axisMask, 15);
    EXPECT_EQ(a.state().axisIndex, 4);
}

TEST(AdvancedFeature, ATwoAxisModuleSelectedElsewhereLeavesTheTreeAndMakesNoCalls) {
    Advanced a(rackOf({{2, 'R'}, {4, 'E'}}));
    a.selectModule(kSlot4);
    a.wait(100);
    // Slot 2 has no node in this tree, so the tree stays on slot 4 while the shared selection
    // moves away. What the buttons do must depend on the selection, not on the node still marked.
    a.config().selectNode(cf::kTree, a.moduleNode(a.config(), cf::kTree, "MCX-2 in Slot:2"));
    a.wait(100);
    EXPECT_EQ(a.selectedLabel(), kSlot4);
    EXPECT_EQ(a.state().currentSlot, 2);
    a.calls();
    // Return stands last because it hides the dialog.
    for (int id : {ids::kForward, ids::kServo, ids::kStop, ids::kClearPositions, ids::kCircular, ids::kReturn})
        a.dialog().click(id);
    EXPECT_TRUE(a.calls().empty());
    EXPECT_EQ(a.commandTexts(), std::vector<std::string>{""});  // only the " 0" row
}

TEST(AdvancedFeature, WithoutAnyModuleAPressAddsOnlyRowZeroAndStopStillEndsTheRefresh) {
    Advanced a(rackOf({{3, 'C'}}));
    EXPECT_TRUE(a.c(ids::kTree).roots().empty());
    // No module was found, and the current slot is then 7. The presses below must cope with a slot
    // that holds none.
    EXPECT_EQ(a.state().currentSlot, 7);
    a.calls();
    a.dialog().click(ids::kForward);
    a.dialog().click(ids::kServo);
    EXPECT_EQ(a.commandTexts(), std::vector<std::string>{""});
    EXPECT_EQ(a.c(ids::kServo).text(), "      Servo OFF");  // the caption changes all the same
    EXPECT_EQ(a.c(ids::kServoIcon).image(), ids::kBitmapServoOff);
    // The press starts the refresh even with nothing to read; its ticks make no calls, as the last
    // check shows.
    EXPECT_TRUE(a.positionTimerRunning());
    a.wait(200);
    a.dialog().click(ids::kStop);
    EXPECT_FALSE(a.positionTimerRunning());
    EXPECT_TRUE(a.calls().empty());
}

TEST(AdvancedFeature, ForwardEchoesTheRunAndStartsThePositionRefresh) {
    // An asymmetric T-curve in two axes: speed mode 3, with start velocity, acceleration,
    // deceleration and offset pulse to set between the mode and the line.
    Advanced a(rackOf({{3, 'D'}}));
    a.dialog().click(ids::kTCurve);
    a.dialog().click(ids::kAsym);
    a.calls();
    a.dialog().click(ids::kForward);
    const std::vector<std::string> run{"",
                                       "mcx4H_SET_VV(3,2000)",
                                       "mcx4H_AXIS_ASSIGN(3,1,2,0)",
                                       "mcx4H_VECTOR_SPEED(3,3)",
                                       "mcx4H_SET_VSV(3,500)",
                                       "mcx4H_SET_VA(3,1000)",
                                       "mcx4H_SET_VD(3,500)",
                                       "mcx4H_SET_VAO(3,20)",
                                       "mcx4H_LINE_2D(3,10000,5000)"};
    EXPECT_EQ(a.commandTexts(), run);
    const auto& rows = a.c(ids::kCommandList).rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are numbered from the top, the empty one being 0, and those with an even number are
        // selected, which makes the stripes of the list.
        EXPECT_EQ(rows[i].cells[0], " " + std::to_string(i));
        EXPECT_EQ(rows[i].selected, i % 2 == 0);
    }
    // What the list shows is what was called, in the same order; only row zero has no call behind
    // it.
    EXPECT_EQ(a.calls(), std::vector<std::string>(run.begin() + 1, run.end()));
    EXPECT_TRUE(a.positionTimerRunning());
    EXPECT_EQ(a.c(ids::kLogicPosition1).text(), "0");  // not before the first tick
    a.wait(50);
    // One tick reads the logic and encoder positions of two axes, four calls.
    EXPECT_EQ(a.calls().size(), 4u);
    a.wait(20000);  // the line runs at its vector speed; the ticks show where it ended
    EXPECT_EQ(a.c(ids::kLogicPosition1).text(), "10000");
    EXPECT_EQ(a.c(ids::kLogicPosition2).text(), "5000");

    // The icon does what the button does; the new run stands above the first.
    a.dialog().click(ids::kBackwardIcon);
    std::vector<std::string> both = run;
    // Backward turns the signs of the finish points and changes nothing else in the run, so only
    // the last row differs. The list then holds 9 + 9 = 18 rows.
    both.back() = "mcx4H_LINE_2D(3,-10000,-5000)";
    both.insert(both.end(), run.begin(), run.end());
    EXPECT_EQ(a.commandTexts(), both);
    a.wait(20000);
    // The move is relative: -10000 from 10000 ends at 0.
    EXPECT_EQ(a.c(ids::kLogicPosition1).text(), "0");

    // The refresh goes on, also hidden, until Stop.
    a.dialog().click(ids::kReturn);
    // Drops the call that Return makes itself, so that only the refresh is counted.
    a.calls();
    a.wait(500);
    // 500 ms hold ten ticks of 50 ms, with four reads in each.
    EXPECT_EQ(a.calls().size(), 40u);
    a.dialog().show();
    a.dialog().click(ids::kStopIcon);
    // The selection is the whole module, so the stop carries mask 15 and not only the axes that
    // took part.
    EXPECT_EQ(a.calls(), (std::vector<std::string>{"mcx4H_STOP_SLOWLY(3,15)", "mcx4H_CLEAR_STOP(3)"}));
    EXPECT_FALSE(a.positionTimerRunning());
    a.wait(500);
    EXPECT_TRUE(a.calls().empty());
}

// Every profile chosen with the dialog's own radios reaches its speed mode, its parameter calls and
// its final call, on both families.
TEST(AdvancedFeature, EveryProfileChosenOnTheDialogGivesItsRun) {
    struct Case {
        // 0 is used where a button is disabled at that point and a click would not be delivered:
        // the symmetry at constant speed, the curves in the circular mode.
        int mode, acc, sym, arc;  // radio ids; 0: not clicked
        int speedMode;
        // The numbers count row zero as well. Constant speed in two axes gives 5: the empty row,
        // SET_VV, AXIS_ASSIGN, VECTOR_SPEED and the line. The two families part only in the
        // circular mode, where mcx4H has one row more.
        std::size_t rowsH, rowsMF;
        const char* finalCall;    // without the family prefix and the slot
    };
    const Case cases[] = {
        {ids::kLinear2D, ids::kConst, 0, 0, 0, 5, 5, "LINE_2D(%,10000,5000)"},
        {ids::kLinear2D, ids::kTCurve, ids::kSym, 0, 1, 7, 7, "LINE_2D(%,10000,5000)"},
        {ids::kLinear2D, ids::kSCurve, ids::kSym, 0, 2, 8, 8, "LINE_2D(%,10000,5000)"},
        {ids::kLinear2D, ids::kTCurve, ids::kAsym, 0, 3, 9, 9, "LINE_2D(%,10000,5000)"},
        {ids::kLinear2D, ids::kSCurve, ids::kAsym, 0, 4, 9, 9, "LINE_2D(%,10000,5000)"},
        {ids::kCircular, 0, ids::kSym, ids::kArcCw, 5, 9, 8, "ARC_CW(%,10000,0,10000,5000)"},
        {ids::kCircular, 0, ids::kSym, ids::kArcCcw, 5, 9, 8, "ARC_CCW(%,10000,0,10000,5000)"},
        {ids::kCircular, 0, ids::kAsym, ids::kArcCw, 6, 10, 9, "CIRCLE_CW(%,10000,0)"},
        {ids::kCircular, 0, ids::kAsym, ids::kArcCcw, 6, 10, 9, "CIRCLE_CCW(%,10000,0)"},
        {ids::kLinear3D, ids::kConst, 0, 0, 7, 6, 6, "LINE_3D(%,10000,5000,2000)"},
        {ids::kLinear3D, ids::kTCurve, ids::kSym, 0, 8, 8, 8, "LINE_3D(%,10000,5000,2000)"},
        {ids::kLinear3D, ids::kSCurve, ids::kSym, 0, 9, 8, 8, "LINE_3D(%,10000,5000,2000)"},
        {ids::kLinear3D, ids::kTCurve, ids::kAsym, 0, 10, 9, 9, "LINE_3D(%,10000,5000,2000)"},
        {ids::kLinear3D, ids::kSCurve, ids::kAsym, 0, 11, 9, 9, "LINE_3D(%,10000,5000,2000)"},
    };
    struct Family {
        int code;
        const char* prefix;
    };
    for (const Family f : {Family{'D', "mcx4H_"}, Family{'E', "mcx4MF_"}}) {
        // One case a call, so that a fatal check ends only its own case.
        auto run = [&f](const Case& k) {
            SCOPED_TRACE(std::string(f.prefix) + " speed mode " + std::to_string(k.speedMode) + " " + k.finalCall);
            Advanced a(rackOf({{5, f.code}}));
            // The order matters: the mode decides which curves are enabled, and the curve decides
            // whether the symmetry is. Clicked the other way round, some clicks would meet a
            // disabled button.
            for (int id : {k.mode, k.acc, k.sym, k.arc}) {
                if (id != 0) {
                    ASSERT_EQ(a.dialog().click(id), ui::InputResult::Delivered) << id;
                }
            }
            a.dialog().click(ids::kForward);
            const auto texts = a.commandTexts();
            // Fatal, because the lines below index the list up to 3.
            ASSERT_EQ(texts.size(), f.code == 'D' ? k.rowsH : k.rowsMF);
            EXPECT_EQ(texts[0], "");
            EXPECT_EQ(texts[1], std::string(f.prefix) + "SET_VV(5,2000)");
            // The third axis is given as mask 4, Z, for a line in three axes and as 0 where only
            // two take part.
            EXPECT_EQ(texts[2], std::string(f.prefix) + "AXIS_ASSIGN(5,1,2," +
                                    (k.mode == ids::kLinear3D ? "4)" : "0)"));
            EXPECT_EQ(texts[3], std::string(f.prefix) + "VECTOR_SPEED(5," + std::to_string(k.speedMode) + ")");
            std::string last = std::string(f.prefix) + k.finalCall;
            // The % in the table stands for the slot, 5 in this rack.
            last.replace(last.find('%'), 1, "5");
            EXPECT_EQ(texts.back(), last);
            EXPECT_TRUE(a.boxes.empty());
        };
        for (const Case& k : cases) run(k);
    }
}

TEST(AdvancedFeature, EachPictureDoesWhatItsButtonDoes) {
    const std::pair<int, int> pairs[] = {{ids::kForward, ids::kForwardIcon},
                                         {ids::kBackward, ids::kBackwardIcon},
                                         {ids::kStop, ids::kStopIcon},
                                         {ids::kServo, ids::kServoIcon},
                                         {ids::kReturn, ids::kReturnIcon}};
    struct Outcome {
        // Everything a press can be seen to do: calls, list, servo caption and picture, visibility
        // and refresh. Compared as a whole, so a picture that misses one effect fails.
        std::vector<std::string> calls, rows;
        std::string servoCaption;
        int servoImage;
        bool visible, refreshing;
        bool operator==(const Outcome&) const = default;
    };
    // Builds a new program for each press; otherwise the second press of a toggle such as the
    // servo would do the opposite of the first.
    auto press = [](int id) {
        Advanced a(rackOf({{4, 'D'}}));
        a.dialog().click(ids::kSCurve);
        a.calls();
        a.dialog().click(id);
        // One tick, so that a refresh started by the press also shows in the calls.
        a.wait(50);
        return Outcome{a.calls(), a.commandTexts(), a.c(ids::kServo).text(), a.c(ids::kServoIcon).image(),
                       a.dialog().visible(), a.positionTimerRunning()};
    };
    for (auto [button, picture] : pairs) {
        const Outcome byButton = press(button);
        // A button and a picture that both did nothing would be equal too; this rules it out.
        EXPECT_FALSE(byButton.calls.empty()) << button;
        EXPECT_EQ(byButton, press(picture)) << button << " and " << picture;
    }
}

TEST(AdvancedFeature, DuplicateAxesRefuseThePressButRestartTheRefresh) {
    Advanced a(rackOf({{4, 'E'}}));
    a.c(ids::kAxis3).setSelection(0);  // the disabled third box equal to the first
    a.calls();
    a.dialog().click(ids::kForward);
    // The re-read of box 3 finds it, then the move's own test.
    ASSERT_EQ(a.boxes.size(), 2u);
    for (const auto& b : a.boxes) EXPECT_EQ(b.request.caption, "Error");
    EXPECT_TRUE(a.commandTexts().empty());
    EXPECT_TRUE(a.calls().empty());
    EXPECT_TRUE(a.positionTimerRunning());
    // The refused press has still taken over the value of the disabled box: the record now says 0,
    // X.
    EXPECT_EQ(a.dialog().settings().record(4).axis3Index, 0);
}

TEST(AdvancedFeature, ServoToggleSwitchesTheThreeChosenAxes) {
    Advanced a(rackOf({{4, 'E'}}));
    a.calls();
    a.dialog().click(ids::kServo);
    // Mask 7 is the three boxes X, Y and Z, the third one included although the mode uses only
    // two.
    EXPECT_EQ(a.calls(), std::vector<std::string>{"mcx4MF_SERVO_ON(4,7)"});
    EXPECT_EQ(a.c(ids::kServo).text(), "      Servo OFF");
    EXPECT_EQ(a.c(ids::kServoIcon).image(), ids::kBitmapServoOff);
    EXPECT_FALSE(a.dialog().servoOffFlag());

    // Return switches them off but leaves the flag and the caption.
    a.dialog().click(ids::kReturnIcon);
    EXPECT_FALSE(a.dialog().visible());
    EXPECT_EQ(a.calls(), std::vector<std::string>{"mcx4MF_SERVO_OFF(4,7)"});
    // Servo and caption now disagree: the axes are off, the button still offers OFF. The next
    // press of it therefore sends SERVO_OFF once more.
    EXPECT_EQ(a.c(ids::kServo).text(), "      Servo OFF");
    a.dialog().show();

    a.dialog().choose(ids::kAxis2, 0);  // X, X, Z
    // Drops what the choice itself brought up, so that the one box counted next belongs to the
    // press.
    a.boxes.clear();
    a.dialog().click(ids::kServoIcon);
    EXPECT_EQ(a.boxes.size(), 1u);
    // Mask 5 is 1 | 1 | 4, the double X counted once. Unlike a move, the servo is switched in
    // spite of the message.
    EXPECT_EQ(a.calls(), std::vector<std::string>{"mcx4MF_SERVO_OFF(4,5)"});
    EXPECT_EQ(a.c(ids::kServo).text(), "      Servo ON");
    EXPECT_EQ(a.c(ids::kServoIcon).image(), ids::kBitmapServoOn);
    a.dialog().click(ids::kServo);
    EXPECT_EQ(a.calls(), std::vector<std::string>{"mcx4MF_SERVO_ON(4,5)"});
}

TEST(AdvancedFeature, ClearInLinearThreeDZeroesAndRereadsSixCounters) {
    Advanced a(rackOf({{4, 'E'}}));
    a.dialog().click(ids::kLinear3D);
    a.dialog().click(ids::kServo);  // the encoders follow with the servo on
    a.dialog().click(ids::kForward);
    a.wait(20000);  // until the line has ended
    EXPECT_EQ(a.c(ids::kLogicPosition3).text(), "2000");
    EXPECT_EQ(a.c(ids::kEncoderPosition3).text(), "2000");
    a.dialog().click(ids::kStop);
    a.calls();
    a.dialog().click(ids::kClearPositions);
    // The first two axes are written and read back before the third is added at the end of each
    // half, with mask 4 for Z: six writes, then six reads.
    EXPECT_EQ(a.calls(), (std::vector<std::string>{
                             "mcx4MF_SET_LP(4,1,0)", "mcx4MF_SET_LP(4,2,0)", "mcx4MF_SET_EP(4,1,0)",
                             "mcx4MF_SET_EP(4,2,0)", "mcx4MF_SET_LP(4,4,0)", "mcx4MF_SET_EP(4,4,0)",
                             "mcx4MF_GET_LP(4,1)", "mcx4MF_GET_LP(4,2)", "mcx4MF_GET_EP(4,1)", "mcx4MF_GET_EP(4,2)",
                             "mcx4MF_GET_LP(4,4)", "mcx4MF_GET_EP(4,4)"}));
    EXPECT_EQ(a.c(ids::kLogicPosition3).text(), "0");

    // Back in two axes: the third position keeps what it last showed.
    a.dialog().click(ids::kForward);
    a.wait(20000);
    a.dialog().click(ids::kLinear2D);
    a.dialog().click(ids::kBackward);
    a.wait(20000);
    EXPECT_EQ(a.c(ids::kLogicPosition1).text(), "0");
    // With two axes the refresh no longer reads the third, so its box still shows 2000 from the
    // second run, while the first axis has gone back from 10000 to 0.
    EXPECT_EQ(a.c(ids::kLogicPosition3).text(), "2000");
}

TEST(AdvancedFeature, TextThatIsNotAnIntegerKeepsTheValueAndMovesWithZero) {
    Advanced a(rackOf({{4, 'E'}}));
    a.dialog().type(ids::kDriveVelocity, "12x");
    ASSERT_EQ(a.boxes.size(), 1u);
    EXPECT_EQ(a.boxes[0].request.text, ui::kIntegerPrompt);
    // The record keeps the last good number while the box shows 12x. The two part here, and the
    // move below shows which one it uses.
    EXPECT_EQ(a.dialog().settings().record(4).values.VV, 2000);
    a.dialog().type(ids::kFinishPoint1, "-300");  // a good box beside the bad one: no prompt
    EXPECT_EQ(a.boxes.size(), 1u);
    EXPECT_EQ(a.dialog().settings().record(4).values.FP1, -300);
    a.calls();
    a.dialog().click(ids::kForward);
    const auto texts = a.commandTexts();
    ASSERT_EQ(texts.size(), 5u);
    // The run takes its numbers from the boxes, where 12x counts as 0, and not from the record,
    // which still holds 2000.
    EXPECT_EQ(texts[1], "mcx4MF_SET_VV(4,0)");
    EXPECT_EQ(texts[4], "mcx4MF_LINE_2D(4,-300,5000)");
}

} // namespace
} // namespace tarvo::interpolation
