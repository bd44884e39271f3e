#pragma once

// Checked extended-precision arithmetic.
//
// Every calculation is evaluated in the extended format with a 64-bit
// significand, starting from stored doubles and rounding to double only on
// store. Division by zero, invalid operations and overflow must end the
// calculation at the operation that caused them. Fault flags are sticky:
// they are cleared whenever a fault is raised, and an operation that finds
// one left behind by other code clears it first, so only the operation's own
// faults count. Underflow, denormal and inexact are ignored.
//
// The build chooses where the format lives (KAVRELON_ARITHMETIC): on the x87
// unit (ExtendedX87.h, the default on x86-64) or in software on integers
// (ExtendedPortable.h, every other processor). Both give the same values,
// the same faults at the same operations and the same NaNs, bit for bit.
// Each provides:
//   Ext                      an intermediate value, from a double or an int
//   + - * /                  the checked operations, unary minus, abs, isZero
//   toDouble                 the store to double (overflow is an error)
//   truncPx                  the truncation to a 64-bit integer, low 32 bits
//   kExtTenth, kExtFifth, kExtPico   0.1, 0.2, 1e-12 in the extended format
//   float80Of                a value's bits in the software format's layout
//   fpu::g_deferChecks, fpu::faultPending(), fpu::clearFlags()
//                            for the stages (below)
//   fpu::resetEnvironment()  the program's environment, before a Run
//
// The tests can be deferred: while fpu::g_deferChecks is set, the
// operations and conversions only compute, and the sticky flags collect
// their faults for one later test. That is how a stage of a Run is checked
// (StagedHost): one test at its end, and only when it finds a fault is the
// stage run again with a test after every operation, to raise the first
// fault where it happened. Outside a stage every operation is tested as it
// runs. The stage needs three things of this file: DeferChecks,
// faultPending() and clearFlags().

#include "common/Arithmetic.h"

#if KAVRELON_PORTABLE_ARITHMETIC
#include "common/ExtendedPortable.h"
#else
#include "common/ExtendedX87.h"
#endif

namespace kav {

class MathErrorReporter;

namespace fpu {

// Defers the tests for its lifetime.
class DeferChecks {
public:
    DeferChecks() : previous_(g_deferChecks) { g_deferChecks = true; }
    ~DeferChecks() { g_deferChecks = previous_; }
    DeferChecks(const DeferChecks&) = delete;
    DeferChecks& operator=(const DeferChecks&) = delete;

private:
    bool previous_;
};

// Throws EInvalidOp, EZeroDivide or EOverflow for the first of the fault
// bits set in `status` (kInvalid, kZeroDivide, kOverflow, with the x87
// status word's values).
[[noreturn]] void throwFault(unsigned status);

// Extended arithmetic whose faults are not errors (a fit of finished
// results, where an infinity is an answer): the tests are deferred for its
// lifetime, and the flags it leaves are dropped.
class UncheckedArithmetic {
public:
    UncheckedArithmetic() = default;
    ~UncheckedArithmetic() { clearFlags(); }
    UncheckedArithmetic(const UncheckedArithmetic&) = delete;
    UncheckedArithmetic& operator=(const UncheckedArithmetic&) = delete;

private:
    DeferChecks defer_;
};

} // namespace fpu

// Ordered comparison a < b; a NaN operand is an invalid operation.
bool less(double a, double b);
// Ordered comparison a >= b; a NaN operand is an invalid operation.
inline bool greaterEqual(double a, double b)
{
    return !less(a, b);
}

// Square root of a double, taken in the extended format. A negative radicand
// (other than -0) is reported to `reporter` as "sqrt: DOMAIN error" before
// anything else happens, and yields a quiet NaN.
Ext squareRoot(double radicand, MathErrorReporter& reporter);

} // namespace kav
