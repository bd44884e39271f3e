#include "gui/ProfilePanelsLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

QString& chosenPath()
{
    static QString path;
    return path;
}

QString modulePath()
{
    if (!chosenPath().isEmpty())
        return chosenPath();
    const QString folder = QCoreApplication::applicationDirPath();
    const QString name = QString::fromLatin1(kProfilePanelsModuleName);
    for (const QString& candidate :
         {folder + QLatin1Char('/') + name, folder + QStringLiteral("/../lib/kavrelon/") + name})
        if (QFileInfo(candidate).isFile())
            return candidate;
    return QString();
}

} // namespace

void setProfilePanelsModule(const QString& path)
{
    chosenPath() = path;
}

PaintProfilePanelsFunction* profilePanelsPainter(QString& error)
{
    // Loaded once a path and kept: Qt Charts is not unloaded cleanly.
    static QString loadedFrom;
    static PaintProfilePanelsFunction* painter = nullptr;
    const QString path = modulePath();
    if (painter && path == loadedFrom)
        return painter;
    if (path.isEmpty()) {
        error = QStringLiteral("%1 が見つかりません").arg(QString::fromLatin1(kProfilePanelsModuleName));
        return nullptr;
    }
    QLibrary module(path);
    auto* entry = reinterpret_cast<PaintProfilePanelsFunction*>(module.resolve(kPaintProfilePanelsSymbol));
    if (!entry) {
        error = module.errorString();
        return nullptr;
    }
    loadedFrom = path;
    painter = entry;
    return painter;
}
