// The image module's profile panels: the charge density, the field, the
// potential and the band edges across a Run's depletion layers, stacked
// over one x axis (the windows' profile window paints the same panels),
// onto an image or into SVG, in the tool's English.

#include "gui/ProfilePanels.h"
#include "tools/ImageModule.h"
#include "tools/ImageModuleSupport.h"

#include <QPainter>

namespace kav::calc {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 4 * 300;

ProfilePanelTexts englishTexts(const ProfilePlotData& data)
{
    const QString kind = QString::fromStdString(data.title);
    const QString reference = QString::fromStdString(data.reference);
    return {
        {kind + QStringLiteral(": charge density"), kind + QStringLiteral(": electric field"),
         kind + QStringLiteral(": potential, ") + reference, kind + QStringLiteral(": band edges, ") + reference},
        {QStringLiteral("\u03C1 (C/cm\u00B3)"), QStringLiteral("E (V/cm)"), QStringLiteral("\u03C6 (V)"),
         QStringLiteral("energy (eV)")},
        QStringLiteral("x (nm)"),
        QStringLiteral("%1 (Q/A %2 C/cm\u00B2)"),
        QStringLiteral("%1 (|E|max %2 V/cm)"),
        QStringLiteral("%1"),
        QStringLiteral("Ec, %1"),
        QStringLiteral("Ev, %1"),
    };
}

} // namespace

} // namespace kav::calc

extern "C" bool kavrelon_calc_write_profile_plot(const kav::ProfilePlotData* data, const char* path, std::string* error)
{
    using namespace kav::calc;
    return writeImageFile(
        path, QSizeF(kWidth, kHeight), 1, QStringLiteral("kavrelon-calc profile"),
        [data](QPainter& painter) { paintProfilePanels(painter, *data, englishTexts(*data), QSizeF(kWidth, kHeight)); },
        *error);
}
