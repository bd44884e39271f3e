#include "tools/CalcJson.h"

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/Messages.h"
#include "common/RecordingHost.h"
#include "pn/PnRun.h"
#include "schottky/SchottkyRun.h"

#include <array>
#include <set>
#include <vector>

namespace kav::calc {

namespace {

constexpr int kMaxRequestDepth = 8;          // a request needs two levels
constexpr std::size_t kMaxEchoBytes = 64;    // of a bad value quoted back

// The window's edit boxes and their texts when it opens.
constexpr std::array<InputField, 6> kPnInputs{{
    {"area", 1, "0.1"},
    {"epsr", 2, "11.8"},
    {"vbi", 3, "0.6"},
    {"nd", 4, "1e15"},
    {"na", 5, "1e18"},
    {"va", 6, "0.5"},
}};

constexpr std::array<InputField, 6> kSchottkyInputs{{
    {"area", 1, "0.1"},
    {"vbi", 2, "0.6"},
    {"epsr", 3, "11.8"},
    {"nd", 4, "1e16"},
    {"va", 5, "0.5"},
    {"na", 6, "1e16"},
}};

constexpr std::array<ResultField, 7> kPnResults{{
    {"w0_nm", 7, "total depletion width, equilibrium", "nm"},
    {"xp0_nm", 10, "p-side depletion width, equilibrium", "nm"},
    {"xn0_nm", 11, "n-side depletion width, equilibrium", "nm"},
    {"wbias_nm", 8, "total depletion width, applied voltage", "nm"},
    {"capacitance_pF", 9, "capacitance, applied voltage", "pF"},
    {"xp_bias_nm", 12, "p-side depletion width, applied voltage", "nm"},
    {"xn_bias_nm", 13, "n-side depletion width, applied voltage", "nm"},
}};

constexpr std::array<ResultField, 3> kSchottkyResults{{
    {"w0_nm", 7, "depletion width, equilibrium", "nm"},
    {"wbias_nm", 8, "depletion width, applied voltage", "nm"},
    {"capacitance_pF", 9, "capacitance, applied voltage", "pF"},
}};

Json color(Color c)
{
    return Json::array({int(c.r), int(c.g), int(c.b)});
}

// The result texts the Run wrote: a fresh host holds only the inputs, so
// every result box present was written by the Run.
Json resultsJson(Kind kind, const RecordingHost& host)
{
    Json results = Json::object();
    for (const ResultField& f : resultFields(kind)) {
        auto it = host.edits.find(f.edit);
        if (it != host.edits.end())
            results[f.key] = it->second;
    }
    return results;
}

Json pixelsJson(const PnCalculation& c)
{
    return Json{{"BendPx", c.BendPx},       {"WidthPx", c.WidthPx},       {"BiasBendPx", c.BiasBendPx},
                {"BiasWidthPx", c.BiasWidthPx}, {"JunctionPx", c.JunctionPx}, {"BiasJunctionPx", c.BiasJunctionPx}};
}

Json pixelsJson(const SchottkyCalculation& c)
{
    return Json{{"Width0Px", c.Width0Px}, {"Bend0Px", c.Bend0Px}, {"WidthPx", c.WidthPx}, {"BendPx", c.BendPx}};
}

Json messageJson(const std::string& kind, const std::string& text)
{
    return Json{{"kind", kind}, {"text", text}};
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

} // namespace

std::span<const InputField> inputFields(Kind kind)
{
    if (kind == Kind::Pn)
        return kPnInputs;
    return kSchottkyInputs;
}

std::span<const ResultField> resultFields(Kind kind)
{
    if (kind == Kind::Pn)
        return kPnResults;
    return kSchottkyResults;
}

const InputField* findInput(Kind kind, std::string_view name)
{
    for (const InputField& f : inputFields(kind))
        if (name == f.name)
            return &f;
    return nullptr;
}

const char* kindName(Kind kind)
{
    return kind == Kind::Pn ? "pn" : "schottky";
}

const char* typeName(SemiconductorType type)
{
    return type == SemiconductorType::N ? "n" : "p";
}

const char* statusName(Status status)
{
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::Rejected:
        return "rejected";
    case Status::Error:
        return "error";
    }
    return "error";
}

int exitCode(Status status)
{
    switch (status) {
    case Status::Ok:
        return 0;
    case Status::Rejected:
        return 3;
    case Status::Error:
        return 4;
    }
    return 4;
}

Json drawingJson(const std::vector<DrawOp>& ops)
{
    Json out = Json::array();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const DrawOp& op = ops[i];
        switch (op.kind) {
        case DrawOp::Kind::PenColor:
            out.push_back(Json::array({"color", color(op.color)}));
            break;
        case DrawOp::Kind::PenStyle:
            out.push_back(Json::array({"style", penStyleName(op.style)}));
            break;
        case DrawOp::Kind::MoveTo:
            if (i + 1 < ops.size() && ops[i + 1].kind == DrawOp::Kind::LineTo) {
                out.push_back(Json::array({"line", op.x1, op.y1, ops[i + 1].x1, ops[i + 1].y1}));
                ++i;
            } else {
                out.push_back(Json::array({"move", op.x1, op.y1}));
            }
            break;
        case DrawOp::Kind::LineTo:
            out.push_back(Json::array({"lineto", op.x1, op.y1}));
            break;
        case DrawOp::Kind::TextOut:
            out.push_back(Json::array({"text", op.x1, op.y1, op.text}));
            break;
        case DrawOp::Kind::Rectangle:
            out.push_back(Json::array({"rect", op.x1, op.y1, op.x2, op.y2}));
            break;
        }
    }
    return out;
}

Outcome run(const Request& request)
{
    RecordingHost host;
    for (const InputField& f : inputFields(request.kind)) {
        auto it = request.inputs.find(f.name);
        host.edits[f.edit] = it != request.inputs.end() ? it->second : f.defaultText;
    }
    host.radios[kNTypeRadio] = request.type == SemiconductorType::N;
    host.radios[kPTypeRadio] = request.type == SemiconductorType::P;

    PnCalculation pn;
    SchottkyCalculation schottky;
    Outcome outcome;
    std::string error;
    try {
        // Every Run starts from the program's x87 environment, whatever an
        // earlier Run of the batch left.
        fpu::resetEnvironment();
        if (request.kind == Kind::Pn)
            RunPn(pn, host);
        else
            RunSchottky(schottky, host);
    } catch (const Exception& e) {
        outcome.status = Status::Error;
        error = errorDialogText(e.message());
    } catch (const std::exception& e) {
        outcome.status = Status::Error;
        error = errorDialogText(e.what());
    }

    Json messages = Json::array();
    for (const RecordingHost::Message& m : host.messages) {
        messages.push_back(messageJson(m.kind, m.text));
        if (m.kind == "cannot_compute" && outcome.status == Status::Ok)
            outcome.status = Status::Rejected;
    }
    if (outcome.status == Status::Error)
        messages.push_back(messageJson("error", error));

    Json& j = outcome.json;
    j["kind"] = kindName(request.kind);
    if (request.kind == Kind::Schottky)
        j["type"] = typeName(request.type);
    j["status"] = statusName(outcome.status);
    j["results"] = resultsJson(request.kind, host);
    j["pixels"] = request.kind == Kind::Pn ? pixelsJson(pn) : pixelsJson(schottky);
    j["messages"] = std::move(messages);
    j["drawing"] = drawingJson(host.recorder.ops());
    return outcome;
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
    if (*kind == "pn")
        request.kind = Kind::Pn;
    else if (*kind == "schottky")
        request.kind = Kind::Schottky;
    else
        throw RequestError("unknown kind " + echo(*kind) + " (pn or schottky)");

    for (const auto& [key, value] : j.items()) {
        if (key == "kind")
            continue;
        if (key == "type" && request.kind == Kind::Schottky) {
            if (value == "n")
                request.type = SemiconductorType::N;
            else if (value == "p")
                request.type = SemiconductorType::P;
            else
                throw RequestError("unknown type " + echo(value) + " (n or p)");
        } else if (key == "inputs") {
            if (!value.is_object())
                throw RequestError("\"inputs\" must be an object, got " + jsonTypeName(value));
            for (const auto& [name, text] : value.items()) {
                if (findInput(request.kind, name) == nullptr)
                    throw RequestError("unknown input " + quoted(name) + " for " + kindName(request.kind));
                if (!text.is_string())
                    throw RequestError("input " + quoted(name) + " must be a string (the field's text), got "
                                       + jsonTypeName(text));
                request.inputs[name] = text.get<std::string>();
            }
        } else {
            throw RequestError("unknown member " + quoted(key) + " for " + kindName(request.kind));
        }
    }
    return request;
}

std::string batchLine(std::string_view line)
{
    Request request;
    try {
        request = parseRequest(line);
    } catch (const RequestError& e) {
        return dumpLine(invalidRequest(e.what()));
    }
    try {
        return dumpLine(run(request).json);
    } catch (const std::exception& e) {
        // Only exhaustion (memory) gets here: the line still gets its answer.
        return dumpLine(invalidRequest(std::string("cannot run the request: ") + e.what()));
    }
}

std::string dumpLine(const Json& json)
{
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace kav::calc
