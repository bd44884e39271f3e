#include "tools/CalcJson.h"

#include "tools/CalcOutput.h"
#include "tools/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kav::calc {

namespace {

constexpr int kMaxRequestDepth = 8;    // a request needs two levels
constexpr std::size_t kMaxInputs = 16; // of a kind, for the usual reader

// Room for the members of an object that are not its strings or numbers.
constexpr std::size_t kFrameRoom = 128;

// --- Writing ---

// The result texts the Run wrote, by key: {"w0_nm":"885.08...",...}.
std::size_t resultsRoom(const DiodeKind& kind, const Result& r)
{
    std::size_t room = 2;
    for (std::size_t i = 0; i < kind.results.size(); ++i)
        room += JsonWriter::stringRoom(kind.results[i].key) + (r.results[i] ? JsonWriter::stringRoom(*r.results[i]) : 0)
                + 2;
    return room;
}

void writeResults(JsonWriter& w, const DiodeKind& kind, const Result& r)
{
    w << '{';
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
    return JsonWriter::stringRoom(request.kind->name) + (request.type ? JsonWriter::stringRoom(request.type->name) : 0)
           + 16;
}

void writeKind(JsonWriter& w, const Request& request)
{
    w << "\"kind\":";
    w.string(request.kind->name);
    if (request.type) {
        w << ",\"type\":";
        w.string(request.type->name);
    }
}

// What an error message quotes of the request: an excerpt, never all of it.
std::string bounded(std::string_view text)
{
    return excerpt(text);
}

// A member name or text as a JSON string, bounded.
std::string jsonQuoted(std::string_view text)
{
    const std::string shown = bounded(text);
    TextBuffer out;
    JsonWriter w(out.reserve(JsonWriter::stringRoom(shown)));
    w.string(shown);
    out.commit(w.end());
    return out.str();
}

// --- Reading ---

std::string jsonTypeName(const nlohmann::json& j)
{
    return j.type_name(); // "number", "array", ...
}

// A bad value in an error message: strings quoted and bounded, numbers,
// booleans and null as JSON writes them, containers by their type alone.
std::string echo(const nlohmann::json& value)
{
    if (value.is_string())
        return jsonQuoted(value.get<std::string>());
    if (value.is_structured())
        return jsonTypeName(value);
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    if (value.is_null())
        return "null";
    char text[JsonWriter::kNumberRoom];
    JsonWriter w(text);
    if (value.is_number_unsigned())
        w.integer(value.get<std::uint64_t>());
    else if (value.is_number_integer())
        w.integer(value.get<std::int64_t>());
    else
        w.number(value.get<double>());
    return std::string(text, w.end());
}

// A reader of requests in their usual form: one object of "kind", "type"
// and "inputs", every string plain printable ASCII without escapes, no
// member twice, every name known. Anything else it leaves to the library
// parser, which then also finds the error and says what it is.
class UsualRequestReader {
public:
    explicit UsualRequestReader(std::string_view line) : line_(line) {}

    // True with `request` set to the line's request; false (and `request`
    // as it was) where the line is not in the usual form.
    bool read(Request& request)
    {
        std::string_view kindName, typeName;
        bool kindSeen = false, typeSeen = false, inputsSeen = false;
        std::array<std::pair<std::string_view, std::string_view>, kMaxInputs> inputs;
        std::size_t inputCount = 0;
        if (!take('{'))
            return false;
        do {
            std::string_view key;
            if (!string(key) || !take(':'))
                return false;
            if (key == "kind" && !kindSeen) {
                kindSeen = true;
                if (!string(kindName))
                    return false;
            } else if (key == "type" && !typeSeen) {
                typeSeen = true;
                if (!string(typeName))
                    return false;
            } else if (key == "inputs" && !inputsSeen) {
                inputsSeen = true;
                if (!take('{'))
                    return false;
                if (!take('}')) {
                    do {
                        std::string_view name, text;
                        if (inputCount == inputs.size() || !string(name) || !take(':') || !string(text))
                            return false;
                        inputs[inputCount++] = {name, text};
                    } while (take(','));
                    if (!take('}'))
                        return false;
                }
            } else {
                return false;
            }
        } while (take(','));
        if (!take('}') || (skipSpace(), at_ != line_.size()) || !kindSeen)
            return false;

        const DiodeKind* kind = findKind(kindName);
        if (kind == nullptr || kind->inputs.size() > kMaxInputs)
            return false;
        const KindType* type = kind->types.empty() ? nullptr : &kind->types[0];
        if (typeSeen) {
            type = kind->types.empty() ? nullptr : kind->findType(typeName);
            if (type == nullptr)
                return false;
        }
        std::array<std::string_view, kMaxInputs> texts;
        std::array<bool, kMaxInputs> given{};
        for (std::size_t i = 0; i < inputCount; ++i) {
            const KindInput* input = kind->findInput(inputs[i].first);
            if (input == nullptr)
                return false;
            const auto at = static_cast<std::size_t>(input - kind->inputs.data());
            if (given[at])
                return false; // given twice
            given[at] = true;
            texts[at] = inputs[i].second;
        }

        request.kind = kind;
        request.type = type;
        request.texts.resize(kind->inputs.size());
        for (std::size_t i = 0; i < kind->inputs.size(); ++i)
            request.texts[i].assign(given[i] ? texts[i] : std::string_view(kind->inputs[i].defaultText));
        return true;
    }

private:
    void skipSpace()
    {
        while (at_ < line_.size()
               && (line_[at_] == ' ' || line_[at_] == '\t' || line_[at_] == '\n' || line_[at_] == '\r'))
            ++at_;
    }
    bool take(char c)
    {
        skipSpace();
        if (at_ < line_.size() && line_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // A string of printable ASCII without escapes.
    bool string(std::string_view& text)
    {
        if (!take('"'))
            return false;
        const std::size_t start = at_;
        for (; at_ < line_.size(); ++at_) {
            const char c = line_[at_];
            if (c == '"') {
                text = line_.substr(start, at_ - start);
                ++at_;
                return true;
            }
            if (c < 0x20 || c > 0x7e || c == '\\')
                return false;
        }
        return false;
    }

    std::string_view line_;
    std::size_t at_ = 0;
};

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

void appendRunJson(TextBuffer& out, const Request& request, const Result& r, bool drawing, bool inputs)
{
    const DiodeKind& kind = *request.kind;
    std::size_t room = kFrameRoom + kindRoom(request) + resultsRoom(kind, r) + messagesRoom(r) + depletionJsonRoom(kind)
                       + annexJsonRoom(r.annexes);
    if (inputs)
        room += inputsRoom(request, {});
    for (const PixelField& f : kind.pixels)
        room += JsonWriter::stringRoom(f.name) + JsonWriter::kIntRoom + 2;
    if (drawing)
        for (const Stroke& s : r.strokes)
            room += JsonWriter::strokeRoom(s);

    JsonWriter w(out.reserve(room));
    w << '{';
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
                             + messagesRoom(p.result) + JsonWriter::kNumberRoom));
    if (!first)
        w << ',';
    w << "{\"va\":";
    w.string(p.vaText) << ",\"status\":";
    w.string(statusName(p.result.status)) << ",\"results\":";
    writeResults(w, kind, p.result);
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

void appendInvalidRequestJson(TextBuffer& out, std::string_view error)
{
    JsonWriter w(out.reserve(kFrameRoom + JsonWriter::stringRoom(error)));
    w << "{\"status\":\"invalid_request\",\"error\":";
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

std::optional<Request> readUsualRequest(std::string_view line)
{
    Request request;
    if (!UsualRequestReader(line).read(request))
        return std::nullopt;
    return request;
}

Request readRequestWithLibrary(std::string_view line)
{
    if (line.find_first_not_of(" \t\r") == std::string_view::npos)
        throw RequestError("empty line");

    // A request is an object holding one object of strings: anything nested
    // deeper is refused while parsing, before it is built, and a member named
    // twice is an error rather than "last one wins".
    std::vector<std::set<std::string>> membersSeen;
    const auto guard = [&membersSeen](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxRequestDepth)
            throw RequestError("nested deeper than " + std::to_string(kMaxRequestDepth) + " levels");
        if (event == Event::object_start)
            membersSeen.emplace_back();
        else if (event == Event::object_end)
            membersSeen.pop_back();
        else if (event == Event::key && !membersSeen.back().insert(parsed.get<std::string>()).second)
            throw RequestError("member " + jsonQuoted(parsed.get<std::string>()) + " given more than once");
        return true;
    };

    nlohmann::json j;
    try {
        j = nlohmann::json::parse(line, guard);
    } catch (const nlohmann::json::exception& e) {
        // what() reads "[json.exception.parse_error.101] parse error at ..."
        // or "[json.exception.out_of_range.406] number overflow parsing ...".
        std::string what = e.what();
        const auto end = what.find("] ");
        throw RequestError("not JSON: " + bounded(end == std::string::npos ? what : what.substr(end + 2)));
    }
    if (!j.is_object())
        throw RequestError("a request must be a JSON object, got " + jsonTypeName(j));

    const auto kind = j.find("kind");
    if (kind == j.end())
        throw RequestError("\"kind\" is missing");
    const DiodeKind* k = kind->is_string() ? findKind(kind->get<std::string>()) : nullptr;
    if (k == nullptr)
        throw RequestError("unknown kind " + echo(*kind) + " (" + kindNames() + ")");
    Request request(*k);

    for (const auto& [key, value] : j.items()) {
        if (key == "kind")
            continue;
        if (key == "type" && !k->types.empty()) {
            request.type = value.is_string() ? k->findType(value.get<std::string>()) : nullptr;
            if (request.type == nullptr)
                throw RequestError("unknown type " + echo(value) + " (" + typeNames(*k) + ")");
        } else if (key == "inputs") {
            if (!value.is_object())
                throw RequestError("\"inputs\" must be an object, got " + jsonTypeName(value));
            for (const auto& [name, text] : value.items()) {
                if (k->findInput(name) == nullptr)
                    throw RequestError("unknown input " + jsonQuoted(name) + " for " + k->name);
                if (!text.is_string())
                    throw RequestError("input " + jsonQuoted(name) + " must be a string (the field's text), got "
                                       + jsonTypeName(text));
                request.set(name, text.get<std::string>());
            }
        } else {
            throw RequestError("unknown member " + jsonQuoted(key) + " for " + k->name);
        }
    }
    return request;
}

void readRequest(std::string_view line, Request& request)
{
    if (!UsualRequestReader(line).read(request))
        request = readRequestWithLibrary(line);
}

Request readRequest(std::string_view line)
{
    Request request;
    readRequest(line, request);
    return request;
}

} // namespace kav::calc
