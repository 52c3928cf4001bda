/*
 * Sets the look of the program through a palette and a proxy style that strengthens faint
 * outlines. applyAppearance reads the environment and goes either through setPalette, which
 * installs Fusion with a light or dark palette, or straight to useLegibleStyle, which keeps the
 * current style by name; both paths end with a LegibleStyle installed. Apart from that, a message
 * handler drops one Qt warning and hands the rest to the handler it replaced.
 */
#include "platform/qt/Appearance.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <cstdio>
#include <cstdlib>

namespace tarvo::qt {

namespace {

QPalette darkPalette() {
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x1E, 0x1E, 0x1E);
    const QColor text(0xE8, 0xE8, 0xE8);
    const QColor disabledText(0x80, 0x80, 0x80);
    const QColor highlight(0x3D, 0x8E, 0xE0);
    // Light, mid, dark and shadow follow from the button and window colours.
    QPalette p(window, window);
    // Without a colour group, setColor writes the role for the active, inactive and disabled
    // groups alike.
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xFF, 0x60, 0x60));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, highlight.lighter(120));
    p.setColor(QPalette::Light, QColor(0x5A, 0x5A, 0x5A));
    p.setColor(QPalette::Midlight, QColor(0x4A, 0x4A, 0x4A));
    p.setColor(QPalette::Mid, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1A));
    p.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    // The disabled colours have to come after the calls above, which would otherwise overwrite
    // them with the normal ones.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return p;
}

// Blends channel by channel, share being the weight of a, from 0 to 1. For channel values 232 and
// 53, a share of 0.5 gives about 143 and 0.3 about 107.
QColor mixed(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(a.redF() * share + b.redF() * (1 - share),
                            a.greenF() * share + b.greenF() * (1 - share),
                            a.blueF() * share + b.blueF() * (1 - share));
}

// The system's style, with an outline around check boxes, radio buttons and edit frames where
// the palette is dark: styles derive those outlines from the window colour, which leaves them
// all but invisible on a dark one.
class LegibleStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // The base style draws first, so that the outline lies on top of its indicator or frame.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton &&
            element != PE_FrameLineEdit)
            return;
        const QPalette& pal = option->palette;
        // Lightness runs from 0 to 255. The window of darkPalette (0x35, so 53) gets the outline;
        // a light window keeps what the style drew.
        if (pal.color(QPalette::Window).lightness() >= 128) return;
        const bool enabled = option->state & State_Enabled;
        // The text colour comes from the active group even for a disabled control, so the smaller
        // share alone dims its outline.
        const QColor line = mixed(pal.color(QPalette::Active, QPalette::WindowText),
                                  pal.color(QPalette::Window), enabled ? 0.5 : 0.3);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(line, 1));
        painter->setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the 1-pixel pen on pixel centres: the antialiased line stays
        // sharp and within the rectangle.
        const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (element == PE_IndicatorRadioButton)
            painter->drawEllipse(r);
        else
            painter->drawRoundedRect(r, 2, 2);
        painter->restore();
    }
};

// Qt takes a plain function as message handler, which can carry no state, so the handler to
// forward to is kept here.
QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void filterNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (QtMessageHandler previous = previousHandler()) previous(type, context, message);
}

} // namespace

bool setPalette(std::string_view name) {
    if (name != "light" && name != "dark") return false;
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion) return false;
    const QPalette palette = name == "dark" ? darkPalette() : fusion->standardPalette();
    QApplication::setStyle(new LegibleStyle(fusion));  // the application owns it from now on
    QApplication::setPalette(palette);
    return true;
}

void useLegibleStyle() {
    // A style set by setPalette is already legible and stays, Fusion included.
    if (dynamic_cast<LegibleStyle*>(QApplication::style())) return;
    // The base is made anew from its name because the current style object belongs to the
    // application, which disposes of it in setStyle.
    QApplication::setStyle(new LegibleStyle(QApplication::style()->name()));
}

void applyAppearance() {
    const char* name = std::getenv("TARVO_PALETTE");
    // An empty variable counts as not set.
    if (!name || !*name) {
        useLegibleStyle();
        return;
    }
    if (!setPalette(name))
        std::fprintf(stderr, "TARVO_PALETTE=%s: the palettes are light and dark\n", name);
    // Has an effect only when setPalette refused; after a success the LegibleStyle is already in
    // place.
    useLegibleStyle();
}

void quietPlatformNotices() {
    static bool installed = false;
    // A second installation would get filterNotices back as the previous handler, and forwarding
    // would then call itself without end.
    if (installed) return;
    installed = true;
    previousHandler() = qInstallMessageHandler(filterNotices);
}

} // namespace tarvo::qt
