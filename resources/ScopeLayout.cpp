#include "resources/ScopeLayout.h"

#include <stdexcept>

namespace tarvo::layout::scope {

using namespace ui;

namespace {
// Fills a row by hand for the Plot kind and adds the border itself, so callers pass only what
// differs, such as style::Hidden.
ControlTemplate plot(int id, int x, int y, int w, int h, std::uint32_t styles, const char* tip) {
    ControlTemplate t;
    t.id = id;
    t.kind = ControlKind::Plot;
    t.x = x, t.y = y, t.w = w, t.h = h;
    t.styles = styles | style::Border;
    t.toolTip = tip;
    return t;
}

// Works on its own copy of the row and returns it, so it can wrap a row-making call directly
// inside the list.
ControlTemplate tipped(ControlTemplate t, const char* tip) {
    t.toolTip = tip;
    return t;
}

ControlTemplate& byId(DialogTemplate& t, int id) {
    for (ControlTemplate& c : t.controls)
        if (c.id == id) return c;
    throw std::logic_error("no such control in the scope's layout");
}

// An enlarged window gives its extra room to the plots: what lies below them moves down and
// widens with them, the column right of them moves right, its list of phases grows down and the
// Close button keeps the corner.
void anchor(DialogTemplate& t) {
    for (ControlTemplate& c : t.controls) {
        if (c.x >= 382) c.anchors = Anchors{1, 0, 1, 0};
        else if (c.kind != ControlKind::Plot) c.anchors = Anchors{0, 1, 1, 1};
    }
    byId(t, kTracePlot).anchors = byId(t, kPathPlot).anchors = Anchors{0, 0, 1, 1};
    byId(t, kPathPlotXY).anchors = Anchors{0, 0, 0.5F, 0.5F};
    byId(t, kPathPlotXZ).anchors = Anchors{0.5F, 0, 1, 0.5F};
    byId(t, kPathPlotYZ).anchors = Anchors{0, 0.5F, 0.5F, 1};
    byId(t, kPhases).anchors = Anchors{1, 0, 1, 1};
    byId(t, kClose).anchors = Anchors{1, 1, 1, 1};
}

DialogTemplate build() {
    DialogTemplate t;
    t.id = kTemplateId;
    t.caption = "Motion Scope";
    t.w = 520;
    t.h = 298;
    t.font = {"System", 8};
    t.closeCommand = kClose;
    const std::uint32_t list = style::ListReport | style::ListNoSort | style::ListNoLabelEdit |
                               style::ListShowSelAlways | style::Border;
    t.controls = {
        plot(kTracePlot, 4, 4, 372, 190, style::None,
             "Traces over time; wheel zooms time, Ctrl+wheel the values, drag pans, clicks place the cursors."),
        plot(kPathPlot, 4, 4, 372, 256, style::Hidden, "The path in the plane of its two axes (pulses)."),
        plot(kPathPlotXY, 4, 4, 184, 126, style::Hidden, "A three-axis line in the plane of its first two axes (pulses)."),
        plot(kPathPlotXZ, 192, 4, 184, 126, style::Hidden, "A three-axis line in the plane of its first and third axes (pulses)."),
        plot(kPathPlotYZ, 4, 134, 184, 126, style::Hidden, "A three-axis line in the plane of its second and third axes (pulses)."),
        tipped(listView(kReadout, 4, 198, 372, 62, list), "The cursors' times and each trace's value at them."),
        tipped(label("", 4, 266, 372, 10), ""),
        tipped(label("Axes", 382, 4, 134, 9), ""),
        tipped(comboBox(kAxisChoice, {}, 382, 14, 90, 100), "An axis to add to the traces."),
        tipped(button(kAddAxis, "Add", 476, 13, 40, 14), "Adds the chosen axis's traces."),
        tipped(button(kDefaultAxes, "Basic Operation's axis", 382, 30, 134, 14),
               "Shows the axis selected in Basic Operation again, and only it."),
        tipped(checkBox(kShowLogic, "Logic", 382, 48, 64, 10), "Shows the logic positions (pulses)."),
        tipped(checkBox(kShowEncoder, "Encoder", 450, 48, 66, 10), "Shows the encoder positions (pulses)."),
        tipped(checkBox(kShowSpeed, "Speed", 382, 60, 64, 10), "Shows the speeds (pulses per second)."),
        tipped(checkBox(kShowError, "Error", 450, 60, 66, 10), "Shows logic minus encoder position (pulses)."),
        tipped(label("View", 382, 76, 134, 9), ""),
        tipped(comboBox(kSpan, {"Last 10 s", "Last 1 min", "Last 10 min"}, 382, 86, 90, 60),
               "How much time the rolling view and a capture show."),
        tipped(button(kPause, "Pause", 476, 85, 40, 14), "Holds the view; pressed again, it rolls on."),
        tipped(checkBox(kTrigger, "Capture when a move starts on", 382, 104, 134, 10),
               "Holds a capture from half a second before the next move of the axis below."),
        tipped(comboBox(kTriggerAxis, {}, 382, 116, 134, 100), "The axis whose move starts the capture."),
        tipped(button(kAutoscale, "Autoscale", 382, 134, 64, 14), "Fits the values, and a held view's time, to the traces."),
        tipped(checkBox(kLegend, "Legend", 450, 136, 66, 10), "Shows the names of the traces on the plot."),
        tipped(checkBox(kCursors, "Cursors", 382, 152, 64, 10), "Shows two cursors and their read-out."),
        tipped(checkBox(kShowPlan, "Planned move", 450, 152, 66, 10),
               "Draws the move that Forward or Backward would start now, and its phases."),
        tipped(comboBox(kViewKind, {"Traces over time", "Interpolation path"}, 382, 168, 134, 40),
               "Traces over time, or the path of the Advanced Feature move."),
        tipped(listView(kPhases, 382, 186, 134, 74, list), "The phases of the planned move."),
        tipped(button(kClose, "Close", 466, 280, 50, 14), "Hides the scope (F3 shows it again)."),
        tipped(label("", 4, 282, 456, 10), ""),
    };
    t.controls.back().id = kSourceNote;
    t.controls.back().styles |= style::Hidden;
    t.controls[6].id = kPathDeviation;
    anchor(t);
    return t;
}
} // namespace

const DialogTemplate& dialogTemplate() {
    // No withToolTips pass is needed, as the rows already have their texts and toolTips() has no
    // table for this id.
    static const DialogTemplate tpl = build();
    return tpl;
}

} // namespace tarvo::layout::scope
