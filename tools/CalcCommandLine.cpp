#include "tools/CalcCommandLine.h"

#include "tools/CalcPhysicsOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <optional>
#include <array>
#include <set>
#include <string_view>
#include <utility>

namespace kav::calc {

namespace {

bool endsWith(std::string text, std::string_view suffix)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// --png FILE, --svg FILE: the band diagram into a file.
template <PictureFormat format>
std::string addPicture(CommandLine& cl, OptionsSeen&, const std::string& value)
{
    if (value.empty())
        return std::string(format == PictureFormat::Svg ? "--svg" : "--png") + " takes a file name";
    cl.pictures.push_back({format, value});
    return "";
}

// `text` as a whole as a finite number, or nothing.
std::optional<double> numberText(const std::string& text)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// --scale F, --dpi N: the PNG's pixels per pixel of the drawing, F or N / 96.
template <bool dpi>
std::string setScale(CommandLine& cl, OptionsSeen& seen, const std::string& value)
{
    constexpr double kLowest = 0.1, kHighest = 16;
    const double unit = dpi ? 96 : 1;
    const std::optional<double> n = numberText(value);
    if (!n || !(*n >= kLowest * unit && *n <= kHighest * unit)) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", kLowest * unit, kHighest * unit);
        return std::string(dpi ? "--dpi" : "--scale") + " takes a number from " + range + ", not '" + value + "'";
    }
    if (seen.scale)
        return "give --scale or --dpi, not both";
    seen.scale = true;
    cl.image.scale = *n / unit;
    return "";
}

// --plot-size WxH with an optional unit: the plots' size.
std::string setPlotSize(CommandLine& cl, OptionsSeen& seen, const std::string& value)
{
    static constexpr std::pair<std::string_view, double> kUnits[]
        = {{"px", 1}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
    constexpr double kSmallest = 100, kLargest = 10000;
    const std::string usage = "--plot-size takes WIDTHxHEIGHT in pixels of 1/96 inch or with a unit mm, cm or in "
                              "(800x900, 16x18cm), not '"
                              + value + "'";
    std::string numbers = value;
    double unit = 1;
    for (const auto& [name, factor] : kUnits)
        if (numbers.size() > name.size() && numbers.compare(numbers.size() - name.size(), name.size(), name) == 0) {
            numbers.resize(numbers.size() - name.size());
            unit = factor;
            break;
        }
    const std::size_t x = numbers.find('x');
    if (x == std::string::npos)
        return usage;
    const std::optional<double> w = numberText(numbers.substr(0, x)), h = numberText(numbers.substr(x + 1));
    if (!w || !h)
        return usage;
    const double width = *w * unit, height = *h * unit;
    if (!(width >= kSmallest && width <= kLargest && height >= kSmallest && height <= kLargest))
        return "--plot-size takes sides from 100 to 10000 pixels of 1/96 inch (26.5 mm to 2.65 m), not '" + value + "'";
    cl.image.width = width;
    cl.image.height = height;
    seen.plotSize = true;
    return "";
}

// What the picture options need besides themselves: "" when they fit.
std::string imageOptionsError(const CommandLine& cl, const OptionsSeen& seen, bool sweep)
{
    if (sweep) {
        if (seen.scale && !endsWith(cl.plotFile, ".png"))
            return "--scale and --dpi apply to a PNG plot (--plot FILE.png)";
        if (seen.plotSize && cl.plotFile.empty())
            return "--plot-size applies to --plot";
        return "";
    }
    const bool png = std::any_of(cl.pictures.begin(), cl.pictures.end(),
                                 [](const PictureFile& f) { return f.format == PictureFormat::Png; });
    if (cl.image.asWindow && (seen.scale || cl.image.caption))
        return "--as-window gives the window's own image: --scale, --dpi and --caption do not apply to it";
    if (seen.scale && !png)
        return "--scale and --dpi apply to a PNG picture (--png FILE)";
    if ((cl.image.asWindow || cl.image.caption) && cl.pictures.empty())
        return std::string(cl.image.asWindow ? "--as-window" : "--caption") + " applies to --png and --svg";
    return "";
}

// "table, json or csv": the formats of the writers.
std::string formatNames()
{
    std::vector<std::string_view> names;
    for (const Writer& w : writers())
        names.emplace_back(w.name);
    return alternatives(names);
}

// --- The options ---

constexpr Option kFormat{"format", true, nullptr, nullptr,
                         [](CommandLine& cl, OptionsSeen& seen, const std::string& value) -> std::string {
                             const Writer* w = findWriter(value);
                             if (w == nullptr)
                                 return "--format takes " + formatNames() + ", not '" + value + "'";
                             cl.format = w->format;
                             seen.format = true;
                             return "";
                         }};
constexpr Option kJson{"json", false, nullptr, nullptr,
                       [](CommandLine& cl, OptionsSeen& seen, const std::string&) -> std::string {
                           cl.format = Format::Json;
                           seen.json = true;
                           return "";
                       }};
constexpr Option kNoDrawing{"no-drawing", false, nullptr, nullptr,
                            [](CommandLine& cl, OptionsSeen& seen, const std::string&) -> std::string {
                                cl.output.drawing = false;
                                seen.noDrawing = true;
                                return "";
                            }};
constexpr Option kPng{"png", true, nullptr, nullptr, &addPicture<PictureFormat::Png>};
constexpr Option kSvg{"svg", true, nullptr, nullptr, &addPicture<PictureFormat::Svg>};
constexpr Option kFit{"fit", false, "--fit",
                      "least-squares line of 1/C^2 against Va over the computed\n"
                      "points with Va <= 0: its intercept on the voltage axis (the\n"
                      "diffusion potential), the density of the lightly doped side\n"
                      "N = 2 / (q eps A^2 |slope|) in cm-3, and R^2 (in CSV as\n"
                      "comment lines starting with \"#\")",
                      [](CommandLine& cl, OptionsSeen&, const std::string&) -> std::string {
                          cl.fit = true;
                          return "";
                      }};
constexpr Option kFitRange{"fit-range", true, "--fit-range A:B", "the fit over A <= Va <= B instead (implies --fit)",
                           [](CommandLine& cl, OptionsSeen&, const std::string& value) -> std::string {
                               cl.fitRange = parseFitRange(value);
                               cl.fit = true;
                               return "";
                           }};
std::string setPlot(CommandLine& cl, OptionsSeen&, const std::string& value)
{
    if (!endsWith(value, ".svg") && !endsWith(value, ".png"))
        return "--plot takes a file name ending in .svg or .png, not '" + value + "'";
    cl.plotFile = value;
    return "";
}
constexpr Option kPlot{"plot", true, "--plot FILE", "C-V and 1/C^2-V plots with the fitted line, as SVG or PNG",
                       setPlot};

// "abrupt or graded": the capacitance laws.
std::string lawNames()
{
    std::vector<std::string_view> names;
    for (const CapacitanceLaw* law : capacitanceLaws())
        names.emplace_back(law->name);
    return alternatives(names);
}

constexpr Option kArea{"area", true, "--area A",
                       "the diode's area in mm2 (needed for a capacitance in F,\n"
                       "pF or nF; not given for one in F/cm2)",
                       [](CommandLine& cl, OptionsSeen&, const std::string& value) -> std::string {
                           cl.cv.areaText = value;
                           return value.empty() ? "--area takes a number" : "";
                       }};
constexpr Option kEpsr{"epsr", true, "--epsr E", "relative permittivity of the semiconductor (needed)",
                       [](CommandLine& cl, OptionsSeen&, const std::string& value) -> std::string {
                           cl.cv.epsrText = value;
                           return value.empty() ? "--epsr takes a number" : "";
                       }};
constexpr Option kJunction{"junction", true, "--junction J",
                           "abrupt (default): the line of 1/C^2 gives the density N of\n"
                           "the lighter side and Vbi; graded: the line of 1/C^3 gives\n"
                           "the gradient a (cm-4) and Vbi",
                           [](CommandLine& cl, OptionsSeen&, const std::string& value) -> std::string {
                               cl.cv.law = findCapacitanceLaw(value);
                               if (cl.cv.law == nullptr)
                                   return "--junction takes " + lawNames() + ", not '" + value + "'";
                               return "";
                           }};
constexpr Option kCvFitRange{"fit-range", true, "--fit-range A:B", "the fit over A <= Va <= B instead of Va <= 0",
                             [](CommandLine& cl, OptionsSeen&, const std::string& value) -> std::string {
                                 cl.cv.fitRange = parseFitRange(value);
                                 return "";
                             }};
constexpr Option kCvPlot{"plot", true, "--plot FILE",
                         "C-V and 1/C^n-V plots with the fitted line and the profile\n"
                         "N(W), as SVG or PNG",
                         setPlot};

constexpr Option kAsWindow{"as-window", false, nullptr, nullptr,
                           [](CommandLine& cl, OptionsSeen&, const std::string&) -> std::string {
                               cl.image.asWindow = true;
                               return "";
                           }};
constexpr Option kCaption{"caption", false, nullptr, nullptr,
                          [](CommandLine& cl, OptionsSeen&, const std::string&) -> std::string {
                              cl.image.caption = true;
                              return "";
                          }};
// A Run's help tells of them with its pictures; a sweep's lists them.
constexpr Option kScale{"scale", true, "--scale F", "a PNG plot of F pixels a pixel of its size (0.1 to 16)",
                        &setScale<false>};
constexpr Option kDpi{"dpi", true, "--dpi N", "the same as --scale N/96: printed at its size at N dots\nper inch",
                      &setScale<true>};
constexpr Option kPlotSize{"plot-size", true, "--plot-size WxH",
                           "the plots' size: pixels of 1/96 inch, or with mm, cm or in\n"
                           "(default 800x900; 16x18cm)",
                           &setPlotSize};

// Two lists of options as one.
template <std::size_t A, std::size_t B>
constexpr std::array<const Option*, A + B> joined(const std::array<const Option*, A>& a,
                                                  const std::array<const Option*, B>& b)
{
    std::array<const Option*, A + B> all{};
    for (std::size_t i = 0; i < A; ++i)
        all[i] = a[i];
    for (std::size_t i = 0; i < B; ++i)
        all[A + i] = b[i];
    return all;
}

constexpr auto kRunOptions
    = joined(std::array<const Option*, 6>{&kFormat, &kJson, &kNoDrawing, &kPng, &kSvg, &kVbiFromDopingOption},
             joined(kSemiconductorOptions, std::array<const Option*, 4>{&kAsWindow, &kCaption, &kScale, &kDpi}));
constexpr const Option* kSweepOptions[] = {&kFit, &kFitRange, &kFormat, &kJson, &kPlot, &kPlotSize, &kScale, &kDpi};
constexpr const Option* kCvOptions[]
    = {&kArea, &kEpsr, &kJunction, &kCvFitRange, &kFormat, &kJson, &kCvPlot, &kPlotSize, &kScale, &kDpi};
constexpr auto kVbiOptions = joined(kSemiconductorOptions, std::array<const Option*, 2>{&kFormat, &kJson});
constexpr auto kProfileOptions
    = joined(std::array<const Option*, 4>{&kPointsOption, &kRangeOption, &kPlot, &kVbiFromDopingOption},
             joined(kSemiconductorOptions, std::array<const Option*, 2>{&kFormat, &kJson}));

// --- Reading ---

bool isHelp(const std::string& arg)
{
    return arg == "--help" || arg == "-h";
}

CommandLine usageErrorLine(std::string error)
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

const Option* findOption(const Command& command, std::string_view name)
{
    for (const Option* o : command.options)
        if (name == o->name)
            return o;
    return nullptr;
}

// An argument "--name" or "--name=value" taken apart.
struct OptionArgument {
    std::string name, value;
    bool hasValue = false; // "=" given
};

OptionArgument splitOption(const std::string& arg)
{
    OptionArgument a{arg.substr(2), "", false};
    if (const auto eq = a.name.find('='); eq != std::string::npos) {
        a.value = a.name.substr(eq + 1);
        a.name.erase(eq);
        a.hasValue = true;
    }
    return a;
}

// The value of the option at args[i]: after "=", or the next argument (and
// `i` moves on to it). An error text, or empty.
std::string takeValue(std::span<const std::string> args, std::size_t& i, OptionArgument& a, bool takesValue)
{
    if (!takesValue)
        return a.hasValue ? "option '--" + a.name + "' takes no value" : "";
    if (a.hasValue)
        return "";
    // No value starts with "--": such an argument is the next option, so
    // this one lacks its value.
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
        return "option '--" + a.name + "' needs a value";
    a.value = args[++i];
    return "";
}

// The options of one Run or sweep, after the subcommand (and the kind).
// A sweep's applied voltage is a range; `subcommand` names the subcommand
// in error messages.
CommandLine parseOptions(CommandLine cl, std::span<const std::string> args, const Command& command,
                         const std::string& subcommand, bool voltageRange)
{
    const DiodeKind& kind = *cl.request.kind;
    const KindInput* voltage = voltageInput(kind);
    OptionsSeen seen;
    std::set<std::string> given;
    std::vector<const KindInput*> inputsGiven;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (isHelp(arg))
            return help();
        if (arg.rfind("--", 0) != 0)
            return usageErrorLine("unexpected argument '" + arg + "'");

        OptionArgument a = splitOption(arg);
        const std::string& name = a.name;
        const std::string& value = a.value;
        const KindInput* input = kind.findInput(name);
        const bool isType = name == "type" && !kind.types.empty();
        const Option* option = input || isType ? nullptr : findOption(command, name);
        if (!input && !isType && !option)
            return usageErrorLine("unknown option '--" + name + "' for " + subcommand);
        if (!given.insert(name).second)
            return usageErrorLine("option '--" + name + "' given more than once");
        if (std::string error = takeValue(args, i, a, !option || option->takesValue); !error.empty())
            return usageErrorLine(error);

        try {
            if (isType) {
                cl.request.type = kind.findType(value);
                if (!cl.request.type)
                    return usageErrorLine("--type takes " + typeNames(kind) + ", not '" + value + "'");
            } else if (input && voltageRange && input == voltage) {
                cl.range = parseVoltageRange(value);
            } else if (input) {
                cl.request.set(name, value);
                inputsGiven.push_back(input);
            } else if (std::string error = option->apply(cl, seen, value); !error.empty()) {
                return usageErrorLine(error);
            }
        } catch (const SweepError& e) {
            return usageErrorLine(e.what());
        }
    }

    if (seen.json && seen.format)
        return usageErrorLine("give --format or --json, not both");
    if (voltageRange) {
        if (voltage == nullptr || cl.range.values.empty())
            return usageErrorLine("sweep needs --" + std::string(voltage ? voltage->name : "va") + " FROM:TO:STEP");
        if (!seen.json && !seen.format)
            cl.format = Format::Csv;
    }
    if (seen.noDrawing && cl.format != Format::Json)
        return usageErrorLine("--no-drawing applies to JSON output only");
    if (!cl.pictures.empty() && !kind.drawsDiagram)
        return usageErrorLine("the " + std::string(kind.title) + " has no band diagram: --png and --svg do not apply");
    if (std::string error = imageOptionsError(cl, seen, voltageRange); !error.empty())
        return usageErrorLine(error);
    for (const KindInput* input : inputsGiven) {
        if (!kind.reads(*input, cl.request.type))
            return usageErrorLine("option '--" + std::string(input->name) + "' belongs to " + input->type
                                  + "-type (--type " + input->type + "), not to " + cl.request.type->name + "-type");
    }
    cl.action = CommandLine::Action::Command;
    return cl;
}

// pn [options], schottky [options]: one Run of the kind named.
CommandLine parseRun(const Command& command, std::span<const std::string> args)
{
    CommandLine cl;
    cl.request = Request(*findKind(args[0]));
    cl = parseOptions(std::move(cl), args.subspan(1), command, args[0], false);
    if (cl.action == CommandLine::Action::Command)
        if (std::string error = runPhysicsError(cl, args.subspan(1)); !error.empty())
            return usageErrorLine(error);
    return cl;
}

// sweep KIND [options]
CommandLine parseSweep(const Command& command, std::span<const std::string> args)
{
    if (args.size() < 2)
        return usageErrorLine("sweep needs a kind: " + kindNames());
    if (isHelp(args[1]))
        return help();
    const DiodeKind* kind = findKind(args[1]);
    if (!kind)
        return usageErrorLine("unknown kind '" + args[1] + "' for sweep (" + kindNames() + ")");
    CommandLine cl;
    cl.request = Request(*kind);
    return parseOptions(std::move(cl), args.subspan(2), command, "sweep " + args[1], true);
}

// cv FILE|- [options]
CommandLine parseCv(const Command& command, std::span<const std::string> args)
{
    CommandLine cl;
    OptionsSeen seen;
    std::set<std::string> given;
    bool source = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (isHelp(arg))
            return help();
        if (arg.rfind("--", 0) != 0) {
            if (source)
                return usageErrorLine("cv takes one file, got '" + cl.cvSource + "' and '" + arg + "'");
            cl.cvSource = arg;
            source = true;
            continue;
        }
        OptionArgument a = splitOption(arg);
        const Option* option = findOption(command, a.name);
        if (!option)
            return usageErrorLine("unknown option '--" + a.name + "' for cv");
        if (!given.insert(a.name).second)
            return usageErrorLine("option '--" + a.name + "' given more than once");
        if (std::string error = takeValue(args, i, a, option->takesValue); !error.empty())
            return usageErrorLine(error);
        try {
            if (std::string error = option->apply(cl, seen, a.value); !error.empty())
                return usageErrorLine(error);
        } catch (const SweepError& e) {
            return usageErrorLine(e.what());
        }
    }
    if (!source)
        return usageErrorLine("cv needs a file, or - for standard input");
    if (seen.json && seen.format)
        return usageErrorLine("give --format or --json, not both");
    if (std::string error = imageOptionsError(cl, seen, true); !error.empty())
        return usageErrorLine(error);
    cl.action = CommandLine::Action::Command;
    return cl;
}

// vbi KIND [options], profile KIND [options]: the kind, its options, then
// the subcommand's own checks of them.
CommandLine parseKindCommand(const Command& command, std::span<const std::string> args, Format format,
                             std::string (*check)(const CommandLine&, std::span<const std::string>))
{
    const std::string name = command.name;
    if (args.size() < 2)
        return usageErrorLine(name + " needs a kind: " + kindNames());
    if (isHelp(args[1]))
        return help();
    const DiodeKind* kind = findKind(args[1]);
    if (!kind)
        return usageErrorLine("unknown kind '" + args[1] + "' for " + name + " (" + kindNames() + ")");
    CommandLine cl;
    cl.request = Request(*kind);
    cl.format = format;
    cl = parseOptions(std::move(cl), args.subspan(2), command, name + " " + args[1], false);
    if (cl.action == CommandLine::Action::Command)
        if (std::string error = check(cl, args.subspan(2)); !error.empty())
            return usageErrorLine(error);
    return cl;
}

CommandLine parseVbi(const Command& command, std::span<const std::string> args)
{
    return parseKindCommand(command, args, Format::Table, vbiPhysicsError);
}

CommandLine parseProfile(const Command& command, std::span<const std::string> args)
{
    return parseKindCommand(command, args, Format::Csv, profilePhysicsError);
}

// batch, without arguments.
CommandLine parseBatch(const Command&, std::span<const std::string> args)
{
    for (const std::string& arg : args.subspan(1)) {
        if (isHelp(arg))
            return help();
        return usageErrorLine("batch takes no arguments, got '" + arg + "'");
    }
    CommandLine cl;
    cl.action = CommandLine::Action::Command;
    return cl;
}

// --- The help ---

constexpr std::size_t kTextWidth = 76;

// `text` as lines of at most kTextWidth characters, broken at spaces.
std::string wrapped(const std::string& text)
{
    std::string out, line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > kTextWidth) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + line + "\n";
}

// "  NAME   help" with the help from column `column` on, each further line
// of the help indented to it.
std::string listed(const std::string& name, const std::string& help, std::size_t column)
{
    std::string line = "  " + name;
    line.resize(std::max(line.size() + 2, column), ' ');
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = help.find('\n', start);
        out += (start == 0 ? line : std::string(column, ' ')) + help.substr(start, end - start) + "\n";
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

// The options of a subcommand that its help lists.
std::string optionList(std::span<const Option* const> options)
{
    std::string out;
    for (const Option* o : options)
        if (o->help)
            out += listed(o->shown, o->help, 17);
    return out;
}

// The inputs of a kind: "  --area T    junction area, mm2 (default 0.1)".
std::string inputList(const DiodeKind& kind)
{
    std::string out;
    for (const KindInput& input : kind.inputs) {
        std::string help = input.meaning;
        if (*input.unit)
            help += std::string(", ") + input.unit;
        help += std::string(" (default ") + input.defaultText;
        if (input.type)
            help += std::string("; read for ") + input.type + "-type only";
        out += listed("--" + std::string(input.name) + " T", help + ")", 14);
    }
    return out;
}

// The types of a kind as its usage line shows them: " [--type n|p]".
std::string typeChoice(const DiodeKind& kind)
{
    std::string types;
    for (const KindType& t : kind.types)
        types += (types.empty() ? " [--type " : "|") + std::string(t.name);
    return types.empty() ? types : types + "]";
}

std::string runHelp()
{
    std::string formats;
    for (const Writer& w : writers())
        formats += listed(w.name, w.help, 9);
    return "Output (--format, default table; --json is --format json):\n" + formats + depletionHelp() + runBuiltInHelp()
           + R"(--png FILE and --svg FILE also write the band diagram, as PNG or as SVG with
one path per line and the texts as text; both may be given. The picture holds
the whole drawing of the Run in the window's colours, line styles and font,
trimmed to it with a margin of 16 pixels (a drawing that runs more than 2000
pixels beyond the window's surface is cut there); the SVG's view box keeps
the window's coordinates. A refused Run gives the margins alone.
  --caption     the kind, the inputs with their units and a key of the colours
                below the drawing
  --scale F     a PNG of F pixels a pixel of the drawing (0.1 to 16, default
                1), marked 96 x F dots per inch so that it prints at the
                window's size
  --dpi N       the same as --scale N/96
  --as-window   the window's own image instead: the client area's size,
                clipped by the controls of a freshly opened window with the
                legend shown; a refused Run gives the blank surface
Each message box and error also goes to standard error as one line,
"kavrelon-calc: KEY: TEXT", KEY one of cannot_compute, sqrt_domain_error,
not_a_number, division_by_zero, invalid_operation, overflow, error.
)";
}

std::string sweepHelp()
{
    return R"(sweep runs one Run per applied voltage FROM, FROM+STEP, ... up to TO (TO
included when the steps reach it; STEP may be negative), made by decimal
arithmetic on the texts, at most )"
           + std::to_string(kMaxSweepPoints) + R"( points. A refused or failed voltage
is a row with its status, and the sweep goes on. Columns: va_V, the width
under the applied voltage (and of each side where the kind has two), the
capacitance in pF, 1/C^2 in F^-2 (1/C^3 in F^-3 for a graded junction),
status, message. Output: csv (default), json or table.
)" + optionList(kSweepOptions)
           + R"(For a pn junction the density from the slope is Na*Nd/(Na+Nd), close to
the lighter doping only when the other side is much more heavily doped.
For a graded junction the line is of 1/C^3, and its slope gives the
gradient a = 12 / (q eps^2 A^3 |slope|) in cm-4 instead.
)";
}

std::string cvHelp()
{
    return R"(cv reads measured C-V points from FILE (- for standard input): CSV with a
header naming the voltage column in V and the capacitance column in F, pF,
nF or F/cm2, each as NAME (UNIT), NAME [UNIT] or NAME_UNIT (voltage: V, Va,
Vbias, voltage or bias; capacitance: C, Cp, Cs, cap or capacitance; other
columns are left alone), then one point a line. Lines starting with "#" and
blank lines are skipped. The header's field separator is its locale hint:
";" goes with a decimal comma, as spreadsheets write it where the comma is
the decimal separator; "," and a tab go with a full stop; a line
"# decimal-separator: ," (or ".") before the header says otherwise. Fields
may be quoted. Each number is read by the rule of an input field. Every
other line must be a point: each bad line is reported with its number and
what is wrong, and then nothing is analysed. A sweep's CSV reads as it is.
The fit is the least-squares line of 1/C^n against Va over the points with
Va <= 0, with R^2 and the standard errors of its slope and intercept (from
the residuals, n - 2 degrees of freedom) and, to first order, of its
crossing of the voltage axis and of the doping:
abrupt: N = 2 / (q eps A^2 |slope|), graded: a = 12 / (q eps^2 A^3 |slope|).
The apparent doping profile is N(W) = 2 / (q eps A^2 |d(1/C^2)/dV|) at
W = eps A / C, the slope at each point from the parabola through it and its
neighbours in voltage. A capacitance per area is that of 1 cm2. Constants
as in the Runs: eps0 = 8.854e-12 F/m, q = 1.602e-19 C. Output: table
(default), csv (the points, then the fit as "#" lines) or json.
)" + optionList(kCvOptions);
}

std::string batchHelp()
{
    return R"(batch reads JSON Lines from standard input, one request per line:
  {"kind": "pn", "inputs": {"area": "0.1", "va": "-5"}}
  {"kind": "schottky", "type": "p", "inputs": {"na": "1e17"}}
("type" defaults to "n", missing inputs take their defaults, input values
must be strings, no member may be given twice, nesting is at most 8 levels)
and writes one JSON object per input line, in order. A line
that is not a valid request, an empty line included, gives
  {"status": "invalid_request", "error": "..."}
and the batch goes on.
)";
}

std::string exitStatusHelp()
{
    const auto n = [](ExitStatus s) { return std::to_string(code(s)); };
    return wrapped("Exit status: " + n(ExitStatus::Computed) + " computed, " + n(ExitStatus::Rejected)
                   + " rejected (applied voltage not below the diffusion potential), " + n(ExitStatus::Error)
                   + " error (the Run ended with an error), " + n(ExitStatus::Usage) + " usage error, "
                   + n(ExitStatus::CannotWrite) + " output cannot be written. A sweep exits " + n(ExitStatus::Error)
                   + " if any voltage failed, else " + n(ExitStatus::Rejected) + " if any was refused, else "
                   + n(ExitStatus::Computed) + "; " + n(ExitStatus::FitFailed)
                   + " if the fit was asked for and could not be made. cv exits " + n(ExitStatus::Error)
                   + " if a line of its data is bad, " + n(ExitStatus::FitFailed) + " if the fit could not be made, "
                   + n(ExitStatus::CannotWrite) + " if the data cannot be read. batch exits " + n(ExitStatus::Computed)
                   + " unless its input cannot be read or its output cannot be written (" + n(ExitStatus::CannotWrite)
                   + ").");
}

// --- The table ---

const Command kCommands[] = {
    {nullptr,
     "[inputs] [--vbi-from-doping ...] [--format table|json|csv] [--no-drawing] [--png FILE] [--svg FILE] [--caption] "
     "[--scale F|--dpi N] [--as-window]",
     "runs the calculation of an analysis window once, without the window, and prints its results", kRunOptions,
     parseRun, runHelp, runCommand},
    {"sweep",
     "KIND --va FROM:TO:STEP [inputs] [--fit] [--fit-range A:B] [--format csv|json|table] [--plot FILE.svg|FILE.png] "
     "[--plot-size WxH] [--scale F|--dpi N]",
     "runs it once per applied voltage (sweep)", kSweepOptions, parseSweep, sweepHelp, sweepCommand},
    {"cv",
     "FILE|- --epsr E [--area A] [--junction abrupt|graded] [--fit-range A:B] [--format table|json|csv] [--plot "
     "FILE.svg|FILE.png] [--plot-size WxH] [--scale F|--dpi N]",
     "analyses measured C-V data (cv)", kCvOptions, parseCv, cvHelp, cvCommand},
    {"vbi", "KIND [--type n|p] [--na T] [--nd T] [semiconductor options] [--format table|json|csv]",
     "prints the diffusion potential from the doping and the temperature with ni, Eg and kT/q (vbi)", kVbiOptions,
     parseVbi, vbiHelp, vbiCommand},
    {"profile",
     "KIND [inputs] [--vbi-from-doping ...] [--points N] [--range A:B] [--format csv|json] [--plot FILE.svg|FILE.png]",
     "writes the charge, field, potential and band edges across the depletion layers (profile)", kProfileOptions,
     parseProfile, profileHelp, profileCommand},
    {"batch",
     "< requests.jsonl",
     "answers JSON requests line by line (batch)",
     {},
     parseBatch,
     batchHelp,
     batchCommand},
};

} // namespace

std::string optionHelp(std::span<const Option* const> options)
{
    return optionList(options);
}

std::span<const Command> commands()
{
    return kCommands;
}

const Command* findCommand(std::string_view name)
{
    for (const Command& c : kCommands)
        if (c.name ? name == c.name : findKind(name) != nullptr)
            return &c;
    return nullptr;
}

CommandLine parseCommandLine(std::span<const std::string> args)
{
    if (args.empty())
        return usageErrorLine("no subcommand given");
    const std::string& sub = args[0];
    if (isHelp(sub))
        return help();
    if (sub == "--version") {
        CommandLine cl;
        cl.action = CommandLine::Action::Version;
        return cl;
    }
    const Command* command = findCommand(sub);
    if (!command)
        return usageErrorLine("unknown subcommand '" + sub + "'");
    CommandLine cl = command->parse(*command, args);
    if (cl.action == CommandLine::Action::Command)
        cl.command = command;
    return cl;
}

std::string usageText()
{
    // One "Usage:" line and "or:" lines: the layout help2man makes the man
    // page's synopsis from.
    std::string synopsis, summary;
    const auto usageLine = [&synopsis](const std::string& line) {
        synopsis += (synopsis.empty() ? "Usage: " : "  or:  ") + line + "\n";
    };
    for (const Command& c : kCommands) {
        if (c.name) {
            usageLine("kavrelon-calc " + std::string(c.name) + " " + c.synopsis);
        } else {
            for (const DiodeKind* kind : diodeKinds())
                usageLine("kavrelon-calc " + std::string(kind->name) + typeChoice(*kind) + " " + c.synopsis);
        }
        summary += (summary.empty() ? "" : "; or ") + std::string(c.summary);
    }
    usageLine("kavrelon-calc --help | --version");
    summary[0] = static_cast<char>(summary[0] - 'a' + 'A');

    std::string inputs = R"(Each T is the text of an input field, exactly as typed into the window and
read by the same number-entry rule (a text that is not a number ends the Run
with the window's error). The decimal separator is always '.', whatever the
locale. An option left out takes the window's default text. An input that
the chosen type does not read is a usage error.
)";
    for (const DiodeKind* kind : diodeKinds()) {
        inputs += "\n" + std::string(kind->title) + " (" + kind->name;
        if (!kind->types.empty())
            inputs += "; --type " + typeNames(*kind) + ", default " + kind->types[0].name;
        inputs += "):\n" + inputList(*kind);
        if (kind->notes)
            inputs += wrapped(kind->notes());
    }
    inputs += R"(
Options may come in any order, as "--name T" or "--name=T"; "--va -5" works,
and a text starting with "--" needs the form "--name=T". Giving an option
twice is a usage error.
)";

    std::string text = synopsis + "\n" + wrapped(summary + ".") + "\n" + inputs;
    for (const Command& c : kCommands)
        text += "\n" + c.help();
    return text + "\n" + exitStatusHelp();
}

} // namespace kav::calc
