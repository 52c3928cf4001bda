// The stop key: Esc in any window stops every axis of every module found, echoed as one run in the
// list of the dialog where it was pressed; it stops moves and interpolations on every family and
// ends a four-axis home search's wait as STOP does. The whole program on the simulated modules.
#include "app/Session.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::app {
namespace {

namespace bo = layout::basic_operation;
namespace af = layout::advanced_feature;
namespace cf = layout::configuration;

backplane::Rack rackOf(std::initializer_list<std::pair<int, int>> slots) {
    backplane::Rack r;
    for (auto [slot, code] : slots) r[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(code);
    return r;
}

// Every family, and a byte that is no motion module.
backplane::Rack everyFamily() { return rackOf({{1, 'R'}, {2, 'E'}, {3, 'S'}, {4, 'D'}, {5, 'U'}, {6, 67}}); }

const std::vector<std::string> kEveryFamilyStops{
    "mcx2MF_STOP_SLOWLY(1,3)", "mcx2MF_CLEAR_STOP(1)", "mcx4MF_STOP_SLOWLY(2,15)", "mcx4MF_CLEAR_STOP(2)",
    "mcx4MF_STOP_SLOWLY(3,15)", "mcx4MF_CLEAR_STOP(3)", "mcx4H_STOP_SLOWLY(4,15)", "mcx4H_CLEAR_STOP(4)",
    "mcx4H_STOP_SLOWLY(5,15)", "mcx4H_CLEAR_STOP(5)"};

// The program started with every working dialog shown, on the virtual clock.
struct Running {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    Session session;
    // Operator actions to run from inside DoEvents once their time has come.
    std::vector<std::pair<std::int64_t, std::function<void()>>> during;

    explicit Running(backplane::Rack rack) : session(clock, host, SessionOptions{"/nonexistent-folder/", rack}) {
        session.start();
        session.loop().setIdleHook([this] {
            while (!during.empty() && clock.nowMs() >= during.front().first) {
                auto action = std::move(during.front().second);
                during.erase(during.begin());
                action();
            }
        });
        for (ui::Dialog* d : std::initializer_list<ui::Dialog*>{&config(), &basic(), &advanced()}) d->show();
        wait(100);  // the sync ticks carry the first selection to every tree
        session.recorder().takeNew();
    }
    Program& program() { return *session.program(); }
    ui::Dialog& main() { return *program().application().mainDialog(); }
    ui::Dialog& config() { return program().configurationDialog(); }
    operation::BasicOperationDialog& basic() { return program().basicOperationDialog(); }
    ui::Dialog& advanced() { return program().advancedFeatureDialog(); }
    ui::Dialog& dialog(const std::string& word) {
        if (word == "main") return main();
        if (word == "config") return config();
        if (word == "advanced") return advanced();
        return basic();
    }
    void wait(int ms) { session.loop().advanceTo(clock.nowMs() + ms); }
    void whileWaiting(std::int64_t atMs, std::function<void()> action) {
        during.emplace_back(clock.nowMs() + atMs, std::move(action));
    }
    // The calls since the last look, without the read-outs that the timers poll.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (auto& c : session.recorder().takeNew())
            if (c.find("_GET_") == std::string::npos) out.push_back(std::move(c));
        return out;
    }
    // The rows of a list from the top: tag and command text.
    static std::vector<std::pair<std::string, std::string>> rows(ui::Dialog& d, int listId) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : d.control(listId).rows())
            out.emplace_back(r.cells[0], r.cells.size() > 1 ? r.cells[1] : "");
        return out;
    }
    void selectAxis(const std::string& module, const std::string& axis) {
        ui::Control& tree = basic().control(bo::kTree);
        for (ui::TreeItem m : tree.roots())
            if (tree.node(m)->text == module)
                for (ui::TreeItem a : tree.node(m)->children)
                    if (tree.node(a)->text == axis) {
                        ASSERT_EQ(basic().selectNode(bo::kTree, a), ui::InputResult::Delivered);
                        return;
                    }
        FAIL() << "no node " << module << " " << axis;
    }
    motion::sim::SimulatedModules::Readout axis(int slot, int axis) {
        return session.modules().readout(slot, axis).value();
    }
};

TEST(StopKey, EscInEveryWindowStopsEveryModuleAndEchoesInThatWindowsList) {
    struct Case {
        const char* where;
        const char* listOwner;  // whose list takes the run
        int listId;
    };
    const Case cases[] = {
        {"main", "basic", bo::kCommandList},
        {"basic", "basic", bo::kCommandList},
        {"advanced", "advanced", af::kCommandList},
        {"config", "config", cf::kCommandList},
    };
    const std::pair<const char*, int> lists[] = {
        {"config", cf::kCommandList}, {"basic", bo::kCommandList}, {"advanced", af::kCommandList}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Running r(everyFamily());
        r.selectAxis("MCX-4 in Slot:2", "Axis_Y");  // the selection does not narrow the stop
        r.calls();
        // Something in each list already: the run goes above it.
        r.program().configurationDialog().commandList().commandText = "earlier";
        r.program().configurationDialog().commandList().appendCommand();
        r.basic().commandList().addRow(0);
        r.program().advancedFeatureDialog().commandList().addRow(0);
        std::vector<std::size_t> before;
        for (auto [word, id] : lists) before.push_back(r.dialog(word).control(id).rows().size());

        ASSERT_EQ(r.dialog(c.where).key(ui::Key::Escape), ui::InputResult::Delivered);
        EXPECT_EQ(r.calls(), kEveryFamilyStops);

        const auto rows = Running::rows(r.dialog(c.listOwner), c.listId);
        const bool config = std::string(c.listOwner) == "config";
        const std::size_t added = kEveryFamilyStops.size() + (config ? 0 : 1);
        ASSERT_GE(rows.size(), added);
        for (std::size_t i = 0; i < added; ++i) {
            SCOPED_TRACE(i);
            if (config) {
                EXPECT_EQ(rows[i], std::make_pair(std::string("Fun 1"), kEveryFamilyStops[i]));
            } else {
                const std::string text = i == 0 ? "" : kEveryFamilyStops[i - 1];
                EXPECT_EQ(rows[i], std::make_pair(" " + std::to_string(i), text));
            }
        }
        for (std::size_t k = 0; k < std::size(lists); ++k) {
            const std::size_t grown = std::string(lists[k].first) == c.listOwner ? added : 0;
            EXPECT_EQ(r.dialog(lists[k].first).control(lists[k].second).rows().size(), before[k] + grown)
                << lists[k].first;
        }
        EXPECT_EQ(r.program().state().currentSlot, 2);
        EXPECT_EQ(r.program().state().axisMask, 2);
        EXPECT_TRUE(r.dialog(c.where).visible());  // Esc closes no window
    }
}

TEST(StopKey, EscInAHiddenWindowOrWithoutModulesMakesNoCallAndNoRow) {
    Running r(everyFamily());
    r.basic().hide();
    EXPECT_EQ(r.basic().key(ui::Key::Escape), ui::InputResult::Ignored);
    EXPECT_TRUE(r.calls().empty());
    EXPECT_TRUE(r.basic().control(bo::kCommandList).rows().empty());

    Running empty(rackOf({{3, 67}}));
    EXPECT_EQ(empty.main().key(ui::Key::Escape), ui::InputResult::Delivered);
    EXPECT_EQ(empty.config().key(ui::Key::Escape), ui::InputResult::Delivered);
    EXPECT_TRUE(empty.calls().empty());
    EXPECT_TRUE(empty.basic().control(bo::kCommandList).rows().empty());
    EXPECT_TRUE(empty.config().control(cf::kCommandList).rows().empty());
    // F1 opens the help window, which calls nothing.
    EXPECT_EQ(r.main().key(ui::Key::F1), ui::InputResult::Delivered);
    EXPECT_TRUE(r.calls().empty());
}

// Continuous and fixed moves on two axes of every module at once, all stopped by one Esc in the
// main window; STOP in the home driving mode still starts a search, Esc never does.
TEST(StopKey, EscStopsContinuousAndFixedMovesOnEveryFamily) {
    Running r(everyFamily());
    const std::pair<int, const char*> modules[] = {{1, "MCX-2 in Slot:1"}, {2, "MCX-4 in Slot:2"},
                                                   {3, "MCX-4F in Slot:3"}, {4, "MCX-4H in Slot:4"},
                                                   {5, "MCX-4A in Slot:5"}};
    for (auto [slot, label] : modules) {
        r.selectAxis(label, "Axis_X");
        r.basic().click(bo::kContinuous);
        r.basic().click(bo::kForward);
        r.selectAxis(label, "Axis_Y");
        r.basic().click(bo::kPointToPoint);
        r.basic().type(bo::kOutputPulse, "100000000");
        r.basic().click(bo::kBackward);
    }
    r.wait(300);
    for (auto [slot, label] : modules)
        for (int axis : {0, 1}) EXPECT_TRUE(r.axis(slot, axis).busy) << label << " axis " << axis;
    r.basic().click(bo::kHome);  // the selection: Axis_Y of slot 5
    r.calls();
    ASSERT_EQ(r.main().key(ui::Key::Escape), ui::InputResult::Delivered);
    EXPECT_EQ(r.calls(), kEveryFamilyStops);  // no home search
    EXPECT_EQ(r.basic().homeSearchesWaiting(), 0);
    r.wait(1000);
    std::vector<std::int32_t> stoppedAt;
    for (auto [slot, label] : modules)
        for (int axis : {0, 1}) {
            EXPECT_FALSE(r.axis(slot, axis).busy) << label << " axis " << axis;
            EXPECT_EQ(r.axis(slot, axis).speed, 0) << label << " axis " << axis;
            stoppedAt.push_back(r.axis(slot, axis).logicPosition);
        }
    r.wait(1000);
    std::size_t k = 0;
    for (auto [slot, label] : modules)
        for (int axis : {0, 1}) EXPECT_EQ(r.axis(slot, axis).logicPosition, stoppedAt[k++]) << label;
    EXPECT_GT(stoppedAt[0], 0);  // forward, then stopped
    EXPECT_LT(stoppedAt[1], 0);  // backward
}

TEST(StopKey, EscStopsAnInterpolationOnEveryFourAxisFamily) {
    for (const auto& [code, label, prefix] :
         {std::tuple{'E', "MCX-4 in Slot:3", "mcx4MF_"}, std::tuple{'S', "MCX-4F in Slot:3", "mcx4MF_"},
          std::tuple{'D', "MCX-4H in Slot:3", "mcx4H_"}, std::tuple{'U', "MCX-4A in Slot:3", "mcx4H_"}}) {
        SCOPED_TRACE(label);
        Running r(rackOf({{3, code}}));
        ui::Dialog& adv = r.advanced();
        adv.click(af::kForward);  // Linear2D at the default speed: 10000 by 5000 pulses
        r.wait(500);
        EXPECT_TRUE(r.axis(3, 0).busy);
        EXPECT_TRUE(r.axis(3, 1).busy);
        r.calls();
        ASSERT_EQ(adv.key(ui::Key::Escape), ui::InputResult::Delivered);
        const std::string p = prefix;
        const std::vector<std::string> stops{p + "STOP_SLOWLY(3,15)", p + "CLEAR_STOP(3)"};
        EXPECT_EQ(r.calls(), stops);
        const auto rows = Running::rows(adv, af::kCommandList);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[0], std::make_pair(std::string(" 0"), std::string()));
        EXPECT_EQ(rows[1], std::make_pair(std::string(" 1"), stops[0]));
        EXPECT_EQ(rows[2], std::make_pair(std::string(" 2"), stops[1]));
        EXPECT_EQ(rows[3], std::make_pair(std::string(" 0"), std::string()));  // the move's run
        r.wait(2000);
        for (int axis : {0, 1}) {
            EXPECT_FALSE(r.axis(3, axis).busy) << axis;
            EXPECT_LT(r.axis(3, axis).logicPosition, axis == 0 ? 10000 : 5000) << axis;
        }
        // Esc is no Stop button: the position display goes on.
        EXPECT_TRUE(r.session.loop().hasTimer(adv, interpolation::AdvancedFeatureDialog::kPositionTimer));
    }
}

// Inside the wait of a four-axis home search Esc runs nested, stops the searching axis, and the
// search ends as after STOP: the end test reports the end and the counters are zeroed.
TEST(StopKey, EscEndsAFourAxisHomeSearchAsStopDoes) {
    struct Case {
        char code;
        const char* module;
        const char* prefix;
        const char* where;
    };
    for (const Case& c : {Case{'E', "MCX-4 in Slot:2", "mcx4MF_", "main"},
                          Case{'S', "MCX-4F in Slot:2", "mcx4MF_", "basic"},
                          Case{'D', "MCX-4H in Slot:2", "mcx4H_", "config"},
                          Case{'U', "MCX-4A in Slot:2", "mcx4H_", "basic"}}) {
        SCOPED_TRACE(c.module);
        Running r(rackOf({{2, c.code}, {5, 'R'}}));
        r.selectAxis(c.module, "Axis_X");
        r.basic().click(bo::kHome);
        r.calls();
        const std::int64_t start = r.clock.nowMs();
        bool searching = false, stillOne = false, gaveUp = false;
        r.whileWaiting(300, [&] {
            searching = r.axis(2, 0).busy && r.basic().homeSearchesWaiting() == 1;
            r.dialog(c.where).key(ui::Key::Escape);
            stillOne = r.basic().homeSearchesWaiting() == 1;  // no second search started
        });
        r.whileWaiting(20000, [&] {  // only if the wait did not end: end it the operator's way
            gaveUp = true;
            r.basic().click(bo::kPointToPoint);
            r.basic().click(bo::kStop);
        });
        r.basic().click(bo::kStop);
        EXPECT_FALSE(gaveUp);
        EXPECT_TRUE(searching);
        EXPECT_TRUE(stillOne);
        EXPECT_LT(r.clock.nowMs() - start, 2000);
        EXPECT_EQ(r.basic().homeSearchesWaiting(), 0);
        const std::string p = c.prefix;
        std::vector<std::string> calls = r.calls();
        std::erase_if(calls, [](const std::string& s) { return s.find("_WAIT(") != std::string::npos; });
        const std::vector<std::string> tail{p + "HOME_START(2,1)", p + "STOP_SLOWLY(2,15)",
                                            p + "CLEAR_STOP(2)", "mcx2MF_STOP_SLOWLY(5,3)",
                                            "mcx2MF_CLEAR_STOP(5)", p + "SET_LP(2,1,0)",
                                            p + "SET_EP(2,1,0)"};
        ASSERT_GE(calls.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<std::ptrdiff_t>(tail.size()), calls.end()), tail);
        EXPECT_FALSE(r.axis(2, 0).busy);
        EXPECT_EQ(r.axis(2, 0).logicPosition, 0);
    }
}

} // namespace
} // namespace tarvo::app
