// A test library whose framework copy binds the host's complex-math object afresh at
// every load.
#include "mathlib_api.h"
#include "../library_entry.h"

#include "foundation/cmplxmath.h"

namespace {

const MathLibApi kApi = {
    &qvn::BindCmplxMathObj,
    &qvn::GetCmplxMathObj,
    [](qvn::KCmplxMtxData& m) { return m.SquareOpInPlace(); },
    [](qvn::KCmplxMtxData& m, qvn::KCmplxMtxData& result) { return m.Reduce(result); },
    [](qvn::KCmplxMtxData& y, const qvn::KCmplxMtxData& noise, qvn::KCmplxMtxData& result) {
        return y.ReduceNoise(noise, result);
    },
};

}  // namespace

QVN_LIBRARY_ENTRY const MathLibApi* MathLibEntry() { return &kApi; }
