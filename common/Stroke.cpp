#include "common/Stroke.h"

#include <algorithm>

namespace kav {

const char* penStyleName(PenStyle style)
{
    switch (style) {
    case PenStyle::Solid:
        return "solid";
    case PenStyle::Dot:
        return "dot";
    case PenStyle::DashDot:
        return "dashdot";
    }
    // Reached only by a value outside the enumerators, so the caller still gets a usable string.
    return "solid";
}

void mergeStrokes(std::span<const DrawOp> ops, std::vector<Stroke>& out)
{
    // Strokes already in `out` are written over, so their texts keep their
    // storage from one Run to the next.
    std::size_t count = 0;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const DrawOp& op = ops[i];
        if (count == out.size())
            out.emplace_back();
        // The slot may hold a stroke from an earlier call, so the fields a kind doesn't set are
        // reset here.
        Stroke& s = out[count++];
        s.color = Color{};
        s.style = PenStyle::Solid;
        s.x1 = s.y1 = s.x2 = s.y2 = 0;
        if (op.kind != DrawOp::Kind::TextOut)
            s.text.clear();
        switch (op.kind) {
        case DrawOp::Kind::PenColor:
            s.kind = Stroke::Kind::Color;
            s.color = op.color;
            break;
        case DrawOp::Kind::PenStyle:
            s.kind = Stroke::Kind::Style;
            s.style = op.style;
            break;
        case DrawOp::Kind::MoveTo:
            s.x1 = op.x1;
            s.y1 = op.y1;
            // MoveTo(300, 50) then LineTo(300, 400) gives one Line from (300, 50) to (300, 400);
            // the extra ++i keeps the line-to from being emitted again. Even a pen change between
            // the two prevents the merge.
            if (i + 1 < ops.size() && ops[i + 1].kind == DrawOp::Kind::LineTo) {
                s.kind = Stroke::Kind::Line;
                s.x2 = ops[i + 1].x1;
                s.y2 = ops[i + 1].y1;
                ++i;
            } else {
                s.kind = Stroke::Kind::Move;
            }
            break;
        case DrawOp::Kind::LineTo:
            s.kind = Stroke::Kind::LineTo;
            s.x1 = op.x1;
            s.y1 = op.y1;
            break;
        case DrawOp::Kind::TextOut:
            s.kind = Stroke::Kind::Text;
            s.x1 = op.x1;
            s.y1 = op.y1;
            s.text.assign(op.text);
            break;
        case DrawOp::Kind::Rectangle:
            s.kind = Stroke::Kind::Rect;
            s.x1 = op.x1;
            s.y1 = op.y1;
            s.x2 = op.x2;
            s.y2 = op.y2;
            break;
        }
    }
    // Drops strokes left over from a longer earlier list; empty `ops` empties `out`.
    out.resize(count);
}

std::size_t strokeCount(std::span<const DrawOp> ops)
{
    std::size_t count = ops.size();
    for (std::size_t i = 0; i + 1 < ops.size(); ++i)
        if (ops[i].kind == DrawOp::Kind::MoveTo && ops[i + 1].kind == DrawOp::Kind::LineTo) {
            --count; // the pair is one Line
            ++i;
        }
    return count;
}

std::vector<Stroke> mergeStrokes(std::span<const DrawOp> ops)
{
    std::vector<Stroke> out;
    // Each operation yields at most one stroke, so this capacity is enough.
    out.reserve(ops.size());
    mergeStrokes(ops, out);
    return out;
}

std::vector<Color> colorsDrawn(std::span<const Stroke> strokes)
{
    std::vector<Color> colors;
    Color pen = colors::Black; // a canvas starts black
    for (const Stroke& s : strokes) {
        if (s.kind == Stroke::Kind::Color)
            pen = s.color;
        const bool paints
            = s.kind == Stroke::Kind::Line || s.kind == Stroke::Kind::LineTo || s.kind == Stroke::Kind::Rect;
        if (paints && std::find(colors.begin(), colors.end(), pen) == colors.end())
            colors.push_back(pen);
    }
    return colors;
}

void replayStrokes(std::span<const Stroke> strokes, Canvas& canvas)
{
    for (const Stroke& s : strokes) {
        switch (s.kind) {
        case Stroke::Kind::Color:
            canvas.setPenColor(s.color);
            break;
        case Stroke::Kind::Style:
            canvas.setPenStyle(s.style);
            break;
        case Stroke::Kind::Line:
            canvas.line(s.x1, s.y1, s.x2, s.y2);
            break;
        case Stroke::Kind::Move:
            canvas.moveTo(s.x1, s.y1);
            break;
        case Stroke::Kind::LineTo:
            canvas.lineTo(s.x1, s.y1);
            break;
        case Stroke::Kind::Text:
            canvas.textOut(s.x1, s.y1, s.text);
            break;
        case Stroke::Kind::Rect:
            canvas.rectangle(s.x1, s.y1, s.x2, s.y2);
            break;
        }
    }
}

} // namespace kav
