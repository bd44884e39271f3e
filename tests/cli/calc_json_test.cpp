#include "tools/CalcJson.h"

#include "tests/cli/RequestOf.h"
#include "tools/CalcBatch.h"

#include "common/RecordingCanvas.h"
#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>

using namespace kav;
using namespace kav::calc;

namespace {

using Json = nlohmann::ordered_json;

// An input left out keeps the kind's default text, so a test names just what it changes. The type
// is nullptr because pn has none; a batch line giving one for pn is refused.
Request pn(const std::map<std::string, std::string>& inputs = {})
{
    return requestOf(pnKind(), nullptr, inputs);
}

Request schottky(const char* type, const std::map<std::string, std::string>& inputs = {})
{
    return requestOf(schottkyKind(), type, inputs);
}

// The answer of a batch to one line.
std::string answerLine(std::string_view line)
{
    // A new Batch for this one line, so nothing kept from an earlier answer can influence the
    // result.
    Batch batch;
    TextBuffer out;
    batch.answer(line, out);
    return out.str();
}

constexpr const char* N = "n";
constexpr const char* P = "p";

// The line the tool writes for a Run.
std::string runLine(const Request& request, const Result& result, bool drawing = true)
{
    TextBuffer out;
    appendRunJson(out, request, result, drawing);
    return out.str();
}

// A Run, its line and that line read back.
struct Outcome {
    // The enum value as run returned it, kept beside the JSON so that a test can compare it with
    // the written status name.
    Status status;
    std::string line;
    // An ordered_json, which keeps members in the order they were written. Comparing its dump()
    // with a string therefore checks member order as well as values.
    Json json;
};

Outcome runOutcome(const Request& request)
{
    const Result r = run(request);
    const std::string line = runLine(request, r);
    // Json::parse throws on malformed text, so each test that comes through here also proves that
    // the line is well-formed JSON.
    return Outcome{r.status, line, Json::parse(line)};
}

} // namespace

TEST(calc_drawing_json, operations_convert_in_order)
{
    struct Case {
        const char* what;
        std::function<void(Canvas&)> draw;
        const char* expected;
    };
    const Case cases[] = {
        {"a move and its line-to make one line",
         [](Canvas& c) {
             // The move supplies the start point and the line-to the end point: (300,50) and
             // (300,400) become one "line" entry, the same shape that a direct call to line gives.
             c.moveTo(300, 50);
             c.lineTo(300, 400);
             // The smallest int is spelled as a subtraction because 2147483648 does not fit an int
             // literal; the minus sign would be applied after the literal had got its wider type.
             c.line(-5, 7, 2147483647, -2147483647 - 1);
         },
         R"([["line",300,50,300,400],["line",-5,7,2147483647,-2147483648]])"},
        {"repeated pen settings are all kept",
         [](Canvas& c) {
             // Setting Dot twice changes nothing on the canvas, yet both entries are expected.
             // Merging joins moves with line-tos and must not drop settings that look redundant.
             c.setPenColor(colors::Green);
             c.setPenStyle(PenStyle::Dot);
             c.setPenStyle(PenStyle::Dot);
             c.setPenColor(colors::Aqua);
             c.setPenStyle(PenStyle::DashDot);
             c.setPenStyle(PenStyle::Solid);
         },
         R"([["color",[0,128,0]],["style","dot"],["style","dot"],["color",[0,255,255]],)"
         R"(["style","dashdot"],["style","solid"]])"},
        {"texts keep their UTF-8",
         [](Canvas& c) {
             c.textOut(520, 30, "ΦＭ＞ΦＳ");
             c.textOut(220, 95, "Ec");
         },
         R"([["text",520,30,"ΦＭ＞ΦＳ"],["text",220,95,"Ec"]])"},
        {"a move without its line-to, a lone line-to and a rectangle",
         [](Canvas& c) {
             // The text between them keeps this move and the line-to apart, so each is written as
             // its own entry. The last move has nothing after it and must still appear.
             c.moveTo(5, 6);
             c.textOut(1, 2, "a\"b");
             c.lineTo(7, 8);
             c.rectangle(0, 0, 700, 700);
             c.moveTo(9, 10);
         },
         R"([["move",5,6],["text",1,2,"a\"b"],["lineto",7,8],["rect",0,0,700,700],["move",9,10]])"},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        c.draw(canvas);
        Result r;
        // This Result is made by hand rather than by run, so its lists are given the sizes the pn
        // kind declares before it is written.
        r.results.resize(pnKind().results.size());
        r.pixels.resize(pnKind().pixels.size());
        r.strokes = mergeStrokes(canvas.ops());
        const std::string line = runLine(Request(pnKind()), r);
        EXPECT_EQ(Json::parse(line).at("drawing").dump(), c.expected) << c.what;
        // The parsed comparison above ignores spacing and escapes. This one searches the raw line,
        // so it also requires compact text and unescaped UTF-8, and the closing brace pins
        // "drawing" as the last member.
        EXPECT_NE(line.find(std::string("\"drawing\":") + c.expected + "}"), std::string::npos) << line;
    }
}

TEST(calc_run, status_results_and_messages_follow_the_run)
{
    struct Case {
        const char* what;
        Request request;
        Status status;
        const char* results;
        const char* messages;
        // Whether the drawing has any entry at all; its content is not compared in this table.
        bool drawn;
        const char* pixels; // nullptr: not checked
    };
    // Shared by the n-type and p-type cases: both densities default to 1e16, so either type gives
    // the same three numbers.
    const char* const kSchottkyDefaults
        = R"({"w0_nm":"279.750022174024","wbias_nm":"114.207468309773","capacitance_pF":"91.4801821161283"})";
    // A refusal leaves results empty, while an error keeps what was computed before it: zero
    // permittivity still reports widths of "0" and a drawing. Negative radicands need a voltage
    // below the potential to pass the guard: with vbi -0.6 and va -1, va is the smaller one, so
    // the run goes on to the square roots. Those give NAN and one message each before the final
    // error.
    const Case cases[] = {
        {"pn: Va equal to Vbi is refused", pn({{"va", "0.6"}}), Status::Rejected, "{}",
         R"([{"kind":"cannot_compute","text":"プログラム上計算できません"}])", false,
         R"({"BendPx":0,"WidthPx":0,"BiasBendPx":0,"BiasWidthPx":0,"JunctionPx":0,"BiasJunctionPx":0})"},
        {"pn: a text that is not a number, never used as a format", pn({{"nd", "%s%n"}}), Status::Error, "{}",
         R"([{"kind":"error","text":"'%s%n' は浮動小数点数ではありません."}])", false, nullptr},
        {"pn: a value too large for a double", pn({{"area", "1e400"}}), Status::Error, "{}",
         R"([{"kind":"error","text":"浮動小数点数のオーバーフロー."}])", false, nullptr},
        {"pn: zero permittivity fails after the equilibrium picture", pn({{"epsr", "0"}}), Status::Error,
         R"({"w0_nm":"0","xp0_nm":"0","xn0_nm":"0"})", R"([{"kind":"error","text":"不正な浮動小数点数演算命令."}])",
         true, R"({"BendPx":59,"WidthPx":0,"BiasBendPx":0,"BiasWidthPx":0,"JunctionPx":0,"BiasJunctionPx":0})"},
        {"pn: negative radicands report each square root, then the error", pn({{"vbi", "-0.6"}, {"va", "-1"}}),
         Status::Error, R"({"w0_nm":"NAN","xp0_nm":"NAN","xn0_nm":"NAN"})",
         R"([{"kind":"sqrt_domain_error","text":"sqrt: DOMAIN error"},)"
         R"({"kind":"sqrt_domain_error","text":"sqrt: DOMAIN error"},)"
         R"({"kind":"error","text":"不正な浮動小数点数演算命令."}])",
         false, nullptr},
        {"Schottky: the guard comes before the density read", schottky(P, {{"va", "0.6"}, {"na", "abc"}}),
         Status::Rejected, "{}", R"([{"kind":"cannot_compute","text":"プログラム上計算できません"}])", false,
         R"({"Width0Px":0,"Bend0Px":0,"WidthPx":0,"BendPx":0})"},
        {"Schottky n-type never reads the acceptor density", schottky(N, {{"na", "abc"}}), Status::Ok,
         kSchottkyDefaults, "[]", true, R"({"Width0Px":55,"Bend0Px":29,"WidthPx":22,"BendPx":4})"},
        {"Schottky p-type never reads the donor density", schottky(P, {{"nd", "abc"}}), Status::Ok, kSchottkyDefaults,
         "[]", true, nullptr},
        {"Schottky n-type with zero density draws nothing", schottky(N, {{"nd", "0"}}), Status::Error, "{}",
         R"([{"kind":"error","text":"0 による浮動小数点数除算."}])", false, nullptr},
    };
    for (const Case& c : cases) {
        const Outcome o = runOutcome(c.request);
        EXPECT_EQ(o.status, c.status) << c.what;
        // The name in the JSON is checked apart from the enum, so a writer that puts out the wrong
        // status is caught even when run itself is right.
        EXPECT_EQ(o.json.at("status"), statusName(c.status)) << c.what;
        EXPECT_EQ(o.json.at("results").dump(), c.results) << c.what;
        EXPECT_EQ(o.json.at("messages").dump(), c.messages) << c.what;
        EXPECT_EQ(!o.json.at("drawing").empty(), c.drawn) << c.what;
        if (c.pixels) {
            EXPECT_EQ(o.json.at("pixels").dump(), c.pixels) << c.what;
        }
    }
}

TEST(calc_run, zero_density_p_type_keeps_the_frame_drawn_before_the_failure)
{
    // For p-type the density is needed after the first strokes, so the axes, the "Ef" label and
    // the dotted line survive the error. The n-type case with zero density in the table above ends
    // with an empty drawing instead.
    const Outcome o = runOutcome(schottky(P, {{"na", "0"}}));
    EXPECT_EQ(o.status, Status::Error);
    EXPECT_EQ(o.json.at("drawing").dump(),
              R"([["color",[0,0,0]],["style","solid"],["line",220,300,300,300],["line",300,200,300,400],)"
              R"(["text",200,295,"Ef"],["style","dot"],["line",300,200,300,50]])");
}

TEST(calc_run, each_input_name_fills_its_own_edit_box)
{
    // Bad texts in two inputs: the first one the Run reads is named, which
    // tells the edit boxes apart (pn reads Edit1..Edit6 in order; Schottky
    // reads Edit1, Edit3, Edit2, Edit5, then Edit4 for n-type or Edit6 for
    // p-type).
    struct Case {
        Request request;
        const char* named;
    };
    // Neighbours in reading order are paired, so the pairs together fix the whole order: area
    // before epsr, epsr before vbi, and so on. The pair of nd and na is run for both Schottky
    // types; n-type must name "D" and p-type "C", which shows which density each one reads.
    const Case cases[] = {
        {pn({{"area", "A"}, {"epsr", "E"}}), "A"},
        {pn({{"epsr", "E"}, {"vbi", "V"}}), "E"},
        {pn({{"vbi", "V"}, {"nd", "D"}}), "V"},
        {pn({{"nd", "D"}, {"na", "C"}}), "D"},
        {pn({{"na", "C"}, {"va", "U"}}), "C"},
        {schottky(N, {{"area", "A"}, {"epsr", "E"}}), "A"},
        {schottky(N, {{"epsr", "E"}, {"vbi", "V"}}), "E"},
        {schottky(N, {{"vbi", "V"}, {"va", "U"}}), "V"},
        {schottky(N, {{"va", "U"}, {"nd", "D"}}), "U"},
        {schottky(N, {{"nd", "D"}, {"na", "C"}}), "D"},
        {schottky(P, {{"nd", "D"}, {"na", "C"}}), "C"},
    };
    for (const Case& c : cases) {
        const Outcome o = runOutcome(c.request);
        // An ASSERT, because the next check indexes the first message. Exactly one message also
        // shows that the run stops at the first bad text and does not go on to the second.
        ASSERT_EQ(o.json.at("messages").size(), 1u) << c.named;
        EXPECT_EQ(o.json.at("messages")[0].at("text"), std::string("'") + c.named + "' は浮動小数点数ではありません.");
    }
    // The diffusion potential against the default applied voltage of 0.5.
    EXPECT_EQ(run(pn({{"vbi", "0.5"}})).status, Status::Rejected);
    EXPECT_EQ(run(schottky(N, {{"vbi", "0.5"}})).status, Status::Rejected);
    // Here the voltage is raised to the default potential of 0.6 instead, so the equal case is met
    // from the other side.
    EXPECT_EQ(run(schottky(P, {{"va", "0.6"}})).status, Status::Rejected);
}

TEST(calc_run, object_members_and_exit_codes)
{
    const Outcome p = runOutcome(pn());
    EXPECT_EQ(p.line.substr(0, 46), R"({"kind":"pn","status":"ok","results":{"w0_nm":)");
    std::vector<std::string> keys;
    for (const auto& [key, value] : p.json.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"kind", "status", "results", "depletion", "pixels", "messages", "drawing"}));

    const Outcome s = runOutcome(schottky(P));
    EXPECT_EQ(s.line.substr(0, 46), R"({"kind":"schottky","type":"p","status":"ok","r)");

    EXPECT_EQ(code(exitStatus(Status::Ok)), 0);
    EXPECT_EQ(code(exitStatus(Status::Rejected)), 3);
    EXPECT_EQ(code(exitStatus(Status::Error)), 4);
}

TEST(calc_run, text_that_is_not_utf8_is_replaced_in_the_json_line)
{
    // The byte 0xFF cannot occur in UTF-8. It is expected back as U+FFFD, the bytes EF BF BD,
    // since a raw 0xFF would make the line invalid JSON and the parse in runOutcome would throw.
    const Outcome o = runOutcome(pn({{"nd", "1\xff"}}));
    const std::string& line = o.line;
    EXPECT_NE(line.find("{\"kind\":\"error\",\"text\":\"'1\xEF\xBF\xBD' は浮動小数点数ではありません.\"}"),
              std::string::npos)
        << line;
}

TEST(calc_batch, valid_requests_parse_to_their_run)
{
    const Request r = readRequest(R"({"inputs": {"na": "1e17", "va": " -5 "}, "type": "p", "kind": "schottky"})");
    EXPECT_EQ(r, schottky(P, {{"na", "1e17"}, {"va", " -5 "}}));
    EXPECT_EQ(r.texts, (std::vector<std::string>{"0.1", "0.6", "11.8", "1e16", " -5 ", "1e17"}));

    EXPECT_EQ(readRequest("{\"kind\": \"schottky\"}\r"), Request(schottkyKind()));
    EXPECT_EQ(readRequest("{\"kind\": \"schottky\"}\r").type, &schottkyKind().types[0]);
    EXPECT_EQ(readRequest(R"({"kind": "pn", "inputs": {}})"), Request(pnKind()));
    // Through the library's reader: an escape in a name.
    EXPECT_EQ(readRequest(R"({"kind": "pn", "inputs": {"v\u0061": "-5"}})"), pn({{"va", "-5"}}));

    // Read into a request kept from line to line: nothing of the last line
    // stays, and a line that is no request leaves it as it was.
    Request kept = pn({{"va", "-5"}, {"na", "1e17"}});
    readRequest(R"({"kind": "schottky", "type": "p", "inputs": {"na": "1e18"}})", kept);
    EXPECT_EQ(kept, schottky(P, {{"na", "1e18"}}));
    readRequest(R"({"kind": "pn", "inputs": {"nd": "2e15"}})", kept);
    EXPECT_EQ(kept, pn({{"nd", "2e15"}}));
    for (const char* bad :
         {R"({"kind": "pn", "inputs": {"Va": "1"}})", R"({"kind": "pn", "inputs": {"va": "1", "va": "2"}})",
          R"({"kind": "schottky", "type": "x"})", "{"}) {
        EXPECT_THROW(readRequest(bad, kept), RequestError) << bad;
        EXPECT_EQ(kept, pn({{"nd", "2e15"}})) << bad;
    }

    EXPECT_EQ(answerLine(R"({"kind": "pn", "inputs": {"va": "0.6"}})"),
              R"({"kind":"pn","status":"rejected","results":{},"depletion":{},)"
              R"("pixels":{"BendPx":0,"WidthPx":0,"BiasBendPx":0,"BiasWidthPx":0,"JunctionPx":0,"BiasJunctionPx":0},)"
              R"("messages":[{"kind":"cannot_compute","text":"プログラム上計算できません"}],"drawing":[]})");
}

// A number in an input stands for the text it is written as, exactly: never
// the value the JSON library would make of it.
TEST(calc_batch, numbers_are_the_texts_they_are_written_as)
{
    for (const char* number :
         {"-5", "0", "-0", "1e17", "1E+17", "2.50", "1e400", "-1e-400", "123456789012345678901234567890"}) {
        const std::string line = std::string(R"({"kind": "pn", "inputs": {"va": )") + number + "}}";
        EXPECT_EQ(readRequest(line), pn({{"va", number}})) << line;
    }
    EXPECT_EQ(answerLine(R"({"kind": "schottky", "type": "p", "inputs": {"na": 1e17, "va": -5}})"),
              answerLine(R"({"kind": "schottky", "type": "p", "inputs": {"na": "1e17", "va": "-5"}})"));
}

// An id comes back first, written anew as JSON, in the answer of a Run and
// in that of a request that is wrong.
TEST(calc_batch, the_id_comes_back_first)
{
    const std::string run = answerLine(R"({"kind": "pn"})");
    struct Case {
        const char* line;
        const char* expected; // the answer's start, before what a line without the id gets
    };
    const Case cases[] = {
        {R"({"id": 7, "kind": "pn"})", R"({"id":7,)"},
        {R"({"kind": "pn", "id": -0})", R"({"id":-0,)"},
        {R"({"kind": "pn", "id": 123456789012345})", R"({"id":123456789012345,)"},
        {R"({"kind": "pn", "id": "a\u0062\"c"})", R"({"id":"ab\"c",)"},
        {R"({"kind": "pn", "id": "\u00e9\ud83d\ude00"})", "{\"id\":\"\u00e9\U0001F600\","},
        {R"({"kind": "pn", "id": ""})", R"({"id":"",)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerLine(c.line), std::string(c.expected) + run.substr(1)) << c.line;
    EXPECT_EQ(answerLine(R"({"id": "x", "kind": "diode"})"),
              R"j({"id":"x","status":"invalid_request","error":"unknown kind \"diode\" (pn, schottky or graded)"})j");
    // No id where it cannot be read: the line is no JSON, or the id is wrong.
    EXPECT_EQ(
        answerLine(R"({"id": "x", "kind": "pn")"),
        R"j({"status":"invalid_request","error":"not JSON: expected ',' or '}' after a member, found the end of the line at byte 25"})j");
    EXPECT_EQ(answerLine(R"({"id": null, "kind": "pn"})"),
              R"j({"status":"invalid_request","error":"\"id\" must be a string or a whole number, got null"})j");
}

TEST(calc_batch, invalid_requests_say_what_is_wrong)
{
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"", "empty line"},
        {" \t\r", "empty line"},
        {R"(["pn"])", "a request must be a JSON object, got array"},
        {R"({"inputs": {}})", "\"kind\" is missing"},
        {R"({"kind": "PN"})", "unknown kind \"PN\" (pn, schottky or graded)"},
        {R"({"kind": 1})", "unknown kind 1 (pn, schottky or graded)"},
        {R"({"kind": true})", "unknown kind true (pn, schottky or graded)"},
        {R"({"kind": 18446744073709551615})", "unknown kind 18446744073709551615 (pn, schottky or graded)"},
        {R"({"kind": -9223372036854775808})", "unknown kind -9223372036854775808 (pn, schottky or graded)"},
        {R"({"kind": -12345678901234567890})", "unknown kind -12345678901234567890 (pn, schottky or graded)"},
        {R"({"kind": 1e5})", "unknown kind 1e5 (pn, schottky or graded)"},
        {R"({"kind": -0.0})", "unknown kind -0.0 (pn, schottky or graded)"},
        {R"({"kind": 1.5e-300})", "unknown kind 1.5e-300 (pn, schottky or graded)"},
        {R"({"kind": "pn", "type": "n"})", "unknown member \"type\" for pn"},
        {R"({"kind": "pn", "input": {"va": "1"}})", "unknown member \"input\" for pn"},
        {R"({"kind": "schottky", "type": "N"})", "unknown type \"N\" (n or p)"},
        {R"({"kind": "schottky", "type": null})", "unknown type null (n or p)"},
        {R"({"kind": "pn", "inputs": ["va"]})", "\"inputs\" must be an object, got array"},
        {R"({"kind": "pn", "inputs": {"Va": "1"}})", "unknown input \"Va\" for pn"},
        {R"({"kind": "schottky", "inputs": {"xp": "1"}})", "unknown input \"xp\" for schottky"},
        {R"({"kind": "pn", "inputs": {"va": [-5]}})",
         "input \"va\" must be a string (the field's text) or a number, got array"},
        {R"({"kind": "pn", "inputs": {"va": null}})",
         "input \"va\" must be a string (the field's text) or a number, got null"},
        {R"({"kind": "schottky", "inputs": {"na": "1e17"}})",
         "input \"na\" belongs to p-type (\"type\": \"p\"), not to n-type"},
        {R"({"kind": "schottky", "inputs": {"nd": 1}, "type": "p"})",
         "input \"nd\" belongs to n-type (\"type\": \"n\"), not to p-type"},
        {R"({"kind": "pn", "id": [1]})", "\"id\" must be a string or a whole number, got array"},
        {R"({"kind": "pn", "id": 1e3})", "\"id\" must be a string or a whole number of at most 15 digits, got 1e3"},
        {R"({"kind": "pn", "id": 0.5})", "\"id\" must be a string or a whole number of at most 15 digits, got 0.5"},
        {R"({"kind": "pn", "id": 1234567890123456})",
         "\"id\" must be a string or a whole number of at most 15 digits, got 1234567890123456"},
        {R"({"kind": "pn", "inputs": {"x\u202ey": "1"}})", "unknown input \"x\\u202ey\" for pn"},
        {R"({"kind": [["pn"]]})", "unknown kind array (pn, schottky or graded)"},
        {R"({"kind": "pn", "kind": "pn"})", "member \"kind\" given more than once"},
        {R"({"kind": "pn", "inputs": {"va": "1", "va": "2"}})", "member \"va\" given more than once"},
        {R"({"kind": "pn", "inputs": {"v\u0061": "1", "va": "2"}})", "member \"va\" given more than once"},
        {R"({"kind": "pn", "inputs": {"area": {"x": [{"y": {"z": [[[1]]]}}]}}})", "nested deeper than 8 levels"},
        {"1e400", "a request must be a JSON object, got number"},
        {"[1e400]", "a request must be a JSON object, got array"},
    };
    for (const Case& c : cases) {
        const Json expected{{"status", "invalid_request"}, {"error", c.error}};
        EXPECT_EQ(answerLine(c.line), expected.dump()) << c.line;
    }
}

// Whatever a line holds, it gets one short answer: no value is echoed in
// full, and deep nesting is refused before it is built.
TEST(calc_batch, hostile_lines_get_one_bounded_answer)
{
    const std::string deep = R"({"kind":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string longKind = R"({"kind": ")" + std::string(100000, 'x') + R"("})";
    const std::string longName = R"({"kind": "pn", "inputs": {")" + std::string(5000, 'y') + R"(": "1"}})";
    const std::string longNumber = "1" + std::string(100000, '0') + "e400";
    for (const std::string& line : {deep, longKind, longName, longNumber}) {
        const std::string out = answerLine(line);
        EXPECT_LT(out.size(), 200u) << out;
        EXPECT_EQ(nlohmann::json::parse(out).at("status"), "invalid_request") << out;
    }
    EXPECT_EQ(nlohmann::json::parse(answerLine(deep)).at("error"), "nested deeper than 8 levels");
    EXPECT_EQ(nlohmann::json::parse(answerLine(longKind)).at("error"),
              "unknown kind \"" + std::string(64, 'x') + "...\" (pn, schottky or graded)");
    // A cut never splits a character.
    std::string kana, cut = "xx";
    for (int i = 0; i < 30; ++i)
        kana += "あ";
    for (int i = 0; i < 20; ++i)
        cut += "あ";
    EXPECT_EQ(nlohmann::json::parse(answerLine(R"({"kind": "xx)" + kana + R"("})")).at("error"),
              "unknown kind \"" + cut + "...\" (pn, schottky or graded)");
}

TEST(calc_batch, lines_that_are_not_one_json_value_are_invalid)
{
    struct Case {
        std::string line;
        const char* error;
    };
    const Case cases[] = {
        {"{\"kind\": \"pn\"", "not JSON: expected ',' or '}' after a member, found the end of the line at byte 14"},
        {R"({"kind": "pn"} {"kind": "pn"})", "not JSON: more after the end of the value: found '{' at byte 16"},
        {"pn", "not JSON: expected a value, found 'p' at byte 1"},
        {"{\"kind\": \"pn\xff\"}", "not JSON: the byte 0xFF in a string is not UTF-8 at byte 13"},
        {std::string("{\"kind\":\"pn\"}\0{\"kind\":\"schottky\"}", 33),
         "not JSON: more after the end of the value: found a NUL byte at byte 14"},
        {std::string("{\"kind\":\"p\0n\"}", 15), "not JSON: a NUL byte in a string at byte 11"},
        {"\xEF\xBB\xBF{\"kind\":\"pn\"}", "not JSON: expected a value, found a byte-order mark (U+FEFF) at byte 1"},
        {"{\"kind\":\"pn\"}\xEF\xBB\xBF",
         "not JSON: more after the end of the value: found a byte-order mark (U+FEFF) at byte 14"},
        {"{\"kind\":\"pn\",}", "not JSON: expected a member name in double quotes, found '}' at byte 14"},
        {"{kind:\"pn\"}", "not JSON: expected a member name in double quotes, found 'k' at byte 2"},
        {"{\"kind\" \"pn\"}", "not JSON: expected ':' after the member name, found '\"' at byte 9"},
        {"{\"kind\":\"pn\"\x7f}",
         "not JSON: expected ',' or '}' after a member, found the control character U+007F at byte 13"},
        {"{\"kind\":\"pn\", \"inputs\": {\"va\": 01}}",
         "not JSON: a number cannot start with 0 followed by more digits at byte 32"},
        {"{\"kind\":\"pn\", \"inputs\": {\"va\": -}}",
         "not JSON: '-' must be followed by a digit, found '}' at byte 33"},
        {"{\"kind\":\"pn\", \"inputs\": {\"va\": 1.}}",
         "not JSON: a digit must follow the decimal point, found '}' at byte 34"},
        {"{\"kind\":\"pn\", \"inputs\": {\"va\": 1e+}}",
         "not JSON: a digit must follow the exponent, found '}' at byte 35"},
        {"{\"kind\":\"pn\", \"inputs\": {\"va\": .5}}", "not JSON: expected a value, found '.' at byte 32"},
        {"{\"kind\":\"pn\", \"inputs\": {\"va\": tru}}", "not JSON: expected a value, found 't' at byte 32"},
        {"{\"kind\":\"p\tn\"}",
         "not JSON: the control character U+0009 in a string (written \\u0009 it would be allowed) at byte 11"},
        {"{\"kind\":\"p\\qn\"}",
         "not JSON: the escape \\q is none of JSON's (\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX) at byte 11"},
        {"{\"kind\":\"p\\u12\"}", "not JSON: \\u must be followed by four hexadecimal digits at byte 11"},
        {"{\"kind\":\"\\ud800\"}",
         "not JSON: \\ud800 is the first half of a surrogate pair without its second at byte 10"},
        {"{\"kind\":\"\\udc00\\ud800\"}",
         "not JSON: \\udc00 is the second half of a surrogate pair without its first at byte 10"},
        {"{\"kind\":\"pn", "not JSON: the line ends inside the string that starts at byte 9"},
        {"{\"kind\":\"\xe3\x81\"}", "not JSON: the byte 0xE3 in a string is not UTF-8 at byte 10"},
        {"{\"kind\":\"pn\"} \xe3\x81\x82", "not JSON: more after the end of the value: found U+3042 at byte 15"},
    };
    for (const Case& c : cases) {
        const nlohmann::json j = nlohmann::json::parse(answerLine(c.line));
        EXPECT_EQ(j.at("status"), "invalid_request") << c.line;
        EXPECT_EQ(j.at("error"), c.error) << c.line;
    }
}
