#include "common/RecordingCanvas.h"

#include "common/Stroke.h"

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
    return "solid";
}

void RecordingCanvas::setPenColor(Color color)
{
    DrawOp op;
    op.kind = DrawOp::Kind::PenColor;
    op.color = color;
    ops_.push_back(std::move(op));
}

void RecordingCanvas::setPenStyle(PenStyle style)
{
    DrawOp op;
    op.kind = DrawOp::Kind::PenStyle;
    op.style = style;
    ops_.push_back(std::move(op));
}

void RecordingCanvas::moveTo(int x, int y)
{
    DrawOp op;
    op.kind = DrawOp::Kind::MoveTo;
    op.x1 = x;
    op.y1 = y;
    ops_.push_back(std::move(op));
}

void RecordingCanvas::lineTo(int x, int y)
{
    DrawOp op;
    op.kind = DrawOp::Kind::LineTo;
    op.x1 = x;
    op.y1 = y;
    ops_.push_back(std::move(op));
}

void RecordingCanvas::textOut(int x, int y, const std::string& text)
{
    DrawOp op;
    op.kind = DrawOp::Kind::TextOut;
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    ops_.push_back(std::move(op));
}

void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    DrawOp op;
    op.kind = DrawOp::Kind::Rectangle;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    ops_.push_back(std::move(op));
}

std::vector<std::string> RecordingCanvas::script() const
{
    const auto pt = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    std::vector<std::string> out;
    for (const Stroke& s : mergeStrokes(ops_)) {
        switch (s.kind) {
        case Stroke::Kind::Color:
            out.push_back("color " + std::to_string(s.color.r) + "," + std::to_string(s.color.g) + ","
                          + std::to_string(s.color.b));
            break;
        case Stroke::Kind::Style:
            out.push_back(std::string("style ") + penStyleName(s.style));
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

} // namespace kav
