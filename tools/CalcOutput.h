#pragma once

// The output formats of kavrelon-calc side by side: each turns a Run (its
// request and result), or a sweep point by point with its fit, into the text
// written to standard output.
// A new format is one more row of writers(); an image of a Run or a sweep is
// a file writer beside them (CalcImages.h).

#include "tools/CalcRun.h"
#include "tools/CalcSweep.h"
#include "tools/CvAnalysis.h"
#include "tools/TextBuffer.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav::calc {

enum class Format { Table, Json, Csv };

struct OutputOptions {
    bool drawing = true; // JSON: the drawing strokes of the Run
    bool pixels = false; // table: the pixel fields of the Run (JSON always has them)
    bool bom = false;    // CSV: a UTF-8 byte-order mark first, for spreadsheet programs
};

// One Run: the inputs and a table of labelled results; one JSON object on
// one line; or a CSV header row and one row of the inputs as typed, the
// status, the result texts and the messages.
std::string runTable(const Request& request, const Result& result, const OutputOptions& options);
std::string runJson(const Request& request, const Result& result, const OutputOptions& options);
std::string runCsv(const Request& request, const Result& result, const OutputOptions& options);

// A sweep's output as its points come: begin once, each point as it is
// computed, end once with the fit when one was asked for. What a writer
// appends to `out` may be written out and cleared between the calls, so
// that a sweep of any length takes the same memory.
class SweepWriter {
public:
    virtual ~SweepWriter() = default;
    virtual void begin(const Request& request, const VoltageRange& range, TextBuffer& out) = 0;
    virtual void point(const SweepPoint& point, TextBuffer& out) = 0;
    virtual void end(const std::optional<Fit>& fit, TextBuffer& out) = 0;
};

std::unique_ptr<SweepWriter> sweepTableWriter(const OutputOptions& options);
std::unique_ptr<SweepWriter> sweepJsonWriter(const OutputOptions& options);
std::unique_ptr<SweepWriter> sweepCsvWriter(const OutputOptions& options);

// The fit alone, as --fit-out writes it: the table's lines, one JSON object,
// or a CSV header row and one row.
std::string fitTable(const Fit& fit, const OutputOptions& options);
std::string fitJson(const Fit& fit, const OutputOptions& options);
std::string fitCsv(const Fit& fit, const OutputOptions& options);

// Measured C–V data: one row per point (its line, Va, C as read, 1/C^n, W,
// the apparent doping); the fit with its standard errors where the format
// holds it (table, JSON) or alone (cvFit...: for standard error and
// --fit-out); or, for a text with bad lines, each of them with what is
// wrong.
std::string cvTable(const CvReport& report, const OutputOptions& options = {});
std::string cvJson(const CvReport& report, const OutputOptions& options = {});
std::string cvCsv(const CvReport& report, const OutputOptions& options = {});
std::string cvFitTable(const CvReport& report, const OutputOptions& options = {});
std::string cvFitJson(const CvReport& report, const OutputOptions& options = {});
std::string cvFitCsv(const CvReport& report, const OutputOptions& options = {});

struct Writer {
    Format format;
    const char* name; // as given to --format
    const char* help; // what it writes, for the help
    std::string (*run)(const Request&, const Result&, const OutputOptions&);
    std::unique_ptr<SweepWriter> (*sweep)(const OutputOptions&);
    std::string (*fit)(const Fit&, const OutputOptions&);
    std::string (*cv)(const CvReport&, const OutputOptions&);
    std::string (*cvFit)(const CvReport&, const OutputOptions&);
    // Whether a sweep's (and cv's) output holds its fit; where it does not,
    // the fit goes to standard error or to --fit-out's file.
    bool sweepHoldsFit;
};
std::span<const Writer> writers();
const Writer* findWriter(std::string_view name); // nullptr if unknown
const Writer& writerFor(Format format);

// A whole sweep in memory through the format's writer: one text.
std::string sweepText(const Writer& writer, const Sweep& sweep, const std::optional<Fit>& fit,
                      const OutputOptions& options = {});
std::string sweepTable(const Sweep& sweep, const std::optional<Fit>& fit);
std::string sweepJson(const Sweep& sweep, const std::optional<Fit>& fit);
std::string sweepCsv(const Sweep& sweep, const std::optional<Fit>& fit);

// The columns of a sweep's rows: va_V, the widths and the capacitance by
// their result keys, 1/C^n (the key of the kind's law), status, message. A
// row holds the texts, empty where a point has no value. The CSV rows go on
// with the inputs that stay fixed: the type (kinds with types) and every
// other input (inputColumn), empty where the type does not read it.
std::vector<std::string> sweepHeader(const DiodeKind& kind);
std::vector<std::string> sweepRow(const SweepPoint& point, const std::vector<std::size_t>& columns);
std::string sweepCsvHeader(const DiodeKind& kind);

// An input's CSV column: its name and unit as the result keys have them,
// "area_mm2", "vbi_V", "nd_per_cm3", "epsr".
std::string inputColumn(const KindInput& input);

// A CSV field (RFC 4180): control characters and bytes that are not UTF-8
// escaped as terminalSafe does (so that a record is one line and nothing
// typed reaches a terminal raw), then quoted when it holds a comma, a quote
// or a space at either end, quotes doubled.
std::string csvField(std::string_view text);
// The UTF-8 byte-order mark that --bom puts first.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The messages of a Run in one field: "key: text", joined by "; ".
std::string messagesText(const Result& result);

// The fit's values as the table shows them, one a line, after its heading;
// the heading and the reason alone when it could not be made.
std::string fitLines(const Fit& fit);

} // namespace kav::calc
