/*
 * Runs the whole program without a screen, on a virtual clock, and checks how it starts, how its
 * dialogs open and close, and when the test dialogs unlock. Most tests build a Started, which
 * starts a session on a given rack; they then click controls, advance the clock and compare the
 * state, the windows and the recorded module calls. The thread through them is the settingsSaved
 * flag: leaving the configuration by a save or a switch sets it, and a periodic tick of the main
 * window reads it to enable the Basic Operation and Advanced Feature controls. Tests of those two
 * dialogs therefore set the flag and let 999 ms pass before clicking.
 */
#include "app/Session.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tarvo::app {
namespace {

namespace mw = layout::main_window;

// Each pair is a slot and its module code, and the slot number is the index itself: {3, 'E'}
// writes r[3]. The code is cut to one byte, and a slot given twice keeps the last code.
backplane::Rack rackOf(std::initializer_list<std::pair<int, int>> slots) {
    backplane::Rack r;
    for (auto [slot, code] : slots) r[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(code);
    return r;
}

// A started program for one test. The rack is handed over directly, and the default folder does
// not exist, so a test depends on no file unless it passes a folder of its own.
struct Started {
    // The session is built on the clock and the host, so both must stay declared before it:
    // members are constructed in this order and destroyed in reverse.
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    Session session;
    explicit Started(backplane::Rack rack, std::string folder = "/nonexistent-folder/")
        : session(clock, host, SessionOptions{std::move(folder), rack}) {
        session.start();
    }
    // Dereferences what the session returns, as main() does for the main dialog, so both rely on
    // the start() in the constructor.
    Program& program() { return *session.program(); }
    MainDialog& main() { return *program().application().mainDialog(); }
    // Time moves only through this call. It runs the loop up to the new virtual time, so timers
    // that fall due fire inside it and no real time is spent.
    void wait(int ms) { session.loop().advanceTo(clock.nowMs() + ms); }
};

TEST(Startup, StateAfterStartIsTheFirstModuleSelectedInTheConfigurationTree) {
    Started s(rackOf({{3, 'E'}, {5, 'R'}}));
    const AppState& st = s.program().state();
    EXPECT_EQ(st.currentSlot, 3);
    // One bit for each axis: the four-axis module gives 1+2+4+8 = 15. The selection is the module
    // itself and no single axis, which is why the axis text below is empty.
    EXPECT_EQ(st.axisMask, 15);
    EXPECT_EQ(st.axisIndex, 4);
    EXPECT_EQ(st.selectedModuleText, "MCX-4 in Slot:3");
    EXPECT_TRUE(st.selectedAxisText.empty());
    EXPECT_TRUE(st.selectionIsModule);
    EXPECT_TRUE(st.configSelectionChanged);
    EXPECT_FALSE(st.basicSelectionChanged);
    EXPECT_FALSE(st.advancedSelectionChanged);
    EXPECT_FALSE(st.settingsSaved);
    // Registration goes by ascending slot, and each module is reset before the next one is
    // registered. The last argument of the registration repeats the slot, while that of the
    // position reads is an axis bit: 1 for X, 2 for Y.
    const std::vector<std::string> calls{"mcx4MF_REGISTRATION(3,3)", "mcx4MF_RESET_CARD(3)",
                                         "mcx2MF_REGISTRATION(5,5)", "mcx2MF_RESET_CARD(5)",
                                         // the Advanced Feature dialog shows the positions of axes X and Y
                                         "mcx4MF_GET_LP(3,1)", "mcx4MF_GET_LP(3,2)",
                                         "mcx4MF_GET_EP(3,1)", "mcx4MF_GET_EP(3,2)"};
    EXPECT_EQ(s.session.recorder().lines(), calls);
}

// A byte that is no motion module stays in moduleCodes, but it is not registered, gets no tree
// node and cannot be selected. Slot 7 with an empty mask is then the state for no selection.
TEST(Startup, NoModuleLeavesSlot7AndNothingSelected) {
    Started s(rackOf({{2, 'C'}}));
    const AppState& st = s.program().state();
    EXPECT_EQ(st.currentSlot, 7);
    EXPECT_EQ(st.axisMask, 0);
    EXPECT_EQ(st.axisIndex, 0);
    EXPECT_TRUE(st.selectedModuleText.empty());
    EXPECT_FALSE(st.configSelectionChanged);
    EXPECT_EQ(st.moduleCodes[2], 'C');
    EXPECT_TRUE(s.session.recorder().lines().empty());
    EXPECT_TRUE(s.program().configurationDialog().control(layout::configuration::kTree).roots().empty());
}

TEST(Startup, OnlyTheMainWindowIsShownAndTheWorkingDialogsExistHidden) {
    Started s(rackOf({{1, 'D'}}));
    EXPECT_TRUE(s.main().visible());
    EXPECT_EQ(s.main().caption(), "Tarvo");
    EXPECT_EQ(s.main().iconImage(), mw::kAppIcon);
    // The list type is spelled out because the three addresses have different dialog types, from
    // which no common element type could be deduced.
    for (ui::Dialog* d : std::initializer_list<ui::Dialog*>{&s.program().configurationDialog(),
                                                            &s.program().basicOperationDialog(),
                                                            &s.program().advancedFeatureDialog()}) {
        EXPECT_TRUE(d->created());
        EXPECT_FALSE(d->visible());
        EXPECT_EQ(d->owner(), &s.main());
    }
    // Placement: centred, and the two test dialogs at the top left at 800 x 600.
    const ui::PixelRect m = s.main().windowRect();
    // The headless screen counts as 1024 x 768 here; the halves use integer division, so an odd
    // remainder is dropped.
    EXPECT_EQ(m.x, (1024 - m.w) / 2);
    EXPECT_EQ(m.y, (768 - m.h) / 2);
    EXPECT_EQ(s.program().basicOperationDialog().windowRect(), (ui::PixelRect{0, 0, 800, 600}));
    EXPECT_EQ(s.program().advancedFeatureDialog().windowRect(), (ui::PixelRect{0, 0, 800, 600}));
}

TEST(MainWindow, ButtonsAndPicturesShowTheirDialogsOnlyWhenEnabled) {
    Started s(rackOf({{1, 'D'}}));
    // Disabled at start: the clicks change nothing.
    for (int id : {mw::kBasicOperation, mw::kBasicPicture, mw::kAdvancedFeature, mw::kAdvancedPicture})
        EXPECT_EQ(s.main().click(id), ui::InputResult::Ignored) << id;
    EXPECT_FALSE(s.program().basicOperationDialog().visible());
    EXPECT_FALSE(s.program().advancedFeatureDialog().visible());

    EXPECT_EQ(s.main().click(mw::kConfigurationIcon), ui::InputResult::Delivered);
    EXPECT_TRUE(s.program().configurationDialog().visible());
    // Hidden again so that the next click has to show it by the button, not find it still open
    // from the icon.
    s.program().configurationDialog().hide();
    s.main().click(mw::kConfiguration);
    s.main().click(mw::kConfiguration);  // already shown: nothing changes
    EXPECT_TRUE(s.program().configurationDialog().visible());
    EXPECT_TRUE(s.main().visible());
}

TEST(MainWindow, GatingTickEnablesTheTestDialogsWithin999msOfTheSave) {
    Started s(rackOf({{1, 'E'}}));
    // Reads the lock state from one control and checks that the other three agree and that both
    // pictures carry the matching bitmap, so each call also catches a half-done unlock.
    auto unlocked = [&] {
        const bool b = s.main().control(mw::kBasicOperation).enabled();
        EXPECT_EQ(s.main().control(mw::kAdvancedFeature).enabled(), b);
        EXPECT_EQ(s.main().control(mw::kBasicPicture).enabled(), b);
        EXPECT_EQ(s.main().control(mw::kAdvancedPicture).enabled(), b);
        EXPECT_EQ(s.main().control(mw::kBasicPicture).image(), b ? mw::kBitmapBasicColoured : mw::kBitmapBasicGrey);
        EXPECT_EQ(s.main().control(mw::kAdvancedPicture).image(),
                  b ? mw::kBitmapAdvancedColoured : mw::kBitmapAdvancedGrey);
        return b;
    };
    // Five ticks have passed by now (5 x 999 = 4995 ms), and without a save they must unlock
    // nothing.
    s.wait(5000);
    EXPECT_FALSE(unlocked());

    // Saved at 5500 ms: the ticks come at multiples of 999 ms from start.
    s.wait(500);
    // Set directly, between the ticks at 4995 and 5994 ms, so no dialog or file takes part and
    // only the tick can bring the change about.
    s.program().state().settingsSaved = true;
    s.wait(493);  // 5993 ms: one before the tick at 5994
    EXPECT_FALSE(unlocked());
    s.wait(1);
    EXPECT_TRUE(unlocked());
    // About ten further ticks: the unlocked state must hold and not switch back.
    s.wait(10000);
    EXPECT_TRUE(unlocked());

    EXPECT_EQ(s.main().click(mw::kBasicPicture), ui::InputResult::Delivered);
    EXPECT_TRUE(s.program().basicOperationDialog().visible());
    EXPECT_EQ(s.main().click(mw::kAdvancedFeature), ui::InputResult::Delivered);
    EXPECT_TRUE(s.program().advancedFeatureDialog().visible());
    EXPECT_TRUE(s.program().basicOperationDialog().visible());
}

TEST(Session, RackFileInTheProgramFolderIsUsedAndBadLinesFallBackToTheDefaultRack) {
    const auto dir = std::filesystem::temp_directory_path() / "tarvo-startup-test";
    std::filesystem::create_directories(dir);
    {
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the session reads it.
        std::ofstream(dir / "rack.txt") << "# test rack\n3 S\n";
        ui::VirtualClock clock;
        ui::HeadlessHost host;
        // With nullopt for the rack the session looks for rack.txt in the folder; a rack given in
        // the options would take its place.
        Session session(clock, host, SessionOptions{dir.string(), std::nullopt});
        EXPECT_TRUE(session.rackErrors().empty());
        session.start();
        EXPECT_EQ(session.program()->state().selectedModuleText, "MCX-4F in Slot:3");
    }
    {
        std::ofstream(dir / "rack.txt") << "3 S\n9 E\n";
        ui::VirtualClock clock;
        ui::HeadlessHost host;
        Session session(clock, host, SessionOptions{dir.string(), std::nullopt});
        ASSERT_EQ(session.rackErrors().size(), 1u);
        EXPECT_NE(session.rackErrors()[0].find("line 2"), std::string::npos);
        EXPECT_EQ(session.rack(), backplane::defaultRack());
    }
    std::filesystem::remove_all(dir);
}

// The desktop program's session: calls go to the modules, and nothing keeps them (the lamps poll
// every 50 ms for the whole run).
TEST(Session, WithoutRecordingKeepsNoCalls) {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    // The last option turns recording off. Started does not offer it, so the session is built by
    // hand here.
    Session session(clock, host, SessionOptions{"/nonexistent-folder/", rackOf({{3, 'E'}}), false});
    session.start();
    session.loop().advanceTo(clock.nowMs() + 60'000);
    EXPECT_TRUE(session.recorder().lines().empty());
    // An empty record alone would also fit a program that made no calls; the registered module
    // shows that they did arrive.
    EXPECT_TRUE(session.modules().module(3)->registered);
}

namespace cf = layout::configuration;

// One way to leave the configuration. No answer means that no question is expected, only a notice.
struct LeaveCase {
    const char* name;
    int button;
    std::optional<ui::MessageAnswer> answer;  // the question of Switch To Test
    bool fileWritten;
    const char* box;                          // text of the box shown, if any
};

TEST(ConfigurationLeaving, SwitchToTestAndSaveConfigUnlockTheTestDialogs) {
    const LeaveCase cases[] = {
        {"switch, yes", cf::kSwitchToTest, ui::MessageAnswer::Yes, true, "Save all of settings?"},
        {"switch, no", cf::kSwitchToTestIcon, ui::MessageAnswer::No, false, "Save all of settings?"},
        {"save", cf::kSaveConfig, std::nullopt, true, "All of the settings saved !!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = std::filesystem::temp_directory_path() / "tarvo-leave-test";
        // A failed ASSERT returns before the clean-up at the end of the loop. A file left by such
        // a run would break the "no" case, which expects none.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Started s(rackOf({{4, 'E'}}), dir.string());
        std::vector<ui::MessageBoxRecord> boxes;
        s.session.loop().setMessageBoxObserver([&](const ui::MessageBoxRecord& r) { boxes.push_back(r); });
        // Queued before the click, because the question comes up and is answered while the click
        // is still being handled.
        if (c.answer) s.host.queueAnswer(*c.answer);
        s.main().click(mw::kConfiguration);
        s.program().configurationDialog().click(c.button);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].request.text, c.box);
        // True for "no" as well: declining the save writes no file but still counts as settled, so
        // the test dialogs unlock.
        EXPECT_TRUE(s.program().state().settingsSaved);
        EXPECT_EQ(std::filesystem::exists(dir / "mcx4_Config.ini"), c.fileWritten);
        if (c.fileWritten) {
            EXPECT_EQ(std::filesystem::file_size(dir / "mcx4_Config.ini"), 7488u);
        }
        const bool switched = c.button != cf::kSaveConfig;
        EXPECT_EQ(s.program().configurationDialog().visible(), !switched);
        EXPECT_EQ(s.program().basicOperationDialog().visible(), switched);
        // One full tick period, which is enough wherever in the period the click fell.
        s.wait(999);
        EXPECT_TRUE(s.main().control(mw::kBasicOperation).enabled());
        EXPECT_TRUE(s.main().control(mw::kAdvancedPicture).enabled());

        // Once saved, Switch To Test asks nothing.
        s.main().click(mw::kConfiguration);
        // No answer is queued this time, and the count of boxes must stay at the one from before.
        s.program().configurationDialog().click(cf::kSwitchToTest);
        EXPECT_EQ(boxes.size(), 1u);
        std::filesystem::remove_all(dir);
    }
}

TEST(ConfigurationLeaving, SaveIntoAFolderThatCannotBeWrittenReportsAndStillUnlocks) {
    // On Linux /proc takes no new folders or files, not even from root, so the write fails for any
    // user running the test.
    Started s(rackOf({{4, 'D'}}), "/proc/no-such-folder/");
    std::vector<ui::MessageBoxRecord> boxes;
    s.session.loop().setMessageBoxObserver([&](const ui::MessageBoxRecord& r) { boxes.push_back(r); });
    s.main().click(mw::kConfiguration);
    s.program().configurationDialog().click(cf::kSaveConfig);
    // The error stands in place of the notice of success; the two are not shown one after the
    // other.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.caption, "Error");
    EXPECT_EQ(boxes[0].request.text, "Can not write the Configuration INI File");
    EXPECT_TRUE(s.program().state().settingsSaved);
}

TEST(ConfigurationLeaving, ReturnHidesTheDialog) {
    Started s(rackOf({{4, 'D'}}));
    s.main().click(mw::kConfiguration);
    s.program().configurationDialog().click(cf::kReturnIcon);
    EXPECT_FALSE(s.program().configurationDialog().visible());
    EXPECT_FALSE(s.program().state().settingsSaved);
}


namespace bo = layout::basic_operation;

// One way to leave Basic Operation: the calls expected from the click, none if empty, and whether
// the configuration takes its place.
struct BasicLeaveCase {
    const char* name;
    backplane::Rack rack;
    int button;
    std::vector<std::string> calls;
    bool configurationShown;
};

TEST(BasicOperationLeaving, ServoOffForTheSelectionThenHide) {
    const BasicLeaveCase cases[] = {
        {"return, four-axis module", rackOf({{3, 'E'}}), bo::kReturn, {"mcx4MF_SERVO_OFF(3,15)"}, false},
        {"return icon, two-axis module", rackOf({{2, 'R'}}), bo::kReturnIcon, {"mcx2MF_SERVO_OFF(2,3)"}, false},
        {"switch, H family", rackOf({{6, 'D'}}), bo::kSwitchToConfiguration, {"mcx4H_SERVO_OFF(6,15)"}, true},
        {"switch icon, no module", rackOf({}), bo::kSwitchToConfigurationIcon, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Started s(c.rack);
        s.program().state().settingsSaved = true;
        s.wait(999);
        s.main().click(mw::kBasicOperation);
        // Drops the calls of the start, the wait and the showing. The clock stands still from here
        // to the comparison, so no timer adds polls to what the click calls.
        s.session.recorder().takeNew();
        EXPECT_EQ(s.program().basicOperationDialog().click(c.button), ui::InputResult::Delivered);
        EXPECT_EQ(s.session.recorder().takeNew(), c.calls);
        EXPECT_FALSE(s.program().basicOperationDialog().visible());
        EXPECT_EQ(s.program().configurationDialog().visible(), c.configurationShown);
        EXPECT_TRUE(s.main().visible());
    }
}

TEST(AdvancedFeatureLeaving, ReturnHides) {
    Started s(rackOf({{3, 'E'}}));
    s.program().state().settingsSaved = true;
    s.wait(999);
    s.main().click(mw::kAdvancedPicture);
    // Needed before the click: a dialog that was never shown would pass the last check without
    // Return doing anything.
    ASSERT_TRUE(s.program().advancedFeatureDialog().visible());
    s.program().advancedFeatureDialog().click(layout::advanced_feature::kReturnIcon);
    EXPECT_FALSE(s.program().advancedFeatureDialog().visible());
}

} // namespace
} // namespace tarvo::app
