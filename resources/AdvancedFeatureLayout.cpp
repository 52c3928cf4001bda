/*
 * Describes a dialog for interpolated moves over up to three of four axes, purely as data. build()
 * writes every row in dialog units, taking ids and image numbers from the header and shared
 * columns and styles from the constants before it. dialogTemplate() runs build() once, passes the
 * result through withToolTips() and hands out that one constant object from then on. The rows give
 * only the starting state; nothing here reacts to clicks or input.
 */
#include "resources/AdvancedFeatureLayout.h"

#include "resources/ToolTips.h"

namespace tarvo::layout::advanced_feature {

using namespace ui;

namespace {
// TreeShowSelAlways keeps the chosen node marked while the operator works in other controls.
constexpr std::uint32_t kTreeStyle = style::TreeLines | style::TreeLinesAtRoot |
                                     style::TreeShowSelAlways | style::TreeNoDragDrop |
                                     style::Border;
// Has no ListShowSelAlways, so unlike the tree this list shows its selection only while it has the
// focus.
constexpr std::uint32_t kListStyle =
    style::ListReport | style::ListNoSort | style::ListNoLabelEdit | style::Border;
// The same flags as the default of edit(), named here so that kStatusStyle can build on them.
constexpr std::uint32_t kEditStyle = style::Border | style::AutoHScroll;
// A style passed to edit() replaces the default instead of adding to it, so the border and
// scrolling flags have to be included.
constexpr std::uint32_t kStatusStyle = kEditStyle | style::ReadOnly;

// Each of the three combo boxes gets its own copy, in this order, so item 0 is the X axis in all
// of them. The vector is filled at program start, so dialogTemplate() must not be called from the
// initializer of a static object in another source file.
const std::vector<std::string> kAxes{"X-Axis", "Y-Axis", "Z-Axis", "U-Axis"};

// Parameters group: labels at x 284, fields at 362, units at 404.
constexpr int kParamLabelX = 284;
// Ends at 284 + 76 = 360, 2 units before the fields.
constexpr int kParamLabelW = 76;
constexpr int kParamX = 362;
// The fields are 40 wide and end at 402, which leaves a gap of 2. The width is written out in each
// row, so a wider field means moving this too.
constexpr int kUnitX = 404;
// Ends at 442, inside the Parameters box, whose right edge is 280 + 166 = 446.
constexpr int kUnitW = 38;

// Point and position rows: a row label, then each field with its short label on its left.
constexpr int kRowLabelX = 170;
// Ends at 234, clear of the first short label at 251.
constexpr int kRowLabelW = 64;
// Left edges of the 40-wide fields. Each column also needs 15 units before it for its short label:
// the first field ends at 306 and the label of the second starts at 320. The third field ends at
// 440, inside the boxes that end at 446.
constexpr int kColumn1 = 266, kColumn2 = 335, kColumn3 = 400;
constexpr int kShortLabelW = 13;
// Places the label so that it ends 2 units before its field: for a field at 266 it starts at 251
// and ends at 264.
constexpr int shortLabelX(int fieldX) { return fieldX - kShortLabelW - 2; }

// The order of the radio rows matters: a row with style::Group starts a group and the radios after
// it belong to it until the next such row. A radio added or moved past that row would join the
// wrong group.
DialogTemplate build() {
    DialogTemplate t;
    t.id = kTemplateId;
    t.caption = "Advanced Feature";
    // The bottom buttons end at 390 + 57 = 447, which leaves a margin of 7; the height does the
    // same below their lower edge at 284 + 28 = 312.
    t.w = 454;
    t.h = 319;
    // The size also sets the pixel scale: 10 points give bases 7 and 15, so 454 by 319 units
    // become 795 by 598 pixels.
    t.font = {"System", 10};
    t.closeCommand = kReturn;  // a close box, where the window manager draws one, returns
    // The bottom buttons touch, each starting where the one before ends, so widening one shifts
    // all to its right. Their captions begin with blanks to leave room for the pictures laid over
    // their left ends, and a picture must move with its button: Backward starts at 161, its
    // picture at 164. The pictures have ids of their own and style::Notify, so a click on one is
    // reported under the picture's id, not the button's. The six stores share one spot over the
    // command list, which works because they are hidden.
    t.controls = {
        treeView(kTree, 7, 7, 153, 149, kTreeStyle),
        listView(kCommandList, 7, 160, 153, 152, kListStyle),

        groupBox("Interpolation Mode", 162, 7, 70, 50),
        radio(kLinear2D, "Linear 2D", 169, 16, 47, 10, style::Group),
        radio(kLinear3D, "Linear 3D", 169, 30, 47, 10),
        radio(kCircular, "Circular", 169, 44, 41, 10),

        groupBox("Acc Mode", 233, 7, 45, 50),
        radio(kConst, "Const", 235, 16, 34, 10, style::Group),
        radio(kTCurve, "T-Curve", 235, 30, 42, 10),
        radio(kSCurve, "S-Curve", 235, 44, 42, 10),

        groupBox("Axis Disposition", 162, 58, 115, 59),
        label("Axis1", 173, 72, 30, 8),
        comboBox(kAxis1, kAxes, 210, 70, 61, 30),
        label("Axis2", 173, 87, 30, 8),
        comboBox(kAxis2, kAxes, 210, 85, 61, 30),
        label("Axis3", 173, 103, 30, 8),
        comboBox(kAxis3, kAxes, 210, 101, 61, 30, style::VScroll | style::Disabled),

        groupBox("Arc Mode", 162, 117, 55, 32),
        radio(kArcCw, "CW", 169, 126, 27, 10, style::Group | style::Disabled),
        radio(kArcCcw, "CCW", 169, 136, 32, 10, style::Disabled),

        groupBox("Acc/Dec Sym", 218, 117, 59, 32),
        radio(kSym, "Sym", 230, 126, 30, 10, style::Group | style::Disabled),
        radio(kAsym, "Asym", 230, 135, 34, 10, style::Disabled),

        groupBox("Parameters", 280, 7, 166, 142),
        label("Start Velocity (VSV)", kParamLabelX, 19, kParamLabelW, 8),
        edit(kStartVelocity, kParamX, 16, 40, 14),
        label("PPS", kUnitX, 19, kUnitW, 8),
        label("Drive Velocity (VV)", kParamLabelX, 38, kParamLabelW, 8),
        edit(kDriveVelocity, kParamX, 35, 40, 14),
        label("PPS", kUnitX, 38, kUnitW, 8),
        label("Acceleration (VA)", kParamLabelX, 57, kParamLabelW, 8),
        edit(kAcceleration, kParamX, 54, 40, 14),
        label("PPS/Sec", kUnitX, 57, kUnitW, 8),
        label("Deceleration (VD)", kParamLabelX, 76, kParamLabelW, 8),
        edit(kDeceleration, kParamX, 73, 40, 14),
        label("PPS/Sec", kUnitX, 76, kUnitW, 8),
        label("Jerk (VK)", kParamLabelX, 95, kParamLabelW, 8),
        edit(kJerk, kParamX, 92, 40, 14),
        label("PPS/Sec^2", kUnitX, 95, kUnitW, 8),
        label("Decelerating Rate (VL)", kParamLabelX, 114, kParamLabelW, 8),
        edit(kDeceleratingRate, kParamX, 111, 40, 14),
        label("PPS/Sec^2", kUnitX, 114, kUnitW, 8),
        label("Offset Pulse (VAO)", kParamLabelX, 133, kParamLabelW, 8),
        edit(kOffsetPulse, kParamX, 130, 40, 14),

        groupBox("Finish Ponits / Center Pointers Settings", 162, 152, 284, 52),
        label("Output Pulse :", kRowLabelX, 169, kRowLabelW, 8),
        label("FP1", shortLabelX(kColumn1), 169, kShortLabelW, 8),
        edit(kFinishPoint1, kColumn1, 166, 40, 14),
        label("FP2", shortLabelX(kColumn2), 169, kShortLabelW, 8),
        edit(kFinishPoint2, kColumn2, 166, 40, 14),
        label("FP3", shortLabelX(kColumn3), 169, kShortLabelW, 8),
        edit(kFinishPoint3, kColumn3, 166, 40, 14),
        label("Center Point :", kRowLabelX, 188, kRowLabelW, 8),
        label("CP1", shortLabelX(kColumn1), 188, kShortLabelW, 8),
        edit(kCenterPoint1, kColumn1, 185, 40, 14),
        label("CP2", shortLabelX(kColumn2), 188, kShortLabelW, 8),
        edit(kCenterPoint2, kColumn2, 185, 40, 14),

        groupBox("Position Status", 162, 209, 284, 62),
        label("Logic Position :", kRowLabelX, 222, kRowLabelW, 8),
        label("LP1", shortLabelX(kColumn1), 222, kShortLabelW, 8),
        edit(kLogicPosition1, kColumn1, 219, 40, 14, kStatusStyle),
        label("LP2", shortLabelX(kColumn2), 222, kShortLabelW, 8),
        edit(kLogicPosition2, kColumn2, 219, 40, 14, kStatusStyle),
        label("LP3", shortLabelX(kColumn3), 222, kShortLabelW, 8),
        edit(kLogicPosition3, kColumn3, 219, 40, 14, kStatusStyle),
        label("Encoder Posit. :", kRowLabelX, 242, kRowLabelW, 8),
        label("EP1", shortLabelX(kColumn1), 242, kShortLabelW, 8),
        edit(kEncoderPosition1, kColumn1, 239, 40, 14, kStatusStyle),
        label("EP2", shortLabelX(kColumn2), 242, kShortLabelW, 8),
        edit(kEncoderPosition2, kColumn2, 239, 40, 14, kStatusStyle),
        label("EP3", shortLabelX(kColumn3), 242, kShortLabelW, 8),
        edit(kEncoderPosition3, kColumn3, 239, 40, 14, kStatusStyle),
        button(kClearPositions, "Clear LP/EP", 177, 253, 50, 14),

        button(kBackward, "         Backward", 161, 284, 61, 28),
        button(kStop, "         Stop", 222, 284, 50, 28),
        button(kForward, "         Forward", 272, 284, 55, 28),
        button(kServo, "        Servo_ON", 327, 284, 63, 28),
        button(kReturn, "         Return", 390, 284, 57, 28),
        picture(kBackwardIcon, kBitmapBackward, 164, 290, 18, 16, style::Notify),
        picture(kStopIcon, kBitmapStop, 227, 290, 18, 16, style::Notify),
        picture(kForwardIcon, kBitmapForward, 275, 290, 18, 16, style::Notify),
        picture(kServoIcon, kBitmapServoOn, 330, 290, 18, 16, style::Notify),
        icon(kReturnIcon, kIconReturn, 394, 290, 18, 16, style::Notify),

        picture(kForwardStore, kBitmapForward, 73, 234, 18, 16, style::Hidden),
        picture(kBackwardStore, kBitmapBackward, 73, 234, 18, 16, style::Hidden),
        picture(kServoOffStore, kBitmapServoOff, 73, 234, 18, 16, style::Hidden),
        picture(kCounterClockwiseStore, kBitmapCounterClockwise, 73, 234, 18, 16, style::Hidden),
        picture(kClockwiseStore, kBitmapClockwise, 73, 234, 18, 16, style::Hidden),
        picture(kServoOnStore, kBitmapServoOn, 73, 234, 18, 16, style::Hidden),
    };
    // No row has a tool tip yet; the texts are left to withToolTips().
    return t;
}
} // namespace

// The static is built on the first call, and the language makes that happen once even if threads
// race for it. All callers share the object and may keep the reference, so what changes while a
// dialog is open has to be held elsewhere.
const DialogTemplate& dialogTemplate() {
    static const DialogTemplate tpl = withToolTips(build());
    return tpl;
}

} // namespace tarvo::layout::advanced_feature
