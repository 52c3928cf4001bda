/*
 * Paints a dialog's window content and a caption bar of its own into one QImage. renderDialog uses
 * the DialogWindow the dialog already has, or makes a temporary one that goes when the call
 * returns, and grabs its content after build. Positions are in logical pixels, scaled by the
 * device pixel ratio set on the image. A QApplication must exist first, which
 * ensureOffscreenApplication can provide; without one the image is null and renderDialogToPng
 * returns false.
 */
#include "platform/qt/Render.h"

#include "platform/qt/Appearance.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Pictures.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <memory>

namespace tarvo::qt {

bool ensureOffscreenApplication() {
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance());
    // A platform already named in the environment is kept. The variable must be set before the
    // QApplication is constructed, which is when Qt reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "tarvo";
    static char* argv[] = {name, nullptr};
    quietPlatformNotices();
    // Deliberately never destroyed: tools may render until their very end.
    new QApplication(argc, argv);
    applyAppearance();
    return true;
}

namespace {

// In logical pixels: the image is this much taller than the content, which is drawn this far down.
constexpr int kCaptionHeight = 24;

// The caption gets what the icon and the close box leave free. At width 300 with both, the text
// starts at 25, the box at 279 and the text ends at 275, so it is elided to 250 pixels, measured
// in the bold font it is drawn with.
void drawCaptionBar(QPainter& p, const ui::Dialog& dialog, int width, const QFont& font) {
    const QRect bar(0, 0, width, kCaptionHeight);
    QLinearGradient g(bar.topLeft(), bar.bottomLeft());
    g.setColorAt(0, QColor(0x3A, 0x6E, 0xA5));
    g.setColorAt(1, QColor(0x24, 0x4F, 0x7D));
    p.fillRect(bar, g);
    int textLeft = 6;
    if (dialog.iconImage() >= 0) {
        const QPixmap icon = picture(dialog.iconImage(), PictureKind::Icon, QSize(16, 16),
                                     p.device()->devicePixelRatio());
        p.drawPixmap(4, (kCaptionHeight - 16) / 2, icon);
        textLeft = 4 + 16 + 5;
    }
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::white);
    int textRight = width - 6;
    if (!dialog.owner() || dialog.dialogTemplate().ownedCloseBox) {
        // The close box of a window without owner, or of an owned one that has one.
        const QRect box(width - kCaptionHeight + 3, 3, kCaptionHeight - 6, kCaptionHeight - 6);
        p.fillRect(box, QColor(0xC8, 0x3C, 0x3C));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(box.topLeft() + QPoint(5, 5), box.bottomRight() - QPoint(5, 5));
        p.drawLine(box.topRight() + QPoint(-5, 5), box.bottomLeft() + QPoint(5, -5));
        textRight = box.left() - 4;
    }
    p.setPen(Qt::white);
    const QRect textRect(textLeft, 0, textRight - textLeft, kCaptionHeight);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(bold).elidedText(QString::fromStdString(dialog.caption()),
                                             Qt::ElideRight, textRect.width()));
}

} // namespace

QImage renderDialog(ui::Dialog& dialog) {
    if (!dialog.created() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
    DialogWindow* window = dynamic_cast<DialogWindow*>(dialog.view());
    std::unique_ptr<DialogWindow> snapshot;
    // Also taken when the dialog has a view of another type, as the cast then gives null.
    if (!window) {
        snapshot = std::make_unique<DialogWindow>(dialog, nullptr, /*live*/ false);
        snapshot->setAttribute(Qt::WA_DontShowOnScreen);
        window = snapshot.get();
    }
    window->build();
    // The whole content, also where the window scrolls, at the window's device pixel ratio.
    const QPixmap content = window->content()->grab();
    const qreal dpr = content.devicePixelRatio();
    const QSize logical = window->content()->size();
    // Content of 400 by 300 at a ratio of 2 gives 800 by 648 pixels. A new QImage is
    // uninitialised, so it is filled before anything is drawn.
    QImage out(QSize(logical.width(), logical.height() + kCaptionHeight) * dpr,
               QImage::Format_RGB32);
    out.setDevicePixelRatio(dpr);
    out.fill(window->palette().color(QPalette::Window));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    drawCaptionBar(p, dialog, logical.width(), window->font());
    p.drawPixmap(0, kCaptionHeight, content);
    p.end();
    return out;
}

bool renderDialogToPng(ui::Dialog& dialog, const std::string& path) {
    const QImage image = renderDialog(dialog);
    return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

} // namespace tarvo::qt
