#include "tools/CalcBuiltIn.h"

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/NumberText.h"
#include "tools/CalcCommands.h"
#include "tools/CalcPhysicsOptions.h"
#include "tools/JsonWriter.h"
#include "tools/TextBuffer.h"

#include <iostream>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kav::calc {

namespace {

using semiconductor::Barrier;
using semiconductor::DopingType;
using semiconductor::Material;
using semiconductor::Problem;
using semiconductor::SemiconductorError;

constexpr const char* kDefaultMaterial = "si";
constexpr const char* kCustomMaterial = "custom";

// A material's values that options may give instead of its table's.
struct MaterialValue {
    const char* option;
    std::optional<std::string> BuiltInOptions::*text;
    double Material::*field;
    bool customNeeds; // a custom material has no value of its own
};
constexpr MaterialValue kMaterialValues[] = {
    {"eg0", &BuiltInOptions::eg0, &Material::eg0, true},
    {"alpha", &BuiltInOptions::alpha, &Material::alpha, false},
    {"beta", &BuiltInOptions::beta, &Material::beta, false},
    {"affinity", &BuiltInOptions::affinity, &Material::affinity, false},
    {"nc300", &BuiltInOptions::nc, &Material::nc300, true},
    {"nv300", &BuiltInOptions::nv, &Material::nv300, true},
};

double numberOrThrow(const std::string& text, const std::string& what)
{
    const std::optional<double> v = optionNumber(text);
    if (!v)
        throw BuiltInError("not_a_number", what + " '" + text + "' is not a number");
    return *v;
}

const char* problemKey(Problem problem)
{
    switch (problem) {
    case Problem::Temperature:
        return "temperature_out_of_range";
    case Problem::Material:
        return "unknown_material";
    case Problem::NiModel:
        return "bad_ni";
    case Problem::Parameter:
        return "bad_parameter";
    case Problem::Density:
        return "bad_density";
    case Problem::Barrier:
        return "bad_barrier";
    case Problem::NoBuiltInPotential:
        return "no_built_in_potential";
    }
    return "error";
}

// "si, ge, gaas or custom"
std::string materialOptionChoices()
{
    std::string names;
    for (const Material& m : semiconductor::materials())
        names += std::string(m.name) + ", ";
    return names.substr(0, names.size() - 2) + " or " + kCustomMaterial;
}

bool isCustom(const BuiltInOptions& o)
{
    return o.material && *o.material == kCustomMaterial;
}

// The table's material, or nullptr for a custom one or an unknown name.
const Material* tableMaterial(const BuiltInOptions& o)
{
    return semiconductor::findMaterial(o.material.value_or(kDefaultMaterial));
}

// The density inputs the chosen type reads: where each role is, or nullptr.
struct Densities {
    const KindInput* donor = nullptr;
    const KindInput* acceptor = nullptr;
    std::size_t donorAt = 0, acceptorAt = 0;
    int count() const { return (donor != nullptr) + (acceptor != nullptr); }
};

Densities densitiesOf(const DiodeKind& kind, const KindType* type)
{
    Densities d;
    for (std::size_t i = 0; i < kind.inputs.size(); ++i) {
        const KindInput& input = kind.inputs[i];
        if (!kind.reads(input, type))
            continue;
        if (input.role == InputRole::DonorDensity) {
            d.donor = &input;
            d.donorAt = i;
        } else if (input.role == InputRole::AcceptorDensity) {
            d.acceptor = &input;
            d.acceptorAt = i;
        }
    }
    return d;
}

// Whether a type of `kind` (or the kind, without types) reads `count`
// densities.
bool someTypeReads(const DiodeKind& kind, bool (*count)(int densities))
{
    if (kind.types.empty())
        return count(densitiesOf(kind, nullptr).count());
    for (const KindType& type : kind.types)
        if (count(densitiesOf(kind, &type).count()))
            return true;
    return false;
}

} // namespace

bool takesDoping(const DiodeKind& kind)
{
    return someTypeReads(kind, [](int n) { return n > 0; });
}

bool takesBarrier(const DiodeKind& kind)
{
    return someTypeReads(kind, [](int n) { return n == 1; });
}

std::optional<double> optionNumber(const std::string& text)
{
    try {
        return toDouble(numberFromText(text));
    } catch (const Exception&) {
        return std::nullopt;
    }
}

bool BuiltInOptions::describesMaterial() const
{
    if (material || temperature || niModel || barrier || workFunction)
        return true;
    for (const MaterialValue& v : kMaterialValues)
        if (this->*v.text)
            return true;
    return false;
}

std::string builtInUsageError(const DiodeKind& kind, const KindType* type, const BuiltInOptions& o)
{
    if (o.material && !isCustom(o) && tableMaterial(o) == nullptr)
        return "--material takes " + materialOptionChoices() + ", not '" + *o.material + "'";

    const std::pair<const char*, const std::optional<std::string>*> numbers[] = {
        {"temperature", &o.temperature},
        {"barrier", &o.barrier},
        {"work-function", &o.workFunction},
        {"eg0", &o.eg0},
        {"alpha", &o.alpha},
        {"beta", &o.beta},
        {"affinity", &o.affinity},
        {"nc300", &o.nc},
        {"nv300", &o.nv},
    };
    for (const auto& [name, text] : numbers)
        if (*text && !optionNumber(**text))
            return "--" + std::string(name) + " takes a number, not '" + **text + "'";

    if (isCustom(o)) {
        // Its band gap needs Eg(0); its built-in potential Nc, Nv and nᵢ too.
        if (!o.eg0)
            return "--material custom needs --eg0 (and --alpha and --beta unless 0)";
        for (const MaterialValue& v : kMaterialValues)
            if (o.fromDoping && v.customNeeds && !(o.*v.text))
                return "--material custom needs --eg0, --nc300 and --nv300 (and --ni-model with nᵢ at 300 K in cm-3)";
        if (o.fromDoping && (!o.niModel || !optionNumber(*o.niModel)))
            return "--material custom needs --ni-model with nᵢ at 300 K in cm-3 (a number)";
    } else if (o.niModel) {
        const Material& m = *tableMaterial(o);
        if (semiconductor::findNiModel(m, *o.niModel) == nullptr && !optionNumber(*o.niModel))
            return "--ni-model takes " + semiconductor::niModelNames(m) + " (for " + m.label
                   + ") or nᵢ at 300 K in cm-3, not '" + *o.niModel + "'";
    }

    const Densities d = densitiesOf(kind, type);
    if (!o.fromDoping)
        return "";
    if (d.count() == 0)
        return std::string("the diffusion potential from the doping needs a donor or an acceptor density; ") + kind.name
               + " has none";
    const bool barrier = o.barrier || o.workFunction;
    if (d.count() == 2 && barrier)
        return "--barrier and --work-function are for a Schottky junction";
    if (d.count() == 1 && !barrier)
        return "the Schottky barrier is missing: give --barrier V (the barrier height) or --work-function EV (the "
               "metal's, with the material's electron affinity or --affinity EV)";
    if (o.barrier && o.workFunction)
        return "give --barrier or --work-function, not both";
    return "";
}

semiconductor::Conditions builtInConditions(const BuiltInOptions& o)
{
    Material material = isCustom(o) ? semiconductor::customMaterial(0, 0, 0, std::numeric_limits<double>::quiet_NaN(),
                                                                    std::numeric_limits<double>::quiet_NaN(), 0, 0)
                                    : *tableMaterial(o);
    for (const MaterialValue& v : kMaterialValues)
        if (o.*v.text)
            material.*v.field = numberOrThrow(*(o.*v.text), std::string("--") + v.option);
    const double temperature
        = o.temperature ? numberOrThrow(*o.temperature, "--temperature") : semiconductor::kReferenceTemperature;

    // A custom material without nᵢ has its band gap alone.
    double ni300 = std::numeric_limits<double>::quiet_NaN();
    if (const semiconductor::NiModel* model = o.niModel ? semiconductor::findNiModel(material, *o.niModel) : nullptr)
        ni300 = model->ni300;
    else if (o.niModel)
        ni300 = numberOrThrow(*o.niModel, "--ni-model");
    else if (!material.niModels.empty())
        ni300 = semiconductor::defaultNiModel(material).ni300;
    return semiconductor::Conditions{material, temperature, ni300};
}

BuiltInReport computeBuiltIn(const Request& request, const BuiltInOptions& o)
{
    const DiodeKind& kind = *request.kind;
    const Densities d = densitiesOf(kind, request.type);
    try {
        BuiltInReport r;
        r.conditions = builtInConditions(o);
        const semiconductor::NiModel* model
            = o.niModel ? semiconductor::findNiModel(r.conditions.material, *o.niModel) : nullptr;
        if (!o.niModel)
            model = &semiconductor::defaultNiModel(r.conditions.material);
        r.niChoice = model ? model->name : "given";
        r.niSource = model ? model->source : "the value given";
        if (d.donor)
            r.nd = numberOrThrow(request.texts[d.donorAt], std::string("the ") + d.donor->meaning);
        if (d.acceptor)
            r.na = numberOrThrow(request.texts[d.acceptorAt], std::string("the ") + d.acceptor->meaning);

        if (d.count() == 2) {
            r.potential = semiconductor::pnBuiltInPotential(r.conditions, *r.na, *r.nd);
        } else {
            r.barrier = o.barrier ? Barrier::height(numberOrThrow(*o.barrier, "--barrier"))
                                  : Barrier::fromWorkFunction(numberOrThrow(*o.workFunction, "--work-function"));
            const bool n = d.donor != nullptr;
            r.potential = semiconductor::schottkyBuiltInPotential(r.conditions, n ? DopingType::N : DopingType::P,
                                                                  n ? *r.nd : *r.na, *r.barrier);
        }
        r.vbiText = textFromNumber(r.potential.vbi);
        return r;
    } catch (const SemiconductorError& e) {
        throw BuiltInError(problemKey(e.problem()), e.what());
    }
}

Annex builtInAnnex(const BuiltInReport& r, const std::string& member, const std::string& prefix,
                   const std::string& title)
{
    Annex a;
    a.member = member;
    a.csvPrefix = prefix;
    a.title = title;
    a.hasWarnings = true;
    const auto add = [&a](const char* key, const char* label, std::string text, const char* unit) {
        a.values.push_back({key, label, std::move(text), unit});
    };
    const auto number = [](double v) { return textFromNumber(v); };
    const semiconductor::BandValues& b = r.potential.bands;
    add("material", "material", r.conditions.material.label, "");
    add("temperature_K", "temperature", number(b.temperature), "K");
    add("ni_model", "ni model", r.niChoice, "");
    add("ni_source", "ni source", r.niSource, "");
    add("ni300_cm3", "ni at 300 K", number(r.conditions.ni300), "cm-3");
    add("ni_cm3", "ni at the temperature", number(b.ni), "cm-3");
    add("eg_eV", "band gap Eg", number(b.bandGap), "eV");
    add("kT_q_V", "kT/q", number(b.thermalVoltage), "V");
    add("nc_cm3", "Nc at the temperature", number(b.nc), "cm-3");
    add("nv_cm3", "Nv at the temperature", number(b.nv), "cm-3");
    if (r.na)
        add("na_cm3", "acceptor density Na", number(*r.na), "cm-3");
    if (r.nd)
        add("nd_cm3", "donor density Nd", number(*r.nd), "cm-3");
    if (r.barrier) {
        if (r.barrier->kind == Barrier::Kind::Height) {
            add("barrier_from", "barrier from", "height", "");
        } else {
            add("barrier_from", "barrier from", "work function", "");
            add("work_function_eV", "metal work function", number(r.barrier->value), "eV");
            add("affinity_eV", "electron affinity", number(r.potential.affinity), "eV");
        }
        add("barrier_V", "barrier height", number(r.potential.barrier), "V");
    }
    add("vbi_V", "diffusion potential Vbi", r.vbiText, "V");
    for (const semiconductor::DegeneracyWarning& w : r.potential.warnings)
        a.warnings.push_back("degenerate doping: " + w.text() + "; the formula no longer holds");
    return a;
}

Annex applyBuiltIn(Request& request, const BuiltInOptions& options)
{
    const BuiltInReport report = computeBuiltIn(request, options);
    if (const KindInput* vbi = request.kind->findInput(InputRole::DiffusionPotential))
        request.texts[static_cast<std::size_t>(vbi - request.kind->inputs.data())] = report.vbiText;
    return builtInAnnex(report, "vbi_from_doping", "vbi_from_doping_", "diffusion potential from the doping");
}

void reportWarnings(const std::vector<Annex>& annexes)
{
    for (const Annex& a : annexes)
        for (const std::string& w : a.warnings)
            std::cerr << "kavrelon-calc: warning: " << terminalSafe(w) << '\n';
}

std::string vbiTable(const Request& request, const Annex& annex)
{
    std::string title = request.kind->title;
    if (request.type)
        title += std::string(", ") + request.type->label;
    return title + ": diffusion potential from the doping\n" + annexTable({annex}, 0);
}

std::string vbiJson(const Request& request, const Annex& annex)
{
    TextBuffer out;
    JsonWriter w(out.reserve(128 + JsonWriter::stringRoom(request.kind->name) + annexJsonRoom({annex})));
    w << "{\"kind\":";
    w.string(request.kind->name);
    if (request.type) {
        w << ",\"type\":";
        w.string(request.type->name);
    }
    w << ",\"status\":\"ok\"";
    writeAnnexJson(w, {annex});
    w << "}\n";
    out.commit(w.end());
    return out.str();
}

std::string vbiCsv(const Request& request, const Annex& annex)
{
    std::vector<std::string> header, row;
    if (request.type) {
        header.push_back("type");
        row.push_back(request.type->name);
    }
    appendAnnexCsv({annex}, header, row);
    std::string out;
    for (const auto* fields : {&header, &row}) {
        for (std::size_t i = 0; i < fields->size(); ++i)
            out += (i ? "," : "") + csvField((*fields)[i]);
        out += "\n";
    }
    return out;
}

ExitStatus vbiCommand(const CommandLine& cl)
{
    Annex annex;
    try {
        annex = builtInAnnex(computeBuiltIn(cl.request, cl.builtIn), "vbi_from_doping", "", "");
    } catch (const BuiltInError& e) {
        std::cerr << "kavrelon-calc: " << e.key() << ": " << terminalSafe(e.what()) << '\n';
        return ExitStatus::Error;
    }
    const std::string text = cl.format == Format::Json  ? vbiJson(cl.request, annex)
                             : cl.format == Format::Csv ? vbiCsv(cl.request, annex)
                                                        : vbiTable(cl.request, annex);
    const bool written = writeOut(text);
    reportWarnings({annex});
    return written ? ExitStatus::Computed : ExitStatus::CannotWrite;
}

namespace {

// A density for reading: "9.65e9", "1e10".
std::string shortDensity(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", v);
    const char* e = std::strchr(text, 'e');
    std::string mantissa(text, static_cast<std::size_t>(e - text));
    while (mantissa.back() == '0')
        mantissa.pop_back();
    if (mantissa.back() == '.')
        mantissa.pop_back();
    return mantissa + "e" + std::to_string(std::atoi(e + 1));
}

} // namespace

std::string vbiHelp()
{
    using namespace semiconductor;
    const auto number = [](double v) { return textFromNumber(v); };
    std::string materials, models;
    for (const Material& m : semiconductor::materials()) {
        materials += "  " + std::string(m.name) + std::string(6 - std::string_view(m.name).size(), ' ') + "Eg(0) "
                     + number(m.eg0) + " eV, alpha " + number(m.alpha) + " eV/K, beta " + number(m.beta) + " K, chi "
                     + number(m.affinity) + " eV,\n        Nc " + shortDensity(m.nc300) + ", Nv "
                     + shortDensity(m.nv300) + " cm-3 (epsr " + number(m.epsR) + ")\n";
        models += "  " + std::string(m.name) + ":";
        for (const NiModel& n : m.niModels)
            models += std::string(&n == m.niModels.data() ? " " : ";\n        ") + n.name + " " + shortDensity(n.ni300)
                      + " (" + n.source + ")";
        models += "\n";
    }
    return R"(vbi computes the diffusion (built-in) potential from the doping and the
temperature and prints it with ni(T), Eg(T), kT/q, Nc(T) and Nv(T). pn reads
--na and --nd: Vbi = (kT/q) ln(Na Nd / ni^2). schottky reads the type's
density and the barrier: n-type Vbi = PhiBn - (kT/q) ln(Nc/Nd), p-type
Vbi = PhiBp - (kT/q) ln(Nv/Na), the barrier height given (--barrier) or by
Schottky-Mott from the metal's work function: PhiBn = phim - chi,
PhiBp = Eg/q + chi - phim. Densities in cm-3, read as the Run reads them.
Constants: k = 1.380649e-23 J/K, q = 1.602e-19 C (the Runs' value), so
kT/q = 0.0258548501872659 V at 300 K.
Eg(T) = Eg(0) - alpha T^2 / (T + beta) (Varshni); Nc and Nv scale as
(T/300)^(3/2); ni(T) = ni(300) (T/300)^(3/2)
exp(-(Eg(T)/kT - Eg(300)/k300)/2), anchored at the chosen ni(300), which it
gives exactly at 300 K.
Materials (Sze & Ng 2007; Varshni parameters of Thurmond 1975; custom takes
--eg0, --nc300, --nv300 and --ni-model N, and --affinity for a work function):
)" + materials
           + "ni at 300 K in cm-3 (--ni-model; the first is the default):\n" + models
           + R"(A density above 0.05 Nc (donors) or 0.05 Nv (acceptors) at the temperature
is degenerate: a warning (on standard error and in the output), not an
error. Vbi <= 0, a temperature outside 50 K to 1000 K or a density that is
not positive end with exit status 4 and a line "kavrelon-calc: KEY: TEXT".
Output: the values in the table, one JSON object ("vbi_from_doping" holds
the values as texts and "warnings"), or a CSV header and row.
)";
}

} // namespace kav::calc
