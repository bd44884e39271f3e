#include "tools/CalcCommandLine.h"

#include <algorithm>
#include <set>

namespace kav::calc {

namespace {

enum Command : unsigned { kRunCommand = 1, kSweepCommand = 2 };

// What a parse has seen besides the values it stores.
struct Seen {
    bool json = false;
    bool format = false;
    bool noDrawing = false;
};

// An option other than the inputs and the type of a kind: its name, whether
// it takes a value, the commands that take it, and what it does (an error
// text, or empty).
struct Option {
    const char* name;
    bool takesValue;
    unsigned commands;
    std::string (*apply)(CommandLine& cl, Seen& seen, const std::string& value);
};

bool endsWith(std::string text, std::string_view suffix)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// --png FILE, --svg FILE: the band diagram into a file.
template <PictureFormat format>
std::string addPicture(CommandLine& cl, Seen&, const std::string& value)
{
    if (value.empty())
        return std::string(format == PictureFormat::Svg ? "--svg" : "--png") + " takes a file name";
    cl.pictures.push_back({format, value});
    return "";
}

const Option kOptions[] = {
    {"format", true, kRunCommand | kSweepCommand,
     [](CommandLine& cl, Seen& seen, const std::string& value) -> std::string {
         const Writer* w = findWriter(value);
         if (w == nullptr)
             return "--format takes table, json or csv, not '" + value + "'";
         cl.format = w->format;
         seen.format = true;
         return "";
     }},
    {"json", false, kRunCommand | kSweepCommand,
     [](CommandLine& cl, Seen& seen, const std::string&) -> std::string {
         cl.format = Format::Json;
         seen.json = true;
         return "";
     }},
    {"no-drawing", false, kRunCommand,
     [](CommandLine& cl, Seen& seen, const std::string&) -> std::string {
         cl.output.drawing = false;
         seen.noDrawing = true;
         return "";
     }},
    {"fit", false, kSweepCommand,
     [](CommandLine& cl, Seen&, const std::string&) -> std::string {
         cl.fit = true;
         return "";
     }},
    {"fit-range", true, kSweepCommand,
     [](CommandLine& cl, Seen&, const std::string& value) -> std::string {
         cl.fitRange = parseFitRange(value);
         cl.fit = true;
         return "";
     }},
    {"png", true, kRunCommand, &addPicture<PictureFormat::Png>},
    {"svg", true, kRunCommand, &addPicture<PictureFormat::Svg>},
    {"plot", true, kSweepCommand,
     [](CommandLine& cl, Seen&, const std::string& value) -> std::string {
         if (!endsWith(value, ".svg") && !endsWith(value, ".png"))
             return "--plot takes a file name ending in .svg or .png, not '" + value + "'";
         cl.plotFile = value;
         return "";
     }},
};

bool isHelp(const std::string& arg)
{
    return arg == "--help" || arg == "-h";
}

CommandLine usageError(std::string error)
{
    CommandLine cl;
    cl.action = CommandLine::Action::UsageError;
    cl.error = std::move(error);
    return cl;
}

CommandLine help()
{
    CommandLine cl;
    cl.action = CommandLine::Action::Help;
    return cl;
}

const Option* findOption(std::string_view name, unsigned command)
{
    for (const Option& o : kOptions)
        if (name == o.name && (o.commands & command) != 0)
            return &o;
    return nullptr;
}

// The options of one Run or sweep, after the subcommand (and the kind).
CommandLine parseOptions(CommandLine cl, std::span<const std::string> args, unsigned command,
                         const std::string& subcommand)
{
    const DiodeKind& kind = *cl.request.kind;
    const KindInput* voltage = voltageInput(kind);
    Seen seen;
    std::set<std::string> given;
    std::vector<const KindInput*> inputsGiven;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (isHelp(arg))
            return help();
        if (arg.rfind("--", 0) != 0)
            return usageError("unexpected argument '" + arg + "'");

        std::string name = arg.substr(2);
        std::string value;
        bool hasValue = false;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.erase(eq);
            hasValue = true;
        }
        const KindInput* input = kind.findInput(name);
        const bool isType = name == "type" && !kind.types.empty();
        const Option* option = input || isType ? nullptr : findOption(name, command);
        if (!input && !isType && !option)
            return usageError("unknown option '--" + name + "' for " + subcommand);
        if (!given.insert(name).second)
            return usageError("option '--" + name + "' given more than once");

        if (option && !option->takesValue) {
            if (hasValue)
                return usageError("option '--" + name + "' takes no value");
        } else if (!hasValue) {
            // No value starts with "--": such an argument is the next option,
            // so this one lacks its value.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return usageError("option '--" + name + "' needs a value");
            value = args[++i];
        }

        try {
            if (isType) {
                cl.request.type = kind.findType(value);
                if (!cl.request.type)
                    return usageError("--type takes " + typeNames(kind) + ", not '" + value + "'");
            } else if (input && command == kSweepCommand && input == voltage) {
                cl.range = parseVoltageRange(value);
            } else if (input) {
                cl.request.inputs[name] = value;
                inputsGiven.push_back(input);
            } else if (std::string error = option->apply(cl, seen, value); !error.empty()) {
                return usageError(error);
            }
        } catch (const SweepError& e) {
            return usageError(e.what());
        }
    }

    if (seen.json && seen.format)
        return usageError("give --format or --json, not both");
    if (command == kSweepCommand) {
        if (voltage == nullptr || cl.range.values.empty())
            return usageError("sweep needs --" + std::string(voltage ? voltage->name : "va") + " FROM:TO:STEP");
        if (!seen.json && !seen.format)
            cl.format = Format::Csv;
    }
    if (seen.noDrawing && cl.format != Format::Json)
        return usageError("--no-drawing applies to JSON output only");
    const KindType* type = chosenType(cl.request);
    for (const KindInput* input : inputsGiven) {
        if (!kind.reads(*input, type))
            return usageError("option '--" + std::string(input->name) + "' belongs to " + input->type + "-type (--type "
                              + input->type + "), not to " + type->name + "-type");
    }
    return cl;
}

// "  --area T   junction area, mm2 (default 0.1)" for every input of a kind.
std::string inputLines(const DiodeKind& kind)
{
    std::string out;
    for (const KindInput& input : kind.inputs) {
        std::string line = "  --" + std::string(input.name) + " T";
        line.resize(std::max<std::size_t>(line.size() + 2, 14), ' ');
        line += input.meaning;
        if (*input.unit)
            line += std::string(", ") + input.unit;
        line += std::string(" (default ") + input.defaultText;
        if (input.type)
            line += std::string("; read for ") + input.type + "-type only";
        out += line + ")\n";
    }
    return out;
}

} // namespace

CommandLine parseCommandLine(std::span<const std::string> args)
{
    if (args.empty())
        return usageError("no subcommand given");
    const std::string& sub = args[0];
    if (isHelp(sub))
        return help();
    if (sub == "--version") {
        CommandLine cl;
        cl.action = CommandLine::Action::Version;
        return cl;
    }

    CommandLine cl;
    if (sub == "batch") {
        for (const std::string& arg : args.subspan(1)) {
            if (isHelp(arg))
                return help();
            return usageError("batch takes no arguments, got '" + arg + "'");
        }
        cl.action = CommandLine::Action::Batch;
        return cl;
    }
    if (sub == "sweep") {
        if (args.size() < 2)
            return usageError("sweep needs a kind: " + kindNames());
        if (isHelp(args[1]))
            return help();
        cl.request.kind = findKind(args[1]);
        if (!cl.request.kind)
            return usageError("unknown kind '" + args[1] + "' for sweep (" + kindNames() + ")");
        cl.action = CommandLine::Action::Sweep;
        return parseOptions(std::move(cl), args.subspan(2), kSweepCommand, "sweep " + args[1]);
    }
    cl.request.kind = findKind(sub);
    if (!cl.request.kind)
        return usageError("unknown subcommand '" + sub + "'");
    cl.action = CommandLine::Action::Run;
    return parseOptions(std::move(cl), args.subspan(1), kRunCommand, sub);
}

std::string usageText()
{
    // One "Usage:" line and "or:" lines: the layout help2man makes the man
    // page's synopsis from.
    std::string synopsis, sweeps;
    const auto usageLine = [&synopsis](const std::string& line) {
        synopsis += (synopsis.empty() ? "Usage: " : "  or:  ") + line + "\n";
    };
    for (const DiodeKind* kind : diodeKinds()) {
        std::string types;
        for (const KindType& t : kind->types)
            types += (types.empty() ? " [--type " : "|") + std::string(t.name);
        if (!types.empty())
            types += "]";
        usageLine("kavrelon-calc " + std::string(kind->name) + types
                  + " [inputs] [--format table|json|csv] [--no-drawing] [--png FILE] [--svg FILE]");
        sweeps += "\n" + std::string(kind->title) + " (" + kind->name;
        if (!kind->types.empty())
            sweeps += "; --type " + typeNames(*kind) + ", default " + kind->types[0].name;
        sweeps += "):\n" + inputLines(*kind);
    }
    usageLine("kavrelon-calc sweep KIND --va FROM:TO:STEP [inputs] [--fit] [--fit-range A:B] "
              "[--format csv|json|table] [--plot FILE.svg|FILE.png]");
    usageLine("kavrelon-calc batch < requests.jsonl");
    usageLine("kavrelon-calc --help | --version");
    return synopsis + R"(
Runs the calculation of an analysis window once, without the window, and
prints its results; or runs it once per applied voltage (sweep); or answers
JSON requests line by line (batch).

Each T is the text of an input field, exactly as typed into the window and
read by the same number-entry rule (a text that is not a number ends the Run
with the window's error). The decimal separator is always '.', whatever the
locale. An option left out takes the window's default text. An input that
the chosen type does not read is a usage error.
)" + sweeps + R"(
Options may come in any order, as "--name T" or "--name=T"; "--va -5" works,
and a text starting with "--" needs the form "--name=T". Giving an option
twice is a usage error.

Output (--format, default table; --json is --format json):
  table  the result texts with labels and units (nm, pF), the pixel fields,
         the status and any message box
  json   one JSON object: {"kind", ["type",] "status": "ok"|"rejected"|"error",
         "results", "pixels", "messages": [{"kind", "text"}], "drawing":
         [operations in order]}; --no-drawing leaves "drawing" out
  csv    a header row and one row: the inputs as typed (empty where the
         type does not read them), status, the result texts, message
--png FILE and --svg FILE also write the band diagram as the window draws it
(its drawing surface: the client area's size, clipped by the controls of a
freshly opened window with the legend shown, the window's colours, line
styles and font), as PNG or as SVG with one path per line; a refused Run
gives the blank surface. Both may be given.
Each message box and error also goes to standard error as one line,
"kavrelon-calc: KEY: TEXT", KEY one of cannot_compute, sqrt_domain_error,
not_a_number, division_by_zero, invalid_operation, overflow, error.

sweep runs one Run per applied voltage FROM, FROM+STEP, ... up to TO (TO
included when the steps reach it; STEP may be negative), made by decimal
arithmetic on the texts, at most 100000 points. A refused or failed voltage
is a row with its status, and the sweep goes on. Columns: va_V, the width
under the applied voltage (and of each side where the kind has two), the
capacitance in pF, 1/C^2 in F^-2, status, message. Output: csv (default),
json or table.
  --fit          least-squares line of 1/C^2 against Va over the computed
                 points with Va <= 0: its intercept on the voltage axis (the
                 diffusion potential), the density of the lightly doped side
                 N = 2 / (q eps A^2 |slope|) in cm-3, and R^2 (in CSV as
                 comment lines starting with "#")
  --fit-range A:B  the fit over A <= Va <= B instead (implies --fit)
  --plot FILE    C-V and 1/C^2-V plots with the fitted line, as SVG or PNG
For a pn junction the density from the slope is Na*Nd/(Na+Nd), close to
the lighter doping only when the other side is much more heavily doped.

batch reads JSON Lines from standard input, one request per line:
  {"kind": "pn", "inputs": {"area": "0.1", "va": "-5"}}
  {"kind": "schottky", "type": "p", "inputs": {"na": "1e17"}}
("type" defaults to "n", missing inputs take their defaults, input values
must be strings, no member may be given twice, nesting is at most 8 levels)
and writes one JSON object per input line, in order. A line
that is not a valid request, an empty line included, gives
  {"status": "invalid_request", "error": "..."}
and the batch goes on.

Exit status: 0 computed, 3 rejected (applied voltage not below the diffusion
potential), 4 error (the Run ended with an error), 2 usage error, 1 output
cannot be written. A sweep exits 4 if any voltage failed, else 3 if any was
refused, else 0; 5 if the fit was asked for and could not be made. batch
exits 0 unless its input cannot be read or its output cannot be written (1).
)";
}

} // namespace kav::calc
