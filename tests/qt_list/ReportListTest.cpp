// The desktop report list over the command lists: what it shows, and that each added or changed row
// reaches the view as that one row (no reset, no comparison of the whole list).
#include "Probe.h"

#include "modules/CommandList.h"
#include "platform/qt/ReportList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QSignalSpy>

namespace tarvo::qt::test {
namespace {

// Adds rows through CommandList, or directly on the control, and checks what the Qt view and its
// model make of them. Each test starts from a fresh Shown, whose list has its columns set up but
// no rows. The expected values come in two kinds: the texts and states the view reports, and the
// model signals sent while rows are added. The signals matter because a reset would show the same
// rows in the end.
constexpr int kList = 10;

const ui::DialogTemplate& listTemplate() {
    static const ui::DialogTemplate t = [] {
        ui::DialogTemplate d;
        d.id = 900;
        d.caption = "List";
        d.w = 200;
        d.h = 160;
        d.font = {"System", 10};
        d.controls = {ui::listView(kList, 5, 5, 150, 140, ui::style::ListReport | ui::style::Border)};
        return d;
    }();
    return t;
}

// setupCommandList runs in the constructor, so the columns exist before a test adds its first row.
struct Shown : ShownProbe {
    modules::CommandList commands{dialog, kList, modules::CommandListVariant::BasicOperation};
    Shown() : ShownProbe(listTemplate()) { commands.setupCommandList(); }
    ReportList* view() { return qobject_cast<ReportList*>(window->widget(kList)); }
    // Renders each row as "first|second", with a star when the view shows it selected; " 2|b1*" is
    // row number 2 with the text b1, selected. It reads the view and not the control, so a change
    // that never reached the view shows up here.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (int r = 0; r < view()->model()->rowCount(); ++r)
            out.push_back((view()->cellText(r, 0) + "|" + view()->cellText(r, 1)).toStdString() +
                          (view()->rowSelected(r) ? "*" : ""));
        return out;
    }
};

TEST(ReportList, ShowsTheRunsAsTheControlHoldsThem) {
    Shown s;
    ASSERT_NE(s.view(), nullptr);
    EXPECT_EQ(s.view()->model()->headerData(0, Qt::Horizontal).toString(), "NO");
    EXPECT_EQ(s.view()->model()->headerData(1, Qt::Horizontal).toString(), "Command");
    // The second pass inserts above the first, so the texts ending in 1 come out on top. The rows
    // numbered 0 and 2 are selected, those numbered 1 are not.
    for (int run = 0; run < 2; ++run) {
        s.commands.addRow(0);
        s.commands.addRow(1, "a" + std::to_string(run));
        s.commands.addRow(2, "b" + std::to_string(run));
    }
    EXPECT_EQ(s.shown(), (std::vector<std::string>{" 0|*", " 1|a1", " 2|b1*", " 0|*", " 1|a0", " 2|b0*"}));
}

TEST(ReportList, EachRowReachesTheViewAsOneRow) {
    Shown s;
    // Fills the list before the spies exist, so they count only the two rows added afterwards. i %
    // 7 makes runs of rows 0 to 6.
    for (int i = 0; i < 1000; ++i) s.commands.addRow(i % 7, "x");
    QSignalSpy inserted(s.view()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(s.view()->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(s.view()->model(), &QAbstractItemModel::modelReset);
    s.commands.addRow(0);
    s.commands.addRow(1, "mcx4MF_SET_V(3,2,20000)");
    EXPECT_EQ(reset.count(), 0);
    // rowsInserted carries the parent, the first row and the last row, so arguments 1 and 2 give
    // the range: 0 to 0 for the first row added, then a range starting at 1.
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 0);
    EXPECT_EQ(inserted[1][1].toInt(), 1);
    // The text and the selected state of a row: changes of that row only.
    ASSERT_EQ(changed.count(), 2);
    // dataChanged carries the top left and bottom right index. Equal rows mean the change spans a
    // single row, and the limit of 1 keeps it to the two new rows.
    for (const auto& c : changed) {
        EXPECT_EQ(c[0].toModelIndex().row(), c[1].toModelIndex().row());
        EXPECT_LE(c[0].toModelIndex().row(), 1);
    }
    EXPECT_EQ(s.view()->model()->rowCount(), 1002);
    EXPECT_EQ(s.view()->cellText(1, 1), "mcx4MF_SET_V(3,2,20000)");
    EXPECT_TRUE(s.view()->rowSelected(0));
    EXPECT_FALSE(s.view()->rowSelected(1));
}

TEST(ReportList, ColumnsAndImagesShowAgainWholly) {
    Shown s;
    s.commands.addRow(0);
    ui::Control& list = s.dialog.control(kList);
    list.setSmallImages({16, {133}, 0xFFFFFFFF});
    // The new row has image 0 and takes index 0, so the earlier row, added without an image, moves
    // to 1. That is why only row 0 has an icon below.
    const int at = list.insertRow(0, "Fun 0", 0);
    list.setRowText(at, 1, "text");
    EXPECT_TRUE(s.view()->rowIcon(0));
    EXPECT_FALSE(s.view()->rowIcon(1));
    // A column is as wide as the control asks or as its contents need, whichever is more.
    for (int c : {0, 1})
        EXPECT_EQ(s.view()->columnWidth(c), std::max(list.columns()[c].width, s.view()->contentWidth(c)));
    // Inserting a column after rows exist must leave them in place: both rows keep their first two
    // cells, and the older one its selection.
    list.insertColumn(2, "More", 40);
    EXPECT_EQ(s.view()->model()->columnCount(), 3);
    EXPECT_EQ(s.shown(), (std::vector<std::string>{"Fun 0|text", " 0|*"}));
}

} // namespace
} // namespace tarvo::qt::test
