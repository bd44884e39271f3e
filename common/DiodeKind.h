#pragma once

// A diode kind as data: the inputs its window reads, the results it writes,
// its pixel fields and its Run. The command-line tool, its tests and the
// benchmarks read these tables instead of knowing each kind.

#include "common/Canvas.h"
#include "common/CapacitanceLaw.h"
#include "common/Depletion.h"
#include "common/RunHost.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// What an input or a result means beyond its text, for readers that compute
// with it (the voltage sweep and the capacitance fit, the built-in potential
// from the doping).
enum class InputRole {
    Plain,
    Area,
    RelativePermittivity,
    AppliedVoltage,
    DiffusionPotential,
    DonorDensity,
    AcceptorDensity,
    Material,   // a semiconductor's name, for a kind whose Run reads one
    Temperature // in K, likewise
};
enum class ResultRole { Plain, BiasWidth, BiasSideWidth, BiasCapacitance };

// Which way a kind draws an applied voltage of exactly 0 V: as a forward one
// (red, as the pn window does) or as a reverse one (blue, as the Schottky
// window does). Any other voltage goes by its sign.
enum class ZeroVolts { Forward, Reverse };

// One choice of the semiconductor type and the radio button that makes it.
struct KindType {
    const char* name;  // "n", "p"
    const char* label; // "n-type"
    int radio;
};

struct KindInput {
    const char* name; // on the command line and in batch requests
    int edit;         // the edit box the Run reads
    const char* defaultText;
    const char* unit;    // "" when the field has none
    const char* meaning; // a few English words for the help text
    InputRole role;
    const char* type; // the type whose Run reads it; nullptr: every Run
    // It takes a word as well as a number ("auto", a material's name), so
    // only its Run can tell a text it cannot read.
    bool takesWords = false;
};

struct KindResult {
    const char* key; // JSON member and CSV column
    int edit;        // the edit box the Run writes
    const char* label;
    const char* unit;
    ResultRole role;
};

// A pixel field of the kind's calculation record and how to read it.
struct PixelField {
    const char* name;
    std::int32_t (*read)(const void* record);
};

template <class Record, std::int32_t Record::*Field>
std::int32_t readPixel(const void* record)
{
    return static_cast<const Record*>(record)->*Field;
}

// What a Run leaves besides its texts, message boxes and drawing, into the
// caller's storage.
struct RunOutcome {
    // The pixel fields, in the order of the kind's `pixels`, however the
    // Run ends.
    std::vector<std::int32_t>& pixels;
    // The depletion layers read from the record of a Run that computed both
    // stages: at equilibrium, then under the applied voltage. Empty when the
    // Run was refused or ended with an error, and for a kind that has none.
    std::vector<depletion::Layer>& layers;
};

struct DiodeKind {
    const char* name;                     // "pn", "schottky"
    const char* title;                    // "pn junction"
    std::span<const KindType> types = {}; // empty: the kind has no type choice
    std::span<const KindInput> inputs;
    std::span<const KindResult> results;
    std::span<const PixelField> pixels = {};

    // One Run on a fresh calculation record. `texts` holds the text of every
    // input, in the order of `inputs`; `type` is one of `types` (nullptr when
    // there are none). Result texts, message boxes and drawing go to `host`;
    // the pixel fields and the layers to `outcome`. Anything the Run raises
    // passes through.
    void (*run)(std::span<const std::string> texts, const KindType* type, RunHost& host, RunOutcome& outcome);
    // The junction of the layers the Run leaves (their quantities and
    // profiles); nullptr for a kind without any.
    const depletion::Shape* shape = nullptr;
    // How its capacitance follows the applied voltage: the line a sweep's
    // fit draws.
    const CapacitanceLaw& (*law)() = abruptLaw;
    // Whether its Run draws a band diagram (the kinds with a window do).
    bool drawsDiagram = true;
    // The colour of 0 V in its drawings of the applied voltage.
    ZeroVolts zeroVolts = ZeroVolts::Forward;
    // What the help says of it beyond its inputs, one paragraph; nullptr for
    // nothing more.
    std::string (*notes)() = nullptr;

    const KindInput* findInput(std::string_view inputName) const;     // nullptr if unknown
    const KindInput* findInput(InputRole role) const;                 // the first with the role; nullptr if none
    const KindType* findType(std::string_view typeName) const;        // nullptr if unknown
    bool reads(const KindInput& input, const KindType* chosen) const; // the chosen type's Run reads it
    // The colour of the applied voltage `va` in the kind's drawings: red
    // for a forward voltage, blue for a reverse one, 0 V as zeroVolts says.
    // An ordered comparison, as the Runs make it: a NaN is an invalid
    // operation (EInvalidOp).
    Color biasColor(double va) const;
};

// A RunHost whose input boxes hold given texts and whose radio buttons are
// those of a given type; everything else goes to the host underneath.
class InputHost : public RunHost {
public:
    InputHost(RunHost& host, std::span<const KindInput> inputs, std::span<const std::string> texts,
              const KindType* type);

    std::string editText(int edit) const override;
    void setEditText(int edit, const std::string& text) override;
    bool isRadioChecked(int radio) const override;
    void showCannotComputeMessage() override;
    void showMathError(const std::string& text) override;
    Canvas& canvas() override;

    bool refused() const { return refused_; } // the cannot-compute box was shown

private:
    RunHost& host_;
    bool refused_ = false;
    std::span<const KindInput> inputs_;
    std::span<const std::string> texts_;
    const KindType* type_;
};

// The layers of a computed Run, read from its record (the chosen type;
// nullptr for a kind without types).
template <class Record>
using LayersOf = void (*)(const Record& record, const KindType* type, std::vector<depletion::Layer>& layers);

// The body of every kind's Run: `run` on a fresh Record behind an InputHost,
// the pixel fields read when it ends, thrown or not, and the layers when it
// ends computed.
template <class Record>
void runOnRecord(void (*run)(Record&, RunHost&), std::span<const KindInput> inputs, std::span<const PixelField> fields,
                 std::span<const std::string> texts, const KindType* type, RunHost& host, RunOutcome& outcome,
                 LayersOf<Record> layersOf = nullptr)
{
    Record record;
    std::vector<std::int32_t>& pixels = outcome.pixels;
    pixels.assign(fields.size(), 0);
    outcome.layers.clear();
    struct ReadPixels {
        const Record& record;
        std::span<const PixelField> fields;
        std::vector<std::int32_t>& pixels;
        ~ReadPixels()
        {
            for (std::size_t i = 0; i < fields.size(); ++i)
                pixels[i] = fields[i].read(&record);
        }
    } readPixels{record, fields, pixels};
    InputHost inputHost(host, inputs, texts, type);
    run(record, inputHost);
    if (layersOf != nullptr && !inputHost.refused())
        layersOf(record, type, outcome.layers);
}

} // namespace kav
