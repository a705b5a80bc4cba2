// Numeric helpers: tolerant comparisons, rounding to 32-bit integers, decibels, angles and
// reflection coefficients.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/numeric.h"
#include "foundation/report.h"
#include "win32/win32.h"

namespace {

using qvn::complex;

// Quiet NaN, fed to most routines below to pin what they give for an unordered value: false from
// every comparison, INT32_MIN or INT_MIN from the integer conversions, and no exception.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;

// A tolerance of zero or below selects the default. The cases bound that default from the table: a
// relative gap of 5e-11 passes and 1e-10 fails.
TEST(Numeric, NearlyEqualComparesMantissas)
{
    struct Case {
        double a, b, tolerance;
        bool equal;
    };
    // Trace of the fifth case: 1e-310 and -1e-310 compare equal despite opposite signs, yet 0.0
    // against 1e-300, a normal double, does not.
    const Case cases[] = {
        {1.0, 1.0 + 1e-12, 0, true},
        {1.0, 1.0 + 1e-9, 0, false},
        {1.0, 0.99999999995, 0, true},  // exponents one apart: 1.0's mantissa doubled
        {1.0, 0.9999999999, 0, false},
        {1e-310, -1e-310, 0, true},     // both below the smallest normal double
        {1.0, 4.0, 0.5, false},         // exponents two apart
        {1.0, 1.4, 0.5, true},          // the caller's tolerance
        {1.0, 1.0 + 1e-9, -1.0, false}, // not positive: the default
        {-2.0, -2.0 - 1e-11, 0, true},
        {2.0, -2.0, 0, false},
        {0.0, 1e-300, 0, false},
        {kNaN, kNaN, 0, false},
    };
    // Each case runs in both argument orders, so the result must not depend on which value comes
    // first.
    for (const Case& c : cases) {
        EXPECT_EQ(qvn::NearlyEqual(c.a, c.b, c.tolerance), c.equal) << c.a << " " << c.b << " " << c.tolerance;
        EXPECT_EQ(qvn::NearlyEqual(c.b, c.a, c.tolerance), c.equal) << "swapped " << c.a << " " << c.b;
    }
}

TEST(Numeric, ComplexNearlyEqualAndZeroTests)
{
    EXPECT_TRUE(qvn::NearlyEqual(complex(1.0, 2.0), complex(1.0, 2.0)));
    // A gap of 2e-31 passes while the gap of 4e-5 on the next line fails, so the complex form is
    // not relative like the real one.
    EXPECT_TRUE(qvn::NearlyEqual(complex(1e-31, 0.0), complex(-1e-31, 0.0)));
    EXPECT_FALSE(qvn::NearlyEqual(complex(2e-5, 0.0), complex(-2e-5, 0.0)));  // opposite signs
    EXPECT_FALSE(qvn::NearlyEqual(complex(1.0, 0.0), complex(1.0 + 1e-15, 0.0)));  // an absolute 1e-30

    EXPECT_TRUE(qvn::IsZero(0.0));
    // -9e-31 counts as zero but 1e-30 does not, so the bound is exclusive at 1e-30.
    EXPECT_TRUE(qvn::IsZero(-9e-31));
    EXPECT_FALSE(qvn::IsZero(1e-30));
    EXPECT_TRUE(qvn::IsZero(complex(5e-31, -5e-31)));
    EXPECT_FALSE(qvn::IsZero(complex(0.0, 2e-30)));
    // IsReal looks only at the size of the imaginary part: 1e-31 passes, 1e-29 fails, whatever the
    // real part.
    EXPECT_TRUE(qvn::IsReal(complex(5.0, 1e-31)));
    EXPECT_FALSE(qvn::IsReal(complex(5.0, 1e-29)));
    // IsNearlyReal judges the imaginary part against the real one: 1 against 2e10 passes, 1
    // against 1e10 fails.
    EXPECT_TRUE(qvn::IsNearlyReal(complex(-3.0, 0.0)));
    EXPECT_TRUE(qvn::IsNearlyReal(complex(2e10, 1.0)));
    EXPECT_FALSE(qvn::IsNearlyReal(complex(1e10, 1.0)));
}

TEST(Numeric, RelativeEqualityIsRelativeToTheFirstValue)
{
    EXPECT_TRUE(qvn::IsRelativelyEqual(3.0, 3.0, 0.0));
    // With a first value of zero the tolerance acts as an absolute bound: 1e-7 is within 1e-6,
    // 1e-5 is not.
    EXPECT_TRUE(qvn::IsRelativelyEqual(0.0, 1e-7, 1e-6));
    EXPECT_FALSE(qvn::IsRelativelyEqual(0.0, 1e-5, 1e-6));
    // 100 with 0.01 allows a gap of 1, so 0.5 passes; 1 with 0.01 allows 0.01, so 1.02 fails,
    // while 2 allows 0.02 for 1.99.
    EXPECT_TRUE(qvn::IsRelativelyEqual(100.0, 100.5, 0.01));
    EXPECT_FALSE(qvn::IsRelativelyEqual(1.0, 1.02, 0.01));
    EXPECT_TRUE(qvn::IsRelativelyEqual(2.0, 1.99, 0.01));
}

TEST(Numeric, TruncationToInt32NeverCastsAnOutOfRangeValue)
{
    struct Case {
        double x;
        int32_t expected;
    };
    // Truncation goes toward zero before the range check, so 2147483647.9 still gives INT32_MAX.
    // Every value whose truncation leaves the int32 range, including large positives and NaN,
    // gives INT32_MIN.
    const Case cases[] = {
        {2.9, 2},           {-2.9, -2},          {2147483647.9, INT32_MAX}, {-2147483648.9, INT32_MIN},
        {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN}, {1e300, INT32_MIN}, {kNaN, INT32_MIN},
        {-0.5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(qvn::TruncateToInt32(c.x), c.expected) << c.x;
}

TEST(Numeric, RoundToIntRoundsHalfAwayFromZero)
{
    struct Case {
        double x;
        int expected;
    };
    // Ties go away from zero in both signs. -2147483647.6 rounds to -2147483648, which is INT_MIN
    // by value, not as an error marker.
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.4999999999999996, 2},
        {0.49999999999999994, 0},  // x + 0.5 would round up to 1
        {-0.49999999999999994, 0},
        {0.0, 0},
        {-0.4, 0},
        {2147483647.4, 2147483647},
        {-2147483648.4, INT_MIN},
        {-2147483647.6, INT_MIN},
        {kNaN, INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(qvn::RoundToInt(c.x), c.expected) << c.x;
}

TEST(Numeric, RoundToIntThrowsOutsideTheRange)
{
    for (double x : {2147483647.5, -2147483648.5, 1e20, -1e20, std::numeric_limits<double>::infinity()}) {
        try {
            qvn::RoundToInt(x);
            // ADD_FAILURE records the miss without leaving the loop, so every value is still
            // tried.
            ADD_FAILURE() << x << " did not throw";
        } catch (const TBaseException& e) {
            EXPECT_STREQ(e.what(), "Large double float can't be rounded to integer");
        }
    }
}

TEST(Numeric, RoundSaturatedClampsAndIntegralTests)
{
    EXPECT_EQ(qvn::RoundSaturated(1e20), INT_MAX);
    // 2147483646.5 rounds half away to 2147483647, which is INT_MAX itself. Values beyond the
    // range clamp to the nearer end instead of throwing.
    EXPECT_EQ(qvn::RoundSaturated(2147483646.5), INT_MAX);
    EXPECT_EQ(qvn::RoundSaturated(-1e20), INT_MIN);
    EXPECT_EQ(qvn::RoundSaturated(-3.5), -4);
    EXPECT_EQ(qvn::RoundSaturated(kNaN), INT_MIN);
    EXPECT_EQ(qvn::RoundSaturated(0.49999999999999994), 0);
    EXPECT_EQ(qvn::RoundSaturated(-0.49999999999999994), 0);

    EXPECT_TRUE(qvn::IsIntegral(42.0));
    EXPECT_TRUE(qvn::IsIntegral(-7.0));
    EXPECT_FALSE(qvn::IsIntegral(42.5));
    // Both int32 endpoints are rejected even though they are whole numbers, so only values
    // strictly inside the range count as integral.
    EXPECT_FALSE(qvn::IsIntegral(2147483647.0));
    EXPECT_FALSE(qvn::IsIntegral(-2147483648.0));
    EXPECT_FALSE(qvn::IsIntegral(kNaN));
}

TEST(Numeric, SignificantDigitsAndTolerantFloorAndCeil)
{
    EXPECT_EQ(qvn::RoundToSignificant(3.14159265, false, 3), 3.14);
    EXPECT_EQ(qvn::RoundToSignificant(3.14159265, false, 0), 3.142);  // the default of 4
    EXPECT_EQ(qvn::RoundToSignificant(123456.0, false, 2), 120000.0);
    EXPECT_EQ(qvn::RoundToSignificant(-0.000123456, false, 4), -0.0001235);
    // The boolean decides whether a value as small as 1e-40 is flushed to 0 or kept.
    EXPECT_EQ(qvn::RoundToSignificant(1e-40, true, 4), 0.0);
    EXPECT_EQ(qvn::RoundToSignificant(1e-40, false, 4), 1e-40);
    // Too many digits for the text: the value comes back unrounded rather than as 0.
    EXPECT_EQ(qvn::RoundToSignificant(-1.2345678901234567e-300, false, 30), -1.2345678901234567e-300);

    // 2.99999999999999 lies 1e-14 below 3 and floors to 3, while 2.9 floors normally. The ceiling
    // mirrors this.
    EXPECT_EQ(qvn::TolerantFloor(2.99999999999999), 3.0);
    EXPECT_EQ(qvn::TolerantFloor(2.9), 2.0);
    EXPECT_EQ(qvn::TolerantCeil(3.00000000000001), 3.0);
    EXPECT_EQ(qvn::TolerantCeil(3.1), 4.0);
}

TEST(Numeric, RuntimeFormatsSignificantDigits)
{
    char text[8];
    // The buffer is filled with 'x' first, so the ERANGE check can see that a failed call writes a
    // terminator rather than leaving the old text.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(_gcvt_s(text, sizeof text, 0.015625, 3), 0);
    EXPECT_EQ(std::atof(text), 0.0156);
    // Ten significant digits of 1/3 need more than the 8 bytes given, so the call fails with
    // ERANGE.
    EXPECT_EQ(_gcvt_s(text, sizeof text, 1.0 / 3.0, 10), ERANGE);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(_gcvt_s(nullptr, 8, 1.0, 3), EINVAL);
    EXPECT_EQ(_hypot(3.0, 4.0), 5.0);
    // Squaring 1e300 would overflow, yet the result is the finite 1e300 times the square root of
    // 2.
    EXPECT_DOUBLE_EQ(_hypot(1e300, 1e300), 1e300 * std::sqrt(2.0));
}

TEST(Numeric, MaxMinAndSquare)
{
    EXPECT_EQ(qvn::MaxInt(-3, 2), 2);
    EXPECT_EQ(qvn::MinInt(-3, 2), -3);
    EXPECT_EQ(qvn::sqr(-1.5), 2.25);
}

TEST(Numeric, SafeExpStopsAtTheUnderflowBound)
{
    // Bit comparisons make the bound identical to log(DBL_MIN), and make the result below it
    // positive zero, not -0.0.
    EXPECT_EQ(std::bit_cast<uint64_t>(qvn::LogDblMin), std::bit_cast<uint64_t>(std::log(DBL_MIN)));
    EXPECT_EQ(std::bit_cast<uint64_t>(qvn::SafeExp(-800.0)), std::bit_cast<uint64_t>(0.0));
    // -700 lies above log(DBL_MIN), about -708.4, so it passes straight to std::exp.
    EXPECT_EQ(qvn::SafeExp(-700.0), std::exp(-700.0));
    EXPECT_EQ(qvn::SafeExp(qvn::LogDblMin), std::exp(qvn::LogDblMin));
    EXPECT_EQ(qvn::SafeExp(1.0), std::exp(1.0));
}

TEST(Numeric, Decibels)
{
    // Zero and negative powers map to a floor of -3070 dB; the amplitude floor is twice that,
    // since amplitude uses 20 rather than 10 per decade.
    EXPECT_EQ(qvn::PowerToDb(0.0), -3070.0);
    EXPECT_EQ(qvn::PowerToDb(-1.0), -3070.0);
    EXPECT_EQ(qvn::AmplitudeToDb(0.0), -6140.0);
    EXPECT_EQ(qvn::PowerToDb(100.0), 20.0);
    EXPECT_EQ(qvn::AmplitudeToDb(100.0), 40.0);
    EXPECT_EQ(qvn::DbToPower(-3070.0), 0.0);
    // Levels past the top saturate at DBL_MAX instead of returning infinity.
    EXPECT_EQ(qvn::DbToPower(3080.0), DBL_MAX);
    EXPECT_EQ(qvn::DbToAmplitude(6200.0), DBL_MAX);
    EXPECT_EQ(qvn::DbToAmplitude(-6140.0), 0.0);
    EXPECT_EQ(qvn::DbToPower(30.0), 1000.0);
    EXPECT_EQ(qvn::DbToAmplitude(40.0), 100.0);
    // Round trips across 35 decades must hold within 1e-13 relative.
    for (double x : {1e-20, 0.3, 2.0, 7e15}) {
        EXPECT_NEAR(qvn::DbToPower(qvn::PowerToDb(x)) / x, 1.0, 1e-13) << x;
        EXPECT_NEAR(qvn::DbToAmplitude(qvn::AmplitudeToDb(x)) / x, 1.0, 1e-13) << x;
    }
}

TEST(Numeric, AngleWrapping)
{
    EXPECT_EQ(qvn::WrapAngle(4.0), 4.0 - 2 * kPi);
    // The interval is half-open, so +pi maps to -pi while -pi stays put.
    EXPECT_EQ(qvn::WrapAngle(kPi), -kPi);
    EXPECT_EQ(qvn::WrapAngle(-kPi), -kPi);
    EXPECT_EQ(qvn::WrapAngle(1.0), 1.0);
    // With a half range of 180, 370 loses one full turn of 360 and -190 gains one.
    EXPECT_EQ(qvn::WrapToRange(370.0, 180.0), 10.0);
    EXPECT_EQ(qvn::WrapToRange(-190.0, 180.0), 170.0);
    // The loop checks the [-pi, pi) range and that the removed amount is a whole number of turns,
    // to 1e-12.
    for (double x = -40.0; x <= 40.0; x += 0.37) {
        double w = qvn::WrapAngle(x);
        EXPECT_GE(w, -kPi) << x;
        EXPECT_LT(w, kPi) << x;
        double turns = (x - w) / (2 * kPi);
        EXPECT_NEAR(turns, std::round(turns), 1e-12) << x;
    }
    EXPECT_TRUE(qvn::IsZeroAngle(2 * kPi));
    EXPECT_FALSE(qvn::IsZeroAngle(1e-9));
    EXPECT_TRUE(qvn::AnglesEqual(-kPi / 2, 3 * kPi / 2));
    // These two differ by 2e-11 across the wrap point, so equality is judged modulo a full turn.
    EXPECT_TRUE(qvn::AnglesEqual(1e-11, 2 * kPi - 1e-11));
    EXPECT_FALSE(qvn::AnglesEqual(0.0, 0.1));
}

TEST(Numeric, UnwrapPhaseSkipsUnsetValues)
{
    // Entries equal to DBL_MAX are passed over and left unchanged.
    double data[] = {0.0, 3.0, -3.0, DBL_MAX, 0.5};
    qvn::UnwrapPhase(data, 5, kPi, 0);
    EXPECT_EQ(data[0], 0.0);
    EXPECT_EQ(data[1], 3.0);
    // Trace: -3 - 3 = -6 is below -pi, so 2pi is added, giving 3 + (-6 + 2pi) =
    // 3.2831853071795862.
    EXPECT_EQ(data[2], 3.2831853071795862);
    EXPECT_EQ(data[3], DBL_MAX);
    EXPECT_EQ(data[4], 0.5);  // the step is taken from -3, the value before the walk
}

TEST(Numeric, UnwrapPhaseWalksBothWaysFromTheReference)
{
    // A phase ramp wrapped into one turn comes back as the ramp, anchored at the reference.
    const int n = 40;
    // Steps of 0.45 stay below pi, so every jump wrapping introduced is undone.
    double data[n], ramp[n];
    for (int i = 0; i < n; ++i) {
        ramp[i] = -6.0 + 0.45 * i;
        data[i] = qvn::WrapAngle(ramp[i]);
    }
    const int ref = 25;
    double anchor = data[ref];
    // This three-argument form takes the reference index, and the value there is kept as the
    // anchor.
    qvn::UnwrapPhase(data, n, ref);
    EXPECT_EQ(data[ref], anchor);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(data[i] - anchor, ramp[i] - ramp[ref], 1e-12) << i;

    double one[] = {5.0};
    qvn::UnwrapPhase(one, 1, 7);  // the reference is clamped into the data
    EXPECT_EQ(one[0], 5.0);
    // A zero length must return without touching the array.
    qvn::UnwrapPhase(one, 0, 0);
    double degrees[] = {170.0, -170.0, 175.0};
    // Trace: -170 - 170 = -340 is below -180, so 360 is added, giving 190. Then 175 - (-170) = 345
    // is above 180, so 360 comes off: 190 - 15 = 175. A reference of -4 clamps to the first entry.
    qvn::UnwrapPhase(degrees, 3, -180.0, -4);  // the half period counts by its size
    EXPECT_EQ(degrees[1], 190.0);
    EXPECT_EQ(degrees[2], 175.0);
}

// The walk by repeated addition of whole periods, as a reference for ordinary steps.
void UnwrapByRepeatedPeriods(double* data, int n, double half)
{
    // prev keeps the raw input, because each difference must come from the original neighbours,
    // not from values already unwrapped.
    double prev = data[0], acc = data[0];
    for (int i = 1; i < n; ++i) {
        // A difference exactly at plus or minus half is left as it is, since both loops use strict
        // comparisons.
        double d = data[i] - prev;
        while (d < -half) d += 2.0 * half;
        while (d > half) d -= 2.0 * half;
        // Summing in this order fixes the rounding that the bit-exact comparison below demands.
        acc += d;
        prev = data[i];
        data[i] = acc;
    }
}

TEST(Numeric, UnwrapPhaseGivesRepeatedAdditionsResultForOrdinarySteps)
{
    // A fixed seed makes every run draw the same steps.
    uint64_t seed = 12345;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits over 2^53 give a double uniform in [0, 1).
        return double(seed >> 11) / double(1ull << 53);  // [0, 1)
    };
    for (double half : {kPi, 180.0, 0.5}) {
        const int n = 400;
        std::vector<double> data(n), expected;
        data[0] = 0.0;
        // Each step spans up to 60 periods either way, so the reference loops run up to about 60
        // times per step.
        for (int i = 1; i < n; ++i) data[i] = data[i - 1] + (next() - 0.5) * 2.0 * 60.0 * 2.0 * half;
        expected = data;
        UnwrapByRepeatedPeriods(expected.data(), n, half);
        qvn::UnwrapPhase(data.data(), n, half, 0);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(std::bit_cast<uint64_t>(data[i]), std::bit_cast<uint64_t>(expected[i])) << half << " at " << i;
    }
}

TEST(Numeric, UnwrapPhaseEndsForNonFiniteValuesAZeroHalfPeriodAndHugeSteps)
{
    const double inf = std::numeric_limits<double>::infinity();
    double withInf[] = {0.0, inf, -inf, kNaN, 1.0};
    // Non-finite entries are skipped and kept, and the walk goes on from the last finite value.
    qvn::UnwrapPhase(withInf, 5, kPi, 0);
    EXPECT_EQ(withInf[1], inf);
    EXPECT_EQ(withInf[2], -inf);
    EXPECT_TRUE(std::isnan(withInf[3]));
    EXPECT_EQ(withInf[4], 1.0);  // stepped from 0, the last finite value

    double infRef[] = {inf, 1.0, 2.0};
    // The infinite reference is treated as 0, so 1.0 and 2.0 need no correction.
    qvn::UnwrapPhase(infRef, 3, kPi, 0);  // an infinite reference counts as 0
    EXPECT_EQ(infRef[0], inf);
    EXPECT_EQ(infRef[1], 1.0);
    EXPECT_EQ(infRef[2], 2.0);

    double zeroHalf[] = {0.0, 1.0, 3.0};
    qvn::UnwrapPhase(zeroHalf, 3, 0.0, 0);  // no period to remove
    EXPECT_EQ(zeroHalf[1], 1.0);
    EXPECT_EQ(zeroHalf[2], 3.0);

    double huge[] = {0.0, 1e300, -1e300, 1.5};
    qvn::UnwrapPhase(huge, 4, kPi, 0);
    // A step of 1e300 is reduced by remainder rather than by repeated periods, which would never
    // finish.
    EXPECT_EQ(huge[1], std::remainder(1e300, 2.0 * kPi));
    EXPECT_LE(std::fabs(huge[1]), kPi);
    EXPECT_LE(std::fabs(huge[2] - huge[1]), kPi);
    EXPECT_LE(std::fabs(huge[3] - huge[2]), kPi);
    EXPECT_TRUE(std::isfinite(huge[3]));

    double extremes[] = {-1.7e308, 1.7e308};
    // 1.7e308 - (-1.7e308) overflows to infinity, yet the second value still lands within one half
    // period of the first.
    qvn::UnwrapPhase(extremes, 2, 1.0, 0);  // the difference itself overflows
    EXPECT_LE(std::fabs(extremes[1] - extremes[0]), 1.0);
}

TEST(Numeric, SnapToAxis)
{
    complex z(1.0, 1e-11);
    // A tiny component beside a large one is set to zero and true is returned. Both (1, 1) and (0,
    // 1e-20) give false.
    EXPECT_TRUE(qvn::SnapToAxis(z));
    EXPECT_EQ(z.imag(), 0.0);
    z = complex(-1.0, 1e-11);
    EXPECT_TRUE(qvn::SnapToAxis(z));
    EXPECT_EQ(z.imag(), 0.0);
    z = complex(1e-11, -1.0);
    EXPECT_TRUE(qvn::SnapToAxis(z));
    EXPECT_EQ(z.real(), 0.0);
    EXPECT_EQ(z.imag(), -1.0);
    z = complex(1.0, 1.0);
    EXPECT_FALSE(qvn::SnapToAxis(z));
    z = complex(0.0, 1e-20);
    EXPECT_FALSE(qvn::SnapToAxis(z));
}

TEST(Numeric, MagnitudeAndAngle)
{
    struct Case {
        complex z;
        double unit;
        bool dB, power;
        double magnitude, angle;
    };
    const double degree = kPi / 180.0;
    const Case cases[] = {
        {{0.0, -2.0}, 1.0, false, false, 2.0, -kPi / 2},
        {{0.0, 3.0}, degree, false, false, 3.0, 90.0},
        {{-1.0, 0.0}, degree, false, false, 1.0, 180.0},
        {{3.0, 4.0}, 1.0, false, false, 5.0, std::atan2(4.0, 3.0)},
        {{10.0, 0.0}, 1.0, true, true, 10.0, 0.0},
        {{10.0, 0.0}, 1.0, true, false, 20.0, 0.0},
        {{0.0, 0.0}, 1.0, true, false, -2000.0, kPi / 2},
    };
    for (const Case& c : cases) {
        complex z = c.z;
        // The call overwrites z in place with magnitude as the real part and angle over unit as
        // the imaginary part. With dB, power uses 10 log10 (10 gives 10) and amplitude 20 log10
        // (10 gives 20), and zero gives -2000 at pi/2.
        qvn::ToMagnitudeAngle(z, c.unit, c.dB, c.power);
        EXPECT_DOUBLE_EQ(z.real(), c.magnitude) << c.z;
        EXPECT_DOUBLE_EQ(z.imag(), c.angle) << c.z;
    }
}

TEST(Numeric, ReflectionCoefficients)
{
    complex g(1.0, 0.0);
    qvn::GammaToImpedance(g, 50.0);
    // At a gamma of 1 the impedance formula divides by zero, and the result is a real 1e100
    // instead of infinity. Admittance does the same at -1.
    EXPECT_EQ(g.real(), 1e100);
    EXPECT_EQ(g.imag(), 0.0);
    g = complex(0.0, 0.0);
    qvn::GammaToImpedance(g, 50.0);
    EXPECT_EQ(g.real(), 50.0);
    EXPECT_EQ(g.imag(), 0.0);
    g = complex(-1.0, 0.0);
    qvn::GammaToAdmittance(g, 0.02);
    EXPECT_EQ(g.real(), 1e100);

    using Std = std::complex<double>;
    const complex gammas[] = {{0.3, -0.4}, {-0.5, 0.1}, {0.9, 0.05}, {0.0, 0.7}};
    for (const complex& v : gammas) {
        Std s(v.real(), v.imag());
        complex z = v, y = v;
        qvn::GammaToImpedance(z, 50.0);
        qvn::GammaToAdmittance(y, 0.02);
        // Reference results from std::complex with the same z0 (1 + g) / (1 - g) and y0 (1 - g) /
        // (1 + g) forms, checked to 1e-12 of their magnitude.
        Std ez = 50.0 * (1.0 + s) / (1.0 - s), ey = 0.02 * (1.0 - s) / (1.0 + s);
        EXPECT_NEAR(z.real(), ez.real(), 1e-12 * std::abs(ez)) << v;
        EXPECT_NEAR(z.imag(), ez.imag(), 1e-12 * std::abs(ez)) << v;
        EXPECT_NEAR(y.real(), ey.real(), 1e-12 * std::abs(ey)) << v;
        EXPECT_NEAR(y.imag(), ey.imag(), 1e-12 * std::abs(ey)) << v;
    }
}

}  // namespace
