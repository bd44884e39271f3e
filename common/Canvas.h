#pragma once

#include <cstdint>
#include <string_view>

namespace kav {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace colors {
inline constexpr Color Black{0, 0, 0};
inline constexpr Color White{255, 255, 255};
inline constexpr Color Red{255, 0, 0};
inline constexpr Color Green{0, 128, 0};
inline constexpr Color Blue{0, 0, 255};
inline constexpr Color Aqua{0, 255, 255};
} // namespace colors

enum class PenStyle { Solid, Dot, DashDot };

// The drawing surface of an analysis window: client-area pixels, origin top
// left, y downward. Pen colour and style persist between calls; the pen is
// one pixel wide. lineTo does not paint its end point. Texts are drawn at
// their top-left corner on an opaque box in the background colour. The
// rectangle is outlined with the pen and filled with the background colour.
// A text is only borrowed for the call: a canvas that keeps it copies it.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void setPenColor(Color color) = 0;
    virtual void setPenStyle(PenStyle style) = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
    virtual void textOut(int x, int y, std::string_view text) = 0;
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;

    // A move followed by a line: every line of the band diagrams starts so.
    // A canvas may take the pair in one call; it stays a move and a line-to.
    virtual void line(int x1, int y1, int x2, int y2)
    {
        moveTo(x1, y1);
        lineTo(x2, y2);
    }
};

} // namespace kav
