#pragma once

// A recorded drawing as short lines, for comparing with the tables in the
// tests: "color 0,0,0", "style dot", "line 250,100 300,100" (a move and the
// line-to after it), "text 220,95 Ec", "rect 0,0 700,700"; a move not
// followed by a line-to is "move x,y", a line-to without its move
// "lineto x,y".

#include "common/RecordingCanvas.h"
#include "common/Stroke.h"

#include <string>
#include <vector>

inline std::vector<std::string> strokeScript(const kav::RecordingCanvas& canvas)
{
    using kav::Stroke;
    const auto pt = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    std::vector<std::string> out;
    for (const Stroke& s : kav::mergeStrokes(canvas.ops())) {
        switch (s.kind) {
        case Stroke::Kind::Color:
            out.push_back("color " + std::to_string(s.color.r) + "," + std::to_string(s.color.g) + ","
                          + std::to_string(s.color.b));
            break;
        case Stroke::Kind::Style:
            out.push_back(std::string("style ") + kav::penStyleName(s.style));
            break;
        case Stroke::Kind::Line:
            out.push_back("line " + pt(s.x1, s.y1) + " " + pt(s.x2, s.y2));
            break;
        case Stroke::Kind::Move:
            out.push_back("move " + pt(s.x1, s.y1));
            break;
        case Stroke::Kind::LineTo:
            out.push_back("lineto " + pt(s.x1, s.y1));
            break;
        case Stroke::Kind::Text:
            out.push_back("text " + pt(s.x1, s.y1) + " " + s.text);
            break;
        case Stroke::Kind::Rect:
            out.push_back("rect " + pt(s.x1, s.y1) + " " + pt(s.x2, s.y2));
            break;
        }
    }
    return out;
}
