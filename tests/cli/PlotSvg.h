#pragma once

// What the tests read back from the plots' SVG: the straight lines and the
// numbers of the tick labels.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>
#include <vector>

// The stroke colour of each straight polyline of an SVG document, with
// whether it runs along a row.
struct Polyline {
    QString stroke;
    bool level;
    double length;
};

inline std::vector<Polyline> polylines(const QString& path)
{
    QFile file(path);
    std::vector<Polyline> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    QXmlStreamReader xml(&file);
    std::vector<QString> strokes{"none"};
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            strokes.pop_back();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        strokes.push_back(a.hasAttribute("stroke") ? a.value("stroke").toString() : strokes.back());
        if (xml.name() != QLatin1String("polyline"))
            continue;
        const QStringList points = a.value("points").toString().split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts);
        if (points.size() != 4)
            continue;
        const double x1 = points[0].toDouble(), y1 = points[1].toDouble();
        const double x2 = points[2].toDouble(), y2 = points[3].toDouble();
        lines.push_back({strokes.back(), y1 == y2, std::hypot(x2 - x1, y2 - y1)});
    }
    return lines;
}

// The number a tick label writes: "0", "25", "\u22122", "1.5\u00D710\u00B2\u00B2";
// nothing if it is no tick label.
inline std::optional<double> tickValue(const QString& label)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\u2212?[0-9]+(?:\\.[0-9]+)?)(?:\u00D710([\u207B]?[\u2070\u00B9\u00B2\u00B3\u2074-\u2079]+))?$"));
    const QRegularExpressionMatch m = form.match(label);
    if (!m.hasMatch())
        return std::nullopt;
    QString mantissa = m.captured(1);
    mantissa.replace(QChar(0x2212), QLatin1Char('-'));
    int exponent = 0;
    const QString power = m.captured(2);
    const QString digits = QStringLiteral("\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079");
    for (const QChar c : power)
        if (c != QChar(0x207B))
            exponent = exponent * 10 + int(digits.indexOf(c));
    if (power.startsWith(QChar(0x207B)))
        exponent = -exponent;
    return mantissa.toDouble() * std::pow(10.0, exponent);
}
