/*
 * Describes the dialog as data: its size, font, close command and a list of control rows with ids,
 * captions, positions and styles. A private build step fills the template, the shared tooltip pass
 * then attaches help texts by control id, and the accessor keeps the one finished result until the
 * program ends. The ids from the header tie a row to its tooltip, so a changed or new id has to be
 * carried through both places. Positions are plain numbers that depend on their neighbours, so
 * moving one control usually means moving the picture, gap or label beside it.
 */
#include "resources/BasicOperationLayout.h"

#include "resources/ToolTips.h"

namespace tarvo::layout::basic_operation {

using namespace ui;

namespace {
// This set and the list flags below are repeated in the Configuration layout as separate
// constants, so a change here does not reach the tree and list of that dialog.
constexpr std::uint32_t kTreeStyle = style::TreeLines | style::TreeLinesAtRoot |
                                     style::TreeShowSelAlways | style::TreeNoDragDrop |
                                     style::Border;
constexpr std::uint32_t kListStyle =
    style::ListReport | style::ListNoSort | style::ListNoLabelEdit | style::Border;

// Parameters group: labels left of the fields (x 291), units right of them, on-fly buttons at 372.
constexpr int kLabelX = 221;
// Labels end at 221 + 68 = 289, two units before the fields; a width above 70 would run them under
// the fields.
constexpr int kLabelW = 68;
// The fields of this group are 40 wide, so they end at 291 + 40 = 331, three units before the unit
// column.
constexpr int kFieldX = 291;
constexpr int kUnitX = 334;
// The unit column ends at 334 + 36 = 370, two units short of the on-fly buttons at 372.
constexpr int kUnitW = 36;

// Lamp rows: label above each 18 x 16 lamp.
constexpr int kLampLabelY = 226;
// The labels are 8 high and end at 234, two units above the lamps. The lamps end at 236 + 16 =
// 252, inside both signal group boxes, whose lower edge is 216 + 43 = 259.
constexpr int kLampY = 236;

// Hidden picture stores, out of sight in the left column under the command list.
constexpr int storeX(int i) { return 10 + 22 * (i % 6); }
// Six stores share a row, 22 units apart across and 20 down, which leaves four units between the
// 18 x 16 pictures. Index 7 lands at x = 10 + 22 * 1 = 32 and y = 274 + 20 * 1 = 294. Index 11,
// the highest in use, ends at y 310; index 12 would start a third row at y 314 and run past the
// dialog's height of 317.
constexpr int storeY(int i) { return 274 + 20 * (i / 6); }

DialogTemplate build() {
    DialogTemplate t;
    // withToolTips picks the tooltip table by this id, so it has to be set before the template
    // leaves build(); with an id that has no table, the rows would get no help texts.
    t.id = kTemplateId;
    t.caption = "Basic Operation";
    // The rightmost control ends at 431 + 18 = 449, which leaves 8 units of margin.
    t.w = 457;
    // The command list (159 + 154) and the lower button row (288 + 25) both end at 313, 4 units
    // above the edge.
    t.h = 317;
    t.font = {"System", 10};
    t.closeCommand = kReturn;  // a close box, where the window manager draws one, returns
    // Only the first radio button of each set carries style::Group, so a button added to a set
    // goes after it. The leading blanks in the bottom captions keep the text clear of the picture
    // lying over the button's left end. The disabled gap buttons fill the spaces between the real
    // ones: Backward ends at 162 + 84 = 246, the gap runs from 246 to 264, and STOP starts at 264.
    // Lamps start with the off image and the servo picture with the lit one, until other code
    // changes them.
    t.controls = {
        // Left column.
        treeView(kTree, 7, 7, 137, 146, kTreeStyle),
        listView(kCommandList, 7, 159, 137, 154, kListStyle),

        groupBox("Acc Mode", 145, 3, 68, 43),
        radio(kTCurve, "T-Curve", 148, 13, 42, 10, style::Group),
        radio(kSCurve, "S-Curve", 148, 23, 42, 10),

        groupBox("Driving Mode", 145, 47, 68, 66),
        radio(kPointToPoint, "Point-to-Point", 148, 57, 60, 10, style::Group),
        radio(kContinuous, "Conti. Output", 148, 71, 59, 10),
        radio(kManualPulser, "Manual Pulsar", 148, 85, 62, 10),
        radio(kHome, "HOME", 148, 99, 35, 10),

        groupBox("Acc/Dec Sym", 145, 113, 68, 32),
        radio(kSym, "Sym", 148, 121, 30, 10, style::Group),
        radio(kAsym, "Asym", 148, 133, 34, 10),

        groupBox("Parameters", 216, 3, 232, 142),
        label("Start Velocity (SV)", kLabelX, 15, kLabelW, 8),
        edit(kStartVelocity, kFieldX, 12, 40, 14),
        label("PPS", kUnitX, 15, kUnitW, 8),
        label("Drive Velocity (V)", kLabelX, 31, kLabelW, 8),
        edit(kDriveVelocity, kFieldX, 28, 40, 14),
        label("PPS", kUnitX, 31, kUnitW, 8),
        button(kOnFlyVelocity, "on-fly change(V)", 372, 28, 64, 14),
        label("Acceleration (A)", kLabelX, 47, kLabelW, 8),
        edit(kAcceleration, kFieldX, 44, 40, 14),
        label("PPS/Sec", kUnitX, 47, kUnitW, 8),
        button(kOnFlyAcceleration, "on-fly change(A)", 372, 44, 64, 14),
        label("Deceleration (D)", kLabelX, 63, kLabelW, 8),
        edit(kDeceleration, kFieldX, 60, 40, 14),
        label("PPS/Sec", kUnitX, 63, kUnitW, 8),
        label("Jerk (K)", kLabelX, 79, kLabelW, 8),
        edit(kJerk, kFieldX, 76, 40, 14),
        label("PPS/Sec^2", kUnitX, 79, kUnitW, 8),
        label("Decelerating Rate (L)", kLabelX, 95, kLabelW, 8),
        edit(kDeceleratingRate, kFieldX, 92, 40, 14),
        label("PPS/Sec^2", kUnitX, 95, kUnitW, 8),
        label("Output Pulse (P)", kLabelX, 111, kLabelW, 8),
        edit(kOutputPulse, kFieldX, 108, 40, 14),
        button(kOnFlyPulse, "on-fly change(P)", 372, 108, 64, 14),
        label("Offset Pulse (AO)", kLabelX, 127, kLabelW, 8),
        edit(kOffsetPulse, kFieldX, 124, 40, 14),

        groupBox("Home Settings", 145, 145, 303, 30),
        label("Mode", 152, 158, 28, 8),
        comboBox(kHomeMode,
                 {"NearHome, Lmt-", "Home, Lmt-", "NearHome, Home, Lmt-", "Home, Index, Lmt- ",
                  "NearHome, Index, Lmt-", "NearHome, Home, Index, Lmt-",
                  "NearHome,Home,Lmt-,Index,Offset,Lmt+"},
                 184, 156, 102, 86),
        label("Speed(HV)", 296, 158, 38, 8),
        edit(kHomeSpeed, 336, 156, 40, 14),
        label("PPS", 380, 158, 20, 8),

        groupBox("Axis Status", 145, 175, 303, 41),
        label("Logic Position", 151, 184, 56, 8),
        edit(kLogicPosition, 151, 194, 56, 14),
        label("Encoder Position", 218, 184, 62, 8),
        edit(kEncoderPosition, 218, 194, 56, 14),
        button(kClearPositions, "Clear  LP/EP", 285, 194, 50, 14),
        label("Error", 343, 184, 40, 8),
        edit(kPositionError, 343, 194, 40, 14),
        label("Current Speed", 390, 184, 51, 8),
        edit(kCurrentSpeed, 390, 194, 51, 14),

        groupBox("Limit Switch and Homing Signals", 145, 216, 184, 43),
        label("LMT-", 152, kLampLabelY, 28, 8),
        picture(kLampLimitMinus, kBitmapLampOff, 152, kLampY, 18, 16),
        label("SLMT-", 182, kLampLabelY, 28, 8),
        picture(kLampSoftLimitMinus, kBitmapLampOff, 182, kLampY, 18, 16),
        label("HOME", 212, kLampLabelY, 28, 8),
        picture(kLampHome, kBitmapLampOff, 212, kLampY, 18, 16),
        label("NHOME", 241, kLampLabelY, 29, 8),
        picture(kLampNearHome, kBitmapLampOff, 241, kLampY, 18, 16),
        label("SLMT+", 272, kLampLabelY, 28, 8),
        picture(kLampSoftLimitPlus, kBitmapLampOff, 272, kLampY, 18, 16),
        label("LMT+", 302, kLampLabelY, 26, 8),
        picture(kLampLimitPlus, kBitmapLampOff, 302, kLampY, 18, 16),
        groupBox("Servo Input Signals", 331, 216, 117, 43),
        label("DRV", 341, kLampLabelY, 24, 8),
        picture(kLampDrive, kBitmapLampOff, 341, kLampY, 18, 16),
        label("RDY", 367, kLampLabelY, 24, 8),
        picture(kLampReady, kBitmapLampOff, 367, kLampY, 18, 16),
        label("ALM", 394, kLampLabelY, 24, 8),
        picture(kLampAlarm, kBitmapLampOff, 394, kLampY, 18, 16),
        label("EMG", 421, kLampLabelY, 24, 8),
        picture(kLampEmergency, kBitmapLampOff, 421, kLampY, 18, 16),

        // Bottom rows.
        button(kBackward, "        &Backward", 162, 260, 84, 25),
        button(kStop, "          &STOP", 264, 260, 64, 25),
        button(kForward, "            &Forward", 347, 260, 84, 25),
        button(kServo, "        Servo ON/OFF", 285, 288, 80, 25),
        button(kSwitchToConfiguration, "          Switch To Configuration", 145, 288, 129, 25),
        button(kReturn, "          Return", 377, 288, 71, 25),

        picture(kBackwardPicture, kBitmapBackward, 171, 264, 18, 16, style::Notify),
        picture(kForwardPicture, kBitmapForward, 357, 265, 18, 16, style::Notify),
        picture(kStopPicture, kBitmapStop, 272, 265, 18, 16, style::Notify),
        picture(kServoPicture, kBitmapServoLit, 299, 293, 18, 16, style::Notify),
        icon(kSwitchToConfigurationIcon, kIconSwitchToConfiguration, 153, 293, 20, 20,
             style::Notify),
        icon(kReturnIcon, kIconReturn, 389, 293, 20, 20, style::Notify),

        button(kGapLeftOfBackward, "", 144, 260, 18, 25, style::Disabled),
        button(kGapBackwardStop, "", 246, 260, 18, 25, style::Disabled),
        button(kGapStopForward, "", 328, 260, 18, 25, style::Disabled),
        button(kGapRightOfForward, "", 431, 260, 18, 25, style::Disabled),
        button(kGapSwitchServo, "", 273, 288, 12, 25, style::Disabled),
        button(kGapServoReturn, "", 365, 288, 12, 25, style::Disabled),

        picture(kStopLiveStore, kBitmapStop, storeX(0), storeY(0), 18, 16, style::Hidden),
        picture(kStopGreyStore, kBitmapStopGrey, storeX(1), storeY(1), 18, 16, style::Hidden),
        picture(kHomeLiveStore, kBitmapHome, storeX(2), storeY(2), 18, 16, style::Hidden),
        picture(kHomeGreyStore, kBitmapHomeGrey, storeX(3), storeY(3), 18, 16, style::Hidden),
        picture(kBackwardLiveStore, kBitmapBackward, storeX(4), storeY(4), 18, 16, style::Hidden),
        picture(kBackwardGreyStore, kBitmapBackwardGrey, storeX(5), storeY(5), 18, 16,
                style::Hidden),
        picture(kForwardLiveStore, kBitmapForward, storeX(6), storeY(6), 18, 16, style::Hidden),
        picture(kForwardGreyStore, kBitmapForwardGrey, storeX(7), storeY(7), 18, 16,
                style::Hidden),
        picture(kServoLitStore, kBitmapServoLit, storeX(8), storeY(8), 18, 16, style::Hidden),
        picture(kServoUnlitStore, kBitmapServoUnlit, storeX(9), storeY(9), 18, 16, style::Hidden),
        picture(kLampOnStore, kBitmapLampOn, storeX(10), storeY(10), 18, 16, style::Hidden),
        picture(kLampOffStore, kBitmapLampOff, storeX(11), storeY(11), 18, 16, style::Hidden),
    };
    return t;
}
} // namespace

// Callers share one const object and have to copy it to vary anything. The reference stays valid
// until static objects are destroyed at program end.
const DialogTemplate& dialogTemplate() {
    // Built on the first call, which makes the accessor usable from another file's static
    // initialisers; later calls return the same object without rebuilding.
    static const DialogTemplate tpl = withToolTips(build());
    return tpl;
}

} // namespace tarvo::layout::basic_operation
