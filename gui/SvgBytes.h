#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// An SVG document of `size` pixels of 1/96 inch whose view box is `viewBox`
// in the painter's coordinates, titled and described, drawn by `paint` with
// a painter on it: the vector form of every picture the program saves.
QByteArray svgBytes(QSize size, const QRectF& viewBox, const QString& title, const QString& description,
                    const std::function<void(QPainter&)>& paint);
