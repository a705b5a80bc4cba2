// The host's complex-math object, handed out by ele_fact.dll's "QVN_GetCmplxMathObj". It
// works on square complex matrices in row-table form: rows[r][c] is element (r, c), both
// from 1, and the host reads and writes the elements through the table.
#pragma once

#include "qvn/base.h"

// One matrix element as the host sees it: two adjacent doubles, real part first.
struct KCmplxElement {
    double re;
    double im;
};
static_assert(sizeof(KCmplxElement) == 16, "a matrix element is two doubles");

struct IKCmplxMath : IUnknown {
    // Operates on the n x n matrix in place.
    virtual HRESULT QVN_STDCALL SquareOpInPlace(KCmplxElement** rows, int32_t n) = 0;
    // Reduces the n x n matrix to its first nRes rows and columns, into result.
    virtual HRESULT QVN_STDCALL Reduce(KCmplxElement** rows, int32_t n, KCmplxElement** result, int32_t nRes) = 0;
    // Reduces the n x n noise matrix that belongs to the admittance matrix, into result.
    virtual HRESULT QVN_STDCALL ReduceNoise(KCmplxElement** admittance, KCmplxElement** noise, int32_t n,
                                            KCmplxElement** result, int32_t nRes) = 0;
};

// A newer interface of the same object; the library uses only its own square operation.
struct IKCmplxMath2 : IKCmplxMath {
    virtual HRESULT QVN_STDCALL SquareOpInPlace2(KCmplxElement** rows, int32_t n) = 0;
};

typedef HRESULT(QVN_STDCALL* PFN_QVN_GetCmplxMathObj)(IKCmplxMath** out);

namespace qvn {

inline constexpr GUID kIID_IKCmplxMath2 = MakeGuid(0x8EFDA0AD, 0x111E, 0x4F47, 0xA491142EF05519F5ull);

}  // namespace qvn
