/*
 * Draws the band diagrams of pn and Schottky junctions from the pixel fields of a finished
 * calculation. The junction interface sits at x = 300, WidthPx sets where the sloped part of the
 * bands ends, and BendPx shifts everything to the right of that point vertically. Pen style and
 * colour are state of the canvas that carries over from one routine to the next, so each routine
 * sets its style before its lines, while only the equilibrium picture and the metal frames choose
 * a colour.
 */
#include "draw/Kansu.h"

#include "common/PnCalculation.h"
#include "common/SchottkyCalculation.h"

namespace kav {

namespace {

// The vertical line from y = 50 to y = 400 at x = 300 + px, in the current
// colour and style: depletion edges and junction lines.
void verticalLineAt(Canvas& canvas, std::int32_t px)
{
    const int x = offsetPx(px, 300);
    canvas.line(x, 50, x, 400);
}

} // namespace

void DrawPnBand(Canvas& canvas, const PnCalculation& c)
{
    const std::int32_t B = c.BendPx;
    const int x = offsetPx(c.WidthPx, 300);
    canvas.setPenStyle(PenStyle::Solid);
    // y grows downwards, so a positive bend lowers the n side: with WidthPx 100 and BendPx 40 the
    // upper edge slopes from (300, 100) to (400, 140), then runs flat to x = 600.
    canvas.line(300, 100, x, offsetPx(B, 100));
    canvas.line(300, 200, x, offsetPx(B, 200));
    canvas.line(x, offsetPx(B, 100), 600, offsetPx(B, 100));
    canvas.line(x, offsetPx(B, 200), 600, offsetPx(B, 200));
    canvas.setPenStyle(PenStyle::DashDot);
    canvas.line(x, offsetPx(B, 120), 600, offsetPx(B, 120));
    canvas.textOut(350, 30, "空乏層");
    canvas.textOut(450, 30, "N型半導体");
    canvas.textOut(240, 30, "P型半導体");
}

void DrawPnJunctionLine(Canvas& canvas, const PnCalculation& c)
{
    canvas.setPenStyle(PenStyle::Dot);
    verticalLineAt(canvas, c.JunctionPx);
}

void DrawPnEquilibrium(Canvas& canvas, const PnCalculation& c)
{
    const std::int32_t B = c.BendPx;
    canvas.setPenColor(colors::Black);
    canvas.setPenStyle(PenStyle::Solid);
    canvas.textOut(220, 95, "Ec");
    canvas.textOut(220, 195, "Ev");
    canvas.line(250, 100, 300, 100);
    canvas.line(250, 200, 300, 200);
    canvas.setPenStyle(PenStyle::DashDot);
    // Same height as the n-side Ef line in DrawPnBand, so the level is flat across the junction
    // while the band edges bend. With BendPx 60 both parts lie at y = 180.
    canvas.line(250, offsetPx(B, 120), 300, offsetPx(B, 120));
    canvas.textOut(220, offsetPx(B, 115), "Ef");
    DrawPnBand(canvas, c);
    // Needed again because DrawPnBand leaves the style dash-dotted; the colour is still the black
    // set above.
    canvas.setPenStyle(PenStyle::Dot);
    verticalLineAt(canvas, 0);
    verticalLineAt(canvas, c.WidthPx);
}

void DrawPnDepletionEdge(Canvas& canvas, std::int32_t widthPx)
{
    canvas.setPenStyle(PenStyle::Dot);
    verticalLineAt(canvas, widthPx);
}

void DrawSchottkyBandN(Canvas& canvas, const SchottkyCalculation& c)
{
    const std::int32_t b = c.BendPx;
    const int x = offsetPx(c.WidthPx, 300);
    canvas.setPenStyle(PenStyle::Solid);
    canvas.line(300, 100, x, offsetPx(b, 100));
    canvas.line(300, 250, x, offsetPx(b, 250));
    canvas.line(x, offsetPx(b, 100), 500, offsetPx(b, 100));
    canvas.line(x, offsetPx(b, 250), 500, offsetPx(b, 250));
    // Labels move with the bend and sit 5 pixels above the y of their line.
    canvas.textOut(520, offsetPx(b, 95), "Ec");
    canvas.textOut(520, offsetPx(b, 245), "Ev");
    canvas.setPenStyle(PenStyle::DashDot);
    canvas.line(x, offsetPx(b, 120), 500, offsetPx(b, 120));
    canvas.textOut(520, offsetPx(b, 115), "Ef");
    canvas.textOut(320, 30, "空乏層");
    canvas.textOut(420, 30, "N型半導体");
    canvas.textOut(250, 30, "金属");
    canvas.textOut(520, 30, "ΦＳ＞ΦＭ");
}

void DrawSchottkyBandP(Canvas& canvas, const SchottkyCalculation& c)
{
    // The p-type bands rise by b into the semiconductor: k - b, wrapping.
    const std::int32_t nb = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(c.BendPx));
    const int x = offsetPx(c.WidthPx, 300);
    canvas.setPenStyle(PenStyle::Solid);
    // With BendPx 40, nb is -40: the lower edge goes from 350 up to 310 and the upper one from 200
    // to 160. Ef at 290 stays 20 above the lower edge.
    canvas.line(300, 350, x, offsetPx(nb, 350));
    canvas.line(300, 200, x, offsetPx(nb, 200));
    canvas.line(x, offsetPx(nb, 350), 500, offsetPx(nb, 350));
    canvas.line(x, offsetPx(nb, 200), 500, offsetPx(nb, 200));
    canvas.textOut(520, offsetPx(nb, 345), "Ev");
    canvas.textOut(520, offsetPx(nb, 195), "Ec");
    canvas.setPenStyle(PenStyle::DashDot);
    canvas.line(x, offsetPx(nb, 330), 500, offsetPx(nb, 330));
    canvas.textOut(520, offsetPx(nb, 325), "Ef");
    canvas.textOut(320, 30, "空乏層");
    canvas.textOut(420, 30, "P型半導体");
    canvas.textOut(250, 30, "金属");
    canvas.textOut(520, 30, "ΦＭ＞ΦＳ");
}

void DrawSchottkyEdgeLine(Canvas& canvas, const SchottkyCalculation& c)
{
    canvas.setPenStyle(PenStyle::Dot);
    // The same x at which the band routines end their slope, so the line passes through both
    // corners.
    verticalLineAt(canvas, c.WidthPx);
}

void DrawSchottkyFrameN(Canvas& canvas)
{
    canvas.setPenColor(colors::Black);
    canvas.setPenStyle(PenStyle::Solid);
    // The metal's Ef at 150 is level with the one in DrawSchottkyBandN, 120 + BendPx, when BendPx
    // is 30.
    canvas.line(220, 150, 300, 150);
    canvas.line(300, 100, 300, 350);
    canvas.textOut(200, 145, "Ef");
    canvas.setPenStyle(PenStyle::Dot);
    canvas.line(300, 100, 300, 50);
}

void DrawSchottkyFrameP(Canvas& canvas)
{
    canvas.setPenColor(colors::Black);
    canvas.setPenStyle(PenStyle::Solid);
    // Level with the Ef of DrawSchottkyBandP, 330 - BendPx, when BendPx is 30.
    canvas.line(220, 300, 300, 300);
    canvas.line(300, 200, 300, 400);
    canvas.textOut(200, 295, "Ef");
    canvas.setPenStyle(PenStyle::Dot);
    // Carries the interface up from the top of its solid part to y = 50, where the depletion edge
    // line also starts.
    canvas.line(300, 200, 300, 50);
}

} // namespace kav
