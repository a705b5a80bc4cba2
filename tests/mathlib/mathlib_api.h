// The math test library's entry table: the complex-math binding and the matrix operations
// of its own copy of the framework, driven by tests inside the stand-in host.
#pragma once

#include "foundation/matrix.h"
#include "qvn/cmplxmath.h"

struct MathLibApi {
    bool (*bindCmplxMathObj)();
    IKCmplxMath* (*getCmplxMathObj)();
    bool (*squareOpInPlace)(qvn::KCmplxMtxData& m);
    bool (*reduce)(qvn::KCmplxMtxData& m, qvn::KCmplxMtxData& result);
    bool (*reduceNoise)(qvn::KCmplxMtxData& y, const qvn::KCmplxMtxData& noise, qvn::KCmplxMtxData& result);
};

extern "C" typedef const MathLibApi* (*PFN_MathLibEntry)();
