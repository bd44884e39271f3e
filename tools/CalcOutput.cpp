#include "tools/CalcOutput.h"

namespace kav::calc {

namespace {

const Writer kWriters[] = {
    {Format::Table, "table", runTable, sweepTable},
    {Format::Json, "json", runJson, sweepJson},
    {Format::Csv, "csv", runCsv, sweepCsv},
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
