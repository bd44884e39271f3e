#include "common/RecordingCanvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kav {

static_assert(std::is_trivially_copyable_v<DrawOp>, "an operation is recorded by a plain copy");

RecordingCanvas::RecordingCanvas(const RecordingCanvas& other) : Canvas(other), ops_(other.ops_)
{
    copyTextsFrom(other);
}

RecordingCanvas& RecordingCanvas::operator=(const RecordingCanvas& other)
{
    if (this != &other) {
        ops_ = other.ops_;
        copyTextsFrom(other);
    }
    return *this;
}

RecordingCanvas::RecordingCanvas(RecordingCanvas&& other) noexcept
    : Canvas(other),
      ops_(std::move(other.ops_)),
      texts_(std::move(other.texts_)),
      textsUsed_(other.textsUsed_),
      textsCapacity_(other.textsCapacity_)
{
    // The source has given up its block, so its counts must drop to zero; a stale capacity would
    // let keep write through a null pointer.
    other.ops_.clear();
    other.textsUsed_ = other.textsCapacity_ = 0;
}

RecordingCanvas& RecordingCanvas::operator=(RecordingCanvas&& other) noexcept
{
    if (this != &other) {
        ops_ = std::move(other.ops_);
        texts_ = std::move(other.texts_);
        textsUsed_ = other.textsUsed_;
        textsCapacity_ = other.textsCapacity_;
        other.ops_.clear();
        other.textsUsed_ = other.textsCapacity_ = 0;
    }
    return *this;
}

namespace {

// Room for texts that are written before they are read: nothing is cleared
// (make_unique_for_overwrite does the same, but the WebAssembly toolchain's
// C++ library lacks it).
std::unique_ptr<char[]> uninitialisedChars(std::size_t n)
{
    return std::unique_ptr<char[]>(new char[n]);
}

} // namespace

// ops_ holds other's operations, their texts pointing into other's store:
// copy the store and point the texts into the copy.
void RecordingCanvas::copyTextsFrom(const RecordingCanvas& other)
{
    if (textsCapacity_ < other.textsUsed_) {
        texts_ = uninitialisedChars(other.textsUsed_);
        textsCapacity_ = other.textsUsed_;
    }
    if (other.textsUsed_ > 0)
        std::memcpy(texts_.get(), other.texts_.get(), other.textsUsed_);
    textsUsed_ = other.textsUsed_;
    for (DrawOp& op : ops_)
        if (op.kind == DrawOp::Kind::TextOut && !op.text.empty())
            op.text = std::string_view(texts_.get() + (op.text.data() - other.texts_.get()), op.text.size());
}

void RecordingCanvas::growOps()
{
    // From an empty vector this makes room for 64 operations, then doubles; push relies on the
    // capacity exceeding the size on return.
    ops_.reserve(std::max<std::size_t>(2 * ops_.capacity(), 64));
}

// A larger store; the recorded texts move into it.
void RecordingCanvas::growTexts(std::size_t n)
{
    const std::size_t capacity = std::max<std::size_t>({2 * textsCapacity_, textsUsed_ + n, 256});
    auto bigger = uninitialisedChars(capacity);
    if (textsUsed_ > 0)
        std::memcpy(bigger.get(), texts_.get(), textsUsed_);
    for (DrawOp& op : ops_)
        if (op.kind == DrawOp::Kind::TextOut && !op.text.empty())
            op.text = std::string_view(bigger.get() + (op.text.data() - texts_.get()), op.text.size());
    texts_ = std::move(bigger);
    textsCapacity_ = capacity;
}

namespace {

// memcpy for the few bytes of a drawn text, without a library call for up
// to 16 (two overlapping loads and stores, each within the text).
inline void copyShort(char* to, const char* from, std::size_t n)
{
    // For 11 bytes the loads cover 0 to 7 and 3 to 10; the shared bytes are written twice with the
    // same values.
    if (n >= 8 && n <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

} // namespace

std::string_view RecordingCanvas::keep(std::string_view text)
{
    if (text.empty())
        return {};
    if (textsCapacity_ - textsUsed_ < text.size())
        growTexts(text.size());
    char* at = texts_.get() + textsUsed_;
    copyShort(at, text.data(), text.size());
    textsUsed_ += text.size();
    return std::string_view(at, text.size());
}

[[gnu::flatten]] void RecordingCanvas::setPenColor(Color color)
{
    DrawOp op;
    op.kind = DrawOp::Kind::PenColor;
    op.color = color;
    push(op);
}

[[gnu::flatten]] void RecordingCanvas::setPenStyle(PenStyle style)
{
    DrawOp op;
    op.kind = DrawOp::Kind::PenStyle;
    op.style = style;
    push(op);
}

[[gnu::flatten]] void RecordingCanvas::moveTo(int x, int y)
{
    DrawOp op;
    op.kind = DrawOp::Kind::MoveTo;
    op.x1 = x;
    op.y1 = y;
    push(op);
}

[[gnu::flatten]] void RecordingCanvas::lineTo(int x, int y)
{
    DrawOp op;
    op.kind = DrawOp::Kind::LineTo;
    op.x1 = x;
    op.y1 = y;
    push(op);
}

// Recorded as a move and a line, so the list can't tell it from moveTo followed by lineTo.
[[gnu::flatten]] void RecordingCanvas::line(int x1, int y1, int x2, int y2)
{
    DrawOp move;
    move.kind = DrawOp::Kind::MoveTo;
    move.x1 = x1;
    move.y1 = y1;
    DrawOp to;
    to.kind = DrawOp::Kind::LineTo;
    to.x1 = x2;
    to.y1 = y2;
    push(move);
    push(to);
}

[[gnu::flatten]] void RecordingCanvas::textOut(int x, int y, std::string_view text)
{
    DrawOp op;
    op.kind = DrawOp::Kind::TextOut;
    op.x1 = x;
    op.y1 = y;
    // keep may replace the store, but it re-points the operations already recorded and returns a
    // view into the new block.
    op.text = keep(text);
    push(op);
}

[[gnu::flatten]] void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    DrawOp op;
    op.kind = DrawOp::Kind::Rectangle;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    push(op);
}

} // namespace kav
