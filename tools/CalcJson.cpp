#include "tools/CalcJson.h"

#include "common/Utf8.h"
#include "tools/CalcOutput.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace kav::calc {

namespace {

constexpr int kMaxRequestDepth = 8;       // a request needs two levels
constexpr std::size_t kMaxEchoBytes = 64; // of a bad value quoted back

Json color(Color c)
{
    return Json::array({int(c.r), int(c.g), int(c.b)});
}

Json messagesJson(const RunResult& r)
{
    Json messages = Json::array();
    for (const RunMessage& m : r.messages)
        messages.push_back(Json{{"kind", m.kind}, {"text", m.text}});
    return messages;
}

// The result texts the Run wrote, by key.
Json resultsJson(const RunResult& r)
{
    Json results = Json::object();
    for (std::size_t i = 0; i < r.kind->results.size(); ++i)
        if (r.results[i])
            results[r.kind->results[i].key] = *r.results[i];
    return results;
}

// A number, or null where there is none.
Json numberJson(double value)
{
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

Json invalidRequest(const std::string& error)
{
    return Json{{"status", "invalid_request"}, {"error", error}};
}

std::string jsonTypeName(const nlohmann::json& j)
{
    return j.type_name(); // "number", "array", ...
}

// At most kMaxEchoBytes of `text`, cut at a character boundary, "..." after
// a cut: error messages quote what the request held, never all of it.
std::string bounded(std::string_view text)
{
    if (text.size() <= kMaxEchoBytes)
        return std::string(text);
    std::size_t cut = kMaxEchoBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    return std::string(text.substr(0, cut)) + "...";
}

// A member name or text as a JSON string, bounded.
std::string quoted(const std::string& text)
{
    return nlohmann::json(bounded(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A bad value in an error message: strings quoted and bounded, numbers,
// booleans and null as written, containers by their type alone.
std::string echo(const nlohmann::json& value)
{
    if (value.is_string())
        return quoted(value.get<std::string>());
    if (value.is_structured())
        return jsonTypeName(value);
    return value.dump();
}

// The output of one Run written straight into text, member by member, in
// the order and form of runObject's dump: a batch line costs no document
// of a few hundred nodes to build, walk and free. The writer reserves room
// for the longest text the Run could make and fills it through a pointer.

// The most bytes a text takes as a JSON string: six per byte (\u00xx, or
// U+FFFD's three for a bad byte) and the quotes.
constexpr std::size_t stringRoom(std::string_view text)
{
    return 6 * text.size() + 2;
}
constexpr std::size_t kIntRoom = 11; // -2147483648

// The bytes a JSON string cannot hold as they are (control characters, '"'
// and '\\') and those that start a UTF-8 sequence to check.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (int c = 0; c < 256; ++c)
        special[static_cast<std::size_t>(c)] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
    return special;
}();

class LineWriter {
public:
    explicit LineWriter(char* at) : p_(at) {}
    char* end() const { return p_; }

    LineWriter& operator<<(std::string_view raw)
    {
        std::memcpy(p_, raw.data(), raw.size());
        p_ += raw.size();
        return *this;
    }
    LineWriter& operator<<(char c)
    {
        *p_++ = c;
        return *this;
    }
    LineWriter& operator<<(int v)
    {
        // Coordinates are mostly of three digits: a short loop beats the
        // general conversion here.
        // (Through a local pointer: a store through p_ could change p_
        // itself as far as the compiler knows.)
        char* p = p_;
        auto u = static_cast<std::uint32_t>(v);
        if (v < 0) {
            *p++ = '-';
            u = 0u - u;
        }
        if (u < 1000) {
            if (u >= 100)
                *p++ = static_cast<char>('0' + u / 100);
            if (u >= 10)
                *p++ = static_cast<char>('0' + u / 10 % 10);
            *p++ = static_cast<char>('0' + u % 10);
            p_ = p;
            return *this;
        }
        int length = 4;
        for (std::uint32_t rest = u / 10000; rest != 0; rest /= 10)
            ++length;
        p += length;
        p_ = p;
        do {
            *--p = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        return *this;
    }

    // A JSON string as dumpLine writes it: '"', '\\' and control
    // characters escaped (\u00xx in lower case where there is no short
    // form), well-formed UTF-8 as it is. A text that is not UTF-8 goes
    // through the library, whose way of replacing bad bytes with U+FFFD
    // this then matches exactly.
    LineWriter& string(std::string_view text)
    {
        static const char hex[] = "0123456789abcdef";
        char* const start = p_;
        *p_++ = '"';
        std::size_t plain = 0; // text[plain, i) is copied as it is
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (!kSpecial[c]) {
                ++i;
                continue;
            }
            if (c >= 0x80) {
                const std::size_t n = utf8Length(text.substr(i));
                if (n == 0) {
                    p_ = start;
                    return *this << nlohmann::json(std::string(text))
                                        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                }
                i += n;
                continue;
            }
            *this << text.substr(plain, i - plain);
            switch (c) {
            case '"':
                *this << "\\\"";
                break;
            case '\\':
                *this << "\\\\";
                break;
            case '\b':
                *this << "\\b";
                break;
            case '\f':
                *this << "\\f";
                break;
            case '\n':
                *this << "\\n";
                break;
            case '\r':
                *this << "\\r";
                break;
            case '\t':
                *this << "\\t";
                break;
            default:
                *this << "\\u00" << hex[c >> 4] << hex[c & 15];
            }
            plain = ++i;
        }
        return *this << text.substr(plain) << '"';
    }

    // "name":
    LineWriter& key(std::string_view name) { return string(name) << ':'; }

    LineWriter& stroke(const Stroke& s)
    {
        switch (s.kind) {
        case Stroke::Kind::Color:
            return *this << "[\"color\",[" << int(s.color.r) << ',' << int(s.color.g) << ',' << int(s.color.b) << "]]";
        case Stroke::Kind::Style:
            return *this << "[\"style\",\"" << penStyleName(s.style) << "\"]";
        case Stroke::Kind::Line:
            return *this << "[\"line\"," << s.x1 << ',' << s.y1 << ',' << s.x2 << ',' << s.y2 << ']';
        case Stroke::Kind::Move:
            return *this << "[\"move\"," << s.x1 << ',' << s.y1 << ']';
        case Stroke::Kind::LineTo:
            return *this << "[\"lineto\"," << s.x1 << ',' << s.y1 << ']';
        case Stroke::Kind::Text:
            *this << "[\"text\"," << s.x1 << ',' << s.y1 << ',';
            return string(s.text) << ']';
        case Stroke::Kind::Rect:
            return *this << "[\"rect\"," << s.x1 << ',' << s.y1 << ',' << s.x2 << ',' << s.y2 << ']';
        }
        return *this;
    }

private:
    char* p_;
};

constexpr std::size_t kStrokeRoom = 64; // a rectangle's 8 + 4 * 12, a text's frame

// An upper bound of the bytes appendRunJson writes for `r`.
std::size_t lineRoom(const RunResult& r, bool drawing)
{
    std::size_t room = 128 + stringRoom(r.kind->name) + (r.type ? stringRoom(r.type->name) + 8 : 0);
    for (std::size_t i = 0; i < r.kind->results.size(); ++i)
        room += stringRoom(r.kind->results[i].key) + (r.results[i] ? stringRoom(*r.results[i]) : 0) + 2;
    for (const PixelField& f : r.kind->pixels)
        room += stringRoom(f.name) + kIntRoom + 2;
    for (const RunMessage& m : r.messages)
        room += 32 + stringRoom(m.kind) + stringRoom(m.text);
    if (drawing)
        for (const Stroke& s : r.strokes)
            room += kStrokeRoom + (s.kind == Stroke::Kind::Text ? stringRoom(s.text) : 0);
    return room;
}

} // namespace

void appendRunJson(std::string& out, const RunResult& r, bool drawing)
{
    // Written into a scratch buffer kept between calls, then appended:
    // growing `out` to the bound first would clear the whole bound.
    thread_local std::vector<char> scratch;
    const std::size_t room = lineRoom(r, drawing);
    if (scratch.size() < room)
        scratch.resize(room);
    LineWriter w(scratch.data());
    w << "{\"kind\":";
    w.string(r.kind->name);
    if (r.type) {
        w << ",\"type\":";
        w.string(r.type->name);
    }
    w << ",\"status\":";
    w.string(statusName(r.status));
    w << ",\"results\":{";
    bool first = true;
    for (std::size_t i = 0; i < r.kind->results.size(); ++i) {
        if (!r.results[i])
            continue;
        if (!first)
            w << ',';
        first = false;
        w.key(r.kind->results[i].key).string(*r.results[i]);
    }
    w << "},\"pixels\":{";
    for (std::size_t i = 0; i < r.kind->pixels.size(); ++i) {
        if (i)
            w << ',';
        w.key(r.kind->pixels[i].name) << r.pixels[i];
    }
    w << "},\"messages\":[";
    for (std::size_t i = 0; i < r.messages.size(); ++i) {
        if (i)
            w << ',';
        w << "{\"kind\":";
        w.string(r.messages[i].kind) << ",\"text\":";
        w.string(r.messages[i].text) << '}';
    }
    w << ']';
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
    out.append(scratch.data(), static_cast<std::size_t>(w.end() - scratch.data()));
}

Json runObject(const RunResult& r, bool drawing)
{
    Json j;
    j["kind"] = r.kind->name;
    if (r.type)
        j["type"] = r.type->name;
    j["status"] = statusName(r.status);
    j["results"] = resultsJson(r);
    Json pixels = Json::object();
    for (std::size_t i = 0; i < r.kind->pixels.size(); ++i)
        pixels[r.kind->pixels[i].name] = r.pixels[i];
    j["pixels"] = std::move(pixels);
    j["messages"] = messagesJson(r);
    if (drawing)
        j["drawing"] = drawingJson(r.strokes);
    return j;
}

Json drawingJson(std::span<const Stroke> strokes)
{
    Json out = Json::array();
    for (const Stroke& s : strokes) {
        switch (s.kind) {
        case Stroke::Kind::Color:
            out.push_back(Json::array({"color", color(s.color)}));
            break;
        case Stroke::Kind::Style:
            out.push_back(Json::array({"style", penStyleName(s.style)}));
            break;
        case Stroke::Kind::Line:
            out.push_back(Json::array({"line", s.x1, s.y1, s.x2, s.y2}));
            break;
        case Stroke::Kind::Move:
            out.push_back(Json::array({"move", s.x1, s.y1}));
            break;
        case Stroke::Kind::LineTo:
            out.push_back(Json::array({"lineto", s.x1, s.y1}));
            break;
        case Stroke::Kind::Text:
            out.push_back(Json::array({"text", s.x1, s.y1, s.text}));
            break;
        case Stroke::Kind::Rect:
            out.push_back(Json::array({"rect", s.x1, s.y1, s.x2, s.y2}));
            break;
        }
    }
    return out;
}

std::string runJson(const RunResult& result, const OutputOptions& options)
{
    std::string out;
    appendRunJson(out, result, options.drawing);
    out += '\n';
    return out;
}

Json sweepObject(const Sweep& sweep, const std::optional<Fit>& fit)
{
    const DiodeKind& kind = *sweep.request.kind;
    const KindType* type = chosenType(sweep.request);
    const KindInput* va = voltageInput(kind);
    Json j;
    j["kind"] = kind.name;
    if (type)
        j["type"] = type->name;
    Json inputs = Json::object();
    for (const KindInput& input : kind.inputs) {
        if (!kind.reads(input, type))
            continue;
        const auto it = sweep.request.inputs.find(input.name);
        inputs[input.name] = &input == va                       ? sweep.range.text
                             : it != sweep.request.inputs.end() ? it->second
                                                                : std::string(input.defaultText);
    }
    j["inputs"] = std::move(inputs);
    Json points = Json::array();
    for (const SweepPoint& p : sweep.points) {
        points.push_back(Json{{"va", decimalText(p.va)},
                              {"status", statusName(p.run.status)},
                              {"results", resultsJson(p.run)},
                              {kInvC2Column, numberJson(p.invC2)},
                              {"messages", messagesJson(p.run)}});
    }
    j["points"] = std::move(points);
    if (fit) {
        Json f{{"range", fit->rangeText}, {"points", fit->points}};
        if (!fit->error.empty()) {
            f["error"] = fit->error;
        } else {
            for (const FitField& field : fitFields(*fit))
                f[field.key] = numberJson(field.value);
        }
        j["fit"] = std::move(f);
    }
    return j;
}

std::string sweepJson(const Sweep& sweep, const std::optional<Fit>& fit)
{
    return dumpLine(sweepObject(sweep, fit)) + "\n";
}

namespace {

// A request in its usual form, as read: the kind, the type (the kind's
// first when none is given) and the text of each input given.
struct SimpleRequest {
    static constexpr std::size_t kMaxInputs = 16;
    const DiodeKind* kind = nullptr;
    const KindType* type = nullptr;
    bool typeGiven = false;
    std::array<std::string_view, kMaxInputs> texts{}; // by input, in the kind's order
    std::array<bool, kMaxInputs> given{};
};

// A reader of requests in their usual form: one object of "kind", "type"
// and "inputs", every string plain printable ASCII without escapes, no
// member twice, every name known. Anything else it leaves to the library
// parser, which then also finds the error and says what it is.
class SimpleRequestReader {
public:
    explicit SimpleRequestReader(std::string_view line) : line_(line) {}

    bool read(SimpleRequest& request)
    {
        std::string_view kindName, typeName;
        bool kindSeen = false, typeSeen = false, inputsSeen = false;
        std::array<std::pair<std::string_view, std::string_view>, SimpleRequest::kMaxInputs> inputs;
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

        request.kind = findKind(kindName);
        if (request.kind == nullptr || request.kind->inputs.size() > SimpleRequest::kMaxInputs)
            return false;
        const DiodeKind& kind = *request.kind;
        request.typeGiven = typeSeen;
        if (typeSeen) {
            request.type = kind.types.empty() ? nullptr : kind.findType(typeName);
            if (request.type == nullptr)
                return false;
        } else {
            request.type = kind.types.empty() ? nullptr : &kind.types[0];
        }
        request.given.fill(false);
        for (std::size_t i = 0; i < inputCount; ++i) {
            const KindInput* input = kind.findInput(inputs[i].first);
            if (input == nullptr)
                return false;
            const auto at = static_cast<std::size_t>(input - kind.inputs.data());
            if (request.given[at])
                return false; // given twice
            request.given[at] = true;
            request.texts[at] = inputs[i].second;
        }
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

} // namespace

std::optional<Request> parseSimpleRequest(std::string_view line)
{
    SimpleRequest simple;
    if (!SimpleRequestReader(line).read(simple))
        return std::nullopt;
    Request request;
    request.kind = simple.kind;
    request.type = simple.typeGiven ? simple.type : nullptr;
    for (std::size_t i = 0; i < simple.kind->inputs.size(); ++i)
        if (simple.given[i])
            request.inputs.emplace(simple.kind->inputs[i].name, simple.texts[i]);
    return request;
}

Request parseRequest(std::string_view line)
{
    if (std::optional<Request> simple = parseSimpleRequest(line))
        return std::move(*simple);
    return parseRequestWithLibrary(line);
}

Request parseRequestWithLibrary(std::string_view line)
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
            throw RequestError("member " + quoted(parsed.get<std::string>()) + " given more than once");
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

    Request request;
    const auto kind = j.find("kind");
    if (kind == j.end())
        throw RequestError("\"kind\" is missing");
    request.kind = kind->is_string() ? findKind(kind->get<std::string>()) : nullptr;
    if (request.kind == nullptr)
        throw RequestError("unknown kind " + echo(*kind) + " (" + kindNames() + ")");
    const DiodeKind& k = *request.kind;

    for (const auto& [key, value] : j.items()) {
        if (key == "kind")
            continue;
        if (key == "type" && !k.types.empty()) {
            request.type = value.is_string() ? k.findType(value.get<std::string>()) : nullptr;
            if (request.type == nullptr)
                throw RequestError("unknown type " + echo(value) + " (" + typeNames(k) + ")");
        } else if (key == "inputs") {
            if (!value.is_object())
                throw RequestError("\"inputs\" must be an object, got " + jsonTypeName(value));
            for (const auto& [name, text] : value.items()) {
                if (k.findInput(name) == nullptr)
                    throw RequestError("unknown input " + quoted(name) + " for " + k.name);
                if (!text.is_string())
                    throw RequestError("input " + quoted(name) + " must be a string (the field's text), got "
                                       + jsonTypeName(text));
                request.inputs[name] = text.get<std::string>();
            }
        } else {
            throw RequestError("unknown member " + quoted(key) + " for " + k.name);
        }
    }
    return request;
}

void appendBatchLine(std::string& out, std::string_view line)
{
    // Each line's Run goes into a result kept between lines, whose storage
    // then serves line after line.
    thread_local RunResult result;
    const std::size_t start = out.size();
    try {
        SimpleRequest simple;
        if (SimpleRequestReader(line).read(simple)) {
            // The usual request, without building a Request's map.
            result.kind = simple.kind;
            result.type = simple.type;
            result.inputs.resize(simple.kind->inputs.size());
            for (std::size_t i = 0; i < simple.kind->inputs.size(); ++i)
                result.inputs[i].assign(simple.given[i] ? simple.texts[i] : simple.kind->inputs[i].defaultText);
        } else {
            setRequest(result, parseRequestWithLibrary(line));
        }
        runInPlace(result);
        appendRunJson(out, result);
    } catch (const RequestError& e) {
        out.resize(start);
        out += dumpLine(invalidRequest(e.what()));
    } catch (const std::exception& e) {
        // Only exhaustion (memory) gets here: the line still gets its answer.
        out.resize(start);
        out += dumpLine(invalidRequest(std::string("cannot run the request: ") + e.what()));
    }
}

std::string batchLine(std::string_view line)
{
    std::string out;
    appendBatchLine(out, line);
    return out;
}

std::string dumpLine(const Json& json)
{
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace kav::calc
