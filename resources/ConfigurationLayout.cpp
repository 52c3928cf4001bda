/*
 * Lays out the hardware settings dialog as a table of control rows and hands out one shared,
 * finished template. The build step sets the id first needed by the tooltip pass, which then
 * matches help texts to rows by control id. Control rows hold the choices of the drop-down boxes
 * as well, so the order of those texts fixes which index stands for which setting.
 */
#include "resources/ConfigurationLayout.h"

#include "resources/ToolTips.h"

namespace tarvo::layout::configuration {

using namespace ui;

namespace {
// Shared by five logic boxes, with Low at index 0 and High at index 1; swapping them would change
// the meaning of a selection index in all five. The alarm logic box has its own pair with a
// leading blank in each text, so a comparison by text would not match between the two lists.
const std::vector<std::string> kLowHigh{"Low", "High"};

constexpr std::uint32_t kTreeStyle = style::TreeLines | style::TreeLinesAtRoot |
                                     style::TreeShowSelAlways | style::TreeNoDragDrop |
                                     style::Border;
constexpr std::uint32_t kListStyle =
    style::ListReport | style::ListNoSort | style::ListNoLabelEdit | style::Border;

DialogTemplate build() {
    DialogTemplate t;
    // Selects the tooltip table in withToolTips, so it has to match the case for this dialog in
    // toolTips().
    t.id = kTemplateId;
    t.caption = "Configuration";
    // The Return button ends at 398 + 52 = 450, which leaves 3 units at the right.
    t.w = 453;
    t.h = 322;
    t.font = {"System", 10};
    t.closeCommand = kReturn;  // a close box, where the window manager draws one, returns
    // The bottom buttons touch each other: 171 + 85 = 256, 256 + 70 = 326, 326 + 72 = 398.
    // Widening one means shifting those to its right together with their icons, which sit 3 or 4
    // units inside the left edge. Row order does not follow screen order here, and the group boxes
    // come after the controls they surround, so find a row by its id and not by its place.
    t.controls = {
        icon(kSwitchToTestIcon, kIconSwitchToTest, 174, 288, 18, 16, style::Notify),
        icon(kLoadConfigIcon, kIconLoadConfig, 259, 288, 20, 20, style::Notify),
        icon(kSaveConfigIcon, kIconSaveConfig, 330, 287, 18, 16, style::Notify),
        icon(kReturnIcon, kIconReturn, 401, 286, 18, 16, style::Notify),
        button(kReturn, "        Return", 398, 283, 52, 25),
        treeView(kTree, 7, 7, 163, 156, kTreeStyle),
        button(kSwitchToTest, "        Switch To Test", 171, 283, 85, 25),
        comboBox(kPulseMode,
                 {"CW", " CCW", " PULSE (Rising Edge) / Dir +", " PULSE (Falling Edge) / Dir +",
                  " PULSE (Rising Edge) / Dir -", " PULSE (Falling Edge) / Dir -"},
                 317, 13, 126, 70),
        label("Output Pulse Mode :", 245, 14, 67, 8),
        listView(kCommandList, 7, 166, 163, 143, kListStyle),
        label("Encoder Mode :", 247, 24, 52, 8),
        comboBox(kEncoderMode, {"1/1 AB Phase", "1/2 AB Phase", "1/4 AB Phase", "CW/CCW"},
                 317, 30, 126, 60),
        checkBox(kServoOn, "Enable Servo ON", 180, 54, 71, 10),
        label("LIMIT+/- (Logic)", 179, 66, 54, 8),
        comboBox(kLimitLogic, kLowHigh, 243, 66, 48, 44),
        label("HOME (Logic)", 332, 66, 45, 8),
        comboBox(kHomeLogic, kLowHigh, 390, 66, 48, 48),
        label("NEAR HOME", 179, 81, 40, 8),
        comboBox(kNearHomeLogic, kLowHigh, 243, 81, 48, 30),
        label("Z-Phase (Logic)", 332, 81, 52, 8),
        comboBox(kZPhaseLogic, kLowHigh, 390, 81, 48, 30),
        label("LIMITSTOP_MODE", 179, 97, 61, 8),
        comboBox(kLimitStopMode, {"stop suddenly", "stop after decelerate"}, 243, 97, 86, 47),
        checkBox(kInpEnable, "Enable INP/RDY", 182, 130, 67, 10),
        label("Logic", 182, 143, 18, 8),
        comboBox(kInpLogic, kLowHigh, 202, 143, 48, 30),
        checkBox(kAlarmEnable, "Enable Servo Alarm", 356, 129, 81, 10),
        comboBox(kAlarmLogic, {" Low", " High"}, 374, 143, 48, 30),
        label("Logic", 356, 143, 18, 8),
        checkBox(kFilterEmgLmtOrgSd, "EMG, LMT, ORG, SD", 183, 171, 81, 10),
        checkBox(kFilterIndex, "INDEX", 285, 171, 36, 10),
        checkBox(kFilterInpAlm, "INP, ALM", 373, 171, 45, 10),
        checkBox(kFilterExp, "EXP+/-", 183, 184, 39, 10),
        checkBox(kFilterIn3, "IN3", 285, 184, 27, 10),
        label("Input Signal Delay Time:", 183, 199, 82, 8),
        comboBox(kFilterDelay,
                 {"0.2 u (time unit)", "256*10E-7", "512*10E-7", "1.024*10E-3", "2.048*10E-3",
                  "4.096*10E-3", "8.192*10E-3", "16.384*10E-3"},
                 270, 199, 92, 30),
        checkBox(kVringEnable, "Enable VRING", 183, 223, 61, 10),
        checkBox(kAvtriEnable, "Enable AVTRI", 269, 223, 61, 10),
        checkBox(kMaxVEnable, "Enable MaxV", 336, 223, 58, 10),
        edit(kRingCounterValue, 183, 243, 40, 14),
        button(kSetRingCounter, "SET", 249, 243, 34, 14),
        edit(kMaxSpeedValue, 336, 243, 40, 14),
        button(kSetMaxSpeed, "SET", 403, 243, 34, 14),
        label("Pulse", 379, 245, 18, 8),
        label("Pulse", 229, 245, 18, 8),
        groupBox("Other Settings", 174, 214, 269, 46),
        groupBox("Input Signal Filter", 174, 162, 269, 51),
        groupBox("Input Signal Settings", 174, 120, 269, 38),
        groupBox("Hardware Signal Settings", 174, 44, 269, 69),
        button(kLoadConfig, "        &Load Config", 256, 283, 70, 25),
        button(kSaveConfig, "         &Save Config", 326, 283, 72, 25),
    };
    return t;
}
} // namespace

// The template is completed with its tooltips before anyone sees it, then stays const and is
// shared by all callers.
const DialogTemplate& dialogTemplate() {
    static const DialogTemplate tpl = withToolTips(build());
    return tpl;
}

} // namespace tarvo::layout::configuration
