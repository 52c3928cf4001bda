// Checks of the four dialog templates: identifiers, kinds, images, rectangles, start states,
// radio groups, captions and list items, against the layout tables.
#include "platform/ui/Dialog.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tarvo;
using ui::ControlKind;
using ui::ControlTemplate;
using ui::DialogTemplate;
namespace mw = layout::main_window;
namespace cf = layout::configuration;
namespace bo = layout::basic_operation;
namespace af = layout::advanced_feature;

// Short names keep the tables below readable. Label and GroupBox have none because rows of those
// kinds carry no identifier and so are not listed in the tables.
constexpr ControlKind Button = ControlKind::PushButton;
constexpr ControlKind Radio = ControlKind::RadioButton;
constexpr ControlKind Check = ControlKind::CheckBox;
constexpr ControlKind Edit = ControlKind::Edit;
constexpr ControlKind Combo = ControlKind::ComboBox;
constexpr ControlKind Tree = ControlKind::TreeView;
constexpr ControlKind List = ControlKind::ListView;
constexpr ControlKind Picture = ControlKind::Picture;
constexpr ControlKind Icon = ControlKind::Icon;

// One identified control as its header names it.
struct Named {
    int id;
    ControlKind kind;
    // Left out for controls without a picture. The image of every listed control is compared, so a
    // push button that gained an image would fail against this default.
    int image = ui::kNoImage;
};

// The expected state of one dialog, written by hand and independent of the template it is compared
// with. The initialisers in layoutCases are positional, so a new field in the middle shifts every
// case.
struct LayoutCase {
    const char* name;
    // A function rather than a reference: listing the cases only takes its address, and the
    // template is first asked for when a test runs.
    const DialogTemplate& (*tpl)();
    int templateId;
    const char* caption;
    int w, h, points;
    // Checked in both directions: a control listed here must be in the template, and a template
    // row with its own identifier must be listed here.
    std::vector<Named> controls;               // every identified control
    // The order counts twice. The groups joined end to end must equal the radio buttons in
    // template order, and the first member of each group must be the one that carries the Group
    // style.
    std::vector<std::vector<int>> radioGroups;  // in template order
    std::set<int> disabled;                    // controls that start disabled
    // These are also left out of the overlap check, so a hidden control may share its place with a
    // visible one.
    std::set<int> hidden;                      // controls that start hidden
    // Membership has three effects: the Notify style is required, the picture must sit on the left
    // end of a push button, and the overlap check skips it.
    std::set<int> clickable;                   // pictures and icons that report clicks
    std::set<int> readOnly;                    // read-only edits
};

// Supplies the parameters for LayoutTest. The empty braces that close a case stand for sets
// without members. In MainWindow the first pair means no radio groups and the last means no
// read-only edits, so an edit with ReadOnly there would fail the style test.
std::vector<LayoutCase> layoutCases() {
    return {
        {"MainWindow", &mw::dialogTemplate, 102, "Tarvo", 311, 188, 8,
         {
             {mw::kConfiguration, Button},
             {mw::kBasicOperation, Button},
             {mw::kAdvancedFeature, Button},
             {mw::kConfigurationIcon, Icon, 160},
             {mw::kBasicPicture, Picture, 162},
             {mw::kAdvancedPicture, Picture, 164},
             {mw::kBasicPictureColoured, Picture, 161},
             {mw::kAdvancedPictureColoured, Picture, 163},
         },
         {},
         {mw::kBasicOperation, mw::kAdvancedFeature, mw::kBasicPicture, mw::kAdvancedPicture},
         {mw::kBasicPictureColoured, mw::kAdvancedPictureColoured},
         {mw::kConfigurationIcon, mw::kBasicPicture, mw::kAdvancedPicture},
         {}},

        {"Configuration", &cf::dialogTemplate, 129, "Configuration", 453, 322, 10,
         {
             {cf::kSwitchToTestIcon, Icon, 151},
             {cf::kLoadConfigIcon, Icon, 159},
             {cf::kSaveConfigIcon, Icon, 158},
             {cf::kReturnIcon, Icon, 150},
             {cf::kReturn, Button},
             {cf::kTree, Tree},
             {cf::kSwitchToTest, Button},
             {cf::kPulseMode, Combo},
             {cf::kCommandList, List},
             {cf::kEncoderMode, Combo},
             {cf::kServoOn, Check},
             {cf::kLimitLogic, Combo},
             {cf::kHomeLogic, Combo},
             {cf::kNearHomeLogic, Combo},
             {cf::kZPhaseLogic, Combo},
             {cf::kLimitStopMode, Combo},
             {cf::kInpEnable, Check},
             {cf::kInpLogic, Combo},
             {cf::kAlarmEnable, Check},
             {cf::kAlarmLogic, Combo},
             {cf::kFilterEmgLmtOrgSd, Check},
             {cf::kFilterIndex, Check},
             {cf::kFilterInpAlm, Check},
             {cf::kFilterExp, Check},
             {cf::kFilterIn3, Check},
             {cf::kFilterDelay, Combo},
             {cf::kVringEnable, Check},
             {cf::kAvtriEnable, Check},
             {cf::kMaxVEnable, Check},
             {cf::kRingCounterValue, Edit},
             {cf::kSetRingCounter, Button},
             {cf::kMaxSpeedValue, Edit},
             {cf::kSetMaxSpeed, Button},
             {cf::kLoadConfig, Button},
             {cf::kSaveConfig, Button},
         },
         {},
         {},
         {},
         {cf::kSwitchToTestIcon, cf::kLoadConfigIcon, cf::kSaveConfigIcon, cf::kReturnIcon},
         {}},

        {"BasicOperation", &bo::dialogTemplate, 130, "Basic Operation", 457, 317, 10,
         {
             {bo::kTree, Tree},
             {bo::kCommandList, List},
             {bo::kTCurve, Radio},
             {bo::kSCurve, Radio},
             {bo::kPointToPoint, Radio},
             {bo::kContinuous, Radio},
             {bo::kManualPulser, Radio},
             {bo::kHome, Radio},
             {bo::kSym, Radio},
             {bo::kAsym, Radio},
             {bo::kStartVelocity, Edit},
             {bo::kDriveVelocity, Edit},
             {bo::kAcceleration, Edit},
             {bo::kDeceleration, Edit},
             {bo::kJerk, Edit},
             {bo::kDeceleratingRate, Edit},
             {bo::kOutputPulse, Edit},
             {bo::kOffsetPulse, Edit},
             {bo::kOnFlyVelocity, Button},
             {bo::kOnFlyAcceleration, Button},
             {bo::kOnFlyPulse, Button},
             {bo::kHomeMode, Combo},
             {bo::kHomeSpeed, Edit},
             {bo::kLogicPosition, Edit},
             {bo::kEncoderPosition, Edit},
             {bo::kPositionError, Edit},
             {bo::kCurrentSpeed, Edit},
             {bo::kClearPositions, Button},
             {bo::kLampLimitMinus, Picture, 147},
             {bo::kLampSoftLimitMinus, Picture, 147},
             {bo::kLampHome, Picture, 147},
             {bo::kLampNearHome, Picture, 147},
             {bo::kLampSoftLimitPlus, Picture, 147},
             {bo::kLampLimitPlus, Picture, 147},
             {bo::kLampDrive, Picture, 147},
             {bo::kLampReady, Picture, 147},
             {bo::kLampAlarm, Picture, 147},
             {bo::kLampEmergency, Picture, 147},
             {bo::kBackward, Button},
             {bo::kStop, Button},
             {bo::kForward, Button},
             {bo::kServo, Button},
             {bo::kSwitchToConfiguration, Button},
             {bo::kReturn, Button},
             {bo::kBackwardPicture, Picture, 142},
             {bo::kForwardPicture, Picture, 144},
             {bo::kStopPicture, Picture, 136},
             {bo::kServoPicture, Picture, 141},
             {bo::kSwitchToConfigurationIcon, Icon, 151},
             {bo::kReturnIcon, Icon, 150},
             {bo::kGapLeftOfBackward, Button},
             {bo::kGapBackwardStop, Button},
             {bo::kGapStopForward, Button},
             {bo::kGapRightOfForward, Button},
             {bo::kGapSwitchServo, Button},
             {bo::kGapServoReturn, Button},
             {bo::kStopLiveStore, Picture, 136},
             {bo::kStopGreyStore, Picture, 138},
             {bo::kHomeLiveStore, Picture, 139},
             {bo::kHomeGreyStore, Picture, 146},
             {bo::kBackwardLiveStore, Picture, 142},
             {bo::kBackwardGreyStore, Picture, 143},
             {bo::kForwardLiveStore, Picture, 144},
             {bo::kForwardGreyStore, Picture, 145},
             {bo::kServoLitStore, Picture, 141},
             {bo::kServoUnlitStore, Picture, 140},
             {bo::kLampOnStore, Picture, 148},
             {bo::kLampOffStore, Picture, 147},
         },
         {{bo::kTCurve, bo::kSCurve},
          {bo::kPointToPoint, bo::kContinuous, bo::kManualPulser, bo::kHome},
          {bo::kSym, bo::kAsym}},
         {bo::kGapLeftOfBackward, bo::kGapBackwardStop, bo::kGapStopForward,
          bo::kGapRightOfForward, bo::kGapSwitchServo, bo::kGapServoReturn},
         {bo::kStopLiveStore, bo::kStopGreyStore, bo::kHomeLiveStore, bo::kHomeGreyStore,
          bo::kBackwardLiveStore, bo::kBackwardGreyStore, bo::kForwardLiveStore,
          bo::kForwardGreyStore, bo::kServoLitStore, bo::kServoUnlitStore, bo::kLampOnStore,
          bo::kLampOffStore},
         {bo::kBackwardPicture, bo::kForwardPicture, bo::kStopPicture, bo::kServoPicture,
          bo::kSwitchToConfigurationIcon, bo::kReturnIcon},
         {}},

        {"AdvancedFeature", &af::dialogTemplate, 131, "Advanced Feature", 454, 319, 10,
         {
             {af::kTree, Tree},
             {af::kCommandList, List},
             {af::kLinear2D, Radio},
             {af::kLinear3D, Radio},
             {af::kCircular, Radio},
             {af::kConst, Radio},
             {af::kTCurve, Radio},
             {af::kSCurve, Radio},
             {af::kAxis1, Combo},
             {af::kAxis2, Combo},
             {af::kAxis3, Combo},
             {af::kArcCw, Radio},
             {af::kArcCcw, Radio},
             {af::kSym, Radio},
             {af::kAsym, Radio},
             {af::kStartVelocity, Edit},
             {af::kDriveVelocity, Edit},
             {af::kAcceleration, Edit},
             {af::kDeceleration, Edit},
             {af::kJerk, Edit},
             {af::kDeceleratingRate, Edit},
             {af::kOffsetPulse, Edit},
             {af::kFinishPoint1, Edit},
             {af::kFinishPoint2, Edit},
             {af::kFinishPoint3, Edit},
             {af::kCenterPoint1, Edit},
             {af::kCenterPoint2, Edit},
             {af::kLogicPosition1, Edit},
             {af::kLogicPosition2, Edit},
             {af::kLogicPosition3, Edit},
             {af::kEncoderPosition1, Edit},
             {af::kEncoderPosition2, Edit},
             {af::kEncoderPosition3, Edit},
             {af::kClearPositions, Button},
             {af::kBackward, Button},
             {af::kStop, Button},
             {af::kForward, Button},
             {af::kServo, Button},
             {af::kReturn, Button},
             {af::kBackwardIcon, Picture, 142},
             {af::kStopIcon, Picture, 136},
             {af::kForwardIcon, Picture, 144},
             {af::kServoIcon, Picture, 141},
             {af::kReturnIcon, Icon, 150},
             {af::kForwardStore, Picture, 144},
             {af::kBackwardStore, Picture, 142},
             {af::kServoOffStore, Picture, 140},
             {af::kCounterClockwiseStore, Picture, 166},
             {af::kClockwiseStore, Picture, 167},
             {af::kServoOnStore, Picture, 141},
         },
         {{af::kLinear2D, af::kLinear3D, af::kCircular},
          {af::kConst, af::kTCurve, af::kSCurve},
          {af::kArcCw, af::kArcCcw},
          {af::kSym, af::kAsym}},
         {af::kAxis3, af::kArcCw, af::kArcCcw, af::kSym, af::kAsym},
         {af::kForwardStore, af::kBackwardStore, af::kServoOffStore, af::kCounterClockwiseStore,
          af::kClockwiseStore, af::kServoOnStore},
         {af::kBackwardIcon, af::kStopIcon, af::kForwardIcon, af::kServoIcon, af::kReturnIcon},
         {af::kLogicPosition1, af::kLogicPosition2, af::kLogicPosition3, af::kEncoderPosition1,
          af::kEncoderPosition2, af::kEncoderPosition3}},
    };
}

// Returns the first row with the identifier, or nullptr, so callers assert on the result before
// they use it. Useful only for real identifiers: with kStaticId it would give whichever unnamed
// row comes first. The pointer refers into the template's own list and stays good only as long as
// that template does.
const ControlTemplate* findRow(const DialogTemplate& t, int id) {
    for (const auto& c : t.controls)
        if (c.id == id) return &c;
    return nullptr;
}

// The right and bottom edges, x + w and y + h, are the first coordinates outside the rectangle.
// Both overlaps and contains rely on this.
struct Rect {
    int x, y, w, h;
};

// The rectangle a control covers when the dialog shows; a drop-down list closed is one line high.
Rect shownRect(const ControlTemplate& c) {
    // The height of a combo box in a template includes its opened list, so it is capped at 12
    // here. The kHomeMode box, 102 by 86 in the template, counts as 102 by 12.
    const int h = c.kind == ControlKind::ComboBox ? std::min(c.h, 12) : c.h;
    return {c.x, c.y, c.w, h};
}

bool overlaps(const Rect& a, const Rect& b) {
    // The comparisons are strict, so rectangles that only touch do not overlap. One from x 0 with
    // width 10 and one that starts at x 10 give 10 < 10, which is false.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool contains(const Rect& outer, const Rect& inner) {
    // The comparisons include equality, so an inner rectangle may touch the edges of the outer
    // one, and a rectangle contains itself.
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

std::string describe(const ControlTemplate& c) {
    // Builds the text added to failure messages. Labels and group boxes share one identifier, so
    // caption and position are what tell them apart there.
    return std::string(ui::kindName(c.kind)) + " " + std::to_string(c.id) + " \"" + c.caption +
           "\" at " + std::to_string(c.x) + "," + std::to_string(c.y) + " " +
           std::to_string(c.w) + "x" + std::to_string(c.h);
}

// GoogleTest finds this function through the namespace of LayoutCase and uses it to print the
// parameter. Without it, a failure would show the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Each TEST_P below runs once for each entry of layoutCases, and the entry is available through
// GetParam.
class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    const DialogTemplate& tpl() const { return GetParam().tpl(); }
};

TEST_P(LayoutTest, DialogHeaderMatchesTheLayout) {
    const auto& c = GetParam();
    EXPECT_EQ(tpl().id, c.templateId);
    EXPECT_EQ(tpl().caption, c.caption);
    EXPECT_EQ(tpl().w, c.w);
    EXPECT_EQ(tpl().h, c.h);
    EXPECT_EQ(tpl().font.name, "System");
    EXPECT_EQ(tpl().font.points, c.points);
    // Built once: every call hands out the same template.
    EXPECT_EQ(&c.tpl(), &c.tpl());
}

TEST_P(LayoutTest, IdentifiersAreUnique) {
    std::map<int, int> seen;
    // Rows with kStaticId are skipped because they all share that one value. For the others this
    // guards findRow, which would silently hide a second row with the same identifier.
    for (const auto& row : tpl().controls)
        if (row.id != ui::kStaticId) ++seen[row.id];
    for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << "identifier " << id;
}

TEST_P(LayoutTest, EveryNamedControlIsInTheTemplateWithItsKindAndImage) {
    std::set<int> named;
    for (const auto& n : GetParam().controls) {
        named.insert(n.id);
        const ControlTemplate* row = findRow(tpl(), n.id);
        // Has to be an ASSERT: the checks that follow, and their messages, dereference the row.
        ASSERT_NE(row, nullptr) << "identifier " << n.id;
        EXPECT_EQ(row->kind, n.kind) << describe(*row);
        EXPECT_EQ(row->image, n.image) << describe(*row);
    }
    // ... and no identified control is left without a name.
    for (const auto& row : tpl().controls) {
        if (row.id != ui::kStaticId) EXPECT_TRUE(named.count(row.id)) << describe(row);
    }
}

TEST_P(LayoutTest, ControlsLieInsideTheDialog) {
    const Rect dialog{0, 0, tpl().w, tpl().h};
    for (const auto& row : tpl().controls) {
        // Sizes are checked separately because contains would accept a rectangle of zero width or
        // height.
        EXPECT_GT(row.w, 0) << describe(row);
        EXPECT_GT(row.h, 0) << describe(row);
        // The full template height is used here, not shownRect, so a drop-down list must fit
        // inside the dialog even when it is open. The kHomeMode box starts at 156 and is 86 high,
        // so it ends at 242 in a dialog of 317.
        EXPECT_TRUE(contains(dialog, {row.x, row.y, row.w, row.h})) << describe(row);
    }
}

TEST_P(LayoutTest, StylesFollowTheControlKinds) {
    using namespace ui::style;
    const std::uint32_t treeStyle =
        TreeLines | TreeLinesAtRoot | TreeShowSelAlways | TreeNoDragDrop | Border;
    const std::uint32_t listStyle = ListReport | ListNoSort | ListNoLabelEdit | Border;
    const std::uint32_t states = Disabled | Hidden;
    const auto& c = GetParam();
    for (const auto& row : tpl().controls) {
        // Disabled and Hidden are masked out because the start-state test compares them with the
        // layout. Everything else must match exactly, so an extra style fails just as a missing
        // one does.
        const std::uint32_t own = row.styles & ~states;
        switch (row.kind) {
        case ControlKind::TreeView: EXPECT_EQ(own, treeStyle) << describe(row); break;
        case ControlKind::ListView: EXPECT_EQ(own, listStyle) << describe(row); break;
        case ControlKind::Edit:
            // The expected value is built for each row: ReadOnly is demanded for edits in the
            // readOnly set and refused for all others.
            EXPECT_EQ(own, Border | AutoHScroll | (c.readOnly.count(row.id) ? ReadOnly : None))
                << describe(row);
            break;
        case ControlKind::ComboBox:
            EXPECT_EQ(own, VScroll) << describe(row);
            EXPECT_FALSE(row.items.empty()) << describe(row);
            break;
        case ControlKind::Picture:
        case ControlKind::Icon:
            EXPECT_EQ(own, c.clickable.count(row.id) ? Notify : None) << describe(row);
            // This also covers pictures without an identifier, which the check of the named
            // controls does not reach.
            EXPECT_NE(row.image, ui::kNoImage) << describe(row);
            break;
        // Group is tolerated here because only the first button of a group carries it; the radio
        // group test checks which ones do.
        case ControlKind::RadioButton: EXPECT_EQ(own & ~Group, None) << describe(row); break;
        case ControlKind::Label:
        case ControlKind::GroupBox:
            EXPECT_EQ(row.id, ui::kStaticId) << describe(row);
            EXPECT_FALSE(row.caption.empty()) << describe(row);
            // Compares the unmasked styles, unlike the other cases, so a label or group box may
            // not start disabled or hidden either.
            EXPECT_EQ(row.styles, None) << describe(row);
            break;
        // Push buttons and check boxes end up here and may carry nothing beyond their start state.
        default: EXPECT_EQ(own, None) << describe(row); break;
        }
    }
}

// The start states as the dialog framework builds them from the template.
TEST_P(LayoutTest, ControlsStartEnabledAndShownUnlessTheLayoutSaysOtherwise) {
    const auto& c = GetParam();
    // The loop is built on the clock and the host, and the dialog on the loop. Declared in this
    // order, they are destroyed in reverse, so none outlives what it was built on.
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    ui::EventLoop loop(clock, host);
    ui::Dialog dialog(loop, tpl());
    dialog.create(nullptr);
    for (const auto& control : dialog.controls()) {
        // The disabled and hidden sets hold identifiers, so they cannot name a single static row.
        // All of these are therefore expected to be enabled and visible.
        if (control->id() == ui::kStaticId) {
            EXPECT_TRUE(control->enabled() && control->visible()) << describe(control->row());
            continue;
        }
        // The count is 1 or 0, so the negation gives the expected flag. kBasicPicture is in the
        // disabled set of MainWindow, which makes the expected value of enabled false, while its
        // visible flag is still expected to be true.
        EXPECT_EQ(control->enabled(), !c.disabled.count(control->id())) << describe(control->row());
        EXPECT_EQ(control->visible(), !c.hidden.count(control->id())) << describe(control->row());
    }
}

// Works on a live dialog rather than on the template rows, in three steps: the order of the radio
// buttons, the group number each one gets, and what a click does to its own group and to the
// others. For a dialog without radio groups, only the first step says anything: it must contain no
// radio button.
TEST_P(LayoutTest, RadioButtonsFormTheIntendedGroups) {
    const auto& c = GetParam();
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    ui::EventLoop loop(clock, host);
    ui::Dialog dialog(loop, tpl());
    dialog.create(nullptr);
    dialog.show();

    std::vector<int> radios;
    for (const auto& control : dialog.controls())
        if (control->kind() == ControlKind::RadioButton) {
            radios.push_back(control->id());
            // The clicks further down must be delivered, and buttons such as kArcCw start
            // disabled. Enabling them on this dialog leaves the shared template unchanged.
            control->setEnabled(true);  // some groups start disabled
        }
    std::vector<int> listed;
    for (const auto& group : c.radioGroups) listed.insert(listed.end(), group.begin(), group.end());
    EXPECT_EQ(radios, listed) << "radio buttons in template order";

    // Each group's first button starts it explicitly, so that no neighbouring control decides.
    for (const auto& group : c.radioGroups)
        for (int id : group)
            EXPECT_EQ(dialog.control(id).hasStyle(ui::style::Group), id == group.front())
                << "radio " << id;

    // The members of a group must share one number, and no two groups may have the same one.
    // insert reports false in second when an earlier group already used the number, which is how
    // two groups that ran together show up.
    std::set<int> groupNumbers;
    for (const auto& group : c.radioGroups) {
        const int number = dialog.control(group.front()).radioGroup();
        EXPECT_TRUE(groupNumbers.insert(number).second) << "group of " << group.front();
        for (int id : group) EXPECT_EQ(dialog.control(id).radioGroup(), number) << "radio " << id;
    }

    // Checking one button of each group, then each button in turn: only its own group changes.
    for (const auto& group : c.radioGroups) dialog.control(group.front()).setChecked(true);
    for (std::size_t g = 0; g < c.radioGroups.size(); ++g) {
        for (int id : c.radioGroups[g]) {
            ASSERT_EQ(dialog.click(id), ui::InputResult::Delivered) << "radio " << id;
            for (std::size_t other = 0; other < c.radioGroups.size(); ++other)
                for (int member : c.radioGroups[other]) {
                    // In the clicked group only the clicked button may be on; in each other group
                    // the first one must still be on. In BasicOperation, after a click on kHome
                    // the other three buttons of its group are off, while kTCurve and kSym stay
                    // checked.
                    const bool expected =
                        other == g ? member == id : member == c.radioGroups[other].front();
                    EXPECT_EQ(dialog.control(member).checked(), expected)
                        << "after clicking " << id << ", radio " << member;
                }
        }
        // The last click left the final button of this group checked. The next round expects every
        // other group to stand at its first button, so this puts the group back. Clearing the last
        // button explicitly means the reset does not depend on setChecked clearing the rest of the
        // group.
        dialog.control(c.radioGroups[g].back()).setChecked(false);
        dialog.control(c.radioGroups[g].front()).setChecked(true);
    }
}

// Each clickable picture lies over the left part of a push button whose caption leaves room for it.
TEST_P(LayoutTest, ClickablePicturesSitOnTheLeftEndOfTheirButtons) {
    for (int id : GetParam().clickable) {
        const ControlTemplate* pic = findRow(tpl(), id);
        ASSERT_NE(pic, nullptr) << id;
        // Only a push button that contains the whole picture counts. The search does not stop at
        // the first match, so if several contained it, the last in template order would be used.
        const ControlTemplate* under = nullptr;
        for (const auto& row : tpl().controls)
            if (row.kind == ControlKind::PushButton &&
                contains({row.x, row.y, row.w, row.h}, {pic->x, pic->y, pic->w, pic->h}))
                under = &row;
        ASSERT_NE(under, nullptr) << describe(*pic);
        // The picture may reach at most to the middle of the button. For kSwitchToConfiguration,
        // at x 145 with width 129, that is 145 + 64 = 209.
        EXPECT_LE(pic->x + pic->w, under->x + under->w / 2) << describe(*pic);
        // rfind with start position 0 can match only at the very beginning, so this asks whether
        // the caption starts with four blanks. The exact number of blanks for each button is fixed
        // in the caption test.
        EXPECT_EQ(under->caption.rfind("    ", 0), 0u) << describe(*under);
    }
}

// Apart from the pictures over their buttons, the controls of a window do not cover each other,
// and a control lies either wholly inside a group box or wholly outside it.
TEST_P(LayoutTest, ControlsNeitherOverlapNorStraddleGroupBoxes) {
    const auto& c = GetParam();
    std::vector<const ControlTemplate*> shown, groups;
    for (const auto& row : tpl().controls) {
        // Hidden controls and clickable pictures are meant to share space with others. Disabled
        // controls stay in, so the gap buttons of BasicOperation are checked against their
        // neighbours.
        if (c.hidden.count(row.id) || c.clickable.count(row.id)) continue;
        (row.kind == ControlKind::GroupBox ? groups : shown).push_back(&row);
    }
    // The splash picture of the main window lies behind the top of the button row.
    auto isBackdrop = [](const ControlTemplate* r) {
        // A picture without an identifier is taken for the backdrop. It is exempt from the
        // comparison of pairs only; the group box check below still includes it.
        return r->kind == ControlKind::Picture && r->id == ui::kStaticId;
    };
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (isBackdrop(shown[i]) || isBackdrop(shown[j])) continue;
            // Neighbours may share their edge line (the tables place some so).
            Rect a = shownRect(*shown[i]), b = shownRect(*shown[j]);
            // Both rectangles lose one unit on the right and at the bottom. kSwitchToConfiguration
            // covers x 145 up to 274 and kGapSwitchServo starts at 273. Shortened, the first ends
            // at 273, and 273 < 273 is false, so the shared line is accepted. An overlap of two
            // units would still fail.
            a = {a.x, a.y, a.w - 1, a.h - 1};
            b = {b.x, b.y, b.w - 1, b.h - 1};
            EXPECT_FALSE(overlaps(a, b)) << describe(*shown[i]) << " and " << describe(*shown[j]);
        }
    for (const auto* g : groups)
        for (const auto* row : shown) {
            const Rect box{g->x, g->y, g->w, g->h}, r = shownRect(*row);
            // Uses the full rectangles, without the one-unit allowance, so a control that crosses
            // the frame by a single unit fails. Group boxes are not compared with each other.
            EXPECT_TRUE(contains(box, r) || !overlaps(box, r))
                << describe(*row) << " straddles " << describe(*g);
        }
}

// The generator puts the case name into the test name, as in
// Templates/LayoutTest.IdentifiersAreUnique/MainWindow. GoogleTest accepts only letters, digits
// and underscores there, and the names have to be unique.
INSTANTIATE_TEST_SUITE_P(Templates, LayoutTest, ::testing::ValuesIn(layoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct CaptionCase {
    const DialogTemplate& (*tpl)();
    int id;
    const char* caption;
};

TEST(LayoutCaptions, ButtonCaptionsKeepTheirLeadingBlanks) {
    // The strings are compared exactly: the number of blanks, the & that marks the access key, and
    // differences such as the two blanks in "Clear  LP/EP" of one dialog against the single one in
    // another all count.
    const CaptionCase cases[] = {
        {&mw::dialogTemplate, mw::kConfiguration, "       Configuration"},
        {&mw::dialogTemplate, mw::kBasicOperation, "      Basic Operation"},
        {&mw::dialogTemplate, mw::kAdvancedFeature, "         Advanced Feature"},
        {&cf::dialogTemplate, cf::kReturn, "        Return"},
        {&cf::dialogTemplate, cf::kSwitchToTest, "        Switch To Test"},
        {&cf::dialogTemplate, cf::kLoadConfig, "        &Load Config"},
        {&cf::dialogTemplate, cf::kSaveConfig, "         &Save Config"},
        {&cf::dialogTemplate, cf::kSetRingCounter, "SET"},
        {&cf::dialogTemplate, cf::kFilterEmgLmtOrgSd, "EMG, LMT, ORG, SD"},
        {&bo::dialogTemplate, bo::kBackward, "        &Backward"},
        {&bo::dialogTemplate, bo::kStop, "          &STOP"},
        {&bo::dialogTemplate, bo::kForward, "            &Forward"},
        {&bo::dialogTemplate, bo::kServo, "        Servo ON/OFF"},
        {&bo::dialogTemplate, bo::kSwitchToConfiguration, "          Switch To Configuration"},
        {&bo::dialogTemplate, bo::kReturn, "          Return"},
        {&bo::dialogTemplate, bo::kClearPositions, "Clear  LP/EP"},
        {&bo::dialogTemplate, bo::kManualPulser, "Manual Pulsar"},
        {&bo::dialogTemplate, bo::kOnFlyPulse, "on-fly change(P)"},
        {&bo::dialogTemplate, bo::kGapServoReturn, ""},
        {&af::dialogTemplate, af::kBackward, "         Backward"},
        {&af::dialogTemplate, af::kStop, "         Stop"},
        {&af::dialogTemplate, af::kForward, "         Forward"},
        {&af::dialogTemplate, af::kServo, "        Servo_ON"},
        {&af::dialogTemplate, af::kReturn, "         Return"},
        {&af::dialogTemplate, af::kClearPositions, "Clear LP/EP"},
        {&af::dialogTemplate, af::kLinear2D, "Linear 2D"},
    };
    for (const auto& c : cases) {
        const ControlTemplate* row = findRow(c.tpl(), c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->caption, c.caption) << describe(*row);
    }
}

// Labels and group boxes have no identifier; spot-check that the texts that name things are there
// as they stand, misspellings included.
TEST(LayoutCaptions, StaticTextsAreThere) {
    struct TextCase {
        const DialogTemplate& (*tpl)();
        const char* caption;
    };
    const TextCase cases[] = {
        {&cf::dialogTemplate, "Output Pulse Mode :"},
        {&cf::dialogTemplate, "Input Signal Delay Time:"},
        {&cf::dialogTemplate, "Hardware Signal Settings"},
        {&bo::dialogTemplate, "Limit Switch and Homing Signals"},
        {&bo::dialogTemplate, "Decelerating Rate (L)"},
        {&bo::dialogTemplate, "PPS/Sec^2"},
        {&bo::dialogTemplate, "NHOME"},
        {&af::dialogTemplate, "Finish Ponits / Center Pointers Settings"},
        {&af::dialogTemplate, "Encoder Posit. :"},
        {&af::dialogTemplate, "Offset Pulse (VAO)"},
        {&af::dialogTemplate, "Axis3"},
    };
    for (const auto& c : cases) {
        const auto& controls = c.tpl().controls;
        // The caption alone is not enough: the row must also be a static one, so a button that
        // happens to carry the same text does not satisfy the check.
        EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [&](const ControlTemplate& r) {
            return r.id == ui::kStaticId && r.caption == c.caption;
        })) << c.caption;
    }
}

struct ItemsCase {
    const DialogTemplate& (*tpl)();
    int id;
    std::vector<std::string> items;
};

TEST(LayoutItems, DropDownListsHoldTheirItemsInOrder) {
    // Lists used by several boxes are shared. kAlarmLogic spells out its own because its two items
    // start with a blank, and the comparison is exact.
    const std::vector<std::string> lowHigh{"Low", "High"};
    const std::vector<std::string> axes{"X-Axis", "Y-Axis", "Z-Axis", "U-Axis"};
    const ItemsCase cases[] = {
        {&cf::dialogTemplate, cf::kPulseMode,
         {"CW", " CCW", " PULSE (Rising Edge) / Dir +", " PULSE (Falling Edge) / Dir +",
          " PULSE (Rising Edge) / Dir -", " PULSE (Falling Edge) / Dir -"}},
        {&cf::dialogTemplate, cf::kEncoderMode,
         {"1/1 AB Phase", "1/2 AB Phase", "1/4 AB Phase", "CW/CCW"}},
        {&cf::dialogTemplate, cf::kLimitLogic, lowHigh},
        {&cf::dialogTemplate, cf::kHomeLogic, lowHigh},
        {&cf::dialogTemplate, cf::kNearHomeLogic, lowHigh},
        {&cf::dialogTemplate, cf::kZPhaseLogic, lowHigh},
        {&cf::dialogTemplate, cf::kLimitStopMode, {"stop suddenly", "stop after decelerate"}},
        {&cf::dialogTemplate, cf::kInpLogic, lowHigh},
        {&cf::dialogTemplate, cf::kAlarmLogic, {" Low", " High"}},
        {&cf::dialogTemplate, cf::kFilterDelay,
         {"0.2 u (time unit)", "256*10E-7", "512*10E-7", "1.024*10E-3", "2.048*10E-3",
          "4.096*10E-3", "8.192*10E-3", "16.384*10E-3"}},
        {&bo::dialogTemplate, bo::kHomeMode,
         {"NearHome, Lmt-", "Home, Lmt-", "NearHome, Home, Lmt-", "Home, Index, Lmt- ",
          "NearHome, Index, Lmt-", "NearHome, Home, Index, Lmt-",
          "NearHome,Home,Lmt-,Index,Offset,Lmt+"}},
        {&af::dialogTemplate, af::kAxis1, axes},
        {&af::dialogTemplate, af::kAxis2, axes},
        {&af::dialogTemplate, af::kAxis3, axes},
    };
    // Counts the table entries for each template, keyed by its address. This works because each
    // call of a template function returns the same object.
    std::map<const DialogTemplate*, int> lists;
    for (const auto& c : cases) {
        const ControlTemplate* row = findRow(c.tpl(), c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->items, c.items) << describe(*row);
        ++lists[&c.tpl()];
    }
    // Every drop-down list of every template is in the table above.
    for (const auto* tpl : {&mw::dialogTemplate(), &cf::dialogTemplate(), &bo::dialogTemplate(),
                            &af::dialogTemplate()}) {
        const auto count = std::count_if(tpl->controls.begin(), tpl->controls.end(),
                                         [](const ControlTemplate& r) {
                                             return r.kind == ControlKind::ComboBox;
                                         });
        // A template without entries gets a count of 0 from the map, so the main window must have
        // no drop-down list. Configuration needs 10, BasicOperation 1 and AdvancedFeature 3. A new
        // combo box therefore fails here until its items are added to the table.
        EXPECT_EQ(count, lists[tpl]) << tpl->caption;
    }
}

struct PlaceCase {
    const DialogTemplate& (*tpl)();
    int id;
    int x, y, w, h;
};

// The operated controls at the places of the layout tables.
TEST(LayoutPlaces, OperatedControlsSitWhereTheTablesPutThem) {
    // A sample from each dialog, in dialog coordinates. The heights are those of the template, so
    // the combo boxes appear with their list included, as kFilterDelay does with 30.
    const PlaceCase cases[] = {
        {&mw::dialogTemplate, mw::kAdvancedFeature, 168, 155, 95, 26},
        {&mw::dialogTemplate, mw::kAdvancedPictureColoured, 145, 17, 21, 20},
        {&cf::dialogTemplate, cf::kTree, 7, 7, 163, 156},
        {&cf::dialogTemplate, cf::kCommandList, 7, 166, 163, 143},
        {&cf::dialogTemplate, cf::kFilterDelay, 270, 199, 92, 30},
        {&cf::dialogTemplate, cf::kSetMaxSpeed, 403, 243, 34, 14},
        {&bo::dialogTemplate, bo::kTree, 7, 7, 137, 146},
        {&bo::dialogTemplate, bo::kHomeMode, 184, 156, 102, 86},
        {&bo::dialogTemplate, bo::kOffsetPulse, 291, 124, 40, 14},
        {&bo::dialogTemplate, bo::kOnFlyPulse, 372, 108, 64, 14},
        {&bo::dialogTemplate, bo::kLampEmergency, 421, 236, 18, 16},
        {&bo::dialogTemplate, bo::kSwitchToConfiguration, 145, 288, 129, 25},
        {&bo::dialogTemplate, bo::kGapSwitchServo, 273, 288, 12, 25},
        {&af::dialogTemplate, af::kCommandList, 7, 160, 153, 152},
        {&af::dialogTemplate, af::kAxis3, 210, 101, 61, 30},
        {&af::dialogTemplate, af::kOffsetPulse, 362, 130, 40, 14},
        {&af::dialogTemplate, af::kEncoderPosition3, 400, 239, 40, 14},
        {&af::dialogTemplate, af::kServoOnStore, 73, 234, 18, 16},
        {&af::dialogTemplate, af::kReturn, 390, 284, 57, 28},
    };
    for (const auto& c : cases) {
        const ControlTemplate* row = findRow(c.tpl(), c.id);
        ASSERT_NE(row, nullptr) << c.id;
        // Comparing two vectors makes a failure print all four numbers of both sides. The outer
        // parentheses are needed because the preprocessor would otherwise split the macro
        // arguments at the commas inside the braces.
        EXPECT_EQ((std::vector<int>{row->x, row->y, row->w, row->h}),
                  (std::vector<int>{c.x, c.y, c.w, c.h}))
            << describe(*row);
    }
}

} // namespace
