#include "common/Extended.h"

#include "common/MathErrorReporter.h"

#include <cmath>
#include <limits>

namespace kav::fpu {

void raiseFault(unsigned short status)
{
    clearFlags();
    throwFault(status);
}

void resetEnvironment()
{
    // fninit: precision control 64-bit significand, round to nearest, all
    // exceptions masked, flags clear (control word 0x037f).
    asm volatile("fninit" : : : "memory");
}

} // namespace kav::fpu

namespace kav {

Ext squareRoot(double radicand, MathErrorReporter& reporter)
{
    if (std::isless(radicand, 0.0)) {
        reporter.showMathError("sqrt: DOMAIN error");
        return Ext(std::numeric_limits<long double>::quiet_NaN());
    }
    long double x = radicand;
    if (fpu::g_deferChecks) {
        fpu::opaqueExt(x);
        long double r = __builtin_sqrtl(x);
        fpu::opaqueExt(r);
        return Ext(r);
    }
    fpu::expectClean();
    fpu::opaqueExt(x);
    long double r = __builtin_sqrtl(x);
    fpu::check(fpu::statusAfterExt(r));
    return Ext(r);
}

} // namespace kav
