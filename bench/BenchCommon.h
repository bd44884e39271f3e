#pragma once

// What the benchmark and the instruction counter share: the inputs of the
// measured Runs and the plain-double floor of the pn formulas.

#include "common/DiodeKind.h"
#include "common/Physics.h"
#include "common/RecordingHost.h"
#include "pn/PnKind.h"
#include "schottky/SchottkyKind.h"

#include <cmath>
#include <cstdint>

namespace bench {

// The value is in memory and may have changed. benchmark::DoNotOptimize on a
// float or double lvalue (its "+m,r" operand) loses the value with GCC 12 at
// -O2, so values go through this instead.
template <class T>
inline void keep(T& v)
{
    asm volatile("" : "+m"(v) : : "memory");
}

// What a host keeps from one Run; cleared so every Run starts alike.
inline void forgetRun(kav::RecordingHost& host)
{
    host.recorder.clear();
    host.messages.clear();
    host.editsRead.clear();
}

// A window's default texts in its edit boxes, and its first type chosen or
// the given one (the radio buttons of the kind's types).
inline void setDefaultInputs(kav::RecordingHost& host, const kav::DiodeKind& kind, const kav::KindType* type = nullptr)
{
    for (const kav::KindInput& input : kind.inputs)
        host.edits[input.edit] = input.defaultText;
    if (!kind.types.empty() && type == nullptr)
        type = &kind.types[0];
    for (const kav::KindType& t : kind.types)
        host.radios[t.radio] = &t == type;
}

inline void setPnInputs(kav::RecordingHost& host)
{
    setDefaultInputs(host, kav::pnKind());
}

inline void setSchottkyInputs(kav::RecordingHost& host, bool nType)
{
    const kav::DiodeKind& kind = kav::schottkyKind();
    setDefaultInputs(host, kind, kind.findType(nType ? "n" : "p"));
}

// The pn formulas on its six default numbers in plain double: no checks,
// no texts, no drawing.
inline void pnFormulasInPlainDouble()
{
    using namespace kav::physics;
    double area = 0.1, epsr = 11.8, vbi = 0.6, nd0 = 1e15, na0 = 1e18, va = 0.5;
    keep(area), keep(epsr), keep(vbi), keep(nd0), keep(na0), keep(va);
    const double nd = nd0 * kPerCm3ToPerM3, na = na0 * kPerCm3ToPerM3, eps = epsr * kEps0;
    double xp = std::sqrt(nd / ((na + nd) * na) * (2 * eps / kElemCharge) * vbi);
    double xn = std::sqrt(na / ((na + nd) * nd) * (2 * eps / kElemCharge) * vbi);
    double out[7];
    std::int32_t px[6];
    out[0] = (xn + xp) * kMToNm, out[1] = xp * kMToNm, out[2] = xn * kMToNm;
    px[0] = static_cast<std::int32_t>(vbi * 100), px[1] = static_cast<std::int32_t>(0.1 * out[0]);
    px[2] = static_cast<std::int32_t>(0.1 * out[1]);
    xp = std::sqrt(nd / ((na + nd) * na) * (2 * eps / kElemCharge) * (vbi - va));
    xn = std::sqrt(na / ((na + nd) * nd) * (2 * eps / kElemCharge) * (vbi - va));
    const double wbias = xn + xp;
    out[3] = eps / wbias * area * kSquareMmToSquareM * kFToPf;
    out[4] = xp * kMToNm, out[5] = xn * kMToNm, out[6] = wbias * kMToNm;
    px[3] = static_cast<std::int32_t>((vbi - va) * 100), px[4] = static_cast<std::int32_t>(0.1 * out[6]);
    px[5] = static_cast<std::int32_t>(0.1 * out[4]);
    keep(out), keep(px);
}

} // namespace bench
