#pragma once
// How the instrument kinds look, drawn with QPainter from a control's state at any place: the
// travel bar and the cycling lamp widgets draw themselves with these, and so does the panel that
// draws a dialog's instruments as one surface, so that both look the same to the pixel.
#include "platform/ui/Control.h"

#include <QFont>
#include <QPalette>
#include <QRect>

#include <cstdint>
#include <string>

class QPainter;

namespace tarvo::qt {

// ---- travel bar ----
// Room at the bar's ends for the marks drawn there, and how near a mark the mouse must press to
// take it, in pixels.
inline constexpr int kTravelPad = 4;
inline constexpr double kTravelGrab = 5.0;
// Where a travel position is drawn on a bar `width` pixels wide (the view's scale), and back.
double travelX(const ui::Control& bar, int width, std::int64_t position);
std::int64_t travelPositionAt(const ui::Control& bar, int width, double x);
// The track of a bar of `size` at its top-left corner (0, 0).
QRectF travelTrack(QSize size);
// Where the carriage is drawn (0, 0 at the bar's top-left corner); empty outside the view.
QRect travelCarriage(const ui::Control& bar, QSize size);
// The draggable mark present within grab distance of x, the nearest; -1 for none.
int travelMarkAt(const ui::Control& bar, int width, double x);
// The bar of `size` at (0, 0) without its carriage: the travel, its marks (mark `dragging` at
// dragX instead of its place) and its zoom.
void drawTravel(QPainter& p, QSize size, const ui::Control& bar, const QPalette& palette, const QFont& font,
                int dragging, double dragX);
// The carriage over the bar at `area`. Allocates nothing.
void drawCarriage(QPainter& p, const QRect& area, const ui::Control& bar, const QPalette& palette);

// ---- cycling lamp ----
// A lamp of a stop signal lights red, the others green.
bool isStopSignal(const std::string& caption);
// The lamp at `area`: lit or not, forced states hatched, outlined and lettered so that they are
// never taken for a wired lamp, and a dotted ring while it has the keyboard focus.
void drawCycleLamp(QPainter& p, const QRect& area, const ui::Control& lamp, const QPalette& palette, const QFont& font,
                   bool focused);

} // namespace tarvo::qt
