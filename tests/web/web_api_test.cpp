// The web page's module entries, natively: the batch answers of the tool
// byte for byte, the order of a Run's steps among its strokes, the decimal
// separator of one call, and the sweep and CSV answers.

#include "web/WebApi.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::string fileText(const std::string& name)
{
    std::ifstream in(std::string(KAVRELON_CLI_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string answers(const std::vector<std::string>& requests)
{
    std::string out;
    for (const std::string& line : requests)
        out.append(kav::web::batchAnswer(line)).append("\n");
    return out;
}

// Every member of `expected` is in `actual` with the same value (objects
// member by member, everything else exactly), as the tool's line tests
// compare.
bool holds(const json& actual, const json& expected)
{
    if (!expected.is_object())
        return actual == expected;
    if (!actual.is_object())
        return false;
    for (const auto& [key, value] : expected.items())
        if (!actual.contains(key) || !holds(actual.at(key), value))
            return false;
    return true;
}

TEST(web_api, batch_answers_as_the_tool_does)
{
    for (const auto& [requests, expected] :
         {std::pair{"batch_mixed_requests.jsonl", "batch_mixed_expected.jsonl"},
          std::pair{"arithmetic_batch_requests.jsonl", "arithmetic_batch_expected.jsonl"}})
        EXPECT_EQ(answers(lines(fileText(requests))), fileText(expected)) << requests;

    // The hostile lines between a line nested 100,000 deep and one 100,000
    // elements wide, then a request, as in the tool's test.
    std::vector<std::string> hostile = lines(fileText("hostile_requests.jsonl"));
    hostile.insert(hostile.begin(), "{\"kind\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
    std::string wide = "{\"kind\":\"pn\",\"junk\":[";
    for (int i = 0; i < 100000; ++i)
        wide += "{},";
    hostile.push_back(wide + "{}]}");
    hostile.push_back("{\"kind\":\"pn\",\"inputs\":{\"va\":\"-5\"}}");
    for (const auto& [requests, expected] : {std::pair{lines(fileText("batch_requests.jsonl")), "batch_expected.jsonl"},
                                             std::pair{hostile, "hostile_expected.jsonl"}}) {
        const std::vector<std::string> got = lines(answers(requests));
        const std::vector<std::string> want = lines(fileText(expected));
        ASSERT_EQ(got.size(), want.size()) << expected;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(holds(json::parse(got[i]), json::parse(want[i])))
                << expected << " line " << i + 1 << ": " << got[i];
    }
}

json runOf(const std::string& line, char separator = '.')
{
    return json::parse(kav::web::runAnswer(line, separator));
}

// The steps as "key@strokes" and "message:kind@strokes", in order.
std::vector<std::string> stepsOf(const json& answer)
{
    std::vector<std::string> out;
    for (const json& step : answer.at("steps")) {
        const std::string at = "@" + std::to_string(step.at(2).get<int>());
        if (step.at(0) == "result")
            out.push_back(step.at(1).get<std::string>() + at);
        else
            out.push_back("message:"
                          + answer.at("messages").at(step.at(1).get<std::size_t>()).at("kind").get<std::string>() + at);
    }
    return out;
}

TEST(web_api, run_steps_come_where_the_run_made_them)
{
    struct Case {
        const char* line;
        std::vector<std::string> steps;
        std::size_t strokes;
    };
    const Case cases[] = {
        // The equilibrium results before any drawing, the biased ones after
        // all of it (41 strokes).
        {R"({"kind":"pn"})",
         {"w0_nm@0", "xp0_nm@0", "xn0_nm@0", "wbias_nm@41", "capacitance_pF@41", "xp_bias_nm@41", "xn_bias_nm@41"},
         41},
        {R"({"kind":"pn","inputs":{"va":"0.6"}})", {"message:cannot_compute@0"}, 0},
        // A conversion error before anything is written or drawn.
        {R"({"kind":"pn","inputs":{"nd":"1e15x"}})", {"message:error@0"}, 0},
        // A permittivity of 0: the equilibrium picture, then 0/0.
        {R"({"kind":"pn","inputs":{"epsr":"0"}})", {"w0_nm@0", "xp0_nm@0", "xn0_nm@0", "message:error@25"}, 25},
        // A negative radicand: both domain boxes, NAN shown, then the NaN's
        // conversion to pixels fails before anything is drawn.
        {R"({"kind":"pn","inputs":{"vbi":"-0.6","va":"-1"}})",
         {"message:sqrt_domain_error@0", "message:sqrt_domain_error@0", "w0_nm@0", "xp0_nm@0", "xn0_nm@0",
          "message:error@0"},
         0},
        // n-type: the reference frame follows the equilibrium stage; p-type:
        // it comes first, so the equilibrium result follows 7 strokes.
        {R"({"kind":"schottky"})", {"w0_nm@0", "wbias_nm@23", "capacitance_pF@23"}, 40},
        {R"({"kind":"schottky","type":"p"})", {"w0_nm@7", "wbias_nm@23", "capacitance_pF@23"}, 40},
        // p-type, zero density: only the frame, then the division by zero.
        {R"({"kind":"schottky","type":"p","inputs":{"na":"0"}})", {"message:error@7"}, 7},
    };
    for (const Case& c : cases) {
        const json answer = runOf(c.line);
        EXPECT_EQ(stepsOf(answer), c.steps) << c.line;
        EXPECT_EQ(answer.at("drawing").size(), c.strokes) << c.line;
        // The rest is the batch's own answer.
        json batch = json::parse(kav::web::batchAnswer(c.line));
        json run = answer;
        run.erase("steps");
        EXPECT_EQ(run, batch) << c.line;
    }
}

TEST(web_api, a_run_takes_its_separator_and_leaves_the_full_stop_to_the_batch)
{
    const json comma = runOf(R"({"kind":"pn","inputs":{"area":"0,1","va":"-5"}})", ',');
    EXPECT_EQ(comma.at("status"), "ok");
    EXPECT_EQ(comma.at("results").at("capacitance_pF"), "3,86381183375753");
    // A full stop is read in every locale.
    EXPECT_EQ(runOf(R"({"kind":"pn","inputs":{"va":"-5"}})", ',').at("results").at("wbias_nm"), "2703,99296071301");
    // The text as typed, in the message.
    EXPECT_EQ(runOf(R"({"kind":"pn","inputs":{"area":"0,1"}})").at("messages").at(0).at("text"),
              "'0,1' は浮動小数点数ではありません.");
    // The batch after a Run with a comma: a full stop again.
    EXPECT_EQ(json::parse(kav::web::batchAnswer(R"({"kind":"pn","inputs":{"va":"-5"}})")).at("results").at("wbias_nm"),
              "2703.99296071301");
}

TEST(web_api, run_csv_is_the_last_runs_and_none_after_an_invalid_line)
{
    runOf(R"({"kind":"schottky","type":"p","inputs":{"va":"-5"}})");
    // The tool's CSV of that Run (node's tests hold it byte for byte against the tool).
    const std::string csv(kav::web::lastRunCsv());
    EXPECT_EQ(csv.rfind("type,area_mm2,vbi_V,epsr,nd_per_cm3,va_V,na_per_cm3,status,w0_nm,wbias_nm,capacitance_pF,", 0),
              0u)
        << csv;
    EXPECT_NE(csv.find("\np,0.1,0.6,11.8,,-5,1e16,ok,279.750022174024,854.650434852027,12.2245535413656,"),
              std::string::npos)
        << csv;
    EXPECT_EQ(runOf("not json").at("status"), "invalid_request");
    EXPECT_EQ(kav::web::lastRunCsv(), "");
}

TEST(web_api, sweep_answers_with_its_fit_and_keeps_its_csv)
{
    const json sweep
        = json::parse(kav::web::sweepAnswer(R"({"kind":"schottky","inputs":{"nd":"2e16"}})", "-4:1:1", true, "", '.'));
    ASSERT_EQ(sweep.at("points").size(), 6u);
    EXPECT_EQ(sweep.at("points").at(5).at("status"), "rejected");
    EXPECT_EQ(sweep.at("fit").at("points"), 5);
    const std::string csv(kav::web::lastSweepCsv());
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7) << csv;
    EXPECT_EQ(csv.substr(csv.find('\n') + 1, 2), "-4");
    EXPECT_EQ(kav::web::lastFitCsv(),
              "range,points,intercept_V,density_cm3,r2,slope_per_F2_per_V,intercept_per_F2,error\n"
              "Va <= 0,5,0.600000000000005,2E16,1,-5.97469807138131E20,3.58481884282882E20,\n");

    for (const auto& [range, fitRange] : {std::pair{"-4:1:0", ""}, std::pair{"-4:1", ""}, std::pair{"-4:1:1", "2:1"}}) {
        const json bad = json::parse(kav::web::sweepAnswer(R"({"kind":"pn"})", range, true, fitRange, '.'));
        EXPECT_EQ(bad.at("status"), "invalid_request") << range << " " << fitRange;
        EXPECT_FALSE(bad.at("error").get<std::string>().empty());
        EXPECT_EQ(kav::web::lastSweepCsv(), "") << "no CSV of a sweep that was not made";
        EXPECT_EQ(kav::web::lastFitCsv(), "");
    }
}

TEST(web_api, the_diffusion_potential_from_the_doping_and_the_profiles)
{
    const json vbi = json::parse(kav::web::vbiAnswer(R"({"kind":"pn","inputs":{"na":"1e17","nd":"1e16"}})",
                                                     R"({"material":"si","ni_model":"neamen"})", '.'));
    EXPECT_EQ(vbi.at("vbi_from_doping").at("vbi_V"), "0.752962424843706");
    // With a decimal comma the 15-digit text is the one a field of the page shows.
    EXPECT_EQ(json::parse(kav::web::vbiAnswer(R"({"kind":"pn","inputs":{"na":"1e17","nd":"1e16"}})",
                                              R"({"ni_model":"neamen"})", ','))
                  .at("vbi_from_doping")
                  .at("vbi_V"),
              "0,752962424843706");

    struct Case {
        const char* kind;
        const char* options;
        const char* status;
        const char* key;
    };
    const Case cases[] = {
        {R"({"kind":"pn"})", R"({"material":"unobtainium"})", "invalid_request", nullptr},
        {R"({"kind":"pn"})", R"({"colour":"blue"})", "invalid_request", nullptr},
        {R"({"kind":"pn"})", R"({"temperature":300})", "invalid_request", nullptr},
        {R"({"kind":"pn"})", "not json", "invalid_request", nullptr},
        {R"({"kind":"pn"})", R"({"barrier":"0.8"})", "invalid_request", nullptr}, // a pn junction has none
        {R"({"kind":"schottky"})", "{}", "invalid_request", nullptr},             // no barrier
        {R"({"kind":"pn"})", R"({"temperature":"5000"})", "error", nullptr},
    };
    for (const Case& c : cases) {
        const json answer = json::parse(kav::web::vbiAnswer(c.kind, c.options, '.'));
        EXPECT_EQ(answer.at("status"), c.status) << c.kind << " " << c.options << " " << answer.dump();
        if (c.key) {
            EXPECT_EQ(answer.at("key"), c.key) << answer.dump();
        }
    }

    const json profile
        = json::parse(kav::web::profileAnswer(R"({"kind":"pn","inputs":{"va":"-2"}})", R"({"points":"11"})", '.'));
    EXPECT_EQ(profile.at("columns").at(0), "x_nm");
    EXPECT_GE(profile.at("rows").size(), 11u);
    // A Run that is refused: the Run's own answer.
    const json refused = json::parse(kav::web::profileAnswer(R"({"kind":"pn","inputs":{"va":"0.7"}})", "{}", '.'));
    EXPECT_EQ(refused.at("status"), "rejected");
    EXPECT_EQ(json::parse(kav::web::profileAnswer(R"({"kind":"pn"})", R"({"points":"1"})", '.')).at("status"),
              "invalid_request");
}

TEST(web_api, kinds_describe_every_input_with_its_default)
{
    const json kinds = json::parse(kav::web::kindsJson());
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds.at(0).at("name"), "pn");
    EXPECT_EQ(kinds.at(0).at("inputs").at(5).at("name"), "va");
    EXPECT_EQ(kinds.at(0).at("inputs").at(5).at("role"), "applied_voltage");
    EXPECT_EQ(kinds.at(1).at("types").at(1).at("name"), "p");
    EXPECT_EQ(kinds.at(1).at("inputs").at(5).at("type"), "p");
    EXPECT_EQ(kinds.at(1).at("inputs").at(5).at("default"), "1e16");
    EXPECT_EQ(kinds.at(1).at("results").at(2).at("key"), "capacitance_pF");
    // The graded junction, which the page has no view of, is a kind like them.
    EXPECT_EQ(kinds.at(2).at("name"), "graded");
    EXPECT_EQ(kinds.at(2).at("inputs").at(3).at("default"), "auto");
    EXPECT_EQ(kinds.at(2).at("inputs").at(6).at("role"), "material");
}

} // namespace
