#include "tools/CalcPhysicsOptions.h"

#include "tools/CalcBuiltIn.h"
#include "tools/CalcProfile.h"
#include "tools/HelpText.h"

namespace kav::calc {

namespace {

template <std::optional<std::string> BuiltInOptions::*Text>
std::string storeBuiltIn(CommandLine& cl, OptionsSeen&, const std::string& value)
{
    cl.builtIn.*Text = value;
    return "";
}

template <std::optional<std::string> ProfileRequest::*Text>
std::string storeProfile(CommandLine& cl, OptionsSeen&, const std::string& value)
{
    cl.profile.*Text = value;
    return "";
}

// The name of an argument "--name" or "--name=value"; empty for anything else.
std::string optionName(const std::string& arg)
{
    if (arg.rfind("--", 0) != 0)
        return "";
    return arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
}

bool given(std::span<const std::string> args, std::string_view name)
{
    for (const std::string& arg : args)
        if (optionName(arg) == name)
            return true;
    return false;
}

// --vbi-from-doping's checks, and --vbi not given beside it.
std::string fromDopingError(const CommandLine& cl, std::span<const std::string> args)
{
    if (!cl.builtIn.fromDoping)
        return "";
    const KindInput* vbi = cl.request.kind->findInput(InputRole::DiffusionPotential);
    if (vbi != nullptr && given(args, vbi->name))
        return "give --" + std::string(vbi->name) + " or --vbi-from-doping, not both";
    return builtInUsageError(*cl.request.kind, cl.request.type, cl.builtIn);
}

// What a kind outside these scopes takes for its diffusion potential: its
// own input, with what the input says of itself.
std::string vbiInstead(const DiodeKind& kind)
{
    const KindInput* vbi = kind.findInput(InputRole::DiffusionPotential);
    if (vbi == nullptr)
        return "";
    return std::string(kind.name) + " takes --" + vbi->name + " T (" + vbi->meaning + "): see kavrelon-calc "
           + kind.name + " --help";
}

std::string barrierInstead(const DiodeKind& kind)
{
    return takesDoping(kind) ? std::string("the --vbi-from-doping of a ") + kind.title + " takes its densities alone"
                             : vbiInstead(kind);
}

} // namespace

const OptionScope kDopingScope{takesDoping, "for the diffusion potential from the doping and the temperature",
                               vbiInstead};
const OptionScope kBarrierScope{takesBarrier, "for the barrier of a metal contact, with --vbi-from-doping",
                                barrierInstead};

const Option kVbiFromDopingOption{"vbi-from-doping",
                                  false,
                                  "--vbi-from-doping",
                                  "the diffusion potential from the doping and\n"
                                  "the temperature (see vbi below) instead of --vbi:\n"
                                  "its 15-digit text is what the Run reads, and the\n"
                                  "output says what was computed from what",
                                  [](CommandLine& cl, OptionsSeen&, const std::string&) -> std::string {
                                      cl.builtIn.fromDoping = true;
                                      return "";
                                  },
                                  &kDopingScope};
const Option kMaterialOption{
    "material",   true, "--material M", "si (default), ge, gaas or custom", storeBuiltIn<&BuiltInOptions::material>,
    &kDopingScope};
const Option kTemperatureOption{"temperature",
                                true,
                                "--temperature T",
                                "in K, 50 to 1000 (default 300)",
                                storeBuiltIn<&BuiltInOptions::temperature>,
                                &kDopingScope};
const Option kNiModelOption{"ni-model",
                            true,
                            "--ni-model X",
                            "ni at 300 K: a source's name (below) or a number\nin cm-3 (default the first source)",
                            storeBuiltIn<&BuiltInOptions::niModel>,
                            &kDopingScope};
const Option kBarrierOption{
    "barrier",     true, "--barrier V", "Schottky barrier height, V", storeBuiltIn<&BuiltInOptions::barrier>,
    &kBarrierScope};
const Option kWorkFunctionOption{
    "work-function",
    true,
    "--work-function E",
    "the metal's work function, eV: the barrier by\nSchottky-Mott from it and the affinity",
    storeBuiltIn<&BuiltInOptions::workFunction>,
    &kBarrierScope};
const Option kAffinityOption{"affinity",
                             true,
                             "--affinity E",
                             "electron affinity, eV (default the material's)",
                             storeBuiltIn<&BuiltInOptions::affinity>,
                             &kBarrierScope};
const Option kEg0Option{"eg0",
                        true,
                        "--eg0 E",
                        "band gap at 0 K, eV (custom; or instead of the table's)",
                        storeBuiltIn<&BuiltInOptions::eg0>,
                        &kDopingScope};
const Option kAlphaOption{
    "alpha",      true, "--alpha A", "Varshni alpha, eV/K (custom default 0)", storeBuiltIn<&BuiltInOptions::alpha>,
    &kDopingScope};
const Option kBetaOption{
    "beta", true, "--beta B", "Varshni beta, K (custom default 0)", storeBuiltIn<&BuiltInOptions::beta>, &kDopingScope};
const Option kNcOption{"nc300",
                       true,
                       "--nc300 N",
                       "Nc at 300 K, cm-3 (custom; or instead of the table's)",
                       storeBuiltIn<&BuiltInOptions::nc>,
                       &kDopingScope};
const Option kNvOption{"nv300",
                       true,
                       "--nv300 N",
                       "Nv at 300 K, cm-3 (custom; or instead of the table's)",
                       storeBuiltIn<&BuiltInOptions::nv>,
                       &kDopingScope};
const Option kPointsOption{"points", true, "--points N", "evenly spaced grid points, 2 to 100000 (default 201)",
                           storeProfile<&ProfileRequest::points>};
const Option kRangeOption{"range", true, "--range A:B",
                          "x from A to B in nm (default: the layers with a\nquarter of the widest layer's width of "
                          "neutral region\non each side that has one)",
                          storeProfile<&ProfileRequest::range>};

std::string depletionHelp()
{
    return wrapped("Each computed Run also gives its depletion layers' maximum field |E| = 2 V/W (V/cm), the "
                   "charge per area on each side eps |E| (C/cm2), the capacitance per area eps/W (F/cm2) and, for "
                   "pn, the potential drop on the p side V Nd/(Na+Nd) and on the n side V Na/(Na+Nd) (V), with "
                   "V = Vbi at equilibrium and Vbi - Va under the applied voltage, from the Run's own widths and "
                   "inputs and its constants (q = 1.602e-19 C, eps0 = 8.854e-12 F/m): the JSON member "
                   "\"depletion\", CSV columns after \"message\" (emax0_V_per_cm, ..., emax_bias_V_per_cm, ...), "
                   "table lines after the results. For a graded junction |E| = q a W^2 / (8 eps) = 3 V / (2 W) and "
                   "the drop is V/2 on each side.");
}

std::string runBuiltInHelp()
{
    return wrapped(
        "--vbi-from-doping computes the diffusion potential from the doping and the temperature (see "
        "kavrelon-calc vbi --help for the formulas, the constants and the materials' values) and gives "
        "its 15-digit text to the Run in place of --vbi; --material, --temperature, --ni-model and, for "
        "a metal contact, --barrier or --work-function say how. The output adds what was computed from what; "
        "the Run's --epsr stays as given.");
}

std::string runPhysicsError(const CommandLine& cl, std::span<const std::string> args)
{
    if (!cl.builtIn.fromDoping && cl.builtIn.describesMaterial())
        return "--material, --temperature and the other semiconductor options need --vbi-from-doping";
    return fromDopingError(cl, args);
}

std::string vbiPhysicsError(const CommandLine& cl, std::span<const std::string> args)
{
    const DiodeKind& kind = *cl.request.kind;
    for (const std::string& arg : args) {
        const KindInput* input = kind.findInput(optionName(arg));
        if (input != nullptr && input->role != InputRole::DonorDensity && input->role != InputRole::AcceptorDensity)
            return "vbi reads the densities only, not --" + std::string(input->name);
    }
    CommandLine fromDoping = cl;
    fromDoping.builtIn.fromDoping = true;
    return builtInUsageError(kind, cl.request.type, fromDoping.builtIn);
}

std::string profilePhysicsError(const CommandLine& cl, std::span<const std::string> args)
{
    if (cl.format == Format::Table)
        return "profile writes csv (default) or json, not a table";
    std::string error;
    profileOptions(cl.profile, error);
    if (!error.empty())
        return error;
    // Without --vbi-from-doping the material and the temperature give the
    // band gap alone.
    const BuiltInOptions& b = cl.builtIn;
    if (!b.fromDoping && (b.niModel || b.barrier || b.workFunction || b.affinity || b.nc || b.nv))
        return "--ni-model, --barrier, --work-function, --affinity, --nc300 and --nv300 need --vbi-from-doping";
    if (!b.fromDoping)
        return builtInUsageError(*cl.request.kind, cl.request.type, b);
    return fromDopingError(cl, args);
}

} // namespace kav::calc
