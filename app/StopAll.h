#pragma once
// The program's keys. The stop key: Esc in any window of the program stops every axis of every
// module found at discovery, whatever is selected, and echoes the calls as one run in the command
// list of the working dialog where it was pressed (the Basic Operation dialog's for the main window
// and the help window). F1 in any window shows the help window; F2 shows or hides the Rack window,
// F3 the Motion scope.
#include "state/AppState.h"
#include "modules/ModuleAccess.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tarvo::app {

class Program;

// STOP_SLOWLY with the module's whole axis mask, then CLEAR_STOP, module by module in slot order
// (the libraries have no stop for all modules at once). Returns the echoes of the calls made.
std::vector<std::string> stopAllModules(const AppState& state, const modules::ModuleAccess& access);

// The program's key handler, installed in the event loop for as long as it lives. The front end
// reaches it through Dialog::key, or EventLoop::handleKey for a window of its own.
class KeyHandling {
public:
    explicit KeyHandling(Program& program);
    ~KeyHandling();
    KeyHandling(const KeyHandling&) = delete;
    KeyHandling& operator=(const KeyHandling&) = delete;

    void onKey(ui::Dialog& where, ui::Key key);
    // What a key other than Esc does (the front end's own: F4 records the session); none: nothing.
    void setAction(ui::Key key, std::function<void(ui::Dialog& where)> action);

private:
    Program& program_;
    std::map<ui::Key, std::function<void(ui::Dialog&)>> actions_;
};

} // namespace tarvo::app
