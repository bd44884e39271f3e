#include "web/WebApi.h"

#include "common/NumberText.h"
#include "common/ProgramInfo.h"
#include "common/Semiconductor.h"
#include "tools/CalcBatch.h"
#include "tools/CalcBuiltIn.h"
#include "tools/CalcJson.h"
#include "tools/CalcOutput.h"
#include "tools/CalcProfile.h"
#include "tools/CalcSweep.h"
#include "tools/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <algorithm>
#include <iterator>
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
    case InputRole::DiffusionPotential:
        return "diffusion_potential";
    case InputRole::DonorDensity:
        return "donor_density";
    case InputRole::AcceptorDensity:
        return "acceptor_density";
    case InputRole::Material:
        return "material";
    case InputRole::Temperature:
        return "temperature";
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

// What went wrong, as the answer: a request or options that are not valid,
// or a computation that cannot be made (with its stable key).
void appendError(TextBuffer& out, std::string_view key, std::string_view error)
{
    out.clear();
    if (key.empty()) {
        calc::appendInvalidRequestJson(out, error);
        return;
    }
    JsonWriter w(out.reserve(64 + JsonWriter::stringRoom(key) + JsonWriter::stringRoom(error)));
    w << "{\"status\":\"error\",\"key\":";
    w.string(key) << ",\"error\":";
    w.string(error) << '}';
    out.commit(w.end());
}

// The options of vbi and profile from a JSON object of texts. Throws
// calc::RequestError for anything else.
struct PhysicsOptions {
    calc::BuiltInOptions builtIn;
    calc::ProfileRequest profile;
};

PhysicsOptions physicsOptions(std::string_view text)
{
    nlohmann::json object;
    try {
        object = text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw calc::RequestError(std::string("options: not JSON: ") + e.what());
    }
    if (!object.is_object())
        throw calc::RequestError("options: not a JSON object");
    PhysicsOptions o;
    const std::pair<const char*, std::optional<std::string>*> texts[] = {
        {"material", &o.builtIn.material}, {"temperature", &o.builtIn.temperature},    {"ni_model", &o.builtIn.niModel},
        {"barrier", &o.builtIn.barrier},   {"work_function", &o.builtIn.workFunction}, {"points", &o.profile.points},
        {"range", &o.profile.range},
    };
    for (const auto& item : object.items()) {
        const std::string& name = item.key();
        const nlohmann::json& value = item.value();
        if (!value.is_string())
            throw calc::RequestError("options: \"" + name + "\" must be a string");
        if (name == "from_doping") {
            o.builtIn.fromDoping = value.get<std::string>() == "true";
            continue;
        }
        const auto* known
            = std::find_if(std::begin(texts), std::end(texts), [&](const auto& t) { return name == t.first; });
        if (known == std::end(texts))
            throw calc::RequestError("options: unknown member \"" + name + "\"");
        *known->second = value.get<std::string>();
    }
    return o;
}

// The JSON a tool function writes, without its newline.
std::string_view withoutNewline(TextBuffer& out, const std::string& text)
{
    out.clear();
    out.append(text);
    if (!out.empty() && out.view().back() == '\n')
        out.truncate(out.size() - 1);
    return out.view();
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

std::string_view vbiAnswer(std::string_view line, std::string_view options, char separator)
{
    State& s = state();
    const SeparatorScope scope(separator);
    try {
        const calc::Request request = calc::readRequest(line);
        PhysicsOptions o = physicsOptions(options);
        o.builtIn.fromDoping = true; // what `vbi` computes, checked as it checks it
        const std::string usage = calc::builtInUsageError(*request.kind, request.type, o.builtIn);
        if (!usage.empty())
            throw calc::RequestError(usage);
        const calc::Annex annex
            = calc::builtInAnnex(calc::computeBuiltIn(request, o.builtIn), "vbi_from_doping", "", "");
        return withoutNewline(s.out, calc::vbiJson(request, annex));
    } catch (const calc::BuiltInError& e) {
        appendError(s.out, e.key(), e.what());
    } catch (const std::exception& e) {
        appendError(s.out, "", e.what());
    }
    return s.out.view();
}

std::string_view profileAnswer(std::string_view line, std::string_view options, char separator)
{
    State& s = state();
    const SeparatorScope scope(separator);
    try {
        calc::Request request = calc::readRequest(line);
        const PhysicsOptions o = physicsOptions(options);
        const std::string usage = calc::builtInUsageError(*request.kind, request.type, o.builtIn);
        if (!usage.empty())
            throw calc::RequestError(usage);
        std::string error;
        const depletion::ProfileOptions grid = calc::profileOptions(o.profile, error);
        if (!error.empty())
            throw calc::RequestError(error);
        std::vector<calc::Annex> annexes;
        if (o.builtIn.fromDoping)
            annexes.push_back(calc::applyBuiltIn(request, o.builtIn));
        const semiconductor::Conditions conditions = calc::builtInConditions(o.builtIn);
        semiconductor::bandGap(conditions.material, conditions.temperature); // before the Run: it can fail
        const calc::Result result = calc::run(request, false);
        if (result.status != calc::Status::Ok) {
            s.out.clear();
            calc::appendRunJson(s.out, request, result, false);
            return s.out.view();
        }
        calc::ProfileTable table = calc::profileTable(request, result, conditions, grid);
        table.annexes = std::move(annexes);
        return withoutNewline(s.out, calc::profileJson(table));
    } catch (const calc::BuiltInError& e) {
        appendError(s.out, e.key(), e.what());
    } catch (const semiconductor::SemiconductorError& e) {
        appendError(s.out, "bad_parameter", e.what());
    } catch (const std::exception& e) {
        appendError(s.out, "", e.what());
    }
    return s.out.view();
}

std::string_view materialsJson()
{
    nlohmann::json list = nlohmann::json::array();
    for (const semiconductor::Material& m : semiconductor::materials()) {
        nlohmann::json models = nlohmann::json::array();
        for (const semiconductor::NiModel& n : m.niModels)
            models.push_back({{"name", n.name}, {"ni300", n.ni300}, {"source", n.source}});
        list.push_back({{"name", m.name}, {"label", m.label}, {"eps_r", m.epsR}, {"ni_models", models}});
    }
    State& s = state();
    s.text = list.dump();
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

const char* kavrelon_vbi(const char* line, std::size_t size, const char* options, std::size_t optionsSize,
                         int separator)
{
    return answer(kav::web::vbiAnswer(view(line, size), view(options, optionsSize), static_cast<char>(separator)));
}

const char* kavrelon_profile(const char* line, std::size_t size, const char* options, std::size_t optionsSize,
                             int separator)
{
    return answer(kav::web::profileAnswer(view(line, size), view(options, optionsSize), static_cast<char>(separator)));
}

const char* kavrelon_materials()
{
    return answer(kav::web::materialsJson());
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
