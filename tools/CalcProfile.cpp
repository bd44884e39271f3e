#include "tools/CalcProfile.h"

#include "common/NumberText.h"
#include "tools/CalcBuiltIn.h"
#include "tools/CalcCommands.h"
#include "tools/CalcImages.h"
#include "tools/CalcPhysicsOptions.h"
#include "tools/JsonWriter.h"
#include "tools/TextBuffer.h"

#include <cmath>
#include <iostream>

namespace kav::calc {

namespace {

// A profile column: its key stem, unit key and value in that unit.
struct Column {
    const char* stem;
    const char* unitKey;
    double (*value)(const depletion::ProfileSample& s);
};
constexpr Column kColumns[] = {
    {"rho", "C_per_cm3", [](const depletion::ProfileSample& s) { return s.rho / 1e6; }},
    {"field", "V_per_cm", [](const depletion::ProfileSample& s) { return s.field / 100; }},
    {"potential", "V", [](const depletion::ProfileSample& s) { return s.potential; }},
    {"ec", "eV", [](const depletion::ProfileSample& s) { return s.ec; }},
    {"ev", "eV", [](const depletion::ProfileSample& s) { return s.ev; }},
};

double nm(double m)
{
    return m * 1e9;
}

std::string number(double v)
{
    return textFromNumber(v);
}

// A positive whole number of at most six digits.
std::optional<std::size_t> count(const std::string& text)
{
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(text));
}

// What the CSV comments and the JSON say of each layer and the grid.
struct Fact {
    std::string key, text;
};

std::vector<Fact> facts(const ProfileTable& t)
{
    std::vector<Fact> f;
    f.push_back({"reference", t.kind->shape->reference});
    f.push_back({"material", t.material});
    f.push_back({"temperature_K", number(t.temperature)});
    f.push_back({"band_gap_eV", number(t.bandGap)});
    for (std::size_t s = 0; s < t.layers.size() && s < std::size(kLayerStates); ++s) {
        const depletion::Layer& l = t.layers[s];
        const std::string infix = kLayerStates[s].infix;
        f.push_back({"v" + infix + "_V", number(l.v)});
        f.push_back({"w" + infix + "_nm", number(nm(l.width))});
        f.push_back({"emax" + infix + "_V_per_cm", number(depletion::quantity(l, "emax"))});
        f.push_back({"charge" + infix + "_C_per_cm2", number(depletion::quantity(l, "charge"))});
        std::string edges;
        for (double b : l.shape->boundaries(l))
            edges += (edges.empty() ? "" : " ") + number(nm(b));
        f.push_back({"boundaries" + infix + "_nm", edges});
    }
    return f;
}

std::string csvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + csvField(fields[i]);
    return line + "\n";
}

// The 15-digit text as a JSON number (it is one, in the display's form), or
// null where the value is not finite.
void jsonNumberText(JsonWriter& w, double v)
{
    if (!std::isfinite(v)) {
        w << "null";
        return;
    }
    NumberTextBuffer buffer;
    w << textFromNumber(v, buffer);
}

} // namespace

depletion::ProfileOptions profileOptions(const ProfileRequest& r, std::string& error)
{
    depletion::ProfileOptions o;
    o.points = kDefaultProfilePoints;
    if (r.points) {
        const std::optional<std::size_t> n = count(*r.points);
        if (!n || *n < depletion::kMinProfilePoints || *n > depletion::kMaxProfilePoints) {
            error = "--points takes a whole number from " + std::to_string(depletion::kMinProfilePoints) + " to "
                    + std::to_string(depletion::kMaxProfilePoints) + ", not '" + *r.points + "'";
            return o;
        }
        o.points = *n;
    }
    if (r.range) {
        const std::size_t colon = r.range->find(':');
        const std::optional<double> from
            = colon == std::string::npos ? std::nullopt : optionNumber(r.range->substr(0, colon));
        const std::optional<double> to
            = colon == std::string::npos ? std::nullopt : optionNumber(r.range->substr(colon + 1));
        if (!from || !to || !(*from < *to) || !std::isfinite(*from) || !std::isfinite(*to)) {
            error = "--range takes A:B in nm with A below B, not '" + *r.range + "'";
            return o;
        }
        o.from = *from / 1e9;
        o.to = *to / 1e9;
    }
    return o;
}

std::vector<std::string> profileColumns()
{
    std::vector<std::string> columns{"x_nm"};
    for (const LayerState& s : kLayerStates)
        for (const Column& c : kColumns)
            columns.push_back(std::string(c.stem) + s.infix + "_" + c.unitKey);
    return columns;
}

std::string profileCsv(const ProfileTable& t)
{
    std::string out = csvLine(profileColumns());
    for (std::size_t i = 0; i < t.profile.x.size(); ++i) {
        std::vector<std::string> row{number(nm(t.profile.x[i]))};
        for (const auto& layer : t.profile.layers)
            for (const Column& c : kColumns)
                row.push_back(number(c.value(layer[i])));
        out += csvLine(row);
    }
    // What was profiled follows as comment lines, as a sweep's fit does.
    for (const Fact& f : facts(t))
        out += "# " + f.key + "," + csvField(f.text) + "\n";
    for (const Annex& a : t.annexes) {
        std::vector<std::string> header, row;
        appendAnnexCsv({a}, header, row);
        for (std::size_t i = 0; i < header.size(); ++i)
            out += "# " + header[i] + "," + csvField(row[i]) + "\n";
    }
    return out;
}

std::string profileJson(const ProfileTable& t)
{
    const std::vector<std::string> columns = profileColumns();
    const std::vector<Fact> fs = facts(t);
    TextBuffer out;
    std::size_t room = 256 + annexJsonRoom(t.annexes);
    for (const Fact& f : fs)
        room += JsonWriter::stringRoom(f.key) + JsonWriter::stringRoom(f.text) + 2;
    for (const std::string& c : columns)
        room += JsonWriter::stringRoom(c) + 1;
    JsonWriter head(out.reserve(room));
    head << "{\"kind\":";
    head.string(t.kind->name);
    if (t.type) {
        head << ",\"type\":";
        head.string(t.type->name);
    }
    head << ",\"status\":\"ok\"";
    for (const Fact& f : fs) {
        head << ',';
        head.key(f.key).string(f.text);
    }
    writeAnnexJson(head, t.annexes);
    head << ",\"columns\":[";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i)
            head << ',';
        head.string(columns[i]);
    }
    head << "],\"rows\":[";
    out.commit(head.end());

    const std::size_t rowRoom
        = (t.profile.layers.size() * std::size(kColumns) + 1) * (sizeof(NumberTextBuffer) + 1) + 4;
    for (std::size_t i = 0; i < t.profile.x.size(); ++i) {
        JsonWriter w(out.reserve(rowRoom));
        w << (i ? ",[" : "[");
        jsonNumberText(w, nm(t.profile.x[i]));
        for (const auto& layer : t.profile.layers)
            for (const Column& c : kColumns) {
                w << ',';
                jsonNumberText(w, c.value(layer[i]));
            }
        w << ']';
        out.commit(w.end());
    }
    JsonWriter tail(out.reserve(8));
    tail << "]}\n";
    out.commit(tail.end());
    return out.str();
}

ProfilePlotData profilePlotData(const ProfileTable& t)
{
    ProfilePlotData d;
    d.title = t.kind->title;
    if (t.type)
        d.title += std::string(", ") + t.type->label;
    d.reference = std::string("relative to ") + t.kind->shape->reference;
    d.x = nanometres(t.profile.x);
    for (std::size_t s = 0; s < t.layers.size(); ++s) {
        ProfileCurve c = profileCurve(t.layers[s], t.profile.layers[s]);
        // The band diagram's colours: black at equilibrium, the kind's red
        // (forward) or blue (reverse) under the applied voltage.
        const bool bias = s > 0;
        c.name = bias ? "Va = " + number(t.va) + " V" : "equilibrium";
        c.color = bias ? t.kind->biasColor(t.va) : colors::Black;
        d.curves.push_back(std::move(c));
    }
    return d;
}

ProfileTable profileTable(const Request& request, const Result& result, const semiconductor::Conditions& conditions,
                          depletion::ProfileOptions options)
{
    ProfileTable t;
    t.kind = request.kind;
    t.type = request.type;
    t.layers = result.layers;
    if (const KindInput* va = request.kind->findInput(InputRole::AppliedVoltage))
        t.va = optionNumber(request.texts[static_cast<std::size_t>(va - request.kind->inputs.data())]).value_or(0);
    t.material = conditions.material.label;
    t.temperature = conditions.temperature;
    t.bandGap = semiconductor::bandGap(conditions.material, conditions.temperature);
    options.bandGap = t.bandGap;
    t.profile = depletion::sampleProfile(t.layers, options);
    return t;
}

ExitStatus profileCommand(const CommandLine& cl)
{
    if (!cl.plotFile.empty() && imageModulePath().empty())
        return usageError("--plot needs the image module " + std::string(kImageModuleName)
                          + ", which is not installed (a build without Qt has none)");
    std::string error;
    depletion::ProfileOptions options = profileOptions(cl.profile, error);
    if (!error.empty())
        return usageError(error);

    Request request = cl.request;
    // A kind whose Run reads the material and the temperature itself gives
    // them to the band edges too.
    BuiltInOptions given = cl.builtIn;
    const DiodeKind& kind = *request.kind;
    if (const KindInput* material = kind.findInput(InputRole::Material))
        given.material = request.texts[static_cast<std::size_t>(material - kind.inputs.data())];
    if (const KindInput* temperature = kind.findInput(InputRole::Temperature))
        given.temperature = request.texts[static_cast<std::size_t>(temperature - kind.inputs.data())];
    std::vector<Annex> annexes;
    semiconductor::Conditions conditions;
    try {
        if (cl.builtIn.fromDoping)
            annexes.push_back(applyBuiltIn(request, cl.builtIn));
        conditions = builtInConditions(given);
        semiconductor::bandGap(conditions.material, conditions.temperature); // before the Run: it can fail
    } catch (const BuiltInError& e) {
        std::cerr << "kavrelon-calc: " << e.key() << ": " << terminalSafe(e.what()) << '\n';
        return ExitStatus::Error;
    } catch (const semiconductor::SemiconductorError& e) {
        std::cerr << "kavrelon-calc: bad_parameter: " << terminalSafe(e.what()) << '\n';
        return ExitStatus::Error;
    }
    reportWarnings(annexes);

    const Result result = run(request, false);
    for (const std::string& line : diagnosticLines(result))
        std::cerr << "kavrelon-calc: " << line << '\n';
    if (result.status != Status::Ok)
        return exitStatus(result.status);
    ProfileTable t = profileTable(request, result, conditions, options);
    t.annexes = std::move(annexes);

    const bool written = writeOut(cl.format == Format::Json ? profileJson(t) : profileCsv(t));
    if (!written)
        return ExitStatus::CannotWrite;
    if (!cl.plotFile.empty() && !writeProfilePlot(profilePlotData(t), cl.plotFile, error)) {
        std::cerr << "kavrelon-calc: cannot write " << terminalSafe(cl.plotFile) << ": " << terminalSafe(error) << '\n';
        return ExitStatus::CannotWrite;
    }
    return ExitStatus::Computed;
}

std::string profileHelp()
{
    return R"(profile makes one Run and writes, across its two depletion layers
(equilibrium and applied voltage) on one grid, the charge density rho
(C/cm3), the field E (V/cm; negative, from n to p), the potential phi (V)
and the band edges Ec = -phi and Ev = Ec - Eg (eV), relative to where phi = 0
(pn: the p-side bulk; schottky: the semiconductor's bulk), Eg that of
--material at --temperature (default si, 300 K). The grid holds the evenly
spaced points and, exactly, the junction and every layer edge; where rho
jumps x appears twice, the limit from the left and then from the right.
Columns: x_nm, then rho0_C_per_cm3, field0_V_per_cm, potential0_V, ec0_eV,
ev0_eV at equilibrium and the same with "_bias" under the applied voltage;
CSV (default) ends with "# key,value" lines (reference, band gap, each
layer's V, W, |E|max, charge and edges), JSON holds them as members with
"columns" and "rows". --plot draws the four panels stacked: equilibrium in
black, the applied voltage in red (forward) or blue (reverse), 0 V as the
kind's band diagram draws it (pn red, Schottky blue).
Without --vbi-from-doping the Run reads --vbi, and --material and
--temperature give the band gap alone.
A graded junction's band edges take its own --material and --temperature.
)";
}

} // namespace kav::calc
