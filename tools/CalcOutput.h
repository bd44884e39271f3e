#pragma once

// The output formats of kavrelon-calc side by side: each turns a Run (its
// request and result), or a sweep with its fit, into the text written to
// standard output.
// A new format is one more row of writers(); an image of a Run or a sweep is
// a file writer beside them (CalcImages.h).

#include "tools/CalcRun.h"
#include "tools/CalcSweep.h"
#include "tools/CvAnalysis.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav::calc {

enum class Format { Table, Json, Csv };

struct OutputOptions {
    bool drawing = true; // JSON: the drawing strokes of the Run
};

// One Run: a table of labelled results, one JSON object on one line, or a
// CSV header row and one row of the inputs as typed, the status, the result
// texts and the messages.
std::string runTable(const Request& request, const Result& result, const OutputOptions& options);
std::string runJson(const Request& request, const Result& result, const OutputOptions& options);
std::string runCsv(const Request& request, const Result& result, const OutputOptions& options);

// A sweep: one row per voltage (Va, the widths, the capacitance, 1/C^n,
// status, message), and the fit when one was asked for.
std::string sweepTable(const Sweep& sweep, const std::optional<Fit>& fit);
std::string sweepJson(const Sweep& sweep, const std::optional<Fit>& fit);
std::string sweepCsv(const Sweep& sweep, const std::optional<Fit>& fit);

// Measured C–V data: one row per point (its line, Va, C as read, 1/C^n, W,
// the apparent doping) and the fit with its standard errors; or, for a text
// with bad lines, each of them with what is wrong.
std::string cvTable(const CvReport& report);
std::string cvJson(const CvReport& report);
std::string cvCsv(const CvReport& report);

struct Writer {
    Format format;
    const char* name; // as given to --format
    const char* help; // what it writes, for the help
    std::string (*run)(const Request&, const Result&, const OutputOptions&);
    std::string (*sweep)(const Sweep&, const std::optional<Fit>&);
    std::string (*cv)(const CvReport&);
};
std::span<const Writer> writers();
const Writer* findWriter(std::string_view name); // nullptr if unknown
const Writer& writerFor(Format format);

// The columns of a sweep's rows: va_V, the widths and the capacitance by
// their result keys, 1/C^n (the key of the kind's law), status, message. A
// row holds the texts, empty where a point has no value.
std::vector<std::string> sweepHeader(const DiodeKind& kind);
std::vector<std::string> sweepRow(const SweepPoint& point, const std::vector<std::size_t>& columns);
std::string sweepCsvHeader(const DiodeKind& kind);

// A CSV field (RFC 4180): quoted when it holds a comma, a quote, a line
// break or a space at either end, quotes doubled.
std::string csvField(std::string_view text);

// The messages of a Run in one field: "key: text", joined by "; ".
std::string messagesText(const Result& result);

} // namespace kav::calc
