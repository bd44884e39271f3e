#pragma once

// A real number in MPFR at 256 bits with the usual operators: formulas in
// the tests read as written, as an independent reference for double code.

#include <stdint.h> // before mpfr.h

#include <cmath>
#include <mpfr.h>

namespace mpfrreal {

class Real {
public:
    static constexpr mpfr_prec_t kPrecision = 256;

    Real() { mpfr_init2(v_, kPrecision); }
    Real(double d) : Real() { mpfr_set_d(v_, d, MPFR_RNDN); } // exact
    Real(const Real& o) : Real() { mpfr_set(v_, o.v_, MPFR_RNDN); }
    Real& operator=(const Real& o)
    {
        mpfr_set(v_, o.v_, MPFR_RNDN);
        return *this;
    }
    ~Real() { mpfr_clear(v_); }

    double toDouble() const { return mpfr_get_d(v_, MPFR_RNDN); }

    friend Real operator+(const Real& a, const Real& b) { return op(mpfr_add, a, b); }
    friend Real operator-(const Real& a, const Real& b) { return op(mpfr_sub, a, b); }
    friend Real operator*(const Real& a, const Real& b) { return op(mpfr_mul, a, b); }
    friend Real operator/(const Real& a, const Real& b) { return op(mpfr_div, a, b); }
    friend Real operator-(const Real& a) { return Real(0.0) - a; }
    friend Real log(const Real& a) { return fn(mpfr_log, a); }
    friend Real exp(const Real& a) { return fn(mpfr_exp, a); }
    friend Real sqrt(const Real& a) { return fn(mpfr_sqrt, a); }
    friend Real cbrt(const Real& a) { return fn(mpfr_cbrt, a); }

private:
    static Real op(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), const Real& a, const Real& b)
    {
        Real r;
        f(r.v_, a.v_, b.v_, MPFR_RNDN);
        return r;
    }
    static Real fn(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const Real& a)
    {
        Real r;
        f(r.v_, a.v_, MPFR_RNDN);
        return r;
    }

    mpfr_t v_;
};

// |got / want - 1|
inline double relativeError(double got, const Real& want)
{
    return std::abs(((Real(got) - want) / want).toDouble());
}

} // namespace mpfrreal
