#include "web/WebApi.h"

#include "common/NumberText.h"
#include "common/ProgramInfo.h"
#include "tools/CalcBatch.h"
#include "tools/CalcJson.h"
#include "tools/CalcOutput.h"
#include "tools/CalcSweep.h"
#include "tools/JsonWriter.h"

#include <exception>
#include <optional>
#include <string>

namespace kav::web {

namespace {

using calc::JsonWriter;
using calc::TextBuffer;

// Everything the module keeps between calls: one page, one call at a time.
struct State {
    calc::Batch batch;
    calc::Request request;
    calc::Runner runner;
    calc::Result result;
    bool ran = false; // request and result hold the last Run of runAnswer
    std::optional<calc::Sweep> sweep;
    std::optional<calc::Fit> fit;
    TextBuffer out;
    std::string text;

    State() { runner.keepSteps(true); }
};

State& state()
{
    static State s;
    return s;
}

// The decimal separator of one call; the module is back to the full stop
// afterwards, as the tool's batch has it.
class SeparatorScope {
public:
    explicit SeparatorScope(char separator) { setDecimalSeparator(separator == ',' ? ',' : '.'); }
    ~SeparatorScope() { setDecimalSeparator('.'); }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;
};

const char* inputRoleName(InputRole role)
{
    switch (role) {
    case InputRole::Plain:
        return "plain";
    case InputRole::Area:
        return "area";
    case InputRole::RelativePermittivity:
        return "relative_permittivity";
    case InputRole::AppliedVoltage:
        return "applied_voltage";
    }
    return "plain";
}

const char* resultRoleName(ResultRole role)
{
    switch (role) {
    case ResultRole::Plain:
        return "plain";
    case ResultRole::BiasWidth:
        return "bias_width";
    case ResultRole::BiasSideWidth:
        return "bias_side_width";
    case ResultRole::BiasCapacitance:
        return "bias_capacitance";
    }
    return "plain";
}

// The steps of the Run in `result` as the members' array, inside the
// answer's object.
void appendSteps(TextBuffer& out, const DiodeKind& kind, const calc::Result& result)
{
    std::size_t room = 16;
    for (const calc::RunStep& step : result.steps)
        room += 24 + JsonWriter::kIntegerRoom
                + (step.kind == calc::RunStep::Kind::Result ? JsonWriter::stringRoom(kind.results[step.index].key)
                                                            : JsonWriter::kIntegerRoom);
    JsonWriter w(out.reserve(room));
    w << ",\"steps\":[";
    for (std::size_t i = 0; i < result.steps.size(); ++i) {
        const calc::RunStep& step = result.steps[i];
        if (i)
            w << ',';
        if (step.kind == calc::RunStep::Kind::Result) {
            w << "[\"result\",";
            w.string(kind.results[step.index].key);
        } else {
            w << "[\"message\",";
            w.integer(static_cast<std::uint64_t>(step.index));
        }
        w << ',';
        w.integer(static_cast<std::uint64_t>(step.strokes)) << ']';
    }
    w << "]";
    out.commit(w.end());
}

} // namespace

std::string_view batchAnswer(std::string_view line)
{
    State& s = state();
    s.out.clear();
    s.batch.answer(line, s.out);
    return s.out.view();
}

std::string_view runAnswer(std::string_view line, char separator)
{
    State& s = state();
    s.out.clear();
    s.ran = false;
    const SeparatorScope scope(separator);
    try {
        calc::readRequest(line, s.request);
        s.runner.run(s.request, s.result);
        s.ran = true;
        calc::appendRunJson(s.out, s.request, s.result);
        s.out.truncate(s.out.size() - 1); // the steps go inside the object
        appendSteps(s.out, *s.request.kind, s.result);
        s.out.append('}');
    } catch (const calc::RequestError& e) {
        s.out.clear();
        calc::appendInvalidRequestJson(s.out, e.what());
    } catch (const std::exception& e) {
        s.out.clear();
        calc::appendInvalidRequestJson(s.out, std::string("cannot run the request: ") + e.what());
    }
    return s.out.view();
}

std::string_view lastRunCsv()
{
    State& s = state();
    if (!s.ran)
        return {};
    s.text = calc::runCsv(s.request, s.result, calc::OutputOptions{});
    return s.text;
}

std::string_view sweepAnswer(std::string_view line, std::string_view range, bool fit, std::string_view fitRange,
                             char separator)
{
    State& s = state();
    s.out.clear();
    s.sweep.reset();
    s.fit.reset();
    const SeparatorScope scope(separator);
    try {
        const calc::Request request = calc::readRequest(line);
        const calc::VoltageRange voltages = calc::parseVoltageRange(range);
        std::optional<calc::FitRange> within;
        if (fit && !fitRange.empty())
            within = calc::parseFitRange(fitRange);
        s.sweep = calc::runSweep(request, voltages);
        if (fit)
            s.fit = calc::fitSweep(*s.sweep, within);
        calc::appendSweepJson(s.out, *s.sweep, s.fit);
    } catch (const std::exception& e) {
        // RequestError and SweepError say what is wrong with the request.
        s.sweep.reset();
        s.fit.reset();
        s.out.clear();
        calc::appendInvalidRequestJson(s.out, e.what());
    }
    return s.out.view();
}

std::string_view lastSweepCsv()
{
    State& s = state();
    s.text = s.sweep ? calc::sweepCsv(*s.sweep, s.fit) : std::string();
    return s.text;
}

std::string_view lastFitCsv()
{
    State& s = state();
    s.text = s.sweep && s.fit ? calc::fitCsv(*s.fit, calc::OutputOptions{}) : std::string();
    return s.text;
}

std::string_view kindsJson()
{
    State& s = state();
    s.out.clear();
    TextBuffer& out = s.out;
    const auto string = [&out](std::string_view value) {
        JsonWriter w(out.reserve(JsonWriter::stringRoom(value)));
        w.string(value);
        out.commit(w.end());
    };
    const auto key = [&](std::string_view name) {
        string(name);
        out.append(':');
    };
    const auto integer = [&out](int value) { out.append(std::to_string(value)); };
    out.append('[');
    bool firstKind = true;
    for (const DiodeKind* kind : calc::diodeKinds()) {
        out.append(firstKind ? "{" : ",{");
        firstKind = false;
        key("name");
        string(kind->name);
        out.append(',');
        key("title");
        string(kind->title);
        out.append(',');
        key("types");
        out.append('[');
        for (std::size_t i = 0; i < kind->types.size(); ++i) {
            const KindType& t = kind->types[i];
            out.append(i ? ",{" : "{");
            key("name");
            string(t.name);
            out.append(',');
            key("label");
            string(t.label);
            out.append(',');
            key("radio");
            integer(t.radio);
            out.append('}');
        }
        out.append("],");
        key("inputs");
        out.append('[');
        for (std::size_t i = 0; i < kind->inputs.size(); ++i) {
            const KindInput& in = kind->inputs[i];
            out.append(i ? ",{" : "{");
            key("name");
            string(in.name);
            out.append(',');
            key("edit");
            integer(in.edit);
            out.append(',');
            key("default");
            string(in.defaultText);
            out.append(',');
            key("unit");
            string(in.unit);
            out.append(',');
            key("meaning");
            string(in.meaning);
            out.append(',');
            key("role");
            string(inputRoleName(in.role));
            out.append(',');
            key("type");
            if (in.type)
                string(in.type);
            else
                out.append("null");
            out.append('}');
        }
        out.append("],");
        key("results");
        out.append('[');
        for (std::size_t i = 0; i < kind->results.size(); ++i) {
            const KindResult& r = kind->results[i];
            out.append(i ? ",{" : "{");
            key("key");
            string(r.key);
            out.append(',');
            key("edit");
            integer(r.edit);
            out.append(',');
            key("label");
            string(r.label);
            out.append(',');
            key("unit");
            string(r.unit);
            out.append(',');
            key("role");
            string(resultRoleName(r.role));
            out.append('}');
        }
        out.append("],");
        key("pixels");
        out.append('[');
        for (std::size_t i = 0; i < kind->pixels.size(); ++i) {
            if (i)
                out.append(',');
            string(kind->pixels[i].name);
        }
        out.append("]}");
    }
    out.append(']');
    return out.view();
}

std::string_view version()
{
    return ProgramVersion;
}

} // namespace kav::web

namespace {

std::size_t g_answerSize = 0;

const char* answer(std::string_view text)
{
    g_answerSize = text.size();
    return text.data();
}

std::string_view view(const char* text, std::size_t size)
{
    return size ? std::string_view(text, size) : std::string_view();
}

} // namespace

extern "C" {

const char* kavrelon_batch(const char* line, std::size_t size)
{
    return answer(kav::web::batchAnswer(view(line, size)));
}

const char* kavrelon_run(const char* line, std::size_t size, int separator)
{
    return answer(kav::web::runAnswer(view(line, size), static_cast<char>(separator)));
}

const char* kavrelon_run_csv()
{
    return answer(kav::web::lastRunCsv());
}

const char* kavrelon_sweep(const char* line, std::size_t size, const char* range, std::size_t rangeSize, int fit,
                           const char* fitRange, std::size_t fitRangeSize, int separator)
{
    return answer(kav::web::sweepAnswer(view(line, size), view(range, rangeSize), fit != 0,
                                        view(fitRange, fitRangeSize), static_cast<char>(separator)));
}

const char* kavrelon_sweep_csv()
{
    return answer(kav::web::lastSweepCsv());
}

const char* kavrelon_fit_csv()
{
    return answer(kav::web::lastFitCsv());
}

const char* kavrelon_kinds()
{
    return answer(kav::web::kindsJson());
}

const char* kavrelon_version()
{
    return answer(kav::web::version());
}

std::size_t kavrelon_answer_size()
{
    return g_answerSize;
}
}
