// Everything a window shows can be read: every setting, parameter and big button says what it is
// in its tooltip, the command lists' tags fit their column, a row or a chosen entry that the
// window cuts shows its whole text as a tooltip, and the blank gap buttons are drawn flat.
#include "Probe.h"

#include "modules/CommandList.h"
#include "platform/qt/ControlWidgets.h"
#include "platform/qt/ReportList.h"
#include "platform/qt/ToolTips.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>

#include <string>

namespace tarvo::qt::test {
namespace {

struct Layout {
    const char* name;
    const ui::DialogTemplate& (*tpl)();
};
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

const Layout kLayouts[] = {
    {"Main", &layout::main_window::dialogTemplate},
    {"Configuration", &layout::configuration::dialogTemplate},
    {"BasicOperation", &layout::basic_operation::dialogTemplate},
    {"AdvancedFeature", &layout::advanced_feature::dialogTemplate},
};

// The controls an operator sets, types into, presses or reads a value from.
bool operable(const ui::ControlTemplate& row) {
    using K = ui::ControlKind;
    if (row.id == ui::kStaticId || (row.styles & ui::style::Hidden)) return false;
    switch (row.kind) {
    case K::PushButton: return !row.caption.empty();  // not the blank gap fillers
    case K::CheckBox:
    case K::RadioButton:
    case K::Edit:
    case K::ComboBox: return true;
    case K::Picture:
    case K::Icon: return (row.styles & ui::style::Notify) != 0;
    default: return false;
    }
}

class Reading : public ::testing::TestWithParam<Layout> {
protected:
    ShownProbe probe{GetParam().tpl()};
};

TEST_P(Reading, EveryOperableControlSaysWhatItIsInOneSentence) {
    int seen = 0;
    for (const auto& row : probe.dialog.dialogTemplate().controls) {
        if (!operable(row)) continue;
        SCOPED_TRACE(testing::Message() << ui::kindName(row.kind) << ' ' << row.id << " '"
                                        << row.caption << "'");
        const QString tip = probe.window->widget(row.id)->toolTip();
        EXPECT_EQ(tip.toStdString(), row.toolTip);
        ASSERT_FALSE(tip.isEmpty());
        EXPECT_TRUE(tip.endsWith(u'.'));
        EXPECT_FALSE(tip.contains(QStringLiteral(". "))) << "more than one sentence";
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST_P(Reading, APictureOverAButtonSaysWhatTheButtonSays) {
    const auto& rows = probe.dialog.dialogTemplate().controls;
    int covered = 0;
    for (const auto& pic : rows) {
        if ((pic.kind != ui::ControlKind::Picture && pic.kind != ui::ControlKind::Icon) ||
            !(pic.styles & ui::style::Notify))
            continue;
        QWidget* p = probe.window->widget(pic.id);
        for (const auto& b : rows) {
            if (b.kind != ui::ControlKind::PushButton) continue;
            QWidget* button = probe.window->widget(b.id);
            if (!button->geometry().contains(p->geometry().center())) continue;
            SCOPED_TRACE(pic.id);
            EXPECT_EQ(p->toolTip(), button->toolTip());
            ++covered;
        }
    }
    EXPECT_GT(covered, 0);
}

TEST_P(Reading, BlankGapButtonsAreDrawnFlat) {
    for (const auto& row : probe.dialog.dialogTemplate().controls) {
        if (row.kind != ui::ControlKind::PushButton || !row.caption.empty()) continue;
        SCOPED_TRACE(row.id);
        QWidget* gap = probe.window->widget(row.id);
        EXPECT_FALSE(gap->isEnabled());
        EXPECT_EQ(gap->size(), QSize(probe.dialog.units().toPixelsX(row.w),
                                     probe.dialog.units().toPixelsY(row.h)));
        // No frame, no bevel: the window's own background all over.
        const QImage image = gap->grab().toImage();
        const QRgb background = gap->palette().color(QPalette::Window).rgb();
        int other = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) other += image.pixel(x, y) != background;
        EXPECT_EQ(other, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramLayouts, Reading, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Reading, TheStopButtonsNameTheEscKey) {
    const struct {
        const ui::DialogTemplate& (*tpl)();
        int id;
    } stops[] = {
        {&layout::basic_operation::dialogTemplate, layout::basic_operation::kStop},
        {&layout::basic_operation::dialogTemplate, layout::basic_operation::kStopPicture},
        {&layout::advanced_feature::dialogTemplate, layout::advanced_feature::kStop},
        {&layout::advanced_feature::dialogTemplate, layout::advanced_feature::kStopIcon},
    };
    for (const auto& s : stops) {
        ShownProbe probe(s.tpl());
        SCOPED_TRACE(s.id);
        EXPECT_TRUE(probe.window->widget(s.id)->toolTip().contains(
            QStringLiteral("Esc stops every axis of every module")));
    }
}

TEST(Reading, ATooltipFitsTheScreenBesideThePointerWhereverThePointerIs) {
    // Qt would move a tooltip that does not fit to the pointer's other side after laying it
    // out (shown unpainted by some X servers); it is placed where it fits from the start.
    ShownProbe probe(layout::basic_operation::dialogTemplate());
    QWidget* stop = probe.window->widget(layout::basic_operation::kStop);
    const QRect area = stop->screen()->availableGeometry();
    const struct {
        const char* name;
        QPoint pointer;
        bool above;
    } cases[] = {
        {"middle", area.center(), false},
        {"right edge", QPoint(area.right() - 5, area.top() + 100), false},
        {"bottom edge", QPoint(area.left() + 5, area.bottom() - 5), true},
        {"bottom right", QPoint(area.right() - 5, area.bottom() - 5), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), c.pointer);
        QApplication::sendEvent(stop, &help);
        ASSERT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text().simplified(), stop->toolTip());
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
        ASSERT_NE(tip, nullptr);
        const QRect shown = tip->frameGeometry();
        EXPECT_TRUE(area.contains(shown)) << shown.x() << ',' << shown.y();
        EXPECT_FALSE(shown.contains(c.pointer));
        // Not moved to the pointer's left: it reaches to the pointer or lies right of it.
        EXPECT_GE(shown.right(), c.pointer.x());
        if (c.above)
            EXPECT_LT(shown.bottom(), c.pointer.y());
        else
            EXPECT_GT(shown.top(), c.pointer.y());
        // Wrapped to lines of a readable width.
        EXPECT_LE(shown.width(), std::max(480, area.width() / 2 + 20));
    }
}

// ---- The command lists ----

// A dialog with its command list set up as the program sets it up.
struct CommandListWindow : ShownProbe {
    modules::CommandList commands;
    CommandListWindow(const ui::DialogTemplate& tpl, int id, modules::CommandListVariant variant)
        : ShownProbe(tpl), commands(dialog, id, variant) {
        if (variant == modules::CommandListVariant::Configuration)
            commands.setupCommandList(ui::ImageList{32, {134}, 0xFFFFFFFF},
                                      ui::ImageList{16, {133}, 0xFFFFFFFF});
        else
            commands.setupCommandList();
        view = qobject_cast<ReportList*>(window->widget(id));
    }
    ReportList* view = nullptr;
};

CommandListWindow configurationList() {
    return {layout::configuration::dialogTemplate(), layout::configuration::kCommandList,
            modules::CommandListVariant::Configuration};
}

// Whether the view shows a cell's text whole, its image included, when scrolled to it.
bool shownWhole(ReportList& view, int row, int column) {
    const QModelIndex index = view.model()->index(row, column);
    return view.columnWidth(column) >= view.sizeHintForIndex(index).width() &&
           view.fontMetrics().horizontalAdvance(index.data().toString()) +
                   (column == 0 && view.rowIcon(row) ? view.iconSize().width() : 0) <
               view.columnWidth(column);
}

TEST(CommandListColumns, TheTagColumnFitsEveryFunNumberWithItsImage) {
    for (std::int32_t counter : {0, 7, 2848, 99999, 2147483646}) {
        SCOPED_TRACE(counter);
        CommandListWindow w = configurationList();
        ASSERT_NE(w.view, nullptr);
        const int partWidth = w.commands.list().columns()[0].width;
        w.commands.funCounter = counter;
        w.commands.commandText = "mcx4MF_SET_PULSE_MODE(4,2,2)";
        w.commands.appendCommand();
        EXPECT_EQ(w.view->cellText(0, 0).toStdString(), "Fun " + std::to_string(counter));
        EXPECT_TRUE(w.view->rowIcon(0));
        EXPECT_TRUE(shownWhole(*w.view, 0, 0));
        // Never narrower than its share of the list.
        EXPECT_GE(w.view->columnWidth(0), partWidth);
        EXPECT_GE(w.view->columnWidth(1), w.commands.list().columns()[1].width);
    }
}

TEST(CommandListColumns, RowsFromBeforeTheWindowWasBuiltAreFittedToo) {
    // The dialog fills its list while hidden; the window is built when first shown.
    QtFixture fx;
    ProbeDialog dialog(fx.loop, layout::configuration::dialogTemplate());
    dialog.create(nullptr);
    modules::CommandList commands(dialog, layout::configuration::kCommandList,
                                  modules::CommandListVariant::Configuration);
    commands.setupCommandList(ui::ImageList{32, {134}, 0xFFFFFFFF},
                              ui::ImageList{16, {133}, 0xFFFFFFFF});
    commands.funCounter = 2848;
    for (int i = 0; i < 3; ++i) {
        commands.commandText = "mcx4MF_SET_HLMT(4,2,1,1)";
        commands.appendCommand();
    }
    dialog.show();
    auto* view = qobject_cast<ReportList*>(
        fx.host.window(dialog)->widget(layout::configuration::kCommandList));
    ASSERT_NE(view, nullptr);
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(shownWhole(*view, row, 0)) << row;
}

TEST(CommandListColumns, TheRunNumberAndCommandColumnsFitTheirContent) {
    CommandListWindow w(layout::advanced_feature::dialogTemplate(),
                        layout::advanced_feature::kCommandList,
                        modules::CommandListVariant::AdvancedFeature);
    w.commands.addRow(0);
    w.commands.addRow(1, "mcx4H_ARC_CCW(3,-2147483648,-2147483648,-2147483648,-2147483648)");
    for (int column : {0, 1}) EXPECT_TRUE(shownWhole(*w.view, 1, column)) << column;
    // The list scrolls sideways to the end of the long echo.
    QApplication::processEvents();  // the view lays itself out
    EXPECT_GT(w.view->horizontalScrollBar()->maximum(), 0);
}

// The tooltip shown when the mouse rests there, its lines joined again by blanks.
QString hoverText(QWidget* widget, QPoint at) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text().simplified() : QString();
}

TEST(CutRows, ARowTheListCutsShowsItsWholeTextAndAWholeRowNone) {
    CommandListWindow w(layout::basic_operation::dialogTemplate(),
                        layout::basic_operation::kCommandList,
                        modules::CommandListVariant::BasicOperation);
    const std::string longEcho = "mcx4H_SET_HOME_MODE(6,1,2,2,1,1,120000)" + std::string(40, '9');
    w.commands.addRow(0);
    w.commands.addRow(1, "V");
    w.commands.addRow(2, longEcho);
    const struct {
        int row;
        QString tip;
    } cases[] = {
        {0, QString()},  // " 0", nothing cut
        {1, QString()},
        {2, QString::fromStdString("2  " + longEcho)},
    };
    QWidget* viewport = w.view->viewport();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(cutRowToolTip(*w.view, c.row), c.tip);
        const QRect cell = w.view->visualRect(w.view->model()->index(c.row, 0));
        EXPECT_EQ(hoverText(viewport, cell.center()), c.tip.simplified());
    }
    // Scrolled to the end of the long row, its tag is out of sight: still cut.
    QApplication::processEvents();  // the view lays itself out
    w.view->horizontalScrollBar()->setValue(w.view->horizontalScrollBar()->maximum());
    ASSERT_GT(w.view->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(cutRowToolTip(*w.view, 2).toStdString(), "2  " + longEcho);
}

// ---- Drop-down lists ----

TEST(CutEntries, AChosenEntryTheListCutsComesFirstInItsTooltip) {
    namespace bo = layout::basic_operation;
    namespace cf = layout::configuration;
    const struct {
        const ui::DialogTemplate& (*tpl)();
        int id;
        int item;
        bool cut;
    } cases[] = {
        {&bo::dialogTemplate, bo::kHomeMode, 6, true},  // "NearHome,Home,Lmt-,Index,Offset,Lmt+"
        {&bo::dialogTemplate, bo::kHomeMode, 1, false},  // "Home, Lmt-"
        {&cf::dialogTemplate, cf::kLimitLogic, 1, false},
        {&cf::dialogTemplate, cf::kPulseMode, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " item " << c.item);
        ShownProbe probe(c.tpl());
        probe.dialog.control(c.id).setSelection(c.item);
        auto* box = qobject_cast<QComboBox*>(probe.window->widget(c.id));
        ASSERT_NE(box, nullptr);
        const QString own = box->toolTip();
        ASSERT_FALSE(own.isEmpty());
        const QString entry = QString::fromStdString(probe.dialog.control(c.id).items()[c.item]);
        const QString expected = c.cut ? entry.trimmed() + u'\n' + own : own;
        EXPECT_EQ(dropDownToolTip(*box), expected);
        EXPECT_EQ(hoverText(box, box->rect().center()), expected.simplified());
    }
}

} // namespace
} // namespace tarvo::qt::test
