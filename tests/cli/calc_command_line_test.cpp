#include "tools/CalcCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kav::calc;

namespace {

CommandLine parse(std::vector<std::string> args)
{
    return parseCommandLine(args);
}

std::string joined(const std::vector<std::string>& args)
{
    std::string s;
    for (const std::string& a : args)
        s += "[" + a + "]";
    return s;
}

using Inputs = std::map<std::string, std::string>;

} // namespace

TEST(calc_command_line, runs_take_their_options_in_any_order)
{
    struct Case {
        std::vector<std::string> args;
        Kind kind;
        SemiconductorType type;
        Inputs inputs;
        bool json;
    };
    const Case cases[] = {
        {{"pn"}, Kind::Pn, SemiconductorType::N, {}, false},
        {{"pn", "--json", "--va", "-5", "--area=0.2", "--nd", " 1e16 "},
         Kind::Pn,
         SemiconductorType::N,
         {{"va", "-5"}, {"area", "0.2"}, {"nd", " 1e16 "}},
         true},
        {{"pn", "--epsr", "", "--vbi=", "--na=--1", "--va=a=b"},
         Kind::Pn,
         SemiconductorType::N,
         {{"epsr", ""}, {"vbi", ""}, {"na", "--1"}, {"va", "a=b"}},
         false},
        {{"schottky"}, Kind::Schottky, SemiconductorType::N, {}, false},
        {{"schottky", "--na", "1e17", "--json", "--type", "p"},
         Kind::Schottky,
         SemiconductorType::P,
         {{"na", "1e17"}},
         true},
        {{"schottky", "--type=n", "--nd", "%s", "--epsr", "-h1"},
         Kind::Schottky,
         SemiconductorType::N,
         {{"nd", "%s"}, {"epsr", "-h1"}},
         false},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        ASSERT_EQ(cl.action, CommandLine::Action::Run) << joined(c.args) << " " << cl.error;
        EXPECT_EQ(cl.request.kind, c.kind) << joined(c.args);
        EXPECT_EQ(cl.request.type, c.type) << joined(c.args);
        EXPECT_EQ(cl.request.inputs, c.inputs) << joined(c.args);
        EXPECT_EQ(cl.json, c.json) << joined(c.args);
    }
}

TEST(calc_command_line, help_and_batch)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"pn", "--va", "1", "--help"}, {"schottky", "-h", "--bogus"}, {"batch", "--help"}})
        EXPECT_EQ(parse(args).action, CommandLine::Action::Help) << joined(args);
    EXPECT_EQ(parse({"batch"}).action, CommandLine::Action::Batch);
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
    EXPECT_EQ(tableText(run(Request{}).json),
              "pn junction: ok\n"
              "  total depletion width, equilibrium       885.089458649652 nm\n"
              "  p-side depletion width, equilibrium      0.884205253396256 nm\n"
              "  n-side depletion width, equilibrium      884.205253396256 nm\n"
              "  total depletion width, applied voltage   361.336258401306 nm\n"
              "  capacitance, applied voltage             28.9141201777669 pF\n"
              "  p-side depletion width, applied voltage  0.360975283118188 nm\n"
              "  n-side depletion width, applied voltage  360.975283118188 nm\n"
              "  pixels: BendPx 9, WidthPx 36, BiasBendPx 9, BiasWidthPx 36, JunctionPx 0, BiasJunctionPx 0\n");

    const Request p{Kind::Schottky, SemiconductorType::P, {{"va", "1"}}};
    EXPECT_EQ(tableText(run(p).json),
              "Schottky junction, p-type: rejected\n"
              "  depletion width, equilibrium      (not computed)\n"
              "  depletion width, applied voltage  (not computed)\n"
              "  capacitance, applied voltage      (not computed)\n"
              "  pixels: Width0Px 0, Bend0Px 0, WidthPx 0, BendPx 0\n"
              "  message (cannot_compute): プログラム上計算できません\n");
}
