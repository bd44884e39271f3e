#pragma once

#include "common/Extended.h"
#include "common/MathErrorReporter.h"
#include "common/RunHost.h"

#include <array>
#include <string>
#include <type_traits>
#include <vector>

namespace kav {

// A Run's window as the Run's stages see it.
//
// A stage is the part of a Run between two drawing steps: reads of input
// fields, checked arithmetic into the calculation record, result texts and
// message boxes, never drawing. It first runs with every fault test deferred
// and everything it would show held back, and one read of the x87 status
// word at its end decides:
// - no fault: what was held back is shown, in the order the stage made it;
// - a fault, or any error: the record is put back as it was before the
//   stage, what was held back is dropped, and the stage runs again with a
//   test after every operation, showing as it goes. The first fault is then
//   raised at its operation with everything before it done and nothing
//   after it, as if the tests had never been deferred.
// A field's text is read from the window once: a second pass gets the
// texts the first one read. The first pass reads no field past a pending
// fault. Stages do not nest.
class StagedHost : public MathErrorReporter {
public:
    explicit StagedHost(RunHost& host) : host_(host) {}
    StagedHost(const StagedHost&) = delete;
    StagedHost& operator=(const StagedHost&) = delete;

    // Runs `body` as a stage that writes into `record`. The body may run
    // twice: all it changes must be `record`, its own locals and what goes
    // through this host.
    template <class Record, class Body>
    void stage(Record& record, Body&& body);

    // The number in an input field as the Run stores it: its text read by
    // the entry rule and rounded to double (EConvertError, EOverflow).
    double readNumber(int edit);
    // A result field's text: the value as the number display shows it.
    void showNumber(int edit, double value);
    // "プログラム上計算できません"; returns when closed.
    void showCannotComputeMessage();
    void showMathError(const std::string& text) override;

    // Between stages only.
    bool isRadioChecked(int radio) const { return host_.isRadioChecked(radio); }
    Canvas& canvas();

private:
    // Thrown inside a first pass to end it early at a pending fault.
    struct FaultPending {};

    enum class Mode { Direct, Holding, Replaying };

    struct Held {
        enum class Kind { Number, CannotCompute, MathError } kind = Kind::Number;
        int edit = 0; // Number: the result field; MathError: the index of its text
        double value = 0;
    };

    static constexpr int kMaxHeld = 8;  // the most a stage of a Run shows
    static constexpr int kMaxReads = 6; // the most fields a stage reads

    const std::string& readText(int edit);
    Held& hold(Held::Kind kind);
    void writeNumber(int edit, double value);
    void showHeld();
    void beginStage()
    {
        if (mode_ != Mode::Direct)
            nestedStage();
        mode_ = Mode::Holding;
        heldCount_ = 0;
        mathErrorTexts_.clear();
        readCount_ = 0;
    }
    [[noreturn]] static void nestedStage();
    void beginReplay();

    RunHost& host_;
    Mode mode_ = Mode::Direct;
    std::array<Held, kMaxHeld> held_;
    int heldCount_ = 0;
    std::vector<std::string> mathErrorTexts_; // of the held math errors
    std::array<std::string, kMaxReads> readTexts_;
    std::array<int, kMaxReads> readEdits_{};
    int readCount_ = 0;
    int readCursor_ = 0;
    std::string directText_;
};

template <class Record, class Body>
void StagedHost::stage(Record& record, Body&& body)
{
    static_assert(std::is_trivially_copyable_v<Record>, "a stage puts its record back by copying");
    const Record before = record;
    beginStage();
    bool clean;
    try {
        fpu::DeferChecks defer;
        body();
        clean = !fpu::faultPending();
    } catch (...) {
        clean = false; // the second pass raises it again, in its place
    }
    if (clean) {
        showHeld();
        return;
    }
    record = before;
    beginReplay();
    struct EndStage {
        Mode& mode;
        ~EndStage() { mode = Mode::Direct; }
    } end{mode_};
    fpu::clearFlags();
    body();
}

} // namespace kav
