#pragma once

#include <string>

namespace kav {

// Where the math library's own error report goes (the square root of a
// negative number). The window shows a box; tests and tools record it. The
// calculation goes on after the call returns.
class MathErrorReporter {
public:
    virtual ~MathErrorReporter() = default;
    virtual void showMathError(const std::string& text) = 0;
};

} // namespace kav
