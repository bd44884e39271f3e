#pragma once

#include "common/Canvas.h"

#include <string>
#include <vector>

namespace kav {

// One drawing operation as the canvas received it.
struct DrawOp {
    enum class Kind { PenColor, PenStyle, MoveTo, LineTo, TextOut, Rectangle };
    Kind kind = Kind::MoveTo;
    Color color{};
    PenStyle style = PenStyle::Solid;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string text;
};

const char* penStyleName(PenStyle style); // "solid", "dot", "dashdot"

// A canvas that keeps the operations in order, for tests and tools.
class RecordingCanvas : public Canvas {
public:
    void setPenColor(Color color) override;
    void setPenStyle(PenStyle style) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void textOut(int x, int y, const std::string& text) override;
    void rectangle(int x1, int y1, int x2, int y2) override;

    const std::vector<DrawOp>& ops() const { return ops_; }
    void clear() { ops_.clear(); }

    // The operations as short lines, a move and the line-to after it merged:
    // "color 0,0,0", "style dot", "line 250,100 300,100", "text 220,95 Ec",
    // "rect 0,0 700,700"; a move not followed by a line-to is "move x,y".
    std::vector<std::string> script() const;

private:
    std::vector<DrawOp> ops_;
};

} // namespace kav
