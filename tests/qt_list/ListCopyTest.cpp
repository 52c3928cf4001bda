// The command lists as text: the operator's selection, Ctrl+C and the context menu, and the whole
// list saved as tab-separated text or CSV.
#include "Probe.h"
#include "TempFolder.h"

#include "modules/CommandList.h"
#include "platform/qt/ListCopy.h"
#include "platform/qt/ReportList.h"
#include "platform/qt/SaveFile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvo::qt::test {
namespace {

// Shows a command list in a real window, drives it with the mouse, keys and menu actions, and
// checks the text that comes out on the clipboard or in a file. Each list test builds its own
// Lists, which fills the control through CommandList; the view then shows those rows and takes the
// operator's input. Saving goes through a chooser that the test installs in place of asking the
// operator. That chooser refers to the test's locals, so it is taken away again at the end.
constexpr int kList = 10;

// One template, made on the first call and returned by reference, so it outlives the dialogs built
// from it.
const ui::DialogTemplate& listTemplate() {
    static const ui::DialogTemplate t = [] {
        ui::DialogTemplate d;
        d.id = 901;
        d.caption = "Basic Operation";
        d.w = 260;
        d.h = 200;
        d.font = {"System", 10};
        d.controls = {ui::listView(kList, 5, 5, 250, 190, ui::style::ListReport | ui::style::Border)};
        return d;
    }();
    return t;
}

// A Basic Operation list with two runs: " 0", " 1 a1", " 2 b,1" above " 0", " 1 a0", " 2 b,0".
struct Lists : ShownProbe {
    // The base class is constructed before this member, so the dialog already exists when the
    // command list takes it.
    modules::CommandList commands{dialog, kList, modules::CommandListVariant::BasicOperation};
    Lists() : ShownProbe(listTemplate()) {
        commands.setupCommandList();
        // A row goes in at the index of its number, so the second run lands above the first and
        // pushes it down: run 1 fills rows 0 to 2, run 0 rows 3 to 5. The comma and quotes in row
        // 2 make CSV quote that field.
        for (int run = 0; run < 2; ++run) {
            commands.addRow(0);
            commands.addRow(1, "a" + std::to_string(run));
            commands.addRow(2, "b,\"" + std::to_string(run) + "\"");
        }
        // Clicks aim at the rows' rectangles, so the window must be large enough to show all the
        // rows.
        window->resize(600, 500);
        window->show();
        view()->setFocus();
    }
    // Gives null when the widget for kList is not a ReportList; the helpers and tests here use the
    // result unchecked.
    ReportList* view() { return qobject_cast<ReportList*>(window->widget(kList)); }
    // Aims at the middle of the row's Command cell. The click goes to the viewport because
    // visualRect is in viewport coordinates.
    void clickRow(int row, Qt::KeyboardModifiers mods = {}) {
        const QRect r = view()->visualRect(view()->model()->index(row, 1));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, mods, r.center());
    }
    // The clipboard is seeded first, so a Ctrl+C that copies nothing returns "untouched" and not
    // the text of the step before.
    QString copied() {
        QApplication::clipboard()->setText("untouched");
        QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
};

// Binary mode keeps "\r\n" as it is in the file, which the CSV cases compare. A file that cannot
// be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A comma, quote, LF or CR puts a field in quotes, and an inner quote is doubled: say "hi" becomes
// "say ""hi""". Spaces, even leading ones, need no quotes, and an empty field stays empty.
TEST(ListCopy, CsvFieldsAsRfc4180) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"mcx4MF_SET_V(3,2,20000)", "\"mcx4MF_SET_V(3,2,20000)\""},
        {"Fun 2", "Fun 2"},
        {"", ""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {" 0", " 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(csvField(c.in), c.out) << c.in;
}

TEST(ListCopy, CopiesTheRowsShownSelectedAsTheyAreShown) {
    Lists s;
    // Before the operator selects: the rows the control has selected (the even ones of each run).
    EXPECT_EQ(s.copied(), " 0\t\n 2\tb,\"1\"\n 0\t\n 2\tb,\"0\"\n");
    // The steps share one list, so each starts from the selection the last one left. After the
    // click on 1 and the Ctrl click on 3, Shift on 5 adds rows 3 to 5 and keeps row 1, which gives
    // rows 1, 3, 4 and 5. The last plain click drops them all for row 2.
    struct Step {
        int row;
        Qt::KeyboardModifiers mods;
        QString copied;
    } steps[] = {
        {1, {}, " 1\ta1\n"},                                      // a click replaces the selection
        {3, Qt::ControlModifier, " 1\ta1\n 0\t\n"},               // Ctrl adds a row, in list order
        {5, Qt::ShiftModifier, " 1\ta1\n 0\t\n 1\ta0\n 2\tb,\"0\"\n"},  // Shift: a range from row 3
        {2, {}, " 2\tb,\"1\"\n"},
    };
    for (const Step& st : steps) {
        s.clickRow(st.row, st.mods);
        EXPECT_EQ(s.copied(), st.copied) << "after row " << st.row;
    }
    // Row 0 is one of the rows the control itself has selected, yet once the operator has made a
    // selection the view goes by that alone.
    EXPECT_FALSE(s.view()->rowSelected(0));  // the control's state no longer shows
    QTest::keyClick(s.view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(s.copied(), " 0\t\n 1\ta1\n 2\tb,\"1\"\n 0\t\n 1\ta0\n 2\tb,\"0\"\n");
    // A row added at the top moves the selection down with the rows it was on.
    s.clickRow(1);
    // The new row goes in at 0, so the clicked row moves from 1 to 2. The copy still gives its
    // text, and the new row does not join it although the control marks such a row selected.
    s.commands.addRow(0);
    EXPECT_EQ(s.copied(), " 1\ta1\n");
    // The control's rows are untouched by all of this.
    EXPECT_TRUE(s.dialog.control(kList).rows()[1].selected);
}

TEST(ListCopy, ContextMenuCopiesAndSelectsAll) {
    Lists s;
    // With this policy Qt builds the context menu from the widget's own actions, so checking and
    // triggering those covers the menu without opening it.
    EXPECT_EQ(s.view()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList names;
    for (QAction* a : s.view()->actions()) names << a->text();
    // Must stop the test on a mismatch, because the lines below pick the actions by position.
    ASSERT_EQ(names, (QStringList{"&Copy", "Select &All", "&Save List As..."}));
    s.view()->actions()[1]->trigger();
    QApplication::clipboard()->setText("untouched");
    s.view()->actions()[0]->trigger();
    // Each copied row ends in one newline, so six means all six rows; the seeded "untouched" would
    // count as none.
    EXPECT_EQ(QApplication::clipboard()->text().count('\n'), 6);
}

// Saving ignores the selection and adds a line of column titles, which a copy lacks. Text ends its
// lines with LF and leaves quotes alone; CSV ends them with CRLF and quotes, so b,"1" becomes
// "b,""1""". A name without a suffix gets one from the filter: 0 gives .txt, 1 gives .csv.
TEST(ListCopy, SavesTheWholeListAsTextOrCsv) {
    Lists s;
    testing::TempFolder folder;
    struct Case {
        QString name;
        int filter;
        std::string file;
        std::string content;
    } cases[] = {
        {"plain", 0, "plain.txt",
         "NO\tCommand\n 0\t\n 1\ta1\n 2\tb,\"1\"\n 0\t\n 1\ta0\n 2\tb,\"0\"\n"},
        {"sheet", 1, "sheet.csv",
         "NO,Command\r\n 0,\r\n 1,a1\r\n 2,\"b,\"\"1\"\"\"\r\n 0,\r\n 1,a0\r\n 2,\"b,\"\"0\"\"\"\r\n"},
        // The name's own suffix decides, whatever filter was chosen.
        {"named.csv", 0, "named.csv",
         "NO,Command\r\n 0,\r\n 1,a1\r\n 2,\"b,\"\"1\"\"\"\r\n 0,\r\n 1,a0\r\n 2,\"b,\"\"0\"\"\"\r\n"},
    };
    QString offered;
    for (const Case& c : cases) {
        // Set anew for each case because it answers with that case's name and filter.
        setSaveChooser([&](QWidget*, const QString&, const QString& o, const QStringList& filters) {
            offered = o;
            EXPECT_EQ(filters.size(), 2);
            return std::optional<SaveChoice>(SaveChoice{QString::fromStdString(folder.path()) + '/' + c.name, c.filter});
        });
        EXPECT_TRUE(saveListAs(*s.view())) << c.file;
        EXPECT_EQ(readAll(folder.path() + "/" + c.file), c.content) << c.file;
    }
    // Holds the name offered in the last case; the proposal ends in .txt even though that case
    // then chose a .csv name.
    EXPECT_TRUE(offered.contains("basic-operation-commands-")) << offered.toStdString();
    EXPECT_TRUE(offered.endsWith(".txt"));
    setSaveChooser({});
}

// The first two paths cannot be written: one lies in a folder that does not exist, the other is
// itself a folder. saveListAs returns false for a failure and for a cancel alike, so only the
// teller tells them apart.
TEST(ListCopy, AFailedSaveSaysSoAndLeavesWhatWasThere) {
    Lists s;
    testing::TempFolder folder;
    const std::string target = folder.path() + "/kept.txt";
    // The temporary stream closes at the end of this statement, so "old" is on disk before any
    // save is tried.
    std::ofstream(target) << "old";
    std::filesystem::create_directory(folder.path() + "/folder.txt");
    std::string told;
    setSaveFailedTeller([&](QWidget*, const std::string& m) { told = m; });
    struct Case {
        std::string path;
        bool cancelled;
    } cases[] = {
        {folder.path() + "/missing/list.txt", false},
        {folder.path() + "/folder.txt", false},
        {target, true},          // cancelled: nothing happens
    };
    for (const Case& c : cases) {
        // Emptied for each case, or the message of an earlier failure would make the cancelled one
        // look as if it had spoken.
        told.clear();
        setSaveChooser([&](QWidget*, const QString&, const QString&, const QStringList&) {
            return c.cancelled ? std::nullopt
                               : std::optional<SaveChoice>(SaveChoice{QString::fromStdString(c.path), 0});
        });
        EXPECT_FALSE(saveListAs(*s.view()));
        if (c.cancelled) {
            EXPECT_TRUE(told.empty());
        } else {
            EXPECT_NE(told.find("Cannot save " + c.path), std::string::npos) << told;
            EXPECT_NE(told.find("Nothing was written"), std::string::npos) << told;
        }
    }
    EXPECT_EQ(readAll(target), "old");
    setSaveChooser({});
    setSaveFailedTeller({});
}

} // namespace
} // namespace tarvo::qt::test
