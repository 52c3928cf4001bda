// Windows that fit the person: the stretch of an enlarged working dialog, the anchors of an
// enlarged scope, the splash of a main window too low for the screen, places kept between runs (a
// bad file ignored, never off the screen), owned windows transient for their owner, and the way
// out in view when a dialog opens.
#include "Probe.h"

#include "platform/qt/WindowFit.h"
#include "platform/qt/WindowPlaces.h"
#include "resources/ScopeLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWindow>

#include <sys/stat.h>

#include <set>
#include <utility>
#include <vector>

namespace tarvo::qt::test {
namespace {

using Role = FitItem::Role;

// ---- Stretch and splash, as rectangles ----

TEST(WindowFit, ExtraRoomGoesToTheLeftColumnAndTheRestMovesWithTheRightEdge) {
    // Rectangles of the layout at its own size of 200 by 200. Both Stretch items share the left
    // column, one above the other; the Fixed ones lie to the right.
    const std::vector<FitItem> items{
        {{7, 7, 100, 90}, Role::Stretch},    // tree
        {{7, 100, 100, 90}, Role::Stretch},  // command list
        {{120, 10, 50, 20}, Role::Fixed},    // a control right of them
        {{120, 170, 60, 20}, Role::Fixed},   // the bottom row
    };
    const QSize layout(200, 200);
    struct Case {
        QSize content;
        std::vector<QRect> rects;
    };
    // Extra width goes to both Stretch items and shifts the Fixed ones: at 260 the tree grows from
    // 100 to 160 and x 120 becomes 180. Extra height is split one third to two thirds: of 90, the
    // tree gets 30, and the list moves down by 30 and grows by 60. Fixed items keep their y. A
    // content smaller than the layout, 150 by 150, changes nothing.
    const Case cases[] = {
        {{200, 200}, {{7, 7, 100, 90}, {7, 100, 100, 90}, {120, 10, 50, 20}, {120, 170, 60, 20}}},
        {{150, 150}, {{7, 7, 100, 90}, {7, 100, 100, 90}, {120, 10, 50, 20}, {120, 170, 60, 20}}},
        {{260, 200}, {{7, 7, 160, 90}, {7, 100, 160, 90}, {180, 10, 50, 20}, {180, 170, 60, 20}}},
        {{200, 290}, {{7, 7, 100, 120}, {7, 130, 100, 150}, {120, 10, 50, 20}, {120, 170, 60, 20}}},
        {{230, 230}, {{7, 7, 130, 100}, {7, 110, 130, 110}, {150, 10, 50, 20}, {150, 170, 60, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.content.width()) + "x" + std::to_string(c.content.height()));
        EXPECT_EQ(fitControls(items, layout, c.content, 0), c.rects);
    }
}

TEST(WindowFit, AnchoredEdgesMoveByTheirSharesOfTheExtraRoom) {
    const std::vector<FitItem> items{
        {{4, 4, 100, 60}, Role::Anchored, {0, 0, 1, 1}},        // a plot: takes it all
        {{4, 4, 50, 30}, Role::Anchored, {0, 0, 0.5F, 0.5F}},   // a quarter of a grid of plots
        {{54, 34, 50, 30}, Role::Anchored, {0.5F, 0.5F, 1, 1}}, // the quarter across from it
        {{4, 70, 100, 20}, Role::Anchored, {0, 1, 1, 1}},       // a list below: down, and wider
        {{110, 4, 40, 12}, Role::Anchored, {1, 0, 1, 0}},       // the column right of it
        {{110, 80, 40, 12}, Role::Anchored, {1, 1, 1, 1}},      // the corner button
        {{110, 20, 40, 12}, Role::Anchored, {}},                // no anchors: stays
    };
    const QSize layout(160, 100);
    struct Case {
        QSize content;
        std::vector<QRect> rects;
    };
    const Case cases[] = {
        {{160, 100}, {{4, 4, 100, 60}, {4, 4, 50, 30}, {54, 34, 50, 30}, {4, 70, 100, 20}, {110, 4, 40, 12},
                      {110, 80, 40, 12}, {110, 20, 40, 12}}},
        {{100, 60}, {{4, 4, 100, 60}, {4, 4, 50, 30}, {54, 34, 50, 30}, {4, 70, 100, 20}, {110, 4, 40, 12},
                     {110, 80, 40, 12}, {110, 20, 40, 12}}},  // smaller than the layout: as laid out
        {{260, 140}, {{4, 4, 200, 100}, {4, 4, 100, 50}, {104, 54, 100, 50}, {4, 110, 200, 20}, {210, 4, 40, 12},
                      {210, 120, 40, 12}, {110, 20, 40, 12}}},
        {{161, 103}, {{4, 4, 101, 63}, {4, 4, 51, 32}, {55, 36, 50, 31}, {4, 73, 101, 20}, {111, 4, 40, 12},
                      {111, 83, 40, 12}, {110, 20, 40, 12}}},  // odd extra: halves rounded, nothing lost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.content.width()) + "x" + std::to_string(c.content.height()));
        EXPECT_EQ(fitControls(items, layout, c.content, 0), c.rects);
    }
}

TEST(WindowFit, ALowerSplashKeepsItsShapeAndTakesTheButtonsUpWithIt) {
    const std::vector<FitItem> items{
        {{10, 10, 300, 150}, Role::Splash},
        {{10, 155, 80, 26}, Role::Fixed},  // a button under its bottom edge
        {{100, 40, 20, 20}, Role::Fixed},  // a hidden picture in its upper half
    };
    // Of the splash's height of 150, the largest shrink leaves 50.
    EXPECT_EQ(largestSplashShrink(items), 100);
    // With 30 taken off, the height goes from 150 to 120, which is 80 percent, so the width goes
    // from 300 to 240. Centred in its old place, the splash starts at 10 + 60 / 2 = 40. The button
    // rises by the same 30, and the picture in the upper half stays.
    const auto rects = fitControls(items, {320, 190}, {320, 160}, 30);
    EXPECT_EQ(rects[0], QRect(40, 10, 240, 120));
    EXPECT_EQ(rects[1], QRect(10, 125, 80, 26));
    EXPECT_EQ(rects[2], QRect(100, 40, 20, 20));
}

// ---- The file of places ----

TEST(WindowPlacesFile, AFileIsTakenWholeOrNotAtAll) {
    struct Case {
        const char* name;
        QByteArray text;
        // No value means that the text was refused. An empty text is valid and gives an empty map,
        // so the two must not be mixed up.
        std::optional<std::map<int, QRect>> places;
    };
    // A line holds the window's id, x, y, width and height; comments, blank lines and extra spaces
    // are accepted. One bad line voids the good ones too: "102 10 20 300 200" is lost because
    // "wide" follows it. A repeated id is refused as well, rather than letting the last line win.
    const Case cases[] = {
        {"two windows", "# c\n102 10 20 300 200\n\n130  0 0 800 600 \n",
         std::map<int, QRect>{{102, {10, 20, 300, 200}}, {130, {0, 0, 800, 600}}}},
        {"empty", "", std::map<int, QRect>{}},
        {"a word", "102 10 20 300 200\n130 0 0 wide 600\n", std::nullopt},
        {"too few numbers", "102 10 20 300\n", std::nullopt},
        {"no size", "102 10 20 0 200\n", std::nullopt},
        {"a window twice", "102 1 1 9 9\n102 2 2 9 9\n", std::nullopt},
        {"far away", "102 99999999 0 300 200\n", std::nullopt},
        {"binary", QByteArray("102 1 1 9 9\n\x01\xff\n", 15), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseWindowPlaces(c.text), c.places);
    }
}

TEST(WindowPlacesFile, SavedPlacesAreReadBackAndABadOrOddFileIsIgnored) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("config/tarvo");  // made by the first save
    {
        // The inner scope ends this object before the folder is read again, so what comes back can
        // only be from the disk.
        WindowPlaces places(folder);
        EXPECT_TRUE(places.places().empty());
        places.remember(129, {5, 6, 700, 500});
        places.remember(102, {1, 2, 300, 200});
        ASSERT_TRUE(places.save());
    }
    WindowPlaces again(folder);
    EXPECT_EQ(again.place(129), QRect(5, 6, 700, 500));
    EXPECT_EQ(again.place(102), QRect(1, 2, 300, 200));
    EXPECT_EQ(again.place(130), std::nullopt);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"windows.conf"});  // no leftovers

    const QString path = QDir(folder).filePath("windows.conf");
    {
        // The scope closes the file, which writes out its buffer before the next WindowPlaces
        // reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("129 5 6 700 500\ngarbage\n");
    }
    EXPECT_TRUE(WindowPlaces(folder).places().empty());
    // A FIFO in the file's place would block a read: it is not opened.
    ASSERT_TRUE(QFile::remove(path));
    // mkfifo fails when the path exists, hence the removal before it. If the FIFO were opened for
    // reading, the test would hang here, as nobody writes to it.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_TRUE(WindowPlaces(folder).places().empty());
}

TEST(WindowPlacesFile, TheFolderIsTheUsersConfigurationFolder) {
    // The environment belongs to the whole process, so both values are kept and put back at the
    // end. The checks in the loop are not fatal, so a failing case still reaches that point.
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray home = qgetenv("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        QString folder;
    };
    // An absolute XDG_CONFIG_HOME wins. An empty or relative one is passed over for .config under
    // HOME, and with neither there is no folder at all.
    const Case cases[] = {
        {"/cfg", "/home/op", "/cfg/tarvo"},
        {"", "/home/op", "/home/op/.config/tarvo"},
        {"relative/cfg", "/home/op", "/home/op/.config/tarvo"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg);
        qputenv("XDG_CONFIG_HOME", c.xdg);
        qputenv("HOME", c.home);
        EXPECT_EQ(WindowPlaces::defaultFolder(), c.folder);
    }
    qputenv("XDG_CONFIG_HOME", xdg);
    qputenv("HOME", home);
}

// ---- Windows ----

const ui::DialogTemplate& workingTemplate() {
    static const ui::DialogTemplate tpl = [] {
        ui::DialogTemplate t;
        t.id = 620;
        t.caption = "Working";
        t.w = 200;
        t.h = 150;
        // The id of the Return button. The way out that a dialog too large for the screen must
        // bring into view is this button.
        t.closeCommand = 3;
        t.controls = {ui::treeView(1, 5, 5, 60, 60, ui::style::Border),
                      ui::listView(2, 5, 70, 60, 70, ui::style::ListReport | ui::style::Border),
                      ui::button(3, "Return", 140, 125, 50, 18),
                      ui::button(4, "Other", 80, 10, 50, 18)};
        return t;
    }();
    return tpl;
}

TEST(WindowFitWindows, AnEnlargedDialogGivesItsTreeAndListTheRoomAndNeverGetsSmallerThanItsLayout) {
    ShownProbe p(workingTemplate());
    DialogWindow& w = *p.window;
    ASSERT_TRUE(w.resizable());
    const QSize layout = w.size();
    EXPECT_EQ(w.minimumSize(), layout);
    // The geometry at layout size is the baseline. The checks below are relative to it and so
    // don't depend on how dialog units turn into pixels.
    const QRect tree = w.widget(1)->geometry(), list = w.widget(2)->geometry();
    const QRect ret = w.widget(3)->geometry(), other = w.widget(4)->geometry();
    w.resize(layout + QSize(90, 60));
    // Of the 60 extra pixels in height the tree takes 20. The list starts 20 lower and ends 60
    // lower, so it is 40 higher. Both get the full 90 in width.
    EXPECT_EQ(w.widget(1)->geometry(), tree.adjusted(0, 0, 90, 20));
    EXPECT_EQ(w.widget(2)->geometry(), list.adjusted(0, 20, 90, 60));
    EXPECT_EQ(w.widget(3)->geometry(), ret.translated(90, 0));
    EXPECT_EQ(w.widget(4)->geometry(), other.translated(90, 0));
    EXPECT_EQ(w.content()->size(), layout + QSize(90, 60));
    // Going back must give the exact first geometry, which holds only if places are worked out
    // from the layout and not from the previous size.
    w.resize(layout);
    EXPECT_EQ(w.widget(1)->geometry(), tree);
    EXPECT_EQ(w.widget(3)->geometry(), ret);
}

// The shown controls of a window that touch one another, and whether all lie inside it.
struct Touching {
    std::set<std::pair<const QWidget*, const QWidget*>> pairs;
    bool allInside = true;
};
Touching touching(DialogWindow& w) {
    Touching t;
    std::vector<const QWidget*> shown;
    for (const QWidget* c : w.content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(&w) && c->width() > 0) shown.push_back(c);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        t.allInside = t.allInside && QRect(QPoint(0, 0), w.content()->size()).contains(shown[i]->geometry());
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry())) t.pairs.emplace(shown[i], shown[j]);
    }
    return t;
}

TEST(WindowFitWindows, AnEnlargedScopeGivesItsPlotTheRoomAndNoControlRunsIntoAnother) {
    ShownProbe p(layout::scope::dialogTemplate());
    DialogWindow& w = *p.window;
    ASSERT_TRUE(w.resizable());
    namespace ids = layout::scope;
    const QSize layout = w.size();
    const QRect plot = w.widget(ids::kTracePlot)->geometry(), close = w.widget(ids::kClose)->geometry();
    const Touching laidOut = touching(w);  // a label's last pixel row under a button: as designed
    for (const QSize extra : {QSize(300, 200), QSize(0, 150), QSize(250, 0)}) {
        SCOPED_TRACE(std::to_string(extra.width()) + "x" + std::to_string(extra.height()));
        w.resize(layout + extra);
        EXPECT_EQ(w.widget(ids::kTracePlot)->geometry(), plot.adjusted(0, 0, extra.width(), extra.height()));
        EXPECT_EQ(w.widget(ids::kClose)->geometry(), close.translated(extra.width(), extra.height()));
        const Touching enlarged = touching(w);
        EXPECT_TRUE(enlarged.allInside);
        EXPECT_EQ(enlarged.pairs, laidOut.pairs);
    }
    w.resize(layout);
    EXPECT_EQ(w.widget(ids::kTracePlot)->geometry(), plot);
}

TEST(WindowFitWindows, AKeptPlaceIsWhereTheWindowOpensButNeverOffTheScreen) {
    QTemporaryDir dir;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect kept;
        bool onScreenAsKept;
    };
    const Case cases[] = {
        {"on the screen", {30, 40, 420, 330}, true},
        {"past the right edge", {screen.right() + 500, 40, 420, 330}, false},
        {"above the top", {30, -2000, 420, 330}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            WindowPlaces kept(dir.path());
            kept.remember(workingTemplate().id, c.kept);
            ASSERT_TRUE(kept.save());
        }
        // A new fixture in each round stands for the next run of the program: it knows only what
        // the file holds.
        QtFixture fx;
        fx.host.rememberPlaces(dir.path());
        ProbeDialog dialog(fx.loop, workingTemplate());
        dialog.create(nullptr);
        dialog.moveWindow(0, 0, 300, 200);  // the program's own place loses to the kept one
        dialog.show();
        DialogWindow* w = fx.host.window(dialog);
        // The size is kept even when the position has to be corrected; the position is compared
        // only where it was on the screen already.
        EXPECT_EQ(w->size(), c.kept.size());
        if (c.onScreenAsKept) EXPECT_EQ(w->pos(), c.kept.topLeft());
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->frameGeometry().x() << ',' << w->frameGeometry().y();
        // Moved by the operator: kept for the next run when the window is hidden.
        w->move(w->pos() + QPoint(-10, 5));
        // Read back after the move instead of computed, so the comparison uses the place the
        // window really has.
        const QPoint moved = w->pos();
        dialog.hide();
        // A separate object reads the folder, so the place must have been written by hide()
        // itself, while the dialog still exists.
        EXPECT_EQ(WindowPlaces(dir.path()).place(workingTemplate().id)->topLeft(), moved);
    }
}

TEST(WindowFitWindows, WithoutPlacesNothingIsReadOrWritten) {
    QtFixture fx;
    // Without a call to rememberPlaces the host has no store at all.
    EXPECT_EQ(fx.host.places(), nullptr);
}

const ui::DialogTemplate& tallMainTemplate() {
    static const ui::DialogTemplate tpl = [] {
        ui::DialogTemplate t;
        t.id = 621;
        t.caption = "Tall";
        t.w = 200;
        t.h = 620;  // taller than the offscreen screen at 8 points
        t.font = {"System", 8};
        // The picture takes 580 of the 620 units, and the buttons start at 584. Only a lower
        // picture can bring them onto the screen.
        t.controls = {ui::picture(ui::kStaticId, 165, 5, 5, 190, 580),
                      ui::button(1, "One", 5, 584, 60, 26), ui::button(2, "Two", 70, 584, 60, 26)};
        return t;
    }();
    return tpl;
}

TEST(WindowFitWindows, AMainWindowTooLowForTheScreenShrinksItsSplashSoThatItsButtonsShow) {
    ShownProbe p(tallMainTemplate());
    DialogWindow& w = *p.window;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Without a shrink the checks below would say nothing about the splash, so the test stops
    // here.
    ASSERT_GT(w.splashShrink(), 0);
    EXPECT_LE(w.frameGeometry().height(), screen.height());
    for (int id : {1, 2}) {
        const QWidget* b = w.widget(id);
        const QRect inWindow(b->mapTo(&w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(w.rect().contains(inWindow)) << id;
    }
}

TEST(WindowFitWindows, OwnedWindowsAreDialogsTransientForTheirOwnerAndComeForwardWhenShownAgain) {
    QtFixture fx;
    ProbeDialog owner(fx.loop, tallMainTemplate());
    owner.create(nullptr);
    owner.show();
    // Declared after its owner and therefore destroyed before it.
    ProbeDialog owned(fx.loop, workingTemplate());
    owned.create(&owner);
    owned.show();
    DialogWindow* w = fx.host.window(owned);
    EXPECT_EQ(w->windowType(), Qt::Dialog);
    // A widget has a window handle only once its native window exists, so this is checked after
    // show() and before the handle is used.
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), fx.host.window(owner)->windowHandle());
    EXPECT_EQ(fx.host.window(owner)->windowType(), Qt::Window);
    w->showMinimized();
    owned.show();  // already shown: the window comes back
    EXPECT_FALSE(w->isMinimized());
}

TEST(WindowFitWindows, ADialogTooLargeForTheScreenOpensWithItsWayOutInViewAndFocused) {
    // A copy, since the other tests share the template behind the reference.
    ui::DialogTemplate tpl = workingTemplate();
    tpl.h = 900;  // far taller than the offscreen screen
    // Index 2 is the Return button. It keeps its id, so closeCommand still points to it, but it
    // now lies far below the visible part.
    tpl.controls[2] = ui::button(3, "Return", 140, 870, 50, 18);
    ShownProbe p(tpl);
    DialogWindow& w = *p.window;
    auto* scroll = w.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    auto inView = [&](QWidget* c) {
        // The control's rectangle is mapped into the viewport and must lie in it completely; a
        // part in view is not enough.
        return scroll->viewport()->rect().contains(QRect(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size()));
    };
    QWidget* ret = w.widget(3);
    // If the button were in view from the start, the later check would prove nothing about
    // scrolling.
    ASSERT_FALSE(inView(ret));
    QApplication::setActiveWindow(&w);  // the focus goes to the first control, the tree
    // Where activating the window has not put the focus inside it, the tree gets it by hand, with
    // the same reason that an activation would give.
    if (!w.isAncestorOf(QApplication::focusWidget())) w.widget(1)->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(inView(ret));
    EXPECT_TRUE(ret->hasFocus());
    // From then on the focused control is brought into view, the tree at the top too.
    w.widget(1)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(inView(w.widget(1)));
}

} // namespace
} // namespace tarvo::qt::test
