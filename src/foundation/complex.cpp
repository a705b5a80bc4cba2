/*
 * Implements division, stream input and output, and the elementary functions for qvn::complex in
 * double precision. Division uses Smith's method, and abs and the sqrt helper scale by the larger
 * part so that squares do not overflow. Trigonometric and hyperbolic functions are built from exp,
 * with shortcuts when a part is exactly zero and cutoffs far from the axis. Inverse functions are
 * logarithms of derived complex values. Several functions compare against ComplexZero to pick a
 * fixed result.
 */
#include "foundation/complex.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <utility>

#include "foundation/numeric.h"

namespace qvn {

// Used as the comparison value for the zero-argument cases of arg and pow.
constinit const complex ComplexZero(0.0, 0.0);

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kInvLn10 = 0.4342944819032518;

// Smith's method: the ratio of the smaller to the larger divisor part keeps the
// intermediate values in range.
complex SmithQuotient(const complex& a, const complex& b)
{
    // For example, a=1 and b=2i: the imaginary part is larger, so r=0 and d=2, giving (0, -0.5),
    // which is 1/(2i).
    if (std::fabs(b.real()) >= std::fabs(b.imag())) {
        double r = b.imag() / b.real();
        double d = b.real() + b.imag() * r;
        return complex((a.real() + a.imag() * r) / d, (a.imag() - a.real() * r) / d);
    }
    double r = b.real() / b.imag();
    double d = b.imag() + b.real() * r;
    return complex((a.real() * r + a.imag()) / d, (a.imag() * r - a.real()) / d);
}

}  // namespace

complex& complex::operator/=(const complex& b)
{
    *this = SmithQuotient(*this, b);
    return *this;
}

complex operator/(const complex& a, const complex& b) { return SmithQuotient(a, b); }

// Smith's method with a zero imaginary numerator. For x=2 and b=1+i, the first branch gives r=1
// and d=2, and the result is 1-i.
complex operator/(double x, const complex& b)
{
    if (std::fabs(b.real()) >= std::fabs(b.imag())) {
        double r = b.imag() / b.real();
        double d = b.real() + b.imag() * r;
        return complex(x / d, -(r * x) / d);
    }
    double r = b.real() / b.imag();
    double d = b.imag() + b.real() * r;
    return complex(x * r / d, -x / d);
}

std::ostream& operator<<(std::ostream& out, const complex& z)
{
    out << "(" << z.real() << ", " << z.imag() << ")";
    return out;
}

// Accepts "(re, im)", "(re)" or a bare real. A missing ")" sets failbit, and z changes only when
// the read succeeds, so "(3)" gives 3+0i.
std::istream& operator>>(std::istream& in, complex& z)
{
    double re = 0.0, im = 0.0;
    char c = 0;
    if (!(in >> c)) return in;
    if (c == '(') {
        in >> re >> c;
        if (c == ',') in >> im >> c;
        if (c != ')') in.setstate(std::ios_base::failbit);
    } else {
        in.putback(c);
        in >> re;
    }
    if (!in.fail()) z = complex(re, im);
    return in;
}

// Divides by the larger part before squaring: 3+4i gives r=0.75, sqrt(1.5625)=1.25, and 1.25 times
// 4 is 5.
double abs(const complex& z)
{
    double a = std::fabs(z.real());
    double b = std::fabs(z.imag());
    if (a == 0.0) return b;
    if (b == 0.0) return a;
    if (a > b) {
        double r = b / a;
        return std::sqrt(r * r + 1.0) * a;
    }
    double r = a / b;
    return std::sqrt(r * r + 1.0) * b;
}

// Zero maps to 0 explicitly rather than through atan2 with two zero arguments.
double arg(const complex& z)
{
    if (z == ComplexZero) return 0.0;
    return std::atan2(z.imag(), z.real());
}

complex polar(double rho, double theta) { return complex(rho * std::cos(theta), rho * std::sin(theta)); }

complex exp(const complex& z) { return polar(std::exp(z.real()), z.imag()); }

complex log(const complex& z) { return complex(std::log(qvn::abs(z)), arg(z)); }

complex log10(const complex& z) { return qvn::log(z) * kInvLn10; }

// A zero base with a positive real exponent gives 0; any other zero base goes through the log of
// 0.
complex pow(const complex& z, const complex& w)
{
    if (z == ComplexZero && w.real() > 0.0) return ComplexZero;
    return qvn::exp(w * qvn::log(z));
}

complex pow(const complex& z, double p)
{
    if (z == ComplexZero && p > 0.0) return ComplexZero;
    return polar(std::pow(qvn::abs(z), p), arg(z) * p);
}

// Square-and-multiply over the bits of |n|: for n=5 the result picks up z and z^4. An n of 0 gives
// 1, and a negative n takes the reciprocal at the end.
complex pow(const complex& z, int n)
{
    complex result(1.0, 0.0);
    complex factor = z;
    // The magnitude as an unsigned count, so that the most negative int gives 2^31.
    uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    for (;;) {
        if (m & 1u) result *= factor;
        m >>= 1;
        if (m == 0) break;
        factor *= factor;
    }
    if (n < 0) return complex(1.0, 0.0) / result;
    return result;
}

// A negative base uses log|x| + iπ: x=-1 with w=0.5 gives exp(iπ/2), which is i.
complex pow(double x, const complex& w)
{
    if (x == 0.0 && w.real() > 0.0) return ComplexZero;
    double l = std::log(std::fabs(x));
    if (x > 0.0) return qvn::exp(w * l);
    return qvn::exp(w * complex(l, kPi));
}

// Returns the magnitude scaled by 2^-exponent. The exponent is 2 when the larger part is at least
// 1, -2 when it is smaller, and stays 0 only for a zero input.
double ScaledMagnitude(const complex& z, int& exponent)
{
    exponent = 0;
    double a = std::fabs(z.real());
    double b = std::fabs(z.imag());
    if (b > a) std::swap(a, b);
    if (a == 0.0) return a;
    if (a >= 1.0) {
        exponent = 2;
        a *= 0.25;
        b *= 0.25;
    } else {
        exponent = -2;
        a *= 4.0;
        b *= 4.0;
    }
    double t = a - b;
    // The smaller part is too small to change the larger one, so the larger part is the magnitude.
    if (t == a) return a;
    // When a exceeds 2b, the hypotenuse is written as a + b/(sqrt(q²+1)+q). For 4+i, the parts
    // scale to 1 and 0.25, q=4, and the result is about 1.0308, which is sqrt(17)/4.
    if (t > b) {
        double q = a / b;
        return a + b / (std::sqrt(q * q + 1.0) + q);
    }
    // Otherwise the parts are close, and the sum is formed from their scaled difference q.
    double q = t / b;
    double s = (q + 2.0) * q;
    return a + b / (s / (std::sqrt(s + 2.0) + 1.4142135623730951) + 1.434125237597392e-7 + q + 2.4142134189605713);
}

complex sqrt(const complex& z)
{
    int k = 0;
    double rho = ScaledMagnitude(z, k);
    // Only a zero input returns here, and it returns 0+0i.
    if (k == 0) return complex(rho, rho);
    // Scales the real part like rho, so the k/2-1 shift undoes both scalings. For -4, m=1 and
    // rho=1, and sqrt(4)·2^0 gives 2.
    double m = std::ldexp(std::fabs(z.real()), -k);
    rho = std::ldexp(std::sqrt(2.0 * (m + rho)), k / 2 - 1);
    // A nonnegative real part takes rho as the root's real part. Otherwise rho becomes the
    // imaginary part, negated when the imaginary input is negative, so -4 gives 0+2i.
    if (z.real() >= 0.0) return complex(rho, z.imag() / (2.0 * rho));
    if (z.imag() < 0.0) return complex(-z.imag() / (2.0 * rho), -rho);
    return complex(z.imag() / (2.0 * rho), rho);
}

complex sin(const complex& z)
{
    double x = z.real(), y = z.imag();
    if (y == 0.0) return complex(std::sin(x), 0.0);
    if (x == 0.0) return complex(0.0, std::sinh(y));
    double e = std::exp(y);
    double ie = 1.0 / e;
    // Computes sin x·cosh y + i·cos x·sinh y from e = e^y and its reciprocal.
    return complex(std::sin(x) * (ie + e) / 2.0, std::cos(x) * -0.5 * (ie - e));
}

complex cos(const complex& z)
{
    double x = z.real(), y = z.imag();
    if (y == 0.0) return complex(std::cos(x), 0.0);
    if (x == 0.0) return complex(std::cosh(y), 0.0);
    double e = std::exp(y);
    double ie = 1.0 / e;
    // Computes cos x·cosh y - i·sin x·sinh y from the same two exponentials.
    return complex(std::cos(x) * (ie + e) / 2.0, std::sin(x) * (ie - e) / 2.0);
}

complex sinh(const complex& z)
{
    double x = z.real(), y = z.imag();
    if (y == 0.0) return complex(std::sinh(x), 0.0);
    if (x == 0.0) return complex(0.0, std::sin(y));
    double e = std::exp(x);
    double ie = 1.0 / e;
    // Computes sinh x·cos y + i·cosh x·sin y from e = e^x.
    return complex(std::cos(y) * (e - ie) / 2.0, std::sin(y) * (e + ie) / 2.0);
}

complex cosh(const complex& z)
{
    double x = z.real(), y = z.imag();
    if (y == 0.0) return complex(std::cosh(x), 0.0);
    if (x == 0.0) return complex(std::cos(y), 0.0);
    double e = std::exp(x);
    double ie = 1.0 / e;
    return complex(std::cos(y) * (e + ie) / 2.0, std::sin(y) * (e - ie) / 2.0);
}

complex tan(const complex& z)
{
    double x = z.real(), y = z.imag();
    // Far from the real axis the value is i or -i to working precision.
    if (y > 30.0) {
        double t = -2.0 * y;
        if (t < -400.0) return complex(0.0, 1.0);
        return complex(-2.0 * std::sin(-2.0 * x) * std::exp(t), 1.0);
    }
    if (y < -30.0) {
        double t = 2.0 * y;
        if (t < -400.0) return complex(0.0, -1.0);
        return complex(-2.0 * std::sin(-2.0 * x) * std::exp(t), -1.0);
    }
    if (y == 0.0) return complex(std::tan(x), 0.0);
    if (x == 0.0) return complex(0.0, std::tanh(y));
    // d is the squared magnitude of the denominator, built from sin x, cos x and e^y.
    double s = std::sin(x), c = std::cos(x);
    double e = std::exp(y);
    double ie = 1.0 / e;
    double m = ie - e, p = ie + e;
    double cp = c * p, sm = s * m;
    double d = cp * cp + sm * sm;
    return complex(4.0 * s * c / d, -m * p / d);
}

complex tanh(const complex& z)
{
    double x = z.real(), y = z.imag();
    // Mirrors tan's cutoffs on the real part, so past x=200 the value is exactly 1 or -1.
    if (x > 30.0) {
        double t = -2.0 * x;
        if (t < -400.0) return complex(1.0, 0.0);
        return complex(1.0, std::sin(2.0 * y) * 2.0 * std::exp(t));
    }
    if (x < -30.0) {
        double t = 2.0 * x;
        if (t < -400.0) return complex(-1.0, 0.0);
        return complex(-1.0, std::sin(2.0 * y) * 2.0 * std::exp(t));
    }
    if (y == 0.0) return complex(std::tanh(x), 0.0);
    if (x == 0.0) return complex(0.0, std::tan(y));
    double s = std::sin(y), c = std::cos(y);
    double e = std::exp(x);
    double ie = 1.0 / e;
    double m = e - ie, p = e + ie;
    double cp = c * p, sm = s * m;
    double d = cp * cp + sm * sm;
    return complex(m / d * p, 4.0 * s * c / d);
}

complex asin(const complex& z)
{
    double x = z.real(), y = z.imag();
    complex w(1.0 - sqr(x) + sqr(y), (x * -2.0) * y);  // 1 - z^2
    // Takes the principal square root of w by halving its angle and rooting its magnitude.
    double h = arg(w) / 2.0;
    double r = std::sqrt(qvn::abs(w));
    // Forms u = iz + sqrt(1 - z²); the result is -i·log u.
    complex u(-y + r * std::cos(h), x + r * std::sin(h));
    return complex(arg(u), -std::log(qvn::abs(u)));
}

complex acos(const complex& z)
{
    double x = z.real(), y = z.imag();
    complex w(1.0 - sqr(x) + sqr(y), (x * -2.0) * y);
    double h = arg(w) / 2.0;
    double r = std::sqrt(qvn::abs(w));
    // Forms u = z + i·sqrt(1 - z²); acos is -i·log u.
    complex u(x - r * std::sin(h), y + r * std::cos(h));
    return complex(arg(u), -std::log(qvn::abs(u)));
}

complex atan(const complex& z)
{
    double x = z.real(), y = z.imag();
    double a = y + 1.0;
    double d = a * a + sqr(x);
    // w is (1 + iz)/(1 - iz) with its denominator d written out; atan is half of -i·log w.
    complex w(((1.0 - y) * a - sqr(x)) / d, 2.0 * x / d);
    return complex(arg(w) / 2.0, -std::log(qvn::abs(w)) / 2.0);
}

}  // namespace qvn
