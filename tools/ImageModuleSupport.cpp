#include "tools/ImageModuleSupport.h"

#include "common/WholeFile.h"

#include <cstdio>
#include <cstring>
#include <string_view>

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
    const int failure
        = writeWholeFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (failure != 0)
        error = std::strerror(failure);
    return failure == 0;
}

} // namespace kav::calc
