#include "tools/CalcCommandLine.h"

#include "tools/CalcBatch.h"
#include "tools/CalcPhysicsOptions.h"
#include "tools/HelpText.h"
#include "tools/JsonLine.h"
#include "tools/Suggestion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace kav::calc {

std::string scopeKinds(const OptionScope& scope, std::string_view word)
{
    std::vector<std::string_view> names;
    for (const DiodeKind* kind : diodeKinds())
        if (scope.applies(*kind))
            names.emplace_back(kind->name);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0                 ? ""
                            : i + 1 < names.size() ? ", "
                                                   : " " + std::string(word) + " ")
                + names[i].data();
    return text;
}

std::string outOfScope(const std::string& what, const OptionScope& scope, const DiodeKind& kind)
{
    std::string error = what + " is " + scope.what + " (" + scopeKinds(scope) + "), not for " + kind.name;
    if (scope.instead)
        if (const std::string instead = scope.instead(kind); !instead.empty())
            error += "; " + instead;
    return error;
}

namespace {

// The kinds whose Runs draw a band diagram, and whose band diagram has
// pixel fields: those of the picture options and of --pixels.
constexpr OptionScope kDiagramScope{[](const DiodeKind& kind) { return kind.drawsDiagram; },
                                    "for a kind that draws a band diagram"};
constexpr OptionScope kPixelsScope{[](const DiodeKind& kind) { return !kind.pixels.empty(); },
                                   "for a kind whose band diagram has pixel fields"};

// Only `text` is lowered, so `suffix` must be given in lower case. The mapping covers ASCII
// letters alone and does not depend on the locale.
bool endsWith(std::string text, std::string_view suffix)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    // The strict comparison demands something before the suffix: "a.SVG" passes for ".svg", but
    // ".svg" by itself does not.
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A value for an option that the option's choices do not hold: the choices
// and the nearest of them.
std::string notAChoice(const std::string& option, const std::vector<std::string>& choices, const std::string& value)
{
    std::vector<std::string_view> names(choices.begin(), choices.end());
    return option + " takes " + alternatives(names) + ", not '" + excerpt(value) + "'" + didYouMean(value, choices);
}

std::vector<std::string> formatNames()
{
    std::vector<std::string> names;
    for (const Writer& w : writers())
        names.emplace_back(w.name);
    return names;
}

// --png FILE, --svg FILE: the band diagram into a file, "-" for standard
// output.
template <PictureFormat format>
std::string addPicture(CommandLine& cl, OptionsSeen&, const std::string& value)
{
    // An empty name can arrive as "--png=" or as an empty argument, which parseOptions lets
    // through as a value.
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
        return std::string(dpi ? "--dpi" : "--scale") + " takes a number from " + range + ", not '" + excerpt(value)
               + "'";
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
                              + excerpt(value) + "'";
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
        return "--plot-size takes sides from 100 to 10000 pixels of 1/96 inch (26.5 mm to 2.65 m), not '"
               + excerpt(value) + "'";
    cl.image.width = width;
    cl.image.height = height;
    seen.plotSize = true;
    return "";
}

// What the picture options need besides themselves: "" when they fit.
std::string imageOptionsError(const CommandLine& cl, const OptionsSeen& seen, bool sweep)
{
    if (sweep) {
        if (seen.scale && !endsWith(cl.plotFile, ".png") && cl.plotFile != "-")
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

// --- The options ---

constexpr Option kFormat{"format", true, "--format FORMAT", "the output: table, json or csv (see Output)",
                         [](CommandLine& cl, OptionsSeen& seen, const std::string& value) -> std::string {
                             const Writer* w = findWriter(value);
                             if (w == nullptr)
                                 return notAChoice("--format", formatNames(), value);
                             cl.format = w->format;
                             seen.format = true;
                             return "";
                         }};
constexpr Option kJson{"json", false, "--json", "the same as --format json",
                       [](CommandLine& cl, OptionsSeen& seen, const std::string&) -> std::string {
                           cl.format = Format::Json;
                           seen.json = true;
                           return "";
                       }};
constexpr Option kNoDrawing{"no-drawing",
                            false,
                            "--no-drawing",
                            "JSON without the drawing operations",
                            [](CommandLine& cl, OptionsSeen& seen, const std::string&) -> std::string {
                                cl.output.drawing = false;
                                seen.noDrawing = true;
                                return "";
                            },
                            &kDiagramScope};
constexpr Option kPixels{"pixels",
                         false,
                         "--pixels",
                         "the table with the pixel fields of the band diagram (JSON always has them)",
                         [](CommandLine& cl, OptionsSeen& seen, const std::string&) -> std::string {
                             cl.output.pixels = true;
                             seen.pixels = true;
                             return "";
                         },
                         &kPixelsScope};
constexpr Option kBom{"bom", false, "--bom",
                      "CSV that starts with a UTF-8 byte-order mark, which spreadsheet programs on Japanese systems "
                      "need to read it as UTF-8 rather than Shift_JIS",
                      [](CommandLine& cl, OptionsSeen& seen, const std::string&) -> std::string {
                          cl.output.bom = true;
                          seen.bom = true;
                          return "";
                      }};
constexpr Option kPng{"png",
                      true,
                      "--png FILE",
                      "also the band diagram as a PNG picture; - for standard output, in place of the results",
                      &addPicture<PictureFormat::Png>,
                      &kDiagramScope};
constexpr Option kSvg{"svg",
                      true,
                      "--svg FILE",
                      "also the band diagram as an SVG drawing; - for standard output, in place of the results",
                      &addPicture<PictureFormat::Svg>,
                      &kDiagramScope};
// --fit-out FILE: the fit into a file.
std::string setFitFile(CommandLine& cl, OptionsSeen&, const std::string& value)
{
    if (value.empty() || value == "-")
        return "--fit-out takes a file name (standard output carries the rows)";
    cl.fitFile = value;
    cl.fit = true;
    return "";
}
constexpr Option kFit{"fit", false, "--fit",
                      "least-squares line of 1/C^2 against Va over the computed points with Va <= 0: its intercept on "
                      "the voltage axis (the diffusion potential), the density of the lightly doped side N = 2 / (q "
                      "eps A^2 |slope|) in cm-3, and R^2; in the json and table output, with csv on standard error",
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
constexpr Option kFitOut{"fit-out", true, "--fit-out FILE",
                         "the fit into FILE, in the output's format (csv: a header row and one row), instead of "
                         "standard error (implies --fit)",
                         setFitFile};
// --plot FILE: the plots into a file, "-" for standard output.
std::string setPlot(CommandLine& cl, OptionsSeen&, const std::string& value)
{
    if (value != "-" && !endsWith(value, ".svg") && !endsWith(value, ".png"))
        return "--plot takes a file name ending in .svg or .png, or -, not '" + excerpt(value) + "'";
    cl.plotFile = value;
    return "";
}
constexpr Option kPlot{"plot", true, "--plot FILE",
                       "C-V and 1/C^2-V plots (1/C^3 for a graded junction) with the fitted line, as SVG or PNG by "
                       "the file name's ending; - for the PNG on standard output, in place of the rows",
                       setPlot};
constexpr Option kProfilePlot{"plot", true, "--plot FILE",
                              "the four panels (charge, field, potential, band edges) as SVG or PNG by the file "
                              "name's ending",
                              [](CommandLine& cl, OptionsSeen&, const std::string& value) -> std::string {
                                  if (!endsWith(value, ".svg") && !endsWith(value, ".png"))
                                      return "--plot takes a file name ending in .svg or .png, not '" + excerpt(value)
                                             + "'";
                                  cl.plotFile = value;
                                  return "";
                              }};
constexpr Option kStrict{"strict", false, "--strict",
                         "exit status 3 when a voltage was refused (without it a refusal is a row like any other)",
                         [](CommandLine& cl, OptionsSeen&, const std::string&) -> std::string {
                             cl.strict = true;
                             return "";
                         }};
constexpr Option kMaxPoints{
    "max-points", true, "--max-points N",
    "run up to N voltages (default 10000000; a sweep takes the same memory at any length)",
    [](CommandLine& cl, OptionsSeen&, const std::string& value) -> std::string {
        const bool digits = !value.empty() && value.size() <= 18 && value.find_first_not_of("0123456789") == value.npos;
        if (!digits || std::stoull(value) == 0)
            return "--max-points takes a whole number from 1 to 999999999999999999, not '" + excerpt(value) + "'";
        cl.maxPoints = std::stoull(value);
        return "";
    }};

constexpr Option kCaption{"caption",
                          false,
                          "--caption",
                          "the kind, the inputs with their units and a key of the colours below the drawing",
                          [](CommandLine& cl, OptionsSeen&, const std::string&) -> std::string {
                              cl.image.caption = true;
                              return "";
                          },
                          &kDiagramScope};
constexpr Option kPictureScale{"scale",
                               true,
                               "--scale F",
                               "a PNG of F pixels a pixel of the drawing (0.1 to 16, default 1), marked 96 x F dots "
                               "per inch so that it prints at the window's size",
                               &setScale<false>,
                               &kDiagramScope};
constexpr Option kPictureDpi{"dpi", true, "--dpi N", "the same as --scale N/96", &setScale<true>, &kDiagramScope};
constexpr Option kAsWindow{"as-window",
                           false,
                           "--as-window",
                           "the window's own image instead: the client area's size, clipped by the controls of a "
                           "freshly opened window with the legend shown; a refused Run gives the blank surface",
                           [](CommandLine& cl, OptionsSeen&, const std::string&) -> std::string {
                               cl.image.asWindow = true;
                               return "";
                           },
                           &kDiagramScope};
constexpr Option kPlotSize{"plot-size", true, "--plot-size WxH",
                           "the plots' size: pixels of 1/96 inch, or with mm, cm or in (default 800x900; 16x18cm)",
                           &setPlotSize};
constexpr Option kPlotScale{"scale", true, "--scale F", "a PNG plot of F pixels a pixel of its size (0.1 to 16)",
                            &setScale<false>};
constexpr Option kPlotDpi{"dpi", true, "--dpi N", "the same as --scale N/96: printed at its size at N dots per inch",
                          &setScale<true>};

// "abrupt or graded": the capacitance laws.
std::vector<std::string> lawNames()
{
    std::vector<std::string> names;
    for (const CapacitanceLaw* law : capacitanceLaws())
        names.emplace_back(law->name);
    return names;
}

constexpr Option kArea{"area", true, "--area A",
                       "the diode's area in mm2 (needed for a capacitance in F, pF or nF; not given for one in F/cm2)",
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
                           "abrupt (default): the line of 1/C^2 gives the density N of the lighter side and Vbi; "
                           "graded: the line of 1/C^3 gives the gradient a (cm-4) and Vbi",
                           [](CommandLine& cl, OptionsSeen&, const std::string& value) -> std::string {
                               cl.cv.law = findCapacitanceLaw(value);
                               if (cl.cv.law == nullptr)
                                   return notAChoice("--junction", lawNames(), value);
                               return "";
                           }};
constexpr Option kCvFitRange{"fit-range", true, "--fit-range A:B", "the fit over A <= Va <= B instead of Va <= 0",
                             [](CommandLine& cl, OptionsSeen&, const std::string& value) -> std::string {
                                 cl.cv.fitRange = parseFitRange(value);
                                 return "";
                             }};
constexpr Option kCvFitOut{"fit-out", true, "--fit-out FILE",
                           "the fit into FILE, in the output's format (csv: a header row and a row per value), "
                           "instead of the output (json, table) or standard error (csv)",
                           setFitFile};
constexpr Option kCvPlot{"plot", true, "--plot FILE",
                         "the C-V and 1/C^n-V plots with the fitted line and the apparent doping profile N(W) below "
                         "them, as SVG or PNG by the file name's ending; - for the PNG on standard output, in place "
                         "of the output",
                         setPlot};

// A number of bytes: digits, then K, M or G for 2^10, 2^20 or 2^30.
std::string readByteCount(const std::string& text, std::size_t& bytes, std::size_t most)
{
    std::size_t value = 0, i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value <= most; ++i)
        value = value * 10 + static_cast<std::size_t>(text[i] - '0');
    int shift = 0;
    if (i + 1 == text.size())
        shift = text[i] == 'K' || text[i] == 'k'   ? 10
                : text[i] == 'M' || text[i] == 'm' ? 20
                : text[i] == 'G' || text[i] == 'g' ? 30
                                                   : -1;
    else if (i != text.size())
        shift = -1;
    if (i == 0 || shift < 0 || value == 0 || value > (most >> shift))
        return "a number of bytes from 1 to " + std::to_string(most >> 30) + "G";
    bytes = value << shift;
    return "";
}

constexpr Option kBatchNoDrawing{"no-drawing", false, "--no-drawing", "answers without the Runs' drawings",
                                 [](CommandLine& cl, OptionsSeen&, const std::string&) -> std::string {
                                     cl.batch.drawing = false;
                                     return "";
                                 }};
constexpr Option kMaxLine{
    "max-line", true, "--max-line BYTES",
    "the longest line read, newline aside (default 1M; K, M\n"
    "or G may follow the number, at most 1G); a longer one is\n"
    "answered invalid_request without being held",
    [](CommandLine& cl, OptionsSeen&, const std::string& value) -> std::string {
        const std::string error = readByteCount(value, cl.batch.maxLineBytes, BatchOptions::kMaxMaxLineBytes);
        return error.empty() ? "" : "--max-line takes " + error + ", not '" + excerpt(value) + "'";
    }};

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
    = joined(std::array<const Option*, 12>{&kFormat, &kJson, &kNoDrawing, &kPixels, &kBom, &kPng, &kSvg, &kCaption,
                                           &kPictureScale, &kPictureDpi, &kAsWindow, &kVbiFromDopingOption},
             kSemiconductorOptions);
constexpr const Option* kSweepOptions[] = {&kFit,  &kFitRange, &kFitOut,    &kFormat,  &kJson,   &kBom,
                                           &kPlot, &kPlotSize, &kPlotScale, &kPlotDpi, &kStrict, &kMaxPoints};
constexpr const Option* kCvOptions[] = {&kArea, &kEpsr, &kJunction, &kCvFitRange, &kCvFitOut,  &kFormat,
                                        &kJson, &kBom,  &kCvPlot,   &kPlotSize,   &kPlotScale, &kPlotDpi};
constexpr auto kVbiOptions = joined(kSemiconductorOptions, std::array<const Option*, 2>{&kFormat, &kJson});
constexpr auto kProfileOptions
    = joined(std::array<const Option*, 4>{&kPointsOption, &kRangeOption, &kProfilePlot, &kVbiFromDopingOption},
             joined(kSemiconductorOptions, std::array<const Option*, 2>{&kFormat, &kJson}));

constexpr const Option* kBatchOptions[] = {&kBatchNoDrawing, &kMaxLine};

constexpr ExitStatus kRunExits[]
    = {ExitStatus::Computed, ExitStatus::CannotWrite, ExitStatus::Usage, ExitStatus::Rejected, ExitStatus::Error};
constexpr ExitStatus kSweepExits[] = {ExitStatus::Computed, ExitStatus::CannotWrite, ExitStatus::Usage,
                                      ExitStatus::Rejected, ExitStatus::Error,       ExitStatus::FitFailed};
constexpr ExitStatus kBatchExits[] = {ExitStatus::Computed, ExitStatus::CannotWrite, ExitStatus::Usage};
constexpr ExitStatus kCvExits[]
    = {ExitStatus::Computed, ExitStatus::CannotWrite, ExitStatus::Usage, ExitStatus::Error, ExitStatus::FitFailed};
constexpr ExitStatus kVbiExits[]
    = {ExitStatus::Computed, ExitStatus::CannotWrite, ExitStatus::Usage, ExitStatus::Error};

// --- Reading ---

bool isHelp(const std::string& arg)
{
    return arg == "--help" || arg == "-h";
}

// Starts from a fresh CommandLine, so nothing parsed before the mistake reaches the caller.
CommandLine usageErrorLine(std::string error)
{
    CommandLine cl;
    cl.action = CommandLine::Action::UsageError;
    cl.error = std::move(error);
    return cl;
}

// The help of the subcommand being read (parseCommandLine names it), for
// `kind` where one was named.
CommandLine help(const DiodeKind* kind = nullptr)
{
    CommandLine cl;
    cl.action = CommandLine::Action::Help;
    cl.request.kind = kind;
    return cl;
}

const Option* findOption(const Command& command, std::string_view name)
{
    for (const Option* o : command.options)
        if (name == o->name)
            return o;
    return nullptr;
}

// Every option a subcommand of `kind` takes, as typed: "--area", "--fit", ...
std::vector<std::string> optionNames(const Command& command, const DiodeKind* kind)
{
    std::vector<std::string> names;
    if (kind) {
        for (const KindInput& input : kind->inputs)
            names.push_back("--" + std::string(input.name));
        if (!kind->types.empty())
            names.emplace_back("--type");
    }
    for (const Option* o : command.options)
        if (o->appliesTo(kind))
            names.push_back("--" + std::string(o->name));
    names.emplace_back("--help");
    return names;
}

std::vector<std::string> kindList()
{
    std::vector<std::string> names;
    for (const DiodeKind* kind : diodeKinds())
        names.emplace_back(kind->name);
    return names;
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
        if (arg == "--") {
            // The options end; these subcommands take nothing after them.
            if (i + 1 < args.size())
                return usageErrorLine("unexpected argument '" + excerpt(args[i + 1]) + "'");
            break;
        }
        if (isHelp(arg))
            return help(&kind);
        if (arg.rfind("--", 0) != 0) {
            const std::string dashed = "-" + arg;
            const std::vector<std::string> names = optionNames(command, &kind);
            const bool oneDash
                = arg.size() > 1 && arg[0] == '-' && std::find(names.begin(), names.end(), dashed) != names.end();
            return usageErrorLine("unexpected argument '" + excerpt(arg) + "'"
                                  + (oneDash ? "; did you mean '" + dashed + "'?" : ""));
        }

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
        const Option* option = input || isType ? nullptr : findOption(command, name);
        if (!input && !isType && !option)
            return usageErrorLine("unknown option '--" + excerpt(name) + "' for " + subcommand
                                  + didYouMean("--" + name, optionNames(command, &kind)));
        if (option && !option->appliesTo(&kind))
            return usageErrorLine(outOfScope("option '--" + name + "'", *option->scope, kind));
        if (!given.insert(name).second)
            return usageErrorLine("option '--" + name + "' given more than once");

        if (option && !option->takesValue) {
            if (hasValue)
                return usageErrorLine("option '--" + name + "' takes no value");
        } else if (!hasValue) {
            // No value starts with "--": such an argument is the next option,
            // so this one lacks its value.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return usageErrorLine("option '--" + name + "' needs a value");
            value = args[++i];
        }

        try {
            if (isType) {
                cl.request.type = kind.findType(value);
                if (!cl.request.type) {
                    std::vector<std::string> types;
                    for (const KindType& t : kind.types)
                        types.emplace_back(t.name);
                    return usageErrorLine(notAChoice("--type", types, value));
                }
            } else if (input && voltageRange && input == voltage) {
                seen.va = value;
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
        if (voltage == nullptr || !given.count(voltage->name))
            return usageErrorLine("sweep needs --" + std::string(voltage ? voltage->name : "va") + " FROM:TO:STEP");
        try {
            cl.range = parseVoltageRange(seen.va, cl.maxPoints);
        } catch (const SweepError& e) {
            return usageErrorLine(e.what());
        }
        if (!seen.json && !seen.format)
            cl.format = Format::Csv;
    }
    if (seen.noDrawing && cl.format != Format::Json)
        return usageErrorLine("--no-drawing applies to JSON output only");
    if (seen.pixels && cl.format != Format::Table)
        return usageErrorLine("--pixels applies to table output only (JSON always has the pixel fields)");
    if (seen.bom && cl.format != Format::Csv)
        return usageErrorLine("--bom applies to CSV output only");
    if (std::string error = imageOptionsError(cl, seen, voltageRange); !error.empty())
        return usageErrorLine(error);
    std::size_t toStandardOutput = cl.plotFile == "-" ? 1 : 0;
    for (const PictureFile& p : cl.pictures)
        toStandardOutput += p.path == "-";
    if (toStandardOutput > 1)
        return usageErrorLine("only one picture can go to standard output (-)");
    for (const KindInput* input : inputsGiven) {
        if (!kind.reads(*input, cl.request.type))
            return usageErrorLine(notReadByType(*input, *cl.request.type, "option '--" + std::string(input->name) + "'",
                                                "--type " + std::string(input->type)));
    }
    // An input that every voltage would read in vain is one mistake, not
    // one error per row.
    if (voltageRange)
        if (std::string error = sweepInputError(cl.request); !error.empty())
            return usageErrorLine(error);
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
        return usageErrorLine("unknown kind '" + excerpt(args[1]) + "' for sweep (" + kindNames() + ")"
                              + didYouMean(args[1], kindList()));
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
    bool source = false, optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && isHelp(arg))
            return help();
        if (optionsEnded || arg == "-" || arg.rfind("--", 0) != 0) {
            if (source)
                return usageErrorLine("cv takes one file, got '" + excerpt(cl.cvSource) + "' and '" + excerpt(arg)
                                      + "'");
            cl.cvSource = arg;
            source = true;
            continue;
        }
        std::string name = arg.substr(2), value;
        bool hasValue = false;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.erase(eq);
            hasValue = true;
        }
        const Option* option = findOption(command, name);
        if (!option)
            return usageErrorLine("unknown option '--" + excerpt(name) + "' for cv"
                                  + didYouMean("--" + name, optionNames(command, nullptr)));
        if (!given.insert(name).second)
            return usageErrorLine("option '--" + name + "' given more than once");
        if (!option->takesValue && hasValue)
            return usageErrorLine("option '--" + name + "' takes no value");
        if (option->takesValue && !hasValue) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return usageErrorLine("option '--" + name + "' needs a value");
            value = args[++i];
        }
        try {
            if (std::string error = option->apply(cl, seen, value); !error.empty())
                return usageErrorLine(error);
        } catch (const SweepError& e) {
            return usageErrorLine(e.what());
        }
    }
    if (!source)
        return usageErrorLine("cv needs a file, or - for standard input");
    if (seen.json && seen.format)
        return usageErrorLine("give --format or --json, not both");
    if (seen.bom && cl.format != Format::Csv)
        return usageErrorLine("--bom applies to CSV output only");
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
    const std::string kinds = command.kinds ? scopeKinds(*command.kinds) : kindNames();
    if (args.size() < 2)
        return usageErrorLine(name + " needs a kind: " + kinds);
    if (isHelp(args[1]))
        return help();
    const DiodeKind* kind = findKind(args[1]);
    if (!kind)
        return usageErrorLine("unknown kind '" + excerpt(args[1]) + "' for " + name + " (" + kinds + ")"
                              + didYouMean(args[1], kindList()));
    if (command.kinds && !command.kinds->applies(*kind))
        return usageErrorLine(outOfScope(name, *command.kinds, *kind));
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

// batch [options] [FILE|-]
CommandLine parseBatch(const Command& command, std::span<const std::string> args)
{
    CommandLine cl;
    OptionsSeen seen;
    std::set<std::string> given;
    bool inputGiven = false, optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && isHelp(arg))
            return help();
        if (optionsEnded || arg.rfind("--", 0) != 0) {
            if (inputGiven)
                return usageErrorLine("batch reads one file, got '" + excerpt(cl.batchInput) + "' and '" + excerpt(arg)
                                      + "'");
            cl.batchInput = arg;
            inputGiven = true;
            continue;
        }
        std::string name = arg.substr(2), value;
        bool hasValue = false;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.erase(eq);
            hasValue = true;
        }
        const Option* option = findOption(command, name);
        if (option == nullptr)
            return usageErrorLine("unknown option '--" + excerpt(name) + "' for batch"
                                  + didYouMean("--" + name, optionNames(command, nullptr)));
        if (!given.insert(name).second)
            return usageErrorLine("option '--" + name + "' given more than once");
        if (!option->takesValue && hasValue)
            return usageErrorLine("option '--" + name + "' takes no value");
        if (option->takesValue && !hasValue) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return usageErrorLine("option '--" + name + "' needs a value");
            value = args[++i];
        }
        if (std::string error = option->apply(cl, seen, value); !error.empty())
            return usageErrorLine(error);
    }
    cl.action = CommandLine::Action::Command;
    return cl;
}

// --- Each subcommand's own part of the help ---

std::string runHelp()
{
    std::string formats;
    for (const Writer& w : writers())
        formats += listed(w.name, w.help, 9);
    return "Output (--format, default table; --json is --format json):\n" + formats
           + R"(--png FILE and --svg FILE also write the band diagram, as PNG or as SVG with
one path per line and the texts as text; both may be given. The picture holds
the whole drawing of the Run in the window's colours, line styles and font,
trimmed to it with a margin of 16 pixels (a drawing that runs more than 2000
pixels beyond the window's surface is cut there); the SVG's view box keeps
the window's coordinates. A refused Run gives the margins alone. --caption,
--scale, --dpi and --as-window (above) say how it is drawn.
)" + wrapped("FILE - writes the picture to standard output instead of the results (a PNG never to a terminal).")
           + wrapped("Each message box and error also goes to standard error as one line, \"kavrelon-calc: KEY: "
                     "TEXT\", KEY one of cannot_compute, sqrt_domain_error, not_a_number, division_by_zero, "
                     "invalid_operation, overflow, error; TEXT says it in English with the window's text after "
                     "it, as the table does:")
           + "  cannot_compute: Va ≥ Vbi: cannot compute (プログラム上計算できません)\n"
           + wrapped("JSON and CSV keep the window's text alone, after the key.") + depletionHelp() + runBuiltInHelp();
}

std::string sweepHelp()
{
    return wrapped("sweep runs one Run per applied voltage FROM, FROM+STEP, ... up to TO (TO included when the "
                   "steps reach it; STEP may be negative), made by decimal arithmetic on the texts, at most "
                   "--max-points of them. Each row is written as soon as it is computed, so a sweep of any length "
                   "takes the same memory; when standard error is a terminal and the rows go elsewhere, a progress "
                   "line shows there while it runs. A refused or failed voltage is a row with its status and "
                   "message, and the sweep goes on; standard error gets one line for each kind of message. An "
                   "input other than the voltage that is not a number is a usage error.")
           + "\n"
           + wrapped("Columns: va_V, the width under the applied voltage (and of each side where the kind has "
                     "two), the capacitance in pF, 1/C^2 in F^-2 (1/C^3 in F^-3 for a graded junction), status, "
                     "message, then the inputs that stay fixed "
                     "(the type, area_mm2, epsr, vbi_V, nd_per_cm3, na_per_cm3), the same in every row, then the "
                     "depletion layer's quantities under that voltage (emax_bias_V_per_cm, charge_bias_C_per_cm2, "
                     "capacitance_area_bias_F_per_cm2 and, for pn and graded, drop_p_bias_V, drop_n_bias_V; empty "
                     "for a refused voltage). Output: csv (default), json (each point with its \"depletion\" "
                     "member, as a Run's) or table (those columns before the message). The csv rows are data alone: "
                     "the fit goes to standard error or to --fit-out's file.")
           + "\n"
           + wrapped("For a pn junction the density from the slope is Na*Nd/(Na+Nd), close to the lighter doping "
                     "only when the other side is much more heavily doped. For a graded junction the line is of "
                     "1/C^3, and its slope gives the gradient a = 12 / (q eps^2 A^3 |slope|) in cm-4 instead.");
}

std::string cvHelp()
{
    return wrapped("cv reads measured C-V points from FILE (- for standard input): CSV with a header naming the "
                   "voltage column in V and the capacitance column in F, pF, nF or F/cm2, each as NAME (UNIT), "
                   "NAME [UNIT] or NAME_UNIT (voltage: V, Va, Vbias, voltage or bias; capacitance: C, Cp, Cs, cap "
                   "or capacitance; other columns are left alone), then one point a line. Lines starting with \"#\" "
                   "and blank lines are skipped. The header's field separator is its locale hint: \";\" goes with a "
                   "decimal comma, as spreadsheets write it where the comma is the decimal separator; \",\" and a "
                   "tab go with a full stop; a line \"# decimal-separator: ,\" (or \".\") before the header says "
                   "otherwise. Fields may be quoted. Each number is read by the rule of an input field. Every other "
                   "line must be a point: each bad line is reported with its number and what is wrong, and then "
                   "nothing is analysed. A sweep's CSV reads as it is.")
           + "\n"
           + wrapped("The fit is the least-squares line of 1/C^n against Va over the points with Va <= 0, with R^2 "
                     "and the standard errors of its slope and intercept (from the residuals, n - 2 degrees of "
                     "freedom) and, to first order, of its crossing of the voltage axis and of the doping: abrupt "
                     "N = 2 / (q eps A^2 |slope|), graded a = 12 / (q eps^2 A^3 |slope|). The apparent doping "
                     "profile is N(W) = 2 / (q eps A^2 |d(1/C^2)/dV|) at W = eps A / C, the slope at each point "
                     "from the parabola through it and its neighbours in voltage. A capacitance per area is that of "
                     "1 cm2. Constants as in the Runs: eps0 = 8.854e-12 F/m, q = 1.602e-19 C.")
           + "\n"
           + wrapped("Output: table (default) or json, each with the fit; csv, the points alone, with the fit on "
                     "standard error or in --fit-out's file.");
}

std::string batchHelp()
{
    const auto n = [](std::size_t v) { return std::to_string(v); };
    return R"(batch reads JSON Lines from FILE, or from standard input when FILE is "-"
or left out, one request per line:
  {"kind": "pn", "inputs": {"area": "0.1", "va": "-5"}}
  {"kind": "schottky", "type": "p", "inputs": {"na": 1e17}, "id": 7}
)"
           + wrapped(
               "and writes one JSON object per input line, in order. \"type\" defaults to \"n\"; missing inputs "
               "take their defaults; an input's value is its text, or a JSON number, which stands for the text it "
               "is written as (1e17 for \"1e17\", -0 for \"-0\"); an input that the chosen type does not read "
               "is an error; \"id\" (a string, or a whole number of at most 15 digits) comes first in the line's "
               "answer. A line that is not a "
               "valid request, an empty line included, gives")
           + R"(  {"status": "invalid_request", "error": "..."}
)"
           + wrapped("(with its \"id\" when that could be read), and the batch goes on. A line is one JSON object and "
                     "nothing else: a NUL byte, a byte that is not UTF-8 or anything else outside JSON makes it "
                     "invalid, and so does a UTF-8 byte-order mark, except one at the very start of the input, which "
                     "is skipped. No member may be given twice; nesting is at most "
                     + n(JsonLine::kMaxDepth) + " levels, one object or array holds at most " + n(JsonLine::kMaxWidth)
                     + " members or elements, and a line at most " + n(JsonLine::kMaxValues)
                     + " values. An error quotes at most 64 bytes of what it was sent; a message of a Run longer than "
                     + n(Batch::kMaxMessageBytes) + " bytes (one quoting a long text) is shortened in the middle.");
}

// --- The table ---

const Command kCommands[] = {
    {nullptr, "[inputs]",
     "runs the calculation of an analysis window once, without the window, and prints the inputs used and its "
     "results",
     kRunOptions, parseRun, runHelp, runCommand, kRunExits, nullptr, true},
    {"sweep", "KIND --va FROM:TO:STEP [inputs]", "runs it once per applied voltage (sweep)", kSweepOptions, parseSweep,
     sweepHelp, sweepCommand, kSweepExits,
     "A sweep exits 0 once every voltage has been run, refused ones included (3 with --strict if one was "
     "refused), 4 if a voltage ended with an error, 5 if the fit was asked for and could not be made.",
     true},
    {"cv", "FILE|-", "analyses measured C-V data (cv)", kCvOptions, parseCv, cvHelp, cvCommand, kCvExits,
     "cv exits 4 if a line of its data is bad, 5 if the fit could not be made, 1 if the data cannot be read.", false},
    {"vbi", "KIND [--type n|p] [--na T] [--nd T]",
     "prints the diffusion potential from the doping and the temperature with ni, Eg and kT/q (vbi)", kVbiOptions,
     parseVbi, vbiHelp, vbiCommand, kVbiExits, nullptr, false, &kDopingScope},
    {"profile", "KIND [inputs]",
     "writes the charge, field, potential and band edges across the depletion layers (profile)", kProfileOptions,
     parseProfile, profileHelp, profileCommand, kRunExits, nullptr, true},
    {"batch", "[FILE|-]", "answers JSON requests line by line (batch)", kBatchOptions, parseBatch, batchHelp,
     batchCommand, kBatchExits,
     "batch exits 0 unless its input cannot be read or its output cannot be written (1); each line's status is "
     "in its answer."},
};

} // namespace

std::span<const Command> commands()
{
    return kCommands;
}

// The row without a name stands for all diode kinds and matches whatever findKind knows. It comes
// first in the table, so a kind named like a subcommand would hide that subcommand. The pointer
// refers to the static table and stays valid.
const Command* findCommand(std::string_view name)
{
    for (const Command& c : kCommands)
        if (c.name ? name == c.name : findKind(name) != nullptr)
            return &c;
    return nullptr;
}

CommandLine parseCommandLine(std::span<const std::string> args)
{
    if (args.empty()) {
        CommandLine cl;
        cl.action = CommandLine::Action::Usage;
        return cl;
    }
    const std::string& sub = args[0];
    if (isHelp(sub))
        return help();
    if (sub == "--version" || sub == "-V") {
        CommandLine cl;
        cl.action = CommandLine::Action::Version;
        cl.fullVersion = sub == "--version";
        return cl;
    }
    if (sub == "--")
        return parseCommandLine(args.subspan(1));
    const Command* command = findCommand(sub);
    if (!command) {
        std::vector<std::string> names = kindList();
        for (const Command& c : kCommands)
            if (c.name)
                names.emplace_back(c.name);
        for (const char* option : {"--help", "--version"})
            names.emplace_back(option);
        return usageErrorLine("unknown subcommand '" + excerpt(sub) + "'" + didYouMean(sub, names));
    }
    CommandLine cl = command->parse(*command, args);
    if (cl.action == CommandLine::Action::Command || cl.action == CommandLine::Action::Help)
        cl.command = command;
    else
        cl.subcommand = sub;
    return cl;
}

} // namespace kav::calc
