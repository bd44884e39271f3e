// Renders the program's icon, an SVG drawing, in the sizes of the hicolor
// icon theme: <out>/<n>x<n>/apps/<name>.png for each size, each drawn from
// the paths at that size (never scaled from another bitmap).
// Usage: kavrelon_icon_export icon.svg out-folder name

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: kavrelon_icon_export icon.svg out-folder name\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid() || svg.defaultSize().width() != svg.defaultSize().height()) {
        std::fprintf(stderr, "kavrelon_icon_export: cannot read a square SVG drawing from %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);

    for (const int size : Sizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(0, 0, size, size));
        painter.end();

        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = out.filePath(folder + '/' + name + ".png");
        if (!out.mkpath(folder) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "kavrelon_icon_export: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
