/*
 * Runs the pn junction calculation from six input texts to its result texts, fields, messages and
 * drawing, with a recording host in place of a window. A host filled by makeHost and a record go
 * into RunPn, which reads the inputs, works out and draws the equilibrium state, then does the
 * same under bias. The tests look at what is left in both objects, the drawing being flattened by
 * strokeScript into lines of text. Three endings are covered: a full Run, a refusal by message
 * when Va is not below Vbi, and an exception part way, where the order of stores decides what
 * remains.
 */
#include "common/Exceptions.h"
#include "common/RecordingHost.h"
#include "pn/PnRun.h"
#include "tests/StrokeScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace kav;
using namespace kav::pn;

namespace {

// Input texts as typed, in mm², cm^-3 and volts. A test names the members it changes, as in {.va =
// "-5"}, and the rest keep these defaults. Designated initialisers must follow declaration order,
// so reordering the members breaks callers that set several of them.
struct PnInputs {
    std::string area = "0.1", epsr = "11.8", vbi = "0.6", nd = "1e15", na = "1e18", va = "0.5";
};

RecordingHost makeHost(const PnInputs& in)
{
    RecordingHost h;
    // The six inputs get an entry and the result fields stay absent from the map, which is what
    // resultsUntouched relies on.
    h.edits = {{kAreaEdit, in.area}, {kEpsREdit, in.epsr}, {kVbiEdit, in.vbi},
               {kNdEdit, in.nd},     {kNaEdit, in.na},     {kVaEdit, in.va}};
    return h;
}

// No result field was written.
bool resultsUntouched(const RecordingHost& h)
{
    // An entry counts as written whatever its text, so this works on hosts whose result fields
    // were not filled beforehand.
    for (int e : kResultEdits)
        if (h.edits.count(e))
            return false;
    return true;
}

// With Nd = 1e21 and Na = 1e24 per m³ the n side takes 884.2 nm of the 885.1 nm and the p side
// 0.884 nm, the inverse ratio of the densities. The texts are compared in full, so a change in
// rounding or in the number of digits shows up here.
TEST(pn_run, default_inputs_give_worked_example)
{
    RecordingHost h = makeHost({});
    PnCalculation c;
    RunPn(c, h);
    EXPECT_EQ(h.text(kW0Edit), "885.089458649652");
    EXPECT_EQ(h.text(kXp0Edit), "0.884205253396256");
    EXPECT_EQ(h.text(kXn0Edit), "884.205253396256");
    EXPECT_EQ(h.text(kWBiasEdit), "361.336258401306");
    EXPECT_EQ(h.text(kCapacitanceEdit), "28.9141201777669");
    EXPECT_EQ(h.text(kXpBiasEdit), "0.360975283118188");
    EXPECT_EQ(h.text(kXnBiasEdit), "360.975283118188");
    // Pixel values drop the fraction. The bend is (Vbi - Va) * 100: the double nearest to 0.6 lies
    // slightly below it, so 0.6 - 0.5 gives 9.99... and then 9, not 10. The width is 361.3 nm *
    // 0.1 = 36 and the junction offset 0.36 nm * 0.1 = 0.
    EXPECT_EQ(c.BiasBendPx, 9);
    EXPECT_EQ(c.BiasWidthPx, 36);
    EXPECT_EQ(c.BiasJunctionPx, 0);
    EXPECT_EQ(c.BendPx, 9); // the last picture drawn is the biased one
    EXPECT_EQ(c.WidthPx, 36);
    EXPECT_EQ(c.JunctionPx, 0);
    EXPECT_TRUE(h.messages.empty());
    // The order of reading matters: when a text fails to convert, it decides which inputs have
    // been stored by then.
    EXPECT_EQ(h.editsRead, (std::vector<int>{kAreaEdit, kEpsREdit, kVbiEdit, kNdEdit, kNaEdit, kVaEdit}));
}

// The equilibrium picture has bend 59 and width 88, so its upper edge runs from 300,100 to
// 388,159; the biased one has 9 and 36 and ends its slope at 336,109. Order is compared as well as
// content, since a pen colour or style applies to the lines that follow it.
TEST(pn_run, default_inputs_draw_the_eleven_row_table)
{
    RecordingHost h = makeHost({});
    PnCalculation c;
    RunPn(c, h);
    const std::vector<std::string> expected = {
        // 1-3: p side in black
        "color 0,0,0",
        "style solid",
        "text 220,95 Ec",
        "text 220,195 Ev",
        "line 250,100 300,100",
        "line 250,200 300,200",
        "style dashdot",
        "line 250,179 300,179",
        "text 220,174 Ef",
        // 4-5: equilibrium band
        "style solid",
        "line 300,100 388,159",
        "line 300,200 388,259",
        "line 388,159 600,159",
        "line 388,259 600,259",
        "style dashdot",
        "line 388,179 600,179",
        "text 350,30 空乏層",
        "text 450,30 N型半導体",
        "text 240,30 P型半導体",
        // 6: depletion edges
        "style dot",
        "line 300,50 300,400",
        "line 388,50 388,400",
        // 7: green junction
        "color 0,128,0",
        "style dot",
        "line 300,50 300,400",
        // 8-9: biased band in red
        "color 255,0,0",
        "style solid",
        "line 300,100 336,109",
        "line 300,200 336,209",
        "line 336,109 600,109",
        "line 336,209 600,209",
        "style dashdot",
        "line 336,129 600,129",
        "text 350,30 空乏層",
        "text 450,30 N型半導体",
        "text 240,30 P型半導体",
        // 10: biased n-side edge
        "style dot",
        "line 336,50 336,400",
        // 11: aqua junction
        "color 0,255,255",
        "style dot",
        "line 300,50 300,400",
    };
    // The junction offset is cut to 0 in both pictures here, so the green and aqua lines both fall
    // on x = 300. The test with equal densities covers offsets other than 0.
    EXPECT_EQ(strokeScript(h.recorder), expected);
}

// One applied voltage and what it must give. A null pointer in wbias, capacitance or xpBias skips
// that comparison; w0 is compared in each case and must not be null.
struct EdgeCase {
    const char* name;
    PnInputs in;
    const char* w0;
    const char* wbias;
    const char* capacitance;
    const char* xpBias; // nullptr: not checked
    std::int32_t biasBend, biasWidth;
    const char* biasColor;
};

// W0 depends on Vbi and not on Va, so it stays the same in all three cases, while the biased width
// grows with the square root of (Vbi - Va) / Vbi. For -5 V that is 885.09 * sqrt(5.6 / 0.6) = 2704
// nm, drawn 270 pixels wide, and the bend of 5.6 * 100 is cut to 559. At 0 V the biased numbers
// equal the equilibrium ones.
TEST(pn_run, applied_voltage_edges)
{
    const EdgeCase cases[] = {
        {"just below Vbi", {.va = "0.59"}, "885.089458649652", nullptr, nullptr, nullptr, 1, 11, "color 255,0,0"},
        {"zero bias draws red",
         {.va = "0"},
         "885.089458649652",
         "885.089458649652",
         "11.80414013284",
         nullptr,
         59,
         88,
         "color 255,0,0"},
        {"reverse bias draws blue",
         {.va = "-5"},
         "885.089458649652",
         "2703.99296071301",
         "3.86381183375753",
         "2.70129166904397",
         559,
         270,
         "color 0,0,255"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingHost h = makeHost(k.in);
        PnCalculation c;
        RunPn(c, h);
        EXPECT_EQ(h.text(kW0Edit), k.w0);
        if (k.wbias) {
            EXPECT_EQ(h.text(kWBiasEdit), k.wbias);
        }
        if (k.capacitance) {
            EXPECT_EQ(h.text(kCapacitanceEdit), k.capacitance);
        }
        if (k.xpBias) {
            EXPECT_EQ(h.text(kXpBiasEdit), k.xpBias);
        }
        EXPECT_EQ(c.BiasBendPx, k.biasBend);
        EXPECT_EQ(c.BiasWidthPx, k.biasWidth);
        const auto script = strokeScript(h.recorder);
        // None would mean that the other bias colour was chosen, and a second that some other part
        // of the picture uses this one too.
        EXPECT_EQ(std::count(script.begin(), script.end(), k.biasColor), 1);
    }
}

// Equal densities split the width in half: 197.8 nm on the p side gives an equilibrium offset of
// 19 pixels, and 139.9 nm under bias gives 13. The green line at 319 and the aqua line at 313 can
// then be told apart from the edge at 300. The biased width is 395.6 * sqrt(0.3 / 0.6) = 279.8 nm,
// or 27 pixels.
TEST(pn_run, equal_densities_separate_the_junction_lines)
{
    RecordingHost h = makeHost({.nd = "1e16", .na = "1e16", .va = "0.3"});
    PnCalculation c;
    RunPn(c, h);
    EXPECT_EQ(h.text(kW0Edit), "395.626275432679");
    EXPECT_EQ(h.text(kXp0Edit), "197.81313771634");
    EXPECT_EQ(h.text(kXn0Edit), "197.81313771634");
    EXPECT_EQ(c.BiasBendPx, 29);
    EXPECT_EQ(c.BiasWidthPx, 27);
    EXPECT_EQ(c.BiasJunctionPx, 13);
    const auto s = strokeScript(h.recorder);
    // Equilibrium: B = 59, X = 39, J = 19; biased: B = 29, X = 27, J = 13.
    const std::vector<std::string> tail = {
        "style dot",
        "line 300,50 300,400",
        "line 339,50 339,400",
        "color 0,128,0",
        "style dot",
        "line 319,50 319,400",
        "color 255,0,0",
        "style solid",
        "line 300,100 327,129",
        "line 300,200 327,229",
        "line 327,129 600,129",
        "line 327,229 600,229",
        "style dashdot",
        "line 327,149 600,149",
        "text 350,30 空乏層",
        "text 450,30 N型半導体",
        "text 240,30 P型半導体",
        "style dot",
        "line 327,50 327,400",
        "color 0,255,255",
        "style dot",
        "line 313,50 313,400",
    };
    // This has to stop the test: with a shorter script, s.end() - tail.size() would point before
    // the beginning.
    ASSERT_GE(s.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(s.end() - tail.size(), s.end()), tail);
}

// Equality is refused as well, since a zero difference would give a zero biased width, by which
// the capacitance is divided. A refusal is an ordinary return after one message, not an exception.
// The text " 6e-1 " shows that the converted number is compared and that blanks around it are
// accepted.
TEST(pn_run, voltage_not_below_vbi_is_refused)
{
    for (const char* va : {"0.6", "0.7", " 6e-1 "}) {
        SCOPED_TRACE(va);
        RecordingHost h = makeHost({.va = va});
        PnCalculation c;
        c.Xp = 123; // untouched by a refused Run
        RunPn(c, h);
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0].kind, "cannot_compute");
        EXPECT_EQ(h.messages[0].text, "プログラム上計算できません");
        EXPECT_TRUE(resultsUntouched(h));
        EXPECT_TRUE(h.recorder.ops().empty());
        EXPECT_EQ(c.Xp, 123);
        // Steps 1 to 8 have stored the inputs.
        EXPECT_EQ(c.Area, 0.1 * 1e-6);
        // 1e18 per cm³ times 1e6: the inputs are already in SI units when the Run is refused.
        EXPECT_EQ(c.Na, 1e24);
        EXPECT_EQ(c.Va, std::stod(va));
    }
}

// A Run does not reset the record or the result fields when it starts. The second one stores its
// Va and is refused, which leaves Va = 0.6 beside a width and a text computed for 0.5. Code that
// reads the record after a Run has to allow for such a mixture.
TEST(pn_run, later_run_overwrites_only_what_it_reaches)
{
    RecordingHost h = makeHost({});
    PnCalculation c;
    RunPn(c, h);
    h.edits[kVaEdit] = "0.6";
    h.recorder.clear();
    RunPn(c, h);
    EXPECT_EQ(c.Va, 0.6);
    EXPECT_EQ(c.BiasWidthPx, 36); // from the first Run
    EXPECT_EQ(h.text(kWBiasEdit), "361.336258401306");
}

} // namespace

namespace {

// Every field of the record by name, for checking which a failed Run
// reached.
const std::map<std::string, double PnCalculation::*> kDoubleFields = {
    {"Na", &PnCalculation::Na},
    {"Nd", &PnCalculation::Nd},
    {"Vbi", &PnCalculation::Vbi},
    {"Eps", &PnCalculation::Eps},
    {"EpsR", &PnCalculation::EpsR},
    {"Eps0", &PnCalculation::Eps0},
    {"ElemCharge", &PnCalculation::ElemCharge},
    {"Xp", &PnCalculation::Xp},
    {"Xn", &PnCalculation::Xn},
    {"W0", &PnCalculation::W0},
    {"WBias", &PnCalculation::WBias},
    {"Va", &PnCalculation::Va},
    {"Capacitance", &PnCalculation::Capacitance},
    {"Area", &PnCalculation::Area},
};
// Separate from kDoubleFields because the type of a pointer to member includes the type of the
// field. Both maps iterate in name order, which fixes the order untouchedFields reports.
const std::map<std::string, std::int32_t PnCalculation::*> kPixelFields = {
    {"BendPx", &PnCalculation::BendPx},         {"WidthPx", &PnCalculation::WidthPx},
    {"BiasBendPx", &PnCalculation::BiasBendPx}, {"BiasWidthPx", &PnCalculation::BiasWidthPx},
    {"JunctionPx", &PnCalculation::JunctionPx}, {"BiasJunctionPx", &PnCalculation::BiasJunctionPx},
};

// The fields still holding the value 7 every field had before the Run.
std::vector<std::string> untouchedFields(const PnCalculation& c)
{
    std::vector<std::string> out;
    // 7 is exact as a double, so plain equality works, and a NAN counts as touched because it
    // differs from 7. A case in which a Run stored exactly 7 would be misreported, so the inputs
    // have to avoid that.
    for (const auto& [name, field] : kDoubleFields)
        if (c.*field == 7)
            out.push_back(name);
    for (const auto& [name, field] : kPixelFields)
        if (c.*field == 7)
            out.push_back(name);
    return out;
}

// A fault or an error inside a stage ends the Run at its operation: fields
// stored before it keep their new values, later ones their old ones; texts,
// boxes and drawing up to it are shown once, nothing after it.
TEST(pn_run, a_fault_inside_a_stage_keeps_exactly_what_came_before_it)
{
    // One fault and the state it must leave behind. The lists are compared whole, so a store moved
    // across the failing operation, in either direction, fails the case.
    struct Case {
        const char* name;
        PnInputs in;
        const char* message;
        std::vector<std::string> untouched; // sorted: doubles, then pixels
        std::vector<std::string> texts;     // kResultEdits, in order
        std::size_t boxes;                  // square-root boxes
        std::vector<int> read;
        std::size_t drawn;                                  // script lines
        // Compared exactly, with no tolerance. Pixel fields are given as doubles too, which hold
        // any 32-bit integer exactly.
        std::vector<std::pair<const char*, double>> values; // fields the Run reached, as it left them
    };
    const std::vector<std::string> old7(7, "old");
    const std::vector<int> all = {kAreaEdit, kEpsREdit, kVbiEdit, kNdEdit, kNaEdit, kVaEdit};
    // Must match the iteration order of kPixelFields, since the name lists are compared element by
    // element.
    const std::vector<std::string> pixels
        = {"BendPx", "BiasBendPx", "BiasJunctionPx", "BiasWidthPx", "JunctionPx", "WidthPx"};
    const auto with = [](std::vector<std::string> doubles, const std::vector<std::string>& more) {
        doubles.insert(doubles.end(), more.begin(), more.end());
        return doubles;
    };
    // The p side divides Nd by (Na + Nd) * Na and the n side Na by (Na + Nd) * Nd. So Na = 0
    // divides a nonzero number by zero at once, Nd = 0 first gives Xp = 0 and then fails on the n
    // side, and both zero make 0 / 0, an invalid operation with its own message. With Nd = 1e303
    // the factor 1e6 overflows after the field has already been given a value, which is why Nd is
    // missing from that untouched list.
    const Case cases[] = {
        {"an area too large for a double",
         {.area = "1e400"},
         "浮動小数点数のオーバーフロー",
         with({"Area", "Capacitance", "Eps", "EpsR", "Na", "Nd", "Va", "Vbi", "W0", "WBias", "Xn", "Xp"}, pixels),
         old7,
         0,
         {kAreaEdit},
         0,
         {{"Eps0", 8.854e-12}, {"ElemCharge", 1.602e-19}}},
        {"a text that is not a number",
         {.vbi = "abc"},
         "'abc' は浮動小数点数ではありません",
         with({"Capacitance", "Eps", "Na", "Nd", "Va", "Vbi", "W0", "WBias", "Xn", "Xp"}, pixels),
         old7,
         0,
         {kAreaEdit, kEpsREdit, kVbiEdit},
         0,
         {{"Eps0", 8.854e-12}, {"ElemCharge", 1.602e-19}, {"Area", 1e-7}, {"EpsR", 11.8}}},
        {"a density too large for a double",
         {.na = "1e400"},
         "浮動小数点数のオーバーフロー",
         with({"Capacitance", "Eps", "Na", "Va", "W0", "WBias", "Xn", "Xp"}, pixels),
         old7,
         0,
         {kAreaEdit, kEpsREdit, kVbiEdit, kNdEdit, kNaEdit},
         0,
         {}},
        {"a density that overflows in m^-3",
         {.nd = "1e303"},
         "浮動小数点数のオーバーフロー",
         with({"Capacitance", "Eps", "Na", "Va", "W0", "WBias", "Xn", "Xp"}, pixels),
         old7,
         0,
         {kAreaEdit, kEpsREdit, kVbiEdit, kNdEdit},
         0,
         {}},
        {"Na = 0",
         {.na = "0"},
         "0 による浮動小数点数除算",
         with({"Capacitance", "W0", "WBias", "Xn", "Xp"}, pixels),
         old7,
         0,
         all,
         0,
         {}},
        {"Nd = 0: the p side's width stored, then the n side's division",
         {.nd = "0"},
         "0 による浮動小数点数除算",
         with({"Capacitance", "W0", "WBias", "Xn"}, pixels),
         old7,
         0,
         all,
         0,
         {{"Xp", 0}}},
        {"Na = Nd = 0",
         {.nd = "0", .na = "0"},
         "不正な浮動小数点数演算命令",
         with({"Capacitance", "W0", "WBias", "Xn", "Xp"}, pixels),
         old7,
         0,
         all,
         0,
         {}},
        {"EpsR = 0: the equilibrium drawn, then the capacitance",
         {.epsr = "0"},
         "不正な浮動小数点数演算命令",
         {"Capacitance", "BiasBendPx", "BiasJunctionPx", "BiasWidthPx"},
         {"0", "old", "old", "0", "0", "old", "old"},
         0,
         all,
         25,
         {{"WidthPx", 0}, {"BendPx", 59}}},
        {"a negative density: two square-root boxes, then the fault",
         {.nd = "-1e15"},
         "不正な浮動小数点数演算命令",
         {"Capacitance", "WBias", "BiasBendPx", "BiasJunctionPx", "BiasWidthPx", "JunctionPx", "WidthPx"},
         {"NAN", "old", "old", "NAN", "NAN", "old", "old"},
         2,
         all,
         0,
         {{"BendPx", 59}}}, // set just before the width's conversion failed
        // After the biased widths were stored in metres and the capacitance
        // in farads, before they are rescaled.
        {"a capacitance that overflows in pF",
         {.area = "1e308"},
         "浮動小数点数のオーバーフロー",
         {"BiasBendPx", "BiasJunctionPx", "BiasWidthPx"},
         {"885.089458649652", "old", "old", "0.884205253396256", "884.205253396256", "old", "old"},
         0,
         all,
         25,
         {{"Xp", 3.6097528311818821e-10},
          {"Xn", 3.6097528311818818e-07},
          {"WBias", 3.6133625840130638e-07},
          {"Capacitance", 2.8914120177766876e+298},
          {"W0", 885.08945864965187},
          {"Nd", 1e21}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingHost h = makeHost(k.in);
        // A known text in the result fields tells one that was left alone from one written with
        // "0" or "NAN".
        for (int e : kResultEdits)
            h.edits[e] = "old";
        PnCalculation c;
        // Overwrites whatever construction left, so constants such as Eps0 show as reached only if
        // the Run itself stores them.
        for (const auto& [name, field] : kDoubleFields)
            c.*field = 7;
        for (const auto& [name, field] : kPixelFields)
            c.*field = 7;
        try {
            RunPn(c, h);
            // Does not end the test, so the checks below still show how far the Run got.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), k.message);
        }
        EXPECT_EQ(untouchedFields(c), k.untouched);
        // In the pF case 2.89e298 F still fits a double but 1e12 times as much does not. Xp, Xn
        // and WBias must therefore still be in metres, while W0 was already rescaled to nm for the
        // equilibrium results.
        for (const auto& [name, value] : k.values) {
            if (kDoubleFields.count(name)) {
                EXPECT_EQ(c.*kDoubleFields.at(name), value) << name;
            } else {
                EXPECT_EQ(c.*kPixelFields.at(name), value) << name;
            }
        }
        std::vector<std::string> texts;
        for (int e : kResultEdits)
            texts.push_back(h.text(e));
        EXPECT_EQ(texts, k.texts);
        // Two boxes belong to the negative density: both sides take the root of a negative number,
        // show a box and carry on with NAN. The Run ends later, when NAN has to become a pixel
        // width.
        EXPECT_EQ(h.messages.size(), k.boxes);
        for (const auto& m : h.messages) {
            EXPECT_EQ(m.kind, "sqrt_domain_error");
            EXPECT_EQ(m.text, "sqrt: DOMAIN error");
        }
        EXPECT_EQ(h.editsRead, k.read);
        const auto s = strokeScript(h.recorder);
        EXPECT_EQ(s.size(), k.drawn);
        // 25 script lines are the whole equilibrium picture, out of 41 for a full Run, so these
        // faults fall after it and before the bias colour is set.
        if (k.drawn) {
            // The last thing drawn is the green junction line.
            EXPECT_EQ(std::vector<std::string>(s.end() - 3, s.end()),
                      (std::vector<std::string>{"color 0,128,0", "style dot", "line 300,50 300,400"}));
        }
    }
}

} // namespace
