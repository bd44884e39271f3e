// The tool's diffusion potential from the doping, its depletion quantities
// and its profiles: what the command lines say, what the Run then reads, the
// errors, and the profile's CSV and JSON read back.

#include "common/NumberText.h"
#include "common/Semiconductor.h"
#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"
#include "tests/cli/ParsedArgs.h"
#include "tests/cli/RequestOf.h"
#include "tools/CalcBuiltIn.h"
#include "tools/CalcCommandLine.h"
#include "tools/CalcProfile.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

using namespace kav;
using namespace kav::calc;

namespace {

std::string valueOf(const Annex& a, const std::string& key)
{
    for (const AnnexValue& v : a.values)
        if (v.key == key)
            return v.text.value_or("(none)");
    return "(missing)";
}

} // namespace

// --vbi-from-doping gives the Run the 15-digit text of the built-in
// potential, and the Run is the one a typed --vbi of that text makes.
TEST(calc_vbi, from_doping_is_the_text_the_run_reads)
{
    struct Case {
        std::vector<std::string> args;
        double vbi; // from the core's formula, as a reference for the wiring
    };
    using semiconductor::Barrier;
    using semiconductor::DopingType;
    const auto& si = *semiconductor::findMaterial("si");
    const auto& ge = *semiconductor::findMaterial("ge");
    const Case cases[] = {
        {{"pn", "--vbi-from-doping"}, semiconductor::pnBuiltInPotential({si, 300, 9.65e9}, 1e18, 1e15).vbi},
        {{"pn", "--vbi-from-doping", "--na", "2e17", "--temperature", "350", "--ni-model", "sze1981"},
         semiconductor::pnBuiltInPotential({si, 350, 1.45e10}, 2e17, 1e15).vbi},
        {{"pn", "--vbi-from-doping", "--material", "ge", "--ni-model", "3e13", "--nd", "1e16", "--va", "-1"},
         semiconductor::pnBuiltInPotential({ge, 300, 3e13}, 1e18, 1e16).vbi},
        {{"schottky", "--vbi-from-doping", "--barrier", "0.8"},
         semiconductor::schottkyBuiltInPotential({si, 300, 9.65e9}, DopingType::N, 1e16, Barrier::height(0.8)).vbi},
        {{"schottky", "--type", "p", "--vbi-from-doping", "--work-function", "4.6", "--na", "5e15", "--va", "0"},
         semiconductor::schottkyBuiltInPotential({si, 300, 9.65e9}, DopingType::P, 5e15, Barrier::fromWorkFunction(4.6))
             .vbi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CommandLine cl = parse(c.args);
        ASSERT_EQ(cl.action, CommandLine::Action::Command) << cl.error;
        Request request = cl.request;
        const Annex annex = applyBuiltIn(request, cl.builtIn);
        const std::string vbi = textFromNumber(c.vbi);
        EXPECT_EQ(request.texts[request.kind->findInput("vbi") - request.kind->inputs.data()], vbi);
        EXPECT_EQ(valueOf(annex, "vbi_V"), vbi);
        EXPECT_EQ(annex.member, "vbi_from_doping");

        Request typed = cl.request;
        typed.set("vbi", vbi);
        const Result fromDoping = run(request), byHand = run(typed);
        EXPECT_EQ(fromDoping.status, Status::Ok);
        EXPECT_EQ(fromDoping.results, byHand.results);
    }
}

// The report says what was computed from what, for each kind of barrier.
TEST(calc_vbi, report_names_its_sources)
{
    const CommandLine pn = parse({"vbi", "pn", "--temperature", "400", "--ni-model", "neamen", "--na", "1e19"});
    ASSERT_EQ(pn.action, CommandLine::Action::Command) << pn.error;
    const Annex a = builtInAnnex(computeBuiltIn(pn.request, pn.builtIn), "m", "p_", "");
    EXPECT_EQ(valueOf(a, "material"), "Si");
    EXPECT_EQ(valueOf(a, "temperature_K"), "400");
    EXPECT_EQ(valueOf(a, "ni_model"), "neamen");
    EXPECT_EQ(valueOf(a, "ni300_cm3"), "15000000000");
    EXPECT_EQ(valueOf(a, "na_cm3"), "1E19");
    EXPECT_EQ(valueOf(a, "nd_cm3"), "1E15");
    EXPECT_EQ(valueOf(a, "barrier_V"), "(missing)");
    ASSERT_EQ(a.warnings.size(), 1u); // 1e19 against 0.05 Nv(400 K)
    EXPECT_NE(a.warnings[0].find("acceptor density 1E19 cm-3 is above the degeneracy limit 0.05 Nv"),
              std::string::npos);

    const CommandLine wf = parse({"vbi", "schottky", "--work-function", "5.1", "--affinity", "4.01"});
    ASSERT_EQ(wf.action, CommandLine::Action::Command) << wf.error;
    const Annex b = builtInAnnex(computeBuiltIn(wf.request, wf.builtIn), "m", "", "");
    EXPECT_EQ(valueOf(b, "barrier_from"), "work function");
    EXPECT_EQ(valueOf(b, "work_function_eV"), "5.1");
    EXPECT_EQ(valueOf(b, "affinity_eV"), "4.01");
    EXPECT_EQ(valueOf(b, "barrier_V"), textFromNumber(5.1 - 4.01));
    EXPECT_EQ(valueOf(b, "na_cm3"), "(missing)");
    EXPECT_TRUE(b.warnings.empty());

    const CommandLine given = parse({"vbi", "pn", "--ni-model", "1.1e10"});
    const Annex c = builtInAnnex(computeBuiltIn(given.request, given.builtIn), "m", "", "");
    EXPECT_EQ(valueOf(c, "ni_model"), "given");
    EXPECT_EQ(valueOf(c, "ni300_cm3"), "11000000000");

    const CommandLine custom = parse({"vbi", "pn", "--material", "custom", "--eg0", "1.42", "--nc300", "4.7e17",
                                      "--nv300", "7e18", "--ni-model", "2e6"});
    ASSERT_EQ(custom.action, CommandLine::Action::Command) << custom.error;
    const Annex d = builtInAnnex(computeBuiltIn(custom.request, custom.builtIn), "m", "", "");
    EXPECT_EQ(valueOf(d, "material"), "custom");
    EXPECT_EQ(valueOf(d, "eg_eV"), "1.42"); // α = β = 0: a constant gap
    EXPECT_EQ(valueOf(d, "nv_cm3"), "7E18");
}

TEST(calc_vbi, usage_errors)
{
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"vbi"}, "vbi needs a kind: pn or schottky"},
        {{"vbi", "diode"}, "unknown kind 'diode' for vbi (pn or schottky)"},
        // What is wrong, and what the kind takes instead.
        {{"vbi", "graded"},
         "vbi is for the diffusion potential from the doping and the temperature (pn or schottky), not for graded; "
         "graded takes --vbi T (diffusion potential, or auto: solved self-consistently): see kavrelon-calc graded "
         "--help"},
        {{"graded", "--barrier", "0.7"},
         "option '--barrier' is for the barrier of a metal contact, with --vbi-from-doping (schottky), not for "
         "graded; graded takes --vbi T (diffusion potential, or auto: solved self-consistently): see kavrelon-calc "
         "graded --help"},
        {{"graded", "--vbi-from-doping"},
         "option '--vbi-from-doping' is for the diffusion potential from the doping and the temperature (pn or "
         "schottky), not for graded; graded takes --vbi T (diffusion potential, or auto: solved self-consistently): "
         "see kavrelon-calc graded --help"},
        {{"profile", "graded", "--eg0", "1.1"},
         "option '--eg0' is for the diffusion potential from the doping and the temperature (pn or schottky), not "
         "for graded; graded takes --vbi T (diffusion potential, or auto: solved self-consistently): see "
         "kavrelon-calc graded --help"},
        {{"graded", "--png", "band.png"},
         "option '--png' is for a kind that draws a band diagram (pn or schottky), not for graded"},
        {{"graded", "--pixels"},
         "option '--pixels' is for a kind whose band diagram has pixel fields (pn or schottky), not for graded"},
        {{"graded", "--no-drawing", "--json"},
         "option '--no-drawing' is for a kind that draws a band diagram (pn or schottky), not for graded"},
        {{"vbi", "pn", "--material", "diamond"}, "--material takes si, ge, gaas or custom, not 'diamond'"},
        {{"vbi", "pn", "--ni-model", "sze-ng2007"},
         "--ni-model takes altermatt2003, sproul-green1991, sze1981 or neamen (for Si) or nᵢ at 300 K in cm-3, not "
         "'sze-ng2007'"},
        {{"vbi", "pn", "--material", "ge", "--ni-model", "sze1981"},
         "--ni-model takes sze-ng2007 or neamen (for Ge) or nᵢ at 300 K in cm-3, not 'sze1981'"},
        {{"vbi", "pn", "--temperature", "hot"}, "--temperature takes a number, not 'hot'"},
        {{"vbi", "schottky"},
         "the Schottky barrier is missing: give --barrier V (the barrier height) or --work-function EV (the metal's, "
         "with the material's electron affinity or --affinity EV)"},
        {{"vbi", "schottky", "--barrier", "0.8", "--work-function", "5"},
         "give --barrier or --work-function, not both"},
        {{"vbi", "pn", "--barrier", "0.8"},
         "option '--barrier' is for the barrier of a metal contact, with --vbi-from-doping (schottky), not for pn; "
         "the --vbi-from-doping of a pn junction takes its densities alone"},
        {{"pn", "--work-function", "5", "--vbi-from-doping"},
         "option '--work-function' is for the barrier of a metal contact, with --vbi-from-doping (schottky), not for "
         "pn; the --vbi-from-doping of a pn junction takes its densities alone"},
        {{"vbi", "pn", "--area", "1"}, "vbi reads the densities only, not --area"},
        {{"vbi", "pn", "--vbi", "0.7"}, "vbi reads the densities only, not --vbi"},
        {{"vbi", "schottky", "--type", "n", "--na", "1e16", "--barrier", "1"},
         "option '--na' belongs to p-type (--type p), not to n-type"},
        {{"vbi", "pn", "--material", "custom"}, "--material custom needs --eg0 (and --alpha and --beta unless 0)"},
        {{"vbi", "pn", "--material", "custom", "--eg0", "1"},
         "--material custom needs --eg0, --nc300 and --nv300 (and --ni-model with nᵢ at 300 K in cm-3)"},
        {{"vbi", "pn", "--material", "custom", "--eg0", "1", "--nc300", "1e19", "--nv300", "1e19"},
         "--material custom needs --ni-model with nᵢ at 300 K in cm-3 (a number)"},
        {{"pn", "--vbi-from-doping", "--vbi", "0.7"}, "give --vbi or --vbi-from-doping, not both"},
        {{"pn", "--material", "ge"},
         "--material, --temperature and the other semiconductor options need --vbi-from-doping"},
        {{"schottky", "--vbi-from-doping"},
         "the Schottky barrier is missing: give --barrier V (the barrier height) or --work-function EV (the metal's, "
         "with the material's electron affinity or --affinity EV)"},
        {{"sweep", "pn", "--va", "-1:0:1", "--vbi-from-doping"}, "unknown option '--vbi-from-doping' for sweep pn"},
        {{"profile", "pn", "--format", "table"}, "profile writes csv (default) or json, not a table"},
        {{"profile", "pn", "--points", "1"}, "--points takes a whole number from 2 to 100000, not '1'"},
        {{"profile", "pn", "--points", "2.5"}, "--points takes a whole number from 2 to 100000, not '2.5'"},
        {{"profile", "pn", "--range", "5:-5"}, "--range takes A:B in nm with A below B, not '5:-5'"},
        {{"profile", "pn", "--range", "5"}, "--range takes A:B in nm with A below B, not '5'"},
        {{"profile", "schottky", "--barrier", "0.8"},
         "--ni-model, --barrier, --work-function, --affinity, --nc300 and --nv300 need --vbi-from-doping"},
        {{"profile", "pn", "--plot", "x.pdf"}, "--plot takes a file name ending in .svg or .png, not 'x.pdf'"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        EXPECT_EQ(cl.action, CommandLine::Action::UsageError) << joined(c.args);
        EXPECT_EQ(cl.error, c.error) << joined(c.args);
    }
    // Without --vbi-from-doping a profile takes the material for its band gap.
    EXPECT_EQ(parse({"profile", "pn", "--material", "gaas", "--temperature", "77"}).action,
              CommandLine::Action::Command);
    EXPECT_EQ(parse({"profile", "pn", "--material", "custom", "--eg0", "1.5"}).action, CommandLine::Action::Command);
}

// What cannot be computed ends with a stable key and the reason.
TEST(calc_vbi, computation_errors)
{
    struct Case {
        std::vector<std::string> args;
        std::string key, what;
    };
    const Case cases[] = {
        {{"vbi", "pn", "--temperature", "20"},
         "temperature_out_of_range",
         "temperature 20 K is outside 50 K to 1000 K"},
        {{"vbi", "pn", "--temperature", "1e4"},
         "temperature_out_of_range",
         "temperature 10000 K is outside 50 K to 1000 K"},
        {{"vbi", "pn", "--nd", "1e15x"}, "not_a_number", "the donor density '1e15x' is not a number"},
        {{"vbi", "pn", "--na", "-1e16"},
         "bad_density",
         "the acceptor density must be a positive density in cm-3, not -1E16"},
        {{"vbi", "pn", "--na", "1e9", "--nd", "1e9"},
         "no_built_in_potential",
         "Na Nd = 1E18 cm-6 is not above nᵢ² = 9.31225E19 cm-6: there is no built-in potential"},
        {{"vbi", "schottky", "--barrier", "0.1"}, "no_built_in_potential", "not positive, so there is no depletion"},
        {{"vbi", "pn", "--material", "custom", "--eg0", "1", "--nc300", "0", "--nv300", "1e19", "--ni-model", "1e10",
          "--temperature", "350"},
         "bad_parameter",
         "Nc at 300 K (cm-3) must be positive, not 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const CommandLine cl = parse(c.args);
        ASSERT_EQ(cl.action, CommandLine::Action::Command) << cl.error;
        try {
            computeBuiltIn(cl.request, cl.builtIn);
            ADD_FAILURE() << "computed";
        } catch (const BuiltInError& e) {
            EXPECT_EQ(e.key(), c.key);
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
        }
    }
}

namespace {

ProfileTable profileOf(std::vector<std::string> args)
{
    const CommandLine cl = parse(args);
    EXPECT_EQ(cl.action, CommandLine::Action::Command) << cl.error;
    std::string error;
    return profileTable(cl.request, run(cl.request, false), builtInConditions(cl.builtIn),
                        profileOptions(cl.profile, error));
}

std::vector<std::string> splitLine(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');)
        fields.push_back(f);
    return fields;
}

} // namespace

// The CSV's rows are the profile's samples as the display shows them; its
// comments and the JSON say the same; the JSON's rows hold the CSV's numbers.
TEST(calc_profile, csv_and_json_hold_the_same_samples)
{
    const ProfileTable t = profileOf({"profile", "pn", "--va", "-1", "--points", "21"});
    const std::string csv = profileCsv(t);
    std::stringstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(splitLine(line), profileColumns());
    std::vector<std::vector<std::string>> rows;
    std::map<std::string, std::string> facts;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) {
            const std::size_t comma = line.find(',');
            facts[line.substr(2, comma - 2)] = line.substr(comma + 1);
        } else {
            rows.push_back(splitLine(line));
        }
    }
    ASSERT_EQ(rows.size(), t.profile.x.size());
    // 21 even points, the five boundaries (0 shared) each twice where ρ jumps.
    EXPECT_EQ(rows.size(), 21u + 5u + 5u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), profileColumns().size());
        EXPECT_EQ(rows[i][0], textFromNumber(t.profile.x[i] * 1e9));
        EXPECT_EQ(rows[i][1], textFromNumber(t.profile.layers[0][i].rho / 1e6));
        EXPECT_EQ(rows[i][7], textFromNumber(t.profile.layers[1][i].field / 100));
    }
    const Result r = run(requestOf(pnKind(), nullptr, {{"va", "-1"}}));
    EXPECT_EQ(facts["w0_nm"], *r.results[0]);
    EXPECT_EQ(facts["w_bias_nm"], *r.results[3]);
    EXPECT_EQ(facts["reference"], "the p-side bulk");
    EXPECT_EQ(facts["v_bias_V"], "1.6");
    EXPECT_EQ(facts["boundaries0_nm"], "-" + *r.results[1] + " 0 " + *r.results[2]);

    const nlohmann::json j = nlohmann::json::parse(profileJson(t));
    EXPECT_EQ(j["kind"], "pn");
    EXPECT_EQ(j["status"], "ok");
    EXPECT_EQ(j["w0_nm"], facts["w0_nm"]);
    EXPECT_EQ(j["columns"].get<std::vector<std::string>>(), profileColumns());
    ASSERT_EQ(j["rows"].size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t k = 0; k < rows[i].size(); ++k)
            EXPECT_EQ(j["rows"][i][k].get<double>(), std::strtod(rows[i][k].c_str(), nullptr)) << i << " " << k;
}

TEST(calc_profile, range_and_points_as_given)
{
    const ProfileTable t = profileOf({"profile", "schottky", "--type", "p", "--range", "-50:400", "--points", "10"});
    EXPECT_DOUBLE_EQ(t.profile.x.front(), -50e-9);
    EXPECT_DOUBLE_EQ(t.profile.x.back(), 400e-9);
    // The metal left of 0: no charge and no field.
    EXPECT_EQ(t.profile.layers[0][0].rho, 0);
    EXPECT_EQ(t.profile.layers[0][0].field, 0);
    const ProfilePlotData d = profilePlotData(t);
    EXPECT_EQ(d.title, "Schottky junction, p-type");
    ASSERT_EQ(d.curves.size(), 2u);
    EXPECT_EQ(d.curves[1].name, "Va = 0.5 V");
    EXPECT_EQ(d.curves[1].color, colors::Red); // forward: red, as the window draws it
    EXPECT_EQ(d.curves[0].color, colors::Black);
    EXPECT_EQ(d.x.size(), d.curves[0].rho.size());
    EXPECT_DOUBLE_EQ(d.curves[0].emax, depletion::maxField(t.layers[0]) / 100);
}

// The applied voltage's curves take the colour its band diagram draws it in:
// red forward, blue reverse, and 0 V as the kind's window has it (the pn
// window red, the Schottky window blue); the equilibrium black.
TEST(calc_profile, curves_take_the_colours_of_the_band_diagram)
{
    struct Case {
        std::vector<std::string> args;
        Color bias;
    };
    const Case cases[] = {
        {{"profile", "pn", "--va", "0"}, colors::Red},
        {{"profile", "pn", "--va", "-0"}, colors::Red},
        {{"profile", "pn", "--va", "0.3"}, colors::Red},
        {{"profile", "pn", "--va", "-1"}, colors::Blue},
        {{"profile", "schottky", "--va", "0"}, colors::Blue},
        {{"profile", "schottky", "--type", "p", "--va", "0"}, colors::Blue},
        {{"profile", "schottky", "--va", "1e-30"}, colors::Red},
        {{"profile", "schottky", "--va", "-2"}, colors::Blue},
        {{"profile", "graded", "--va", "0"}, colors::Red},
        {{"profile", "graded", "--va", "-3"}, colors::Blue},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args);
        ASSERT_EQ(cl.action, CommandLine::Action::Command) << cl.error;
        const Result r = run(cl.request);
        const ProfilePlotData d
            = profilePlotData(profileTable(cl.request, r, builtInConditions(cl.builtIn), depletion::ProfileOptions{}));
        ASSERT_EQ(d.curves.size(), 2u) << c.args[1] << " " << c.args.back();
        EXPECT_EQ(d.curves[0].color, colors::Black) << c.args[1] << " " << c.args.back();
        EXPECT_EQ(d.curves[1].color, c.bias) << c.args[1] << " " << c.args.back();
        if (!cl.request.kind->drawsDiagram)
            continue;
        // The diagram's own pens: its applied voltage in the same colour.
        const std::vector<Color> drawn = colorsDrawn(r.strokes);
        const Color other = c.bias == colors::Red ? colors::Blue : colors::Red;
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), c.bias), drawn.end()) << c.args[1] << " " << c.args.back();
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), other), drawn.end()) << c.args[1] << " " << c.args.back();
    }
}

// The plot's maximum field and charge are the shape's own: a graded layer's
// field peaks at 3V/2W, not at the abrupt layers' 2V/W.
TEST(calc_profile, plot_takes_the_graded_shapes_field_and_charge)
{
    const ProfileTable t = profileOf({"profile", "graded", "--gradient", "1e20", "--vbi", "0.7", "--va", "-3"});
    const ProfilePlotData d = profilePlotData(t);
    ASSERT_EQ(d.curves.size(), 2u);
    for (std::size_t s = 0; s < 2; ++s) {
        const depletion::Layer& l = t.layers[s];
        EXPECT_EQ(d.curves[s].emax, depletion::quantity(l, "emax")) << s;
        EXPECT_EQ(d.curves[s].charge, depletion::quantity(l, "charge")) << s;
        EXPECT_NEAR(d.curves[s].emax * 100 * l.width / l.v, 1.5, 1e-12) << s;
    }
}
