#include "tools/CalcCommandLine.h"
#include "tools/CalcHelp.h"

#include "common/ProgramInfo.h"

#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/ParsedArgs.h"
#include "tests/cli/RequestOf.h"
#include "tools/Suggestion.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kav;
using namespace kav::calc;

namespace {

using Inputs = std::map<std::string, std::string>;

// Commands are compared by address. The tests expect "schottky" to give the same command as "pn";
// the kind is told apart by the request.
const Command* const kRun = findCommand("pn");
const Command* const kSweep = findCommand("sweep");
const Command* const kBatch = findCommand("batch");

} // namespace

TEST(calc_command_line, runs_take_their_options_in_any_order)
{
    // Inputs not listed in a case are expected to have their default text.
    struct Case {
        std::vector<std::string> args;
        const DiodeKind* kind;
        const char* type; // nullptr: the kind has none
        Inputs inputs;
        bool json;
    };
    // Values must arrive exactly as typed: " 1e16 " keeps its spaces, an empty value stays empty
    // and "%s" is ordinary text. Only the first equals sign separates, so "--va=a=b" gives "a=b".
    // A value may start with a dash, as "-5" and "-h1" do, and after an equals sign even with two,
    // as "--1" does.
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
        // A kind without types leaves the pointer null, so both sides turn null into an empty
        // string before comparing. Plain "schottky" must come out as "n", its default type.
        EXPECT_EQ(std::string(type ? type->name : ""), std::string(c.type ? c.type : "")) << joined(c.args);
        EXPECT_EQ(cl.request, requestOf(*c.kind, c.type, c.inputs)) << joined(c.args);
        EXPECT_EQ(cl.format == Format::Json, c.json) << joined(c.args);
    }
}

TEST(calc_command_line, help_version_usage_and_batch)
{
    struct Case {
        std::vector<std::string> args;
        const Command* command; // whose help; nullptr: the whole help
        const DiodeKind* kind;  // the kind the help is narrowed to
    };
    const Case cases[] = {
        {{"--help"}, nullptr, nullptr},
        {{"-h"}, nullptr, nullptr},
        {{"--", "-h"}, nullptr, nullptr},
        {{"pn", "--va", "1", "--help"}, kRun, &pnKind()},
        {{"schottky", "-h", "--bogus"}, kRun, &schottkyKind()},
        {{"sweep", "--help"}, kSweep, nullptr},
        {{"sweep", "schottky", "--type", "p", "-h"}, kSweep, &schottkyKind()},
        {{"batch", "--help"}, kBatch, nullptr},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        ASSERT_EQ(cl.action, CommandLine::Action::Help) << joined(c.args) << " " << cl.error;
        EXPECT_EQ(cl.command, c.command) << joined(c.args);
        EXPECT_EQ(cl.request.kind, c.kind) << joined(c.args);
    }
    EXPECT_EQ(parse({"batch"}).action, CommandLine::Action::Command);
    EXPECT_EQ(parse({"batch"}).command, kBatch);
    EXPECT_EQ(parse({"batch"}).batchInput, "-");
    EXPECT_TRUE(parse({"batch"}).batch.drawing);
    EXPECT_EQ(parse({"batch"}).batch.maxLineBytes, 1048576u);

    // The options in any order, the file before or after them.
    struct BatchCase {
        std::vector<std::string> args;
        const char* input;
        bool drawing;
        std::size_t maxLine;
    };
    const BatchCase batchCases[] = {
        {{"batch", "-"}, "-", true, 1048576},
        {{"batch", "requests.jsonl"}, "requests.jsonl", true, 1048576},
        {{"batch", "--no-drawing", "a.jsonl"}, "a.jsonl", false, 1048576},
        {{"batch", "-", "--max-line", "4096"}, "-", true, 4096},
        {{"batch", "--max-line=64K", "--no-drawing"}, "-", false, 65536},
        {{"batch", "--max-line", "3m"}, "-", true, 3 << 20},
        {{"batch", "--max-line", "1G"}, "-", true, std::size_t{1} << 30},
        {{"batch", "--max-line", "1"}, "-", true, 1},
        {{"batch", "--", "--odd name"}, "--odd name", true, 1048576},
    };
    for (const BatchCase& c : batchCases) {
        const CommandLine cl = parse(c.args);
        ASSERT_EQ(cl.action, CommandLine::Action::Command) << joined(c.args) << ": " << cl.error;
        EXPECT_EQ(cl.batchInput, c.input) << joined(c.args);
        EXPECT_EQ(cl.batch.drawing, c.drawing) << joined(c.args);
        EXPECT_EQ(cl.batch.maxLineBytes, c.maxLine) << joined(c.args);
    }
    EXPECT_EQ(parse({}).action, CommandLine::Action::Usage);
    EXPECT_EQ(parse({"--version"}).action, CommandLine::Action::Version);
    EXPECT_TRUE(parse({"--version"}).fullVersion);
    EXPECT_EQ(parse({"-V"}).action, CommandLine::Action::Version);
    EXPECT_FALSE(parse({"-V"}).fullVersion);
    // "--" ends the options, with nothing after it.
    EXPECT_EQ(parse({"pn", "--va", "-5", "--"}).action, CommandLine::Action::Command);
    EXPECT_EQ(parse({"--", "pn"}).command, kRun);
}

TEST(calc_command_line, mistakes_are_usage_errors)
{
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"pm"}, "unknown subcommand 'pm'; did you mean 'pn'?"},
        {{"swep", "pn"}, "unknown subcommand 'swep'; did you mean 'sweep'?"},
        {{"--hepl"}, "unknown subcommand '--hepl'; did you mean '--help'?"},
        {{"-v"}, "unknown subcommand '-v'; did you mean 'cv'?"},
        {{"--json"}, "unknown subcommand '--json'"},
        {{"pn", "--type", "n"}, "unknown option '--type' for pn"},
        {{"pn", "--Va", "1"}, "unknown option '--Va' for pn; did you mean '--va'?"},
        {{"pn", "--aera", "1"}, "unknown option '--aera' for pn; did you mean '--area'?"},
        {{"pn", "--n", "1"}, "unknown option '--n' for pn; did you mean '--nd' or '--na'?"},
        {{"schottky", "--tpye", "p"}, "unknown option '--tpye' for schottky; did you mean '--type'?"},
        {{"pn", "--jsn"}, "unknown option '--jsn' for pn; did you mean '--json'?"},
        {{"sweep", "pn", "--va", "-1:0:1", "--fitrange", "-1:0"},
         "unknown option '--fitrange' for sweep pn; did you mean '--fit-range'?"},
        {{"schottky", "--xp=1"}, "unknown option '--xp' for schottky"},
        {{"pn", "--", "--va", "1"}, "unexpected argument '--va'"},
        {{"pn", "--", "0.5"}, "unexpected argument '0.5'"},
        {{"pn", "0.5"}, "unexpected argument '0.5'"},
        {{"pn", "-va", "0.5"}, "unexpected argument '-va'; did you mean '--va'?"},
        {{"pn", "-json"}, "unexpected argument '-json'; did you mean '--json'?"},
        {{"pn", "-x"}, "unexpected argument '-x'"},
        {{"pn", "--va"}, "option '--va' needs a value"},
        {{"pn", "--va", "--json"}, "option '--va' needs a value"},
        {{"pn", "--va", "1", "--va", "2"}, "option '--va' given more than once"},
        {{"pn", "--va=1", "--json", "--va", "1"}, "option '--va' given more than once"},
        {{"pn", "--json", "--json"}, "option '--json' given more than once"},
        {{"schottky", "--type", "p", "--type=n"}, "option '--type' given more than once"},
        {{"pn", "--json=yes"}, "option '--json' takes no value"},
        {{"schottky", "--type", "N"}, "--type takes n or p, not 'N'; did you mean 'n'?"},
        {{"schottky", "--type="}, "--type takes n or p, not ''"},
        {{"batch", "--json"}, "unknown option '--json' for batch"},
        {{"batch", "--no-drawnig"}, "unknown option '--no-drawnig' for batch; did you mean '--no-drawing'?"},
        {{"batch", "a.jsonl", "b.jsonl"}, "batch reads one file, got 'a.jsonl' and 'b.jsonl'"},
        {{"batch", "--no-drawing", "--no-drawing"}, "option '--no-drawing' given more than once"},
        {{"batch", "--no-drawing=1"}, "option '--no-drawing' takes no value"},
        {{"batch", "--max-line"}, "option '--max-line' needs a value"},
        {{"batch", "--max-line", "0"}, "--max-line takes a number of bytes from 1 to 1G, not '0'"},
        {{"batch", "--max-line", "2G"}, "--max-line takes a number of bytes from 1 to 1G, not '2G'"},
        {{"batch", "--max-line", "1KB"}, "--max-line takes a number of bytes from 1 to 1G, not '1KB'"},
        {{"batch", "--max-line", "99999999999999999999999"},
         "--max-line takes a number of bytes from 1 to 1G, not '99999999999999999999999'"},
        {{"batch", "--max-line", "-5"}, "--max-line takes a number of bytes from 1 to 1G, not '-5'"},
        {{"pn", "--format", "xml"}, "--format takes table, json or csv, not 'xml'"},
        {{"pn", "--format=JSON"}, "--format takes table, json or csv, not 'JSON'; did you mean 'json'?"},
        {{"pn", "--format=cvs"}, "--format takes table, json or csv, not 'cvs'; did you mean 'csv'?"},
        {{"pn", "--json", "--format", "json"}, "give --format or --json, not both"},
        {{"pn", "--no-drawing"}, "--no-drawing applies to JSON output only"},
        {{"pn", "--format", "csv", "--no-drawing"}, "--no-drawing applies to JSON output only"},
        {{"pn", "--no-drawing=1", "--json"}, "option '--no-drawing' takes no value"},
        {{"pn", "--pixels", "--json"}, "--pixels applies to table output only (JSON always has the pixel fields)"},
        {{"pn", "--bom"}, "--bom applies to CSV output only"},
        {{"sweep", "pn", "--va", "-1:0:1", "--bom", "--json"}, "--bom applies to CSV output only"},
        {{"pn", "--png", "-", "--svg", "-"}, "only one picture can go to standard output (-)"},
        {{"sweep", "pn", "--va", "-1:0:1", "--fit-out", "-"},
         "--fit-out takes a file name (standard output carries the rows)"},
        {{"pn", "--fit"}, "unknown option '--fit' for pn"},
        {{"pn", "--plot", "a.png"}, "unknown option '--plot' for pn"},
        {{"sweep"}, "sweep needs a kind: pn, schottky or graded"},
        {{"sweep", "batch"}, "unknown kind 'batch' for sweep (pn, schottky or graded)"},
        {{"sweep", "pn"}, "sweep needs --va FROM:TO:STEP"},
        {{"sweep", "pn", "--va", "-5"}, "--va takes FROM:TO:STEP, not '-5'"},
        {{"sweep", "pn", "--va", "0:1:0"}, "STEP must not be zero"},
        {{"sweep", "pn", "--va", "0:1:1e-7"},
         "--va '0:1:1e-7' gives 10000001 points, more than 10000000 (--max-points N allows more)"},
        {{"sweep", "pn", "--va", "0:1:1e-3", "--max-points", "1000"},
         "--va '0:1:1e-3' gives 1001 points, more than 1000 (--max-points N allows more)"},
        {{"sweep", "pn", "--max-points=0", "--va", "0:1:1"},
         "--max-points takes a whole number from 1 to 999999999999999999, not '0'"},
        {{"sweep", "pn", "--max-points", "1e6", "--va", "0:1:1"},
         "--max-points takes a whole number from 1 to 999999999999999999, not '1e6'"},
        // A bad input other than the voltage: one usage error, the text
        // quoted at most in part.
        {{"sweep", "pn", "--va", "-1:0:0.5", "--nd", "1e15x"}, "--nd '1e15x' is not a number"},
        {{"sweep", "schottky", "--type", "p", "--va", "-1:0:0.5", "--na", ""}, "--na '' is not a number"},
        {{"sweep", "pn", "--va", "-1:0:0.5", "--area", "1e400"}, "--area '1e400' is beyond the range of a double"},
        {{"sweep", "pn", "--va", "-1:0:0.5", "--epsr", std::string(1000, '7') + "x"},
         "--epsr '" + std::string(64, '7') + "...' is not a number"},
        {{"sweep", "pn", "--va", "-1:0:1", "--no-drawing"}, "unknown option '--no-drawing' for sweep pn"},
        {{"sweep", "pn", "--va", "-1:0:1", "--fit-range", "0"}, "--fit-range takes A:B, not '0'"},
        {{"sweep", "pn", "--va", "-1:0:1", "--fit-range", "0:-1"}, "--fit-range A:B needs A not above B, not '0:-1'"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "cv.jpg"},
         "--plot takes a file name ending in .svg or .png, or -, not 'cv.jpg'"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", ".png"},
         "--plot takes a file name ending in .svg or .png, or -, not '.png'"},
        {{"sweep", "schottky", "--type", "x", "--va", "-1:0:1"}, "--type takes n or p, not 'x'"},
        {{"sweep", "shotky"}, "unknown kind 'shotky' for sweep (pn, schottky or graded); did you mean 'schottky'?"},
        {{"pn", "--version"}, "unknown option '--version' for pn"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        EXPECT_EQ(cl.action, CommandLine::Action::UsageError) << joined(c.args);
        EXPECT_EQ(cl.error, c.error) << joined(c.args);
    }
}

TEST(calc_table, shows_the_inputs_then_labels_units_and_messages)
{
    const Request pn = requestOf(pnKind(), nullptr, {{"nd", " 2e15 "}});
    EXPECT_EQ(runTable(pn, run(pn), {}), "pn junction: ok\n"
                                         "inputs:\n"
                                         "  junction area                            0.1 mm2\n"
                                         "  relative permittivity                    11.8\n"
                                         "  diffusion potential                      0.6 V\n"
                                         "  donor density                             2e15  cm-3\n"
                                         "  acceptor density                         1e18 cm-3\n"
                                         "  applied voltage                          0.5 V\n"
                                         "results:\n"
                                         "  total depletion width, equilibrium       626.165293896826 nm\n"
                                         "  p-side depletion width, equilibrium      1.24983092594177 nm\n"
                                         "  n-side depletion width, equilibrium      624.915462970885 nm\n"
                                         "  total depletion width, applied voltage   255.630910781182 nm\n"
                                         "  capacitance, applied voltage             40.870331244656 pF\n"
                                         "  p-side depletion width, applied voltage  0.510241338884594 nm\n"
                                         "  n-side depletion width, applied voltage  255.120669442297 nm\n"
                                         "  maximum field, equilibrium               19164.2687912646 V/cm\n"
                                         "  charge per area, equilibrium             2.00222914335871E-8 C/cm2\n"
                                         "  capacitance per area, equilibrium        1.66852428613226E-8 F/cm2\n"
                                         "  p-side potential drop, equilibrium       0.00119760479041916 V\n"
                                         "  n-side potential drop, equilibrium       0.598802395209581 V\n"
                                         "  maximum field, applied voltage           7823.77997202375 V/cm\n"
                                         "  charge per area, applied voltage         8.1740662489312E-9 C/cm2\n"
                                         "  capacitance per area, applied voltage    4.0870331244656E-8 F/cm2\n"
                                         "  p-side potential drop, applied voltage   0.000199600798403194 V\n"
                                         "  n-side potential drop, applied voltage   0.0998003992015968 V\n");

    // The type's own inputs only; the refusal in English and as the window
    // says it; the pixel fields when asked for.
    const Request p = requestOf(schottkyKind(), "p", {{"va", "1"}});
    EXPECT_EQ(runTable(p, run(p), {.pixels = true}), "Schottky junction, p-type: rejected\n"
                                                     "inputs:\n"
                                                     "  electrode area                    0.1 mm2\n"
                                                     "  diffusion potential               0.6 V\n"
                                                     "  relative permittivity             11.8\n"
                                                     "  applied voltage                   1 V\n"
                                                     "  acceptor density                  1e16 cm-3\n"
                                                     "results:\n"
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
                                                     "  message (cannot_compute): Va ≥ Vbi: cannot compute "
                                                     "(プログラム上計算できません)\n");
    const Request d(pnKind());
    const std::string table = runTable(d, run(d), {.pixels = true});
    EXPECT_NE(table.find("\n  pixels: BendPx 9, WidthPx 36, BiasBendPx 9, BiasWidthPx 36, JunctionPx 0, "
                         "BiasJunctionPx 0\n"),
              std::string::npos)
        << table;
    EXPECT_EQ(runTable(d, run(d), {}).find("pixels"), std::string::npos);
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
        {"1\u202e2\u202a\u2066\u2069", "1\\u{202E}2\\u{202A}\\u{2066}\\u{2069}"},
        {"\u2029\u202f\u2065\u206a\u05d0\u200f", "\u2029\u202f\u2065\u206a\u05d0\u200f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminalSafe(c.text), c.shown) << c.shown;

    const Request bad = requestOf(pnKind(), nullptr, {{"nd", "\x1b]0;title\x07"}});
    const std::string table = runTable(bad, run(bad), {});
    EXPECT_EQ(table.find('\x1b'), std::string::npos);
    EXPECT_NE(table.find("message (error): not a number ('\\x1B]0;title\\x07' は浮動小数点数ではありません.)"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("  donor density                            \\x1B]0;title\\x07 cm-3\n"), std::string::npos)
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
    // The density is judged against the final type, whatever the order: "--nd=1e17 --type=p" fails
    // although the type comes last. Without --type the default n applies, so --na alone fails as
    // well. The pn kind has no types and takes both densities.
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
            // Checks only that the line is accepted; the resulting request is not compared here.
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
    ASSERT_EQ(s.range.count, 3u);
    EXPECT_EQ(decimalText(s.range.value(0)), "-1");
    EXPECT_EQ(decimalText(s.range.value(2)), "0");
    EXPECT_TRUE(s.fit);
    ASSERT_TRUE(s.fitRange.has_value());
    EXPECT_EQ(s.fitRange->text, "-1:-0.5");
    EXPECT_EQ(s.plotFile, "cv.SVG");
    const CommandLine t = parse({"sweep", "pn", "--va", "0:1e-3:1e-9", "--max-points", "2000000", "--strict",
                                 "--fit-out", "fit.csv", "--plot", "-", "--bom"});
    ASSERT_EQ(t.action, CommandLine::Action::Command) << t.error;
    EXPECT_EQ(t.range.count, 1000001u);
    EXPECT_TRUE(t.strict);
    EXPECT_TRUE(t.fit); // --fit-out implies it
    EXPECT_EQ(t.fitFile, "fit.csv");
    EXPECT_EQ(t.plotFile, "-");
    EXPECT_TRUE(t.output.bom);
    const CommandLine u = parse({"pn", "--png", "-", "--svg", "band.svg", "--pixels"});
    ASSERT_EQ(u.action, CommandLine::Action::Command) << u.error;
    ASSERT_EQ(u.pictures.size(), 2u);
    EXPECT_EQ(u.pictures[0].path, "-");
    EXPECT_TRUE(u.output.pixels);
    EXPECT_FALSE(parse({"sweep", "pn", "--va", "-1:0:1"}).fit);
    EXPECT_FALSE(parse({"sweep", "pn", "--va", "-1:0:1"}).strict);
    EXPECT_TRUE(parse({"sweep", "pn", "--va", "-1:0:1", "--fit"}).fit);
}

namespace {

// Columns on a terminal: East Asian wide characters take two.
std::size_t columns(std::string_view line)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        const std::size_t len = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
        char32_t cp = len == 1 ? b : b & (0x7f >> len);
        for (std::size_t k = 1; k < len && i + k < line.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3f);
        width += cp >= 0x1100
                         && (cp <= 0x115f || (cp >= 0x2e80 && cp <= 0xa4cf) || (cp >= 0xac00 && cp <= 0xd7a3)
                             || (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xfe30 && cp <= 0xfe4f)
                             || (cp >= 0xff00 && cp <= 0xff60) || (cp >= 0xffe0 && cp <= 0xffe6))
                     ? 2
                     : 1;
        i += len;
    }
    return width;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

bool has(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// Every text the help prints fits an 80-column terminal, and ends its lines.
TEST(calc_help, every_line_fits_80_columns)
{
    std::vector<std::pair<std::string, std::string>> texts{
        {"--help", usageText()}, {"(none)", shortUsage()}, {"--version", versionText(true)}};
    for (const Command& c : commands()) {
        texts.emplace_back(std::string(c.name ? c.name : "run") + " --help", commandHelp(c, nullptr));
        for (const DiodeKind* kind : diodeKinds())
            texts.emplace_back(std::string(c.name ? c.name : "") + " " + kind->name + " --help", commandHelp(c, kind));
    }
    for (const auto& [what, text] : texts) {
        ASSERT_FALSE(text.empty()) << what;
        EXPECT_EQ(text.back(), '\n') << what;
        for (const std::string& line : lines(text))
            EXPECT_LE(columns(line), 80u) << what << ": " << line;
    }
}

// A subcommand's help is its own: its usage lines, its kind's inputs, its
// options and exit statuses; the whole help has them all.
TEST(calc_help, a_subcommand_help_is_its_own)
{
    const std::string pn = commandHelp(*findCommand("pn"), &pnKind());
    EXPECT_TRUE(pn.starts_with("Usage: kavrelon-calc pn [inputs] [--format FORMAT]")) << pn;
    EXPECT_TRUE(has(pn, "\npn junction (pn):\n  --area T    junction area, mm2 (default 0.1)\n")) << pn;
    EXPECT_TRUE(has(pn, "  --pixels ")) << pn;
    for (const char* other : {"schottky", "Schottky junction", "sweep", "batch", "--fit", "\n  5 "})
        EXPECT_FALSE(has(pn, other)) << other << " in\n" << pn;

    const std::string sweep = commandHelp(*findCommand("sweep"), &schottkyKind());
    EXPECT_TRUE(sweep.starts_with("Usage: kavrelon-calc sweep KIND --va FROM:TO:STEP [inputs] [--fit]\n")) << sweep;
    EXPECT_TRUE(has(sweep, "Schottky junction (schottky; --type n or p, default n):\n")) << sweep;
    EXPECT_TRUE(has(sweep, "\n  5   the fit was asked for")) << sweep;
    for (const char* other : {"pn junction (pn)", "batch reads", "--pixels", "--no-drawing"})
        EXPECT_FALSE(has(sweep, other)) << other << " in\n" << sweep;
    EXPECT_TRUE(has(commandHelp(*findCommand("sweep"), nullptr), "pn junction (pn):\n"));

    const std::string batch = commandHelp(*findCommand("batch"), nullptr);
    EXPECT_TRUE(batch.starts_with("Usage: kavrelon-calc batch ")) << batch;
    EXPECT_FALSE(has(batch, "--area T")) << batch;
    EXPECT_FALSE(has(batch, "\n  3 ")) << batch;

    // Each help names where to report a problem; the whole help lists
    // every subcommand's usage and every option of every subcommand.
    const std::string all = usageText();
    for (const std::string& text : {pn, sweep, batch, all})
        EXPECT_TRUE(text.ends_with("\nReport problems at https://kavrelon.org/ or to developers@kavrelon.org.\n"))
            << text;
    for (const Command& c : commands())
        for (const Option* o : c.options)
            EXPECT_TRUE(has(all, std::string("  ") + o->shown + " ")) << o->shown;
    for (const char* usage : {"Usage: kavrelon-calc pn ", "\n  or:  kavrelon-calc schottky [--type n|p] ",
                              "\n  or:  kavrelon-calc sweep KIND ", "\n  or:  kavrelon-calc batch ",
                              "\n  or:  kavrelon-calc -h|--help | -V|--version\n"})
        EXPECT_TRUE(has(all, usage)) << usage;
    EXPECT_TRUE(shortUsage().starts_with(all.substr(0, all.find("\n\n") + 1)));
    EXPECT_TRUE(has(all, "(default " + std::to_string(kDefaultMaxSweepPoints) + ";")) << "--max-points";
}

// A kind's usage line and help list the options it takes and no other: the
// ones a kind cannot use (a picture of a kind without a band diagram, a
// metal's barrier for a pn junction) are left out of its usage, and given,
// are a usage error that says whose they are.
TEST(calc_help, each_kinds_usage_lists_what_it_takes)
{
    const Command& run = *findCommand("pn");
    for (const DiodeKind* kind : diodeKinds()) {
        const std::string help = commandHelp(run, kind);
        const std::string usage = help.substr(0, help.find("\n\n"));
        for (const Option* o : run.options) {
            const std::string name = std::string("--") + o->name;
            std::vector<std::string> args{kind->name, name};
            if (o->takesValue)
                args.push_back(name == "--png" ? "x.png" : name == "--svg" ? "x.svg" : "1");
            const CommandLine cl = parse(args);
            const bool refused
                = cl.action == CommandLine::Action::UsageError && cl.error.starts_with("option '" + name + "' is for ");
            // An input of the kind by the same name is the kind's own
            // (graded's --temperature): listed among its inputs instead.
            const bool input = kind->findInput(o->name) != nullptr;
            const bool listed = !refused && !input;
            EXPECT_EQ(has(usage, "[" + std::string(o->shown) + "]"), listed) << kind->name << " " << name;
            EXPECT_EQ(has(help, "\n  " + std::string(o->shown) + " "), listed) << kind->name << " " << name;
            EXPECT_EQ(refused, !input && !o->appliesTo(kind)) << kind->name << " " << name << ": " << cl.error;
        }
    }
    // What each kind is left with, from its data.
    const std::string graded = commandHelp(run, findKind("graded"));
    EXPECT_TRUE(graded.starts_with("Usage: kavrelon-calc graded [inputs] [--format FORMAT] [--json] [--bom]\n"))
        << graded;
    const std::string pn = commandHelp(run, &pnKind());
    EXPECT_TRUE(has(pn, "[--png FILE]") && has(pn, "[--vbi-from-doping]") && !has(pn, "[--barrier V]")) << pn;
    EXPECT_TRUE(has(commandHelp(run, &schottkyKind()), "[--barrier V]"));
    // The whole help says whose an option is.
    EXPECT_TRUE(has(usageText(), "  --barrier V        Schottky barrier height, V (schottky only)\n")) << usageText();
}

TEST(calc_help, version_names_the_copyright_and_the_licence)
{
    EXPECT_EQ(versionText(false), "kavrelon-calc " + std::string(kav::ProgramVersion) + "\n");
    const std::string full = versionText(true);
    EXPECT_TRUE(full.starts_with(versionText(false) + "Copyright (c) " + kav::ProgramCopyright + "\n")) << full;
    EXPECT_TRUE(has(full, "\nMIT License (Expat): ")) << full;
}

TEST(calc_suggestion, names_the_nearest_candidates)
{
    const std::vector<std::string> options{"--area", "--epsr", "--vbi", "--nd", "--na", "--va", "--fit-range"};
    struct Case {
        const char* typed;
        const char* suggestion;
    };
    const Case cases[] = {
        {"--VA", "; did you mean '--va'?"},
        {"--vbj", "; did you mean '--vbi'?"},
        {"--eprs", "; did you mean '--epsr'?"},
        {"--aerea", "; did you mean '--area'?"},
        {"--fit_range", "; did you mean '--fit-range'?"},
        {"--fitrnage", "; did you mean '--fit-range'?"},
        {"--n", "; did you mean '--nd' or '--na'?"},
        {"--x", ""},
        {"--density", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(didYouMean(c.typed, options), c.suggestion) << c.typed;
    EXPECT_EQ(editDistance("ab", "ba"), 1u);
    EXPECT_EQ(editDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(editDistance("", "abc"), 3u);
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
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "-", "--scale", "2"}, nullptr, with([](ImageOptions& o) {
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
         "--plot-size takes WIDTHxHEIGHT in pixels of 1/96 inch or with a unit mm, cm or in (800x900, 16x18cm), "
         "not "
         "'800'"},
        {{"sweep", "pn", "--va", "-1:0:1", "--plot", "p.svg", "--plot-size", "8x9ft"},
         "--plot-size takes WIDTHxHEIGHT in pixels of 1/96 inch or with a unit mm, cm or in (800x900, 16x18cm), "
         "not "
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
