#pragma once
// The program's pictures by resource number: our own SVG drawings compiled into the library as
// :/pictures/bitmapNNN.svg and :/pictures/iconNNN.svg. Rendered pixmaps are cached.
#include <QPixmap>
#include <QSize>

#include <cstdint>

namespace tarvo::qt {

enum class PictureKind { Bitmap, Icon };

// Whether a drawing exists for the number (of either kind).
bool hasPicture(int number);

// Size at which the drawing is made (its width and height); a placeholder has 32 x 32.
QSize naturalSize(int number, PictureKind kind);

// The picture at its natural size, scaled down (aspect kept) to fit into `box` if it is larger.
// A number without a drawing gives a placeholder (a framed box with the number).
QPixmap picture(int number, PictureKind kind, QSize box);

// An image-list entry: the picture drawn into a size x size square over `background`
// (0xRRGGBB, or 0xFFFFFFFF for a transparent, masked image).
QPixmap listImage(int number, int size, std::uint32_t background);

} // namespace tarvo::qt
