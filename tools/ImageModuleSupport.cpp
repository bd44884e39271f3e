#include "tools/ImageModuleSupport.h"

#include "common/WholeFile.h"
#include "gui/PngBytes.h"
#include "gui/SvgBytes.h"

#include <QImage>
#include <QtMath>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace kav::calc {

namespace {

// Beyond this a PNG would take gigabytes to paint.
constexpr qint64 kMaxPixels = qint64(1) << 26;

} // namespace

std::unique_ptr<QApplication> applicationForImages()
{
    if (QCoreApplication::instance())
        return nullptr;
    // Must precede the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin's notices are not the tool's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "kavrelon-calc: Qt: %s\n", message.toLocal8Bit().constData());
    });
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "kavrelon-calc";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

bool writeFile(const std::string& path, const QByteArray& bytes, std::string& error)
{
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The tool's own output stream has written nothing when a picture takes
    // its place.
    const int failure = path == "-" ? writeAll(STDOUT_FILENO, text) : writeWholeFile(path, text);
    error = failure ? std::strerror(failure) : "";
    return failure == 0;
}

bool isSvgPath(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string ending = path.substr(path.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return ending == ".svg";
}

bool writeImageFile(const std::string& path, QSizeF size, double scale, const QString& title,
                    const std::function<void(QPainter&)>& paint, std::string& error)
{
    const auto application = applicationForImages();
    QByteArray bytes;
    if (isSvgPath(path)) {
        bytes = svgBytes(QSize(qCeil(size.width()), qCeil(size.height())), QRectF(QPointF(0, 0), size), title,
                         QString(), paint);
    } else {
        const qint64 w = qCeil(size.width() * scale), h = qCeil(size.height() * scale);
        if (w * h > kMaxPixels) {
            error = "the plot would be " + std::to_string(w) + " x " + std::to_string(h)
                    + " pixels, more than an image may have";
            return false;
        }
        QImage image(int(w), int(h), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        const int dotsPerMetre = qRound(96 * scale / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paint(painter);
        }
        bytes = pngBytes(image);
        if (bytes.isEmpty()) {
            error = "cannot encode the PNG image";
            return false;
        }
    }
    return writeFile(path, bytes, error);
}

} // namespace kav::calc
