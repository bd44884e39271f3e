#include "common/Extended.h"

#include "common/MathErrorReporter.h"

#include <cmath>

namespace kav::fpu {

void raiseFault(unsigned status)
{
    clearFlags();
    throwFault(status);
}

void resetEnvironment()
{
    clearFlags();
}

} // namespace kav::fpu

namespace kav {

Ext squareRoot(double radicand, MathErrorReporter& reporter)
{
    if (std::isless(radicand, 0.0)) {
        reporter.showMathError("sqrt: DOMAIN error");
        return Ext(Float80{Float80::kIntegerBit | Float80::kQuietBit, Float80::kMaxExponent}); // +NaN, quiet
    }
    const Ext x(radicand);
    return Ext(fpu::checked([&](unsigned& flags) { return f80::sqrt(x.v, flags); }));
}

} // namespace kav
