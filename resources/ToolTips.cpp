/*
 * Keeps the help texts of four dialogs in one table per dialog and copies them onto the matching
 * control rows of a template. A layout passes its freshly built template to withToolTips, which
 * asks toolTips for the table of that template id and matches the entries by control id. Tables
 * are built on first use and kept, so their references stay valid for later callers. The tables
 * are separate because control ids repeat between dialogs: 1001 is Basic Operation in the main
 * window but Return in the Basic Operation and Configuration dialogs.
 */
#include "resources/ToolTips.h"

#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"

namespace tarvo::layout {

namespace {

namespace mw = main_window;
// Pairs each button with the picture over its left end, so the pointer finds the same help on
// both. The hidden stores of the coloured pictures have no entry.
std::vector<ToolTip> mainTable() {
    // The view refers to a string literal, which lives as long as the program, so the text stays
    // valid after this function returns. The same holds for the other shared texts in these
    // tables.
    constexpr std::string_view configuration =
        "Configuration: opens the dialog where the hardware settings of every axis are chosen, "
        "sent to the modules, saved and loaded.";
    // Says why the button may be greyed out, since the layout starts it disabled; the condition
    // named here has to follow the code that enables it.
    constexpr std::string_view basic =
        "Basic Operation: opens the dialog that moves, homes and watches one axis at a time; "
        "available once the settings have been saved.";
    constexpr std::string_view advanced =
        "Advanced Feature: opens the dialog that runs line, arc and circle interpolation on a "
        "four-axis module; available once the settings have been saved.";
    // Six entries from three texts: naming the text once keeps a button and its picture from
    // drifting apart when the wording changes.
    return std::vector<ToolTip>{
        {mw::kConfiguration, configuration}, {mw::kConfigurationIcon, configuration},
        {mw::kBasicOperation, basic},        {mw::kBasicPicture, basic},
        {mw::kAdvancedFeature, advanced},    {mw::kAdvancedPicture, advanced},
    };
}

namespace cf = configuration;
// Covers the navigation buttons, their icons and the setting controls. The module tree and the
// command list have no entry, so their rows leave withToolTips as they came.
std::vector<ToolTip> configurationTable() {
    constexpr std::string_view switchToTest =
        "Switch To Test: goes on to Basic Operation, first asking whether to save the settings "
        "while they have not been saved.";
    // Load and save differ in reach, and the text spells it out: the file holds the settings of
    // every slot, but only the selected module is sent its settings.
    constexpr std::string_view load =
        "Load Config: reads the settings of every slot from the configuration file of the "
        "selected module's family and sends the selected module's settings to it.";
    // Repeats the names of the configuration files, one per module family, so a renamed file or a
    // new family has to be entered here too.
    constexpr std::string_view save =
        "Save Config: writes the settings of every slot to the configuration file of the "
        "selected module's family (mcx4H_Config.ini, mcx4_Config.ini or mcx2_Config.ini) and "
        "makes Basic Operation and Advanced Feature available.";
    constexpr std::string_view back = "Return: hides this dialog and goes back to the main window.";
    // The first eight entries share four texts between buttons and icons; the rest have a text
    // each. Several texts say when a choice takes effect, at once or only on SET, which the user
    // cannot see from the control, so they have to change along with that behaviour. As the ring
    // counter text puts it, the value itself is not reached: with 1000 the counter runs from 0 to
    // 999 and then wraps.
    return std::vector<ToolTip>{
        {cf::kSwitchToTest, switchToTest},
        {cf::kSwitchToTestIcon, switchToTest},
        {cf::kLoadConfig, load},
        {cf::kLoadConfigIcon, load},
        {cf::kSaveConfig, save},
        {cf::kSaveConfigIcon, save},
        {cf::kReturn, back},
        {cf::kReturnIcon, back},
        {cf::kPulseMode,
         "Output pulse mode: the form of the axis's pulse output (CW, CCW, or a pulse on its "
         "rising or falling edge with direction + or -), sent to the module at once."},
        {cf::kEncoderMode,
         "Encoder mode: how the encoder input is counted (A/B phase at 1/1, 1/2 or 1/4, or "
         "CW/CCW pulses), sent at once together with the Z-phase logic."},
        {cf::kServoOn,
         "Servo on: ticked switches the axis's servo driver on, cleared switches it off, at "
         "once."},
        {cf::kLimitLogic,
         "Hardware limit logic: the active level, Low or High, of both the + and the - limit "
         "inputs."},
        {cf::kHomeLogic, "Home logic: the active level, Low or High, of the home input."},
        {cf::kNearHomeLogic,
         "Near-home logic: the active level, Low or High, of the near-home input."},
        {cf::kZPhaseLogic,
         "Z-phase logic: the active level, Low or High, of the encoder's Z-phase (index) "
         "input, sent together with the encoder mode."},
        {cf::kLimitStopMode,
         "Limit stop mode: whether an axis that reaches a limit input stops suddenly or "
         "decelerates to a stop."},
        {cf::kInpEnable,
         "In-position input (INP/RDY): ticked makes the axis use the drive's in-position "
         "signal, with the logic chosen below it."},
        {cf::kInpLogic,
         "In-position logic: the active level, Low or High, of the in-position (INP/RDY) "
         "input."},
        {cf::kAlarmEnable,
         "Servo alarm input (ALM): ticked makes the axis watch the drive's alarm signal, with "
         "the logic chosen below it."},
        {cf::kAlarmLogic,
         "Servo alarm logic: the active level, Low or High, of the servo alarm (ALM) input."},
        {cf::kFilterEmgLmtOrgSd,
         "Input filter: ticked filters the EMG, LMT, ORG and SD inputs with the delay time "
         "chosen below."},
        {cf::kFilterIndex,
         "Input filter: ticked filters the INDEX (encoder Z-phase) input with the delay time "
         "chosen below."},
        {cf::kFilterInpAlm,
         "Input filter: ticked filters the INP and ALM inputs with the delay time chosen "
         "below."},
        {cf::kFilterExp,
         "Input filter: ticked filters the EXP+ and EXP- inputs with the delay time chosen "
         "below."},
        {cf::kFilterIn3,
         "Input filter: ticked filters the IN3 input with the delay time chosen below."},
        {cf::kFilterDelay,
         "Input signal delay time: how long the input filter delays the inputs ticked "
         "above, in the time shown."},
        {cf::kVringEnable,
         "Ring counter (VRING): ticked unlocks the ring counter value and its SET button, "
         "cleared switches the ring counter off at once."},
        {cf::kRingCounterValue,
         "Ring counter value, in pulses: the logic position counter runs from 0 to this value "
         "less one and wraps, once SET sends it."},
        {cf::kSetRingCounter,
         "SET: switches the ring counter on with the value beside it, in pulses."},
        {cf::kAvtriEnable,
         "Triangle prevention (AVTRI): ticked keeps a move too short to reach its drive "
         "velocity from a triangular speed profile, cleared allows it, at once."},
        {cf::kMaxVEnable,
         "Maximum speed (MaxV): ticked unlocks the maximum speed value and its SET button; "
         "nothing is sent until SET."},
        {cf::kMaxSpeedValue,
         "Maximum speed, in pulses per second: the speed range of the axis, sent again "
         "before each of its moves."},
        {cf::kSetMaxSpeed,
         "SET: sends the maximum speed beside it, in pulses per second, and keeps it for the "
         "axis's moves."},
    };
}

namespace bo = basic_operation;
// Texts are attached once, when the template is built, and are not swapped here as the dialog
// changes state. A control whose caption changes therefore needs one text that fits each of its
// states.
std::vector<ToolTip> basicOperationTable() {
    // The sign change is part of the help because the fields keep showing what was typed: with P
    // at 500, Backward moves the axis by -500.
    constexpr std::string_view backward =
        "Backward: loads the speed and profile and starts the chosen move in the - direction "
        "(P or V negated).";
    constexpr std::string_view forward =
        "Forward: loads the speed and profile and starts the chosen move with P or V as "
        "typed.";
    // One text for both roles of this button, STOP and, in the home driving mode, HOME. It also
    // names Esc, whose reach is wider: every axis of every module and not just the selected one.
    constexpr std::string_view stop =
        "STOP: decelerates the selected axis to a stop, or in the HOME driving mode starts its "
        "home search instead; Esc stops every axis of every module.";
    // Points to the caption for the direction of the switch, so the text holds whether the servo
    // is on or off.
    constexpr std::string_view servo =
        "Servo ON/OFF: switches the selected axis's servo driver on or off, as the caption "
        "says.";
    // Mentions the servo because leaving the dialog this way has an effect on the hardware; the
    // Return text below does the same.
    constexpr std::string_view toConfiguration =
        "Switch To Configuration: switches the selected axis's servo off and goes to the "
        "Configuration dialog.";
    constexpr std::string_view back =
        "Return: switches the selected axis's servo off and goes back to the main window.";
    // The first twelve entries give six buttons and their pictures a shared text. Units are
    // written out in words, as the labels beside the fields are abbreviated. Two texts warn of a
    // difference in sign: after Backward with P at 500 the move heads for -500, while on-fly
    // change(P) with the same 500 puts the end at +500 from the start. The position error is logic
    // less encoder, so 1000 and 990 give 10. Lamps, gap buttons, picture stores, tree and command
    // list have no entry.
    return std::vector<ToolTip>{
        {bo::kBackward, backward},
        {bo::kBackwardPicture, backward},
        {bo::kForward, forward},
        {bo::kForwardPicture, forward},
        {bo::kStop, stop},
        {bo::kStopPicture, stop},
        {bo::kServo, servo},
        {bo::kServoPicture, servo},
        {bo::kSwitchToConfiguration, toConfiguration},
        {bo::kSwitchToConfigurationIcon, toConfiguration},
        {bo::kReturn, back},
        {bo::kReturnIcon, back},
        {bo::kTCurve,
         "T-curve: the move accelerates and decelerates at a constant rate (A, and D when "
         "asymmetric)."},
        {bo::kSCurve,
         "S-curve: the move's acceleration builds up and dies out at the jerk K (its "
         "deceleration's at L when asymmetric on a four-axis module)."},
        {bo::kPointToPoint,
         "Point-to-point: Forward and Backward move the axis by the output pulse P and stop."},
        {bo::kContinuous,
         "Continuous output: Forward and Backward run the axis at the drive velocity V until "
         "STOP."},
        {bo::kManualPulser,
         "Manual pulser: Forward and Backward put the axis under the hand wheel, each detent "
         "moving it by the output pulse P."},
        {bo::kHome,
         "Home: STOP becomes HOME and runs the home search in the mode and at the speed HV of "
         "Home Settings; Forward and Backward start no move."},
        {bo::kSym,
         "Symmetric: the move decelerates as it accelerates (at A, or at the jerk K)."},
        {bo::kAsym,
         "Asymmetric: the move decelerates at a rate of its own (D, or L on a four-axis "
         "module)."},
        {bo::kStartVelocity,
         "Start velocity: the speed a move starts and ends at, in pulses per second."},
        {bo::kDriveVelocity,
         "Drive velocity: the speed a move runs at once it has accelerated, in pulses per "
         "second."},
        {bo::kAcceleration,
         "Acceleration: how fast a T-curve move gains speed, in pulses per second per "
         "second."},
        {bo::kDeceleration,
         "Deceleration: how fast an asymmetric T-curve move loses speed, in pulses per second "
         "per second."},
        {bo::kJerk,
         "Jerk: how fast an S-curve move's acceleration changes, in pulses per second per "
         "second squared."},
        {bo::kDeceleratingRate,
         "Decelerating rate: how fast an asymmetric S-curve move's deceleration changes, in "
         "pulses per second per second squared (not used by the MCX-2)."},
        {bo::kOutputPulse,
         "Output pulse: the length of a point-to-point move, or the pulses of one hand-wheel "
         "detent, in pulses."},
        {bo::kOffsetPulse,
         "Offset pulse: the pulses a move runs at its start velocity at its end, after "
         "decelerating."},
        {bo::kOnFlyVelocity,
         "on-fly change(V): sets the drive velocity of the running move to V, in pulses per "
         "second."},
        {bo::kOnFlyAcceleration,
         "on-fly change(A): sets the acceleration of the running move to A, in pulses per "
         "second per second."},
        {bo::kOnFlyPulse,
         "on-fly change(P): sets the end of the running move to P pulses from where it "
         "started, as typed (not negated by Backward)."},
        {bo::kHomeMode,
         "Home mode: which steps the home search runs (near home, home, index, offset, in "
         "this order) and towards which limit."},
        {bo::kHomeSpeed,
         "Home speed (HV): the low speed at which the home search looks for its signals, in "
         "pulses per second."},
        {bo::kLogicPosition,
         "Logic position: the axis's logic position counter, the pulses put out, in pulses."},
        {bo::kEncoderPosition,
         "Encoder position: the axis's encoder position counter, in pulses."},
        {bo::kPositionError,
         "Error: the logic position less the encoder position, in pulses."},
        {bo::kCurrentSpeed, "Current speed: the axis's speed now, in pulses per second."},
        {bo::kClearPositions,
         "Clear LP/EP: sets the axis's logic and encoder position counters to 0."},
    };
}

namespace af = advanced_feature;
// Here some controls change meaning with the interpolation mode, so their texts name the mode for
// each meaning. Sym and Asym choose the deceleration, but in the circular mode they choose between
// an arc and a full circle.
std::vector<ToolTip> advancedFeatureTable() {
    // Negating both the finish and the center point turns the figure by half a turn about the
    // start, and such a turn keeps the sense of rotation. A finish of (100, 0) with center (50, 0)
    // becomes (-100, 0) with center (-50, 0), still clockwise if Arc Mode says CW. The text says
    // so because the button's CCW caption suggests otherwise.
    constexpr std::string_view backward =
        "Backward (CCW in the circular mode): starts the interpolation with the finish and "
        "center points negated; the arc direction stays the one chosen under Arc Mode.";
    // The counterpart of the Backward text: points are used as typed, and the CW in the caption
    // does not set the arc direction either.
    constexpr std::string_view forward =
        "Forward (CW in the circular mode): starts the interpolation with the finish and center "
        "points as typed; the arc direction is the one chosen under Arc Mode.";
    // Stop reaches the axes of the selected module and ends the position refresh, so the positions
    // shown no longer follow the axes afterwards; Esc is named for its wider reach.
    constexpr std::string_view stop =
        "Stop: decelerates the selected module's axes to a stop and ends the position refresh; "
        "Esc stops every axis of every module.";
    // Speaks of the three chosen axes, as one press switches them together and not a single axis
    // as in Basic Operation.
    constexpr std::string_view servo =
        "Servo ON/OFF: switches the servo drivers of the three chosen axes on or off, as the "
        "caption says.";
    constexpr std::string_view back =
        "Return: switches the servo of the three chosen axes off and goes back to the main "
        "window.";
    // The numbers in the field names follow the chosen axes and not fixed module axes: FP1 and CP1
    // belong to whichever axis is picked as Axis1. Points are relative to the start, so a finish
    // of (300, 400) ends 300 pulses along Axis1 and 400 along Axis2 from wherever the move began.
    // The third coordinate matters only for Linear 3D, and there is no third center, since circles
    // run on Axis1 and Axis2.
    return std::vector<ToolTip>{
        {af::kBackward, backward},
        {af::kBackwardIcon, backward},
        {af::kForward, forward},
        {af::kForwardIcon, forward},
        {af::kStop, stop},
        {af::kStopIcon, stop},
        {af::kServo, servo},
        {af::kServoIcon, servo},
        {af::kReturn, back},
        {af::kReturnIcon, back},
        {af::kLinear2D,
         "Linear 2D: a straight line on Axis1 and Axis2 to the finish point FP1, FP2."},
        {af::kLinear3D,
         "Linear 3D: a straight line on Axis1, Axis2 and Axis3 to the finish point FP1, FP2, "
         "FP3."},
        {af::kCircular,
         "Circular: on Axis1 and Axis2 around the center point CP1, CP2, an arc to FP1, FP2 "
         "(Sym) or a full circle (Asym)."},
        {af::kConst,
         "Const: the vector speed stays at the drive velocity VV, without acceleration."},
        {af::kTCurve,
         "T-curve: the vector speed changes at a constant rate (VA, and VD when asymmetric)."},
        {af::kSCurve,
         "S-curve: the vector speed's acceleration builds up and dies out at the jerk VK (VL "
         "for the deceleration when asymmetric)."},
        {af::kAxis1,
         "Axis1: the module's axis that takes the first coordinate of the points (FP1, CP1)."},
        {af::kAxis2,
         "Axis2: the module's axis that takes the second coordinate of the points (FP2, "
         "CP2)."},
        {af::kAxis3,
         "Axis3: the module's axis that takes the third coordinate (FP3) of a Linear 3D "
         "line."},
        {af::kArcCw, "CW: the arc or circle runs clockwise."},
        {af::kArcCcw, "CCW: the arc or circle runs counter-clockwise."},
        {af::kSym,
         "Sym: deceleration as acceleration; in the circular mode, an arc to the finish point "
         "FP1, FP2."},
        {af::kAsym,
         "Asym: deceleration of its own (VD, or VL for the S-curve); in the circular mode, a "
         "full circle around the center point."},
        {af::kStartVelocity,
         "Start velocity (VSV): the vector speed the interpolation starts and ends at, in "
         "pulses per second."},
        {af::kDriveVelocity,
         "Drive velocity (VV): the vector speed of the interpolation once accelerated, in "
         "pulses per second."},
        {af::kAcceleration,
         "Acceleration (VA): how fast a T-curve interpolation gains vector speed, in pulses per "
         "second per second."},
        {af::kDeceleration,
         "Deceleration (VD): how fast an asymmetric T-curve interpolation loses vector speed, "
         "in pulses per second per second."},
        {af::kJerk,
         "Jerk (VK): how fast an S-curve interpolation's acceleration changes, in pulses per "
         "second per second squared."},
        {af::kDeceleratingRate,
         "Decelerating rate (VL): how fast an asymmetric S-curve interpolation's deceleration "
         "changes, in pulses per second per second squared."},
        {af::kOffsetPulse,
         "Offset pulse (VAO): the pulses the interpolation runs at its start velocity at its "
         "end."},
        {af::kFinishPoint1,
         "FP1: the finish point on Axis1, relative to the start, in pulses (negated by "
         "Backward)."},
        {af::kFinishPoint2,
         "FP2: the finish point on Axis2, relative to the start, in pulses (negated by "
         "Backward)."},
        {af::kFinishPoint3,
         "FP3: the finish point on Axis3 of a Linear 3D line, relative to the start, in pulses "
         "(negated by Backward)."},
        {af::kCenterPoint1,
         "CP1: the center of the arc or circle on Axis1, relative to the start, in pulses "
         "(negated by Backward)."},
        {af::kCenterPoint2,
         "CP2: the center of the arc or circle on Axis2, relative to the start, in pulses "
         "(negated by Backward)."},
        {af::kLogicPosition1, "LP1: the logic position of Axis1, in pulses."},
        {af::kLogicPosition2, "LP2: the logic position of Axis2, in pulses."},
        {af::kLogicPosition3, "LP3: the logic position of Axis3, in pulses."},
        {af::kEncoderPosition1, "EP1: the encoder position of Axis1, in pulses."},
        {af::kEncoderPosition2, "EP2: the encoder position of Axis2, in pulses."},
        {af::kEncoderPosition3, "EP3: the encoder position of Axis3, in pulses."},
        {af::kClearPositions,
         "Clear LP/EP: sets the logic and encoder positions of the chosen axes to 0."},
    };
}


} // namespace

// Returns a reference to a table that lives until the program ends, so callers may keep it without
// copying. An id without a table gives an empty list and not an error, which lets callers loop
// over the result without a check.
const std::vector<ToolTip>& toolTips(int templateId) {
    // The braces give each case a scope of its own, so four statics can share the name tips. A new
    // dialog needs its table function and a case here; without the case its controls silently get
    // no help texts.
    switch (templateId) {
    // Built on first use: the layouts may be asked for during static initialisation.
    case main_window::kTemplateId: {
        // Initialised the first time control reaches this case, so asking for one dialog does not
        // build the tables of the others.
        static const std::vector<ToolTip> tips = mainTable();
        return tips;
    }
    case configuration::kTemplateId: {
        // The language lets one thread run this initialisation while others wait for it; later
        // calls skip it.
        static const std::vector<ToolTip> tips = configurationTable();
        return tips;
    }
    case basic_operation::kTemplateId: {
        static const std::vector<ToolTip> tips = basicOperationTable();
        return tips;
    }
    case advanced_feature::kTemplateId: {
        // Uses ids from the Advanced Feature header, so that layout gets its texts only if its
        // template carries the id of this case.
        static const std::vector<ToolTip> tips = advancedFeatureTable();
        return tips;
    }
    default: {
        // Static because the function returns a reference: a local or temporary empty vector would
        // be gone before the caller could read it. The scope's template id, 142, ends up here, for
        // example.
        static const std::vector<ToolTip> none;
        return none;
    }
    }
}

// Takes the template by value and changes only that copy, so a caller's own template stays as it
// was; the layouts pass the result of build() directly. tpl.id has to be set already, as it
// selects the table.
ui::DialogTemplate withToolTips(ui::DialogTemplate tpl) {
    // Compares each entry with every row and does not stop at the first match, so rows sharing an
    // id all get the text, and of two entries with the same id the later one wins. In template
    // 102, the entry for 1000 lands on the Configuration button and the one for 1140 on its icon.
    // A row without an entry keeps the tooltip it came with, and an entry without a row is passed
    // over silently, so a mistyped id shows up only as missing help.
    for (const ToolTip& tip : toolTips(tpl.id))
        for (ui::ControlTemplate& row : tpl.controls)
            if (row.id == tip.id) row.toolTip = tip.text;
    // A by-value parameter is moved out on return, so the rows are not copied again.
    return tpl;
}

} // namespace tarvo::layout
