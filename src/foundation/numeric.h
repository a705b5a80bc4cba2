// Small numeric routines on doubles and complex values: tolerant comparisons, rounding to
// 32-bit integers, a guarded exponential, decibels, angles and reflection coefficients.
#pragma once

#include <cstdint>

#include "foundation/complex.h"

namespace qvn {

// The natural logarithm of the smallest normal double: below it exp underflows.
extern const double LogDblMin;

// The one way a double becomes a 32-bit integer: truncation toward zero. A NaN or a value
// outside the range gives -2147483648, the processor's answer, instead of undefined behaviour.
constexpr int32_t TruncateToInt32(double t)
{
    if (!(t > -2147483649.0 && t < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(t);
}

// The tolerance to give NearlyEqual for its default: a mantissa difference below 1e-10.
// Any tolerance that is not positive asks for it.
inline constexpr double kDefaultTolerance = 0.0;

bool NearlyEqual(const double& a, const double& b, double tolerance);
bool NearlyEqual(const complex& a, const complex& b);
bool IsRelativelyEqual(double a, double b, double tolerance);
bool IsZero(const double& x);
bool IsZero(const complex& z);
bool IsReal(const complex& z);
bool IsNearlyReal(const complex& z);
bool IsIntegral(const double& x);

// Half away from zero; throws TBaseException when the result leaves the 32-bit range.
int RoundToInt(const double& x);
// RoundToInt where it gives a value; false where it throws.
bool TryRoundToInt(double x, int32_t& out);
int RoundSaturated(double x);
double RoundToSignificant(double x, bool zeroTiny, int digits);
double TolerantFloor(double x);
double TolerantCeil(double x);

constexpr int MaxInt(int a, int b) { return a > b ? a : b; }
constexpr int MinInt(int a, int b) { return a < b ? a : b; }
constexpr double sqr(double x) { return x * x; }

double SafeExp(double x);
double PowerToDb(double x);
double AmplitudeToDb(double x);
double DbToPower(double x);
double DbToAmplitude(double x);

double WrapToRange(const double& x, double half);
double WrapAngle(const double& x);
bool IsZeroAngle(const double& x);
bool AnglesEqual(const double& a, const double& b);
void UnwrapPhase(double* data, int n, double half, int ref);
void UnwrapPhase(double* data, int n, int ref);

bool SnapToAxis(complex& z);
void ToMagnitudeAngle(complex& z, double unit, bool dB, bool power);
void GammaToImpedance(complex& g, double z0);
void GammaToAdmittance(complex& g, double y0);

}  // namespace qvn
