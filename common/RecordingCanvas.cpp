#include "common/RecordingCanvas.h"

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
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        const DrawOp& op = ops_[i];
        switch (op.kind) {
        case DrawOp::Kind::PenColor:
            out.push_back("color " + std::to_string(op.color.r) + "," + std::to_string(op.color.g) + ","
                          + std::to_string(op.color.b));
            break;
        case DrawOp::Kind::PenStyle:
            out.push_back(std::string("style ") + penStyleName(op.style));
            break;
        case DrawOp::Kind::MoveTo:
            if (i + 1 < ops_.size() && ops_[i + 1].kind == DrawOp::Kind::LineTo) {
                out.push_back("line " + pt(op.x1, op.y1) + " " + pt(ops_[i + 1].x1, ops_[i + 1].y1));
                ++i;
            } else {
                out.push_back("move " + pt(op.x1, op.y1));
            }
            break;
        case DrawOp::Kind::LineTo:
            out.push_back("lineto " + pt(op.x1, op.y1));
            break;
        case DrawOp::Kind::TextOut:
            out.push_back("text " + pt(op.x1, op.y1) + " " + op.text);
            break;
        case DrawOp::Kind::Rectangle:
            out.push_back("rect " + pt(op.x1, op.y1) + " " + pt(op.x2, op.y2));
            break;
        }
    }
    return out;
}

} // namespace kav
