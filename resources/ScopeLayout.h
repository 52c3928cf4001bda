#pragma once
// Motion scope (template 142): traces of the axes over time, or the path of an interpolation in
// its plane (a three-axis line: its three planes), with the controls that pick the traces and the view beside them.
#include "platform/ui/Template.h"

namespace tarvo::layout::scope {

inline constexpr int kTemplateId = 142;

// Controls.
inline constexpr int kTracePlot = 1401;
inline constexpr int kPathPlotXY = 1402;
inline constexpr int kPathPlotXZ = 1403;
inline constexpr int kPathPlotYZ = 1404;
inline constexpr int kReadout = 1405;        // cursor read-out: time and each trace's values
inline constexpr int kPathDeviation = 1406;  // largest distance between commanded and travelled
inline constexpr int kPathPlot = 1407;       // the path of two axes, in their plane
inline constexpr int kAxisChoice = 1410;
inline constexpr int kAddAxis = 1411;
inline constexpr int kDefaultAxes = 1412;
inline constexpr int kShowLogic = 1413;
inline constexpr int kShowEncoder = 1414;
inline constexpr int kShowSpeed = 1415;
inline constexpr int kShowError = 1416;
inline constexpr int kSpan = 1420;
inline constexpr int kPause = 1421;
inline constexpr int kTrigger = 1422;
inline constexpr int kTriggerAxis = 1423;
inline constexpr int kAutoscale = 1424;
inline constexpr int kLegend = 1425;
inline constexpr int kCursors = 1426;
inline constexpr int kShowPlan = 1427;
inline constexpr int kViewKind = 1428;
inline constexpr int kPhases = 1429;
inline constexpr int kClose = 1430;
inline constexpr int kSourceNote = 1431;  // where the samples come from, off the simulator

const ui::DialogTemplate& dialogTemplate();

} // namespace tarvo::layout::scope
