// The host's complex-math object as the stand-in offers it through ele_fact.dll's
// "QVN_GetCmplxMathObj". It computes for real: reduction of an admittance matrix to its
// first nodes by eliminating the others, the matching reduction of a noise-correlation
// matrix, and inversion in place as its square operation. Tests choose its answers and
// read what it was asked.
#pragma once

#include <string>
#include <vector>

#include "qvn/cmplxmath.h"

namespace standin {

struct MathCall {
    std::string operation;  // "SquareOpInPlace", "SquareOpInPlace2", "Reduce" or "ReduceNoise"
    int n;
    int nRes;               // -1 for the square operations
    KCmplxElement** rows;
    KCmplxElement** result; // null for the square operations
};

class CmplxMathObject : public IKCmplxMath2 {
public:
    // The object that the export hands out while it lives (one at a time).
    CmplxMathObject();
    ~CmplxMathObject();
    CmplxMathObject(const CmplxMathObject&) = delete;
    CmplxMathObject& operator=(const CmplxMathObject&) = delete;

    // The export, to be offered with Host::AddEleFactExport under either of its names.
    static void* Export();

    // Whether the object answers the query for IKCmplxMath2 (default: yes).
    void OfferNewerInterface(bool offer) { m_OfferNewer = offer; }
    // S_OK computes; any other answer leaves every matrix untouched and is returned as it is.
    void SetAnswer(HRESULT hr) { m_Answer = hr; }
    // The export gives no object (and returns E_FAIL).
    void HandOutNothing(bool nothing) { m_HandOutNothing = nothing; }

    const std::vector<MathCall>& Calls() const { return m_Calls; }
    int Fetches() const { return m_Fetches; }
    int References() const { return m_Refs; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** ppv) override;
    ULONG QVN_STDCALL AddRef() override;
    ULONG QVN_STDCALL Release() override;
    HRESULT QVN_STDCALL SquareOpInPlace(KCmplxElement** rows, int32_t n) override;
    HRESULT QVN_STDCALL Reduce(KCmplxElement** rows, int32_t n, KCmplxElement** result, int32_t nRes) override;
    HRESULT QVN_STDCALL ReduceNoise(KCmplxElement** admittance, KCmplxElement** noise, int32_t n,
                                    KCmplxElement** result, int32_t nRes) override;
    HRESULT QVN_STDCALL SquareOpInPlace2(KCmplxElement** rows, int32_t n) override;

    // What the export does.
    HRESULT HandOut(IKCmplxMath** out);

private:
    HRESULT Invert(const char* operation, KCmplxElement** rows, int32_t n);

    bool m_OfferNewer = true;
    HRESULT m_Answer = S_OK;
    bool m_HandOutNothing = false;
    std::vector<MathCall> m_Calls;
    int m_Fetches = 0;
    int m_Refs = 0;
};

}  // namespace standin
