#pragma once

// What the image module's writers share: the application object they need
// and the writing of a finished file.

#include <QApplication>
#include <QByteArray>
#include <QPainter>
#include <QSize>
#include <QString>

#include <QtCharts/QValueAxis>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace kav::calc {

// The application object for drawing; the tool has none. One made here lives
// for one call of the module. Offscreen always: the tool never shows a
// window. nullptr when one exists already.
std::unique_ptr<QApplication> applicationForImages();

// Writes `bytes` to `path` ("-": standard output); false with `error` set to
// the system's reason.
bool writeFile(const std::string& path, const QByteArray& bytes, std::string& error);

// The lowest and highest of the values added.
struct ValueRange {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return !(lo <= hi); }
};

// An axis over `range` (0 to 1 when empty; a tenth of the value either
// side when it is one value), widened by `margin` of its span on both sides
// so that no point sits on the frame, then rounded to nice ticks.
QValueAxis* valueAxis(const QString& title, ValueRange range, const char* format, double margin);

// Whether `path` ends in ".svg", any case.
bool isSvgPath(const std::string& path);

// Paints a `size` image with `paint` and writes it to `path`: SVG (titled
// `title`) when the name ends in ".svg", else PNG on white. False with
// `error` set when it cannot be encoded or written. Makes the application
// object when there is none.
bool writeImageFile(const std::string& path, QSize size, const QString& title,
                    const std::function<void(QPainter&)>& paint, std::string& error);

} // namespace kav::calc
