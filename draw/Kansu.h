#pragma once

#include "common/Canvas.h"

#include <cstdint>

namespace kav {

struct PnCalculation;
struct SchottkyCalculation;

// Band-diagram drawing. The routines take the colour the caller has set and
// set the pen styles they need; every line starts with its own move.

// A pixel field plus a constant, with 32-bit wrap-around like the pixel
// fields themselves.
inline int offsetPx(std::int32_t px, int constant)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(px) + static_cast<std::uint32_t>(constant));
}

// pn junction: depletion region and n side of one picture (BendPx, WidthPx).
// Leaves the style dash-dotted.
void DrawPnBand(Canvas& canvas, const PnCalculation& c);
// pn junction: dotted line at x = 300 + JunctionPx. Leaves the style dotted.
void DrawPnJunctionLine(Canvas& canvas, const PnCalculation& c);
// The pn Run's equilibrium picture: p side and labels in black, DrawPnBand,
// then the two black dotted depletion edges. Uses BendPx and WidthPx.
void DrawPnEquilibrium(Canvas& canvas, const PnCalculation& c);
// Dotted n-side depletion edge at x = 300 + widthPx, in the current colour.
void DrawPnDepletionEdge(Canvas& canvas, std::int32_t widthPx);

// Schottky junction, n-type and p-type band pictures (WidthPx, BendPx);
// each leaves the style dash-dotted.
void DrawSchottkyBandN(Canvas& canvas, const SchottkyCalculation& c);
void DrawSchottkyBandP(Canvas& canvas, const SchottkyCalculation& c);
// Dotted line at the depletion edge x = 300 + WidthPx. Leaves the style dotted.
void DrawSchottkyEdgeLine(Canvas& canvas, const SchottkyCalculation& c);
// The metal side drawn by the Schottky Run in black: Fermi level, interface,
// its label and the dotted extension of the interface.
void DrawSchottkyFrameN(Canvas& canvas);
void DrawSchottkyFrameP(Canvas& canvas);

} // namespace kav
