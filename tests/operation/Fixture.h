#pragma once
// The whole program over a scripted module library: each test says what the read-outs and the
// home-search end tests answer, and sees every call as the library received it. The Basic
// Operation dialog is shown, on the virtual clock.
#include "app/Application.h"
#include "platform/backplane/SimulatedBackplane.h"
#include "platform/files/FileSystem.h"
#include "platform/motion/CallRecorder.h"
#include "platform/motion/Generic.h"
#include "platform/ui/Clock.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/BasicOperationLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::operation::test {

namespace ids = layout::basic_operation;
using motion::Op;

// Answers the read-outs from tables and the end tests from a flag per card; counts the calls.
struct ScriptedModules final : motion::CallHandler {
    std::map<std::pair<int, Op>, std::int32_t> answers;  // (card, read-out) -> result
    std::map<int, bool> homeEnded;                       // card -> end test reports the end
    std::function<void()> insideAutoHome;                // runs while AUTO_HOME blocks
    std::int32_t handle(motion::Family, Op op, const motion::CallArgs& a) override {
        const int card = static_cast<int>(a[0]);
        switch (op) {
        case Op::AUTO_HOME:
            if (insideAutoHome) insideAutoHome();
            return 1;
        case Op::HOME_WAIT:
        case Op::STOP_WAIT: {
            auto it = homeEnded.find(card);
            return it == homeEnded.end() || it->second ? 1 : 0;
        }
        case Op::GET_LP:
        case Op::GET_EP:
        case Op::GET_CV:
        case Op::GET_DI_ALL:
        case Op::GET_ERROR_CODE: {
            auto it = answers.find({card, op});
            return it == answers.end() ? 0 : it->second;
        }
        default: return 1;
        }
    }
};

inline backplane::Rack rackOf(std::initializer_list<std::pair<int, char>> slots) {
    backplane::Rack r;
    for (auto [slot, code] : slots) r[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(code);
    return r;
}

struct Rig {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    ui::EventLoop loop{clock, host};
    backplane::SimulatedBackplane slots;
    files::FileSystem files;
    ScriptedModules modules;
    motion::CallRecorder recorder{&modules};
    motion::GenericLibraries generic{recorder};
    std::unique_ptr<app::Program> program;
    std::vector<std::string> boxes;  // texts of the message boxes shown
    // Operator actions to run from inside DoEvents once their time has come.
    std::vector<std::pair<std::int64_t, std::function<void()>>> during;

    explicit Rig(backplane::Rack rack) : slots(rack) {
        files.setProgramFolder("/nonexistent-folder/");
        motion::Libraries libs = generic.libraries();
        libs.doEventsFn = [](void* l) { static_cast<ui::EventLoop*>(l)->doEvents(); };
        libs.doEventsContext = &loop;
        loop.setMessageBoxObserver([this](const ui::MessageBoxRecord& r) { boxes.push_back(r.request.text); });
        loop.setIdleHook([this] {
            while (!during.empty() && clock.nowMs() >= during.front().first) {
                auto action = std::move(during.front().second);
                during.erase(during.begin());
                action();
            }
        });
        program = std::make_unique<app::Program>(app::PlatformParts{loop, libs, slots, files});
        program->application().run();
        basic().show();
        wait(49);  // the first sync tick selects the Configuration dialog's selection
        recorder.takeNew();
    }

    BasicOperationDialog& basic() { return program->basicOperationDialog(); }
    AppState& state() { return program->state(); }
    ui::Control& control(int id) { return basic().control(id); }
    void wait(int ms) { loop.advanceTo(clock.nowMs() + ms); }
    // At `atMs` from now, while the program waits inside DoEvents.
    void whileWaiting(std::int64_t atMs, std::function<void()> action) {
        during.emplace_back(clock.nowMs() + atMs, std::move(action));
    }

    void select(const std::string& module, const std::string& axis = "") {
        ui::Control& tree = control(ids::kTree);
        for (ui::TreeItem m : tree.roots()) {
            if (tree.node(m)->text != module) continue;
            if (axis.empty()) {
                ASSERT_EQ(basic().selectNode(ids::kTree, m), ui::InputResult::Delivered);
                return;
            }
            for (ui::TreeItem a : tree.node(m)->children)
                if (tree.node(a)->text == axis) {
                    ASSERT_EQ(basic().selectNode(ids::kTree, a), ui::InputResult::Delivered);
                    return;
                }
        }
        FAIL() << "no node " << module << " " << axis;
    }
    ui::InputResult click(int id) { return basic().click(id); }
    ui::InputResult type(int id, const std::string& text) { return basic().type(id, text); }

    // The calls since the previous look, without the polls of the lamps and positions.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (auto& c : recorder.takeNew())
            if (c.find("_GET_") == std::string::npos) out.push_back(std::move(c));
        return out;
    }
    // The command texts of the list from the top, "" for a run's header row.
    std::vector<std::string> rows(std::size_t count) {
        std::vector<std::string> out;
        const auto& r = control(ids::kCommandList).rows();
        for (std::size_t i = 0; i < count && i < r.size(); ++i)
            out.push_back(r[i].cells.size() > 1 ? r[i].cells[1] : "");
        return out;
    }
    std::size_t rowCount() { return control(ids::kCommandList).rows().size(); }
};

} // namespace tarvo::operation::test
