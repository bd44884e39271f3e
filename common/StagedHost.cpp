/*
 * Stands between a stage of a Run and its host so that the stage can be carried out twice. While
 * Holding, the texts read are kept with their box numbers and results queue up unshown. Then
 * showHeld delivers the queue in order, or beginReplay drops it and lets the stage run again on
 * the same texts, its results now going straight to the host. Drawing is open only in Direct mode.
 */
#include "common/StagedHost.h"

#include "common/NumberText.h"

#include <stdexcept>

namespace kav {

void StagedHost::nestedStage()
{
    throw std::logic_error("stages do not nest");
}

void StagedHost::beginReplay()
{
    mode_ = Mode::Replaying;
    // readCount_ and the kept texts stay, since readText serves them again from the first.
    heldCount_ = 0;
    mathErrorTexts_.clear();
    readCursor_ = 0;
}

const std::string& StagedHost::readText(int edit)
{
    if (mode_ == Mode::Replaying && readCursor_ < readCount_) {
        if (readEdits_[static_cast<std::size_t>(readCursor_)] != edit)
            throw std::logic_error("a stage read its fields in another order the second time");
        return readTexts_[static_cast<std::size_t>(readCursor_++)];
    }
    if (mode_ == Mode::Holding) {
        // Checked before a slot is taken, so a replay that gets this far fetches the box from the
        // host itself.
        if (fpu::faultPending())
            throw FaultPending();
        if (readCount_ == kMaxReads)
            throw std::logic_error("too many field reads in one stage");
        const auto slot = static_cast<std::size_t>(readCount_++);
        readEdits_[slot] = edit;
        host_.editTextInto(edit, readTexts_[slot]);
        return readTexts_[slot];
    }
    // Reached in Direct mode, and in a replay that has used up the texts kept while Holding. The
    // next such read overwrites directText_.
    host_.editTextInto(edit, directText_);
    return directText_;
}

double StagedHost::readNumber(int edit)
{
    return toDouble(numberFromText(readText(edit)));
}

StagedHost::Held& StagedHost::hold(Held::Kind kind)
{
    if (heldCount_ == kMaxHeld)
        throw std::logic_error("too many results in one stage");
    Held& h = held_[static_cast<std::size_t>(heldCount_++)];
    h.kind = kind;
    return h;
}

void StagedHost::writeNumber(int edit, double value)
{
    // The formatted text lives in this local buffer, so the host must take what it needs before
    // returning.
    NumberTextBuffer buffer;
    host_.setEditTextFrom(edit, textFromNumber(value, buffer));
}

void StagedHost::showNumber(int edit, double value)
{
    if (mode_ != Mode::Holding) {
        writeNumber(edit, value);
        return;
    }
    Held& h = hold(Held::Kind::Number);
    h.edit = edit;
    h.value = value;
}

void StagedHost::showCannotComputeMessage()
{
    if (mode_ != Mode::Holding) {
        host_.showCannotComputeMessage();
        return;
    }
    hold(Held::Kind::CannotCompute);
}

void StagedHost::showMathError(const std::string& text)
{
    if (mode_ != Mode::Holding) {
        host_.showMathError(text);
        return;
    }
    mathErrorTexts_.push_back(text);
    // For this kind, edit carries an index into mathErrorTexts_, not a box number; showHeld reads
    // it back that way.
    hold(Held::Kind::MathError).edit = static_cast<int>(mathErrorTexts_.size() - 1);
}

void StagedHost::showHeld()
{
    mode_ = Mode::Direct;
    for (int i = 0; i < heldCount_; ++i) {
        const Held& h = held_[static_cast<std::size_t>(i)];
        switch (h.kind) {
        case Held::Kind::Number:
            writeNumber(h.edit, h.value);
            break;
        case Held::Kind::CannotCompute:
            host_.showCannotComputeMessage();
            break;
        case Held::Kind::MathError:
            host_.showMathError(mathErrorTexts_[static_cast<std::size_t>(h.edit)]);
            break;
        }
    }
    heldCount_ = 0;
    mathErrorTexts_.clear();
}

Canvas& StagedHost::canvas()
{
    if (mode_ != Mode::Direct)
        throw std::logic_error("a stage does not draw");
    return host_.canvas();
}

} // namespace kav
