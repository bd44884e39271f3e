#pragma once

// What the tests read back from a saved picture: where an SVG document
// lies and the texts it shows, and the caption under a PNG's drawing.

#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// The view box of the document at `path`: where the picture lies in the
// drawing's coordinates. Null if it has none or cannot be read.
inline QRect svgViewBox(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QRect();
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("svg")) {
            const QStringList box = xml.attributes().value("viewBox").toString().split(' ', Qt::SkipEmptyParts);
            if (box.size() == 4)
                return QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
        }
    return QRect();
}

// The texts of its text elements, in order. Qt writes a text in runs of
// one script, each an element of its own.
inline QStringList svgTexts(const QString& path)
{
    QFile file(path);
    QStringList texts;
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
    return texts;
}

// The part of the captioned PNG at `captioned` below the drawing, when its
// top is the PNG at `drawing` (the same picture without a caption) pixel for
// pixel; a null image otherwise.
inline QImage captionBelowDrawing(const QString& drawing, const QString& captioned)
{
    QImage top, whole;
    if (!top.load(drawing, "PNG") || !whole.load(captioned, "PNG"))
        return QImage();
    top = top.convertToFormat(QImage::Format_RGB32);
    whole = whole.convertToFormat(QImage::Format_RGB32);
    if (whole.width() < top.width() || whole.height() <= top.height()
        || whole.copy(QRect(QPoint(0, 0), top.size())) != top)
        return QImage();
    return whole.copy(0, top.height(), whole.width(), whole.height() - top.height());
}
