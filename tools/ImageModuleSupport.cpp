#include "tools/ImageModuleSupport.h"

#include "common/WholeFile.h"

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

} // namespace kav::calc
