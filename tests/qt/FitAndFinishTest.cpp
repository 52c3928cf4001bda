// The desktop windows as a person meets them: placed on the screen and scrolled when larger than
// it, pictures drawn at the device pixel ratio, close boxes that do what the close command does,
// Enter on a focused button, a visible focus mark, a splash picture clear of the buttons, and
// controls that stand out on a dark palette.
#include "Probe.h"

#include "platform/qt/Appearance.h"
#include "platform/qt/ControlWidgets.h"
#include "platform/qt/Pictures.h"
#include "platform/qt/WindowPlacement.h"
#include "resources/MainLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace tarvo::qt::test {
namespace {

// ---- Placement ----

struct PlacementCase {
    const char* name;
    QRect wanted;  // frame corner and client size
    QMargins frame;
    QRect available;
    QRect placed;
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, KeepsWhatFitsAndMovesOrShrinksWhatDoesNot) {
    const PlacementCase& c = GetParam();
    const QRect placed = placeOnScreen(c.wanted, c.frame, c.available);
    EXPECT_EQ(placed, c.placed);
    // Whatever was asked, the frame lies inside the available area when it can.
    const QRect outer = placed.adjusted(0, 0, c.frame.left() + c.frame.right(),
                                        c.frame.top() + c.frame.bottom());
    if (c.wanted.width() <= c.available.width() && c.wanted.height() <= c.available.height())
        EXPECT_TRUE(c.available.contains(outer)) << outer.x() << ',' << outer.y();
}

const QMargins kFrame(4, 24, 4, 4);
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"FitsAndStands", {10, 20, 400, 300}, kFrame, {0, 0, 1024, 600}, {10, 20, 400, 300}},
        PlacementCase{"CaptionAboveTheScreen", {-150, -52, 793, 500}, kFrame, {0, 0, 1280, 1024},
                      {0, 0, 793, 500}},
        PlacementCase{"PastTheRightAndBottom", {900, 500, 300, 200}, kFrame, {0, 0, 1024, 768},
                      {716, 500, 300, 200}},
        PlacementCase{"TallerThanTheScreen", {0, 0, 800, 600}, kFrame, {0, 0, 1024, 600},
                      {0, 0, 800, 572}},
        PlacementCase{"LargerEveryWay", {-76, -46, 793, 604}, kFrame, {0, 0, 640, 512},
                      {0, 0, 632, 484}},
        PlacementCase{"AreaWithAPanel", {0, 0, 800, 600}, QMargins(), {0, 32, 1024, 568},
                      {0, 32, 800, 568}},
        PlacementCase{"NoFrameKnownYet", {0, 0, 800, 600}, QMargins(), {0, 0, 1024, 600},
                      {0, 0, 800, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

const ui::DialogTemplate& wideTemplate() {
    static const ui::DialogTemplate tpl = [] {
        ui::DialogTemplate t;
        t.id = 700;
        t.caption = "Wide";
        t.w = 900;  // 1575 x 1200 pixels at 10 points: larger than the offscreen screen
        t.h = 640;
        t.font = {"System", 10};
        t.closeCommand = 2;
        t.controls = {ui::button(1, "First", 5, 5, 40, 14), ui::button(2, "Return", 850, 615, 40, 14),
                      ui::edit(3, 60, 5, 40, 14)};
        return t;
    }();
    return tpl;
}

TEST(Fit, AWindowLargerThanTheScreenStaysOnItAndScrollsToEveryControl) {
    ShownProbe probe(wideTemplate());
    probe.dialog.moveWindow(-150, -52, 1575, 1200);
    DialogWindow* w = probe.window;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(w->frameGeometry())) << w->frameGeometry().x();
    EXPECT_EQ(w->content()->size(), QSize(1575, 1200));
    auto* scroll = w->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    // The far corner's button can be brought into view and pressed.
    QWidget* far = w->widget(2);
    scroll->ensureWidgetVisible(far);
    const QPoint inViewport = far->mapTo(scroll->viewport(), far->rect().center());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport));
    QTest::mouseClick(far, Qt::LeftButton);
    EXPECT_EQ(probe.dialog.log, (std::vector<Notification>{{2, ui::Notify::Clicked}}));
}

TEST(Fit, TabBringsTheNextControlIntoView) {
    ShownProbe probe(wideTemplate());
    probe.dialog.moveWindow(0, 0, 1575, 1200);
    QApplication::setActiveWindow(probe.window);
    auto* scroll = probe.window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QWidget* first = probe.window->widget(1);
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    QWidget* far = probe.window->widget(2);  // the next in layout order, far down and right
    ASSERT_TRUE(far->hasFocus());
    const QRect shown = QRect(far->mapTo(scroll->viewport(), QPoint(0, 0)), far->size());
    EXPECT_TRUE(scroll->viewport()->rect().intersects(shown));
}

TEST(Fit, AWheelOverAnUnfocusedListIsLeftToTheWindowAndChoosesNothing) {
    ui::DialogTemplate tpl = wideTemplate();
    tpl.controls.push_back(ui::comboBox(4, {"A", "B", "C"}, 60, 30, 50, 60));
    ShownProbe probe(tpl);
    probe.dialog.moveWindow(0, 0, 1575, 1200);
    QApplication::setActiveWindow(probe.window);
    auto* list = qobject_cast<QComboBox*>(probe.window->widget(4));
    ASSERT_NE(list, nullptr);
    // Whether the list took the wheel (an event it leaves goes on to the scroll area).
    auto wheel = [&] {
        const QPointF at = QPointF(list->rect().center());
        QWheelEvent e(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &e);
        return e.isAccepted();
    };
    probe.window->widget(1)->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(wheel());
    EXPECT_TRUE(probe.dialog.log.empty());
    // With the focus, the wheel picks the next item as a person would.
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_TRUE(wheel());
    EXPECT_EQ(probe.dialog.log, (std::vector<Notification>{{4, ui::Notify::SelChange}}));
}

// ---- Pictures at the device pixel ratio ----

class PictureRatio : public ::testing::TestWithParam<qreal> {};

TEST_P(PictureRatio, HasThatManyPixelsAndPaintsAtItsLogicalSize) {
    const qreal dpr = GetParam();
    for (int number : {165, 144, 150}) {
        SCOPED_TRACE(number);
        const QSize natural = naturalSize(number, PictureKind::Bitmap);
        const QPixmap pix = picture(number, PictureKind::Bitmap, QSize(1000, 1000), dpr);
        EXPECT_EQ(pix.devicePixelRatio(), dpr);
        EXPECT_EQ(pix.width(), qRound(natural.width() * dpr));
        EXPECT_EQ(pix.height(), qRound(natural.height() * dpr));
        // Drawn, not left empty: the middle row has some opaque pixel.
        const QImage image = pix.toImage();
        bool opaque = false;
        for (int x = 0; x < image.width() && !opaque; ++x)
            opaque = qAlpha(image.pixel(x, image.height() / 2)) > 0;
        EXPECT_TRUE(opaque);
    }
}

TEST_P(PictureRatio, IconsComeAtTheSizeAndRatioAskedFor) {
    const qreal dpr = GetParam();
    const QIcon icon = pictureIcon(152, 153);
    const QPixmap normal = icon.pixmap(QSize(16, 16), dpr);
    EXPECT_EQ(normal.size(), QSize(qRound(16 * dpr), qRound(16 * dpr)));
    EXPECT_EQ(normal.devicePixelRatio(), dpr);
    // The selected mode shows the other picture.
    EXPECT_NE(icon.pixmap(QSize(16, 16), dpr, QIcon::Selected).toImage(), normal.toImage());
}

INSTANTIATE_TEST_SUITE_P(Ratios, PictureRatio, ::testing::Values(1.0, 1.25, 1.5, 2.0));

TEST(PictureRatio, TwiceIsTheSameDrawingInTwiceThePixels) {
    const QImage one = picture(144, PictureKind::Bitmap, QSize(100, 100), 1.0).toImage();
    const QImage two = picture(144, PictureKind::Bitmap, QSize(100, 100), 2.0).toImage();
    // Every second pixel of the double one near its 1x counterpart: same drawing, more detail.
    int far = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            far += qAbs(qAlpha(one.pixel(x, y)) - qAlpha(two.pixel(2 * x, 2 * y))) > 128;
    EXPECT_LT(far, one.width() * one.height() / 10);
}

// ---- The main window's splash ----

TEST(Splash, EndsAboveTheButtonsAndShowsAtItsOwnSize) {
    ShownProbe probe(layout::main_window::dialogTemplate());
    auto* splash = qobject_cast<PictureWidget*>(probe.window->widgetAt(0));
    ASSERT_NE(splash, nullptr);
    int top = splash->geometry().bottom();
    for (int id : {layout::main_window::kConfiguration, layout::main_window::kBasicOperation,
                   layout::main_window::kAdvancedFeature})
        top = std::min(top, probe.window->widget(id)->y());
    ASSERT_GE(splash->visibleHeight(), 0);
    EXPECT_LT(splash->y() + splash->visibleHeight(), top);
    EXPECT_GT(splash->visibleHeight(), splash->height() * 9 / 10);  // cut, not shrunk
}

// ---- Close boxes ----

TEST(CloseBox, OnAnOwnedWindowDoesWhatItsCloseCommandDoes) {
    QtFixture fx;
    ProbeDialog owner(fx.loop, wideTemplate());
    ProbeDialog working(fx.loop, wideTemplate());
    owner.create(nullptr);
    working.create(&owner);
    working.show();
    DialogWindow* w = fx.host.window(working);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->close());  // the dialog decides; the window stays
    EXPECT_EQ(working.log, (std::vector<Notification>{{2, ui::Notify::Clicked}}));
    EXPECT_FALSE(working.ended());
}

TEST(CloseBox, OnAnOwnedWindowWithoutCloseCommandIsIgnored) {
    ui::DialogTemplate tpl = wideTemplate();
    tpl.closeCommand = ui::kStaticId;
    QtFixture fx;
    ProbeDialog owner(fx.loop, tpl);
    ProbeDialog working(fx.loop, tpl);
    owner.create(nullptr);
    working.create(&owner);
    working.show();
    fx.host.window(working)->close();
    EXPECT_TRUE(working.log.empty());
    EXPECT_TRUE(working.visible());
}

// ---- Keyboard ----

TEST(Keyboard, EnterPressesTheFocusedButtonOnly) {
    ShownProbe probe(layout::main_window::dialogTemplate());
    QWidget* config = probe.window->widget(layout::main_window::kConfiguration);
    config->setFocus(Qt::TabFocusReason);
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        probe.dialog.log.clear();
        QTest::keyClick(config, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(probe.dialog.log,
                  (std::vector<Notification>{{layout::main_window::kConfiguration, ui::Notify::Clicked}}));
    }
    // A disabled button takes no Enter; Ctrl+Enter is not Enter.
    probe.dialog.log.clear();
    QTest::keyClick(config, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(probe.window->widget(layout::main_window::kBasicOperation), Qt::Key_Return);
    EXPECT_TRUE(probe.dialog.log.empty());
}

int distance(QRgb a, QRgb b);

TEST(Keyboard, TheFocusMarkRingsTheFocusedControl) {
    ShownProbe probe(wideTemplate());
    QApplication::setActiveWindow(probe.window);
    QWidget* mark = probe.window->focusMark();
    ASSERT_NE(mark, nullptr);
    for (int id : {1, 3}) {
        QWidget* control = probe.window->widget(id);
        control->setFocus(Qt::TabFocusReason);
        SCOPED_TRACE(id);
        ASSERT_TRUE(control->hasFocus());
        EXPECT_TRUE(mark->isVisible());
        EXPECT_TRUE(mark->geometry().contains(control->geometry()));
        EXPECT_GT(mark->geometry().width(), control->width());
        // The mark covers the band around the control and none of the control itself, and is
        // drawn there in the highlight colour.
        const QRect inside = control->geometry().translated(-mark->pos());
        EXPECT_FALSE(mark->mask().intersects(inside));
        EXPECT_TRUE(mark->mask().contains(QPoint(1, mark->height() / 2)));
        const QImage seen = probe.window->content()->grab(mark->geometry()).toImage();
        const QRgb highlight = mark->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        EXPECT_LT(distance(seen.pixel(1, seen.height() / 2), highlight), 120);
    }
    probe.window->widget(3)->clearFocus();
    EXPECT_FALSE(mark->isVisible());
}

// ---- Dark palette ----

// How far apart two colours are (0..765).
int distance(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// The largest difference between the window colour and a pixel of the widget's picture.
int contrast(QWidget* w) {
    const QImage image = w->grab().toImage();
    const QRgb window = w->palette().color(QPalette::Window).rgb();
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) best = std::max(best, distance(image.pixel(x, y), window));
    return best;
}

TEST(DarkPalette, BoxesAndEditsStandOutOfTheWindow) {
    const QPalette before = QApplication::palette();
    QStyle* const style = QApplication::style();
    (void)style;
    ASSERT_TRUE(setPalette("dark"));
    {
        QWidget host;
        QCheckBox box(&host);  // no text: only the indicator is drawn
        box.resize(20, 20);
        QLineEdit edit(&host);
        edit.resize(60, 20);
        for (QWidget* w : std::initializer_list<QWidget*>{&box, &edit}) {
            SCOPED_TRACE(w->metaObject()->className());
            EXPECT_GT(contrast(w), 120);
        }
    }
    EXPECT_FALSE(setPalette("purple"));
    ASSERT_TRUE(setPalette("light"));
    QApplication::setPalette(before);
}

} // namespace
} // namespace tarvo::qt::test
