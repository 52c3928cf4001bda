// The renderer over one control of every kind: programmatic changes show on the widgets without
// dispatching anything, widget input becomes operator input exactly once, and input to disabled
// controls does nothing.
#include "Probe.h"

#include "platform/qt/ControlWidgets.h"
#include "platform/qt/ReportList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace tarvo::qt::test {
namespace {

using ui::Notify;

// The ids are plain ints, used for lookups on both sides: the dialog's controls and the window's
// widgets. The four radios run from 12 to 15 without a gap.
enum Id {
    kButton = 10,
    kCheck,
    kRadioOne,
    kRadioTwo,
    kRadioThree,
    kRadioOther,
    kEdit,
    kReadOnly,
    kCombo,
    kTree,
    kList,
    kPicture,
    kIcon,
    kPlainPicture,
};

constexpr std::uint32_t kTreeStyle = ui::style::TreeLines | ui::style::TreeLinesAtRoot |
                                     ui::style::TreeShowSelAlways | ui::style::TreeNoDragDrop |
                                     ui::style::Border;
constexpr std::uint32_t kListStyle =
    ui::style::ListReport | ui::style::ListNoSort | ui::style::ListNoLabelEdit | ui::style::Border;

// Built on the first call and shared as a constant afterwards, so a test that wants another layout
// has to copy it. The Group style on kRadioOne and again on kRadioOther splits the radios in two:
// One, Two and Three belong together and Other stands alone. kPlainPicture lacks the Notify style
// that kPicture and kIcon have.
const ui::DialogTemplate& kitchenSink() {
    static const ui::DialogTemplate tpl = [] {
        ui::DialogTemplate t;
        t.id = 500;
        t.caption = "Probe";
        t.w = 300;
        t.h = 200;
        t.font = {"System", 10};
        t.controls = {
            ui::button(kButton, "     Press", 5, 5, 50, 14),
            ui::checkBox(kCheck, "Check", 5, 22, 50, 10),
            ui::groupBox("Group", 2, 34, 55, 60),
            ui::radio(kRadioOne, "One", 5, 44, 40, 10, ui::style::Group),
            ui::radio(kRadioTwo, "Two", 5, 56, 40, 10),
            ui::radio(kRadioThree, "Three", 5, 68, 40, 10),
            ui::radio(kRadioOther, "Other", 5, 82, 40, 10, ui::style::Group),
            ui::edit(kEdit, 60, 5, 40, 14),
            ui::edit(kReadOnly, 60, 22, 40, 14,
                     ui::style::Border | ui::style::AutoHScroll | ui::style::ReadOnly),
            ui::comboBox(kCombo, {"A", "B", "C"}, 60, 40, 50, 60),
            ui::treeView(kTree, 120, 5, 80, 80, kTreeStyle),
            ui::listView(kList, 120, 90, 150, 80, kListStyle),
            ui::picture(kPicture, 136, 5, 100, 18, 16, ui::style::Notify),
            ui::icon(kIcon, 150, 30, 100, 20, 20, ui::style::Notify),
            ui::picture(kPlainPicture, 140, 60, 100, 18, 16),
            ui::label("Label", 5, 125, 40, 8),
        };
        return t;
    }();
    return tpl;
}

// googletest builds a new fixture for each test, so controls, selections and the log start fresh
// and no test leans on another. c() reaches the model side of a control and w() the widget side;
// the tests change one and compare the other.
class Renderer : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration and the three below are taken out
    // of the probe, so it has to stay first.
    ShownProbe probe{kitchenSink()};
    QtFixture& fx = probe.fx;
    ProbeDialog& dialog = probe.dialog;
    DialogWindow* window = probe.window;

    // A fatal failure in SetUp skips the test body, which is why the tests use window without a
    // null check.
    void SetUp() override { ASSERT_NE(window, nullptr); }
    ui::Control& c(int id) { return dialog.control(id); }
    template <class W>
    W* w(int id) {
        // The cast gives null both for an id without a widget and for a widget of another class.
        // Either is reported with the id, but the check is not fatal and the null goes back to the
        // caller.
        auto* widget = qobject_cast<W*>(window->widget(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // A tree of two modules with an axis each, as the program fills one.
    void fillTree() {
        // The tests count on the handles 1 to 4 in the order of insertion: Module A is 1, its axis
        // 2, Module B 3 and its axis 4.
        ui::Control& tree = c(kTree);
        // Two images of 16 pixels; the insertions below name them by their index in this list, 0
        // for a module and 1 for an axis.
        tree.setImageList({16, {152, 153}, ui::rgb(255, 255, 255)});
        const ui::TreeItem a = tree.insertItem(ui::kNoItem, "Module A", 0, 0);
        tree.insertItem(a, "Axis_X", 1, 1);
        // Both modules are expanded because a node under a collapsed parent has no rectangle to
        // click on, and the Down key would skip it.
        tree.expand(a);
        const ui::TreeItem b = tree.insertItem(ui::kNoItem, "Module B", 0, 0);
        tree.insertItem(b, "Axis_X", 1, 1);
        tree.expand(b);
    }
    QTreeWidgetItem* treeItem(ui::TreeItem h) {
        // The widget's items carry the model's handle under Qt::UserRole in column 0. The iterator
        // goes through the whole tree, children included, until that number matches; an unknown
        // handle gives null.
        QTreeWidgetItemIterator it(w<QTreeWidget>(kTree));
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == h) return *it;
        return nullptr;
    }
};

// One programmatic change and what must show afterwards. The name becomes part of the test's name,
// so it has to be unique in the table and made of letters, digits and underscores.
struct ProgrammaticCase {
    const char* name;
    std::function<void(ui::Dialog&)> change;
    std::function<void(DialogWindow&, ui::Dialog&)> check;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const ProgrammaticCase& c, std::ostream* os) { *os << c.name; }

// Does the work of the fixture's w() for the lambdas in the table, which have no fixture to call.
// It reports nothing when the cast gives null.
template <class W>
W* as(DialogWindow& win, int id) {
    return qobject_cast<W*>(win.widget(id));
}

// Each row runs on a dialog of its own, so a change may assume the untouched template and need not
// undo anything.
const ProgrammaticCase kProgrammatic[] = {
    {"ButtonText", [](ui::Dialog& d) { d.control(kButton).setText("      Servo OFF"); },
     [](DialogWindow& win, ui::Dialog&) {
         // The leading blanks are compared as well: the widget must show the text without trimming
         // it.
         EXPECT_EQ(as<QPushButton>(win, kButton)->text(), "      Servo OFF");
     }},
    {"EditText", [](ui::Dialog& d) { d.control(kEdit).setText("-2147483648"); },
     [](DialogWindow& win, ui::Dialog&) {
         EXPECT_EQ(as<QLineEdit>(win, kEdit)->text(), "-2147483648");
     }},
    {"ReadOnlyEditText", [](ui::Dialog& d) { d.control(kReadOnly).setText("125"); },
     [](DialogWindow& win, ui::Dialog&) {
         EXPECT_EQ(as<QLineEdit>(win, kReadOnly)->text(), "125");
         // Read-only bars the operator's typing, not the program's setText, and setting the text
         // must not lift it.
         EXPECT_TRUE(as<QLineEdit>(win, kReadOnly)->isReadOnly());
     }},
    {"Disable", [](ui::Dialog& d) { d.control(kCombo).setEnabled(false); },
     [](DialogWindow& win, ui::Dialog&) { EXPECT_FALSE(win.widget(kCombo)->isEnabled()); }},
    {"Hide", [](ui::Dialog& d) { d.control(kIcon).setVisible(false); },
     [](DialogWindow& win, ui::Dialog&) { EXPECT_TRUE(win.widget(kIcon)->isHidden()); }},
    {"Check", [](ui::Dialog& d) { d.control(kCheck).setChecked(true); },
     [](DialogWindow& win, ui::Dialog&) {
         EXPECT_TRUE(as<QAbstractButton>(win, kCheck)->isChecked());
     }},
    {"RadioCheckLeavesGroupAlone",
     [](ui::Dialog& d) {
         d.control(kRadioOne).setChecked(true);
         d.control(kRadioTwo).setChecked(true);  // programmatic: the group is not touched
     },
     [](DialogWindow& win, ui::Dialog&) {
         // Qt's radio buttons are auto-exclusive by default and would drop One as soon as Two is
         // checked. Both staying checked shows that the widgets follow the model and not a
         // grouping of their own.
         EXPECT_TRUE(as<QAbstractButton>(win, kRadioOne)->isChecked());
         EXPECT_TRUE(as<QAbstractButton>(win, kRadioTwo)->isChecked());
     }},
    {"ComboSelection", [](ui::Dialog& d) { d.control(kCombo).setSelection(2); },
     [](DialogWindow& win, ui::Dialog&) {
         EXPECT_EQ(as<QComboBox>(win, kCombo)->currentIndex(), 2);
         EXPECT_EQ(as<QComboBox>(win, kCombo)->currentText(), "C");
     }},
    {"ComboSelectionCleared",
     [](ui::Dialog& d) {
         // Selecting 1 first makes sure that the -1 comes from the second call and is not just the
         // initial state. The combo has the indexes 0 to 2, so 7 is out of range and clears the
         // selection instead of keeping 1 or stopping at 2.
         d.control(kCombo).setSelection(1);
         d.control(kCombo).setSelection(7);
     },
     [](DialogWindow& win, ui::Dialog&) {
         EXPECT_EQ(as<QComboBox>(win, kCombo)->currentIndex(), -1);
     }},
    {"ComboItemAdded", [](ui::Dialog& d) { d.control(kCombo).addItem("D"); },
     [](DialogWindow& win, ui::Dialog&) {
         EXPECT_EQ(as<QComboBox>(win, kCombo)->count(), 4);
         EXPECT_EQ(as<QComboBox>(win, kCombo)->itemText(3), "D");
         // A QComboBox may choose index 0 by itself when it is filled, so this also shows that
         // neither filling nor adding selects an item.
         EXPECT_EQ(as<QComboBox>(win, kCombo)->currentIndex(), -1);
     }},
    {"PictureImage", [](ui::Dialog& d) { d.control(kPicture).setImage(138); },
     [](DialogWindow& win, ui::Dialog&) {
         EXPECT_EQ(as<PictureWidget>(win, kPicture)->image(), 138);
     }},
    {"ListColumnsRowsAndColour",
     [](ui::Dialog& d) {
         ui::Control& list = d.control(kList);
         list.setTextColor(ui::rgb(255, 0, 0));
         list.setSmallImages({16, {133}, 0xFFFFFFFF});
         list.insertColumn(0, "Type", 50);
         list.insertColumn(1, "Command", 200);
         for (int i = 0; i < 3; ++i) {
             // Each row goes in at the top and pushes the earlier ones down, so the loop's 0, 1, 2
             // end up as "Fun 2", "Fun 1", "Fun 0". The second column is written through the
             // returned index, which is where the row really is.
             const int at = list.insertRow(0, "Fun " + std::to_string(i), 0);
             list.setRowText(at, 1, "mcx4MF_SET_V(3,2," + std::to_string(i) + ")");
         }
         // Index 3 is the end of the list at this point. No image is given, unlike in the loop, so
         // this is the row that must come out without an icon.
         list.insertRow(3, " 0");
         list.setRowSelected(3, true);
     },
     [](DialogWindow& win, ui::Dialog&) {
         auto* list = as<ReportList>(win, kList);
         EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "Type");
         EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), "Command");
         // At least the control's widths, widened to the tag with its image.
         EXPECT_GT(list->contentWidth(0), 50);
         // Column 0 was asked for at 50 but its content needs more, so the content decides. Column
         // 1 keeps its 200 unless its text is wider.
         EXPECT_EQ(list->columnWidth(0), list->contentWidth(0));
         EXPECT_EQ(list->columnWidth(1), std::max(200, list->contentWidth(1)));
         ASSERT_EQ(list->model()->rowCount(), 4);
         const char* tags[] = {"Fun 2", "Fun 1", "Fun 0", " 0"};
         for (int i = 0; i < 4; ++i) EXPECT_EQ(list->cellText(i, 0), tags[i]);
         EXPECT_EQ(list->cellText(0, 1), "mcx4MF_SET_V(3,2,2)");
         EXPECT_TRUE(list->rowIcon(0));
         EXPECT_FALSE(list->rowIcon(3));
         EXPECT_FALSE(list->rowSelected(0));
         EXPECT_TRUE(list->rowSelected(3));
         // The rows take the colour; the header and the scroll bars keep the palette's.
         EXPECT_EQ(list->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(),
                   QColor(255, 0, 0));
         EXPECT_NE(list->palette().color(QPalette::Text), QColor(255, 0, 0));
     }},
    {"Caption", [](ui::Dialog& d) { d.setCaption("Renamed"); },
     [](DialogWindow& win, ui::Dialog&) { EXPECT_EQ(win.windowTitle(), "Renamed"); }},
    {"Geometry", [](ui::Dialog& d) { d.moveWindow(10, 20, 400, 300); },
     [](DialogWindow& win, ui::Dialog&) {
         // In Qt pos() is the corner of the frame while size() leaves the frame out, so 10, 20
         // places the frame and 400 by 300 is the inner area.
         EXPECT_EQ(win.pos(), QPoint(10, 20));
         EXPECT_EQ(win.size(), QSize(400, 300));
     }},
    {"HideDialog", [](ui::Dialog& d) { d.hide(); },
     [](DialogWindow& win, ui::Dialog&) { EXPECT_FALSE(win.isVisible()); }},
};

class Programmatic : public Renderer, public ::testing::WithParamInterface<ProgrammaticCase> {};

// No event loop turn lies between the change and the check, so the renderer has to update the
// widget within the call itself. An update put off to a later event would fail here.
TEST_P(Programmatic, ShowsOnTheWidgetWithoutDispatching) {
    GetParam().change(dialog);
    GetParam().check(*window, dialog);
    EXPECT_TRUE(dialog.log.empty());
}

// The generator turns the case's name into the test's suffix; otherwise the cases would only be
// numbered.
INSTANTIATE_TEST_SUITE_P(Changes, Programmatic, ::testing::ValuesIn(kProgrammatic),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Renderer, TreeNodesAndProgrammaticSelectionShow) {
    fillTree();
    auto* tree = w<QTreeWidget>(kTree);
    // Fatal, because the lines below dereference the top-level items.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Module A");
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Axis_X");
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(tree->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(tree->iconSize(), QSize(16, 16));

    // The one notification a programmatic change sends is the model's own: a tree selection.
    c(kTree).selectItem(4);
    EXPECT_EQ(tree->currentItem(), treeItem(4));
    EXPECT_TRUE(treeItem(4)->isSelected());
    // Compared before the selection is cleared, so the test says nothing about a notification for
    // the clearing.
    EXPECT_EQ(dialog.log, (std::vector<Notification>{{kTree, Notify::TreeSelChanged}}));
    c(kTree).selectItem(ui::kNoItem);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
}

TEST_F(Renderer, ListShowsItsSelectionOnlyWithFocus) {
    ui::Control& list = c(kList);
    list.insertColumn(0, "NO", 60);
    list.insertRow(0, " 0");
    list.setRowSelected(0, true);
    auto* view = w<ReportList>(kList);
    // A widget has the focus only while its window is the active one, so without this the first
    // hasFocus() check would fail.
    QApplication::setActiveWindow(window);
    // A point of the selected row right of its text.
    auto colour = [&] {
        // The column is asked for at 60, so a point 50 from its left edge is past the short text "
        // 0" and still within the cell. What is read there is the row's background.
        const QRect r = view->visualRect(view->model()->index(0, 0));
        return view->viewport()->grab().toImage().pixelColor(r.left() + 50, r.center().y());
    };
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    const QColor focused = colour();
    w<QLineEdit>(kEdit)->setFocus();
    ASSERT_FALSE(view->hasFocus());
    const QColor unfocused = colour();
    // Unfocused, the selected row looks like any empty background, although the model still has it
    // selected, as the last check shows.
    EXPECT_EQ(unfocused, view->palette().color(QPalette::Base));
    EXPECT_NE(focused, unfocused);
    EXPECT_TRUE(view->rowSelected(0));
}

TEST_F(Renderer, CheckBoxClickTogglesOnce) {
    auto* box = w<QAbstractButton>(kCheck);
    // The box starts unchecked, so three clicks give true, false, true. If a click toggled both
    // widget and model independently, the state would fall back or the log would hold two entries;
    // clearing the log each round makes that visible.
    for (bool expected : {true, false, true}) {
        dialog.log.clear();
        // The click goes near the left edge, onto the indicator. A Qt check box reacts only on its
        // indicator and text, which need not reach the middle of a wide widget.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        EXPECT_EQ(c(kCheck).checked(), expected);
        EXPECT_EQ(box->isChecked(), expected);
        EXPECT_EQ(dialog.log, (std::vector<Notification>{{kCheck, Notify::Clicked}}));
    }
    // The keyboard's space bar is a click too.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(c(kCheck).checked());
    EXPECT_FALSE(box->isChecked());
}

TEST_F(Renderer, RadioClickUnchecksItsGroupOnly) {
    struct Step {
        int click;
        std::vector<int> checked;  // of the four radios, in id order
    };
    // The steps build on each other in one dialog. Other is checked first, so that each later
    // click in the first group can prove that it leaves the second group alone.
    const Step steps[] = {
        {kRadioOther, {kRadioOther}},
        {kRadioTwo, {kRadioTwo, kRadioOther}},
        {kRadioThree, {kRadioThree, kRadioOther}},
        {kRadioThree, {kRadioThree, kRadioOther}},  // clicking the checked one keeps it
        {kRadioOne, {kRadioOne, kRadioOther}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click);
        dialog.log.clear();
        auto* radio = w<QAbstractButton>(s.click);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        // One entry per click: the radio that loses its check sends nothing, and a click on the
        // radio already checked is still reported.
        EXPECT_EQ(dialog.log, (std::vector<Notification>{{s.click, Notify::Clicked}}));
        for (int id : {kRadioOne, kRadioTwo, kRadioThree, kRadioOther}) {
            const bool on = std::find(s.checked.begin(), s.checked.end(), id) != s.checked.end();
            EXPECT_EQ(c(id).checked(), on) << id;
            EXPECT_EQ(w<QAbstractButton>(id)->isChecked(), on) << id;
        }
    }
}

TEST_F(Renderer, TypingIsOneChangePerEdit) {
    auto* e = w<QLineEdit>(kEdit);
    e->setFocus();
    QTest::keyClicks(e, "-42");
    EXPECT_EQ(c(kEdit).text(), "-42");
    // The parentheses matter: this is the constructor with a count, giving three equal entries,
    // one for each key of "-42". The backspace then adds the fourth.
    EXPECT_EQ(dialog.log, (std::vector<Notification>(3, {kEdit, Notify::Change})));
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(c(kEdit).text(), "-4");
    EXPECT_EQ(dialog.log.size(), 4u);
}

TEST_F(Renderer, ReadOnlyEditTakesNoTyping) {
    c(kReadOnly).setText("7");
    auto* e = w<QLineEdit>(kReadOnly);
    e->setFocus();
    QTest::keyClicks(e, "12");
    EXPECT_EQ(c(kReadOnly).text(), "7");
    EXPECT_TRUE(dialog.log.empty());
}

TEST_F(Renderer, ChoosingAnItemSelectsItInTheModel) {
    auto* box = w<QComboBox>(kCombo);
    // Set by the program and therefore not logged, this fixes the start at 0, so that Down has to
    // land on 1 and the log holds only the operator's choice.
    c(kCombo).setSelection(0);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(c(kCombo).selection(), 1);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(dialog.log, (std::vector<Notification>{{kCombo, Notify::SelChange}}));
}

TEST_F(Renderer, ClickingATreeNodeSelectsItOnce) {
    fillTree();
    auto* tree = w<QTreeWidget>(kTree);
    const QRect r = tree->visualItemRect(treeItem(2));
    // A scroll area gets its mouse input through its viewport, and visualItemRect is in viewport
    // coordinates, so the click has to go there and not to the tree itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(c(kTree).selectedItem(), 2);
    EXPECT_EQ(dialog.log, (std::vector<Notification>{{kTree, Notify::TreeSelChanged}}));
    // The same node again changes nothing.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(dialog.log.size(), 1u);
    // The keyboard moves the selection as well.
    QTest::keyClick(tree, Qt::Key_Down);
    // Down moves to the next visible node, from the axis of Module A (2) to Module B (3).
    EXPECT_EQ(c(kTree).selectedItem(), 3);
    EXPECT_EQ(tree->currentItem(), treeItem(3));
    EXPECT_EQ(dialog.log.size(), 2u);
}

TEST_F(Renderer, PicturesReportClicksOnlyWhenAsked) {
    for (int id : {kPicture, kIcon, kPlainPicture}) {
        dialog.log.clear();
        QTest::mouseClick(window->widget(id), Qt::LeftButton);
        const bool reports = id != kPlainPicture;
        EXPECT_EQ(dialog.log.size(), reports ? 1u : 0u) << id;
    }
    // A press that is released outside the picture is no click.
    QWidget* pic = window->widget(kPicture);
    dialog.log.clear();
    QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(2, 2));
    // The release is delivered to the picture itself, only with a position 5 pixels past its right
    // edge. The widget must therefore look at the position and not take every release for a click.
    QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(pic->width() + 5, 2));
    EXPECT_TRUE(dialog.log.empty());
}

struct DisabledCase {
    const char* name;
    int id;
    std::function<void(DialogWindow&)> input;
};
void PrintTo(const DisabledCase& c, std::ostream* os) { *os << c.name; }

const DisabledCase kDisabled[] = {
    {"Button", kButton,
     [](DialogWindow& w) { QTest::mouseClick(w.widget(kButton), Qt::LeftButton); }},
    {"CheckBox", kCheck,
     [](DialogWindow& w) {
         QTest::mouseClick(w.widget(kCheck), Qt::LeftButton, {}, QPoint(6, 8));
     }},
    {"Radio", kRadioTwo,
     [](DialogWindow& w) {
         QTest::mouseClick(w.widget(kRadioTwo), Qt::LeftButton, {}, QPoint(6, 8));
     }},
    {"Picture", kPicture,
     [](DialogWindow& w) { QTest::mouseClick(w.widget(kPicture), Qt::LeftButton); }},
    {"Edit", kEdit, [](DialogWindow& w) { QTest::keyClicks(w.widget(kEdit), "5"); }},
    {"Combo", kCombo, [](DialogWindow& w) { QTest::keyClick(w.widget(kCombo), Qt::Key_Down); }},
    {"Tree", kTree,
     [](DialogWindow& w) {
         auto* tree = qobject_cast<QTreeWidget*>(w.widget(kTree));
         // The target is Module B, and nothing is selected beforehand, so a click or a key that
         // got through would show up as a selection. The nodes exist because the test fills the
         // tree first.
         QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                           tree->visualItemRect(tree->topLevelItem(1)).center());
         QTest::keyClick(tree, Qt::Key_Down);
     }},
};

class Disabled : public Renderer, public ::testing::WithParamInterface<DisabledCase> {};

TEST_P(Disabled, InputDoesNothing) {
    fillTree();
    const ui::Control& before = c(GetParam().id);
    // before and after refer to the same control, so the values are copied out here, ahead of the
    // input. Comparing the two references later would prove nothing.
    const bool checked = before.checked();
    const std::string text = before.text();
    const int selection = before.selection();
    const ui::TreeItem node = before.selectedItem();
    c(GetParam().id).setEnabled(false);
    GetParam().input(*window);
    // The log covers the whole test, so it also shows that filling the tree and disabling the
    // control dispatch nothing.
    EXPECT_TRUE(dialog.log.empty());
    const ui::Control& after = c(GetParam().id);
    EXPECT_EQ(after.checked(), checked);
    EXPECT_EQ(after.text(), text);
    EXPECT_EQ(after.selection(), selection);
    EXPECT_EQ(after.selectedItem(), node);
}

INSTANTIATE_TEST_SUITE_P(Controls, Disabled, ::testing::ValuesIn(kDisabled),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvo::qt::test
