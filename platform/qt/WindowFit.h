#pragma once
// Where the controls of a window go when the window is not at its layout's size: a working dialog
// enlarged by the operator gives the extra room to its tree and command list (the left column
// widens, the tree taking a third of the extra height and the list the rest) while everything
// right of them moves along with the right edge; a main window too low for the screen shrinks its
// splash picture, and the controls below the picture move up. A window laid out with anchors
// moves each control's edges by their shares of the extra room instead.
#include "platform/ui/Template.h"

#include <QRect>
#include <QSize>

#include <vector>

namespace tarvo::qt {

struct FitItem {
    enum class Role { Fixed, Stretch, Splash, Anchored };
    FitItem(QRect base, Role role = Role::Fixed, ui::Anchors anchors = {})
        : base(base), role(role), anchors(anchors) {}
    QRect base;  // at the layout's size
    Role role;
    ui::Anchors anchors;  // of an Anchored item
};

// The rectangles of `items` in a content of `content` pixels (at least the layout's size in each
// direction that stretches), with the splash picture `splashShrink` pixels lower.
std::vector<QRect> fitControls(const std::vector<FitItem>& items, QSize layout, QSize content,
                               int splashShrink);

// How much lower the splash may get: it keeps a third of its height.
int largestSplashShrink(const std::vector<FitItem>& items);

} // namespace tarvo::qt
