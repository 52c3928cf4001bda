#include "platform/qt/Pictures.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QSysInfo>
#include <QtEndian>

#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

namespace tarvo::qt {

namespace {

// A baked image (see BakePictures.cpp): raw premultiplied pixels in the resources, shown without
// decoding. The pixels stay in the resource data, which lives as long as the program.
struct BakedImage {
    QString path;
    QSize size;
    const uchar* pixels = nullptr;  // little-endian 0xAARRGGBB, row by row
    QByteArray unpacked;            // the data when the resource was stored compressed

    bool open(const QString& resourcePath) {
        QResource res(resourcePath);
        if (!res.isValid()) return false;
        // Uncompressed data is wrapped without a copy, so the pixels are later read straight from
        // the resource. Compressed data is unpacked into a new buffer, which this object then has
        // to keep.
        QByteArray bytes = res.compressionAlgorithm() == QResource::NoCompression
                               ? QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), res.size())
                               : res.uncompressedData();
        constexpr qsizetype kHeader = 16;
        if (bytes.size() < kHeader || !bytes.startsWith("TARVOIMG")) return false;
        // The header is 8 bytes of signature, then width and height as little-endian 32-bit
        // numbers; the pixels start at byte 16.
        const quint32 w = qFromLittleEndian<quint32>(bytes.constData() + 8);
        const quint32 h = qFromLittleEndian<quint32>(bytes.constData() + 12);
        // The length has to match exactly: a 32 x 32 image takes 16 + 32 * 32 * 4 = 4112 bytes.
        // The limit of 16384 a side keeps the pixel data at 2^30 bytes or less, so the product
        // cannot overflow.
        if (w == 0 || h == 0 || w > 16384 || h > 16384 || bytes.size() != kHeader + qsizetype(w) * h * 4) return false;
        if (res.compressionAlgorithm() != QResource::NoCompression) unpacked = bytes;
        path = resourcePath;
        size = QSize(int(w), int(h));
        // The local byte array is gone after the return, so the pointer must lead into the
        // resource or into `unpacked`. A move hands over the buffer of a QByteArray unchanged, so
        // `pixels` still holds when load() moves the image.
        pixels = reinterpret_cast<const uchar*>((unpacked.isEmpty() ? bytes : unpacked).constData()) + kHeader;
        return true;
    }
    QPixmap pixmap() const {
        // On a little-endian machine the stored bytes already are Qt's ARGB32 layout and QImage
        // can use them in place. Elsewhere each pixel is converted into a new image.
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            return QPixmap::fromImage(QImage(pixels, size.width(), size.height(), size.width() * 4,
                                             QImage::Format_ARGB32_Premultiplied));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        const auto* from = reinterpret_cast<const quint32*>(pixels);
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) row[x] = qFromLittleEndian(from[y * size.width() + x]);
        }
        return QPixmap::fromImage(std::move(image));
    }
};

// One drawing: its SVG, and the same rendered at build time at its own size and at twice it.
struct Drawing {
    QString svgPath;
    std::optional<BakedImage> baked, baked2x;
    QSize size;
    std::unique_ptr<QSvgRenderer> svg;  // parsed when first needed

    // An SVG that fails to parse is kept as well, so it is read once and gives null on later calls
    // too.
    QSvgRenderer* renderer() {
        if (!svg) svg = std::make_unique<QSvgRenderer>(svgPath);
        return svg->isValid() ? svg.get() : nullptr;
    }
    // The baked image of exactly `pixels`, if there is one.
    const BakedImage* bakedFor(QSize pixels) const {
        // Only an exact match counts. For a drawing of 32 x 32 with both images, 64 x 64 device
        // pixels find the double one, whether they come from ratio 2 or from a larger logical
        // size; 48 x 48 finds none.
        for (const auto* b : {&baked, &baked2x})
            if (*b && (*b)->size == pixels) return &**b;
        return nullptr;
    }
};

std::unique_ptr<Drawing> load(int number, PictureKind kind) {
    const QString name =
        QStringLiteral("%1%2")
            .arg(kind == PictureKind::Bitmap ? QStringLiteral("bitmap") : QStringLiteral("icon"))
            .arg(number);
    auto d = std::make_unique<Drawing>();
    d->svgPath = QStringLiteral(":/pictures/%1.svg").arg(name);
    // The SVG is required even where baked images exist, since sizes other than the baked ones are
    // drawn from it.
    if (!QFile::exists(d->svgPath)) return nullptr;
    BakedImage baked;
    if (baked.open(QStringLiteral(":/pictures/baked/%1.argb").arg(name))) {
        d->size = baked.size;
        d->baked = std::move(baked);
        BakedImage twice;
        if (twice.open(QStringLiteral(":/pictures/baked/%1@2x.argb").arg(name)) && twice.size == d->size * 2)
            d->baked2x = std::move(twice);
    }
    // Reached without a size only when no baked image could be opened; the SVG is then parsed at
    // once to learn it.
    if (d->size.isEmpty()) {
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
        // Bitmaps get even keys and icons odd ones: number 7 is 14 as a bitmap and 15 as an icon.
        const long long key = static_cast<long long>(number) * 2 + (k == PictureKind::Icon);
        auto it = cache.find(key);
        // A null result is stored too, so the resources are searched once for each number and
        // kind.
        if (it == cache.end()) it = cache.emplace(key, load(number, k)).first;
        if (it->second) return it->second.get();
    }
    return nullptr;
}

constexpr QSize kPlaceholderSize(32, 32);

void drawPlaceholder(QPainter& p, const QRect& r, int number) {
    p.fillRect(r, QColor(0xE8, 0xE8, 0xE8));
    p.setPen(QColor(0x80, 0x80, 0x80));
    // With a thin pen, drawRect() reaches one pixel beyond the rectangle on the right and at the
    // bottom; the adjustment keeps the frame inside.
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
    Drawing* d = drawing(number, kind);
    if (const BakedImage* baked = d ? d->bakedFor(pixels) : nullptr) return baked->pixmap();
    QPixmap pix(pixels);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (QSvgRenderer* r = d ? d->renderer() : nullptr)
        r->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    else
        drawPlaceholder(p, QRect(QPoint(0, 0), pixels), number);
    return pix;
}

// `size` is in logical pixels and is rounded to device pixels, at least 1 each way: 22 x 22 at
// 1.25 gives 27.5, so 28 x 28. The ratio is part of the key because 32 x 32 at 1 and 16 x 16 at 2
// have the same pixels but must paint at different sizes.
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

// Zero, negative, infinite and NaN ratios become 1, since callers multiply and divide by the
// result.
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
        // What a window manager is given for a window icon (it scales it): the picture's own
        // size, which is baked, so that showing a window draws no SVG (other sizes would parse
        // and rasterise it, and start Qt's painting threads). Views ask for their own size.
        return {naturalSize(number_, PictureKind::Icon)};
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
    // Shrinks but never enlarges: a 64 x 32 drawing in a 32 x 32 box becomes 32 x 16, a 16 x 16
    // one stays as it is. An empty box ends in a null pixmap.
    if (size.width() > box.width() || size.height() > box.height())
        size = size.scaled(box, Qt::KeepAspectRatio);
    if (size.isEmpty()) return {};
    return cached(number, kind, size, validRatio(dpr));
}

QIcon pictureIcon(int number, int selected) {
    if (number < 0) return {};
    // A pair of equal numbers means the same as no selected picture, so both share one cached
    // icon.
    if (selected == number) selected = -1;
    // One icon per picture pair: views ask for them at every paint.
    static auto& icons = *new std::unordered_map<long long, QIcon>;
    // The lower five digits hold selected + 1, with 0 for none: 5 and 7 give 500008. Keys stay
    // distinct as long as `selected` lies between -1 and 99998.
    const long long key = static_cast<long long>(number) * 100000 + selected + 1;
    auto it = icons.find(key);
    // QIcon takes ownership of the engine.
    if (it == icons.end()) it = icons.emplace(key, QIcon(new PictureIconEngine(number, selected))).first;
    return it->second;
}

} // namespace tarvo::qt
