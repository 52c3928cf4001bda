#pragma once
// The Rack window's actions in the words of a scenario, for a recorder of the session: a click on
// one of its lamps forces an input of the machine, so it is written as the `force` line that does
// the same (`force 3 1 LMT+ on`), readable and independent of the window's layout.
#include <optional>
#include <string>

namespace tarvo::instruments {

// The `force` line of a click on the Rack window's control `id` whose lamp shows `lampState`
// before the click; none when `id` is no lamp of the window.
std::optional<std::string> rackForceLine(int id, int lampState);

} // namespace tarvo::instruments
