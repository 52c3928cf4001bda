#include "modules/CommandList.h"
#include "Fixture.h"

#include <gtest/gtest.h>

namespace tarvo::modules {
namespace {

using testing::ModulesFixture;

// The first column gets width / divisor and the second (divisor - 1) * width / divisor. At 240
// pixels a divisor of 5 gives 48 and 192, and a divisor of 6 gives 40 and 200.
struct SetupCase {
    CommandListVariant variant;
    const char* title0;
    int divisor;
};

TEST(CommandList, SetupColumnsWidthsAndColour) {
    // The list is 137 dialog units wide at 10 points: 240 pixels.
    const SetupCase cases[] = {
        {CommandListVariant::Configuration, "Type", 5},
        {CommandListVariant::BasicOperation, "NO", 6},
        {CommandListVariant::AdvancedFeature, "NO", 5},
    };
    for (const auto& c : cases) {
        ModulesFixture f;
        CommandList list(f.dialog, testing::kListId, c.variant);
        list.setupCommandList();
        const int w = f.dialog.controlRect(testing::kListId).w;
        // A failed assertion leaves the whole test, not just this case, so the expected widths are
        // never worked out from a wrong control width.
        ASSERT_EQ(w, 240);
        ASSERT_EQ(f.list().columns().size(), 2u);
        EXPECT_EQ(f.list().columns()[0].title, c.title0);
        EXPECT_EQ(f.list().columns()[1].title, "Command");
        EXPECT_EQ(f.list().columns()[0].width, w / c.divisor);
        EXPECT_EQ(f.list().columns()[1].width, (c.divisor - 1) * w / c.divisor);
        EXPECT_EQ(f.list().textColor(), ui::rgb(255, 0, 0));
    }
}

TEST(CommandList, WidthsTruncate) {
    // 163 dialog units at 10 points: 285 pixels; 285 / 5 = 57, 4 * 285 / 5 = 228.
    static const ui::DialogTemplate t{901, "Narrow", 300, 300, {"System", 10},
                                      {ui::listView(1010, 7, 166, 163, 143, ui::style::ListReport)}};
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    ui::EventLoop loop(clock, host);
    ui::Dialog d(loop, t);
    d.create(nullptr);
    CommandList list(d, 1010, CommandListVariant::Configuration);
    // The first argument becomes the large image list and the second the small one; the last two
    // checks would catch a swap.
    list.setupCommandList(ui::ImageList{32, {134}, 0xFFFFFFFF}, ui::ImageList{16, {133}, 0xFFFFFFFF});
    EXPECT_EQ(d.control(1010).columns()[0].width, 57);
    EXPECT_EQ(d.control(1010).columns()[1].width, 228);
    EXPECT_EQ(d.control(1010).smallImages().images, std::vector<int>{133});
    EXPECT_EQ(d.control(1010).largeImages().images, std::vector<int>{134});
}

TEST(CommandList, ConfigurationRowsGoOnTopTaggedWithTheRunningCounter) {
    ModulesFixture f;
    CommandList list(f.dialog, testing::kListId, CommandListVariant::Configuration);
    list.setupCommandList();
    // Each append goes in at the top and takes the counter's value before it is raised, so the
    // first command ends at the bottom as "Fun 0" and the counter stops at 3.
    for (const char* text : {"mcx4MF_SET_PULSE_MODE(3,2,2)", "mcx4MF_SET_NHOME(3,2,1)", "mcx4MF_AVTRI_ENABLE(3,2)"}) {
        list.commandText = text;
        list.appendCommand();
    }
    const auto& rows = f.list().rows();
    ASSERT_EQ(rows.size(), 3u);
    const char* tags[] = {"Fun 2", "Fun 1", "Fun 0"};
    const char* texts[] = {"mcx4MF_AVTRI_ENABLE(3,2)", "mcx4MF_SET_NHOME(3,2,1)", "mcx4MF_SET_PULSE_MODE(3,2,2)"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].cells[0], tags[i]);
        EXPECT_EQ(rows[i].cells[1], texts[i]);
        EXPECT_EQ(rows[i].image, 0);
        EXPECT_FALSE(rows[i].selected);
    }
    EXPECT_EQ(list.funCounter, 3);
}

// The counter goes on from its largest value to its smallest, in both ways of adding rows.
TEST(CommandList, TheCounterGoesOnPastItsLargestValue) {
    ModulesFixture f;
    CommandList list(f.dialog, testing::kListId, CommandListVariant::Configuration);
    list.setupCommandList();
    list.funCounter = 2147483647;
    list.commandText = "mcx4MF_SET_NHOME(3,2,1)";
    list.appendCommand();
    list.addRun({"mcx4MF_STOP_SLOWLY(3,15)"});
    EXPECT_EQ(list.funCounter, -2147483647);
    const auto& rows = f.list().rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[0], "Fun -2147483648");
    EXPECT_EQ(rows[1].cells[0], "Fun 2147483647");
}

TEST(CommandList, RunsStackAtTheTopWithEvenRowsSelected) {
    ModulesFixture f;
    CommandList list(f.dialog, testing::kListId, CommandListVariant::BasicOperation);
    list.setupCommandList();
    auto run = [&](int calls, const std::string& prefix) {
        // Row 0 opens a run at the top with a tag and no text. Row n then lands at index n, which
        // keeps the run in call order and pushes earlier runs down.
        list.addRow(0);
        for (int n = 1; n <= calls; ++n) list.addRow(n, prefix + std::to_string(n));
    };
    run(5, "a");
    run(3, "b");
    const auto& rows = f.list().rows();
    ASSERT_EQ(rows.size(), 10u);
    const char* expected[][2] = {{" 0", ""},   {" 1", "b1"}, {" 2", "b2"}, {" 3", "b3"}, {" 0", ""},
                                 {" 1", "a1"}, {" 2", "a2"}, {" 3", "a3"}, {" 4", "a4"}, {" 5", "a5"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].cells[0], expected[i][0]);
        // A row 0 may hold just its tag cell, so a second cell that isn't there reads as empty.
        EXPECT_EQ(rows[i].cells.size() > 1 ? rows[i].cells[1] : "", expected[i][1]);
        EXPECT_EQ(rows[i].image, ui::kNoImage);
        // The tag ends in the row number, and a run here has at most five calls, so one digit is
        // enough to recover it.
        const int n = rows[i].cells[0].back() - '0';
        EXPECT_EQ(rows[i].selected, n % 2 == 0);
    }
}

// A run of several calls from outside the dialog's own buttons, in each list's own form, above
// what was there: rows 0 to n in the run lists; one "Fun" number for all rows, in call order, in
// the Configuration list. An empty run adds nothing.
TEST(CommandList, AddRunTakesEachListsForm) {
    struct Case {
        CommandListVariant variant;
        std::vector<std::vector<std::string>> rows;  // tag, text, image, selected; from the top
        std::int32_t funCounterAfter;
    };
    const Case cases[] = {
        {CommandListVariant::BasicOperation,
         {{" 0", "", "-1", "1"}, {" 1", "s1", "-1", "0"}, {" 2", "s2", "-1", "1"}, {" 0", "", "-1", "1"},
          {" 1", "old", "-1", "0"}},
         0},
        {CommandListVariant::AdvancedFeature,
         {{" 0", "", "-1", "1"}, {" 1", "s1", "-1", "0"}, {" 2", "s2", "-1", "1"}, {" 0", "", "-1", "1"},
          {" 1", "old", "-1", "0"}},
         0},
        {CommandListVariant::Configuration,
         {{"Fun 1", "s1", "0", "0"}, {"Fun 1", "s2", "0", "0"}, {"Fun 0", "old", "0", "0"}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        ModulesFixture f;
        CommandList list(f.dialog, testing::kListId, c.variant);
        list.setupCommandList();
        if (c.variant == CommandListVariant::Configuration) {
            list.commandText = "old";
            list.appendCommand();
        } else {
            list.addRow(0);
            list.addRow(1, "old");
        }
        // The empty run goes first so that a trace of it would show: a stray row 0 would make six
        // rows in the run lists, and a used-up number would tag the next run "Fun 2".
        list.addRun({});
        list.addRun({"s1", "s2"});
        const auto& rows = f.list().rows();
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].cells[0], c.rows[i][0]);
            EXPECT_EQ(rows[i].cells.size() > 1 ? rows[i].cells[1] : "", c.rows[i][1]);
            EXPECT_EQ(std::to_string(rows[i].image), c.rows[i][2]);
            EXPECT_EQ(rows[i].selected ? "1" : "0", c.rows[i][3]);
        }
        // In the Configuration list "old" takes 0 and the run takes 1 for both of its rows, which
        // leaves 2. The run lists never move the counter.
        EXPECT_EQ(list.funCounter, c.funCounterAfter);
    }
}

} // namespace
} // namespace tarvo::modules
