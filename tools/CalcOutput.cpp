#include "tools/CalcOutput.h"

namespace kav::calc {

namespace {

const Writer kWriters[] = {
    {Format::Table, "table",
     "the inputs used and the result texts with their labels and units,\n"
     "the status and any message box in English and as the window shows\n"
     "it; --pixels adds the pixel fields",
     runTable, sweepTableWriter, fitTable, cvTable, cvFitTable, true},
    {Format::Json, "json",
     "one JSON object: {\"kind\", [\"type\",] \"inputs\": {name: text},\n"
     "\"status\": \"ok\"|\"rejected\"|\"error\", \"results\", \"pixels\",\n"
     "\"messages\": [{\"kind\", \"text\"}], \"drawing\": [operations in\n"
     "order]}; --no-drawing leaves \"drawing\" out",
     runJson, sweepJsonWriter, fitJson, cvJson, cvFitJson, true},
    {Format::Csv, "csv",
     "a header row and one row: the inputs as typed (empty where the\n"
     "type does not read them), status, the result texts, message;\n"
     "--bom puts a UTF-8 byte-order mark first",
     runCsv, sweepCsvWriter, fitCsv, cvCsv, cvFitCsv, false},
};

} // namespace

std::span<const Writer> writers()
{
    return kWriters;
}

const Writer* findWriter(std::string_view name)
{
    for (const Writer& w : kWriters)
        if (name == w.name)
            return &w;
    return nullptr;
}

const Writer& writerFor(Format format)
{
    for (const Writer& w : kWriters)
        if (w.format == format)
            return w;
    // Reached only for a Format without a row; the table format then serves, so the reference is
    // valid either way.
    return kWriters[0];
}

std::string sweepText(const Writer& writer, const Sweep& sweep, const std::optional<Fit>& fit,
                      const OutputOptions& options)
{
    TextBuffer out;
    const std::unique_ptr<SweepWriter> w = writer.sweep(options);
    w->begin(sweep.request, sweep.range, out);
    for (const SweepPoint& p : sweep.points)
        w->point(p, out);
    w->end(fit, out);
    return out.str();
}

std::string sweepTable(const Sweep& sweep, const std::optional<Fit>& fit)
{
    return sweepText(writerFor(Format::Table), sweep, fit);
}

std::string sweepJson(const Sweep& sweep, const std::optional<Fit>& fit)
{
    return sweepText(writerFor(Format::Json), sweep, fit);
}

std::string sweepCsv(const Sweep& sweep, const std::optional<Fit>& fit)
{
    return sweepText(writerFor(Format::Csv), sweep, fit);
}

} // namespace kav::calc
