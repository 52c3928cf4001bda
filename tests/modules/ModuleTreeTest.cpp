/*
 * Tests the path from a scanned rack to a module tree and from a tree node to the selection that
 * the dialogs share. Discovery reads the rack, stores codes and labels in the state, registers and
 * resets each known module and builds the first tree; further trees are filled from the state
 * alone. Selecting a node then writes slot, mask, index and texts to the state through
 * applySelection, and resyncTree moves another tree to match. Discovery has to run first, since
 * the later steps work from the codes and texts it leaves behind.
 */
#include "modules/ModuleTree.h"
#include "Fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvo::modules {
namespace {

using testing::ModulesFixture;

// The tree as text: module nodes, axis nodes indented, selection marked with '*'.
std::string treeText(const ui::Control& tree) {
    std::ostringstream s;
    for (ui::TreeItem h : tree.itemsInOrder()) {
        const ui::TreeNode* n = tree.node(h);
        // A node with a parent is an axis: it gets the indent and no expansion sign. A module
        // shows + when expanded and - when not.
        s << (n->parent ? "  " : "") << n->text << (n->parent ? "" : (n->expanded ? " +" : " -"))
          << (tree.selectedItem() == h ? " *" : "") << '\n';
    }
    return s.str();
}

// The slot number is used as the index as it stands, so slot 1 is r[1], and codes are cut to one
// byte.
backplane::Rack rackOf(std::initializer_list<std::pair<int, int>> slots) {
    backplane::Rack r;
    for (auto [slot, code] : slots) r[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(code);
    return r;
}

// The tree is in the notation of treeText and the calls are in recorded order. When both are
// empty, discovery must add no node and call no library.
struct RackCase {
    const char* name;
    backplane::Rack rack;
    std::string tree;
    std::vector<std::string> calls;
};

TEST(Discovery, RegistersResetsLabelsAndBuildsTheTreeInSlotOrder) {
    const RackCase cases[] = {
        {"two-axis and four-axis", rackOf({{2, 'R'}, {5, 'E'}}),
         "MCX-2 in Slot:2 +\n  Axis_X\n  Axis_Y\nMCX-4 in Slot:5 +\n  Axis_X\n  Axis_Y\n  Axis_Z\n  Axis_U\n",
         {"mcx2MF_REGISTRATION(2,2)", "mcx2MF_RESET_CARD(2)", "mcx4MF_REGISTRATION(5,5)",
          "mcx4MF_RESET_CARD(5)"}},
        {"every family, unknown bytes between", rackOf({{1, 'U'}, {2, 67}, {3, 'S'}, {4, 0xFF}, {6, 'D'}, {7, 'R'}}),
         "MCX-4A in Slot:1 +\n  Axis_X\n  Axis_Y\n  Axis_Z\n  Axis_U\n"
         "MCX-4F in Slot:3 +\n  Axis_X\n  Axis_Y\n  Axis_Z\n  Axis_U\n"
         "MCX-4H in Slot:6 +\n  Axis_X\n  Axis_Y\n  Axis_Z\n  Axis_U\n"
         "MCX-2 in Slot:7 +\n  Axis_X\n  Axis_Y\n",
         {"mcx4H_REGISTRATION(1,1)", "mcx4H_RESET_CARD(1)", "mcx4MF_REGISTRATION(3,3)",
          "mcx4MF_RESET_CARD(3)", "mcx4H_REGISTRATION(6,6)", "mcx4H_RESET_CARD(6)",
          "mcx2MF_REGISTRATION(7,7)", "mcx2MF_RESET_CARD(7)"}},
        {"empty rack", rackOf({}), "", {}},
        {"only bytes that are no module", rackOf({{1, 'C'}, {5, 'e'}, {7, 0xFF}}), "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModulesFixture f;
        backplane::SimulatedBackplane bus(c.rack);
        discoverModules(f.state, bus, f.access, f.tree());
        EXPECT_EQ(treeText(f.tree()), c.tree);
        EXPECT_EQ(f.recorder.takeNew(), c.calls);
        // Discovery ends with the last slot as the current one, whatever the rack holds, even when
        // it is empty.
        EXPECT_EQ(f.state.currentSlot, 7);
        for (std::size_t slot = 1; slot <= 7; ++slot) {
            // Codes are stored as read, including bytes that are no module; a byte such as 'C'
            // gets an empty label and no node.
            EXPECT_EQ(f.state.moduleCodes[slot], c.rack[slot]) << "slot " << slot;
            EXPECT_EQ(f.state.moduleLabels[slot], moduleLabel(c.rack[slot], static_cast<int>(slot)));
        }
        // A selection made while building would raise a notification, and a dialog that answers it
        // with applySelection would overwrite the shared selection.
        EXPECT_EQ(f.tree().selectedItem(), ui::kNoItem);
        EXPECT_EQ(f.dialog.selectionNotifications, 0);
    }
}

TEST(Discovery, RegisteredModulesAnswerAndOthersDoNot) {
    ModulesFixture f;
    backplane::SimulatedBackplane bus(rackOf({{7, 'U'}}));
    discoverModules(f.state, bus, f.access, f.tree());
    ASSERT_NE(f.sim.module(7), nullptr);
    EXPECT_TRUE(f.sim.module(7)->registered);
    EXPECT_EQ(f.sim.module(7)->family, motion::Family::mcx4H);
    // Slot 6 has a simulated module too, but it stays unregistered because its slot holds no known
    // code.
    EXPECT_FALSE(f.sim.module(6)->registered);
}

TEST(FillModuleTree, WithAxesMatchesDiscoveryAndWithoutAxesKeepsFourAxisModulesOnly) {
    ModulesFixture f;
    backplane::SimulatedBackplane bus(rackOf({{2, 'R'}, {4, 'C'}, {5, 'E'}, {6, 'U'}}));
    discoverModules(f.state, bus, f.access, f.tree());
    // Drops the calls made by discovery, so the last check shows that filling a tree makes none.
    f.recorder.takeNew();

    ModulesFixture other;
    // The second tree is filled from the first fixture's state, with no scan of its own, and must
    // still come out the same, expansion included.
    fillModuleTree(f.state, other.tree(), TreeAxes::With);
    EXPECT_EQ(treeText(other.tree()), treeText(f.tree()));

    ModulesFixture advanced;
    // The two-axis module in slot 2 and the unknown code in slot 4 are left out, and the remaining
    // modules get no axis nodes.
    fillModuleTree(f.state, advanced.tree(), TreeAxes::Without);
    EXPECT_EQ(treeText(advanced.tree()), "MCX-4 in Slot:5 +\nMCX-4A in Slot:6 +\n");
    EXPECT_TRUE(f.recorder.takeNew().empty());
}

// An axis has one mask bit and the matching index: X, Y, Z and U are 1, 2, 4, 8 and 0 to 3. A
// module node has all its bits, 3 or 15, and an index one past its last axis, 2 or 4.
struct NodeCase {
    const char* module;
    const char* axis;  // nullptr: the module node
    int slot, mask, index;
};

TEST(ReadNode, SlotFromLastCharacterAxisFromSixth) {
    ModulesFixture f;
    backplane::SimulatedBackplane bus(rackOf({{2, 'R'}, {5, 'E'}}));
    discoverModules(f.state, bus, f.access, f.tree());
    const NodeCase cases[] = {
        {"MCX-2 in Slot:2", nullptr, 2, 3, 2}, {"MCX-2 in Slot:2", "Axis_X", 2, 1, 0},
        {"MCX-2 in Slot:2", "Axis_Y", 2, 2, 1}, {"MCX-4 in Slot:5", nullptr, 5, 15, 4},
        {"MCX-4 in Slot:5", "Axis_Y", 5, 2, 1}, {"MCX-4 in Slot:5", "Axis_Z", 5, 4, 2},
        {"MCX-4 in Slot:5", "Axis_U", 5, 8, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + (c.axis ? c.axis : ""));
        ui::TreeItem item = ui::kNoItem;
        for (ui::TreeItem m : f.tree().roots()) {
            if (f.tree().node(m)->text != c.module) continue;
            // Starts at the module node and moves down to a child only when the case names an
            // axis.
            item = m;
            if (c.axis)
                for (ui::TreeItem a : f.tree().node(m)->children)
                    if (f.tree().node(a)->text == c.axis) item = a;
        }
        const NodeReading r = readNode(f.tree(), item, f.state);
        EXPECT_EQ(r.slot, c.slot);
        EXPECT_EQ(r.axisMask, c.mask);
        EXPECT_EQ(r.axisIndex, c.index);
        EXPECT_EQ(r.isModule, c.axis == nullptr);
        // An axis node reports the label of its parent, which is also where the slot digit comes
        // from.
        EXPECT_EQ(r.moduleLabel, c.module);
    }
}

TEST(ReadNode, AnyOtherSixthCharacterIsAxisX) {
    ModulesFixture f;
    f.state.moduleCodes[3] = 'E';
    const ui::TreeItem m = f.tree().insertItem(ui::kNoItem, "MCX-4 in Slot:3", 0, 0);
    const ui::TreeItem odd = f.tree().insertItem(m, "Axis_Q", 1, 1);
    // This text has no sixth character at all, and must still read as the X axis instead of
    // running past its end.
    const ui::TreeItem shortLabel = f.tree().insertItem(m, "Ax", 1, 1);
    for (ui::TreeItem item : {odd, shortLabel}) {
        const NodeReading r = readNode(f.tree(), item, f.state);
        EXPECT_EQ(r.axisMask, 1);
        EXPECT_EQ(r.axisIndex, 0);
        EXPECT_EQ(r.slot, 3);
    }
}

// Three trees over one state, as the three working dialogs have them.
struct SyncFixture {
    ModulesFixture config, basic, advanced;
    // The state inside config serves all three trees, so config has to be declared before this
    // reference; the states of basic and advanced play no part.
    AppState& state = config.state;
    int refreshes[3] = {0, 0, 0};

    SyncFixture() {
        backplane::SimulatedBackplane bus(rackOf({{2, 'R'}, {5, 'E'}}));
        discoverModules(state, bus, config.access, config.tree());
        fillModuleTree(state, basic.tree(), TreeAxes::With);
        fillModuleTree(state, advanced.tree(), TreeAxes::Without);
        // The hooks go in once the trees are filled, and each counts how often applySelection
        // refreshes its own dialog. They capture this, so the fixture must stay where it was
        // built.
        config.dialog.onSelection = [this] {
            applySelection(state, config.tree(), SelectionOwner::Configuration, [this] { ++refreshes[0]; });
        };
        basic.dialog.onSelection = [this] {
            applySelection(state, basic.tree(), SelectionOwner::BasicOperation, [this] { ++refreshes[1]; });
        };
        advanced.dialog.onSelection = [this] {
            applySelection(state, advanced.tree(), SelectionOwner::AdvancedFeature, [this] { ++refreshes[2]; });
        };
    }
    // An empty axis asks for the module node itself. When the module or the axis isn't in the
    // tree, the result is kNoItem.
    static ui::TreeItem find(ui::Control& tree, const std::string& module, const std::string& axis = {}) {
        for (ui::TreeItem m : tree.roots()) {
            if (tree.node(m)->text != module) continue;
            if (axis.empty()) return m;
            for (ui::TreeItem a : tree.node(m)->children)
                if (tree.node(a)->text == axis) return a;
        }
        return ui::kNoItem;
    }
};

TEST(Selection, AxisNodeThenModuleNodeWriteTheSharedSelection) {
    SyncFixture s;
    // Selecting through the dialog raises the notification, so applySelection runs by way of the
    // hook and the test never calls it directly.
    s.config.dialog.selectNode(testing::kTreeId, SyncFixture::find(s.config.tree(), "MCX-4 in Slot:5", "Axis_Z"));
    EXPECT_EQ(s.state.currentSlot, 5);
    EXPECT_EQ(s.state.axisMask, 4);
    EXPECT_EQ(s.state.axisIndex, 2);
    EXPECT_EQ(s.state.selectedModuleText, "MCX-4 in Slot:5");
    EXPECT_EQ(s.state.selectedAxisText, "Axis_Z");
    EXPECT_FALSE(s.state.selectionIsModule);
    EXPECT_TRUE(s.state.configSelectionChanged);
    EXPECT_EQ(s.refreshes[0], 1);

    s.config.dialog.selectNode(testing::kTreeId, SyncFixture::find(s.config.tree(), "MCX-2 in Slot:2"));
    EXPECT_EQ(s.state.currentSlot, 2);
    EXPECT_EQ(s.state.axisMask, 3);
    // Index 2 now stands for the whole two-axis module, the same number Axis_Z had above;
    // selectionIsModule tells the two apart.
    EXPECT_EQ(s.state.axisIndex, 2);
    EXPECT_EQ(s.state.selectedAxisText, "Axis_Z");  // written only for axis nodes
    EXPECT_TRUE(s.state.selectionIsModule);
}

TEST(Selection, AdvancedTreeGivesMask15AndLeavesTheAxisIndex) {
    SyncFixture s;
    s.config.dialog.selectNode(testing::kTreeId, SyncFixture::find(s.config.tree(), "MCX-2 in Slot:2", "Axis_Y"));
    // Clears the flag raised by the selection above, so the later check can show that the Advanced
    // Feature tree raises its own flag and not this one.
    s.state.configSelectionChanged = false;
    s.advanced.dialog.selectNode(testing::kTreeId, SyncFixture::find(s.advanced.tree(), "MCX-4 in Slot:5"));
    EXPECT_EQ(s.state.currentSlot, 5);
    EXPECT_EQ(s.state.axisMask, 15);
    // Still the 1 left by Axis_Y, although the mask now covers all four axes.
    EXPECT_EQ(s.state.axisIndex, 1);
    EXPECT_TRUE(s.state.selectionIsModule);
    EXPECT_TRUE(s.state.advancedSelectionChanged);
    EXPECT_FALSE(s.state.configSelectionChanged);

    // The Basic Operation resync then selects the module node and sets the whole-module index.
    resyncTree(s.state, s.basic.tree(), SelectionOwner::BasicOperation);
    EXPECT_EQ(s.basic.tree().selectedItem(), SyncFixture::find(s.basic.tree(), "MCX-4 in Slot:5"));
    EXPECT_EQ(s.state.axisIndex, 4);
    EXPECT_TRUE(s.state.basicSelectionChanged);
}

TEST(Selection, ResyncFollowsTheSharedSelectionOnlyWhenItChanges) {
    SyncFixture s;
    s.config.dialog.selectNode(testing::kTreeId, SyncFixture::find(s.config.tree(), "MCX-4 in Slot:5", "Axis_U"));
    resyncTree(s.state, s.basic.tree(), SelectionOwner::BasicOperation);
    EXPECT_EQ(s.basic.tree().selectedItem(), SyncFixture::find(s.basic.tree(), "MCX-4 in Slot:5", "Axis_U"));
    // Moving the selection notifies the dialog, so the resync leads to exactly one applySelection.
    EXPECT_EQ(s.refreshes[1], 1);

    // Already in step: no second applySelection, no flag.
    s.state.basicSelectionChanged = false;
    resyncTree(s.state, s.basic.tree(), SelectionOwner::BasicOperation);
    EXPECT_EQ(s.refreshes[1], 1);
    EXPECT_FALSE(s.state.basicSelectionChanged);

    // The Advanced Feature tree takes the module of an axis selection.
    resyncTree(s.state, s.advanced.tree(), SelectionOwner::AdvancedFeature);
    EXPECT_EQ(s.advanced.tree().selectedItem(), SyncFixture::find(s.advanced.tree(), "MCX-4 in Slot:5"));
    // Following the selection also writes to it: the mask was 8 for Axis_U and is now 15.
    EXPECT_EQ(s.state.axisMask, 15);

    // A two-axis module has no node there: that tree keeps its selection.
    s.config.dialog.selectNode(testing::kTreeId, SyncFixture::find(s.config.tree(), "MCX-2 in Slot:2"));
    // The earlier resync has already refreshed this tree, so the check compares with a count taken
    // here and not with zero.
    const int before = s.refreshes[2];
    resyncTree(s.state, s.advanced.tree(), SelectionOwner::AdvancedFeature);
    EXPECT_EQ(s.advanced.tree().selectedItem(), SyncFixture::find(s.advanced.tree(), "MCX-4 in Slot:5"));
    EXPECT_EQ(s.refreshes[2], before);
}

TEST(Selection, NothingMatchesKeepsTheTreeAsItIs) {
    SyncFixture s;
    s.basic.dialog.selectNode(testing::kTreeId, SyncFixture::find(s.basic.tree(), "MCX-2 in Slot:2", "Axis_X"));
    // A copy taken before the texts are altered, used to show that a resync without a match leaves
    // the mask alone.
    const AppState before = s.state;
    s.state.selectedModuleText = "MCX-4 in Slot:6";
    resyncTree(s.state, s.basic.tree(), SelectionOwner::BasicOperation);
    EXPECT_EQ(s.basic.tree().selectedItem(), SyncFixture::find(s.basic.tree(), "MCX-2 in Slot:2", "Axis_X"));
    s.state.selectedModuleText = "MCX-2 in Slot:2";
    s.state.selectionIsModule = false;
    s.state.selectedAxisText = "Axis_Z";  // no such axis on a two-axis module
    // The module matches but its axis does not, and the tree doesn't fall back to the module node.
    resyncTree(s.state, s.basic.tree(), SelectionOwner::BasicOperation);
    EXPECT_EQ(s.basic.tree().selectedItem(), SyncFixture::find(s.basic.tree(), "MCX-2 in Slot:2", "Axis_X"));
    EXPECT_EQ(s.state.axisMask, before.axisMask);
}

} // namespace
} // namespace tarvo::modules
