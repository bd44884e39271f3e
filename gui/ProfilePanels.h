#pragma once

#include "common/ProfilePlotData.h"

#include <QString>

class QPainter;
class QSizeF;

// The words of the profile panels, in the language of whoever shows them.
struct ProfilePanelTexts {
    // Top to bottom: the charge density, the field, the potential and the
    // band edges.
    QString titles[4];
    QString valueAxes[4];
    QString xAxis; // "x (nm)"
    // The legends, %1 the curve's name; the charge panel's with the layer's
    // charge per area as %2, the field panel's with its maximum |E| as %2
    // (four digits each).
    QString chargeLegend, fieldLegend, potentialLegend, ecLegend, evLegend;
};

// Paints the four panels of `data` stacked over one x axis, each a quarter
// of `size` high, a curve per layer in its colour (the valence-band edge
// dashed), onto `painter`: an image, a widget or an SVG generator. The
// charts are Qt Charts, built for this one painting.
void paintProfilePanels(QPainter& painter, const kav::ProfilePlotData& data, const ProfilePanelTexts& texts,
                        const QSizeF& size);
