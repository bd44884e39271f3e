#include "tools/ImageModuleSupport.h"

#include "tools/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    // The tool's own output stream has written nothing when a picture takes
    // its place.
    if (path == "-") {
        const int code
            = writeAll(STDOUT_FILENO, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        error = code ? std::strerror(code) : "";
        return code == 0;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), f)
                         == static_cast<std::size_t>(bytes.size());
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

} // namespace kav::calc
