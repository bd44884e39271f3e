#include "common/Extended.h"

#include "common/Exceptions.h"

#include <cmath>

namespace kav {

void fpu::throwFault(unsigned status)
{
    // The fault of the failing operation itself: an invalid operation never
    // comes together with the others from a single operation, and a
    // division by zero never overflows.
    if (status & kInvalid)
        throw EInvalidOp();
    if (status & kZeroDivide)
        throw EZeroDivide();
    throw EOverflow();
}

bool less(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        throw EInvalidOp();
    return a < b;
}

} // namespace kav
