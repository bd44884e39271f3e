#include "gui/PictureFile.h"

#include "common/Exceptions.h"
#include "gui/PngBytes.h"
#include "gui/Translations.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QSvgGenerator>

#include <memory>

namespace {

QByteArray svgOf(const QImage& image, const QString& title)
{
    const QSize size = image.deviceIndependentSize().toSize();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    svg.setTitle(title);
    QPainter painter(&svg);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    painter.end();
    return bytes;
}

} // namespace

void cannotSavePicture(const QString& path, const QString& reason)
{
    throw kav::Exception(QStringLiteral("図を保存できません (%1): %2")
                             .arg(QDir::toNativeSeparators(path), japaneseSystemError(reason))
                             .toStdString());
}

PictureFileType pictureFileType(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFileType::Png;
    if (suffix == QLatin1String("svg"))
        return PictureFileType::Svg;
    throw kav::Exception(
        QStringLiteral("拡張子が .png でも .svg でもありません: %1").arg(QDir::toNativeSeparators(path)).toStdString());
}

QByteArray keptImageFile(const QImage& image, const QString& title, PictureFileType type, const QString& path)
{
    if (type == PictureFileType::Svg)
        return svgOf(image, title);
    const QByteArray bytes = pngBytes(image);
    if (bytes.isEmpty())
        cannotSavePicture(path, QStringLiteral("PNG にできません"));
    return bytes;
}

void writePictureFile(const QString& path, const QByteArray& bytes)
{
    // A new or regular file through a temporary one renamed at the end; a
    // device or pipe (nothing to rename over) directly.
    const QFileInfo target(path);
    std::unique_ptr<QFileDevice> file;
    if (target.exists() && !target.isFile())
        file = std::make_unique<QFile>(path);
    else
        file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        cannotSavePicture(path, file->errorString());
    if (file->write(bytes) != bytes.size())
        cannotSavePicture(path, file->errorString());
    auto* save = dynamic_cast<QSaveFile*>(file.get());
    if (save ? !save->commit() : !file->flush())
        cannotSavePicture(path, file->errorString());
}
