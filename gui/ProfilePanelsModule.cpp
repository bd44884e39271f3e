// The module the windows load to paint the profile panels: their painting
// and Qt Charts behind one entry.

#include "gui/ProfilePanelsModule.h"

#include <QSizeF>

extern "C" void kavrelon_paint_profile_panels(QPainter* painter, const kav::ProfilePlotData* data,
                                              const ProfilePanelTexts* texts, const QSizeF* size)
{
    paintProfilePanels(*painter, *data, *texts, *size);
}
