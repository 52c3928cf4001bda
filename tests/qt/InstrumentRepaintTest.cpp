// The widgets that repaint many times a second draw what the plain ones would: a readout label
// the same pixels as a label, and a travel bar or readout changed step by step (its kept
// picture reused, only part of it repainted) the same pixels as one drawn afresh.
#include "Probe.h"
#include "platform/qt/ReadoutLabel.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvo::qt {
namespace {

using test::setUpTravelBar;
using test::ShownProbe;

constexpr int kReadout = 10, kPlain = 11, kBar = 12;

ui::DialogTemplate tpl() {
    ui::DialogTemplate t;
    t.id = 900;
    t.caption = "Instruments";
    t.w = 200;
    t.h = 40;
    t.controls.push_back(ui::label("", 4, 4, 46, 8));
    t.controls.back().id = kReadout;
    t.controls.back().styles |= ui::style::Readout;
    t.controls.push_back(ui::label("", 54, 4, 46, 8));
    t.controls.back().id = kPlain;
    t.controls.push_back(ui::travelBar(kBar, 4, 20, 164, 10));
    return t;
}

// What the live window shows of the control `id` now, after what was changed has been painted.
QImage shown(ShownProbe& p, int id) {
    QApplication::processEvents();
    QWidget* w = p.window->widget(id);
    const QPoint at = w->mapTo(p.window, QPoint(0, 0));
    return p.window->screen()->grabWindow(p.window->winId(), at.x(), at.y(), w->width(), w->height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
}
// The control's widget drawn whole from its present state.
QImage drawn(ShownProbe& p, int id) { return p.window->widget(id)->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(ReadoutLabel, DrawsTheSamePixelsAsAPlainLabel) {
    ShownProbe p(tpl());
    ASSERT_NE(qobject_cast<ReadoutLabel*>(p.window->widget(kReadout)), nullptr);
    for (const char* text : {"0", "12345", "-98765", "2147483647", "-2147483648", "+1.5", "moving", "off", ""}) {
        p.dialog.control(kReadout).setText(text);
        p.dialog.control(kPlain).setText(text);
        EXPECT_EQ(drawn(p, kReadout), drawn(p, kPlain)) << text;
    }
}

TEST(ReadoutLabel, ChangedStepByStepShowsWhatAFreshOneDraws) {
    ShownProbe p(tpl());
    ui::Control& c = p.dialog.control(kReadout);
    // Shared starts, longer and shorter texts, a sign, a text that is no number, and back.
    for (const char* text : {"12345", "12399", "12400", "9", "-12", "-1234567", "-1234", "idle", "", "777", "778"}) {
        c.setText(text);
        EXPECT_EQ(shown(p, kReadout), drawn(p, kReadout)) << text;
    }
}

// A bar of a new window brought at once to the state the steps reached is the reference: the
// bar changed step by step must not keep a picture of an earlier state.
TEST(TravelBar, ChangedStepByStepShowsWhatAFreshOneDraws) {
    struct Step {
        const char* what;
        std::function<void(ui::Control&)> change;
    };
    const std::vector<Step> steps{
        {"carriage a little", [](ui::Control& b) { b.setCarriage(3); }},
        {"carriage further", [](ui::Control& b) { b.setCarriage(400); }},
        {"carriage back past zero", [](ui::Control& b) { b.setCarriage(-350); }},
        {"a dog appears", [](ui::Control& b) { b.setMark(1, 100, true); }},
        {"a switch moves", [](ui::Control& b) { b.setMark(2, 500, true); }},
        {"a software limit", [](ui::Control& b) { b.setMark(3, 200, true); }},
        {"the range grows", [](ui::Control& b) { b.setRange(-2000, 1000); }},
        {"zoomed, following the carriage", [](ui::Control& b) { b.setZoom(8); }},
        {"carriage moves while zoomed", [](ui::Control& b) { b.setCarriage(-100); }},
        {"zoomed out", [](ui::Control& b) { b.setZoom(1); }},
        {"carriage out of the view", [](ui::Control& b) { b.setCarriage(5000); }},
        {"carriage back in", [](ui::Control& b) { b.setCarriage(0); }},
        {"a mark gone", [](ui::Control& b) { b.setMark(1, 100, false); }},
    };
    ShownProbe p(tpl());
    setUpTravelBar(p.dialog.control(kBar));
    shown(p, kBar);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].change(p.dialog.control(kBar));
        ShownProbe reference(tpl());
        setUpTravelBar(reference.dialog.control(kBar));
        for (std::size_t j = 0; j <= i; ++j) steps[j].change(reference.dialog.control(kBar));
        EXPECT_EQ(shown(p, kBar), drawn(reference, kBar)) << steps[i].what;
    }
}

} // namespace
} // namespace tarvo::qt
