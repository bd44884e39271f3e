#include "tools/CalcCommandLine.h"

#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/ParsedArgs.h"
#include "tests/cli/RequestOf.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kav;
using namespace kav::calc;

namespace {

using Inputs = std::map<std::string, std::string>;

const Command* const kRun = findCommand("pn");
const Command* const kSweep = findCommand("sweep");
const Command* const kBatch = findCommand("batch");

} // namespace

TEST(calc_command_line, runs_take_their_options_in_any_order)
{
    struct Case {
        std::vector<std::string> args;
        const DiodeKind* kind;
        const char* type; // nullptr: the kind has none
        Inputs inputs;
        bool json;
    };
    const Case cases[] = {
        {{"pn"}, &pnKind(), nullptr, {}, false},
        {{"pn", "--json", "--va", "-5", "--area=0.2", "--nd", " 1e16 "},
         &pnKind(),
         nullptr,
         {{"va", "-5"}, {"area", "0.2"}, {"nd", " 1e16 "}},
         true},
        {{"pn", "--epsr", "", "--vbi=", "--na=--1", "--va=a=b"},
         &pnKind(),
         nullptr,
         {{"epsr", ""}, {"vbi", ""}, {"na", "--1"}, {"va", "a=b"}},
         false},
        {{"schottky"}, &schottkyKind(), "n", {}, false},
        {{"schottky", "--na", "1e17", "--json", "--type", "p"}, &schottkyKind(), "p", {{"na", "1e17"}}, true},
        {{"schottky", "--type=n", "--nd", "%s", "--epsr", "-h1"},
         &schottkyKind(),
         "n",
         {{"nd", "%s"}, {"epsr", "-h1"}},
         false},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        ASSERT_EQ(cl.action, CommandLine::Action::Command) << joined(c.args) << " " << cl.error;
        EXPECT_EQ(cl.command, kRun) << joined(c.args);
        EXPECT_EQ(cl.request.kind, c.kind) << joined(c.args);
        const KindType* type = cl.request.type;
        EXPECT_EQ(std::string(type ? type->name : ""), std::string(c.type ? c.type : "")) << joined(c.args);
        EXPECT_EQ(cl.request, requestOf(*c.kind, c.type, c.inputs)) << joined(c.args);
        EXPECT_EQ(cl.format == Format::Json, c.json) << joined(c.args);
    }
}

TEST(calc_command_line, help_and_batch)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"pn", "--va", "1", "--help"}, {"schottky", "-h", "--bogus"}, {"batch", "--help"}})
        EXPECT_EQ(parse(args).action, CommandLine::Action::Help) << joined(args);
    EXPECT_EQ(parse({"batch"}).action, CommandLine::Action::Command);
    EXPECT_EQ(parse({"batch"}).command, kBatch);
    EXPECT_EQ(parse({"--version"}).action, CommandLine::Action::Version);
}

TEST(calc_command_line, mistakes_are_usage_errors)
{
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{}, "no subcommand given"},
        {{"pm"}, "unknown subcommand 'pm'"},
        {{"--json"}, "unknown subcommand '--json'"},
        {{"pn", "--type", "n"}, "unknown option '--type' for pn"},
        {{"pn", "--Va", "1"}, "unknown option '--Va' for pn"},
        {{"schottky", "--xp=1"}, "unknown option '--xp' for schottky"},
        {{"pn", "--"}, "unknown option '--' for pn"},
        {{"pn", "0.5"}, "unexpected argument '0.5'"},
        {{"pn", "-va", "0.5"}, "unexpected argument '-va'"},
        {{"pn", "--va"}, "option '--va' needs a value"},
        {{"pn", "--va", "--json"}, "option '--va' needs a value"},
        {{"pn", "--va", "1", "--va", "2"}, "option '--va' given more than once"},
        {{"pn", "--va=1", "--json", "--va", "1"}, "option '--va' given more than once"},
        {{"pn", "--json", "--json"}, "option '--json' given more than once"},
        {{"schottky", "--type", "p", "--type=n"}, "option '--type' given more than once"},
        {{"pn", "--json=yes"}, "option '--json' takes no value"},
        {{"schottky", "--type", "N"}, "--type takes n or p, not 'N'"},
        {{"schottky", "--type="}, "--type takes n or p, not ''"},
        {{"batch", "--json"}, "batch takes no arguments, got '--json'"},
        {{"pn", "--format", "xml"}, "--format takes table, json or csv, not 'xml'"},
        {{"pn", "--format=JSON"}, "--format takes table, json or csv, not 'JSON'"},
        {{"pn", "--json", "--format", "json"}, "give --format or --json, not both"},
        {{"pn", "--no-drawing"}, "--no-drawing applies to JSON output only"},
        {{"pn", "--format", "csv", "--no-drawing"}, "--no-drawing applies to JSON output only"},
        {{"pn", "--no-drawing=1", "--json"}, "option '--no-drawing' takes no value"},
        {{"pn", "--fit"}, "unknown option '--fit' for pn"},
        {{"pn", "--plot", "a.png"}, "unknown option '--plot' for pn"},
        {{"sweep"}, "sweep needs a kind: pn, schottky or graded"},
        {{"sweep", "batch"}, "unknown kind 'batch' for sweep (pn, schottky or graded)"},
        {{"sweep", "pn"}, "sweep needs --va FROM:TO:STEP"},
        {{"sweep", "pn", "--va", "-5"}, "--va takes FROM:TO:STEP, not '-5'"},
        {{"sweep", "pn", "--va", "0:1:0"}, "STEP must not be zero"},
        {{"sweep", "pn", "--va", "0:1:1e-6"}, "--va '0:1:1e-6' gives more than 100000 points"},
        {{"sweep", "pn", "--va", "-1:0:1", "--no-drawing"}, "unknown option '--no-drawing' for sweep pn"},
        {{"sweep", "pn", "--va", "-1:0:1", "--fit-range", "0"}, "--fit-range takes A:B, not '0'"},
        {{"sweep", "pn", "--va", "-1:0:1", "--fit-range", "0:-1"}, "--fit-range A:B needs A not above B, not '0:-1'"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "cv.jpg"},
         "--plot takes a file name ending in .svg or .png, not 'cv.jpg'"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", ".png"},
         "--plot takes a file name ending in .svg or .png, not '.png'"},
        {{"sweep", "schottky", "--type", "x", "--va", "-1:0:1"}, "--type takes n or p, not 'x'"},
        {{"pn", "--version"}, "unknown option '--version' for pn"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        EXPECT_EQ(cl.action, CommandLine::Action::UsageError) << joined(c.args);
        EXPECT_EQ(cl.error, c.error) << joined(c.args);
    }
}

TEST(calc_table, shows_labels_units_pixels_and_messages)
{
    const Request pn(pnKind());
    EXPECT_EQ(runTable(pn, run(pn), {}),
              "pn junction: ok\n"
              "  total depletion width, equilibrium       885.089458649652 nm\n"
              "  p-side depletion width, equilibrium      0.884205253396256 nm\n"
              "  n-side depletion width, equilibrium      884.205253396256 nm\n"
              "  total depletion width, applied voltage   361.336258401306 nm\n"
              "  capacitance, applied voltage             28.9141201777669 pF\n"
              "  p-side depletion width, applied voltage  0.360975283118188 nm\n"
              "  n-side depletion width, applied voltage  360.975283118188 nm\n"
              "  maximum field, equilibrium               13557.9515524995 V/cm\n"
              "  charge per area, equilibrium             1.4164968159408E-8 C/cm2\n"
              "  capacitance per area, equilibrium        1.180414013284E-8 F/cm2\n"
              "  p-side potential drop, equilibrium       0.000599400599400599 V\n"
              "  n-side potential drop, equilibrium       0.599400599400599 V\n"
              "  maximum field, applied voltage           5535.0105434998 V/cm\n"
              "  charge per area, applied voltage         5.78282403555337E-9 C/cm2\n"
              "  capacitance per area, applied voltage    2.89141201777669E-8 F/cm2\n"
              "  p-side potential drop, applied voltage   9.99000999000999E-5 V\n"
              "  n-side potential drop, applied voltage   0.0999000999000999 V\n"
              "  pixels: BendPx 9, WidthPx 36, BiasBendPx 9, BiasWidthPx 36, JunctionPx 0, BiasJunctionPx 0\n");

    const Request p = requestOf(schottkyKind(), "p", {{"va", "1"}});
    EXPECT_EQ(runTable(p, run(p), {}), "Schottky junction, p-type: rejected\n"
                                       "  depletion width, equilibrium      (not computed)\n"
                                       "  depletion width, applied voltage  (not computed)\n"
                                       "  capacitance, applied voltage      (not computed)\n"
                                       "  maximum field, equilibrium             (not computed)\n"
                                       "  charge per area, equilibrium           (not computed)\n"
                                       "  capacitance per area, equilibrium      (not computed)\n"
                                       "  maximum field, applied voltage         (not computed)\n"
                                       "  charge per area, applied voltage       (not computed)\n"
                                       "  capacitance per area, applied voltage  (not computed)\n"
                                       "  pixels: Width0Px 0, Bend0Px 0, WidthPx 0, BendPx 0\n"
                                       "  message (cannot_compute): プログラム上計算できません\n");
}

// Typed texts come back in error messages; in the table they must not reach
// the terminal as control sequences.
TEST(calc_table, control_characters_from_input_are_escaped)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain ASCII 1e15", "plain ASCII 1e15"},
        {"\x1b[2J\x07", "\\x1B[2J\\x07"},
        {"tab\there\nnewline\x7f", "tab\\x09here\\x0Anewline\\x7F"},
        {"\xc2\x9b"
         "31m C1",
         "\\u{009B}31m C1"},
        {"\x9b"
         "bare \xff byte",
         "\\x9Bbare \\xFF byte"},
        {"\xe0\x80\xaf overlong", "\\xE0\\x80\\xAF overlong"},
        {"日本語 ΦＳ", "日本語 ΦＳ"},
        {"cut \xe6\x97", "cut \\xE6\\x97"},
        {"\xed\xa0\x80 surrogate", "\\xED\\xA0\\x80 surrogate"},
        {"\xf4\x90\x80\x80 past U+10FFFF", "\\xF4\\x90\\x80\\x80 past U+10FFFF"},
        {"\xc2\xa0no-break space, \xf0\x9f\x98\x80", "\xc2\xa0no-break space, \xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminalSafe(c.text), c.shown) << c.shown;

    const Request bad = requestOf(pnKind(), nullptr, {{"nd", "\x1b]0;title\x07"}});
    const std::string table = runTable(bad, run(bad), {});
    EXPECT_EQ(table.find('\x1b'), std::string::npos);
    EXPECT_NE(table.find("message (error): '\\x1B]0;title\\x07' は浮動小数点数ではありません."), std::string::npos)
        << table;
}

// Each density belongs to one semiconductor type: giving the other type's
// is a mistake, said as such, in a Run and in a sweep.
TEST(calc_command_line, an_input_of_the_other_type_is_a_usage_error)
{
    struct Case {
        std::vector<std::string> args;
        const char* error; // nullptr: accepted
    };
    const Case cases[] = {
        {{"schottky", "--type", "n", "--na", "1e17"}, "option '--na' belongs to p-type (--type p), not to n-type"},
        {{"schottky", "--na", "1e17"}, "option '--na' belongs to p-type (--type p), not to n-type"},
        {{"schottky", "--nd=1e17", "--type=p"}, "option '--nd' belongs to n-type (--type n), not to p-type"},
        {{"sweep", "schottky", "--type", "p", "--va", "-1:0:1", "--nd", "1"},
         "option '--nd' belongs to n-type (--type n), not to p-type"},
        {{"schottky", "--type", "p", "--na", "1e17"}, nullptr},
        {{"schottky", "--nd", "1e17"}, nullptr},
        {{"pn", "--nd", "1e17", "--na", "1e17"}, nullptr},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        if (c.error) {
            EXPECT_EQ(cl.action, CommandLine::Action::UsageError) << joined(c.args);
            EXPECT_EQ(cl.error, c.error) << joined(c.args);
        } else {
            EXPECT_NE(cl.action, CommandLine::Action::UsageError) << joined(c.args) << " " << cl.error;
        }
    }
}

TEST(calc_command_line, formats_and_sweeps)
{
    struct Case {
        std::vector<std::string> args;
        const Command* command;
        Format format;
        bool drawing;
    };
    const Case cases[] = {
        {{"pn", "--format", "csv"}, kRun, Format::Csv, true},
        {{"pn", "--format=table"}, kRun, Format::Table, true},
        {{"schottky", "--format", "json", "--no-drawing"}, kRun, Format::Json, false},
        {{"pn", "--no-drawing", "--json"}, kRun, Format::Json, false},
        {{"sweep", "pn", "--va", "-5:0:0.5"}, kSweep, Format::Csv, true},
        {{"sweep", "schottky", "--json", "--va=1:-1:-1"}, kSweep, Format::Json, true},
        {{"sweep", "pn", "--format", "table", "--va", "0:0:1"}, kSweep, Format::Table, true},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        ASSERT_EQ(cl.action, CommandLine::Action::Command) << joined(c.args) << " " << cl.error;
        EXPECT_EQ(cl.command, c.command) << joined(c.args);
        EXPECT_EQ(cl.format, c.format) << joined(c.args);
        EXPECT_EQ(cl.output.drawing, c.drawing) << joined(c.args);
    }

    const CommandLine s = parse({"sweep", "schottky", "--type", "p", "--na", "1e17", "--va", "-1:0:0.5", "--fit-range",
                                 "-1:-0.5", "--plot", "cv.SVG", "--area", "0.2"});
    ASSERT_EQ(s.action, CommandLine::Action::Command) << s.error;
    EXPECT_EQ(s.command, kSweep);
    // The voltage is the range; the request keeps its default text.
    EXPECT_EQ(s.request, requestOf(schottkyKind(), "p", {{"na", "1e17"}, {"area", "0.2"}}));
    EXPECT_EQ(s.range.texts, (std::vector<std::string>{"-1", "-0.5", "0"}));
    EXPECT_TRUE(s.fit);
    ASSERT_TRUE(s.fitRange.has_value());
    EXPECT_EQ(s.fitRange->text, "-1:-0.5");
    EXPECT_EQ(s.plotFile, "cv.SVG");
    EXPECT_FALSE(parse({"sweep", "pn", "--va", "-1:0:1"}).fit);
    EXPECT_TRUE(parse({"sweep", "pn", "--va", "-1:0:1", "--fit"}).fit);
}

// How the pictures and plots are drawn: the values the options store, and
// the mistakes in them or in what they apply to.
TEST(calc_command_line, picture_options)
{
    struct Case {
        std::vector<std::string> args;
        const char* error; // nullptr: accepted with the options below
        ImageOptions options = {};
    };
    const ImageOptions defaults;
    const auto with = [&](auto change) {
        ImageOptions o = defaults;
        change(o);
        return o;
    };
    const Case cases[] = {
        {{"pn", "--png", "a.png"}, nullptr, defaults},
        {{"pn", "--png", "a.png", "--scale", "2.5"}, nullptr, with([](ImageOptions& o) { o.scale = 2.5; })},
        {{"pn", "--dpi=300", "--png", "a.png", "--svg", "a.svg"}, nullptr, with([](ImageOptions& o) {
             o.scale = 300.0 / 96;
         })},
        {{"schottky", "--svg", "a.svg", "--caption"}, nullptr, with([](ImageOptions& o) { o.caption = true; })},
        {{"pn", "--as-window", "--png", "a.png"}, nullptr, with([](ImageOptions& o) { o.asWindow = true; })},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "p.svg", "--plot-size", "16x18cm"},
         nullptr,
         with([](ImageOptions& o) {
             o.width = 16 / 2.54 * 96;
             o.height = 18 / 2.54 * 96;
         })},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "p.PNG", "--plot-size=640x480", "--dpi", "192"},
         nullptr,
         with([](ImageOptions& o) {
             o.width = 640;
             o.height = 480;
             o.scale = 2;
         })},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "p.png", "--plot-size", "6x4.5in"},
         nullptr,
         with([](ImageOptions& o) {
             o.width = 576;
             o.height = 432;
         })},

        {{"pn", "--png", "a.png", "--scale", "0"}, "--scale takes a number from 0.1 to 16, not '0'"},
        {{"pn", "--png", "a.png", "--scale", "17"}, "--scale takes a number from 0.1 to 16, not '17'"},
        {{"pn", "--png", "a.png", "--scale", "2x"}, "--scale takes a number from 0.1 to 16, not '2x'"},
        {{"pn", "--png", "a.png", "--scale", "nan"}, "--scale takes a number from 0.1 to 16, not 'nan'"},
        {{"pn", "--png", "a.png", "--scale="}, "--scale takes a number from 0.1 to 16, not ''"},
        {{"pn", "--png", "a.png", "--dpi", "5"}, "--dpi takes a number from 9.6 to 1536, not '5'"},
        {{"pn", "--png", "a.png", "--dpi", "300", "--scale", "2"}, "give --scale or --dpi, not both"},
        {{"pn", "--svg", "a.svg", "--scale", "2"}, "--scale and --dpi apply to a PNG picture (--png FILE)"},
        {{"pn", "--caption"}, "--caption applies to --png and --svg"},
        {{"pn", "--as-window", "--json"}, "--as-window applies to --png and --svg"},
        {{"pn", "--as-window", "--png", "a.png", "--caption"},
         "--as-window gives the window's own image: --scale, --dpi and --caption do not apply to it"},
        {{"pn", "--as-window", "--png", "a.png", "--dpi", "192"},
         "--as-window gives the window's own image: --scale, --dpi and --caption do not apply to it"},
        {{"pn", "--caption=yes", "--png", "a.png"}, "option '--caption' takes no value"},
        {{"pn", "--png", "a.png", "--plot-size", "800x900"}, "unknown option '--plot-size' for pn"},
        {{"sweep", "pn", "--va", "-1:0:1", "--caption"}, "unknown option '--caption' for sweep pn"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "p.svg", "--scale", "2"},
         "--scale and --dpi apply to a PNG plot (--plot FILE.png)"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot-size", "800x900"}, "--plot-size applies to --plot"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "p.svg", "--plot-size", "800"},
         "--plot-size takes WIDTHxHEIGHT in pixels of 1/96 inch or with a unit mm, cm or in (800x900, 16x18cm), not "
         "'800'"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "p.svg", "--plot-size", "8x9ft"},
         "--plot-size takes WIDTHxHEIGHT in pixels of 1/96 inch or with a unit mm, cm or in (800x900, 16x18cm), not "
         "'8x9ft'"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "p.svg", "--plot-size", "50x900"},
         "--plot-size takes sides from 100 to 10000 pixels of 1/96 inch (26.5 mm to 2.65 m), not '50x900'"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "p.svg", "--plot-size", "300x300cm"},
         "--plot-size takes sides from 100 to 10000 pixels of 1/96 inch (26.5 mm to 2.65 m), not '300x300cm'"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        if (c.error) {
            EXPECT_EQ(cl.action, CommandLine::Action::UsageError) << joined(c.args);
            EXPECT_EQ(cl.error, c.error) << joined(c.args);
            continue;
        }
        ASSERT_EQ(cl.action, CommandLine::Action::Command) << joined(c.args) << " " << cl.error;
        EXPECT_DOUBLE_EQ(cl.image.scale, c.options.scale) << joined(c.args);
        EXPECT_EQ(cl.image.asWindow, c.options.asWindow) << joined(c.args);
        EXPECT_EQ(cl.image.caption, c.options.caption) << joined(c.args);
        EXPECT_DOUBLE_EQ(cl.image.width, c.options.width) << joined(c.args);
        EXPECT_DOUBLE_EQ(cl.image.height, c.options.height) << joined(c.args);
    }
}
