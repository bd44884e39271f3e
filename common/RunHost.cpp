/*
 * Parses a box's text in extended format before rounding it to double.
 */
#include "common/RunHost.h"

#include "common/Extended.h"
#include "common/NumberText.h"

namespace kav {

double readFieldNumber(const RunHost& host, int edit)
{
    return toDouble(numberFromText(host.editText(edit)));
}

} // namespace kav
