#include "tools/CalcOutput.h"

#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/JsonReference.h"
#include "tests/cli/RequestOf.h"
#include "tools/CalcJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kav;
using namespace kav::calc;

namespace {

using Row = std::vector<std::string>;

// A strict RFC 4180 reader: rows of fields, quoted fields with doubled
// quotes and line breaks inside.
std::vector<Row> readCsv(const std::string& text)
{
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool quoted = false, wasQuoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            EXPECT_TRUE(field.empty()) << "quote inside a field";
            quoted = wasQuoted = true;
        } else if (c == ',' || c == '\n') {
            row.push_back(field);
            field.clear();
            wasQuoted = false;
            if (c == '\n') {
                rows.push_back(row);
                row.clear();
            }
        } else {
            EXPECT_FALSE(wasQuoted) << "text after a closing quote";
            field += c;
        }
    }
    EXPECT_TRUE(field.empty() && row.empty()) << "last row without its line break";
    return rows;
}

} // namespace

TEST(calc_csv, header_and_one_row_per_run)
{
    const Request pn(pnKind());
    EXPECT_EQ(
        runCsv(pn, run(pn), {}),
        "area,epsr,vbi,nd,na,va,status,w0_nm,xp0_nm,xn0_nm,wbias_nm,capacitance_pF,xp_bias_nm,xn_bias_nm,message,"
        "emax0_V_per_cm,charge0_C_per_cm2,capacitance_area0_F_per_cm2,drop_p0_V,drop_n0_V,emax_bias_V_per_cm,"
        "charge_bias_C_per_cm2,capacitance_area_bias_F_per_cm2,drop_p_bias_V,drop_n_bias_V\n"
        "0.1,11.8,0.6,1e15,1e18,0.5,ok,885.089458649652,0.884205253396256,884.205253396256,361.336258401306,"
        "28.9141201777669,0.360975283118188,360.975283118188,,13557.9515524995,1.4164968159408E-8,1.180414013284E-8,"
        "0.000599400599400599,0.599400599400599,5535.0105434998,5.78282403555337E-9,2.89141201777669E-8,"
        "9.99000999000999E-5,0.0999000999000999\n");
    // The density the type does not read stays empty; a refusal has its
    // message and no results.
    const Request p = requestOf(schottkyKind(), "p", {{"va", "1"}});
    EXPECT_EQ(runCsv(p, run(p), {}),
              "type,area,vbi,epsr,nd,va,na,status,w0_nm,wbias_nm,capacitance_pF,message,emax0_V_per_cm,"
              "charge0_C_per_cm2,capacitance_area0_F_per_cm2,emax_bias_V_per_cm,charge_bias_C_per_cm2,"
              "capacitance_area_bias_F_per_cm2\n"
              "p,0.1,0.6,11.8,,1,1e16,rejected,,,,cannot_compute: プログラム上計算できません,,,,,,\n");
    EXPECT_EQ(sweepCsvHeader(pnKind()),
              "va_V,wbias_nm,xp_bias_nm,xn_bias_nm,capacitance_pF,inv_c2_per_F2,status,message\n");
}

// Whatever was typed comes back out of the CSV as it went in.
TEST(calc_csv, a_row_reads_back_as_typed)
{
    const std::string nasty = "1,5 \"x\"\n2";
    const Request request = requestOf(pnKind(), nullptr, {{"area", " 0.1 "}, {"nd", nasty}, {"va", "-5"}});
    const std::vector<Row> rows = readCsv(runCsv(request, run(request), {}));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), rows[1].size());
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < rows[0].size(); ++i)
        row[rows[0][i]] = rows[1][i];
    EXPECT_EQ(row["area"], " 0.1 ");
    EXPECT_EQ(row["nd"], nasty);
    EXPECT_EQ(row["va"], "-5");
    EXPECT_EQ(row["epsr"], "11.8");
    EXPECT_EQ(row["status"], "error");
    EXPECT_EQ(row["w0_nm"], "");
    EXPECT_EQ(row["message"], "not_a_number: '" + nasty + "' は浮動小数点数ではありません.");

    EXPECT_EQ(csvField("plain"), "plain");
    EXPECT_EQ(csvField("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(csvField("a\rb"), "\"a\rb\"");
    EXPECT_EQ(csvField(""), "");
}

TEST(calc_csv, sweep_rows_and_the_fit_as_comment_lines)
{
    const Sweep s = runSweep(Request(pnKind()), parseVoltageRange("-1:0.6:0.8"));
    EXPECT_EQ(sweepCsv(s, fitSweep(s, std::nullopt)),
              "va_V,wbias_nm,xp_bias_nm,xn_bias_nm,capacitance_pF,inv_c2_per_F2,status,message\n"
              "-1,1445.34503360523,1.44390113247275,1443.90113247275,7.22853004444172,1.91381528622487E22,ok,\n"
              "-0.2,1022.01327441655,1.02099228213442,1020.99228213442,10.2226852248709,9.56907643112427E21,ok,\n"
              "0.6,,,,,,rejected,cannot_compute: プログラム上計算できません\n"
              "# fit of 1/C^2 against Va, 2 points with Va <= 0\n"
              "# intercept_V,0.599999999999991\n"
              "# density_cm3,999000999000994\n"
              "# r2,1\n"
              "# slope_per_F2_per_V,-1.19613455389055E22\n"
              "# intercept_per_F2,7.17680732334318E21\n");
}

TEST(calc_writers, one_per_format)
{
    std::string names;
    for (const Writer& w : writers())
        names += std::string(names.empty() ? "" : " ") + w.name;
    EXPECT_EQ(names, "table json csv");
    EXPECT_EQ(findWriter("xml"), nullptr);
    EXPECT_EQ(&writerFor(Format::Csv), findWriter("csv"));

    const Request pn(pnKind());
    const Result r = run(pn);
    EXPECT_EQ(runJson(pn, r, {false}).find("\"drawing\""), std::string::npos);
    EXPECT_NE(runJson(pn, r, {true}).find("\"drawing\":[[\"color\",[0,0,0]]"), std::string::npos);
}

TEST(calc_json, sweep_object_holds_inputs_points_and_fit)
{
    const Request p = requestOf(schottkyKind(), "p", {{"na", "2e17"}});
    const Sweep s = runSweep(p, parseVoltageRange("-1:1:1"));
    const reference::Json j = reference::Json::parse(sweepJson(s, fitSweep(s, std::nullopt)));
    EXPECT_EQ(j.at("kind"), "schottky");
    EXPECT_EQ(j.at("type"), "p");
    // The inputs the p-type Run reads, the voltage as the typed range.
    EXPECT_EQ(j.at("inputs").dump(), R"({"area":"0.1","vbi":"0.6","epsr":"11.8","va":"-1:1:1","na":"2e17"})");
    ASSERT_EQ(j.at("points").size(), 3u);
    EXPECT_EQ(j.at("points")[0].at("va"), "-1");
    EXPECT_EQ(j.at("points")[0].at("status"), "ok");
    EXPECT_TRUE(j.at("points")[0].at("inv_c2_per_F2").is_number());
    EXPECT_EQ(j.at("points")[2].dump(),
              R"({"va":"1","status":"rejected","results":{},"inv_c2_per_F2":null,)"
              R"("messages":[{"kind":"cannot_compute","text":"プログラム上計算できません"}]})");
    const reference::Json& fit = j.at("fit");
    EXPECT_EQ(fit.at("range"), "Va <= 0");
    EXPECT_EQ(fit.at("points"), 2);
    EXPECT_NEAR(fit.at("density_cm3").get<double>(), 2e17, 2e17 * 1e-12);
    EXPECT_NEAR(fit.at("intercept_V").get<double>(), 0.6, 1e-12);
    EXPECT_FALSE(fit.contains("error"));
}

// Sweeps of every kind and type, with fits made, failed and over a range,
// written by the tool's writer: byte for byte the library's text of the same
// document, the numbers (1/C², the fit) included.
TEST(calc_json, sweep_writer_matches_the_document)
{
    struct Case {
        const char* kind;
        const char* type;
        std::map<std::string, std::string> inputs;
        const char* range;
        std::optional<FitRange> fitRange;
        bool fit;
    };
    const Case cases[] = {
        {"pn", nullptr, {}, "-5:0.6:0.05", std::nullopt, true},
        {"pn", nullptr, {{"nd", "1e16"}, {"na", "1e16"}, {"area", "0.37"}}, "-3:0:0.001", std::nullopt, true},
        {"pn", nullptr, {{"nd", "1e15x"}}, "-1:0:0.5", std::nullopt, true},
        {"schottky", "n", {{"nd", "2e16"}}, "1:-10:-0.37", parseFitRange("-3:-1"), true},
        {"schottky", "p", {{"na", "3.3e17"}, {"epsr", "12.9"}, {"vbi", "0.81"}}, "-2:1:0.125", std::nullopt, true},
        {"schottky", "p", {{"na", "1e17"}}, "0.1:0.3:0.1", std::nullopt, true},
        {"schottky", "n", {{"vbi", "\"0.6\""}}, "-1:0:1", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const Request request = requestOf(*findKind(c.kind), c.type, c.inputs);
        const Sweep s = runSweep(request, parseVoltageRange(c.range));
        const std::optional<Fit> fit = c.fit ? std::optional<Fit>(fitSweep(s, c.fitRange)) : std::nullopt;
        EXPECT_EQ(sweepJson(s, fit), reference::dumpLine(reference::sweepObject(s, fit)) + "\n") << c.range;
    }
}
