#include "tools/ImageModuleSupport.h"

#include "common/WholeFile.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace kav::calc {

std::unique_ptr<QApplication> applicationForImages()
{
    if (QCoreApplication::instance())
        return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin's notices are not the tool's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "kavrelon-calc: Qt: %s\n", message.toLocal8Bit().constData());
    });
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

bool writeImageFile(const std::string& path, QSize size, const QString& title,
                    const std::function<void(QPainter&)>& paint, std::string& error)
{
    const auto application = applicationForImages();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (isSvgPath(path)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        QPainter painter(&svg);
        paint(painter);
    } else {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paint(painter);
        }
        if (!image.save(&buffer, "PNG")) {
            error = "cannot encode the PNG image";
            return false;
        }
    }
    buffer.close();
    return writeFile(path, bytes, error);
}

} // namespace kav::calc
