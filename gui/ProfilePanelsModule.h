#pragma once

// The profile panels (ProfilePanels.h) paint with Qt Charts, which the
// program does not load at start: its windows reach them through a small
// module of their own, loaded when a profile window first paints. The
// tool's image module links them directly.

#include "gui/ProfilePanels.h"

class QPainter;
class QSizeF;

inline constexpr const char* kProfilePanelsModuleName = "kavrelon-panels.so";
inline constexpr const char* kPaintProfilePanelsSymbol = "kavrelon_paint_profile_panels";

// paintProfilePanels, as the module exports it.
using PaintProfilePanelsFunction
    = void(QPainter* painter, const kav::ProfilePlotData* data, const ProfilePanelTexts* texts, const QSizeF* size);
