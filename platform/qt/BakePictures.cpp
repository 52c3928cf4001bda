// Build tool: renders each SVG drawing at its own size into NAME.argb, and at twice its size into
// NAME@2x.argb, so that the program shows its pictures at their natural size (on a normal and on
// a double-density screen) without rendering SVG or decoding an image at start-up. An .argb file
// is the magic "TARVOIMG", width and height (32-bit little-endian), then the premultiplied ARGB
// pixels row by row, each a 32-bit little-endian 0xAARRGGBB (see Pictures.cpp).
//   tarvo_bake_pictures OUT_DIR FILE.svg...
//   tarvo_bake_pictures --sizes OUT_PREFIX FILE.svg N...   (OUT_PREFIX-N.png, N x N pixels)
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtEndian>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QImage draw(QSvgRenderer& svg, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
    p.end();
    return image;
}

bool bake(QSvgRenderer& svg, QSize size, const QString& out) {
    if (draw(svg, size).save(out, "PNG")) return true;
    std::fprintf(stderr, "%s: cannot write\n", qPrintable(out));
    return false;
}

bool bakeRaw(QSvgRenderer& svg, QSize size, const QString& out) {
    const QImage image = draw(svg, size);
    QByteArray bytes("TARVOIMG");
    const auto put = [&bytes](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        bytes.append(reinterpret_cast<const char*>(&le), sizeof le);
    };
    put(static_cast<quint32>(image.width()));
    put(static_cast<quint32>(image.height()));
    bytes.reserve(bytes.size() + image.width() * image.height() * 4);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) put(row[x]);
    }
    QFile file(out);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()) return true;
    std::fprintf(stderr, "%s: cannot write\n", qPrintable(out));
    return false;
}

// The application icon in the sizes of an icon theme.
int bakeSizes(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s --sizes OUT_PREFIX FILE.svg N...\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[3]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: not a drawing\n", argv[3]);
        return 1;
    }
    int failures = 0;
    for (int i = 4; i < argc; ++i) {
        const int n = std::atoi(argv[i]);
        if (n <= 0 || n > 1024) {
            std::fprintf(stderr, "%s: not a size\n", argv[i]);
            ++failures;
            continue;
        }
        if (!bake(svg, QSize(n, n), QString::fromLocal8Bit(argv[2]) + u'-' + QString::number(n) + ".png"))
            ++failures;
    }
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR FILE.svg...\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The build's output stays free of the notice about a missing XDG_RUNTIME_DIR.
    static QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtWarningMsg && message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"))
                return;
            previous(type, context, message);
        });
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (std::strcmp(argv[1], "--sizes") == 0) return bakeSizes(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer svg(path);
        if (!svg.isValid() || svg.defaultSize().isEmpty()) {
            std::fprintf(stderr, "%s: not a drawing\n", argv[i]);
            ++failures;
            continue;
        }
        const QString base = outDir + u'/' + QFileInfo(path).completeBaseName();
        if (!bakeRaw(svg, svg.defaultSize(), base + ".argb")) ++failures;
        if (!bakeRaw(svg, svg.defaultSize() * 2, base + "@2x.argb")) ++failures;
    }
    return failures ? 1 : 0;
}
