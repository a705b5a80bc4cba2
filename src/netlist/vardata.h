// The library's side of variable data: the one invalid value, the tolerant comparison and
// the payload conversions that the arithmetic shares.
#pragma once

#include "foundation/complex.h"
#include "qvn/vardata.h"

namespace qvn {

// The value that a look-up by an absent name answers; never modified.
const KVarData& InvalidVarData();

bool RelEqual(double a, double b, double tolerance);

inline complex ToComplexValue(const KComplexPair& p) { return complex(p.re, p.im); }
inline KComplexPair ToPair(const complex& c) { return KComplexPair{c.real(), c.imag()}; }

}  // namespace qvn
