/*
 * Implements the host's complex-math object with real arithmetic on 1-based row tables. Each call
 * is logged in m_Calls and its sizes are checked, and any test-chosen answer other than S_OK is
 * then returned before anything is computed. Every operation copies its input into a 0-based Dense
 * matrix, works on that copy and writes back only on success, so a zero pivot leaves the caller's
 * tables as they were. One instance at a time registers itself in a global while it lives, and the
 * exported function hands that instance out through HandOut.
 */
#include "cmplxmath_object.h"

#include <complex>
#include <stdexcept>

namespace standin {

namespace {

using Value = std::complex<double>;

// The live object: the constructor sets it and the destructor clears it, so the export answers
// E_FAIL while no object exists.
CmplxMathObject* g_CurrentMath = nullptr;

HRESULT QVN_STDCALL GetCmplxMathObjExport(IKCmplxMath** out)
{
    if (!g_CurrentMath) return E_FAIL;
    return g_CurrentMath->HandOut(out);
}

// A dense copy of an n x n row table, indexed from 0.
class Dense {
public:
    // Input tables are 1-based: element (r, c) of the copy comes from rows[r + 1][c + 1], so row 0
    // and column 0 of the table are never read or written.
    Dense(KCmplxElement** rows, int n) : m_N(n), m_Values(size_t(n) * size_t(n))
    {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) at(r, c) = Value(rows[r + 1][c + 1].re, rows[r + 1][c + 1].im);
    }
    Value& at(int r, int c) { return m_Values[size_t(r) * size_t(m_N) + size_t(c)]; }
    void WriteTo(KCmplxElement** rows, int n)
    {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) rows[r + 1][c + 1] = {at(r, c).real(), at(r, c).imag()};
    }

private:
    int m_N;
    std::vector<Value> m_Values;
};

bool ValidSizes(KCmplxElement** rows, int n, KCmplxElement** result, int nRes)
{
    // The result may not be larger than the input, negative sizes are rejected, and a null table
    // is accepted only when its size is 0.
    return n >= 0 && nRes >= 0 && nRes <= n && (rows || n == 0) && (result || nRes == 0);
}

}  // namespace

CmplxMathObject::CmplxMathObject()
{
    // Constructing a second object while one lives throws, so the export refers to one object at a
    // time.
    if (g_CurrentMath) throw std::logic_error("one complex-math object at a time");
    g_CurrentMath = this;
}

CmplxMathObject::~CmplxMathObject() { g_CurrentMath = nullptr; }

void* CmplxMathObject::Export() { return reinterpret_cast<void*>(&GetCmplxMathObjExport); }

HRESULT CmplxMathObject::HandOut(IKCmplxMath** out)
{
    // Every fetch is counted, including one with a null out pointer or one that is refused.
    ++m_Fetches;
    if (!out) return E_POINTER;
    if (m_HandOutNothing) return E_FAIL;
    *out = this;
    AddRef();
    return S_OK;
}

HRESULT CmplxMathObject::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Only IUnknown and, while the newer interface is offered, IKCmplxMath2 succeed; every other
    // identifier gives E_NOINTERFACE.
    if (riid == qvn::kIID_IUnknown || (riid == qvn::kIID_IKCmplxMath2 && m_OfferNewer)) {
        *ppv = static_cast<IKCmplxMath2*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

// The count is kept only for tests to read through References; Release never deletes the object,
// whose lifetime belongs to its owner.
ULONG CmplxMathObject::AddRef() { return static_cast<ULONG>(++m_Refs); }
ULONG CmplxMathObject::Release() { return static_cast<ULONG>(--m_Refs); }

HRESULT CmplxMathObject::SquareOpInPlace(KCmplxElement** rows, int32_t n) { return Invert("SquareOpInPlace", rows, n); }
HRESULT CmplxMathObject::SquareOpInPlace2(KCmplxElement** rows, int32_t n) { return Invert("SquareOpInPlace2", rows, n); }

// Gauss-Jordan inversion with partial pivoting; a singular matrix is left as it was.
HRESULT CmplxMathObject::Invert(const char* operation, KCmplxElement** rows, int32_t n)
{
    // The call is logged before validation, so rejected and failed calls also appear in Calls.
    m_Calls.push_back({operation, n, -1, rows, nullptr});
    if (!ValidSizes(rows, n, nullptr, 0)) return E_INVALIDARG;
    if (m_Answer != S_OK) return m_Answer;
    Dense a(rows, n);
    std::vector<Value> b(static_cast<size_t>(n) * static_cast<size_t>(n));
    auto x = [&](int r, int c) -> Value& { return b[size_t(r) * size_t(n) + size_t(c)]; };
    // b starts as the identity and takes every row operation applied to a; once a has become the
    // identity, b holds the inverse.
    for (int i = 0; i < n; ++i) x(i, i) = 1.0;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(a.at(r, col)) > std::abs(a.at(pivot, col))) pivot = r;
        // Picking the largest magnitude in the column keeps the divisions stable; if even that
        // entry is zero the matrix is singular, and E_FAIL returns before any write-back.
        if (a.at(pivot, col) == Value(0.0)) return E_FAIL;
        if (pivot != col)
            for (int c = 0; c < n; ++c) {
                std::swap(a.at(pivot, c), a.at(col, c));
                std::swap(x(pivot, c), x(col, c));
            }
        Value p = a.at(col, col);
        for (int c = 0; c < n; ++c) {
            a.at(col, c) /= p;
            x(col, c) /= p;
        }
        for (int r = 0; r < n; ++r) {
            if (r == col) continue;
            Value f = a.at(r, col);
            if (f == Value(0.0)) continue;
            for (int c = 0; c < n; ++c) {
                a.at(r, c) -= f * a.at(col, c);
                x(r, c) -= f * x(col, c);
            }
        }
    }
    // Example: the 1x1 table [2 + 0i] becomes 0.5.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) rows[r + 1][c + 1] = {x(r, c).real(), x(r, c).imag()};
    return S_OK;
}

// Eliminates the nodes after the first nRes, last first: Y11 - Y12 Y22^-1 Y21.
HRESULT CmplxMathObject::Reduce(KCmplxElement** rows, int32_t n, KCmplxElement** result, int32_t nRes)
{
    m_Calls.push_back({"Reduce", n, nRes, rows, result});
    if (!ValidSizes(rows, n, result, nRes)) return E_INVALIDARG;
    if (m_Answer != S_OK) return m_Answer;
    Dense y(rows, n);
    // Each step removes node k from the top-left k x k block with Y(i, j) -= Y(i, k) Y(k, j) /
    // Y(k, k). For n = 2 and nRes = 1 the result is Y00 - Y01 Y10 / Y11; with nRes = n nothing is
    // eliminated and the first n nodes are copied.
    for (int k = n - 1; k >= nRes; --k) {
        Value p = y.at(k, k);
        if (p == Value(0.0)) return E_FAIL;
        for (int i = 0; i < k; ++i) {
            Value f = y.at(i, k) / p;
            for (int j = 0; j < k; ++j) y.at(i, j) -= f * y.at(k, j);
        }
    }
    // Only the first nRes rows and columns are written to result, and rows itself is never
    // changed.
    y.WriteTo(result, nRes);
    return S_OK;
}

// The noise currents of an eliminated node reach the kept nodes with the factors
// -Y(i, k) / Y(k, k): C becomes T C T^H, eliminated node by node.
HRESULT CmplxMathObject::ReduceNoise(KCmplxElement** admittance, KCmplxElement** noise, int32_t n,
                                     KCmplxElement** result, int32_t nRes)
{
    m_Calls.push_back({"ReduceNoise", n, nRes, admittance, result});
    // The noise table must exist whenever n is positive, and both tables are read as n x n.
    if (!ValidSizes(admittance, n, result, nRes) || (!noise && n > 0)) return E_INVALIDARG;
    if (m_Answer != S_OK) return m_Answer;
    Dense y(admittance, n);
    Dense c(noise, n);
    std::vector<Value> a(static_cast<size_t>(n));
    for (int k = n - 1; k >= nRes; --k) {
        Value p = y.at(k, k);
        if (p == Value(0.0)) return E_FAIL;
        for (int i = 0; i < k; ++i) a[i] = -y.at(i, k) / p;
        // With T adding a times node k to each kept node, entry (i, j) of T C T^H gains a(i) C(k,
        // j), C(i, k) conj(a(j)) and a(i) C(k, k) conj(a(j)).
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j)
                c.at(i, j) += a[i] * c.at(k, j) + c.at(i, k) * std::conj(a[j]) + a[i] * c.at(k, k) * std::conj(a[j]);
        // The admittance block is reduced as in Reduce, so the factors for the next node come from
        // the already reduced matrix.
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) y.at(i, j) += a[i] * y.at(k, j);
    }
    // Only the reduced noise matrix is written; the reduced admittance stays inside the copy.
    c.WriteTo(result, nRes);
    return S_OK;
}

}  // namespace standin
