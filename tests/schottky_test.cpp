/*
 * Runs the Schottky calculation on a recording host and checks computed fields, shown texts,
 * message boxes, field reads and drawn strokes. Each test builds its input texts with makeHost,
 * calls RunSchottky with a new SchottkyCalculation and inspects both objects afterwards. A Run
 * reads the common fields, applies the voltage guard, reads one density, computes and draws
 * equilibrium, then computes, shows and draws the biased state. The fault tests rely on that
 * order: what was stored, shown or drawn tells where the Run ended.
 */
#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/RecordingHost.h"
#include "schottky/SchottkyRun.h"
#include "tests/StrokeScript.h"

#include <gtest/gtest.h>

using namespace kav;
using namespace kav::schottky;

namespace {

// Inputs are texts, so a test can pass something that is no number. Designated initialisers must
// follow declaration order, so moving a member here breaks calls such as {.type, .nd, .va, .na}.
struct SchottkyInputs {
    char type = 'n';
    std::string area = "0.1", vbi = "0.6", epsr = "11.8", nd = "1e16", va = "0.5", na = "1e16";
};

// The result edits get no entry here, so a missing key later proves that a Run never wrote that
// field. A type other than 'n' or 'p' would leave both radios off.
RecordingHost makeHost(const SchottkyInputs& in)
{
    RecordingHost h;
    h.edits = {{kAreaEdit, in.area}, {kVbiEdit, in.vbi}, {kEpsREdit, in.epsr},
               {kNdEdit, in.nd},     {kVaEdit, in.va},   {kNaEdit, in.na}};
    h.radios = {{kNTypeRadio, in.type == 'n'}, {kPTypeRadio, in.type == 'p'}};
    return h;
}

// These four labels follow the band lines in both pictures at the same places, whatever the layer
// width, so one list serves equilibrium and bias.
std::vector<std::string> headings(const char* type, const char* phi)
{
    return {"text 320,30 空乏層", std::string("text 420,30 ") + type, "text 250,30 金属",
            std::string("text 520,30 ") + phi};
}

// Order is kept, because the joined list is compared with the recorded strokes row by row.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(schottky_run, default_inputs_give_worked_example_for_both_types)
{
    for (char type : {'n', 'p'}) {
        SCOPED_TRACE(type);
        RecordingHost h = makeHost({.type = type});
        SchottkyCalculation c;
        RunSchottky(c, h);
        EXPECT_EQ(h.text(kW0Edit), "279.750022174024");
        EXPECT_EQ(h.text(kWBiasEdit), "114.207468309773");
        EXPECT_EQ(h.text(kCapacitanceEdit), "91.4801821161283");
        // The pixel values fit 5 nm per pixel, cut off and not rounded: 279.75 / 5 = 55.95 gives
        // 55, and 114.2 / 5 = 22.8 gives 22.
        EXPECT_EQ(c.Width0Px, 55);
        // The bends fit 50 px per volt. The double nearest 0.6 lies just below it, so 0.6 * 50 is
        // cut to 29, and 0.6 - 0.5 likewise gives 4 instead of 5.
        EXPECT_EQ(c.Bend0Px, 29);
        EXPECT_EQ(c.WidthPx, 22);
        EXPECT_EQ(c.BendPx, 4);
        EXPECT_TRUE(h.messages.empty());
        // The density comes last and only the chosen type's field is read.
        EXPECT_EQ(h.editsRead,
                  (std::vector<int>{kAreaEdit, kEpsREdit, kVbiEdit, kVaEdit, type == 'n' ? kNdEdit : kNaEdit}));
    }
}

TEST(schottky_run, n_type_draws_the_22_row_sequence)
{
    RecordingHost h = makeHost({});
    SchottkyCalculation c;
    RunSchottky(c, h);
    // Coordinates follow from the offsets above: the interface is at x = 300, so the equilibrium
    // edge is at 300 + 55 = 355 and the band falls from 100 to 100 + 29 = 129. Under bias the same
    // points are 322 and 104.
    const auto expected = concat({
        {"color 0,0,0", "style solid", "line 220,150 300,150", "line 300,100 300,350", "text 200,145 Ef", "style dot",
         "line 300,100 300,50", "style solid", "line 300,100 355,129", "line 300,250 355,279", "line 355,129 500,129",
         "line 355,279 500,279", "text 520,124 Ec", "text 520,274 Ev", "style dashdot", "line 355,149 500,149",
         "text 520,144 Ef"},
        headings("N型半導体", "ΦＳ＞ΦＭ"),
        {"style dot", "line 355,50 355,400", "color 255,0,0", "style solid", "line 300,100 322,104",
         "line 300,250 322,254", "line 322,104 500,104", "line 322,254 500,254", "text 520,99 Ec", "text 520,249 Ev",
         "style dashdot", "line 322,124 500,124", "text 520,119 Ef"},
        headings("N型半導体", "ΦＳ＞ΦＭ"),
        {"style dot", "line 322,50 322,400"},
    });
    EXPECT_EQ(strokeScript(h.recorder), expected);
}

TEST(schottky_run, p_type_draws_its_sequence)
{
    RecordingHost h = makeHost({.type = 'p'});
    SchottkyCalculation c;
    RunSchottky(c, h);
    // Bands bend upwards here, so the offsets are subtracted: 350 - 29 = 321 at equilibrium and
    // 350 - 4 = 346 under bias.
    const auto expected = concat({
        {"color 0,0,0", "style solid", "line 220,300 300,300", "line 300,200 300,400", "text 200,295 Ef", "style dot",
         "line 300,200 300,50", "style solid", "line 300,350 355,321", "line 300,200 355,171", "line 355,321 500,321",
         "line 355,171 500,171", "text 520,316 Ev", "text 520,166 Ec", "style dashdot", "line 355,301 500,301",
         "text 520,296 Ef"},
        headings("P型半導体", "ΦＭ＞ΦＳ"),
        {"style dot", "line 355,50 355,400", "color 255,0,0", "style solid", "line 300,350 322,346",
         "line 300,200 322,196", "line 322,346 500,346", "line 322,196 500,196", "text 520,341 Ev", "text 520,191 Ec",
         "style dashdot", "line 322,326 500,326", "text 520,321 Ef"},
        headings("P型半導体", "ΦＭ＞ΦＳ"),
        {"style dot", "line 322,50 322,400"},
    });
    EXPECT_EQ(strokeScript(h.recorder), expected);
}

TEST(schottky_run, applied_voltage_edges)
{
    struct Case {
        const char* va;
        const char* wbias;
        const char* capacitance;
        std::int32_t width, bend;
        const char* color;
    } cases[] = {
        {"0", "279.750022174024", "37.3466279602322", 55, 29, "color 0,0,255"}, // zero draws blue
        {"-5", "854.650434852027", "12.2245535413656", 170, 279, "color 0,0,255"},
        {"1e-300", nullptr, nullptr, 55, 29, "color 255,0,0"},
    };
    // A tiny positive voltage keeps the equilibrium pixels yet draws red, so the colour depends on
    // the sign and not on a visible change. Its null texts mean that the numbers are not compared.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.va);
        RecordingHost h = makeHost({.va = k.va});
        SchottkyCalculation c;
        RunSchottky(c, h);
        if (k.wbias) {
            EXPECT_EQ(h.text(kWBiasEdit), k.wbias);
            EXPECT_EQ(h.text(kCapacitanceEdit), k.capacitance);
        }
        EXPECT_EQ(c.WidthPx, k.width);
        EXPECT_EQ(c.BendPx, k.bend);
        const auto s = strokeScript(h.recorder);
        // Equilibrium is drawn in black, so the bias colour must turn up exactly once.
        EXPECT_EQ(std::count(s.begin(), s.end(), k.color), 1);
    }
}

TEST(schottky_run, guard_wins_over_a_bad_density_text)
{
    for (char type : {'n', 'p'}) {
        // Va equals Vbi here, which is already refused. Both densities are unreadable, so reading
        // either one would raise a conversion error instead of the message.
        RecordingHost h = makeHost({.type = type, .nd = "xyz", .va = "0.6", .na = "xyz"});
        SchottkyCalculation c;
        RunSchottky(c, h);
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0].kind, "cannot_compute");
        EXPECT_EQ(h.editsRead, (std::vector<int>{kAreaEdit, kEpsREdit, kVbiEdit, kVaEdit}));
        EXPECT_TRUE(h.recorder.ops().empty());
        // Eps is stored before the guard, so a refused Run still leaves it. The product is formed
        // in extended precision and rounded once, as the expected value is.
        EXPECT_EQ(c.Eps, toDouble(Ext(11.8) * 8.854e-12));
    }
}

TEST(schottky_run, first_bad_text_in_reading_order_is_reported)
{
    RecordingHost h = makeHost({.vbi = "v?", .epsr = "e?"});
    SchottkyCalculation c;
    try {
        RunSchottky(c, h);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), "'e?' は浮動小数点数ではありません"); // Edit3 is read before Edit2
    }
}

TEST(schottky_run, hidden_density_field_is_never_read)
{
    RecordingHost h = makeHost({.type = 'p', .nd = "not a number", .na = "1e17"});
    SchottkyCalculation c;
    RunSchottky(c, h);
    EXPECT_TRUE(h.messages.empty());
    // 1e17 per cm3 becomes 1e23 per m3, a factor of 1e6, while the unread density keeps its
    // initial 0.
    EXPECT_EQ(c.Na, 1e23);
    EXPECT_EQ(c.Nd, 0);
}

TEST(schottky_run, zero_density_faults_in_the_equilibrium_division)
{
    {
        RecordingHost h = makeHost({.nd = "0"});
        SchottkyCalculation c;
        EXPECT_THROW(RunSchottky(c, h), EZeroDivide);
        EXPECT_TRUE(h.recorder.ops().empty()); // n-type draws nothing yet
        EXPECT_FALSE(h.edits.count(kW0Edit));
    }
    {
        RecordingHost h = makeHost({.type = 'p', .na = "0"});
        SchottkyCalculation c;
        EXPECT_THROW(RunSchottky(c, h), EZeroDivide);
        const std::vector<std::string> frame
            = {"color 0,0,0",     "style solid", "line 220,300 300,300", "line 300,200 300,400",
               "text 200,295 Ef", "style dot",   "line 300,200 300,50"};
        EXPECT_EQ(strokeScript(h.recorder), frame); // p-type has drawn its frame
    }
    {
        RecordingHost h = makeHost({.epsr = "0", .nd = "0"});
        SchottkyCalculation c;
        EXPECT_THROW(RunSchottky(c, h), EInvalidOp); // 0 / 0
    }
}

TEST(schottky_run, zero_permittivity_draws_equilibrium_then_faults_in_capacitance)
{
    RecordingHost h = makeHost({.epsr = "0"});
    // Old texts are planted so that an untouched field can be told from one rewritten with an
    // empty or new value.
    h.edits[kWBiasEdit] = "old8";
    h.edits[kCapacitanceEdit] = "old9";
    SchottkyCalculation c;
    // With zero permittivity the width is 0, so the capacitance divides 0 by 0, which is an
    // invalid operation and not a division by zero.
    EXPECT_THROW(RunSchottky(c, h), EInvalidOp);
    EXPECT_EQ(h.text(kW0Edit), "0");
    EXPECT_EQ(h.text(kWBiasEdit), "old8");
    EXPECT_EQ(h.text(kCapacitanceEdit), "old9");
    const auto s = strokeScript(h.recorder);
    EXPECT_EQ(s.back(), "line 300,50 300,400"); // the equilibrium edge line on the interface
    EXPECT_EQ(std::count(s.begin(), s.end(), "color 255,0,0"), 0);
}

TEST(schottky_run, negative_radicand_reports_and_ends_before_the_picture)
{
    {
        RecordingHost h = makeHost({.nd = "-1e16"});
        SchottkyCalculation c;
        // The square root only reports its domain error and yields NaN, which is still shown. The
        // exception comes later, before anything is drawn.
        EXPECT_THROW(RunSchottky(c, h), EInvalidOp);
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.messages[0].text, "sqrt: DOMAIN error");
        EXPECT_EQ(h.text(kW0Edit), "NAN");
        EXPECT_TRUE(h.recorder.ops().empty());
    }
    {
        // Equilibrium radicand positive (negative Vbi over negative density),
        // biased radicand negative: the equilibrium picture stands, the bias
        // texts show NAN, and the biased picture is never drawn.
        RecordingHost h = makeHost({.type = 'p', .vbi = "-0.6", .va = "-1", .na = "-1e16"});
        SchottkyCalculation c;
        EXPECT_THROW(RunSchottky(c, h), EInvalidOp);
        ASSERT_EQ(h.messages.size(), 1u);
        EXPECT_EQ(h.text(kW0Edit), "279.750022174024");
        EXPECT_EQ(h.text(kWBiasEdit), "NAN");
        EXPECT_EQ(h.text(kCapacitanceEdit), "NAN");
        // Cutting goes towards zero, so a bend just short of -30 becomes -29.
        EXPECT_EQ(c.Bend0Px, -29);
        const auto s = strokeScript(h.recorder);
        EXPECT_EQ(std::count(s.begin(), s.end(), "color 0,0,255"), 0);
        EXPECT_EQ(s.back(), "line 355,50 355,400");
    }
}

TEST(schottky_run, wide_layer_runs_flat_lines_leftward)
{
    // 1.2e13 cm^-3 gives a layer over 220 px wide.
    RecordingHost h = makeHost({.nd = "1e13", .va = "0"});
    SchottkyCalculation c;
    RunSchottky(c, h);
    // A density 1000 times lower widens the layer by sqrt(1000), from 280 nm to about 8846 nm or
    // 1769 px. The flat line then starts right of its end at x = 500, and without this check the
    // test could pass on an ordinary picture.
    ASSERT_GT(c.Width0Px, 220);
    const auto s = strokeScript(h.recorder);
    const std::string flat = "line " + std::to_string(300 + c.Width0Px) + ",129 500,129";
    EXPECT_EQ(std::count(s.begin(), s.end(), flat), 2); // Va = 0: both pictures coincide
}

} // namespace

namespace {

// Overflows on store inside a stage: the Run ends at the store, with what
// came before it done and nothing after it.
TEST(schottky_run, overflow_inside_a_stage_keeps_exactly_what_came_before_it)
{
    {
        // The density read is the first step of its branch: nothing drawn,
        // the p-type frame included.
        RecordingHost h = makeHost({.type = 'p', .na = "1e303"});
        SchottkyCalculation c;
        // A marker value: W0 still being 7 afterwards shows that the equilibrium width was never
        // stored.
        c.W0 = 7;
        EXPECT_THROW(RunSchottky(c, h), EOverflow);
        EXPECT_EQ(c.Na, 1e303); // read, not yet in m^-3
        EXPECT_EQ(c.W0, 7);
        EXPECT_EQ(h.editsRead, (std::vector<int>{kAreaEdit, kEpsREdit, kVbiEdit, kVaEdit, kNaEdit}));
        EXPECT_TRUE(h.recorder.ops().empty());
    }
    {
        // The capacitance in pF: WBias already in nm, the capacitance in F,
        // Edit7 and the equilibrium picture shown, the bias texts not.
        RecordingHost h = makeHost({.type = 'p', .area = "1e308"});
        h.edits[kWBiasEdit] = "old8";
        SchottkyCalculation c;
        c.BendPx = 7;
        // The capacitance of 9.1e298 F fits a double, but times 1e12 for pF it passes the limit of
        // about 1.8e308.
        EXPECT_THROW(RunSchottky(c, h), EOverflow);
        EXPECT_EQ(c.WBias, 114.20746830977315);
        EXPECT_EQ(c.Capacitance, 9.1480182116128303e+298);
        EXPECT_EQ(c.WidthPx, 55); // still the equilibrium offsets
        EXPECT_EQ(c.BendPx, 29);
        EXPECT_EQ(h.text(kW0Edit), "279.750022174024");
        EXPECT_EQ(h.text(kWBiasEdit), "old8");
        EXPECT_FALSE(h.edits.count(kCapacitanceEdit));
        const auto s = strokeScript(h.recorder);
        // 17 rows of bands, 4 headings and 2 for the edge line make one whole equilibrium picture.
        EXPECT_EQ(s.size(), 23u);
        EXPECT_EQ(s.back(), "line 355,50 355,400");
    }
    {
        // The first field: only the constants are stored, only Edit1 read.
        RecordingHost h = makeHost({.area = "1e400", .vbi = "abc"});
        SchottkyCalculation c;
        EXPECT_THROW(RunSchottky(c, h), EOverflow);
        EXPECT_EQ(c.Eps0, 8.854e-12);
        EXPECT_EQ(c.Area, 0);
        EXPECT_EQ(h.editsRead, std::vector<int>{kAreaEdit});
    }
}

} // namespace
