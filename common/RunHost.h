#pragma once

#include "common/Canvas.h"
#include "common/MathErrorReporter.h"

#include <string>
#include <string_view>

namespace kav {

// What a Run needs of its analysis window: the texts of its edit boxes by
// number (Edit1 ... Edit13), the checked state of its radio buttons by
// number, the cannot-compute box, the math library's error box and the
// window's drawing surface. The windows implement it; so do tests and tools.
class RunHost : public MathErrorReporter {
public:
    virtual std::string editText(int edit) const = 0;
    // The same into a string the caller keeps; a host may fill it without
    // a temporary (the recording host does, for the input texts of a Run).
    virtual void editTextInto(int edit, std::string& text) const { text = editText(edit); }
    virtual void setEditText(int edit, const std::string& text) = 0;
    // The same from a borrowed text; a host may take it without building a
    // string first (the recording host does, for the result texts of a Run).
    virtual void setEditTextFrom(int edit, std::string_view text) { setEditText(edit, std::string(text)); }
    virtual bool isRadioChecked(int radio) const = 0;
    // "プログラム上計算できません", caption "注意"; returns when closed.
    virtual void showCannotComputeMessage() = 0;
    virtual Canvas& canvas() = 0;
};

inline constexpr const char* kCannotComputeText = "プログラム上計算できません";
inline constexpr const char* kCannotComputeCaption = "注意";

} // namespace kav
