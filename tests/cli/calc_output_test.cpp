#include "tools/CalcOutput.h"

#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "graded/GradedKind.h"
#include "tests/cli/JsonReference.h"
#include "tests/cli/RequestOf.h"
#include "common/NumberText.h"
#include "tools/CalcJson.h"
#include "common/WholeFile.h"

#include <cerrno>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <map>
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
    // quoted is true between the quotes. wasQuoted stays true until the field ends, so that text
    // following the closing quote can be reported.
    bool quoted = false, wasQuoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote is tested before a single one, or it would be taken for the end of
            // the field. The second quote is skipped, so "a""b" in the file reads as a"b.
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
            // A field is stored when its separator arrives, so an empty field between two commas
            // is kept as an empty string.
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
    // Rows are stored at their line break. Anything left over here means that the text did not end
    // with one, or that a quoted field was never closed.
    EXPECT_TRUE(field.empty() && row.empty()) << "last row without its line break";
    return rows;
}

} // namespace

// Rows read by header name, as a spreadsheet or csv.DictReader reads them.
std::vector<std::map<std::string, std::string>> records(const std::string& text)
{
    const std::vector<Row> rows = readCsv(text);
    std::vector<std::map<std::string, std::string>> out;
    if (rows.empty()) {
        ADD_FAILURE() << "no header";
        return out;
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), rows[0].size()) << "row " << r << " of\n" << text;
        std::map<std::string, std::string> record;
        for (std::size_t i = 0; i < rows[0].size() && i < rows[r].size(); ++i)
            record[rows[0][i]] = rows[r][i];
        out.push_back(record);
    }
    return out;
}

TEST(calc_csv, header_and_one_row_per_run)
{
    const Request pn(pnKind());
    EXPECT_EQ(runCsv(pn, run(pn), {}),
              "area_mm2,epsr,vbi_V,nd_per_cm3,na_per_cm3,va_V,status,w0_nm,xp0_nm,xn0_nm,wbias_nm,capacitance_pF,"
              "xp_bias_nm,xn_bias_nm,message,emax0_V_per_cm,charge0_C_per_cm2,capacitance_area0_F_per_cm2,drop_p0_V,"
              "drop_n0_V,emax_bias_V_per_cm,charge_bias_C_per_cm2,capacitance_area_bias_F_per_cm2,drop_p_bias_V,"
              "drop_n_bias_V\n"
              "0.1,11.8,0.6,1e15,1e18,0.5,ok,885.089458649652,0.884205253396256,884.205253396256,361.336258401306,"
              "28.9141201777669,0.360975283118188,360.975283118188,,13557.9515524995,1.4164968159408E-8,"
              "1.180414013284E-8,0.000599400599400599,0.599400599400599,5535.0105434998,5.78282403555337E-9,"
              "2.89141201777669E-8,9.99000999000999E-5,0.0999000999000999\n");
    // The density the type does not read stays empty; a refusal has its
    // message and no results.
    const Request p = requestOf(schottkyKind(), "p", {{"va", "1"}});
    EXPECT_EQ(runCsv(p, run(p), {}),
              "type,area_mm2,vbi_V,epsr,nd_per_cm3,va_V,na_per_cm3,status,w0_nm,wbias_nm,capacitance_pF,message,"
              "emax0_V_per_cm,charge0_C_per_cm2,capacitance_area0_F_per_cm2,emax_bias_V_per_cm,charge_bias_C_per_cm2,"
              "capacitance_area_bias_F_per_cm2\n"
              "p,0.1,0.6,11.8,,1,1e16,rejected,,,,cannot_compute: プログラム上計算できません,,,,,,\n");
    EXPECT_EQ(sweepCsvHeader(pnKind()), "va_V,wbias_nm,xp_bias_nm,xn_bias_nm,capacitance_pF,inv_c2_per_F2,status,"
                                        "message,area_mm2,epsr,vbi_V,nd_per_cm3,na_per_cm3,emax_bias_V_per_cm,"
                                        "charge_bias_C_per_cm2,capacitance_area_bias_F_per_cm2,drop_p_bias_V,"
                                        "drop_n_bias_V\n");
}

// Whatever was typed comes back out of the CSV as it went in, but for the
// control characters and bytes that are not UTF-8, which come back escaped:
// nothing typed reaches a terminal raw, and every record is one line.
TEST(calc_csv, a_row_reads_back_as_typed_and_escaped)
{
    const std::string nasty = "1,5 \"x\"\n2\x1b[31m\x07\xff";
    const std::string escaped = "1,5 \"x\"\\x0A2\\x1B[31m\\x07\\xFF";
    const Request request = requestOf(pnKind(), nullptr, {{"area", " 0.1 "}, {"nd", nasty}, {"va", "-5"}});
    const std::string text = runCsv(request, run(request), {});
    for (char c : text)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
    EXPECT_EQ(text.find('\xff'), std::string::npos);
    const auto rows = records(text);
    ASSERT_EQ(rows.size(), 1u);
    auto row = rows[0];
    EXPECT_EQ(row["area_mm2"], " 0.1 ");
    EXPECT_EQ(row["nd_per_cm3"], escaped);
    EXPECT_EQ(row["va_V"], "-5");
    EXPECT_EQ(row["epsr"], "11.8");
    EXPECT_EQ(row["status"], "error");
    EXPECT_EQ(row["w0_nm"], "");
    EXPECT_EQ(row["message"], "not_a_number: '" + escaped + "' は浮動小数点数ではありません.");

    EXPECT_EQ(csvField("plain"), "plain");
    EXPECT_EQ(csvField("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(csvField("a\rb"), "a\\x0Db");
    EXPECT_EQ(csvField("\xc2\x9b"), "\\u{009B}");
    EXPECT_EQ(csvField("日本語, ΦＳ"), "\"日本語, ΦＳ\"");
    EXPECT_EQ(csvField(""), "");
}

// The rows of a sweep are data alone: every line after the header a row of
// the same columns, the fixed inputs among them; the fit apart, as CSV of its
// own.
TEST(calc_csv, sweep_rows_are_data_and_the_fit_is_apart)
{
    const Sweep s = runSweep(requestOf(pnKind(), nullptr, {{"na", "1e18"}}), parseVoltageRange("-1:0.6:0.8"));
    const Fit fit = fitSweep(s, std::nullopt);
    const std::string text = sweepCsv(s, fit);
    EXPECT_EQ(text, "va_V,wbias_nm,xp_bias_nm,xn_bias_nm,capacitance_pF,inv_c2_per_F2,status,message,area_mm2,epsr,"
                    "vbi_V,nd_per_cm3,na_per_cm3,emax_bias_V_per_cm,charge_bias_C_per_cm2,"
                    "capacitance_area_bias_F_per_cm2,drop_p_bias_V,drop_n_bias_V\n"
                    "-1,1445.34503360523,1.44390113247275,1443.90113247275,7.22853004444172,1.91381528622487E22,ok,,"
                    "0.1,11.8,0.6,1e15,1e18,22140.0421739992,2.31312961422135E-8,7.22853004444172E-9,"
                    "0.0015984015984016,1.5984015984016\n"
                    "-0.2,1022.01327441655,1.02099228213442,1020.99228213442,10.2226852248709,9.56907643112427E21,ok,,"
                    "0.1,11.8,0.6,1e15,1e18,15655.373956991,1.63562963597934E-8,1.02226852248709E-8,"
                    "0.000799200799200799,0.799200799200799\n"
                    "0.6,,,,,,rejected,cannot_compute: プログラム上計算できません,0.1,11.8,0.6,1e15,1e18,,,,,\n");
    const auto rows = records(text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].at("status"), "rejected");
    EXPECT_EQ(rows[1].at("vbi_V"), "0.6");

    const auto fitRows = records(fitCsv(fit, {}));
    ASSERT_EQ(fitRows.size(), 1u);
    EXPECT_EQ(fitRows[0].at("range"), "Va <= 0");
    EXPECT_EQ(fitRows[0].at("points"), "2");
    EXPECT_EQ(fitRows[0].at("density_cm3"), textFromNumber(fit.doping));
    EXPECT_EQ(fitRows[0].at("r2"), "1");
    EXPECT_EQ(fitRows[0].at("error"), "");
    const auto failed = records(fitCsv(fitSweep(s, parseFitRange("1:2")), {}));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].at("intercept_V"), "");
    EXPECT_EQ(failed[0].at("error"), "the fit needs two computed points with 1 <= Va <= 2, found 0");

    // Schottky: the type among the fixed inputs, the other type's density
    // empty.
    const Sweep p = runSweep(requestOf(schottkyKind(), "p"), parseVoltageRange("-1:0:1"));
    const auto pRows = records(sweepCsv(p, std::nullopt));
    ASSERT_EQ(pRows.size(), 2u);
    EXPECT_EQ(pRows[0].at("type"), "p");
    EXPECT_EQ(pRows[0].at("nd_per_cm3"), "");
    EXPECT_EQ(pRows[0].at("na_per_cm3"), "1e16");
}

// With --bom the text starts with the UTF-8 byte-order mark, and the rest
// is the same CSV.
TEST(calc_csv, bom_on_request)
{
    const Request pn(pnKind());
    const Result r = run(pn);
    const std::string plain = runCsv(pn, r, {}), marked = runCsv(pn, r, {.bom = true});
    EXPECT_EQ(marked, "\xEF\xBB\xBF" + plain);
    EXPECT_NE(plain.substr(0, 3), "\xEF\xBB\xBF");
    const Sweep s = runSweep(pn, parseVoltageRange("-1:0:1"));
    const std::string sweep = sweepText(writerFor(Format::Csv), s, std::nullopt, {.bom = true});
    EXPECT_EQ(sweep, "\xEF\xBB\xBF" + sweepCsv(s, std::nullopt));
    const Fit fit = fitSweep(s, std::nullopt);
    EXPECT_EQ(fitCsv(fit, {.bom = true}), "\xEF\xBB\xBF" + fitCsv(fit, {}));
}

TEST(calc_writers, one_per_format)
{
    std::string names;
    for (const Writer& w : writers())
        names += std::string(names.empty() ? "" : " ") + w.name;
    // Pins both the names and their order in the table.
    EXPECT_EQ(names, "table json csv");
    EXPECT_EQ(findWriter("xml"), nullptr);
    // Addresses are compared: the lookup by format and the one by name must lead to the same table
    // entry.
    EXPECT_EQ(&writerFor(Format::Csv), findWriter("csv"));

    const Request pn(pnKind());
    const Result r = run(pn);
    EXPECT_EQ(runJson(pn, r, {false}).find("\"drawing\""), std::string::npos);
    EXPECT_NE(runJson(pn, r, {true}).find("\"drawing\":[[\"color\",[0,0,0]]"), std::string::npos);
}

// A Run's JSON names the inputs it ran with: the texts as typed, of the
// inputs the chosen type reads.
TEST(calc_json, run_object_holds_the_inputs)
{
    const Request p = requestOf(schottkyKind(), "p", {{"va", "-2"}, {"area", " 0.2"}});
    const Result r = run(p);
    const std::string text = runJson(p, r, {.drawing = false});
    EXPECT_EQ(text, reference::dumpLine(reference::runObject(p, r, false, true)) + "\n");
    const reference::Json j = reference::Json::parse(text);
    EXPECT_EQ(j.at("inputs").dump(), R"({"area":" 0.2","vbi":"0.6","epsr":"11.8","va":"-2","na":"1e16"})");
    const Request pn = requestOf(pnKind(), nullptr, {{"nd", "\x01\xff"}});
    const Result e = run(pn);
    EXPECT_EQ(runJson(pn, e, {}), reference::dumpLine(reference::runObject(pn, e, true, true)) + "\n");
}

// Every computed point of a sweep gives its layer's field, charge,
// capacitance per area and drops, in each format: the texts a single Run at
// that voltage gives, which hold Emax W = k (Vbi - Va) (k = 2 abrupt, 3/2
// graded), the drops adding up to Vbi - Va, and C = A times the capacitance
// per area; a refused point leaves them empty.
TEST(calc_sweep, each_row_holds_its_depletion_quantities_as_its_run_does)
{
    struct Case {
        const DiodeKind& kind;
        const char* type;
        std::map<std::string, std::string> inputs;
        const char* range;
        double fieldTimesWidth; // Emax W / (Vbi - Va)
        bool drops;
    };
    const Case cases[] = {
        {pnKind(), nullptr, {{"na", "3e17"}, {"nd", "2e16"}, {"vbi", "0.8"}}, "-3:1:0.5", 2, true},
        {schottkyKind(), "p", {{"na", "5e16"}, {"area", "0.25"}}, "-2:1:0.75", 2, false},
        {schottkyKind(), "n", {}, "0.5:0.7:0.1", 2, false},
        {gradedKind(), nullptr, {{"gradient", "4e22"}, {"vbi", "0.7"}}, "-4:1:1", 1.5, true},
    };
    const auto number = [](const std::string& text) { return std::stod(text); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + " " + c.range);
        const Request request = requestOf(c.kind, c.type, c.inputs);
        const Sweep s = runSweep(request, parseVoltageRange(c.range));
        const auto rows = records(sweepCsv(s, std::nullopt));
        const reference::Json json = reference::Json::parse(sweepJson(s, std::nullopt));
        // The table's rows as their fields, split at the spaces.
        std::vector<std::vector<std::string>> table;
        {
            std::istringstream lines(sweepTable(s, std::nullopt));
            bool inRows = false;
            for (std::string line; std::getline(lines, line);) {
                if (inRows && line.starts_with("  ")) {
                    std::istringstream words(line);
                    table.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
                }
                inRows = inRows || line.starts_with("  va_V ");
            }
        }
        ASSERT_EQ(rows.size(), s.points.size());
        ASSERT_EQ(table.size(), s.points.size());
        std::size_t computed = 0;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const SweepPoint& p = s.points[i];
            SCOPED_TRACE(p.vaText);
            Request single = request;
            single.set("va", p.vaText);
            const Result r = run(single);
            const auto runRow = records(runCsv(single, r, {})).at(0);
            const reference::Json runJsonObject = reference::Json::parse(runJson(single, r, {.drawing = false}));
            EXPECT_EQ(json.at("points")[i].at("depletion"), runJsonObject.at("depletion"));
            ASSERT_NE(c.kind.shape, nullptr);
            EXPECT_EQ(c.kind.shape->quantities.size(), c.drops ? 5u : 3u);
            for (const depletion::Quantity& q : c.kind.shape->quantities) {
                const std::string key = std::string(q.key) + "_bias_" + q.unitKey;
                const std::string& text = runRow.at(key);
                EXPECT_EQ(rows[i].at(key), text) << key;
                if (!text.empty()) {
                    EXPECT_NE(std::find(table[i].begin(), table[i].end(), text), table[i].end()) << key << " " << text;
                }
            }
            if (p.result.status != Status::Ok) {
                EXPECT_EQ(rows[i].at("emax_bias_V_per_cm"), "");
                continue;
            }
            ++computed;
            const double vbi = number(rows[i].at("vbi_V"));
            const double drop = vbi - number(p.vaText);
            const double emax = number(rows[i].at("emax_bias_V_per_cm"));
            const double width = number(rows[i].at("wbias_nm")) * 1e-7; // cm
            EXPECT_NEAR(emax * width / drop, c.fieldTimesWidth, 1e-12 * c.fieldTimesWidth);
            const double area = number(rows[i].at("area_mm2")) / 100; // cm²
            const double capacitance = number(rows[i].at("capacitance_pF")) * 1e-12;
            EXPECT_NEAR(number(rows[i].at("capacitance_area_bias_F_per_cm2")) * area / capacitance, 1, 1e-12);
            if (c.drops) {
                EXPECT_NEAR((number(rows[i].at("drop_p_bias_V")) + number(rows[i].at("drop_n_bias_V"))) / drop, 1,
                            1e-12);
            }
        }
        EXPECT_GT(computed, 0u);
        EXPECT_LT(computed, s.points.size()) << "a refused point too";
    }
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
              R"({"va":"1","status":"rejected","results":{},"depletion":{},"inv_c2_per_F2":null,)"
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
    // The density "1e15x" is not a number, so no point can be fitted, and 0.1:0.3:0.1 has no
    // voltage at or below 0 for the default fit range. The range from 1 to -10 runs downwards with
    // a fit range of its own. The potential typed with quotes puts characters into the JSON that
    // need escaping.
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
        // An empty optional means that no fit was asked for. A fit that was tried and failed is
        // still passed on, so the two cases reach the writer as different values.
        const std::optional<Fit> fit = c.fit ? std::optional<Fit>(fitSweep(s, c.fitRange)) : std::nullopt;
        // The writer ends its text with a line break, which is added to the reference text here.
        EXPECT_EQ(sweepJson(s, fit), reference::dumpLine(reference::sweepObject(s, fit)) + "\n") << c.range;
    }
}

TEST(calc_table, sweep_shows_the_inputs_the_rows_and_the_fit)
{
    const Sweep s = runSweep(requestOf(schottkyKind(), "p"), parseVoltageRange("-1:1:0.5"));
    EXPECT_EQ(sweepTable(s, fitSweep(s, std::nullopt)),
              "Schottky junction, p-type: Va -1:1:0.5 (5 points)\n"
              "inputs:\n"
              "  electrode area         0.1 mm2\n"
              "  diffusion potential    0.6 V\n"
              "  relative permittivity  11.8\n"
              "  acceptor density       1e16 cm-3\n"
              "  va_V wbias_nm         capacitance_pF   inv_c2_per_F2       status   emax_bias_V_per_cm "
              "charge_bias_C_per_cm2 capacitance_area_bias_F_per_cm2 message\n"
              "  -1   456.829873239093 22.8700455290321 1.91190338284202E21 ok       70047.9584951575   "
              "7.31841456929026E-8   2.28700455290321E-8\n"
              "  -0.5 378.783320639922 27.5823127120525 1.31443357570389E21 ok       58080.6989147063   "
              "6.06810879665156E-8   2.75823127120525E-8\n"
              "  0    279.750022174024 37.3466279602322 7.1696376856576E20  ok       42895.4389591975   "
              "4.48159535522787E-8   3.73466279602322E-8\n"
              "  0.5  114.207468309773 91.4801821161283 1.19493961427626E20 ok       17511.9896237894   "
              "1.82960364232257E-8   9.14801821161283E-8\n"
              "  1    -                -                -                   rejected -                  -       "
              "              -                               cannot_compute: Va ≥ Vbi: cannot compute "
              "(プログラム上計算できません)\n"
              "fit of 1/C^2 against Va, 3 points with Va <= 0:\n"
              "  intercept on the voltage axis   "
                  + textFromNumber(fitSweep(s, std::nullopt).vbi)
                  + " V\n"
                    "  density from the slope          "
                  + textFromNumber(fitSweep(s, std::nullopt).doping)
                  + " cm-3\n"
                    "  R^2                             1\n"
                    "  slope                           "
                  + textFromNumber(fitSweep(s, std::nullopt).slope)
                  + " F^-2/V\n"
                    "  1/C^2 at Va = 0                 "
                  + textFromNumber(fitSweep(s, std::nullopt).intercept) + " F^-2\n");
}

// A long sweep's table is written as it runs: its columns are as wide as
// its first rows need, a column growing from the row on where a later value
// is wider; no two values ever touch, and every row is there.
TEST(calc_table, a_long_sweep_is_aligned_as_it_goes)
{
    const Sweep s = runSweep(requestOf(pnKind()), parseVoltageRange("-3:1:0.001"));
    const std::string table = sweepTable(s, std::nullopt);
    std::vector<std::string> rows;
    for (std::size_t start = table.find("\n  va_V"); start != std::string::npos;) {
        const std::size_t end = table.find('\n', start + 1);
        if (end == std::string::npos)
            break;
        rows.push_back(table.substr(start + 1, end - start - 1));
        start = end;
    }
    ASSERT_EQ(rows.size(), s.points.size() + 1);
    // Where each field starts.
    const auto starts = [](const std::string& row) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < row.size(); ++i)
            if (row[i] != ' ' && (i == 0 || row[i - 1] == ' '))
                at.push_back(i);
        return at;
    };
    const std::vector<std::size_t> header = starts(rows[0]);
    std::size_t changes = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::size_t> at = starts(rows[i]);
        const std::vector<std::size_t> before = starts(rows[i - 1]);
        // Va, four results, 1/C^2, status and the five depletion
        // quantities; the refused rows, from Va 0.6 on, have their message
        // after them.
        ASSERT_GE(at.size(), 12u) << i << ": " << rows[i];
        if (i <= 3600) {
            ASSERT_EQ(at.size(), 12u) << i << ": " << rows[i];
        }
        if (i <= 1000) {
            EXPECT_EQ(std::vector<std::size_t>(at.begin(), at.begin() + 6),
                      std::vector<std::size_t>(header.begin(), header.begin() + 6))
                << i << ": " << rows[i];
        }
        for (std::size_t k = 1; k < 6; ++k) {
            EXPECT_GE(at[k], before[k] > 0 && i > 1000 ? before[k] : 0) << i << ": columns never move left";
            changes += i > 1 && at[k] != before[k];
        }
    }
    EXPECT_LE(changes, 10u);
    EXPECT_TRUE(rows.back().starts_with("  1 ")) << rows.back();
}

// --fit-out's file is written whole or not at all.
TEST(calc_file, written_whole_or_not_at_all)
{
    const std::string folder = ::testing::TempDir() + "kavrelon_whole_file/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "a folder");
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_EQ(writeWholeFile(folder + "fit.csv", "range,points\nVa <= 0,2\n"), 0);
    EXPECT_EQ(read(folder + "fit.csv"), "range,points\nVa <= 0,2\n");
    ASSERT_EQ(writeWholeFile(folder + "fit.csv", "again\n"), 0);
    EXPECT_EQ(read(folder + "fit.csv"), "again\n");

    // A target that cannot be replaced and a folder that is not there: the
    // reason, and nothing else in the folder.
    EXPECT_EQ(writeWholeFile(folder + "a folder", "text"), EISDIR);
    EXPECT_EQ(writeWholeFile(folder + "none/fit.csv", "text"), ENOENT);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a folder", "fit.csv"}));
    std::filesystem::remove_all(folder);
}
