#include "app/StopAll.h"

#include "app/Application.h"

namespace tarvo::app {

std::vector<std::string> stopAllModules(const AppState& state, const modules::ModuleAccess& access) {
    std::vector<std::string> echoes;
    for (std::uint8_t slot = 1; slot <= 7; ++slot) {
        const modules::ModuleCode code = state.moduleCodes[slot];
        if (!modules::isMotionModule(code)) continue;
        const modules::CallResult stop =
            access.callCard(slot, motion::Op::STOP_SLOWLY, {modules::wholeModuleMask(code)});
        if (stop.made) echoes.push_back(stop.echo());
        const modules::CallResult clear = access.callCard(slot, motion::Op::CLEAR_STOP, {});
        if (clear.made) echoes.push_back(clear.echo());
    }
    return echoes;
}

KeyHandling::KeyHandling(Program& program) : program_(program) {
    program_.loop().setKeyHandler([this](ui::Dialog& where, ui::Key key) { onKey(where, key); });
}

KeyHandling::~KeyHandling() { program_.loop().setKeyHandler(nullptr); }

void KeyHandling::setAction(ui::Key key, std::function<void(ui::Dialog& where)> action) {
    actions_[key] = std::move(action);
}

void KeyHandling::onKey(ui::Dialog& where, ui::Key key) {
    if (key == ui::Key::F1) {
        // The help window, owned by the main window, whichever window F1 was pressed in.
        if (MainDialog* main = program_.application().mainDialog(); main && !main->destroyed())
            program_.helpDialog().open(*main);
        return;
    }
    if (key == ui::Key::F2) {  // shows or hides the Rack window
        if (instruments::RackDialog* rack = program_.rackDialog()) rack->toggle();
        return;
    }
    if (key == ui::Key::F3) {
        program_.scopeDialog().toggle(program_.application().mainDialog());
        return;
    }
    if (key != ui::Key::Escape) {
        if (auto it = actions_.find(key); it != actions_.end() && it->second) {
            auto action = it->second;  // the action may set another
            action(where);
        }
        return;
    }
    modules::CommandList* list = &program_.basicOperationDialog().commandList();
    if (&where == &program_.configurationDialog()) list = &program_.configurationDialog().commandList();
    if (&where == &program_.advancedFeatureDialog()) list = &program_.advancedFeatureDialog().commandList();
    // Made first, echoed after, as the moves do; inside a home search's wait this runs nested, and
    // the search's end test then reports the end as after STOP.
    list->addRun(stopAllModules(program_.state(), program_.modules()));
}

} // namespace tarvo::app
