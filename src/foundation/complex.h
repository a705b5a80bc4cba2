// The framework's complex number. Its two doubles, real part first, are the element layout
// that the host reads and writes through the matrices' row tables.
#pragma once

#include <array>
#include <bit>
#include <iosfwd>
#include <type_traits>

namespace qvn {

// Two doubles with the real part first; the static_asserts below hold this layout, because arrays
// of this type are exchanged with the host as plain pairs of doubles.
class complex {
public:
    // A default-constructed value is exactly zero in both parts, not left uninitialised.
    constexpr complex() : re(0.0), im(0.0) {}
    constexpr complex(double real, double imaginary) : re(real), im(imaginary) {}

    constexpr double real() const { return re; }
    constexpr double imag() const { return im; }
    constexpr void real(double value) { re = value; }
    constexpr void imag(double value) { im = value; }

    constexpr complex operator-() const { return complex(-re, -im); }

    constexpr complex& operator*=(double d)
    {
        re *= d;
        im *= d;
        return *this;
    }
    constexpr complex& operator*=(const complex& b)
    {
        // The new real part goes into a temporary, because the next line still needs the old real
        // part; for (1+2i)*(3+4i), r = 3-8 = -5 and im = 2*3+1*4 = 10, giving -5+10i.
        double r = re * b.re - im * b.im;
        im = im * b.re + re * b.im;
        re = r;
        return *this;
    }
    constexpr complex& operator+=(const complex& b)
    {
        re += b.re;
        im += b.im;
        return *this;
    }
    complex& operator/=(const complex& b);

private:
    double re;
    double im;
};

// The host reads arrays of these as pairs of doubles.
static_assert(sizeof(complex) == 16 && alignof(complex) == alignof(double), "complex is shared with the host: two doubles");
static_assert(std::is_standard_layout_v<complex> && std::is_trivially_copyable_v<complex>,
              "complex is shared with the host as plain data");
// bit_cast makes the compiler check the real-first order itself, so reordering the two fields
// breaks the build.
static_assert(std::bit_cast<std::array<double, 2>>(complex(1.0, 2.0))[0] == 1.0 &&
                  std::bit_cast<std::array<double, 2>>(complex(1.0, 2.0))[1] == 2.0,
              "complex is shared with the host: real part first");

extern const complex ComplexZero;

constexpr double real(const complex& z) { return z.real(); }
constexpr double imag(const complex& z) { return z.imag(); }

constexpr complex conj(const complex& z) { return complex(z.real(), -z.imag()); }

constexpr complex operator+(const complex& a, const complex& b)
{
    return complex(a.real() + b.real(), a.imag() + b.imag());
}
constexpr complex operator-(const complex& a, const complex& b)
{
    return complex(a.real() - b.real(), a.imag() - b.imag());
}
// Scaling by a real number, in either order, multiplies both parts by d.
constexpr complex operator*(const complex& z, double d) { return complex(z.real() * d, z.imag() * d); }
constexpr complex operator*(double d, const complex& z) { return complex(z.real() * d, z.imag() * d); }
constexpr complex operator*(const complex& a, const complex& b)
{
    return complex(a.real() * b.real() - a.imag() * b.imag(), a.imag() * b.real() + a.real() * b.imag());
}
// Each part is divided by d, so dividing by zero gives infinities or NaN under IEEE arithmetic
// rather than an error.
constexpr complex operator/(const complex& z, double d) { return complex(z.real() / d, z.imag() / d); }
complex operator/(const complex& a, const complex& b);
complex operator/(double x, const complex& b);

constexpr int operator==(const complex& a, const complex& b)
{
    return a.real() == b.real() && a.imag() == b.imag() ? 1 : 0;
}

std::ostream& operator<<(std::ostream& out, const complex& z);
std::istream& operator>>(std::istream& in, complex& z);

// The squared magnitude with no square root: norm(3+4i) is 25, while abs gives 5.
constexpr double norm(const complex& z) { return z.real() * z.real() + z.imag() * z.imag(); }
double abs(const complex& z);
double arg(const complex& z);
complex polar(double rho, double theta);
complex exp(const complex& z);
complex log(const complex& z);
complex log10(const complex& z);
complex pow(const complex& z, const complex& w);
complex pow(const complex& z, double p);
complex pow(const complex& z, int n);
complex pow(double x, const complex& w);
complex sqrt(const complex& z);
complex sin(const complex& z);
complex cos(const complex& z);
complex tan(const complex& z);
complex sinh(const complex& z);
complex cosh(const complex& z);
complex tanh(const complex& z);
complex asin(const complex& z);
complex acos(const complex& z);
complex atan(const complex& z);

// The magnitude of z as value * 2^exponent, without overflow or underflow on the way.
double ScaledMagnitude(const complex& z, int& exponent);

}  // namespace qvn
