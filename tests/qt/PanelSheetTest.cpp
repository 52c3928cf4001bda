// The instrument panel drawn as one surface: it shows what the controls' own widgets show, to the
// pixel, in every state and after any run of changes; a batch of changes is repainted as one
// rectangle; and the operator's input reaches its controls as it reaches their widgets.
#include "Probe.h"
#include "platform/qt/InstrumentDrawing.h"
#include "platform/qt/InstrumentWidgets.h"
#include "platform/qt/PanelSheet.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace tarvo::qt {
namespace {

using test::setUpTravelBar;
using test::ShownProbe;

enum Id { kLabel = 10, kReadout, kFaults, kBar, kHome, kLimit, kAlarm, kHidden, kClose };

// A slot row and an axis row as the Rack window has them, with the Panel style or without.
ui::DialogTemplate makeTemplate(bool panel) {
    ui::DialogTemplate t;
    t.id = 901;
    t.caption = "Panel";
    t.w = 240;
    t.h = 62;
    t.font = {"MS Sans Serif", 8};
    t.controls.push_back(ui::label("Slot 4  MCX-4", 4, 2, 150, 8));
    t.controls.back().id = kLabel;
    t.controls.push_back(ui::label("", 4, 12, 46, 8));
    t.controls.back().id = kReadout;
    t.controls.back().styles |= ui::style::Readout;
    t.controls.push_back(ui::label("", 54, 12, 66, 8));
    t.controls.back().id = kFaults;
    t.controls.push_back(ui::travelBar(kBar, 4, 22, 164, 10));
    t.controls.push_back(ui::cycleLamp(kHome, "HOME", 172, 22, 22, 10));
    t.controls.push_back(ui::cycleLamp(kLimit, "LMT+", 196, 22, 21, 10));
    t.controls.push_back(ui::cycleLamp(kAlarm, "ALM", 220, 22, 20, 10));
    t.controls.push_back(ui::label("hidden", 4, 34, 40, 8));
    t.controls.back().id = kHidden;
    if (panel)
        for (ui::ControlTemplate& c : t.controls) c.styles |= ui::style::Panel;
    t.controls.push_back(ui::button(kClose, "Close", 180, 44, 50, 14));
    return t;
}

// A dialog keeps its template: these live as long as the tests.
const ui::DialogTemplate& tpl(bool panel) {
    static const ui::DialogTemplate with = makeTemplate(true), without = makeTemplate(false);
    return panel ? with : without;
}

struct Pair {
    ShownProbe panel{tpl(true)}, plain{tpl(false)};
    Pair() {
        for (ShownProbe* p : {&panel, &plain}) {
            setUpTravelBar(p->dialog.control(kBar));
            p->window->widget(kClose)->setFocus();  // no lamp shows the focus
        }
        QApplication::processEvents();
    }
    PanelSheet* sheet() { return qobject_cast<PanelSheet*>(panel.window->widget(kBar)); }
    // The panel as the screen shows it now, after what changed has been painted.
    QImage shown() {
        QApplication::processEvents();
        PanelSheet* s = sheet();
        const QPoint at = s->mapTo(panel.window, QPoint(0, 0));
        return panel.window->screen()
            ->grabWindow(panel.window->winId(), at.x(), at.y(), s->width(), s->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The same place of the window with a widget for each control, drawn whole from its state.
    QImage widgets() {
        return plain.window->content()->grab(sheet()->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    void change(const std::function<void(ui::Dialog&)>& f) {
        f(panel.dialog);
        f(plain.dialog);
    }
};

TEST(PanelSheet, DrawsEveryControlOfThePanelAndNoOther) {
    Pair p;
    PanelSheet* sheet = p.sheet();
    ASSERT_NE(sheet, nullptr);
    for (int id : {kLabel, kReadout, kFaults, kBar, kHome, kLimit, kAlarm, kHidden})
        EXPECT_EQ(p.panel.window->widget(id), sheet) << id;
    EXPECT_NE(p.panel.window->widget(kClose), sheet);
    const ui::DialogUnits u = p.panel.dialog.units();
    EXPECT_EQ(sheet->placeOf(p.panel.dialog.control(kBar)), QRect(u.toPixelsX(4), u.toPixelsY(22), u.toPixelsX(164), u.toPixelsY(10)));
    EXPECT_EQ(sheet->geometry().topLeft(), QPoint(u.toPixelsX(4), u.toPixelsY(2)));
}

// Each step changes both windows alike; the panel, repainted only where it changed, shows what
// the controls' own widgets draw afresh.
TEST(PanelSheet, ShowsWhatTheControlsOwnWidgetsDrawThroughAnyRunOfChanges) {
    struct Step {
        const char* what;
        std::function<void(ui::Dialog&)> change;
    };
    auto text = [](int id, const char* t) { return [id, t](ui::Dialog& d) { d.control(id).setText(t); }; };
    const std::vector<Step> steps{
        {"as built", [](ui::Dialog&) {}},
        {"a number", text(kReadout, "12345")},
        {"its last digits", text(kReadout, "12399")},
        {"a carry", text(kReadout, "12400")},
        {"counting on", text(kReadout, "12467")},
        {"a shared start, shorter", text(kReadout, "12")},
        {"a shared start, longer", text(kReadout, "1299999")},
        {"its last digit", text(kReadout, "1299998")},
        {"shorter", text(kReadout, "9")},
        {"negative, counting down", text(kReadout, "-1000")},
        {"negative, a digit fewer", text(kReadout, "-999")},
        {"negative", text(kReadout, "-2147483648")},
        {"a word", text(kReadout, "idle")},
        {"a number again", text(kReadout, "777")},
        {"empty", text(kReadout, "")},
        {"a fault in red", [](ui::Dialog& d) {
             d.control(kFaults).setTextColor(ui::rgb(192, 0, 0));
             d.control(kFaults).setText("slip 2/100, stuck");
         }},
        {"a label's text", text(kLabel, "Slot 4  MCX-4A &x")},
        {"a lamp lit", [](ui::Dialog& d) { d.control(kHome).setLit(true); }},
        {"a stop lamp lit and forced on", [](ui::Dialog& d) {
             d.control(kLimit).setLit(true);
             d.control(kLimit).setLampState(1);
         }},
        {"forced off, dark", [](ui::Dialog& d) {
             d.control(kLimit).setLit(false);
             d.control(kLimit).setLampState(2);
         }},
        {"a lamp disabled", [](ui::Dialog& d) { d.control(kAlarm).setEnabled(false); }},
        {"a label shown", [](ui::Dialog& d) { d.control(kHidden).setVisible(true); }},
        {"a label hidden", [](ui::Dialog& d) { d.control(kHidden).setVisible(false); }},
        {"the carriage a little", [](ui::Dialog& d) { d.control(kBar).setCarriage(3); }},
        {"the carriage further", [](ui::Dialog& d) { d.control(kBar).setCarriage(400); }},
        {"a dog appears", [](ui::Dialog& d) { d.control(kBar).setMark(1, 100, true); }},
        {"a software limit", [](ui::Dialog& d) { d.control(kBar).setMark(3, 200, true); }},
        {"zoomed", [](ui::Dialog& d) { d.control(kBar).setZoom(8); }},
        {"the carriage out of view", [](ui::Dialog& d) { d.control(kBar).setCarriage(5000); }},
        {"a whole frame in one batch", [](ui::Dialog& d) {
             const ui::Dialog::ChangeBatch batch(d);
             d.control(kReadout).setText("-12");
             d.control(kBar).setZoom(1);
             d.control(kBar).setCarriage(-350);
             d.control(kHome).setLampState(2);
             d.control(kLabel).setText("Slot 4  MCX-4");
         }},
        {"a bar disabled", [](ui::Dialog& d) { d.control(kBar).setEnabled(false); }},
        {"a bar hidden", [](ui::Dialog& d) { d.control(kBar).setVisible(false); }},
    };
    Pair p;
    for (const Step& s : steps) {
        p.change(s.change);
        EXPECT_EQ(p.shown(), p.widgets()) << s.what;
    }
}

// What a frame changes is repainted once, as one rectangle around all of it.
TEST(PanelSheet, ABatchOfChangesIsRepaintedAsOneRectangle) {
    Pair p;
    p.shown();
    struct Paints : QObject {
        std::vector<QRegion> regions;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
            return false;
        }
    } paints;
    p.sheet()->installEventFilter(&paints);
    {
        const ui::Dialog::ChangeBatch batch(p.panel.dialog);
        p.panel.dialog.control(kReadout).setText("4711");
        p.panel.dialog.control(kHome).setLit(true);
        p.panel.dialog.control(kFaults).setText("stuck");
    }
    QApplication::processEvents();
    ASSERT_EQ(paints.regions.size(), 1u);
    EXPECT_EQ(paints.regions[0].rectCount(), 1);
    for (int id : {kReadout, kHome, kFaults}) {
        const QRect place = p.sheet()->placeOf(p.panel.dialog.control(id)).translated(-p.sheet()->pos());
        EXPECT_TRUE(paints.regions[0].boundingRect().intersects(place)) << id;
    }
    p.sheet()->removeEventFilter(&paints);
}

TEST(PanelSheet, TakesTheOperatorsInputAsTheControlsWidgetsDo) {
    ShownProbe probe(tpl(true));
    ui::Control& bar = probe.dialog.control(kBar);
    setUpTravelBar(bar);
    QApplication::processEvents();
    auto* sheet = qobject_cast<PanelSheet*>(probe.window->widget(kBar));
    ASSERT_NE(sheet, nullptr);
    auto centre = [&](int id) { return sheet->placeOf(probe.dialog.control(id)).translated(-sheet->pos()).center(); };
    // A click on a lamp cycles it; a disabled lamp takes none.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, centre(kHome));
    EXPECT_EQ(probe.dialog.log, (std::vector<test::Notification>{{kHome, ui::Notify::Clicked}}));
    EXPECT_EQ(probe.dialog.control(kHome).lampState(), 1);
    probe.dialog.control(kAlarm).setEnabled(false);
    QTest::mouseClick(sheet, Qt::LeftButton, {}, centre(kAlarm));
    EXPECT_EQ(probe.dialog.log.size(), 1u);
    // A switch mark dragged along the bar moves it there.
    const QRect place = sheet->placeOf(bar).translated(-sheet->pos());
    auto xOf = [&](std::int64_t position) {
        const double f = (position + 1000) / 2000.0;
        return place.x() + static_cast<int>(std::lround(4 + f * (place.width() - 8)));
    };
    const int y = place.center().y();
    QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(xOf(900), y));
    QTest::mouseMove(sheet, QPoint(xOf(600), y));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, QPoint(xOf(500), y));
    const std::int64_t pulsesPerPixel = 2000 / (place.width() - 8) + 1;
    EXPECT_LE(std::abs(bar.marks()[2].position - 500), pulsesPerPixel) << bar.marks()[2].position;
    EXPECT_EQ(bar.draggedMark(), 2);
    // The mouse wheel over it zooms it, twice a notch.
    const QPointF at(place.center());
    QWheelEvent wheel(at, sheet->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(sheet, &wheel);
    EXPECT_EQ(bar.zoom(), 4);
}

// The tooltip shown when the mouse rests at `at` (in the widget), its lines joined again by
// blanks; empty where the widget shows none (it ignores the event: Qt hides a tooltip shown
// before only after a while).
QString hoverText(QWidget* widget, QPoint at) {
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text().simplified() : QString();
}

// An instrument's own tooltip (what the mouse does to it) shows where its layout row gives it
// none, while it takes the mouse, on the panel as on its own widget; a sentence the layout gives
// shows in its place.
TEST(PanelSheet, AnInstrumentShowsItsOwnTooltipUnlessTheLayoutGivesItOne) {
    enum { kDial = 40 };
    const QString lamp = instrumentToolTip(ui::ControlKind::CycleLamp);
    const QString bar = instrumentToolTip(ui::ControlKind::TravelBar);
    const QString dial = instrumentToolTip(ui::ControlKind::Dial);
    const QString given = QStringLiteral("The plus limit switch of the axis.");
    for (const QString& own : {lamp, bar, dial}) ASSERT_FALSE(own.isEmpty());
    struct Case {
        int id;
        QString tip;
    };
    const Case cases[] = {{kHome, lamp},   {kBar, bar},          {kDial, dial},
                          {kLimit, given}, {kAlarm, QString()}, {kLabel, QString()}};
    for (bool panel : {true, false}) {
        ui::DialogTemplate t = makeTemplate(panel);
        t.controls.push_back(ui::dial(kDial, 140, 36, 24, 24));
        for (ui::ControlTemplate& c : t.controls)
            if (c.id == kLimit) c.toolTip = given.toStdString();
        ShownProbe probe(t);
        probe.dialog.control(kAlarm).setEnabled(false);
        QApplication::processEvents();
        for (const Case& c : cases) {
            QWidget* w = probe.window->widget(c.id);
            auto* sheet = qobject_cast<PanelSheet*>(w);
            const QPoint at = sheet ? sheet->placeOf(probe.dialog.control(c.id)).translated(-sheet->pos()).center()
                                    : w->rect().center();
            EXPECT_EQ(hoverText(w, at), c.tip) << (panel ? "panel " : "widgets ") << c.id;
        }
    }
    QToolTip::hideText();
}

TEST(PanelSheet, TabGoesFromLampToLampWithTheFocusRingAndSpaceCyclesTheOneFocused) {
    ShownProbe probe(tpl(true));
    QApplication::setActiveWindow(probe.window);
    auto* sheet = qobject_cast<PanelSheet*>(probe.window->widget(kHome));
    ASSERT_NE(sheet, nullptr);
    probe.dialog.control(kLimit).setEnabled(false);  // Tab passes it by
    sheet->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(sheet->hasFocus());
    auto place = [&](int id) { return sheet->placeOf(probe.dialog.control(id)); };
    EXPECT_EQ(sheet->focusArea(), place(kHome));
    QWidget* ring = probe.window->focusMark();
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->geometry().contains(place(kHome)));
    QTest::keyClick(sheet, Qt::Key_Tab);
    EXPECT_EQ(sheet->focusArea(), place(kAlarm));
    EXPECT_TRUE(ring->geometry().contains(place(kAlarm)));
    QTest::keyClick(sheet, Qt::Key_Space);
    EXPECT_EQ(probe.dialog.log, (std::vector<test::Notification>{{kAlarm, ui::Notify::Clicked}}));
    QTest::keyClick(sheet, Qt::Key_Backtab);
    EXPECT_EQ(sheet->focusArea(), place(kHome));
    // From the last lamp Tab goes on to the next control of the window.
    QTest::keyClick(sheet, Qt::Key_Tab);
    QTest::keyClick(sheet, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), probe.window->widget(kClose));
}

// The ring of a focused lamp is drawn around it, over nothing else: inside the ring the lamp
// looks as it does without the focus, caption and all, in each of its states.
TEST(PanelSheet, AFocusedLampKeepsItsLookInsideItsRing) {
    ShownProbe probe(tpl(true));
    ui::Control& lamp = probe.dialog.control(kHome);
    const QRect area(0, 0, 33, 16);
    auto drawn = [&](bool focused) {
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        drawCycleLamp(p, area, lamp, probe.window->palette(), probe.window->font(), focused);
        p.end();
        return image.copy(area.adjusted(1, 1, -1, -1));
    };
    for (int state = 0; state < ui::kLampStates; ++state)
        for (bool lit : {false, true}) {
            lamp.setLampState(state);
            lamp.setLit(lit);
            EXPECT_EQ(drawn(true), drawn(false)) << "state " << state << " lit " << lit;
        }
}

} // namespace
} // namespace tarvo::qt
