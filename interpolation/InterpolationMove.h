#pragma once
// One interpolation move on a four-axis module: the speed profile calls, then the line, arc or
// circle, every call echoed as one row of the run. Pure logic over the choices and two outputs.
#include "interpolation/InterpolationSettings.h"
#include "modules/ModuleAccess.h"

#include <functional>
#include <optional>
#include <string>

namespace tarvo::interpolation {

struct InterpolationMoveRequest {
    MoveDirection direction = MoveDirection::Forward;
    InterpolationMode mode = InterpolationMode::Linear2D;
    AccMode accMode = AccMode::Const;
    AccSymmetry symmetry = AccSymmetry::Sym;
    ArcMode arcMode = ArcMode::CW;
    AxisDisposition axes;
    InterpolationValues values;  // as read from the boxes at the press
};

enum class MoveOutcome {
    Refused,   // two equal axes: no row, no call
    NoModule,  // the slot holds no module of a four-axis family: only the " 0" row
    Started,
};

// The family of the module in currentSlot when it is one of the four-axis families; the dialog's
// calls go nowhere else (a two-axis module gets none).
std::optional<motion::Family> interpolationFamily(const AppState& state);

// Row n of the run, with its command text (row 0 has none).
using RowSink = std::function<void(int n, std::optional<std::string> text)>;

// The move for the module in the library's current slot. The caller shows the duplicate message
// when the move is refused.
MoveOutcome RunInterpolationMove(const InterpolationMoveRequest& request, const modules::ModuleAccess& library,
                                 const RowSink& rows);

} // namespace tarvo::interpolation
