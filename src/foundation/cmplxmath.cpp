/*
 * Binds the host's complex-math object from ele_fact.dll and runs three complex-matrix operations
 * through it. BindCmplxMathObj loads the library and stores the exported getter, FetchCmplxMathObj
 * binds on demand and calls that getter, and GetCmplxMathObj keeps the object it returns in a
 * process-wide global. SquareOpInPlace, Reduce and ReduceNoise first check shapes against the
 * shared check sites. They then pass the host each matrix's row-pointer array, recast as rows of
 * element pairs.
 */
#include "foundation/cmplxmath.h"

#include "foundation/check_sites.h"
#include "foundation/comptr.h"
#include "foundation/matrix.h"
#include "win32/win32.h"

namespace qvn {

// HostRows reinterprets complex rows as KCmplxElement rows, and that cast holds only while the two
// types match in size and alignment.
static_assert(sizeof(complex) == sizeof(KCmplxElement) && alignof(complex) == alignof(KCmplxElement),
              "the host reads matrix elements as pairs of doubles");

namespace {

constinit PFN_QVN_GetCmplxMathObj g_GetCmplxMathObj = nullptr;
constinit IKCmplxMath* g_CmplxMath = nullptr;  // never released: the host keeps it for the process
// Limits the load-failure box to one per process; a missing export shows its box on every failed
// bind.
constinit bool g_LoadFailureShown = false;

// GetData fills the row-pointer array of m, which is recast without copying, so the host writes
// straight into the matrix storage.
KCmplxElement** HostRows(const KCmplxMtxData& m)
{
    complex** rows = nullptr;
    m.GetData(&rows);
    return reinterpret_cast<KCmplxElement**>(rows);
}

}  // namespace

bool BindCmplxMathObj()
{
    // By bare name: the system's search order finds the host's copy.
    HMODULE library = LoadLibraryA("ele_fact.dll");
    if (!library) {
        if (!g_LoadFailureShown) {
            g_LoadFailureShown = true;
            MessageBoxA(nullptr, "Unable to load ele_fact.dll", "Initialization Error", MB_ICONERROR);
        }
        return false;
    }
    FARPROC p = GetProcAddress(library, "QVN_GetCmplxMathObj");
    // Falls back to the stdcall-decorated name of an export that takes 4 bytes of arguments.
    if (!p) p = GetProcAddress(library, "_QVN_GetCmplxMathObj@4");
    if (!p) {
        MessageBoxA(nullptr, "Unable to connect to QVN_GetCmplxMathObj", "Initialization Error", MB_ICONERROR);
        return false;
    }
    g_GetCmplxMathObj = reinterpret_cast<PFN_QVN_GetCmplxMathObj>(reinterpret_cast<void*>(p));
    return true;
}

void FetchCmplxMathObj(IKCmplxMath** out)
{
    // An unbound getter is tried again on every call, so a failed bind is attempted anew each
    // time.
    if (!g_GetCmplxMathObj) BindCmplxMathObj();
    if (g_GetCmplxMathObj) g_GetCmplxMathObj(out);
}

IKCmplxMath* GetCmplxMathObj()
{
    // A null result is not cached, so each later call asks the host again and reports the failure
    // again.
    if (g_CmplxMath) return g_CmplxMath;
    FetchCmplxMathObj(&g_CmplxMath);
    if (!g_CmplxMath) Check(false, sites::kMathObject);
    return g_CmplxMath;
}

// A failed size check never reaches the host: it would work past the storage of the
// matrices it is given.

template <class T>
bool KMatrixData<T>::SquareOpInPlace()
    requires kIsComplex<T>
{
    if (!Check(rCount == cCount, sites::kSquareOpSquare)) return false;
    IKCmplxMath* math = GetCmplxMathObj();
    if (!math) return false;
    HRESULT hr = E_FAIL;
    {
        // The block ends the QI pointer's life before returning; the second interface is used
        // whenever the object provides it.
        KComQIPtr<IKCmplxMath2, kIID_IKCmplxMath2> math2(math);
        if (math2) hr = math2->SquareOpInPlace2(HostRows(*this), rCount);
        else hr = math->SquareOpInPlace(HostRows(*this), rCount);
    }
    return hr == S_OK;
}

template <class T>
bool KMatrixData<T>::Reduce(KMatrixData& result)
    requires kIsComplex<T>
{
    // All shape checks run before any return, so that every failing one is reported.
    bool square = Check(rCount == cCount, sites::kReduceSquare);
    int nResRows = result.GetNumbRows();
    bool resultSquare = Check(nResRows == result.GetNumbCols(), sites::kReduceResultSquare);
    bool fits = Check(nResRows <= rCount, sites::kReduceResultSize);
    // When the result has as many rows as this matrix, it receives a plain copy and the method
    // returns false, even if some checks failed.
    if (nResRows == rCount) {
        result = *this;
        return false;
    }
    if (!square || !resultSquare || !fits) return false;
    IKCmplxMath* math = GetCmplxMathObj();
    if (!math) return false;
    return math->Reduce(HostRows(*this), rCount, HostRows(result), nResRows) == S_OK;
}

template <class T>
bool KMatrixData<T>::ReduceNoise(const KMatrixData& globalN, KMatrixData& reducedN)
    requires kIsComplex<T>
{
    bool square = Check(rCount == cCount, sites::kReduceNoiseSquare);
    bool noiseRows = Check(rCount == globalN.GetNumbRows(), sites::kReduceNoiseRows);
    int nResRows = reducedN.GetNumbRows();
    bool resultSquare = Check(nResRows == reducedN.GetNumbCols(), sites::kReduceNoiseResultSquare);
    bool fits = Check(nResRows <= rCount, sites::kReduceNoiseResultSize);
    // The same shortcut copies the global noise matrix unchanged into reducedN.
    if (nResRows == rCount) {
        reducedN = globalN;
        return false;
    }
    // The host reads the noise matrix as n x n too.
    if (!square || !noiseRows || !resultSquare || !fits || globalN.GetNumbCols() != rCount) return false;
    IKCmplxMath* math = GetCmplxMathObj();
    if (!math) return false;
    return math->ReduceNoise(HostRows(*this), HostRows(globalN), rCount, HostRows(reducedN), nResRows) == S_OK;
}

template bool KMatrixData<complex>::SquareOpInPlace();
template bool KMatrixData<complex>::Reduce(KCmplxMtxData&);
template bool KMatrixData<complex>::ReduceNoise(const KCmplxMtxData&, KCmplxMtxData&);

}  // namespace qvn
