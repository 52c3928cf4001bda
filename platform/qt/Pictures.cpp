#include "platform/qt/Pictures.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <memory>
#include <unordered_map>

namespace tarvo::qt {

namespace {

// One drawing: its SVG, and the same rendered at build time at its own size.
struct Drawing {
    QString svgPath;
    QString bakedPath;  // empty when there is no baked image
    QSize size;
    std::unique_ptr<QSvgRenderer> svg;  // parsed when first needed

    QSvgRenderer* renderer() {
        if (!svg) svg = std::make_unique<QSvgRenderer>(svgPath);
        return svg->isValid() ? svg.get() : nullptr;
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
    }
    if (d->size.isEmpty()) {
        d->bakedPath.clear();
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

QPixmap render(int number, PictureKind kind, QSize size, const QColor& background) {
    QPixmap pix(size);
    pix.fill(background);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    Drawing* d = drawing(number, kind);
    if (d && size == d->size && !d->bakedPath.isEmpty())
        p.drawImage(0, 0, QImage(d->bakedPath));
    else if (QSvgRenderer* r = d ? d->renderer() : nullptr)
        r->render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    else
        drawPlaceholder(p, QRect(QPoint(0, 0), size), number);
    return pix;
}

QPixmap cached(int number, PictureKind kind, QSize size, const QColor& background) {
    struct Key {
        int number;
        PictureKind kind;
        int w, h;
        QRgb background;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return qHashMulti(0, k.number, int(k.kind), k.w, k.h, k.background);
        }
    };
    static auto& cache = *new std::unordered_map<Key, QPixmap, KeyHash>;
    const Key key{number, kind, size.width(), size.height(), background.rgba()};
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, render(number, kind, size, background)).first;
    return it->second;
}

} // namespace

bool hasPicture(int number) { return drawing(number, PictureKind::Bitmap) != nullptr; }

QSize naturalSize(int number, PictureKind kind) {
    const Drawing* d = drawing(number, kind);
    return d ? d->size : kPlaceholderSize;
}

QPixmap picture(int number, PictureKind kind, QSize box) {
    QSize size = naturalSize(number, kind);
    if (size.width() > box.width() || size.height() > box.height())
        size = size.scaled(box, Qt::KeepAspectRatio);
    if (size.isEmpty()) return {};
    return cached(number, kind, size, Qt::transparent);
}

QPixmap listImage(int number, int size, std::uint32_t background) {
    if (size <= 0) return {};
    const QColor bg =
        background == 0xFFFFFFFFu ? QColor(Qt::transparent) : QColor::fromRgb(background);
    return cached(number, PictureKind::Icon, QSize(size, size), bg);
}

} // namespace tarvo::qt
