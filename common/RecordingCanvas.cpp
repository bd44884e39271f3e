#include "common/RecordingCanvas.h"

#include <algorithm>
#include <type_traits>

namespace kav {

static_assert(std::is_trivially_copyable_v<DrawOp>, "an operation is recorded by a plain copy");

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

RecordingCanvas::RecordingCanvas(const RecordingCanvas& other) : Canvas(other), ops_(other.ops_), texts_(other.texts_)
{
    pointTextsInto(other.texts_.data());
}

RecordingCanvas& RecordingCanvas::operator=(const RecordingCanvas& other)
{
    if (this != &other) {
        ops_ = other.ops_;
        texts_ = other.texts_;
        pointTextsInto(other.texts_.data());
    }
    return *this;
}

// The texts of ops_ still point into the store at oldBase; move them to
// the same places in texts_.
void RecordingCanvas::pointTextsInto(const char* oldBase)
{
    for (DrawOp& op : ops_)
        if (op.kind == DrawOp::Kind::TextOut && !op.text.empty())
            op.text = std::string_view(texts_.data() + (op.text.data() - oldBase), op.text.size());
}

std::string_view RecordingCanvas::keep(std::string_view text)
{
    if (text.empty())
        return {};
    const std::size_t at = texts_.size();
    if (at + text.size() > texts_.capacity()) {
        const char* oldBase = texts_.data();
        texts_.reserve(std::max<std::size_t>({2 * texts_.capacity(), at + text.size(), 256}));
        pointTextsInto(oldBase);
    }
    texts_.insert(texts_.end(), text.begin(), text.end());
    return std::string_view(texts_.data() + at, text.size());
}

void RecordingCanvas::setPenColor(Color color)
{
    DrawOp op;
    op.kind = DrawOp::Kind::PenColor;
    op.color = color;
    add(op);
}

void RecordingCanvas::setPenStyle(PenStyle style)
{
    DrawOp op;
    op.kind = DrawOp::Kind::PenStyle;
    op.style = style;
    add(op);
}

void RecordingCanvas::moveTo(int x, int y)
{
    DrawOp op;
    op.kind = DrawOp::Kind::MoveTo;
    op.x1 = x;
    op.y1 = y;
    add(op);
}

void RecordingCanvas::lineTo(int x, int y)
{
    DrawOp op;
    op.kind = DrawOp::Kind::LineTo;
    op.x1 = x;
    op.y1 = y;
    add(op);
}

void RecordingCanvas::textOut(int x, int y, std::string_view text)
{
    DrawOp op;
    op.kind = DrawOp::Kind::TextOut;
    op.x1 = x;
    op.y1 = y;
    op.text = keep(text);
    add(op);
}

void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    DrawOp op;
    op.kind = DrawOp::Kind::Rectangle;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    add(op);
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
            out.push_back("text " + pt(op.x1, op.y1) + " ");
            out.back() += op.text;
            break;
        case DrawOp::Kind::Rectangle:
            out.push_back("rect " + pt(op.x1, op.y1) + " " + pt(op.x2, op.y2));
            break;
        }
    }
    return out;
}

} // namespace kav
