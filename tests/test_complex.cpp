// The framework's complex numbers: exact results where the arithmetic is fixed, agreement
// with the standard library's complex functions elsewhere.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <sstream>

#include "foundation/complex.h"

namespace {

using qvn::complex;
using Std = std::complex<double>;

// Quiet NaN for the cases where a comparison must fail or a NaN must pass through an operation.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The double nearest pi, so the exact comparisons against arg below can hold bit for bit.
constexpr double kPi = 3.141592653589793;

// Reinterprets the double's bits, so that +0.0 and -0.0 compare unequal and two NaNs with the same
// bits compare equal, which == cannot do.
uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

// Stricter than operator==. Both parts must match bit for bit, so a sign on a zero or a NaN
// payload counts, and what labels the failure message.
void ExpectSameBits(const complex& actual, const complex& expected, const char* what = "")
{
    EXPECT_EQ(Bits(actual.real()), Bits(expected.real())) << what << " real " << actual << " vs " << expected;
    EXPECT_EQ(Bits(actual.imag()), Bits(expected.imag())) << what << " imag " << actual << " vs " << expected;
}

// The allowed error is relative above magnitude 1 and absolute below it. For |expected| = 1e6 and
// tolerance 1e-15 the distance may be 1e-9, and for |expected| = 0.01 it stays 1e-15. Distance is
// measured in the complex plane, not per part.
void ExpectClose(const complex& actual, const Std& expected, double tolerance, const char* what)
{
    double scale = std::max(1.0, std::abs(expected));
    EXPECT_LE(std::abs(Std(actual.real(), actual.imag()) - expected), tolerance * scale)
        << what << ": " << actual << " vs " << expected;
}

// Each one-part setter must leave the other part alone, so the untouched part is read back after
// each call.
TEST(Complex, ZeroAndAccessors)
{
    ExpectSameBits(qvn::ComplexZero, complex(0.0, 0.0));
    ExpectSameBits(complex(), complex(0.0, 0.0));
    complex z(1.0, 2.0);
    z.real(-3.0);
    EXPECT_EQ(z.imag(), 2.0);
    z.imag(4.0);
    EXPECT_EQ(qvn::real(z), -3.0);
    EXPECT_EQ(qvn::imag(z), 4.0);
}

TEST(Complex, NegationAndConjugateFlipTheSignBit)
{
    // Negation flips sign bits rather than subtracting from zero, since 0.0 - 0.0 would give +0.0
    // and not the -0.0 expected here.
    ExpectSameBits(-complex(0.0, 0.0), complex(-0.0, -0.0));
    ExpectSameBits(-complex(1.5, -2.0), complex(-1.5, 2.0));
    ExpectSameBits(qvn::conj(complex(1.0, 0.0)), complex(1.0, -0.0));
    // Even a NaN real part carries the flipped sign bit.
    EXPECT_TRUE(std::signbit((-complex(kNaN, 0.0)).real()));
}

// Equality returns an int, 1 or 0, and compares each part with double ==. So +0 equals -0 and a
// NaN never equals itself.
TEST(Complex, EqualityIsPartwiseAndAnInt)
{
    EXPECT_EQ((complex(1.0, 2.0) == complex(1.0, 2.0)), 1);
    EXPECT_EQ((complex(1.0, 2.0) == complex(1.0, -2.0)), 0);
    EXPECT_EQ((complex(0.0, 0.0) == complex(-0.0, 0.0)), 1);
    EXPECT_EQ((complex(kNaN, 0.0) == complex(kNaN, 0.0)), 0);
}

TEST(Complex, ArithmeticOperators)
{
    complex a(1.0, 2.0), b(3.0, -4.0);
    ExpectSameBits(a + b, complex(4.0, -2.0));
    ExpectSameBits(a - b, complex(-2.0, 6.0));
    // (1 + 2i)(3 - 4i) = 3 - 4i + 6i + 8 = 11 + 2i, exact in doubles.
    ExpectSameBits(a * b, complex(11.0, 2.0));
    ExpectSameBits(a * 2.0, complex(2.0, 4.0));
    ExpectSameBits(2.0 * a, complex(2.0, 4.0));
    ExpectSameBits(b / 2.0, complex(1.5, -2.0));

    complex c = a;
    // Compound assignment returns a reference to the object itself, not a copy.
    EXPECT_EQ(&(c *= b), &c);
    ExpectSameBits(c, a * b);
    c = a;
    // Self-multiplication must equal a * a, so the operator cannot overwrite the real part before
    // the imaginary part has been computed from it.
    ExpectSameBits(c *= c, a * a);
    c = a;
    ExpectSameBits(c *= 0.5, complex(0.5, 1.0));
    c = a;
    ExpectSameBits(c += b, a + b);
    c = a;
    ExpectSameBits(c /= b, a / b);
}

TEST(Complex, SmithDivisionTakesTheBranchOfTheLargerDivisorPart)
{
    // (1, 0) / (0, 2): second branch, r = 0, d = 2.
    ExpectSameBits(complex(1.0, 0.0) / complex(0.0, 2.0), complex(0.0, -0.5));
    // No test for a zero divisor.
    complex q = complex(1.0, 1.0) / complex(0.0, 0.0);
    // A zero divisor yields NaN in both parts here, not an infinity.
    EXPECT_TRUE(std::isnan(q.real()));
    EXPECT_TRUE(std::isnan(q.imag()));
    // Without forming |b|^2 the quotient of huge values stays finite.
    ExpectSameBits(complex(1e300, 1e300) / complex(1e300, 1e300), complex(1.0, 0.0));
    // The naive denominator 2e-600 would underflow to zero. With r = 1 and a denominator of
    // 2e-300, the parts are 1e-300 / 2e-300 = 0.5 and -1e-300 / 2e-300 = -0.5.
    ExpectSameBits(complex(1e-300, 0.0) / complex(1e-300, 1e-300), complex(0.5, -0.5));
}

TEST(Complex, QuotientsAgreeWithTheProduct)
{
    // The mix of tiny and huge values makes some std quotients overflow, for example 4e250 /
    // 1e-200. Those pairs are skipped below.
    const complex values[] = {{1.0, 2.0}, {-3.5, 0.25}, {0.0, -7.0}, {1e-200, 3e-200}, {4e250, -1e250}, {5.0, 0.0}};
    for (const complex& a : values)
        for (const complex& b : values) {
            Std expected = Std(a.real(), a.imag()) / Std(b.real(), b.imag());
            Std expectedReal = Std(a.real()) / Std(b.real(), b.imag());
            // A pair is compared only when both reference quotients, full and real-only, are
            // finite.
            if (!std::isfinite(std::abs(expected)) || !std::isfinite(std::abs(expectedReal))) continue;
            ExpectClose(a / b, expected, 1e-15, "complex / complex");
            ExpectClose(a.real() / b, expectedReal, 1e-15, "double / complex");
        }
}

TEST(Complex, RealByComplexQuotientBranches)
{
    // The result carries the conjugate's sign: the imaginary part of 2 / 4 is -0.0, not +0.0.
    ExpectSameBits(2.0 / complex(4.0, 0.0), complex(0.5, -0.0));
    ExpectSameBits(2.0 / complex(0.0, 4.0), complex(0.0, -0.5));
}

TEST(Complex, MagnitudeAndAngle)
{
    // A 3-4-5 triangle gives an exact magnitude, and norm is its square, 25, not the magnitude.
    EXPECT_EQ(qvn::abs(complex(3.0, 4.0)), 5.0);
    EXPECT_EQ(qvn::norm(complex(3.0, 4.0)), 25.0);
    EXPECT_EQ(qvn::abs(complex(0.0, -2.0)), 2.0);
    EXPECT_EQ(qvn::abs(complex(-2.0, 0.0)), 2.0);
    // The scaled method does not overflow where the squares would.
    EXPECT_DOUBLE_EQ(qvn::abs(complex(1e300, 1e300)), 1e300 * std::sqrt(2.0));
    // The squares, 9e-600 and 1.6e-599, would underflow, yet the scaled magnitude still comes out
    // as 5e-300.
    EXPECT_DOUBLE_EQ(qvn::abs(complex(3e-300, 4e-300)), 5e-300);

    // arg of either zero is +0.0 bit for bit.
    EXPECT_EQ(Bits(qvn::arg(complex(0.0, 0.0))), Bits(0.0));
    EXPECT_EQ(Bits(qvn::arg(complex(-0.0, 0.0))), Bits(0.0));  // equal to the zero, not atan2's pi
    // The negative real axis gives exactly +pi, and the negative imaginary axis gives exactly
    // -pi/2.
    EXPECT_EQ(qvn::arg(complex(-1.0, 0.0)), kPi);
    EXPECT_EQ(qvn::arg(complex(0.0, -1.0)), -kPi / 2);
}

TEST(Complex, ScaledMagnitudeTimesItsPowerOfTwoIsTheMagnitude)
{
    // The values range from overflow-prone 1e308 to subnormal 1e-310.
    const complex values[] = {{3.0, 4.0}, {1e308, 1e308}, {1e-310, 0.0}, {0.5, -0.5}, {-7.0, 1e-20}, {2.0, 2.0}};
    for (const complex& z : values) {
        // k is seeded with 99 so that a call which never writes k fails the check on the next
        // lines.
        int k = 99;
        double m = qvn::ScaledMagnitude(z, k);
        // For each nonzero value listed, the exponent comes back as 2 or -2 and the mantissa part
        // stays finite.
        EXPECT_TRUE(k == 2 || k == -2);
        EXPECT_TRUE(std::isfinite(m));
        // ldexp(m, k) rebuilds the magnitude, and its ratio to hypot must be 1 within 1e-15.
        EXPECT_NEAR(std::ldexp(m, k) / std::hypot(z.real(), z.imag()), 1.0, 1e-15) << z;
    }
    int k = 99;
    // A zero input, even with a negative-zero imaginary part, gives m = 0 and k = 0.
    EXPECT_EQ(qvn::ScaledMagnitude(complex(0.0, -0.0), k), 0.0);
    EXPECT_EQ(k, 0);
}

TEST(Complex, SquareRootIsThePrincipalOne)
{
    // The principal root of -4 lies on the positive imaginary axis, and exact squares give exact
    // roots.
    ExpectSameBits(qvn::sqrt(complex(-4.0, 0.0)), complex(0.0, 2.0));
    ExpectSameBits(qvn::sqrt(complex(0.0, 0.0)), complex(0.0, 0.0));
    ExpectSameBits(qvn::sqrt(complex(4.0, 0.0)), complex(2.0, 0.0));
    // Inputs below the real axis give roots with a negative imaginary part, so the root follows
    // the sign of the input's imaginary part.
    EXPECT_LT(qvn::sqrt(complex(0.0, -4.0)).imag(), 0.0);
    EXPECT_LT(qvn::sqrt(complex(-4.0, -1.0)).imag(), 0.0);

    // Includes parts whose squares overflow or underflow, and a subnormal negative real, -1e-310,
    // whose root lies on the imaginary axis.
    const complex values[] = {{0.0, -4.0}, {-3.0, 4.0}, {-3.0, -4.0}, {1e300, -1e300}, {1e-300, 2e-300},
                              {-1e308, 1.0}, {0.25, 0.0}, {-1e-310, 0.0}};
    for (const complex& z : values) {
        complex r = qvn::sqrt(z);
        EXPECT_GE(r.real(), 0.0) << z;
        ExpectClose(r, std::sqrt(Std(z.real(), z.imag())), 1e-15, "sqrt");
    }
}

TEST(Complex, IntegerPowers)
{
    const complex values[] = {{2.0, -1.0}, {0.0, 0.0}, {kNaN, 1.0}, {-0.5, 0.25}};
    // z^0 is exactly (1, 0) even for a zero or NaN base.
    for (const complex& z : values) ExpectSameBits(qvn::pow(z, 0), complex(1.0, 0.0), "z^0");

    complex z(0.75, -1.25);
    // A negative exponent is bit-identical to one reciprocal of z.
    ExpectSameBits(qvn::pow(z, -1), complex(1.0, 0.0) / z, "z^-1");
    ExpectSameBits(qvn::pow(z, 1), z, "z^1");
    ExpectSameBits(qvn::pow(z, 2), z * z, "z^2");
    // The bits match z^4, formed as the square of z^2, times z. Complex multiplication is bitwise
    // commutative, so only this grouping matters.
    ExpectSameBits(qvn::pow(z, 5), (z * z) * (z * z) * z, "z^5 by squaring");
    ExpectClose(qvn::pow(z, -7), std::pow(Std(0.75, -1.25), -7), 1e-14, "z^-7");
    // The most negative exponent counts as 2^31 squarings of i: i^(2^31) is 1.
    ExpectSameBits(qvn::pow(complex(0.0, 1.0), INT_MIN), complex(1.0, 0.0), "i^INT_MIN");
    // INT_MAX = 2^31 - 1 leaves remainder 3 mod 4, and i^3 = -i. The real part comes out as -0.0.
    ExpectSameBits(qvn::pow(complex(0.0, 1.0), INT_MAX), complex(-0.0, -1.0), "i^INT_MAX");
}

TEST(Complex, PowersOfZeroAndRealBases)
{
    // A zero base with positive real exponent gives an exact (0, 0) in all three overloads.
    ExpectSameBits(qvn::pow(complex(0.0, 0.0), complex(2.0, 0.0)), complex(0.0, 0.0));
    ExpectSameBits(qvn::pow(complex(0.0, 0.0), 2.0), complex(0.0, 0.0));
    ExpectSameBits(qvn::pow(0.0, complex(1.0, 5.0)), complex(0.0, 0.0));

    ExpectClose(qvn::pow(complex(1.0, 2.0), complex(0.5, -1.0)), std::pow(Std(1.0, 2.0), Std(0.5, -1.0)), 1e-14,
                "complex^complex");
    ExpectClose(qvn::pow(complex(-2.0, 1.0), 1.5), std::pow(Std(-2.0, 1.0), 1.5), 1e-14, "complex^double");
    ExpectClose(qvn::pow(3.0, complex(0.5, 2.0)), std::pow(3.0, Std(0.5, 2.0)), 1e-14, "positive^complex");
    // The negative real base is checked against std::pow with a complex base and a looser
    // tolerance, 1e-13.
    ExpectClose(qvn::pow(-3.0, complex(0.5, 2.0)), std::pow(Std(-3.0, 0.0), Std(0.5, 2.0)), 1e-13, "negative^complex");
}

// Plain function pointers pair the function under test with its std reference, so captureless
// lambdas can fill the reference slot.
struct FunctionCase {
    const char* name;
    complex (*mine)(const complex&);
    Std (*reference)(const Std&);
};

TEST(Complex, ElementaryFunctionsAgreeWithTheStandardOnes)
{
    const FunctionCase functions[] = {
        {"exp", qvn::exp, [](const Std& z) { return std::exp(z); }},
        {"log", qvn::log, [](const Std& z) { return std::log(z); }},
        {"log10", qvn::log10, [](const Std& z) { return std::log10(z); }},
        {"sin", qvn::sin, [](const Std& z) { return std::sin(z); }},
        {"cos", qvn::cos, [](const Std& z) { return std::cos(z); }},
        {"tan", qvn::tan, [](const Std& z) { return std::tan(z); }},
        {"sinh", qvn::sinh, [](const Std& z) { return std::sinh(z); }},
        {"cosh", qvn::cosh, [](const Std& z) { return std::cosh(z); }},
        {"tanh", qvn::tanh, [](const Std& z) { return std::tanh(z); }},
        {"asin", qvn::asin, [](const Std& z) { return std::asin(z); }},
        {"acos", qvn::acos, [](const Std& z) { return std::acos(z); }},
        {"atan", qvn::atan, [](const Std& z) { return std::atan(z); }},
    };
    // Points with a part of 20 push exp-based formulas toward large intermediate values.
    const complex values[] = {{0.5, 0.25}, {-1.2, 0.7}, {2.0, -3.0}, {-0.3, -0.9}, {0.0, 0.6}, {0.8, 0.0},
                              {1.5, 20.0}, {-20.0, 1.5}};
    for (const auto& f : functions)
        for (const complex& z : values) {
            // The inverse functions see only points with magnitude at most 5, so they get the
            // first six values. (1.5, 20) and (-20, 1.5) are skipped.
            if ((f.mine == qvn::asin || f.mine == qvn::acos || f.mine == qvn::atan) && qvn::abs(z) > 5) continue;
            ExpectClose(f.mine(z), f.reference(Std(z.real(), z.imag())), 1e-12, f.name);
        }
}

// A value the compiler cannot see: the expected results below are the run-time library's, as
// the product's are, not the compiler's own correctly rounded constants (the 32-bit Windows
// runtime's tan differs from them in the last bit).
double AtRunTime(double value)
{
    volatile double kept = value;
    return kept;
}

TEST(Complex, AxisCasesUseTheRealFunctions)
{
    // Both inputs pass through the volatile copy, so the reference calls below run at run time
    // too.
    const double x = AtRunTime(0.7), y = AtRunTime(-1.3);
    // Inputs on an axis must reproduce the real functions bit for bit, for example sin(iy) = i
    // sinh(y) and tanh(iy) = i tan(y).
    ExpectSameBits(qvn::sin(complex(x, 0.0)), complex(std::sin(x), 0.0));
    ExpectSameBits(qvn::sin(complex(0.0, y)), complex(0.0, std::sinh(y)));
    ExpectSameBits(qvn::cos(complex(0.0, y)), complex(std::cosh(y), 0.0));
    ExpectSameBits(qvn::sinh(complex(0.0, y)), complex(0.0, std::sin(y)));
    ExpectSameBits(qvn::cosh(complex(x, 0.0)), complex(std::cosh(x), 0.0));
    ExpectSameBits(qvn::tan(complex(0.0, y)), complex(0.0, std::tanh(y)));
    ExpectSameBits(qvn::tanh(complex(0.0, y)), complex(0.0, std::tan(y)));
    // exp(x + iy) is bit-identical to polar(e^x, y), and polar with a zero angle gives an exact
    // real.
    ExpectSameBits(qvn::exp(complex(x, y)), qvn::polar(std::exp(x), y));
    ExpectSameBits(qvn::polar(2.0, 0.0), complex(2.0, 0.0));
}

TEST(Complex, TangentsSaturateFarFromTheAxis)
{
    // Far from the real axis, tan saturates to exactly ±i with a zero real part, and tanh
    // saturates to ±1 in the mirrored case.
    ExpectSameBits(qvn::tan(complex(1.0, 300.0)), complex(0.0, 1.0));
    ExpectSameBits(qvn::tan(complex(1.0, -300.0)), complex(0.0, -1.0));
    ExpectSameBits(qvn::tanh(complex(-500.0, 1.0)), complex(-1.0, 0.0));
    ExpectSameBits(qvn::tanh(complex(500.0, 1.0)), complex(1.0, 0.0));
    // At distance 40 the saturated part is already exactly 1.0, while at 31 the result is still
    // only close to std's.
    EXPECT_EQ(qvn::tan(complex(1.0, 40.0)).imag(), 1.0);
    EXPECT_EQ(qvn::tanh(complex(-40.0, 1.0)).real(), -1.0);
    ExpectClose(qvn::tan(complex(1.0, 31.0)), std::tan(Std(1.0, 31.0)), 1e-15, "tan near the cut-off");
    ExpectClose(qvn::tanh(complex(31.0, 1.0)), std::tanh(Std(31.0, 1.0)), 1e-15, "tanh near the cut-off");
}

TEST(Complex, StreamOutput)
{
    std::ostringstream out;
    out << complex(1.5, -2.0);
    // The output form is "(re, im)" with a comma and a space, and default stream formatting prints
    // -2.0 as -2.
    EXPECT_EQ(out.str(), "(1.5, -2)");
}

TEST(Complex, StreamInputForms)
{
    struct Case {
        const char* text;
        bool ok;
        double re, im;
    };
    // Each failing case keeps the starting value 9 + 9i, so failed input must leave z unchanged.
    // An empty stream fails too.
    const Case cases[] = {
        {"2.5", true, 2.5, 0.0},          {"(2.5)", true, 2.5, 0.0},  {"(2.5, -1)", true, 2.5, -1.0},
        {"  (3,4)", true, 3.0, 4.0},      {"(1 2)", false, 9.0, 9.0}, {"(1, 2", false, 9.0, 9.0},
        {"x", false, 9.0, 9.0},           {"", false, 9.0, 9.0},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        complex z(9.0, 9.0);
        in >> z;
        EXPECT_EQ(!in.fail(), c.ok) << c.text;
        EXPECT_EQ(z.real(), c.re) << c.text;
        EXPECT_EQ(z.imag(), c.im) << c.text;
    }
}

}  // namespace
