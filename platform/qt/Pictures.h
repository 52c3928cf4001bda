#pragma once
// The program's pictures by resource number: our own SVG drawings compiled into the library as
// :/pictures/bitmapNNN.svg and :/pictures/iconNNN.svg. Pictures are drawn at the device pixel
// ratio of the window that shows them (1: the PNG rendered at build time; any other ratio: the
// SVG at that many device pixels), so that they are sharp at every scale. Rendered pixmaps are
// cached.
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace tarvo::qt {

enum class PictureKind { Bitmap, Icon };

// Whether a drawing exists for the number (of either kind).
bool hasPicture(int number);

// Size at which the drawing is made (its width and height); a placeholder has 32 x 32.
QSize naturalSize(int number, PictureKind kind);

// The picture at its natural size, scaled down (aspect kept) to fit into `box` if it is larger,
// drawn at the device pixel ratio `dpr`: the pixmap has size * dpr pixels and that ratio, so that
// it paints at `size` logical pixels. A number without a drawing gives a placeholder (a framed box
// with the number).
QPixmap picture(int number, PictureKind kind, QSize box, qreal dpr = 1.0);

// An icon whose pixmaps are drawn from the picture at whatever size and device pixel ratio they
// are asked for: `selected` (if not negative and different) in the selected mode, `number`
// otherwise. Window icons and the icons of tree and list rows.
QIcon pictureIcon(int number, int selected = -1);

} // namespace tarvo::qt
