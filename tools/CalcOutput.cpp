#include "tools/CalcOutput.h"

namespace kav::calc {

namespace {

const Writer kWriters[] = {
    {Format::Table, "table",
     "the result texts with labels and units (nm, pF), the pixel fields,\n"
     "the status and any message box",
     runTable, sweepTable, cvTable},
    {Format::Json, "json",
     "one JSON object: {\"kind\", [\"type\",] \"status\": \"ok\"|\"rejected\"|\"error\",\n"
     "\"results\", \"pixels\", \"messages\": [{\"kind\", \"text\"}], \"drawing\":\n"
     "[operations in order]}; --no-drawing leaves \"drawing\" out",
     runJson, sweepJson, cvJson},
    {Format::Csv, "csv",
     "a header row and one row: the inputs as typed (empty where the\n"
     "type does not read them), status, the result texts, message",
     runCsv, sweepCsv, cvCsv},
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
    return kWriters[0];
}

} // namespace kav::calc
