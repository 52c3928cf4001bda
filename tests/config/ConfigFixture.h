#pragma once
// The whole program on a virtual clock with the Configuration dialog shown, over a rack of our
// choice and a program folder of its own.
#include "app/Session.h"
#include "config/ConfigurationDialog.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"
#include "tests/files/TempFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::testing {

namespace cfg = layout::configuration;

inline backplane::Rack rackOf(std::initializer_list<std::pair<int, int>> slots) {
    backplane::Rack r;
    for (auto [slot, code] : slots) r[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(code);
    return r;
}

struct ConfigFixture {
    TempFolder folder;
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    app::Session session;
    std::vector<ui::MessageBoxRecord> boxes;

    explicit ConfigFixture(backplane::Rack rack, std::string programFolder = {})
        : session(clock, host, app::SessionOptions{programFolder.empty() ? folder.path() : programFolder, rack}) {
        open();
    }
    // A session set up as given (its folder too).
    explicit ConfigFixture(app::SessionOptions options) : session(clock, host, std::move(options)) { open(); }
    void open() {
        session.loop().setMessageBoxObserver([this](const ui::MessageBoxRecord& r) { boxes.push_back(r); });
        session.start();
        session.recorder().takeNew();  // discovery's registrations
        main().click(layout::main_window::kConfiguration);
    }
    app::Program& program() { return *session.program(); }
    ui::Dialog& main() { return *program().application().mainDialog(); }
    config::ConfigurationDialog& dialog() { return program().configurationDialog(); }
    AppState& state() { return program().state(); }
    config::ConfigTable& table() { return program().configTable(); }
    ui::Control& control(int id) { return dialog().control(id); }
    std::vector<std::string> calls() { return session.recorder().takeNew(); }
    void wait(int ms) { session.loop().advanceTo(clock.nowMs() + ms); }

    // Selects a module node, or an axis node under it, as the operator does.
    void select(const std::string& module, const std::string& axis = {}) {
        ui::Control& tree = control(cfg::kTree);
        for (ui::TreeItem m : tree.roots()) {
            if (tree.node(m)->text != module) continue;
            if (axis.empty()) {
                dialog().selectNode(cfg::kTree, m);
                return;
            }
            for (ui::TreeItem a : tree.node(m)->children)
                if (tree.node(a)->text == axis) {
                    dialog().selectNode(cfg::kTree, a);
                    return;
                }
        }
        ADD_FAILURE() << "no node " << module << " " << axis;
    }
    // The command texts of the command list, from the top.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const auto& r : control(cfg::kCommandList).rows()) out.push_back(r.cells.at(0) + " " + r.cells.at(1));
        return out;
    }
};

} // namespace tarvo::testing
