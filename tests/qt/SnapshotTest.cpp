// Pictures of dialogs through the renderer: of a live window, and of a dialog of the headless
// host (a window built for the picture only).
#include "Probe.h"

#include "platform/qt/Pictures.h"
#include "platform/qt/Render.h"
#include "platform/ui/HeadlessHost.h"
#include "resources/AdvancedFeatureLayout.h"
#include "resources/BasicOperationLayout.h"
#include "resources/ConfigurationLayout.h"
#include "resources/MainLayout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace tarvo::qt::test {
namespace {

const ui::DialogTemplate& editTemplate() {
    static const ui::DialogTemplate tpl = [] {
        ui::DialogTemplate t;
        t.id = 700;
        t.caption = "Snapshot";
        t.w = 120;
        t.h = 80;
        t.font = {"System", 10};
        t.controls = {ui::edit(1, 10, 10, 60, 14), ui::checkBox(2, "Box", 10, 40, 50, 10)};
        return t;
    }();
    return tpl;
}

// The edit's inside is drawn in the base colour, the window around it in the window colour.
void expectEditDrawn(const QImage& image, const ui::Dialog& dialog, int captionHeight) {
    const ui::PixelRect r = dialog.controlRect(1);
    const QColor inside = image.pixelColor(r.x + r.w / 2, captionHeight + r.y + r.h / 2);
    const QColor outside = image.pixelColor(r.x + r.w / 2, captionHeight + r.y + r.h + 4);
    EXPECT_NE(inside, outside);
}

TEST(Snapshot, HeadlessDialogIsDrawnByTheRenderer) {
    ui::VirtualClock clock;
    ui::HeadlessHost host;
    ui::EventLoop loop(clock, host);
    ProbeDialog dialog(loop, editTemplate());
    EXPECT_TRUE(renderDialog(dialog).isNull());  // no controls before it is created
    dialog.create(nullptr);                      // hidden, and no view
    dialog.control(1).setText("12345");
    const QImage image = renderDialog(dialog);
    ASSERT_FALSE(image.isNull());
    const ui::PixelRect win = dialog.windowRect();
    EXPECT_EQ(image.width(), win.w);
    const int caption = image.height() - win.h;
    EXPECT_GT(caption, 0);
    expectEditDrawn(image, dialog, caption);
    EXPECT_EQ(dialog.view(), nullptr);

    QTemporaryDir dir;
    const std::string path = dir.filePath("shot.png").toStdString();
    ASSERT_TRUE(renderDialogToPng(dialog, path));
    const QImage read(QString::fromStdString(path));
    EXPECT_EQ(read.size(), image.size());
    EXPECT_FALSE(renderDialogToPng(dialog, dir.filePath("missing/dir/shot.png").toStdString()));
}

TEST(Snapshot, LiveHiddenWindowIsDrawnAsItStands) {
    QtFixture fx;
    ProbeDialog dialog(fx.loop, editTemplate());
    dialog.create(nullptr);
    dialog.moveWindow(0, 0, 300, 200);
    const QImage image = renderDialog(dialog);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 300);
    expectEditDrawn(image, dialog, image.height() - 200);
    EXPECT_EQ(dialog.view(), fx.host.window(dialog));
    EXPECT_FALSE(fx.host.window(dialog)->isVisible());
}

TEST(Pictures, EveryPictureOfTheLayoutsHasADrawing) {
    for (auto tpl :
         {&layout::main_window::dialogTemplate, &layout::configuration::dialogTemplate,
          &layout::basic_operation::dialogTemplate, &layout::advanced_feature::dialogTemplate}) {
        for (const auto& row : tpl().controls) {
            if (row.image == ui::kNoImage) continue;
            EXPECT_TRUE(hasPicture(row.image))
                << tpl().caption << " " << row.id << " " << row.image;
        }
    }
    // A picture is drawn at its own size, and fitted into a smaller control.
    const QSize natural = naturalSize(165, PictureKind::Bitmap);
    EXPECT_EQ(natural, QSize(445, 250));
    EXPECT_EQ(picture(165, PictureKind::Bitmap, QSize(1000, 1000)).size(), natural);
    const QSize fitted = picture(165, PictureKind::Bitmap, QSize(89, 89)).size();
    EXPECT_EQ(fitted.width(), 89);
    EXPECT_LE(fitted.height(), 89);
    // A number without a drawing still shows something.
    EXPECT_FALSE(hasPicture(9999));
    EXPECT_FALSE(picture(9999, PictureKind::Icon, QSize(32, 32)).isNull());
}

} // namespace
} // namespace tarvo::qt::test
