// Programmatic changes to controls: they change state without dispatching anything, except a tree
// selection that really changes. Tree and report-list structure.
#include "TestDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvo::ui::testing {
namespace {

using Events = std::vector<std::string>;

// One change made by code rather than by the operator. The took check matters because a change
// that silently did nothing would also dispatch nothing and so pass.
struct ProgrammaticCase {
    const char* name;
    std::function<void(Dialog&)> change;
    std::function<bool(Dialog&)> took;  // the change is visible in the control's state
};

TEST(ProgrammaticChange, NeverDispatches) {
    // The cases run in order against one shared dialog, and some build on earlier ones: expand
    // needs the node from insertItem, and setRowText and setRowSelected need the row from
    // insertRow. Reordering them would leave roots().front() or rows()[0] without an element. The
    // checks for a size of 1 also rely on the tree and the list starting empty.
    const std::vector<ProgrammaticCase> cases{
        {"setText edit", [](Dialog& d) { d.control(kEditA).setText("42"); },
         [](Dialog& d) { return d.control(kEditA).text() == "42"; }},
        {"setText button", [](Dialog& d) { d.control(kOk).setText("Go"); },
         [](Dialog& d) { return d.control(kOk).text() == "Go"; }},
        {"setChecked check box", [](Dialog& d) { d.control(kCheck).setChecked(true); },
         [](Dialog& d) { return d.control(kCheck).checked(); }},
        {"setChecked radio", [](Dialog& d) { d.control(kRadioB2).setChecked(true); },
         [](Dialog& d) { return d.control(kRadioB2).checked(); }},
        {"setSelection", [](Dialog& d) { d.control(kCombo).setSelection(2); },
         [](Dialog& d) { return d.control(kCombo).selection() == 2; }},
        {"addItem", [](Dialog& d) { d.control(kCombo).addItem("four"); },
         [](Dialog& d) { return d.control(kCombo).items().back() == "four"; }},
        {"setEnabled", [](Dialog& d) { d.control(kOk).setEnabled(false); },
         [](Dialog& d) { return !d.control(kOk).enabled(); }},
        {"setVisible", [](Dialog& d) { d.control(kEditC).setVisible(false); },
         [](Dialog& d) { return !d.control(kEditC).visible(); }},
        {"setImage", [](Dialog& d) { d.control(kNotifyPicture).setImage(12); },
         [](Dialog& d) { return d.control(kNotifyPicture).image() == 12; }},
        {"setTextColor", [](Dialog& d) { d.control(kEditB).setTextColor(rgb(255, 0, 0)); },
         [](Dialog& d) { return d.control(kEditB).textColor() == 0xFF0000u; }},
        {"insertItem", [](Dialog& d) { d.control(kTree).insertItem(kNoItem, "node", 1, 2); },
         [](Dialog& d) { return d.control(kTree).roots().size() == 1; }},
        {"expand", [](Dialog& d) { d.control(kTree).expand(d.control(kTree).roots().front()); },
         [](Dialog& d) { return d.control(kTree).node(d.control(kTree).roots().front())->expanded; }},
        {"insertColumn", [](Dialog& d) { d.control(kList).insertColumn(0, "Tag", 40); },
         [](Dialog& d) { return d.control(kList).columns().size() == 1; }},
        {"insertRow", [](Dialog& d) { d.control(kList).insertRow(0, "row"); },
         [](Dialog& d) { return d.control(kList).rows().size() == 1; }},
        {"setRowText", [](Dialog& d) { d.control(kList).setRowText(0, 1, "cell"); },
         [](Dialog& d) { return d.control(kList).rows()[0].cells.at(1) == "cell"; }},
        {"setRowSelected", [](Dialog& d) { d.control(kList).setRowSelected(0, true); },
         [](Dialog& d) { return d.control(kList).rows()[0].selected; }},
        {"updateData write", [](Dialog& d) { static_cast<TestDialog&>(d).a = 77; d.updateData(false); },
         [](Dialog& d) { return d.control(kEditA).text() == "77"; }},
    };
    UiFixture f;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        tc.change(f.dialog);
        EXPECT_TRUE(tc.took(f.dialog));
        // The events are not cleared between cases, so a stray dispatch fails its own case and the
        // ones after it; the first trace names the cause.
        EXPECT_EQ(f.dialog.events, Events{});
    }
}

TEST(ProgrammaticChange, SetCheckedOnARadioLeavesItsGroupAlone) {
    UiFixture f;
    f.ctl(kRadioA1).setChecked(true);
    // Setting the second radio button does not clear the first, so code that uses setChecked has
    // to keep a group exclusive itself.
    f.ctl(kRadioA2).setChecked(true);
    EXPECT_TRUE(f.ctl(kRadioA1).checked());
    EXPECT_TRUE(f.ctl(kRadioA2).checked());
}

TEST(ProgrammaticChange, InvalidSelectionClearsIt) {
    UiFixture f;
    Control& combo = f.ctl(kCombo);
    EXPECT_TRUE(combo.setSelection(1));
    // Index 3 is one past the last item, since the case table above selects 2. A refused index
    // does not keep the old selection but drops it to -1, so a false result can still come with a
    // changed state. Passing -1 to clear on purpose returns false as well.
    EXPECT_FALSE(combo.setSelection(3));
    EXPECT_EQ(combo.selection(), -1);
    EXPECT_TRUE(combo.setSelection(0));
    EXPECT_FALSE(combo.setSelection(-1));
    EXPECT_EQ(combo.selection(), -1);
}

// Finding a control by identifier: the first template row with it, never a label without one, and
// nothing for an identifier the template lacks, whether the identifiers lie close together or far
// apart.
struct LookupCase {
    const char* name;
    std::vector<int> ids;  // template rows in order; kStaticId is a label
    std::vector<std::pair<int, int>> expect;  // identifier, row found (-1: none)
};

TEST(ControlLookup, FindsTheFirstRowWithTheIdentifier) {
    // kFar and -kFar lie 4,000,000,000 apart, more than a 32-bit int can hold. A lookup that
    // computes the span of the identifiers in int, or sizes a table by it, would break on the case
    // that uses them.
    constexpr int kFar = 2'000'000'000;
    // Rows count labels as well: in the labels case identifier 5 is the second template row and so
    // row 1. Absent identifiers are probed just outside the range, such as 1000 and 1004, and in a
    // gap inside it, such as -3 between -5 and -2.
    const std::vector<LookupCase> cases{
        {"close together", {1001, 1003, 1002}, {{1001, 0}, {1002, 2}, {1003, 1}, {1000, -1}, {1004, -1}}},
        {"duplicates", {7, 8, 7, 8}, {{7, 0}, {8, 1}, {9, -1}}},
        {"labels", {kStaticId, 5, kStaticId}, {{kStaticId, -1}, {5, 1}, {4, -1}, {0, -1}}},
        {"far apart", {1, kFar, -kFar, 1}, {{1, 0}, {kFar, 1}, {-kFar, 2}, {2, -1}, {kStaticId, -1}}},
        {"negative", {-5, -2, 3}, {{-5, 0}, {-2, 1}, {3, 2}, {kStaticId, -1}, {-3, -1}}},
        {"only labels", {kStaticId, kStaticId}, {{kStaticId, -1}, {0, -1}}},
        {"none", {}, {{0, -1}, {kStaticId, -1}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        DialogTemplate t;
        t.id = 501;
        t.w = t.h = 50;
        for (int id : tc.ids) t.controls.push_back(id == kStaticId ? label("L", 0, 0, 5, 5) : button(id, "B", 0, 0, 5, 5));
        VirtualClock clock;
        HeadlessHost host;
        EventLoop loop(clock, host);
        Dialog d(loop, t);
        // Controls exist from create() on. Before it, lookup finds nothing even for identifiers
        // that the template has.
        for (const auto& [id, row] : tc.expect) EXPECT_EQ(d.findControl(id), nullptr) << "before create, id " << id;
        d.create(nullptr);
        for (const auto& [id, row] : tc.expect) {
            Control* c = d.findControl(id);
            // Comparing pointers rather than identifiers makes a later duplicate fail: for 7, row
            // 2 has the right identifier but row 0 is expected.
            EXPECT_EQ(c, row < 0 ? nullptr : d.controls()[static_cast<std::size_t>(row)].get()) << "id " << id;
            if (row < 0) {
                // control() is the strict form of findControl(): it throws where the other returns
                // nullptr.
                EXPECT_THROW(d.control(id), std::out_of_range) << "id " << id;
            }
        }
    }
}

// Tree: r1 { c11 { g111 }, c12 }, r2 { c21 }, inserted interleaved so that handle order and display
// order differ.
struct SampleTree {
    TreeItem r1, r2, c11, c21, c12, g111;
    // A parent has to be inserted before its children, because its handle is passed to insertItem.
    // The tree must be empty beforehand, or the root lists and orders that the tests expect do not
    // match.
    explicit SampleTree(Control& t) {
        r1 = t.insertItem(kNoItem, "r1", 1, 2);
        r2 = t.insertItem(kNoItem, "r2", 3, 4);
        c11 = t.insertItem(r1, "c11", 5, 6);
        c21 = t.insertItem(r2, "c21", 7, 8);
        c12 = t.insertItem(r1, "c12", 9, 10);
        g111 = t.insertItem(c11, "g111", 11, 12);
    }
};

TEST(Tree, InsertKeepsOrderParentsAndChildren) {
    UiFixture f;
    Control& t = f.ctl(kTree);
    EXPECT_EQ(t.firstVisibleItem(), kNoItem);
    const SampleTree s(t);
    EXPECT_EQ(t.roots(), (std::vector<TreeItem>{s.r1, s.r2}));
    EXPECT_EQ(t.firstVisibleItem(), s.r1);
    EXPECT_EQ(t.node(s.r1)->children, (std::vector<TreeItem>{s.c11, s.c12}));
    EXPECT_EQ(t.node(s.r2)->children, (std::vector<TreeItem>{s.c21}));
    EXPECT_EQ(t.node(s.c11)->children, (std::vector<TreeItem>{s.g111}));
    EXPECT_TRUE(t.node(s.c12)->children.empty());

    // Each node has its own pair of image numbers, so a swapped image and selectedImage, or those
    // of another node, show up.
    struct Expected { TreeItem h; const char* text; int image, selectedImage; TreeItem parent; };
    for (const Expected& e : {Expected{s.r1, "r1", 1, 2, kNoItem}, Expected{s.r2, "r2", 3, 4, kNoItem},
                              Expected{s.c11, "c11", 5, 6, s.r1}, Expected{s.c21, "c21", 7, 8, s.r2},
                              Expected{s.c12, "c12", 9, 10, s.r1}, Expected{s.g111, "g111", 11, 12, s.c11}}) {
        SCOPED_TRACE(e.text);
        const TreeNode* n = t.node(e.h);
        ASSERT_NE(n, nullptr);
        // A real handle must differ from kNoItem, which means a root when given as parent and no
        // selection when given to selectItem.
        EXPECT_NE(e.h, kNoItem);
        EXPECT_EQ(n->handle, e.h);
        EXPECT_EQ(n->text, e.text);
        EXPECT_EQ(n->image, e.image);
        EXPECT_EQ(n->selectedImage, e.selectedImage);
        EXPECT_EQ(n->parent, e.parent);
        EXPECT_FALSE(n->expanded);
    }
}

TEST(Tree, ItemsInOrderIsDepthFirst) {
    UiFixture f;
    Control& t = f.ctl(kTree);
    EXPECT_TRUE(t.itemsInOrder().empty());
    const SampleTree s(t);
    // A node comes before its children, and its whole branch before its next sibling. g111 was
    // inserted last but comes third, so a plain walk in insertion order fails here.
    EXPECT_EQ(t.itemsInOrder(), (std::vector<TreeItem>{s.r1, s.c11, s.g111, s.c12, s.r2, s.c21}));
}

TEST(Tree, ExpandMarksOnlyThatNode) {
    UiFixture f;
    Control& t = f.ctl(kTree);
    const SampleTree s(t);
    // The parent r1 is collapsed at this point and stays so: expanding a node opens neither its
    // ancestors nor its children. The second call below shows that expand does not toggle.
    t.expand(s.c11);
    for (TreeItem h : t.itemsInOrder()) EXPECT_EQ(t.node(h)->expanded, h == s.c11) << h;
    t.expand(s.c11);
    EXPECT_TRUE(t.node(s.c11)->expanded);
}

TEST(Tree, BadHandlesFindNothingAndChangeNothing) {
    UiFixture f;
    Control& t = f.ctl(kTree);
    const SampleTree s(t);
    t.selectItem(s.c12);
    // Selecting c12 was a real change and logged an event. It has to go, so that the final check
    // sees only what the bad handles cause.
    f.dialog.events.clear();
    // g111 was inserted last, so the handle after it has not been given out.
    for (TreeItem bad : {kNoItem, -1, s.g111 + 1, 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(t.node(bad), nullptr);
        t.expand(bad);
        // For selectItem, kNoItem is a valid argument: it would clear the selection and notify,
        // and the check for c12 below would fail.
        if (bad != kNoItem) t.selectItem(bad);
        EXPECT_EQ(t.selectedItem(), s.c12);
    }
    for (TreeItem h : t.itemsInOrder()) EXPECT_FALSE(t.node(h)->expanded);
    EXPECT_TRUE(f.dialog.events.empty());
}

TEST(TreeSelection, DispatchesOnARealChangeOnly) {
    UiFixture f;
    Control& t = f.ctl(kTree);
    const SampleTree s(t);
    struct Step { TreeItem select; bool notifies; };
    // The selection starts empty, so the first step is a change. Going from a node to none
    // notifies too, with kNoItem as the new selection, but clearing again does not. The fifth step
    // returns to c11 and notifies again, because a handle is compared with the current selection
    // and not with earlier ones.
    const std::vector<Step> steps{
        {s.c11, true}, {s.c11, false}, {s.r2, true}, {s.r2, false}, {s.c11, true},
        {kNoItem, true}, {kNoItem, false}, {s.g111, true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        f.dialog.events.clear();
        t.selectItem(steps[i].select);
        EXPECT_EQ(t.selectedItem(), steps[i].select);
        // The handler already sees the new selection.
        const Events expected = steps[i].notifies ? Events{"tree sel=" + std::to_string(steps[i].select)} : Events{};
        EXPECT_EQ(f.dialog.events, expected);
    }
}

TEST(TreeSelection, OperatorSelectingTheSelectedNodeDoesNotNotify) {
    UiFixture f;
    Control& t = f.ctl(kTree);
    const SampleTree s(t);
    // Delivered does not mean that a handler ran: the second call returns it too, yet a single
    // event is logged.
    EXPECT_EQ(f.dialog.selectNode(kTree, s.c21), InputResult::Delivered);
    EXPECT_EQ(f.dialog.selectNode(kTree, s.c21), InputResult::Delivered);
    EXPECT_EQ(f.dialog.events, (Events{"tree sel=" + std::to_string(s.c21)}));
    EXPECT_EQ(t.selectedItem(), s.c21);
}

TEST(TreeSelection, HandlerThatSelectsAnotherNode) {
    UiFixture f;
    Control& t = f.ctl(kTree);
    const SampleTree s(t);
    // Selecting a module node moves the selection on to its first child, as the program's trees do.
    f.dialog.onTreeSelection = [&] {
        // Each selectItem in here dispatches at once and runs this handler again, nested in the
        // first call. r1 leads to c11 and c11 to g111, which has no children and so ends the
        // chain. The null check covers a cleared selection, for which node() returns nullptr.
        const TreeNode* n = t.node(t.selectedItem());
        if (n && !n->children.empty()) t.selectItem(n->children.front());
    };
    f.dialog.selectNode(kTree, s.r1);
    EXPECT_EQ(t.selectedItem(), s.g111);
    // The order shows that an event is logged before the hook runs. The other way round, the
    // innermost selection would be logged first.
    EXPECT_EQ(f.dialog.events, (Events{"tree sel=" + std::to_string(s.r1), "tree sel=" + std::to_string(s.c11),
                                       "tree sel=" + std::to_string(s.g111)}));

    // A handler that selects the node that is already selected ends the chain.
    f.dialog.events.clear();
    // The inner call stops because selecting the current node dispatches nothing. Without that
    // comparison in selectItem, the handler would call itself without end.
    f.dialog.onTreeSelection = [&] { t.selectItem(t.selectedItem()); };
    t.selectItem(s.c12);
    EXPECT_EQ(t.selectedItem(), s.c12);
    EXPECT_EQ(f.dialog.events, (Events{"tree sel=" + std::to_string(s.c12)}));
}

TEST(ReportList, InsertRowClampsTheIndex) {
    UiFixture f;
    Control& l = f.ctl(kList);
    struct Step { int index; const char* tag; int image; int placed; };
    // The list grows as a; a b; c a b; c d a b; c d a b e. Index 5 with one row present is cut to
    // 1 and -3 is raised to 0, and insertRow returns the place really used, which callers need for
    // a later setRowText. Index 4 equals the row count and simply appends.
    const std::vector<Step> steps{{0, "a", 1, 0}, {5, "b", 2, 1}, {-3, "c", kNoImage, 0}, {1, "d", 4, 1},
                                  {4, "e", 5, 4}};
    for (const Step& st : steps) EXPECT_EQ(l.insertRow(st.index, st.tag, st.image), st.placed) << st.tag;
    const std::vector<std::pair<std::string, int>> expected{{"c", kNoImage}, {"d", 4}, {"a", 1}, {"b", 2}, {"e", 5}};
    ASSERT_EQ(l.rows().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // A new row holds its tag as the single cell until setRowText adds more.
        EXPECT_EQ(l.rows()[i].cells, std::vector<std::string>{expected[i].first});
        EXPECT_EQ(l.rows()[i].image, expected[i].second);
        EXPECT_FALSE(l.rows()[i].selected);
    }
}

TEST(ReportList, SetRowTextFillsCellsAndIgnoresBadRows) {
    UiFixture f;
    Control& l = f.ctl(kList);
    l.insertRow(0, "tag0");
    l.insertRow(1, "tag1");
    // Writing past the last cell grows the row: cell 1 is filled with an empty string so that cell
    // 2 can hold the text. The list has no columns here, so cells do not depend on insertColumn.
    l.setRowText(1, 2, "far");
    l.setRowText(0, 1, "near");
    l.setRowText(0, 0, "retag");
    // A row index outside the list, unlike a column past the end, adds nothing; the call is
    // dropped, as it is for a negative column.
    l.setRowText(2, 1, "no row");
    l.setRowText(-1, 1, "no row");
    l.setRowText(0, -1, "no column");
    EXPECT_EQ(l.rows()[0].cells, (std::vector<std::string>{"retag", "near"}));
    EXPECT_EQ(l.rows()[1].cells, (std::vector<std::string>{"tag1", "", "far"}));
    EXPECT_EQ(l.rows().size(), 2u);
}

TEST(ReportList, SelectedStateIsPerRow) {
    UiFixture f;
    Control& l = f.ctl(kList);
    for (int i = 0; i < 4; ++i) l.insertRow(i, "r" + std::to_string(i));
    l.setRowSelected(1, true);
    // Selecting row 3 leaves row 1 selected, so several rows can be selected at once. Row 3 is
    // then cleared alone, which leaves row 1 as the only one.
    l.setRowSelected(3, true);
    l.setRowSelected(3, false);
    l.setRowSelected(7, true);
    l.setRowSelected(-1, true);
    std::vector<bool> selected;
    for (const auto& r : l.rows()) selected.push_back(r.selected);
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false, false}));
    // A row inserted before a selected one moves the selection with its row.
    l.insertRow(0, "new");
    // Rows are now new, r0, r1, r2, r3, so r1 has moved from index 1 to 2. The flag belongs to the
    // row and not to the position.
    EXPECT_TRUE(l.rows()[2].selected);
    EXPECT_EQ(l.rows()[2].cells[0], "r1");
}

TEST(ReportList, InsertColumnClampsTheIndex) {
    UiFixture f;
    Control& l = f.ctl(kList);
    // The first index, 3, is cut to 0 because there are no columns yet. The next two columns go in
    // front of it, -2 counting as 0, and 9 is cut to 3, the number of columns by then. The titles
    // name the final order, not the order of the calls.
    EXPECT_EQ(l.insertColumn(3, "second", 80), 0);
    EXPECT_EQ(l.insertColumn(0, "first", 40), 0);
    EXPECT_EQ(l.insertColumn(-2, "zeroth", 20), 0);
    EXPECT_EQ(l.insertColumn(9, "last", 60), 3);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& c : l.columns()) got.emplace_back(c.title, c.width);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"zeroth", 20}, {"first", 40}, {"second", 80}, {"last", 60}}));
}

} // namespace
} // namespace tarvo::ui::testing
