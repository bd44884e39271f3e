#pragma once

// The natural logarithm and the exponential in IEEE double arithmetic alone:
// additions, subtractions, multiplications, divisions, floor and the bits of
// the number, each correctly rounded on every processor. So they give the
// same bits on x86-64, arm64 and WebAssembly, where the C libraries' log and
// exp differ in their last bits. Within 1 ulp of the exact value over the
// whole double range (the tests hold them against MPFR). Compile the users
// with -ffp-contract=off: a fused multiply-add would change the bits.
//
//   portableLog(1.0) == 0.0, portableLog(M_E) == 1.0 within an ulp
//   portableExp(0.0) == 1.0, portableExp(1.0) == 2.718281828459045...
//   portableLog(0) == -inf, portableLog(-1) is NaN, portableExp(710) == inf

namespace kav {

double portableLog(double x);
double portableExp(double x);

} // namespace kav
