// Files that the program itself saves through the Configuration dialog, every setting made on
// every family, as tarvo-config sees them.
#include "tests/files/TempFolder.h"
#include "tools/ScenarioDriver.h"
#include "tools/tarvo-config/Reports.h"
#include "tools/tarvo-config/TarvoConfig.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarvo::cfgtool {
namespace {

// Returns the exit status and hands over the texts only where the caller passes a pointer. The
// strings are assigned, not appended to, so one variable can serve several runs without keeping
// text of an earlier one.
int run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
    args.insert(args.begin(), "tarvo-config");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream o, e;
    const int status = runTarvoConfig(static_cast<int>(argv.size()), argv.data(), o, e);
    if (out) *out = o.str();
    if (err) *err = e.str();
    return status;
}

// Every control of the Configuration dialog operated once for the selected node; `k` varies the
// choices. Every box starts clear on a fresh record, so one click ticks it.
std::string everySetting(int k) {
    // The remainders keep each choice within its list while k differs between nodes. For k = 2 the
    // three varied choices are all 3 and the typed numbers are 3000 and 300000, the values that
    // the show test expects for slot 3, axis Z. Changing a formula here changes those
    // expectations.
    std::ostringstream s;
    s << "choose config 1009 " << 1 + k % 5 << "\n"
      << "choose config 1011 " << 1 + k % 3 << "\n"
      << "choose config 1016 1\n"
      << "click config 1012\n"
      << "choose config 1013 1\n"
      << "choose config 1014 1\n"
      << "choose config 1015 1\n"
      << "choose config 1017 1\n"
      << "click config 1018\n"
      << "choose config 1019 1\n"
      << "click config 1020\n"
      << "choose config 1021 1\n"
      << "click config 1022\n"
      << "click config 1023\n"
      << "click config 1024\n"
      << "click config 1025\n"
      << "click config 1026\n"
      << "click config 1023\n"  // and one box cleared again
      << "choose config 1027 " << 1 + k % 7 << "\n"
      << "click config 1028\n"
      << "type config 1031 \"" << 1000 * (k + 1) << "\"\n"
      << "click config 1032\n"
      << "click config 1029\n"
      << "click config 1030\n"
      << "type config 1033 \"" << 100000 * (k + 1) << "\"\n"
      << "click config 1034\n";
    return s.str();
}

class DialogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // One module of each family: two-axis (slot 1), four-axis MF (3), four-axis H (5).
        std::ostringstream s;
        // The order of the saves decides what the files hold. The first comes after slot 1 was set
        // and before slots 3 and 5, so mcx2_Config.ini lacks those two. The other two are saved
        // after all settings, with only a change of the selected node between them, so they have
        // the same content under different names.
        s << "rack 1=R 3=E 5=D\nfolder " << folder.path() << "\nstart\nclick main 1000\n"
          << "node config 1004 \"MCX-2 in Slot:1\"\n" << everySetting(0)
          << "click config 1135\n"  // mcx2_Config.ini: slot 1 only
          << "node config 1004 \"MCX-4 in Slot:3\" \"Axis_X\"\n" << everySetting(1)
          << "node config 1004 \"MCX-4 in Slot:3\" \"Axis_Z\"\n" << everySetting(2)
          << "node config 1004 \"MCX-4H in Slot:5\"\n" << everySetting(3)
          << "node config 1004 \"MCX-4H in Slot:5\" \"Axis_U\"\n" << everySetting(4)
          << "click config 1135\n"  // mcx4H_Config.ini: everything
          << "node config 1004 \"MCX-4 in Slot:3\"\n"
          << "click config 1135\n";  // mcx4_Config.ini: everything
        std::ostringstream transcript;
        // The transcript is not looked at; the tests use the files that the scenario saved into
        // the folder named in its script.
        tools::runScenario(s.str(), transcript);
        // The same modules in the same slots as in the script's rack line. If the two differ,
        // check can report records on axes that the listed module does not have.
        folder.write("rack.txt", "1 R\n3 E\n5 D\n");
        folder.write("zero.ini", std::string(7488, '\0'));
    }
    std::string file(const std::string& name) const { return folder.file(name); }

    testing::TempFolder folder;
};

TEST_F(DialogFiles, AreWholeAndHoldOnlyWhatTheDialogStores) {
    for (const char* name : {"mcx2_Config.ini", "mcx4_Config.ini", "mcx4H_Config.ini"}) {
        std::string out;
        // Status 0 requires that check finds nothing at all, so settings spilling over to axis Z
        // or U of the two-axis module in slot 1 would fail here. The printed findings go into the
        // failure message.
        EXPECT_EQ(run({"check", file(name), "--rack", file("rack.txt")}, &out), 0) << name << '\n' << out;
    }
}

TEST_F(DialogFiles, ShowTheirRecordsAndTheirMeanings) {
    std::string out;
    ASSERT_EQ(run({"show", file("mcx4_Config.ini")}, &out), 0);
    for (const char* record : {"slot 1 axis X\n", "slot 1 axis Y\n", "slot 3 axis X\n", "slot 3 axis Z\n",
                               "slot 5 axis X\n", "slot 5 axis U\n"})
        EXPECT_NE(out.find(record), std::string::npos) << record << '\n' << out;
    // Settings made on a module node without an axis reach all axes of the module. That is why
    // slot 1 lists only Z and U as zero and slot 5 is missing from the list, while slot 3, set
    // axis by axis, still has Y and U at zero.
    EXPECT_NE(out.find("all zero: slot 1 Z U, slot 2 X Y Z U, slot 3 Y U, slot 4 X Y Z U, slot 6 X Y Z U, "
                       "slot 7 X Y Z U\n"),
              std::string::npos)
        << out;
    // This record was made by everySetting(2). Its filterInputs of 29 is 16 + 8 + 4 + 1: the box
    // worth 2 was ticked and then cleared by the second click on 1023.
    ASSERT_EQ(run({"show", file("mcx4_Config.ini"), "--slot", "3", "--axis", "Z"}, &out), 0);
    for (const char* line : {"  pulseModeSet      1      set\n",
                             "  pulseMode         3      \" PULSE (Falling Edge) / Dir +\"\n",
                             "  encoderChoice     3      \"CW/CCW\"\n",
                             "  limitMinusLogic   1      High\n",
                             "  limitStopMode     1      \"stop after decelerate\"\n",
                             "  servoOn           1      on\n",
                             "  filterInputs      29     \"EMG, LMT, ORG, SD\" + \"INP, ALM\" + \"EXP+/-\" + \"IN3\"\n",
                             "  filterDelay       3      \"1.024*10E-3\"\n",
                             "  vringValue        3000\n",
                             "  maxV              300000\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << '\n' << out;
}

TEST_F(DialogFiles, DifferFromTheZeroTableAndFromEachOther) {
    std::string out;
    EXPECT_EQ(run({"diff", file("zero.ini"), file("mcx4_Config.ini")}, &out), 1);
    // rfind with position 0 can match only at the start, so this asks for the first line of the
    // output: differences are listed from the lowest slot and the first field.
    EXPECT_EQ(out.rfind("slot 1 axis X pulseModeSet: 0 not set -> 1 set\n", 0), 0u) << out;
    // Both files were saved with the same settings in place, so the table written does not depend
    // on which module was selected.
    EXPECT_EQ(run({"diff", file("mcx4H_Config.ini"), file("mcx4_Config.ini")}, &out), 0) << out;
    EXPECT_EQ(run({"diff", file("mcx2_Config.ini"), file("mcx4_Config.ini")}, &out), 1);
    EXPECT_EQ(out.find("slot 1 "), std::string::npos) << out;  // slot 1 was saved in both
    // With slot 1 equal in both files, the first difference must be in slot 3, which was set after
    // mcx2_Config.ini had been saved.
    EXPECT_EQ(out.rfind("slot 3 axis X pulseModeSet: 0 not set -> 1 set\n", 0), 0u) << out;
}

TEST_F(DialogFiles, ExportAndImportGiveBackEveryByte) {
    // The loop variable is a std::string so that the suffixes below can be joined with +; the list
    // itself holds plain character pointers.
    for (const std::string name : {"mcx2_Config.ini", "mcx4_Config.ini", "mcx4H_Config.ini"}) {
        std::string json, err;
        ASSERT_EQ(run({"export", file(name)}, &json, &err), 0) << err;
        folder.write(name + ".json", json);
        ASSERT_EQ(run({"import", file(name + ".json"), file(name + ".back")}, nullptr, &err), 0) << err;
        // The imported copy goes to a new name, so the file saved by the dialog stays as it was
        // for the comparison.
        EXPECT_EQ(folder.read(name + ".back"), folder.read(name)) << name;
    }
}

} // namespace
} // namespace tarvo::cfgtool
