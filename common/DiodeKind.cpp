#include "common/DiodeKind.h"

#include "common/Extended.h"

namespace kav {

const KindInput* DiodeKind::findInput(std::string_view inputName) const
{
    for (const KindInput& input : inputs)
        if (inputName == input.name)
            return &input;
    return nullptr;
}

const KindInput* DiodeKind::findInput(InputRole role) const
{
    for (const KindInput& input : inputs)
        if (input.role == role)
            return &input;
    return nullptr;
}

const KindType* DiodeKind::findType(std::string_view typeName) const
{
    for (const KindType& type : types)
        if (typeName == type.name)
            return &type;
    return nullptr;
}

bool DiodeKind::reads(const KindInput& input, const KindType* chosen) const
{
    // The string_view makes this compare characters, not pointers; a typed input is not read when
    // no type is chosen.
    return input.type == nullptr || (chosen != nullptr && std::string_view(input.type) == chosen->name);
}

Color DiodeKind::biasColor(double va) const
{
    const bool forward = zeroVolts == ZeroVolts::Forward ? greaterEqual(va, 0) : less(0, va);
    return forward ? colors::Red : colors::Blue;
}

InputHost::InputHost(RunHost& host, std::span<const KindInput> inputs, std::span<const std::string> texts,
                     const KindType* type)
    : host_(host), inputs_(inputs), texts_(texts), type_(type)
{
}

std::string InputHost::editText(int edit) const
{
    // Texts pair with inputs by position; an edit number without a pair falls through to the host.
    for (std::size_t i = 0; i < inputs_.size() && i < texts_.size(); ++i)
        if (inputs_[i].edit == edit)
            return texts_[i];
    return host_.editText(edit);
}

void InputHost::setEditText(int edit, const std::string& text)
{
    // Writing an input's box does not change the given text that editText returns.
    host_.setEditText(edit, text);
}

bool InputHost::isRadioChecked(int radio) const
{
    return type_ != nullptr && type_->radio == radio;
}

void InputHost::showCannotComputeMessage()
{
    refused_ = true;
    host_.showCannotComputeMessage();
}

void InputHost::showMathError(const std::string& text)
{
    host_.showMathError(text);
}

Canvas& InputHost::canvas()
{
    return host_.canvas();
}

} // namespace kav
