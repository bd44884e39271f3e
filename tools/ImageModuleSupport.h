#pragma once

// What the image module's writers share: the application object they need,
// the charts' value axes and the writing of a finished file.

#include "gui/ChartAxis.h"

#include <QApplication>
#include <QByteArray>
#include <QPainter>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace kav::calc {

// The application object for drawing; the tool has none. One made here lives
// for one call of the module. Offscreen always: the tool never shows a
// window. nullptr when one exists already.
std::unique_ptr<QApplication> applicationForImages();

// Writes `bytes` to `path` whole or not at all (writeWholeFile), or to
// standard output for "-"; false with `error` set to the system's reason.
bool writeFile(const std::string& path, const QByteArray& bytes, std::string& error);

// Whether `path` ends in ".svg", any case.
bool isSvgPath(const std::string& path);

// Paints a picture of `size` pixels of 1/96 inch with `paint` and writes it
// to `path`: SVG (titled `title`) when the name ends in ".svg", else PNG on
// white, `scale` pixels to each of the picture's and at 96 × `scale` dots
// per inch. False with `error` set when it would have too many pixels or
// cannot be encoded or written. Makes the application object when there is
// none.
bool writeImageFile(const std::string& path, QSizeF size, double scale, const QString& title,
                    const std::function<void(QPainter&)>& paint, std::string& error);

} // namespace kav::calc
