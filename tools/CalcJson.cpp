#include "tools/CalcJson.h"

#include "tools/CalcOutput.h"

#include <charconv>
#include <cmath>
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
// of a few hundred nodes to build, walk and free.

void putInt(std::string& out, long long v)
{
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
}

// A JSON string as dumpLine writes it. Plain ASCII, the usual case, is
// escaped here; a text with other bytes (Japanese, or bytes that are not
// UTF-8 and become U+FFFD) goes through the library so both agree exactly.
void putString(std::string& out, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    }
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// "name":
void putKey(std::string& out, std::string_view name)
{
    putString(out, name);
    out += ':';
}

void putStroke(std::string& out, const Stroke& s)
{
    const auto ints = [&out](std::initializer_list<int> values) {
        for (const int v : values) {
            out += ',';
            putInt(out, v);
        }
    };
    switch (s.kind) {
    case Stroke::Kind::Color:
        out += "[\"color\",[";
        putInt(out, s.color.r);
        ints({s.color.g, s.color.b});
        out += "]]";
        return;
    case Stroke::Kind::Style:
        out += "[\"style\",";
        putString(out, penStyleName(s.style));
        break;
    case Stroke::Kind::Line:
        out += "[\"line\"";
        ints({s.x1, s.y1, s.x2, s.y2});
        break;
    case Stroke::Kind::Move:
        out += "[\"move\"";
        ints({s.x1, s.y1});
        break;
    case Stroke::Kind::LineTo:
        out += "[\"lineto\"";
        ints({s.x1, s.y1});
        break;
    case Stroke::Kind::Text:
        out += "[\"text\"";
        ints({s.x1, s.y1});
        out += ',';
        putString(out, s.text);
        break;
    case Stroke::Kind::Rect:
        out += "[\"rect\"";
        ints({s.x1, s.y1, s.x2, s.y2});
        break;
    }
    out += ']';
}

} // namespace

void appendRunJson(std::string& out, const RunResult& r, bool drawing)
{
    out += '{';
    putKey(out, "kind");
    putString(out, r.kind->name);
    if (r.type) {
        out += ',';
        putKey(out, "type");
        putString(out, r.type->name);
    }
    out += ',';
    putKey(out, "status");
    putString(out, statusName(r.status));
    out += ",\"results\":{";
    bool first = true;
    for (std::size_t i = 0; i < r.kind->results.size(); ++i) {
        if (!r.results[i])
            continue;
        if (!first)
            out += ',';
        first = false;
        putKey(out, r.kind->results[i].key);
        putString(out, *r.results[i]);
    }
    out += "},\"pixels\":{";
    for (std::size_t i = 0; i < r.kind->pixels.size(); ++i) {
        if (i)
            out += ',';
        putKey(out, r.kind->pixels[i].name);
        putInt(out, r.pixels[i]);
    }
    out += "},\"messages\":[";
    for (std::size_t i = 0; i < r.messages.size(); ++i) {
        if (i)
            out += ',';
        out += '{';
        putKey(out, "kind");
        putString(out, r.messages[i].kind);
        out += ',';
        putKey(out, "text");
        putString(out, r.messages[i].text);
        out += '}';
    }
    out += ']';
    if (drawing) {
        out += ",\"drawing\":[";
        for (std::size_t i = 0; i < r.strokes.size(); ++i) {
            if (i)
                out += ',';
            putStroke(out, r.strokes[i]);
        }
        out += ']';
    }
    out += '}';
}

namespace {

} // namespace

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
        inputs[input.name] = &input == va ? sweep.range.text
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

Request parseRequest(std::string_view line)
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
    Request request;
    try {
        request = parseRequest(line);
    } catch (const RequestError& e) {
        out += dumpLine(invalidRequest(e.what()));
        return;
    }
    const std::size_t start = out.size();
    try {
        appendRunJson(out, run(request));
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
