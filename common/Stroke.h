#pragma once

#include "common/RecordingCanvas.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kav {

// A recorded drawing operation as readers see it: every line of the band
// diagrams is a move followed by a line-to, and the two become one Line.
// A move not followed by a line-to stays a Move, a line-to without its move
// a LineTo.
struct Stroke {
    enum class Kind { Color, Style, Line, Move, LineTo, Text, Rect };
    Kind kind = Kind::Line;
    Color color{};
    PenStyle style = PenStyle::Solid;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // Move and LineTo use x1, y1
    std::string text;
};

const char* penStyleName(PenStyle style); // "solid", "dot", "dashdot"

std::vector<Stroke> mergeStrokes(std::span<const DrawOp> ops);
// How many strokes mergeStrokes makes of `ops`.
std::size_t strokeCount(std::span<const DrawOp> ops);

// The pen colours the strokes paint lines or rectangles with, each once, in
// the order they are first used (texts take no pen colour).
std::vector<Color> colorsDrawn(std::span<const Stroke> strokes);

// The operations again, onto `canvas`, as the Run gave them to its own.
void replayStrokes(std::span<const Stroke> strokes, Canvas& canvas);
// The same into `out`, replacing what it held.
void mergeStrokes(std::span<const DrawOp> ops, std::vector<Stroke>& out);

} // namespace kav
