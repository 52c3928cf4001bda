// Build tool: renders each SVG drawing at its own size into a PNG of the same base name, so that
// the program shows its pictures at their natural size without rendering SVG at start-up.
//   tarvo_bake_pictures OUT_DIR FILE.svg...
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR FILE.svg...\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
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
        QImage image(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
        p.end();
        const QString out = outDir + u'/' + QFileInfo(path).completeBaseName() + ".png";
        if (!image.save(out, "PNG")) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(out));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
