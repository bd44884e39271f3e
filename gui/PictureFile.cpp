#include "gui/PictureFile.h"

#include "common/Exceptions.h"
#include "common/WholeFile.h"
#include "gui/PngBytes.h"
#include "gui/SvgBytes.h"
#include "gui/Translations.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstring>
#include <string_view>

namespace {

// `before`, the file's name and `after`: a message that quotes the name, and
// says where, so that the error box can set it apart.
[[noreturn]] void aboutFile(const QString& before, const QString& path, const QString& after)
{
    const std::string head = before.toStdString(), name = QDir::toNativeSeparators(path).toStdString();
    throw kav::Exception(head + name + after.toStdString(), head.size(), name.size());
}

QByteArray svgOf(const QImage& image, const QString& title)
{
    const QSize size = image.deviceIndependentSize().toSize();
    return svgBytes(size, QRect(QPoint(0, 0), size), title, QString(),
                    [&](QPainter& painter) { painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image); });
}

} // namespace

void cannotSavePicture(const QString& path, const QString& reason)
{
    aboutFile(QStringLiteral("図を保存できません ("), path, QStringLiteral("): ") + japaneseSystemError(reason));
}

PictureFileType pictureFileType(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFileType::Png;
    if (suffix == QLatin1String("svg"))
        return PictureFileType::Svg;
    aboutFile(QStringLiteral("拡張子が .png でも .svg でもありません: "), path, QString());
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
    if (const int failure
        = kav::writeWholeFile(QFile::encodeName(path).toStdString(),
                              std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        cannotSavePicture(path, QString::fromLocal8Bit(std::strerror(failure)));
}
