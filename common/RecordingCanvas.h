#pragma once

#include "common/Canvas.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace kav {

// One drawing operation as the canvas received it.
struct DrawOp {
    enum class Kind : unsigned char { PenColor, PenStyle, MoveTo, LineTo, TextOut, Rectangle };
    Kind kind = Kind::MoveTo;
    Color color{};
    PenStyle style = PenStyle::Solid;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A copy kept by the canvas that recorded it, valid until that canvas
    // is cleared, assigned to or destroyed.
    std::string_view text;
};

// A canvas that keeps the operations in order, for tests and tools.
// Recording allocates nothing once the storage of a first Run is there:
// the operations are plain values in a vector and their texts are copied
// into one character store, both kept (cleared, not freed) between Runs.
class RecordingCanvas : public Canvas {
public:
    RecordingCanvas() = default;
    RecordingCanvas(const RecordingCanvas& other);
    RecordingCanvas& operator=(const RecordingCanvas& other);
    RecordingCanvas(RecordingCanvas&& other) noexcept;
    RecordingCanvas& operator=(RecordingCanvas&& other) noexcept;

    void setPenColor(Color color) override;
    void setPenStyle(PenStyle style) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void line(int x1, int y1, int x2, int y2) override;
    void textOut(int x, int y, std::string_view text) override;
    void rectangle(int x1, int y1, int x2, int y2) override;

    const std::vector<DrawOp>& ops() const { return ops_; }
    void clear()
    {
        ops_.clear();
        textsUsed_ = 0;
    }

private:
    // Appends one operation; the growth is out of line, so recording an
    // operation is a few stores.
    void push(const DrawOp& op)
    {
        if (__builtin_expect(ops_.size() == ops_.capacity(), 0))
            growOps();
        if (ops_.size() == ops_.capacity())
            __builtin_unreachable(); // growOps made room or threw
        ops_.push_back(op);
    }
    [[gnu::noinline]] void growOps();
    std::string_view keep(std::string_view text);
    [[gnu::noinline]] void growTexts(std::size_t n);
    void copyTextsFrom(const RecordingCanvas& other);

    std::vector<DrawOp> ops_;
    std::unique_ptr<char[]> texts_; // the texts of ops_, one after another
    std::size_t textsUsed_ = 0;
    std::size_t textsCapacity_ = 0;
};

} // namespace kav
