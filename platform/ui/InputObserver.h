#pragma once
// Operator input as the framework delivers it, for an observer beside the program (a recorder of
// the session): each input that reaches a control, before its handler runs and once it returned,
// and each message box with the answer it got. Input that is ignored is not told.
#include "platform/ui/Control.h"
#include "platform/ui/Key.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarvo::ui {

class Dialog;
struct MessageBoxRecord;

struct OperatorInput {
    enum class Kind { Click, Choose, Type, Node, Close, Key, Drag, Zoom, Turn, PlotView, PlotCursor };
    Kind kind = Kind::Click;
    Dialog* dialog = nullptr;
    int control = 0;           // all but Close and Key
    int index = -1;            // Choose: the item picked
    std::string text;          // Type: the field's new text
    TreeItem item = kNoItem;   // Node: the node selected
    Key key = Key::Escape;     // Key
    int mark = -1;             // Drag: the mark dragged
    std::int64_t amount = 0;   // Drag: the position; Zoom: the zoom; Turn: the detents
    PlotView view;             // PlotView: the plot's view as the operator zoomed or panned it
    int cursor = -1;           // PlotCursor: the cursor placed (0 or 1) ...
    std::optional<double> at;  // ... and where (none: taken away)
};

class InputObserver {
public:
    virtual ~InputObserver() = default;
    // Inputs nest: a handler that waits in DoEvents lets further input through before it ends.
    virtual void inputBegins(const OperatorInput& input) = 0;
    virtual void inputEnds() = 0;
    virtual void boxAnswered(const MessageBoxRecord& box) = 0;
    // A waiting handler lets the pending window messages run (DoEvents).
    virtual void eventsLetThrough() {}
};

} // namespace tarvo::ui
