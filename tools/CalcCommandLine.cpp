#include "tools/CalcCommandLine.h"

#include <algorithm>
#include <set>

namespace kav::calc {

namespace {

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
    if (sub == "pn")
        cl.request.kind = Kind::Pn;
    else if (sub == "schottky")
        cl.request.kind = Kind::Schottky;
    else
        return usageError("unknown subcommand '" + sub + "'");
    cl.action = CommandLine::Action::Run;

    std::set<std::string> seen;
    for (std::size_t i = 1; i < args.size(); ++i) {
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
        const bool isInput = findInput(cl.request.kind, name) != nullptr;
        const bool isType = name == "type" && cl.request.kind == Kind::Schottky;
        if (name != "json" && !isInput && !isType)
            return usageError("unknown option '--" + name + "' for " + sub);
        if (!seen.insert(name).second)
            return usageError("option '--" + name + "' given more than once");

        if (name == "json") {
            if (hasValue)
                return usageError("option '--json' takes no value");
            cl.json = true;
            continue;
        }
        if (!hasValue) {
            // No field text starting with "--" is a number; such an argument
            // is the next option, so this one lacks its value.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return usageError("option '--" + name + "' needs a value");
            value = args[++i];
        }
        if (isType) {
            if (value == "n")
                cl.request.type = SemiconductorType::N;
            else if (value == "p")
                cl.request.type = SemiconductorType::P;
            else
                return usageError("--type takes n or p, not '" + value + "'");
        } else {
            cl.request.inputs[name] = value;
        }
    }
    return cl;
}

std::string usageText()
{
    // One "Usage:" line and "or:" lines, the layout help2man makes the man
    // page's synopsis from.
    return R"(Usage: kavrelon-calc pn [--area T] [--epsr T] [--vbi T] [--nd T] [--na T] [--va T] [--json]
  or:  kavrelon-calc schottky [--type n|p] [--area T] [--vbi T] [--epsr T] [--nd T] [--na T] [--va T] [--json]
  or:  kavrelon-calc batch < requests.jsonl
  or:  kavrelon-calc --help | --version

Runs the pn-junction or Schottky-junction calculation of the analysis window
once, without the window, and prints its results.

Each T is the text of an input field, exactly as typed into the window and
read by the same number-entry rule (a text that is not a number ends the Run
with the window's error). The decimal separator is always '.', whatever the
locale. An option left out takes the window's default text:
  pn        --area 0.1 (mm2)  --epsr 11.8  --vbi 0.6 (V)  --nd 1e15 (cm-3)
            --na 1e18 (cm-3)  --va 0.5 (V, positive = forward)
  schottky  --type n  --area 0.1  --vbi 0.6  --epsr 11.8  --va 0.5
            --nd 1e16 (donors, read for n-type only)
            --na 1e16 (acceptors, read for p-type only)
Options may come in any order, as "--name T" or "--name=T"; "--va -5" works,
and a text starting with "--" needs the form "--name=T". Giving an option
twice is a usage error.

Output: a table of the result texts (nm, pF), the pixel fields, the status and
any message box; with --json one JSON object instead:
  {"kind", ["type",] "status": "ok"|"rejected"|"error", "results", "pixels",
   "messages": [{"kind", "text"}], "drawing": [operations in order]}

batch reads JSON Lines from standard input, one request per line:
  {"kind": "pn", "inputs": {"area": "0.1", "va": "-5"}}
  {"kind": "schottky", "type": "p", "inputs": {"na": "1e17"}}
("type" defaults to "n", missing inputs take their defaults, input values
must be strings) and writes one JSON object per input line, in order. A line
that is not a valid request, an empty line included, gives
  {"status": "invalid_request", "error": "..."}
and the batch goes on.

Exit status: 0 computed, 3 rejected (applied voltage not below the diffusion
potential), 4 error (the Run ended with an error), 2 usage error.
batch exits 0 unless its input cannot be read or its output cannot be
written (1).
)";
}

std::string tableText(const Json& run)
{
    const std::string kind = run.at("kind").get<std::string>();
    const Kind k = kind == "pn" ? Kind::Pn : Kind::Schottky;

    std::string out = kind == "pn" ? "pn junction" : "Schottky junction, " + run.at("type").get<std::string>() + "-type";
    out += ": " + run.at("status").get<std::string>() + "\n";

    std::size_t width = 0;
    for (const ResultField& f : resultFields(k))
        width = std::max(width, std::string_view(f.label).size());
    const Json& results = run.at("results");
    for (const ResultField& f : resultFields(k)) {
        std::string line = "  " + std::string(f.label);
        line.resize(width + 4, ' ');
        if (const auto it = results.find(f.key); it != results.end())
            line += it->get<std::string>() + " " + f.unit;
        else
            line += "(not computed)";
        out += line + "\n";
    }

    out += "  pixels:";
    bool first = true;
    for (const auto& [name, value] : run.at("pixels").items()) {
        out += (first ? " " : ", ") + name + " " + value.dump();
        first = false;
    }
    out += "\n";

    for (const Json& m : run.at("messages"))
        out += "  message (" + m.at("kind").get<std::string>() + "): " + m.at("text").get<std::string>() + "\n";
    return out;
}

} // namespace kav::calc
