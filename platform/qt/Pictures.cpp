#include "platform/qt/Pictures.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace tarvo::qt {

namespace {

// One drawing: its SVG, and the same rendered at build time at its own size and at twice it.
struct Drawing {
    QString svgPath;
    QString bakedPath;  // empty when there is no baked image
    QString baked2xPath;
    QSize size;
    std::unique_ptr<QSvgRenderer> svg;  // parsed when first needed

    QSvgRenderer* renderer() {
        if (!svg) svg = std::make_unique<QSvgRenderer>(svgPath);
        return svg->isValid() ? svg.get() : nullptr;
    }
    // The baked image of exactly `pixels`, if there is one.
    QString bakedFor(QSize pixels) const {
        if (bakedPath.isEmpty()) return {};
        if (pixels == size) return bakedPath;
        if (pixels == size * 2) return baked2xPath;
        return {};
    }
};

std::unique_ptr<Drawing> load(int number, PictureKind kind) {
    const QString name =
        QStringLiteral("%1%2")
            .arg(kind == PictureKind::Bitmap ? QStringLiteral("bitmap") : QStringLiteral("icon"))
            .arg(number);
    auto d = std::make_unique<Drawing>();
    d->svgPath = QStringLiteral(":/pictures/%1.svg").arg(name);
    if (!QFile::exists(d->svgPath)) return nullptr;
    const QString baked = QStringLiteral(":/pictures/baked/%1.png").arg(name);
    if (QFile::exists(baked)) {
        d->bakedPath = baked;
        d->size = QImageReader(baked).size();
        const QString baked2x = QStringLiteral(":/pictures/baked/%1@2x.png").arg(name);
        if (QFile::exists(baked2x)) d->baked2xPath = baked2x;
    }
    if (d->size.isEmpty()) {
        d->bakedPath.clear();
        d->baked2xPath.clear();
        QSvgRenderer* r = d->renderer();
        if (!r) return nullptr;
        d->size = r->defaultSize();
    }
    return d;
}

// A picture's drawing: of the kind asked for, else of the other kind, else none.
Drawing* drawing(int number, PictureKind kind) {
    // Kept to the end of the process (never torn down after the application object).
    static auto& cache = *new std::unordered_map<long long, std::unique_ptr<Drawing>>;
    const PictureKind other = kind == PictureKind::Bitmap ? PictureKind::Icon : PictureKind::Bitmap;
    for (PictureKind k : {kind, other}) {
        const long long key = static_cast<long long>(number) * 2 + (k == PictureKind::Icon);
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(key, load(number, k)).first;
        if (it->second) return it->second.get();
    }
    return nullptr;
}

constexpr QSize kPlaceholderSize(32, 32);

void drawPlaceholder(QPainter& p, const QRect& r, int number) {
    p.fillRect(r, QColor(0xE8, 0xE8, 0xE8));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    QFont f = p.font();
    f.setPixelSize(qMax(6, r.height() / 3));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, QString::number(number));
}

// The picture in `pixels` device pixels.
QPixmap render(int number, PictureKind kind, QSize pixels) {
    QPixmap pix(pixels);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    Drawing* d = drawing(number, kind);
    const QString baked = d ? d->bakedFor(pixels) : QString();
    if (!baked.isEmpty())
        p.drawImage(QRect(QPoint(0, 0), pixels), QImage(baked));  // pixel for pixel (an @2x
                                                                  // file reads with ratio 2)
    else if (QSvgRenderer* r = d ? d->renderer() : nullptr)
        r->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    else
        drawPlaceholder(p, QRect(QPoint(0, 0), pixels), number);
    return pix;
}

QPixmap cached(int number, PictureKind kind, QSize size, qreal dpr) {
    const QSize pixels(std::max(1, int(std::lround(size.width() * dpr))),
                       std::max(1, int(std::lround(size.height() * dpr))));
    struct Key {
        int number;
        PictureKind kind;
        int w, h;
        qreal dpr;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return qHashMulti(0, k.number, int(k.kind), k.w, k.h, k.dpr);
        }
    };
    static auto& cache = *new std::unordered_map<Key, QPixmap, KeyHash>;
    const Key key{number, kind, pixels.width(), pixels.height(), dpr};
    auto it = cache.find(key);
    if (it == cache.end()) {
        QPixmap pix = render(number, kind, pixels);
        pix.setDevicePixelRatio(dpr);
        it = cache.emplace(key, pix).first;
    }
    return it->second;
}

qreal validRatio(qreal dpr) { return dpr > 0 && std::isfinite(dpr) ? dpr : 1.0; }

// Draws icon pixmaps from the picture at the size and ratio asked for.
class PictureIconEngine final : public QIconEngine {
public:
    PictureIconEngine(int number, int selected) : number_(number), selected_(selected) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap pix = scaledPixmap(rect.size() * dpr, mode, state, dpr);
        const QSize logical = (QSizeF(pix.size()) / pix.devicePixelRatio()).toSize();
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - logical.width()) / 2,
                                                          (rect.height() - logical.height()) / 2),
                                  logical),
                            pix);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return naturalSize(number_, PictureKind::Icon).scaled(size, Qt::KeepAspectRatio);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` in device pixels, `scale` the device pixel ratio they are for.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                         qreal scale) override {
        const int number = mode == QIcon::Selected && selected_ >= 0 ? selected_ : number_;
        scale = validRatio(scale);
        const QSize box(qMax(1, qRound(size.width() / scale)), qMax(1, qRound(size.height() / scale)));
        const QSize logical = naturalSize(number, PictureKind::Icon).scaled(box, Qt::KeepAspectRatio);
        if (logical.isEmpty()) return {};
        QPixmap pix = cached(number, PictureKind::Icon, logical, scale);
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pix = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pix, &option);
        }
        return pix;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        // What a window manager is given for a window icon (it scales them); views ask for
        // their own size, which is drawn as well.
        return {{16, 16}, {32, 32}, {64, 64}};
    }
    QIconEngine* clone() const override { return new PictureIconEngine(number_, selected_); }
    QString key() const override { return QStringLiteral("tarvo-picture"); }

private:
    int number_;
    int selected_;
};

} // namespace

bool hasPicture(int number) { return drawing(number, PictureKind::Bitmap) != nullptr; }

QSize naturalSize(int number, PictureKind kind) {
    const Drawing* d = drawing(number, kind);
    return d ? d->size : kPlaceholderSize;
}

QPixmap picture(int number, PictureKind kind, QSize box, qreal dpr) {
    QSize size = naturalSize(number, kind);
    if (size.width() > box.width() || size.height() > box.height())
        size = size.scaled(box, Qt::KeepAspectRatio);
    if (size.isEmpty()) return {};
    return cached(number, kind, size, validRatio(dpr));
}

QIcon pictureIcon(int number, int selected) {
    if (number < 0) return {};
    if (selected == number) selected = -1;
    // One icon per picture pair: views ask for them at every paint.
    static auto& icons = *new std::unordered_map<long long, QIcon>;
    const long long key = static_cast<long long>(number) * 100000 + selected + 1;
    auto it = icons.find(key);
    if (it == icons.end()) it = icons.emplace(key, QIcon(new PictureIconEngine(number, selected))).first;
    return it->second;
}

} // namespace tarvo::qt
