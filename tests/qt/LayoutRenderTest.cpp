// Every control of the program's four layouts rendered at its place, and clicks on the rendered
// buttons, boxes and pictures reaching the dialog's handlers.
#include "Probe.h"

#include "platform/qt/ControlWidgets.h"

#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <algorithm>

namespace tarvo::qt::test {
namespace {

// Holds a function and not the template itself, so the table below stores only addresses and a
// layout is fetched when a test asks for it.
struct Layout {
    const char* name;
    const ui::DialogTemplate& (*tpl)();
};
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

class LayoutRender : public ::testing::TestWithParam<Layout> {
protected:
    // GoogleTest builds the fixture anew for each test, so every test gets a freshly shown dialog.
    // The members below refer into the probe and must stay declared after it.
    ShownProbe probe{GetParam().tpl()};
    QtFixture& fx = probe.fx;
    ProbeDialog& dialog = probe.dialog;
    DialogWindow* window = probe.window;

    // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can use
    // `window` without checking it again.
    void SetUp() override { ASSERT_NE(window, nullptr); }
};

TEST_P(LayoutRender, EveryControlSitsAtItsConvertedRectangle) {
    const ui::DialogUnits u = dialog.units();
    const auto& rows = dialog.dialogTemplate().controls;
    // Widgets and template rows are paired by index, since rows with kStaticId have no id of their
    // own to search by. Equal counts are therefore required before the loop starts.
    ASSERT_EQ(window->widgetCount(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const QRect g = window->widgetAt(i)->geometry();
        SCOPED_TRACE(testing::Message() << ui::kindName(row.kind) << " " << row.id << " '"
                                        << row.caption << "' row " << i);
        EXPECT_EQ(g.x(), u.toPixelsX(row.x));
        EXPECT_EQ(g.y(), u.toPixelsY(row.y));
        EXPECT_EQ(g.width(), u.toPixelsX(row.w));
        // A drop-down list's template height is that of its dropped-down list.
        EXPECT_EQ(g.height(), row.kind == ui::ControlKind::ComboBox
                                  ? std::min(window->dropDownHeight(), u.toPixelsY(row.h))
                                  : u.toPixelsY(row.h));
        // controlRect() looks a control up by id, so rows with the shared static id are left out
        // of this second check, which compares the dialog's own idea of the place with the
        // widget's.
        if (row.id != ui::kStaticId) {
            const ui::PixelRect r = dialog.controlRect(row.id);
            EXPECT_EQ(g.topLeft(), QPoint(r.x, r.y));
        }
        // isHidden() reports whether the widget itself was hidden, apart from whether its window
        // is on the screen.
        EXPECT_EQ(window->widgetAt(i)->isHidden(), (row.styles & ui::style::Hidden) != 0);
        EXPECT_EQ(window->widgetAt(i)->isEnabled(), (row.styles & ui::style::Disabled) == 0);
    }
}

TEST_P(LayoutRender, CaptionsFitTheirControls) {
    // Measured in the font the window really uses, against a width converted from dialog units; a
    // change of either can make a caption too long.
    const QFontMetrics metrics(window->font());
    for (const auto& row : dialog.dialogTemplate().controls) {
        if (row.kind != ui::ControlKind::Label && row.kind != ui::ControlKind::PushButton) continue;
        // The ampersand marks the shortcut letter and takes no room when drawn: "&Save" is
        // measured as "Save".
        QString text = QString::fromStdString(row.caption).remove(u'&');
        SCOPED_TRACE(row.caption);
        EXPECT_LE(metrics.horizontalAdvance(text), dialog.units().toPixelsX(row.w));
    }
}

TEST_P(LayoutRender, ClicksOnRenderedControlsReachTheirHandlers) {
    int clicked = 0;
    for (const auto& c : dialog.controls()) {
        const bool button = c->kind() == ui::ControlKind::PushButton ||
                            c->kind() == ui::ControlKind::CheckBox ||
                            c->kind() == ui::ControlKind::RadioButton;
        // A picture counts as clickable only with the Notify style; without it the loop passes it
        // over.
        const bool picture =
            (c->kind() == ui::ControlKind::Picture || c->kind() == ui::ControlKind::Icon) &&
            c->hasStyle(ui::style::Notify);
        if ((!button && !picture) || c->id() == ui::kStaticId) continue;
        QWidget* w = window->widget(c->id());
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(testing::Message() << ui::kindName(c->kind()) << " " << c->id());
        // Emptied for each control, so the log must afterwards hold this control's one click and
        // nothing else.
        dialog.log.clear();
        // Check boxes and radio buttons take clicks on their box; the rest anywhere.
        const QPoint at =
            c->kind() == ui::ControlKind::CheckBox || c->kind() == ui::ControlKind::RadioButton
                ? QPoint(6, w->height() / 2)
                : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        // Controls that take no input are clicked too: for them the log must stay empty, and they
        // don't add to the count.
        if (c->acceptsInput()) {
            EXPECT_EQ(dialog.log, (std::vector<Notification>{{c->id(), ui::Notify::Clicked}}));
            ++clicked;
        } else {
            EXPECT_TRUE(dialog.log.empty());
        }
    }
    // Without this, a layout in which no control took a click would pass.
    EXPECT_GT(clicked, 0);
}

TEST_P(LayoutRender, PicturesLieAboveTheButtonsWhoseCaptionsMakeRoomForThem) {
    int covered = 0;
    for (const auto& pic : dialog.controls()) {
        const bool picture =
            pic->kind() == ui::ControlKind::Picture || pic->kind() == ui::ControlKind::Icon;
        // Hidden pictures are skipped because childAt() below finds visible widgets only.
        if (!picture || !pic->hasStyle(ui::style::Notify) || !pic->visible()) continue;
        QWidget* p = window->widget(pic->id());
        SCOPED_TRACE(pic->id());
        // childAt() returns the topmost child at a point, so a button lying over its picture would
        // be returned here in the picture's place.
        EXPECT_EQ(window->childAt(p->geometry().center()), p);
        for (const auto& b : dialog.controls()) {
            if (b->kind() != ui::ControlKind::PushButton) continue;
            auto* button = qobject_cast<CaptionButton*>(window->widget(b->id()));
            ASSERT_NE(button, nullptr);
            // A picture belongs to a button if its centre lies within the button's rectangle; the
            // other buttons are passed over.
            if (!button->geometry().contains(p->geometry().center())) continue;
            // The caption keeps its blanks, and its text starts right of the picture.
            EXPECT_EQ(button->text().toStdString(), b->text());
            // QRect::right() is the last pixel inside, so 1 is added to get the first free one,
            // and button->x() is taken off to count from the button's left edge. A picture at x 14
            // with width 16 has right() 29; over a button at x 10 it needs a room of at least 29 +
            // 1 - 10 = 20.
            EXPECT_GE(button->pictureRoom(), p->geometry().right() + 1 - button->x());
            ++covered;
        }
    }
    EXPECT_GT(covered, 0);  // every layout has buttons with a picture over them
}

// A layout added here runs through all the tests above, so it needs at least one control that
// takes a click and one visible Notify picture over a button.
const Layout kLayouts[] = {
    {"Main", &layout::main_window::dialogTemplate},
    {"Configuration", &layout::configuration::dialogTemplate},
    {"BasicOperation", &layout::basic_operation::dialogTemplate},
    {"AdvancedFeature", &layout::advanced_feature::dialogTemplate},
};

// The layout's name ends the test's name, as in
// ProgramLayouts/LayoutRender.CaptionsFitTheirControls/Main.
INSTANTIATE_TEST_SUITE_P(ProgramLayouts, LayoutRender, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvo::qt::test
