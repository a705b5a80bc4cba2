/*
 * Implements the helpers declared in numeric.h on doubles and complex values. Comparisons either
 * match mantissas of neighbouring exponents (NearlyEqual) or test against a fixed 1e-30 bound
 * (IsZero, IsReal, the complex NearlyEqual). The three int conversions share HalfAwayFromZero for
 * rounding and TruncateToInt32 for the result. Phase unwrapping walks outward from a reference
 * sample, and ReduceByPeriods brings each step within one half-period. The decibel and gamma
 * conversions return fixed values instead of taking a log of zero or dividing by a near-zero
 * denominator.
 */
#include "foundation/numeric.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "foundation/report.h"
#include "win32/win32.h"

namespace qvn {

// ln(2.2250738585072014e-308), constant-initialised so that no static initialiser sees it unset.
constinit const double LogDblMin = -708.3964185322641;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kZero = 1e-30;
constexpr double kMantissaTolerance = 1e-10;
constexpr double kAngleTolerance = 1e-10;
constexpr double kSignConflict = 1e-5;
constexpr double kRealRatio = 1e10;
constexpr int kSignificantDigits = 4;
constexpr double kMagnitudeFloor = 1e-100;
constexpr double kLargeSubstitute = 1e100;

// Exactly half away from zero: x + 0.5 would round a second time (0.49999999999999994 gives 1).
// Not std::round: the Windows runtime's does just that.
double HalfAwayFromZero(double x)
{
    if (!(std::fabs(x) < 4503599627370496.0)) return x;  // 2^52 and above are integral; NaN stays
    // Truncation toward zero is exact here because |x| < 2^52 fits int64, so rest lies in (-1, 1)
    // with x's sign. For x = 2.5: t = 2, rest = 0.5, r = 3. For x = -2.5: t = -2, rest = -0.5, r =
    // -3.
    const double t = static_cast<double>(static_cast<int64_t>(x));
    const double rest = x - t;  // exact
    double r = t;
    if (rest >= 0.5) r = t + 1.0;
    if (rest <= -0.5) r = t - 1.0;
    // copysign keeps the sign of x when the result is zero, so -0.3 gives -0.0.
    return std::copysign(r, x);
}

// Steps of up to this many periods are taken one period at a time, so that their rounding is
// that of repeated addition; longer ones are reduced exactly in one go.
constexpr double kStepwisePeriods = 64.0;

// d brought into [-half, half] by whole periods: from below it stops at -half, from above at half.
double ReduceByPeriods(double d, double half, double period)
{
    // A zero, negative, infinite or NaN period cannot reduce anything, so d comes back unchanged.
    if (!(period > 0.0) || !std::isfinite(period)) return d;
    if (d < -half) {
        if (-d / period > kStepwisePeriods) {
            // remainder lands in [-half, half], and a tie may give +half; that case becomes -half
            // so a value coming from below stops at the lower edge.
            d = std::remainder(d, period);
            if (d == half) d = -half;
        }
        while (d < -half) d += period;
    }
    // This mirrors the branch above: a value coming from above stops at +half, so a tie landing on
    // -half is turned into half.
    if (d > half) {
        if (d / period > kStepwisePeriods) {
            d = std::remainder(d, period);
            if (d == -half) d = half;
        }
        while (d > half) d -= period;
    }
    return d;
}

}  // namespace

// Compares mantissas rather than values. frexp splits each value into a mantissa of magnitude
// [0.5, 1) and a power of two, which makes the tolerance relative to magnitude. Exponents more
// than one apart are never equal. Two values both below DBL_MIN in magnitude always are.
bool NearlyEqual(const double& a, const double& b, double tolerance)
{
    if (a == b) return true;
    if (std::fabs(a) < DBL_MIN && std::fabs(b) < DBL_MIN) return true;
    int ea = 0, eb = 0;
    double ma = std::frexp(a, &ea);
    double mb = std::frexp(b, &eb);
    int k = ea - eb;
    if (k < -1 || k > 1) return false;
    // Both mantissas on the scale of the smaller exponent.
    if (k == 1) ma *= 2.0;
    if (k == -1) mb *= 2.0;
    double d = ma - mb;
    double t = tolerance > 0.0 ? tolerance : kMantissaTolerance;
    return -t < d && d < t;
}

// Real or imaginary parts of opposite sign, each beyond 1e-5, reject at once. Otherwise both
// component differences must be within 1e-30 and the squared modulus below 1e-60, which is a
// near-exact absolute test.
bool NearlyEqual(const complex& a, const complex& b)
{
    if (a == b) return true;
    auto conflict = [](double x, double y) {
        return (x > kSignConflict && y < -kSignConflict) || (x < -kSignConflict && y > kSignConflict);
    };
    if (conflict(a.real(), b.real()) || conflict(a.imag(), b.imag())) return false;
    complex d = a - b;
    if (std::fabs(d.real()) > kZero || std::fabs(d.imag()) > kZero) return false;
    return norm(d) < kZero * kZero;
}

// The tolerance is relative to a, so swapping the arguments can change the answer, and a = 0 turns
// it into an absolute test on b. For a = 100, b = 101 and tolerance 0.02: 1/100 = 0.01 < 0.02, so
// they are equal.
bool IsRelativelyEqual(double a, double b, double tolerance)
{
    if (a == b) return true;
    if (a == 0.0) return tolerance > std::fabs(b);
    return tolerance > std::fabs(a - b) / std::fabs(a);
}

bool IsZero(const double& x) { return -kZero < x && x < kZero; }

// Each part is bounded first, so abs runs only for tiny values. The modulus test then also rejects
// (0.9e-30, 0.9e-30), whose modulus is about 1.27e-30.
bool IsZero(const complex& z)
{
    if (z.real() > kZero || z.real() < -kZero || z.imag() > kZero || z.imag() < -kZero) return false;
    double m = abs(z);
    return -kZero < m && m < kZero;
}

bool IsReal(const complex& z) { return -kZero < z.imag() && z.imag() < kZero; }

// An imaginary part of exactly 0 passes. Otherwise the real part must outweigh the imaginary part
// by more than 1e10, so a zero real part with a nonzero imaginary part fails.
bool IsNearlyReal(const complex& z)
{
    if (z.imag() == 0.0) return true;
    return std::fabs(z.real() / z.imag()) > kRealRatio;
}

// The range guard runs before RoundSaturated, so values at or past the int32 limits, which would
// saturate, are never called integral.
bool IsIntegral(const double& x)
{
    if (x >= 2147483647.0 || x <= -2147483648.0) return false;
    return IsZero(x - RoundSaturated(x));
}

bool TryRoundToInt(double x, int32_t& out)
{
    double t = HalfAwayFromZero(x);
    // t is whole after rounding, so above INT32_MAX it is at least 2^31 and the function returns
    // false with out saturated. For example, 2147483647.6 rounds to 2^31 and returns false.
    if (t > 2147483647.0) {
        out = INT32_MAX;
        return t < 2147483648.0;
    }
    if (t < -2147483648.0) {
        out = INT32_MIN;
        return t > -2147483649.0;
    }
    out = TruncateToInt32(t);
    return true;
}

int RoundToInt(const double& x)
{
    int32_t r = 0;
    if (!TryRoundToInt(x, r)) throw TBaseException("Large double float can't be rounded to integer");
    return r;
}

// Saturates instead of failing, and the sign of x picks the limit: 3e9 gives INT32_MAX and -3e9
// gives INT32_MIN.
int RoundSaturated(double x)
{
    double t = HalfAwayFromZero(x);
    if (x >= 0.0 && t >= 2147483647.0) return INT32_MAX;
    if (x < 0.0 && t <= -2147483648.0) return INT32_MIN;
    return TruncateToInt32(t);
}

// Rounds by printing x with n significant digits through _gcvt_s and reading the text back. A
// digits value of zero or less means 4, so 3.14159 prints as 3.142. With zeroTiny set, values
// within 1e-30 of zero return exactly 0.
double RoundToSignificant(double x, bool zeroTiny, int digits)
{
    if (zeroTiny && IsZero(x)) return 0.0;
    int n = digits > 0 ? digits : kSignificantDigits;
    char text[23] = {};
    // A text that does not fit would read back as 0: keep the value unrounded instead.
    if (_gcvt_s(text, sizeof text, x, n) != 0) return x;
    return std::atof(text);
}

// Values just below an integer, within the default mantissa tolerance, floor up to that integer:
// 2.99999999999 gives 3, while 2.5 gives 2.
double TolerantFloor(double x)
{
    double c = std::ceil(x);
    if (NearlyEqual(c, x, kDefaultTolerance)) return c;
    return std::floor(x);
}

// This mirrors TolerantFloor: 3.00000000001 gives 3, while 3.5 gives 4.
double TolerantCeil(double x)
{
    double f = std::floor(x);
    if (NearlyEqual(f, x, kDefaultTolerance)) return f;
    return std::ceil(x);
}

double SafeExp(double x)
{
    // Arguments below ln(DBL_MIN) give exactly 0 instead of an underflowing exp.
    if (x < LogDblMin) return 0.0;
    return std::exp(x);
}

double PowerToDb(double x)
{
    // A zero or negative power gives the fixed 10 × -307 = -3070 instead of a log of zero.
    if (x <= 0.0) return 10.0 * -307.0;
    return 10.0 * std::log10(x);
}

double AmplitudeToDb(double x)
{
    // A zero or negative amplitude gives the fixed 20 × -307 = -6140.
    if (x <= 0.0) return 20.0 * -307.0;
    return 20.0 * std::log10(x);
}

namespace {
// Takes the exponent already divided by 10 or 20. Below -307 it gives 0 and from 308 up it gives
// DBL_MAX, so pow runs only between them. For example, DbToPower(30) = 10^3 = 1000.
double FromDb(double v)
{
    if (v <= -307.0) return 0.0;
    if (v >= 308.0) return DBL_MAX;
    return std::pow(10.0, v);
}
}  // namespace

double DbToPower(double x) { return FromDb(x / 10.0); }
double DbToAmplitude(double x) { return FromDb(x / 20.0); }

// Values outside the range wrap into [-half, half) with period 2·half, and values already inside
// return untouched. With half = 180: 190 gives -170, -190 gives 170, and 180 gives -180.
double WrapToRange(const double& x, double half)
{
    if (x >= 0.0) {
        if (half > x) return x;
        double m = std::fmod(x, 2.0 * half);
        return m >= half ? m - 2.0 * half : m;
    }
    if (x > -half) return x;
    double m = std::fmod(x, 2.0 * half);
    return m < -half ? m + 2.0 * half : m;
}

double WrapAngle(const double& x) { return WrapToRange(x, kPi); }

bool IsZeroAngle(const double& x) { return std::fabs(WrapAngle(x)) < kAngleTolerance; }

// Both angles are reduced into [0, 2π), and differences near 2π also match, so 0 and 2π - 1e-12
// are equal.
bool AnglesEqual(const double& a, const double& b)
{
    double ra = std::fmod(a, kTwoPi);
    if (ra < 0.0) ra += kTwoPi;
    double rb = std::fmod(b, kTwoPi);
    if (rb < 0.0) rb += kTwoPi;
    double d = std::fabs(ra - rb);
    return d < kAngleTolerance || d > kTwoPi - kAngleTolerance;
}

// Rewrites data in place so that steps between finite samples stay within ±half. The walk starts
// at data[ref], which is left unchanged, and goes down to index 0, then up to n - 1. Each step
// adds the raw difference reduced by whole periods. Skipped samples do not become prev. With half
// = π, samples 3.0 then -3.0 differ by -6.0, which reduces to about 0.283, giving 3.283.
void UnwrapPhase(double* data, int n, double half, int ref)
{
    if (n < 1) return;
    if (ref >= n) ref = n - 1;
    if (ref < 0) ref = 0;
    half = std::fabs(half);
    double period = 2.0 * half;
    double r = data[ref];
    // An unset or non-finite reference starts the accumulation at 0.
    if (r == DBL_MAX || !std::isfinite(r)) r = 0.0;

    auto step = [&](int i, double& prev, double& acc) {
        // An unset or non-finite value stays as it is.
        if (data[i] == DBL_MAX || !std::isfinite(data[i])) return;
        double d = data[i] - prev;
        // A difference too large for a double: the two values' own remainders differ by as many periods.
        if (std::isinf(d) && period > 0.0 && std::isfinite(period))
            d = std::remainder(data[i], period) - std::remainder(prev, period);
        d = ReduceByPeriods(d, half, period);
        acc += d;
        // prev keeps the raw sample while acc holds the unwrapped one, so every difference is
        // taken between raw values.
        prev = data[i];
        data[i] = acc;
    };
    double prev = r, acc = r;
    for (int i = ref - 1; i >= 0; --i) step(i, prev, acc);
    // The upward pass restarts from the reference rather than from where the downward pass ended.
    prev = r;
    acc = r;
    for (int i = ref + 1; i < n; ++i) step(i, prev, acc);
}

void UnwrapPhase(double* data, int n, int ref) { UnwrapPhase(data, n, kPi, ref); }

// A value already on an axis returns false untouched. Within 1e-10 radians of the real axis the
// imaginary part is zeroed, and within 1e-10 of ±π/2 the real part is; true means z changed.
bool SnapToAxis(complex& z)
{
    if (z.imag() == 0.0 || z.real() == 0.0) return false;
    double a = std::fabs(arg(z));
    if (a <= kAngleTolerance || a >= kPi - kAngleTolerance) {
        z.imag(0.0);
        return true;
    }
    if (kHalfPi - kAngleTolerance <= a && a <= kHalfPi + kAngleTolerance) {
        z.real(0.0);
        return true;
    }
    return false;
}

// Replaces z with (magnitude, angle). A unit below 1 makes the half turn 180, otherwise it is π.
// The angle is atan2 divided by unit, then kept within ±halfTurn. A zero real part takes
// ±halfTurn/2 directly. For dB, magnitudes are floored at 1e-100 before log10.
void ToMagnitudeAngle(complex& z, double unit, bool dB, bool power)
{
    double halfTurn = unit < 1.0 ? 180.0 : kPi;
    double magnitude, angle;
    if (z.real() == 0.0) {
        angle = z.imag() < 0.0 ? -(halfTurn / 2.0) : halfTurn / 2.0;
        magnitude = std::fabs(z.imag());
    } else {
        magnitude = _hypot(z.real(), z.imag());
        angle = std::atan2(z.imag(), z.real()) / unit;
        if (angle < -halfTurn) angle += 2.0 * halfTurn;
        if (angle > halfTurn) angle -= 2.0 * halfTurn;
    }
    if (dB) {
        if (magnitude < kMagnitudeFloor) magnitude = kMagnitudeFloor;
        magnitude = std::log10(magnitude) * (power ? 10.0 : 20.0);
    }
    z = complex(magnitude, angle);
}

// Computes z0·(1+g)/(1-g) by multiplying through by the conjugate of 1-g, over d = |1-g|². For g =
// 0.5, d = 0.25 and the result is 0.75/0.25 = 3·z0. A g within 1e-50 of 1 gives the fixed real
// 1e100, which is not scaled by z0.
void GammaToImpedance(complex& g, double z0)
{
    double re = g.real(), im = g.imag();
    double d = sqr(1.0 - re) + sqr(im);
    if (d < kMagnitudeFloor) {
        g = complex(kLargeSubstitute, 0.0);
        return;
    }
    g = complex((1.0 - sqr(re) - sqr(im)) / d, 2.0 * im / d) * z0;
}

// Computes y0·(1-g)/(1+g) the same way, over |1+g|². A g within 1e-50 of -1 gives the fixed 1e100.
void GammaToAdmittance(complex& g, double y0)
{
    double re = g.real(), im = g.imag();
    double d = sqr(1.0 + re) + sqr(im);
    if (d < kMagnitudeFloor) {
        g = complex(kLargeSubstitute, 0.0);
        return;
    }
    g = complex((1.0 - sqr(re) - sqr(im)) / d, -2.0 * im / d) * y0;
}

}  // namespace qvn
