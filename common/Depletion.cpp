#include "common/Depletion.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace kav::depletion {

namespace {

// Output units: V/cm, C/cm², F/cm² from SI (a division by an exact power
// of ten, rounded once).
double perCm(double perM)
{
    return perM / 100;
}
double perCm2(double perM2)
{
    return perM2 / 1e4;
}

double emaxVPerCm(const Layer& l)
{
    return perCm(maxField(l));
}
double chargeCPerCm2(const Layer& l)
{
    return perCm2(chargePerArea(l));
}
double capacitanceFPerCm2(const Layer& l)
{
    return perCm2(capacitancePerArea(l));
}

// --- Abrupt pn junction ---

double dropP(const Layer& l)
{
    return l.v * l.nd / (l.na + l.nd);
}
double dropN(const Layer& l)
{
    return l.v * l.na / (l.na + l.nd);
}

constexpr Quantity kPnQuantities[] = {
    {"emax", "maximum field", "V/cm", "V_per_cm", emaxVPerCm},
    {"charge", "charge per area", "C/cm2", "C_per_cm2", chargeCPerCm2},
    {"capacitance_area", "capacitance per area", "F/cm2", "F_per_cm2", capacitanceFPerCm2},
    {"drop_p", "p-side potential drop", "V", "V", dropP},
    {"drop_n", "n-side potential drop", "V", "V", dropN},
};

std::vector<double> pnBoundaries(const Layer& l)
{
    return {-l.xp, 0.0, l.xn};
}

// Left of `edge`, or at it with the left limit asked for.
bool leftOf(double x, double edge, Side side)
{
    return x < edge || (x == edge && side == Side::Left);
}

Point pnAt(const Layer& l, double x, Side side)
{
    const double p = l.xp, n = l.xn;
    if (leftOf(x, -p, side))
        return {0, 0, 0};
    if (leftOf(x, 0, side)) {
        const double d = x + p;
        const double k = l.q * l.na / l.eps;
        return {-l.q * l.na, -k * d, k / 2 * d * d};
    }
    if (leftOf(x, n, side)) {
        const double d = n - x;
        const double k = l.q * l.nd / l.eps;
        return {l.q * l.nd, -k * d, l.v - k / 2 * d * d};
    }
    return {0, 0, l.v};
}

// --- Schottky junction ---

// The semiconductor's density and the sign of its space charge.
double schottkyDensity(const Layer& l)
{
    return l.nd > 0 ? l.nd : l.na;
}
double schottkySign(const Layer& l)
{
    return l.nd > 0 ? 1.0 : -1.0;
}

constexpr Quantity kSchottkyQuantities[] = {
    {"emax", "maximum field", "V/cm", "V_per_cm", emaxVPerCm},
    {"charge", "charge per area", "C/cm2", "C_per_cm2", chargeCPerCm2},
    {"capacitance_area", "capacitance per area", "F/cm2", "F_per_cm2", capacitanceFPerCm2},
};

std::vector<double> schottkyBoundaries(const Layer& l)
{
    return {0.0, l.width};
}

Point schottkyAt(const Layer& l, double x, Side side)
{
    if (!leftOf(x, l.width, side))
        return {0, 0, 0};
    const double s = schottkySign(l);
    const double k = l.q * schottkyDensity(l) / l.eps;
    const double d = l.width - x;
    if (leftOf(x, 0, side)) // the metal: no field, the potential of the interface
        return {0, 0, -s * (k / 2 * l.width * l.width)};
    return {s * l.q * schottkyDensity(l), -s * k * d, -s * (k / 2 * d * d)};
}

ProfileSample sample(const Layer& l, double x, Side side, double bandGap)
{
    const Point p = l.shape->at(l, x, side);
    const double ec = -p.potential;
    return {p.rho, p.field, p.potential, ec, ec - bandGap};
}

} // namespace

const Shape pnJunction{"pn", "the p-side bulk", kPnQuantities, pnBoundaries, true, pnAt};
const Shape schottkyJunction{"schottky", "the semiconductor's bulk", kSchottkyQuantities, schottkyBoundaries, false,
                             schottkyAt};

Layer pnLayer(double q, double eps, double na, double nd, double v, double width, double xp, double xn)
{
    return Layer{&pnJunction, q, eps, v, width, na, nd, xp, xn, 0};
}

Layer schottkyLayer(double q, double eps, bool nType, double density, double v, double width)
{
    return Layer{&schottkyJunction, q, eps, v, width, nType ? 0 : density, nType ? density : 0, 0, 0, 0};
}

double quantity(const Layer& l, std::string_view key)
{
    for (const Quantity& q : l.shape->quantities)
        if (key == q.key)
            return q.value(l);
    return std::numeric_limits<double>::quiet_NaN();
}

double maxField(const Layer& l)
{
    return 2 * l.v / l.width;
}

double chargePerArea(const Layer& l)
{
    return l.eps * maxField(l);
}

double capacitancePerArea(const Layer& l)
{
    return l.eps / l.width;
}

void defaultRange(std::span<const Layer> layers, double& from, double& to)
{
    double widest = 0, left = 0, right = 0;
    bool bulkLeft = false;
    for (const Layer& l : layers) {
        const std::vector<double> b = l.shape->boundaries(l);
        left = std::min(left, b.front());
        right = std::max(right, b.back());
        widest = std::max(widest, l.width);
        bulkLeft = bulkLeft || l.shape->bulkOnTheLeft;
    }
    const double margin = widest / 4;
    from = bulkLeft ? left - margin : left;
    to = right + margin;
}

Profile sampleProfile(std::span<const Layer> layers, const ProfileOptions& options)
{
    if (layers.empty())
        throw std::invalid_argument("no depletion layer to profile");
    if (options.points < kMinProfilePoints || options.points > kMaxProfilePoints)
        throw std::invalid_argument("a profile takes " + std::to_string(kMinProfilePoints) + " to "
                                    + std::to_string(kMaxProfilePoints) + " points, not "
                                    + std::to_string(options.points));
    double from = options.from, to = options.to;
    if (from == 0 && to == 0)
        defaultRange(layers, from, to);
    if (!(from < to))
        throw std::invalid_argument("a profile's range must run from a lower to a higher x");

    // The even grid, each point from both ends so that both are exact, and
    // every boundary within the range.
    std::vector<double> xs;
    const std::size_t n = options.points;
    for (std::size_t i = 0; i < n; ++i)
        xs.push_back(i == 0       ? from
                     : i + 1 == n ? to
                                  : (from * static_cast<double>(n - 1 - i) + to * static_cast<double>(i))
                                        / static_cast<double>(n - 1));
    for (const Layer& l : layers)
        for (double b : l.shape->boundaries(l))
            if (b >= from && b <= to)
                xs.push_back(b);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    Profile profile;
    profile.layers.resize(layers.size());
    for (double x : xs) {
        // A jump of any layer's ρ at x, inside the range: both limits.
        bool jumps = false;
        if (x > from && x < to)
            for (const Layer& l : layers)
                jumps = jumps || l.shape->at(l, x, Side::Left).rho != l.shape->at(l, x, Side::Right).rho;
        for (Side side : jumps ? std::vector<Side>{Side::Left, Side::Right}
                               : std::vector<Side>{x == from ? Side::Right : Side::Left}) {
            profile.x.push_back(x);
            for (std::size_t i = 0; i < layers.size(); ++i)
                profile.layers[i].push_back(sample(layers[i], x, side, options.bandGap));
        }
    }
    return profile;
}

} // namespace kav::depletion
