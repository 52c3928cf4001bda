// The Configuration dialog driven as an operator would: showing the stored settings, the setting
// handlers' dialog halves, the commands.
#include "tests/config/ConfigFixture.h"

#include "resources/AdvancedFeatureLayout.h"
#include "config/ConfigFiles.h"

#include <filesystem>
#include <tuple>

namespace tarvo::testing {
namespace {

using config::AxisConfig;

// The tests run over these groups by control id. A list that holds item 0 shows the same selection
// as one never touched, which is why the stored-record test uses other items.
const std::vector<int> kLists{cfg::kPulseMode, cfg::kEncoderMode, cfg::kLimitLogic, cfg::kHomeLogic,
                              cfg::kNearHomeLogic, cfg::kZPhaseLogic, cfg::kLimitStopMode, cfg::kInpLogic,
                              cfg::kAlarmLogic, cfg::kFilterDelay};
const std::vector<int> kBoxes{cfg::kServoOn, cfg::kInpEnable, cfg::kAlarmEnable, cfg::kFilterEmgLmtOrgSd,
                              cfg::kFilterIndex, cfg::kFilterInpAlm, cfg::kFilterExp, cfg::kFilterIn3,
                              cfg::kVringEnable, cfg::kAvtriEnable, cfg::kMaxVEnable};
// These follow a check box: the two logic lists, the ring counter and the maximum speed each have
// their own, while the filter delay is enabled as long as at least one filter box is checked.
const std::vector<int> kDependents{cfg::kInpLogic, cfg::kAlarmLogic, cfg::kFilterDelay, cfg::kRingCounterValue,
                                   cfg::kSetRingCounter, cfg::kMaxSpeedValue, cfg::kSetMaxSpeed};

TEST(ConfigurationDialog, FreshTableShowsFirstItemsClearBoxesDefaultValuesAndDisabledDependents) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    for (int id : kLists) EXPECT_EQ(f.control(id).selection(), 0) << id;
    for (int id : kBoxes) EXPECT_FALSE(f.control(id).checked()) << id;
    for (int id : kDependents) EXPECT_FALSE(f.control(id).enabled()) << id;
    // The records of a fresh table hold 0 for both values; the dialog shows its defaults in place
    // of 0.
    EXPECT_EQ(f.control(cfg::kRingCounterValue).text(), "10000");
    EXPECT_EQ(f.control(cfg::kMaxSpeedValue).text(), "2000000");
    EXPECT_TRUE(f.calls().empty());
    EXPECT_TRUE(f.rows().empty());
}

TEST(ConfigurationDialog, StoredRecordIsShownWithItsDependentsEnabled) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    // The record is written straight into the table while the dialog is already open, so it
    // appears only when selecting the axis makes the dialog read it again.
    f.table().updateAxisRecord(3, 2, [](AxisConfig& c) {
        c.pulseMode = 5;
        c.encoderChoice = 3;
        c.zPhaseLogic = 1;
        c.limitPlusLogic = 1;
        c.homeLogic = 1;
        c.nearHomeLogic = 1;
        c.limitStopMode = 1;
        c.servoOn = 1;
        c.inpEnabled = 1;
        c.inpLogic = 1;
        c.alarmEnabled = 1;
        c.alarmLogic = 1;
        c.filterInputs = 0x12;  // INDEX, IN3
        c.filterDelay = 6;
        c.vringEnabled = 1;
        c.vringValue = 4321;
        c.maxVEnabled = 1;
        c.maxV = 654321;
        c.avtriEnabled = 1;
    });
    f.select("MCX-4 in Slot:3", "Axis_X");  // the value members leave 0 here
    f.select("MCX-4 in Slot:3", "Axis_Z");
    EXPECT_EQ(f.control(cfg::kPulseMode).selection(), 5);
    EXPECT_EQ(f.control(cfg::kEncoderMode).selection(), 3);
    for (int id : {cfg::kZPhaseLogic, cfg::kLimitLogic, cfg::kHomeLogic, cfg::kNearHomeLogic, cfg::kLimitStopMode,
                   cfg::kInpLogic, cfg::kAlarmLogic})
        EXPECT_EQ(f.control(id).selection(), 1) << id;
    EXPECT_EQ(f.control(cfg::kFilterDelay).selection(), 6);
    for (int id : {cfg::kServoOn, cfg::kInpEnable, cfg::kAlarmEnable, cfg::kFilterIndex, cfg::kFilterIn3,
                   cfg::kVringEnable, cfg::kMaxVEnable, cfg::kAvtriEnable})
        EXPECT_TRUE(f.control(id).checked()) << id;
    for (int id : {cfg::kFilterEmgLmtOrgSd, cfg::kFilterInpAlm, cfg::kFilterExp})
        EXPECT_FALSE(f.control(id).checked()) << id;
    for (int id : kDependents) EXPECT_TRUE(f.control(id).enabled()) << id;
    EXPECT_EQ(f.control(cfg::kRingCounterValue).text(), "4321");
    EXPECT_EQ(f.control(cfg::kMaxSpeedValue).text(), "654321");
    // The bits are taken over from the record when it is shown: 0x02 for the index box plus 0x10
    // for the IN3 box.
    EXPECT_EQ(f.dialog().filterBits(), 0x12);
    EXPECT_TRUE(f.calls().empty());  // showing is no change
}

// The second argument is a mask of axis bits: Axis_Y alone is 2, and the whole four-axis module is
// 1 + 2 + 4 + 8 = 15. One call covers the module, yet the setting is stored in each of its four
// records.
TEST(ConfigurationDialog, ChangeOnAnAxisAndOnTheWholeModuleEchoesFunRowsAtTheTop) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    f.select("MCX-4 in Slot:3", "Axis_Y");
    f.dialog().choose(cfg::kPulseMode, 2);
    EXPECT_EQ(f.calls(), std::vector<std::string>{"mcx4MF_SET_PULSE_MODE(3,2,2)"});
    EXPECT_EQ(f.table().axisRecord(3, 1).pulseMode, 2);
    EXPECT_EQ(f.table().axisRecord(3, 0), AxisConfig{});
    f.select("MCX-4 in Slot:3");
    f.dialog().choose(cfg::kPulseMode, 4);
    EXPECT_EQ(f.calls(), std::vector<std::string>{"mcx4MF_SET_PULSE_MODE(3,15,4)"});
    for (int a = 0; a < 4; ++a) EXPECT_EQ(f.table().axisRecord(3, a).pulseMode, 4);
    // Rows are numbered from 0 in the order of the calls and inserted at the top, so the newest
    // has the highest number and comes first.
    EXPECT_EQ(f.rows(), (std::vector<std::string>{"Fun 1 mcx4MF_SET_PULSE_MODE(3,15,4)",
                                                  "Fun 0 mcx4MF_SET_PULSE_MODE(3,2,2)"}));
    EXPECT_EQ(f.control(cfg::kCommandList).rows().front().image, 0);
}

// Both lists feed one call that carries the complete encoder setting. Item 3 of the encoder list
// goes out as the two arguments 1,0, and the last argument is the Z phase logic, so changing
// either list repeats the other's current value.
TEST(ConfigurationDialog, EncoderAndZPhaseListsSendTheSameCall) {
    ConfigFixture f(rackOf({{4, 'R'}}));
    f.select("MCX-2 in Slot:4", "Axis_Y");
    f.dialog().choose(cfg::kEncoderMode, 3);
    f.dialog().choose(cfg::kZPhaseLogic, 1);
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"mcx2MF_SET_ENCODER(4,2,1,0,0)", "mcx2MF_SET_ENCODER(4,2,1,0,1)"}));
    EXPECT_EQ(f.rows().front(), "Fun 1 mcx2MF_SET_ENCODER(4,2,1,0,1)");
}

TEST(ConfigurationDialog, EnableBoxesSendTheirStateWithTheCurrentLogicAndEnableTheirList) {
    ConfigFixture f(rackOf({{2, 'D'}}));
    f.select("MCX-4H in Slot:2", "Axis_X");
    f.dialog().click(cfg::kInpEnable);
    EXPECT_TRUE(f.control(cfg::kInpLogic).enabled());
    f.dialog().choose(cfg::kInpLogic, 1);
    // Clearing the box sends the logic chosen before, giving (2,1,0,1), and the record keeps
    // inpLogic 1. The choice therefore survives until the box is checked again.
    f.dialog().click(cfg::kInpEnable);
    EXPECT_FALSE(f.control(cfg::kInpLogic).enabled());
    f.dialog().click(cfg::kAlarmEnable);
    EXPECT_TRUE(f.control(cfg::kAlarmLogic).enabled());
    f.dialog().choose(cfg::kAlarmLogic, 1);
    f.dialog().click(cfg::kAlarmEnable);
    EXPECT_FALSE(f.control(cfg::kAlarmLogic).enabled());
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"mcx4H_SET_INPOS(2,1,1,0)", "mcx4H_SET_INPOS(2,1,1,1)",
                                                   "mcx4H_SET_INPOS(2,1,0,1)", "mcx4H_SET_ALARM(2,1,1,0)",
                                                   "mcx4H_SET_ALARM(2,1,1,1)", "mcx4H_SET_ALARM(2,1,0,1)"}));
    const AxisConfig r = f.table().axisRecord(2, 0);
    EXPECT_EQ(r.inpEnabled, 0);
    EXPECT_EQ(r.inpLogic, 1);
    EXPECT_EQ(r.alarmEnabled, 0);
    EXPECT_EQ(r.alarmLogic, 1);
}

// The filter argument is a sum of box bits, here 1 and 4, and Axis_U is mask 8. It runs 1, 1, 5,
// 4, 0 over the five actions, while the delay item changes once, from 0 to 5, and is sent along
// each time.
TEST(ConfigurationDialog, FilterBoxesSetAndClearTheirBitsThroughTheDelayList) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    f.select("MCX-4 in Slot:3", "Axis_U");
    f.dialog().click(cfg::kFilterEmgLmtOrgSd);
    EXPECT_TRUE(f.control(cfg::kFilterDelay).enabled());
    f.dialog().choose(cfg::kFilterDelay, 5);
    f.dialog().click(cfg::kFilterInpAlm);
    f.dialog().click(cfg::kFilterEmgLmtOrgSd);
    // One box is cleared but the bit 4 is still set, so the list must stay enabled; it is locked
    // when the sum reaches 0.
    EXPECT_TRUE(f.control(cfg::kFilterDelay).enabled());
    f.dialog().click(cfg::kFilterInpAlm);
    EXPECT_FALSE(f.control(cfg::kFilterDelay).enabled());
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"mcx4MF_SET_FILTER(3,8,1,0)", "mcx4MF_SET_FILTER(3,8,1,5)",
                                                   "mcx4MF_SET_FILTER(3,8,5,5)", "mcx4MF_SET_FILTER(3,8,4,5)",
                                                   "mcx4MF_SET_FILTER(3,8,0,5)"}));
    const AxisConfig r = f.table().axisRecord(3, 3);
    // Clearing the last box does not withdraw the setting: the call with 0 is sent, and the record
    // stays marked as set with no inputs.
    EXPECT_EQ(r.filterSet, 1);
    EXPECT_EQ(r.filterInputs, 0);
    EXPECT_EQ(r.filterDelay, 5);  // the delay item stays stored
}

TEST(ConfigurationDialog, FilterBitsStartFromTheShownRecord) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    // The stored 0x10 must survive the click: adding the index bit 0x02 gives 18. Starting from 0
    // would send 2 and drop the input that was already chosen.
    f.table().updateAxisRecord(3, 1, [](AxisConfig& c) { c.filterInputs = 0x10; c.filterDelay = 2; });
    f.select("MCX-4 in Slot:3", "Axis_Y");
    f.dialog().click(cfg::kFilterIndex);
    EXPECT_EQ(f.calls(), std::vector<std::string>{"mcx4MF_SET_FILTER(3,2,18,2)"});
}

TEST(ConfigurationDialog, VringAndMaxVBoxesOnlyUnlockTheirValuesWhichTheSetButtonsSend) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    f.select("MCX-4 in Slot:3", "Axis_X");
    f.dialog().click(cfg::kVringEnable);
    f.dialog().click(cfg::kMaxVEnable);
    // Checking either box sends and echoes nothing; it unlocks the value and its button, and the
    // call follows when that button is clicked.
    EXPECT_TRUE(f.calls().empty());
    EXPECT_TRUE(f.rows().empty());
    for (int id : {cfg::kRingCounterValue, cfg::kSetRingCounter, cfg::kMaxSpeedValue, cfg::kSetMaxSpeed})
        EXPECT_TRUE(f.control(id).enabled()) << id;
    f.dialog().type(cfg::kRingCounterValue, "1234");
    f.dialog().click(cfg::kSetRingCounter);
    // A negative number is a valid integer for this field and goes to the call and the record as
    // typed, without a range check.
    f.dialog().type(cfg::kMaxSpeedValue, "-8");
    f.dialog().click(cfg::kSetMaxSpeed);
    // The two boxes differ when cleared: the ring counter sends its disable call, while the
    // maximum speed sends nothing and only changes the record. Both values remain stored.
    f.dialog().click(cfg::kVringEnable);
    f.dialog().click(cfg::kMaxVEnable);
    for (int id : {cfg::kRingCounterValue, cfg::kSetRingCounter, cfg::kMaxSpeedValue, cfg::kSetMaxSpeed})
        EXPECT_FALSE(f.control(id).enabled()) << id;
    EXPECT_EQ(f.calls(), (std::vector<std::string>{"mcx4MF_VRING_ENABLE(3,1,1234)", "mcx4MF_SET_MAX_V(3,1,-8)",
                                                   "mcx4MF_VRING_DISABLE(3,1)"}));
    const AxisConfig r = f.table().axisRecord(3, 0);
    EXPECT_EQ(r.vringEnabled, 0);
    EXPECT_EQ(r.vringValue, 1234);  // stays as stored
    EXPECT_EQ(r.maxVEnabled, 0);
    EXPECT_EQ(r.maxV, -8);
}

TEST(ConfigurationDialog, SetWithTextThatIsNoIntegerPromptsAndSendsTheMemberAsItIs) {
    // Empty text, digits followed by letters, and one more than the largest 32-bit signed integer,
    // 2147483647, are refused alike.
    for (const char* text : {"", "12ab", "2147483648"}) {
        ConfigFixture f(rackOf({{3, 'E'}}));
        f.select("MCX-4 in Slot:3", "Axis_X");
        f.dialog().click(cfg::kMaxVEnable);
        f.dialog().type(cfg::kMaxSpeedValue, text);
        // The button reads its own field alone; a check of the other one too would raise a second
        // prompt and break the count of one box.
        f.dialog().type(cfg::kRingCounterValue, "also bad");  // another field's bad text is not read
        f.dialog().click(cfg::kSetMaxSpeed);
        ASSERT_EQ(f.boxes.size(), 1u) << text;
        EXPECT_EQ(f.boxes[0].request.text, ui::kIntegerPrompt);
        // The prompt does not stop the command. The member keeps its last good number, 2000000,
        // and that is what the call carries.
        EXPECT_EQ(f.calls(), std::vector<std::string>{"mcx4MF_SET_MAX_V(3,1,2000000)"}) << text;
        EXPECT_EQ(f.dialog().maxSpeedValue(), 2000000);
    }
}

TEST(ConfigurationDialog, ValueMemberHoldingZeroShowsItsDefaultWhateverTheRecordHolds) {
    ConfigFixture f(rackOf({{3, 'E'}}));
    f.table().updateAxisRecord(3, 0, [](AxisConfig& c) { c.maxVEnabled = 1; c.maxV = 5000; });
    f.select("MCX-4 in Slot:3", "Axis_X");
    EXPECT_EQ(f.control(cfg::kMaxSpeedValue).text(), "5000");
    f.select("MCX-4 in Slot:3", "Axis_Y");  // maxV 0 shows the default
    EXPECT_EQ(f.control(cfg::kMaxSpeedValue).text(), "2000000");
    f.dialog().click(cfg::kMaxVEnable);
    // Typing 0 and sending it leaves the dialog's member at 0, which the dialog treats as having
    // no value yet.
    f.dialog().type(cfg::kMaxSpeedValue, "0");
    f.dialog().click(cfg::kSetMaxSpeed);
    EXPECT_EQ(f.calls(), std::vector<std::string>{"mcx4MF_SET_MAX_V(3,2,0)"});
    f.select("MCX-4 in Slot:3", "Axis_X");  // the member is 0: the default, not 5000
    EXPECT_EQ(f.control(cfg::kMaxSpeedValue).text(), "2000000");
    // The visit to Axis_X above replaced the 0 in the member, so going to Axis_Y and back reads
    // the record again and shows 5000.
    f.select("MCX-4 in Slot:3", "Axis_Y");
    f.select("MCX-4 in Slot:3", "Axis_X");
    EXPECT_EQ(f.control(cfg::kMaxSpeedValue).text(), "5000");
}

// With the whole module selected the controls can show one record only, and that is the last axis:
// index 3 for the four-axis 'E', index 1 for the two-axis 'R'.
TEST(ConfigurationDialog, WholeModuleShowsItsLastAxisAndKeepsTheWholeModuleIndex) {
    for (auto [code, label, last] : {std::tuple{'E', "MCX-4 in Slot:3", 3}, std::tuple{'R', "MCX-2 in Slot:3", 1}}) {
        ConfigFixture f(rackOf({{3, code}, {5, 'D'}}));
        f.table().updateAxisRecord(3, last, [](AxisConfig& c) { c.pulseMode = 3; c.servoOn = 1; });
        // Axis 0 gets a different pulse mode so that showing the first axis by mistake would give
        // 1 instead of 3.
        f.table().updateAxisRecord(3, 0, [](AxisConfig& c) { c.pulseMode = 1; });
        f.select("MCX-4H in Slot:5");
        f.select(label);
        EXPECT_EQ(f.control(cfg::kPulseMode).selection(), 3) << label;
        EXPECT_TRUE(f.control(cfg::kServoOn).checked()) << label;
        // The index for the whole module is one past the last axis, 4 or 2, so it cannot be
        // confused with a real axis; the mask holds the bits of the axes the module has, 15 or 3.
        EXPECT_EQ(f.state().axisIndex, last + 1) << label;
        EXPECT_EQ(f.state().axisMask, last == 3 ? 15 : 3) << label;
    }
}

TEST(ConfigurationDialog, SelectionMadeInAnotherDialogIsTakenOverWithinOneTimerPeriod) {
    ConfigFixture f(rackOf({{3, 'E'}, {5, 'E'}}));
    AppState& s = f.state();
    // These fields are what another dialog leaves behind when its selection changes. The texts
    // must match the tree's node texts, and the flag has to be raised for the timer tick to look
    // at them.
    s.selectedModuleText = "MCX-4 in Slot:5";
    s.selectedAxisText = "Axis_Z";
    s.selectionIsModule = false;
    s.basicSelectionChanged = true;
    f.wait(50);
    const ui::Control& tree = f.control(cfg::kTree);
    EXPECT_EQ(tree.node(tree.selectedItem())->text, "Axis_Z");
    EXPECT_EQ(s.currentSlot, 5);
    // Axis_Z is the third axis, so its index is 2 and its mask bit is 1 << 2 = 4.
    EXPECT_EQ(s.axisMask, 4);
    EXPECT_EQ(s.axisIndex, 2);
    EXPECT_FALSE(s.basicSelectionChanged);
    // The resync raised the dialog's own flag; the Advanced Feature tick due at the same moment has
    // taken it and followed to the module.
    const ui::Control& advanced = f.program().advancedFeatureDialog().control(layout::advanced_feature::kTree);
    EXPECT_EQ(advanced.node(advanced.selectedItem())->text, "MCX-4 in Slot:5");
    EXPECT_FALSE(s.configSelectionChanged);
}

TEST(ConfigurationDialog, ReturnHidesTheDialog) {
    for (int id : {cfg::kReturn, cfg::kReturnIcon}) {
        ConfigFixture f(rackOf({{3, 'E'}}));
        f.dialog().click(id);
        EXPECT_FALSE(f.dialog().visible()) << id;
    }
}

TEST(ConfigurationDialog, SwitchToTestAsksOnceSavesOnYesAndShowsBasicOperation) {
    for (int id : {cfg::kSwitchToTest, cfg::kSwitchToTestIcon}) {
        for (bool yes : {true, false}) {
            // Each combination gets a fresh program, because the saved flag stays set after the
            // first answer and would suppress the question for the next one.
            ConfigFixture f(rackOf({{3, 'E'}}));
            // The answer has to be queued before the click, since the message box is raised and
            // answered while the click is being handled.
            f.host.queueAnswer(yes ? ui::MessageAnswer::Yes : ui::MessageAnswer::No);
            f.dialog().click(id);
            ASSERT_EQ(f.boxes.size(), 1u);
            EXPECT_EQ(f.boxes[0].request.text, "Save all of settings?");
            EXPECT_EQ(f.boxes[0].request.caption, "Information");
            EXPECT_EQ(f.boxes[0].request.buttons, ui::MessageButtons::YesNo);
            EXPECT_EQ(f.boxes[0].request.icon, ui::MessageIcon::Question);
            // The file appears for Yes and not for No. The count of one box also shows that saving
            // this way does not add the success message that the save button gives.
            EXPECT_EQ(std::filesystem::exists(f.folder.file("mcx4_Config.ini")), yes);
            // Answering No sets the flag as well, so it records that the question has been dealt
            // with, not that a file exists.
            EXPECT_TRUE(f.state().settingsSaved);
            EXPECT_FALSE(f.dialog().visible());
            EXPECT_TRUE(f.program().basicOperationDialog().visible());
            // The switch hid the dialog, so it is shown again before the second click.
            f.dialog().show();
            f.dialog().click(id);
            EXPECT_EQ(f.boxes.size(), 1u);  // asked only while nothing was saved
        }
    }
}

TEST(ConfigurationDialog, SaveConfigWritesTheFamilysFileAndSaysSo) {
    for (int id : {cfg::kSaveConfig, cfg::kSaveConfigIcon}) {
        ConfigFixture f(rackOf({{3, 'E'}}));
        f.dialog().click(id);
        ASSERT_EQ(f.boxes.size(), 1u);
        EXPECT_EQ(f.boxes[0].request.text, "All of the settings saved !!");
        EXPECT_EQ(f.boxes[0].request.buttons, ui::MessageButtons::Ok);
        EXPECT_TRUE(f.state().settingsSaved);
        // The file is the plain table image with nothing around it, so its size equals the
        // table's.
        EXPECT_EQ(f.folder.read("mcx4_Config.ini").size(), config::kConfigTableSize);
    }
}

TEST(ConfigurationDialog, LoadConfigShowsTheLoadedSettings) {
    for (int id : {cfg::kLoadConfig, cfg::kLoadConfigIcon}) {
        ConfigFixture f(rackOf({{3, 'E'}}));
        config::ConfigTable saved;
        // The dialog opens on the whole module, which shows its last axis, so the setting is
        // stored for axis 3; in axis 0 it would be loaded but not seen.
        saved.updateAxisRecord(3, 3, [](AxisConfig& c) { c.pulseMode = 4; });
        f.folder.write("mcx4_Config.ini", std::string(saved.bytes.begin(), saved.bytes.end()));
        f.dialog().click(id);
        EXPECT_TRUE(f.boxes.empty());
        EXPECT_EQ(f.control(cfg::kPulseMode).selection(), 4) << id;
    }
}

TEST(ConfigurationDialog, NoModuleMakesNoCallTouchesNoFileAndSaveSaysWhy) {
    // The only code in this rack is 'C', which does not count as a motion module, so no slot
    // becomes current.
    ConfigFixture f(rackOf({{2, 'C'}}));
    // Nothing to show: the value edits hold their members as the initialisation put them.
    EXPECT_EQ(f.control(cfg::kRingCounterValue).text(), "0");
    EXPECT_EQ(f.control(cfg::kMaxSpeedValue).text(), "0");
    // With no module, changing a setting is dropped: no call, no echoed row and no stored record,
    // as the checks at the end confirm.
    f.dialog().choose(cfg::kPulseMode, 1);
    f.dialog().click(cfg::kServoOn);
    // Load gives up silently without a module, whereas save explains itself in a box; that is why
    // the count is 0 here and 1 after the next click.
    f.dialog().click(cfg::kLoadConfig);
    EXPECT_TRUE(f.boxes.empty());
    f.dialog().click(cfg::kSaveConfig);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].request.text, "No motion module found");
    EXPECT_EQ(f.boxes[0].request.caption, "Error");
    // The flag is set here as well, although there was no module to save for and the program
    // folder stays empty.
    EXPECT_TRUE(f.state().settingsSaved);
    EXPECT_TRUE(f.calls().empty());
    EXPECT_TRUE(f.rows().empty());
    EXPECT_TRUE(std::filesystem::is_empty(f.folder.path()));
    EXPECT_EQ(f.table().bytes, config::ConfigTable{}.bytes);
}

} // namespace
} // namespace tarvo::testing
