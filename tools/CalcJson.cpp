#include "tools/CalcJson.h"

#include "tools/CalcOutput.h"
#include "tools/JsonWriter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kav::calc {

namespace {

constexpr std::size_t kMaxInputs = 16; // of a kind

// Room for the members of an object that are not its strings or numbers.
constexpr std::size_t kFrameRoom = 128;

// --- Writing ---

// The result texts the Run wrote, by key: {"w0_nm":"885.08...",...}.
std::size_t resultsRoom(const DiodeKind& kind, const Result& r)
{
    // Starts with the two braces; each result adds 2 for its colon and comma. Keys of absent
    // results are counted although they are not written: the bound may be too large, but not too
    // small.
    std::size_t room = 2;
    for (std::size_t i = 0; i < kind.results.size(); ++i)
        room += JsonWriter::stringRoom(kind.results[i].key) + (r.results[i] ? JsonWriter::stringRoom(*r.results[i]) : 0)
                + 2;
    return room;
}

void writeResults(JsonWriter& w, const DiodeKind& kind, const Result& r)
{
    w << '{';
    // A flag and not the index decides about the comma, since leading results may be absent: with
    // only the third present, testing i would write a comma first.
    bool first = true;
    for (std::size_t i = 0; i < kind.results.size(); ++i) {
        if (!r.results[i])
            continue;
        if (!first)
            w << ',';
        first = false;
        w.key(kind.results[i].key).string(*r.results[i]);
    }
    w << '}';
}

// [{"kind":"...","text":"..."},...]
std::size_t messagesRoom(const Result& r)
{
    std::size_t room = 2;
    // The fixed text around one message takes 18 characters: 8 for {"kind":, 8 for ,"text":, the
    // closing brace and a comma. The 32 covers them.
    for (const RunMessage& m : r.messages)
        room += 32 + JsonWriter::stringRoom(m.kind) + JsonWriter::stringRoom(m.text);
    return room;
}

void writeMessages(JsonWriter& w, const Result& r)
{
    w << '[';
    for (std::size_t i = 0; i < r.messages.size(); ++i) {
        if (i)
            w << ',';
        w << "{\"kind\":";
        w.string(r.messages[i].kind) << ",\"text\":";
        w.string(r.messages[i].text) << '}';
    }
    w << ']';
}

// "kind":"...", and "type":"..." for a kind with types.
std::size_t kindRoom(const Request& request)
{
    // The 16 covers the 7 characters of "kind": and the 8 of ,"type":.
    return JsonWriter::stringRoom(request.kind->name) + (request.type ? JsonWriter::stringRoom(request.type->name) : 0)
           + 16;
}

// Writes bare members without braces or a trailing comma, so the caller opens the object first and
// begins what follows with a comma.
void writeKind(JsonWriter& w, const Request& request)
{
    w << "\"kind\":";
    w.string(request.kind->name);
    if (request.type) {
        w << ",\"type\":";
        w.string(request.type->name);
    }
}

// "inputs":{name:text,...}: the inputs the chosen type's Run reads, the
// applied voltage as `voltage` where one is given (a sweep's range).
std::size_t inputsRoom(const Request& request, std::string_view voltage)
{
    std::size_t room = 16 + JsonWriter::stringRoom(voltage);
    for (std::size_t i = 0; i < request.kind->inputs.size(); ++i)
        room += JsonWriter::stringRoom(request.kind->inputs[i].name) + JsonWriter::stringRoom(request.texts[i]) + 2;
    return room;
}

void writeInputs(JsonWriter& w, const Request& request, const std::string* voltage)
{
    const DiodeKind& kind = *request.kind;
    w << "\"inputs\":{";
    bool first = true;
    for (std::size_t i = 0; i < kind.inputs.size(); ++i) {
        const KindInput& input = kind.inputs[i];
        if (!kind.reads(input, request.type))
            continue;
        if (!first)
            w << ',';
        first = false;
        const bool isVoltage = voltage && input.role == InputRole::AppliedVoltage;
        w.key(input.name).string(isVoltage ? std::string_view(*voltage) : std::string_view(request.texts[i]));
    }
    w << '}';
}

std::size_t fitRoom(const Fit& fit)
{
    std::size_t room = kFrameRoom + JsonWriter::stringRoom(fit.rangeText) + JsonWriter::kIntegerRoom
                       + JsonWriter::stringRoom(fit.error);
    for (const FitField& f : fitFields(fit))
        room += JsonWriter::stringRoom(f.key) + JsonWriter::kNumberRoom + 2;
    return room;
}

// {"range", "points", then "error" or the fit's values}
void writeFit(JsonWriter& w, const Fit& fit)
{
    w << "{\"range\":";
    w.string(fit.rangeText) << ",\"points\":";
    w.integer(std::uint64_t{fit.points});
    if (!fit.error.empty()) {
        w << ",\"error\":";
        w.string(fit.error);
    } else {
        for (const FitField& f : fitFields(fit)) {
            w << ',';
            w.key(f.key).number(f.value);
        }
    }
    w << '}';
}

// A sweep's object a point at a time: its head, its points and its fit.
class SweepJsonWriter : public SweepWriter {
public:
    void begin(const Request& request, const VoltageRange& range, TextBuffer& out) override
    {
        appendSweepJsonHead(out, request, range);
        kind_ = request.kind;
        first_ = true;
    }
    void point(const SweepPoint& point, TextBuffer& out) override
    {
        appendSweepJsonPoint(out, *kind_, point, first_);
        first_ = false;
    }
    void end(const std::optional<Fit>& fit, TextBuffer& out) override
    {
        appendSweepJsonTail(out, fit);
        out.append('\n');
    }

private:
    const DiodeKind* kind_ = nullptr;
    bool first_ = true;
};

} // namespace

void appendRunJson(TextBuffer& out, const Request& request, const Result& r, bool drawing, bool inputs,
                   std::string_view id)
{
    const DiodeKind& kind = *request.kind;
    std::size_t room = kFrameRoom + id.size() + kindRoom(request) + resultsRoom(kind, r) + messagesRoom(r)
                       + depletionJsonRoom(kind) + annexJsonRoom(r.annexes);
    if (inputs)
        room += inputsRoom(request, {});
    for (const PixelField& f : kind.pixels)
        room += JsonWriter::stringRoom(f.name) + JsonWriter::kIntRoom + 2;
    if (drawing)
        for (const Stroke& s : r.strokes)
            room += JsonWriter::strokeRoom(s);

    JsonWriter w(out.reserve(room));
    w << '{';
    if (!id.empty())
        w << "\"id\":" << id << ',';
    writeKind(w, request);
    if (inputs) {
        w << ',';
        writeInputs(w, request, nullptr);
    }
    w << ",\"status\":";
    w.string(statusName(r.status));
    w << ",\"results\":";
    writeResults(w, kind, r);
    writeDepletionJson(w, kind, r);
    writeAnnexJson(w, r.annexes);
    w << ",\"pixels\":{";
    for (std::size_t i = 0; i < kind.pixels.size(); ++i) {
        if (i)
            w << ',';
        w.key(kind.pixels[i].name) << r.pixels[i];
    }
    w << "},\"messages\":";
    writeMessages(w, r);
    if (drawing) {
        w << ",\"drawing\":[";
        for (std::size_t i = 0; i < r.strokes.size(); ++i) {
            if (i)
                w << ',';
            w.stroke(r.strokes[i]);
        }
        w << ']';
    }
    w << '}';
    out.commit(w.end());
}

void appendSweepJsonHead(TextBuffer& out, const Request& request, const VoltageRange& range)
{
    JsonWriter w(out.reserve(kFrameRoom + kindRoom(request) + inputsRoom(request, range.text)));
    w << '{';
    writeKind(w, request);
    w << ',';
    writeInputs(w, request, &range.text);
    w << ",\"points\":[";
    out.commit(w.end());
}

void appendSweepJsonPoint(TextBuffer& out, const DiodeKind& kind, const SweepPoint& p, bool first)
{
    JsonWriter w(out.reserve(kFrameRoom + JsonWriter::stringRoom(p.vaText) + resultsRoom(kind, p.result)
                             + depletionJsonRoom(kind) + messagesRoom(p.result) + JsonWriter::kNumberRoom));
    if (!first)
        w << ',';
    w << "{\"va\":";
    w.string(p.vaText) << ",\"status\":";
    w.string(statusName(p.result.status)) << ",\"results\":";
    writeResults(w, kind, p.result);
    writeDepletionJson(w, kind, p.result);
    w << ',';
    w.key(kind.law().inverseKey).number(p.inverse) << ",\"messages\":";
    writeMessages(w, p.result);
    w << '}';
    out.commit(w.end());
}

void appendSweepJsonTail(TextBuffer& out, const std::optional<Fit>& fit)
{
    JsonWriter w(out.reserve(kFrameRoom + (fit ? fitRoom(*fit) : 0)));
    w << ']';
    if (fit) {
        w << ",\"fit\":";
        writeFit(w, *fit);
    }
    w << '}';
    out.commit(w.end());
}

void appendSweepJson(TextBuffer& out, const Sweep& sweep, const std::optional<Fit>& fit)
{
    appendSweepJsonHead(out, sweep.request, sweep.range);
    for (std::size_t i = 0; i < sweep.points.size(); ++i)
        appendSweepJsonPoint(out, *sweep.request.kind, sweep.points[i], i == 0);
    appendSweepJsonTail(out, fit);
}

void appendInvalidRequestJson(TextBuffer& out, std::string_view error, std::string_view id)
{
    JsonWriter w(out.reserve(kFrameRoom + id.size() + JsonWriter::stringRoom(error)));
    w << '{';
    if (!id.empty())
        w << "\"id\":" << id << ',';
    w << "\"status\":\"invalid_request\",\"error\":";
    w.string(error) << '}';
    out.commit(w.end());
}

std::string runJson(const Request& request, const Result& result, const OutputOptions& options)
{
    TextBuffer out;
    appendRunJson(out, request, result, options.drawing, true);
    out.append('\n');
    return out.str();
}

std::unique_ptr<SweepWriter> sweepJsonWriter(const OutputOptions&)
{
    return std::make_unique<SweepJsonWriter>();
}

std::string fitJson(const Fit& fit, const OutputOptions&)
{
    TextBuffer out;
    JsonWriter w(out.reserve(fitRoom(fit)));
    writeFit(w, fit);
    out.commit(w.end());
    out.append('\n');
    return out.str();
}

namespace {

using Type = JsonLine::Type;

// A value in an error message: strings and numbers as excerpts, true, false
// and null as they are, containers by their type alone.
std::string echo(const JsonLine::Value& value)
{
    switch (value.type) {
    case Type::String:
        return quotedExcerpt(value.text);
    case Type::Number: {
        const std::string quoted = quotedExcerpt(value.text); // only ASCII, nothing escaped
        return quoted.substr(1, quoted.size() - 2);
    }
    default:
        return JsonLine::typeName(value.type);
    }
}

// The JSON text of a request's "id", to be echoed: a string written anew; a
// whole number of at most 15 digits as it was written, which every reader
// of JSON reads back exactly (a double holds it). Any other number could
// come back as another one, or not at all (1e4005).
std::string idJson(const JsonLine::Value& value)
{
    constexpr std::size_t kMaxIdDigits = 15;
    if (value.type == Type::Number) {
        const std::string_view digits = value.text.substr(value.text[0] == '-' ? 1 : 0);
        if (digits.size() <= kMaxIdDigits && digits.find_first_not_of("0123456789") == std::string_view::npos)
            return std::string(value.text);
        throw RequestError("\"id\" must be a string or a whole number of at most " + std::to_string(kMaxIdDigits)
                           + " digits, got " + echo(value));
    }
    if (value.type != Type::String)
        throw RequestError("\"id\" must be a string or a whole number, got "
                           + std::string(JsonLine::typeName(value.type)));
    TextBuffer out;
    JsonWriter w(out.reserve(JsonWriter::stringRoom(value.text)));
    w.string(value.text);
    out.commit(w.end());
    return out.str();
}

} // namespace

void readRequest(JsonLine& json, std::string_view line, Request& request, std::string& id)
{
    id.clear();
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw RequestError("empty line");
    try {
        json.read(line);
    } catch (const JsonLineError& e) {
        throw RequestError(e.what());
    }
    const std::span<const JsonLine::Value> v = json.values();
    if (v[0].type != Type::Object)
        throw RequestError(std::string("a request must be a JSON object, got ") + JsonLine::typeName(v[0].type));

    // The id first: an answer that says the request is wrong still names it.
    std::size_t kindAt = 0;
    json.forEachChild(0, [&](std::size_t i) {
        if (v[i].name == "id")
            id = idJson(v[i]);
        else if (v[i].name == "kind")
            kindAt = i;
    });
    if (kindAt == 0)
        throw RequestError("\"kind\" is missing");
    const DiodeKind* kind = v[kindAt].type == Type::String ? findKind(v[kindAt].text) : nullptr;
    if (kind == nullptr)
        throw RequestError("unknown kind " + echo(v[kindAt]) + " (" + kindNames() + ")");
    if (kind->inputs.size() > kMaxInputs)
        throw std::logic_error("a diode kind with more inputs than a request can hold");

    const KindType* type = kind->types.empty() ? nullptr : &kind->types[0];
    std::array<std::string_view, kMaxInputs> texts;
    std::array<bool, kMaxInputs> given{};
    json.forEachChild(0, [&](std::size_t i) {
        const std::string_view name = v[i].name;
        if (name == "kind" || name == "id")
            return;
        if (name == "type" && !kind->types.empty()) {
            type = v[i].type == Type::String ? kind->findType(v[i].text) : nullptr;
            if (type == nullptr)
                throw RequestError("unknown type " + echo(v[i]) + " (" + typeNames(*kind) + ")");
        } else if (name == "inputs") {
            if (v[i].type != Type::Object)
                throw RequestError(std::string("\"inputs\" must be an object, got ") + JsonLine::typeName(v[i].type));
            json.forEachChild(i, [&](std::size_t j) {
                const KindInput* input = kind->findInput(v[j].name);
                if (input == nullptr)
                    throw RequestError("unknown input " + quotedExcerpt(v[j].name) + " for " + kind->name);
                // A number stands for the text it is written as: -5, 1e17.
                if (v[j].type != Type::String && v[j].type != Type::Number)
                    throw RequestError("input " + quotedExcerpt(v[j].name)
                                       + " must be a string (the field's text) or a number, got "
                                       + JsonLine::typeName(v[j].type));
                const auto at = static_cast<std::size_t>(input - kind->inputs.data());
                texts[at] = v[j].text;
                given[at] = true;
            });
        } else {
            throw RequestError("unknown member " + quotedExcerpt(name) + " for " + kind->name);
        }
    });
    for (std::size_t i = 0; i < kind->inputs.size(); ++i) {
        const KindInput& input = kind->inputs[i];
        if (given[i] && !kind->reads(input, type))
            throw RequestError(notReadByType(input, *type, "input \"" + std::string(input.name) + "\"",
                                             "\"type\": \"" + std::string(input.type) + "\""));
    }

    request.kind = kind;
    request.type = type;
    request.texts.resize(kind->inputs.size());
    for (std::size_t i = 0; i < kind->inputs.size(); ++i)
        request.texts[i].assign(given[i] ? texts[i] : std::string_view(kind->inputs[i].defaultText));
}

void readRequest(std::string_view line, Request& request)
{
    JsonLine json;
    std::string id;
    readRequest(json, line, request, id);
}

Request readRequest(std::string_view line)
{
    Request request;
    readRequest(line, request);
    return request;
}

} // namespace kav::calc
