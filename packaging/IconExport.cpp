// Writes the program's icon (an XPM) in the sizes of the hicolor icon theme:
// <out>/<n>x<n>/apps/<name>.png for each size, and <out>/scalable/apps/<name>.svg.
// Usage: kavrelon_icon_export icon.xpm out-folder name
//
// The icon is pixel art: sizes that are whole multiples of it repeat its
// pixels, other sizes are averaged down from the next whole multiple, and the
// SVG draws each run of equal pixels as a rectangle, so it stays sharp at any
// size.

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <fstream>

namespace {

constexpr int Sizes[] = {16, 32, 48, 64, 128, 256};

QImage scaledIcon(const QImage& icon, int size)
{
    const int factor = (size + icon.width() - 1) / icon.width();
    QImage image
        = icon.scaled(icon.width() * factor, icon.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (image.width() != size)
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

bool writeSvg(const QImage& icon, const QString& path)
{
    std::ofstream out(path.toStdString());
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.width() << "\" height=\"" << icon.height()
        << "\" viewBox=\"0 0 " << icon.width() << ' ' << icon.height() << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width();) {
            const QRgb colour = icon.pixel(x, y);
            int end = x + 1;
            while (end < icon.width() && icon.pixel(end, y) == colour)
                ++end;
            if (qAlpha(colour) != 0) {
                char fill[8];
                std::snprintf(fill, sizeof fill, "#%02x%02x%02x", qRed(colour), qGreen(colour), qBlue(colour));
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x << "\" height=\"1\" fill=\""
                    << fill << "\"/>\n";
            }
            x = end;
        }
    }
    out << "</svg>\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: kavrelon_icon_export icon.xpm out-folder name\n");
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
    if (icon.isNull() || icon.width() != icon.height()) {
        std::fprintf(stderr, "kavrelon_icon_export: cannot read a square icon from %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);

    for (const int size : Sizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = out.filePath(folder + '/' + name + ".png");
        if (!out.mkpath(folder) || !scaledIcon(icon, size).save(path, "PNG")) {
            std::fprintf(stderr, "kavrelon_icon_export: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString svg = out.filePath("scalable/apps/" + name + ".svg");
    if (!out.mkpath("scalable/apps") || !writeSvg(icon.convertToFormat(QImage::Format_ARGB32), svg)) {
        std::fprintf(stderr, "kavrelon_icon_export: cannot write %s\n", qPrintable(svg));
        return 1;
    }
    return 0;
}
