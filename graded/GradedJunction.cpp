#include "graded/GradedJunction.h"

namespace kav::depletion {

namespace {

// q a W² / 8: the charge on each side, C/m².
double sideCharge(const Layer& l)
{
    return l.q * l.gradient * l.width * l.width / 8;
}

double emaxVPerCm(const Layer& l)
{
    return sideCharge(l) / l.eps / 100;
}
double chargeCPerCm2(const Layer& l)
{
    return sideCharge(l) / 1e4;
}
double capacitanceFPerCm2(const Layer& l)
{
    return l.eps / l.width / 1e4;
}
double halfDrop(const Layer& l)
{
    return l.v / 2;
}

constexpr Quantity kQuantities[] = {
    {"emax", "maximum field |E|", "V/cm", "V_per_cm", emaxVPerCm},
    {"charge", "depletion charge per area, each side", "C/cm2", "C_per_cm2", chargeCPerCm2},
    {"capacitance_area", "capacitance per area", "F/cm2", "F_per_cm2", capacitanceFPerCm2},
    {"drop_p", "potential drop, p side", "V", "V", halfDrop},
    {"drop_n", "potential drop, n side", "V", "V", halfDrop},
};

std::vector<double> boundaries(const Layer& l)
{
    return {-l.width / 2, 0.0, l.width / 2};
}

bool leftOf(double x, double edge, Side side)
{
    return x < edge || (x == edge && side == Side::Left);
}

Point at(const Layer& l, double x, Side side)
{
    const double h = l.width / 2;
    if (leftOf(x, -h, side))
        return {0, 0, 0};
    if (!leftOf(x, h, side))
        return {0, 0, l.v};
    const double k = l.q * l.gradient / (2 * l.eps);
    const double rho = l.q * l.gradient * x;
    const double field = -k * (h * h - x * x);
    if (leftOf(x, 0, side))
        return {rho, field, k * (h * h * (x + h) - (x * x * x + h * h * h) / 3)};
    return {rho, field, l.v - k * (h * h * (h - x) - (h * h * h - x * x * x) / 3)};
}

} // namespace

const Shape gradedJunction{"graded", "the p-side bulk", kQuantities, boundaries, true, at};

Layer gradedLayer(double q, double eps, double gradient, double v, double width)
{
    Layer l;
    l.shape = &gradedJunction;
    l.q = q;
    l.eps = eps;
    l.v = v;
    l.width = width;
    l.gradient = gradient;
    return l;
}

} // namespace kav::depletion
