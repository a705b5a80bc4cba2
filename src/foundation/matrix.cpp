/*
 * Allocates, resizes and copies the one-based containers declared beside it. Each storage is one
 * element block with an unused element 0, reached through a row table, or through a top table of
 * plane tables, whose entry 0 keeps the block pointer for freeing. A container frees storage only
 * when it made it: Attach adopts a caller's table without owning it, and Resize makes fresh owned
 * storage. Assignment copies element values between containers whose sizes are checked equal.
 * MultiplyCmplxMtx writes a product, going through a temporary copy when the result shares
 * elements with an operand.
 */
#include "foundation/matrix.h"

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>

namespace qvn {

namespace {

void RefuseNegative(int a, int b = 0, int c = 0)
{
    // Sizes of zero pass and give containers without storage.
    if (a < 0 || b < 0 || c < 0) throw std::invalid_argument("Negative matrix size");
}

// Elements in a block of count + 1, or bad_alloc when that many cannot be addressed.
// Attaching a container to its own storage keeps it; other counts than its own would
// leave it addressing elements it does not have.
void RefuseOwnStorage(bool sameCounts)
{
    if (!sameCounts) throw std::invalid_argument("Matrix attached to its own storage with other sizes");
}

// Whether two row tables reach a common element block.
template <class T>
bool SharesElements(T** x, int xRows, int xCols, T** y, int yRows, int yCols)
{
    // Equal tables count as sharing even when empty. Otherwise each table's elements run from
    // x[1][1] to x[xRows][xCols], and the half-open ranges overlap when each starts before the
    // other ends; std::less orders even pointers into different blocks.
    if (x == y) return true;
    if (xRows < 1 || xCols < 1 || yRows < 1 || yCols < 1) return false;
    const T* xFirst = x[1] + 1;
    const T* xLast = x[xRows] + xCols + 1;
    const T* yFirst = y[1] + 1;
    const T* yLast = y[yRows] + yCols + 1;
    return std::less<const T*>()(xFirst, yLast) && std::less<const T*>()(yFirst, xLast);
}

template <class T>
size_t BlockSize(uint64_t count)
{
    // Element 0 is never used, so a 3 by 4 matrix has a count of 12 and a block of 13; a count
    // whose block could not be sized throws before the add.
    if (count >= SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return static_cast<size_t>(count) + 1;
}

template <class T>
T* NewBlock(uint64_t count)
{
    size_t n = BlockSize<T>(count);
    if constexpr (std::is_same_v<T, complex>) return new complex[n];  // each (0, 0)
    else return new T[n];  // callers fill real elements
}

// The block and its row table; null when there are no elements.
template <class T>
T** NewRows(int nRows, int nCols)
{
    uint64_t n = uint64_t(nRows) * uint64_t(nCols);
    if (n == 0) return nullptr;
    T* block = NewBlock<T>(n);
    T** table = nullptr;
    try {
        // If the row table cannot be made, the block is freed before the exception goes on.
        table = new T*[size_t(nRows) + 1];
    } catch (...) {
        delete[] block;
        throw;
    }
    table[0] = block;
    // Row r starts (r - 1) * nCols elements in, so with 3 columns table[2] is block + 3 and
    // table[2][1] is block[4]; table[0] keeps the block for FreeRows.
    for (int r = 1; r <= nRows; ++r) table[r] = block + (BlockIndex(r, 1, nCols) - 1);
    return table;
}

template <class T>
void FreeRows(T**& table, bool owns)
{
    if (table && owns) {
        delete[] table[0];
        delete[] table;
    }
    table = nullptr;
}

template <class T>
void CopyCommon(T** to, int toRows, int toCols, T** from, int fromRows, int fromCols)
{
    if (!to || !from) return;
    // Only the rows and columns that both tables hold are copied; the rest of the target keeps its
    // values.
    int nr = std::min(toRows, fromRows), nc = std::min(toCols, fromCols);
    for (int r = 1; r <= nr; ++r)
        for (int c = 1; c <= nc; ++c) to[r][c] = from[r][c];
}

template <class T>
void FillRows(T** table, int nRows, int nCols, const T& value)
{
    if (!table) return;
    for (int r = 1; r <= nRows; ++r)
        for (int c = 1; c <= nCols; ++c) table[r][c] = value;
}

// Three-dimensional storage: a top table of plane tables over one block; entry 0 of plane
// table 0 holds the block.
template <class T>
T*** New3D(int ni, int nj, int nk)
{
    uint64_t n = uint64_t(ni) * uint64_t(nj) * uint64_t(nk);
    if (n == 0) return nullptr;
    size_t blockSize = BlockSize<T>(n);
    // There are ni + 1 plane tables, each of nj + 1 null entries: plane table 0 exists to hold the
    // block, and undo frees whatever prefix was made.
    T*** top = new T**[size_t(ni) + 1];
    int made = 0;
    auto undo = [&] {
        for (int i = 0; i < made; ++i) delete[] top[i];
        delete[] top;
    };
    try {
        for (; made <= ni; ++made) {
            top[made] = new T*[size_t(nj) + 1];
            std::fill_n(top[made], size_t(nj) + 1, nullptr);
        }
    } catch (...) {
        undo();
        throw;
    }
    T* block = nullptr;
    try {
        // NewBlock adds the unused element again, so blockSize - 1 asks for exactly n elements
        // plus element 0.
        block = NewBlock<T>(blockSize - 1);
    } catch (...) {
        undo();
        throw;
    }
    top[0][0] = block;
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j)
            top[i][j] = block + (int64_t(i - 1) * nj * nk + int64_t(j - 1) * nk);
    return top;
}

template <class T>
void Free3D(T***& top, int ni, bool owns)
{
    if (top && owns) {
        delete[] top[0][0];
        // The plane count comes from the ni passed in, so it must equal the ni the storage was
        // made with; callers pass iCount before changing it.
        for (int i = 0; i <= ni; ++i) delete[] top[i];
        delete[] top;
    }
    top = nullptr;
}

template <class T>
void Fill3D(T*** top, int ni, int nj, int nk, const T& value)
{
    if (!top) return;
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j)
            for (int k = 1; k <= nk; ++k) top[i][j][k] = value;
}

template <class T>
void Copy3D(T*** to, const int (&toCounts)[3], T*** from, const int (&fromCounts)[3])
{
    if (!to || !from) return;
    int ni = std::min(toCounts[0], fromCounts[0]);
    int nj = std::min(toCounts[1], fromCounts[1]);
    int nk = std::min(toCounts[2], fromCounts[2]);
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j)
            for (int k = 1; k <= nk; ++k) to[i][j][k] = from[i][j][k];
}

}  // namespace

template <class T>
T& OutOfRangeElement(T** rows, int rCount, int cCount, int r, int c)
{
    // Indexes are clamped into range, so in a 3 by 4 matrix (0, 9) reaches element (1, 4). Without
    // storage, a per-thread scratch element is zeroed and returned each time, so a write through
    // it lasts only until the next such access on that thread.
    if (rows && rCount > 0 && cCount > 0) return rows[std::clamp(r, 1, rCount)][std::clamp(c, 1, cCount)];
    thread_local T scratch{};
    scratch = T{};
    return scratch;
}
template complex& OutOfRangeElement(complex**, int, int, int, int);
template double& OutOfRangeElement(double**, int, int, int, int);

// Matrices

template <class T>
KMatrixData<T>::KMatrixData(int nRows, int nCols, bool) : owns(true), rCount(nRows), cCount(nCols), rows(nullptr)
{
    // Storage made here is always freed here, whatever the caller passed.
    RefuseNegative(nRows, nCols);
    // A size of zero leaves rows null while the counts keep the values given.
    rows = NewRows<T>(nRows, nCols);
}

// A container frees only what it allocated: a wrapped table stays the caller's, whatever it says.
template <class T>
KMatrixData<T>::KMatrixData(T** table, int nRows, int nCols, bool)
    : owns(false), rCount(nRows), cCount(nCols), rows(table)
{
    RefuseNegative(nRows, nCols);
}

template <class T>
KMatrixData<T>::KMatrixData(const KMatrixData& other)
    requires kIsComplex<T>
    : owns(true), rCount(other.rCount), cCount(other.cCount), rows(nullptr)
{
    // A source without storage gives a copy without storage; otherwise the copy gets its own block
    // holding the same elements.
    if (!other.rows) return;
    rows = NewRows<T>(rCount, cCount);
    CopyCommon(rows, rCount, cCount, other.rows, other.rCount, other.cCount);
}

template <class T>
KMatrixData<T>::~KMatrixData()
{
    FreeRows(rows, owns);
}

template <class T>
void KMatrixData<T>::GetData(T*** table, int* nRows, int* nCols) const
{
    *table = rows;
    if (nRows) *nRows = rCount;
    if (nCols) *nCols = cCount;
}

template <class T>
void KMatrixData<T>::Attach(T** table, int nRows, int nCols)
{
    RefuseNegative(nRows, nCols);
    // Reattaching a table this container made keeps it owned, and only at its own sizes. Any other
    // table, even a caller's table already attached, replaces the current one after an owned block
    // is freed, and is never freed here.
    if (table && table == rows && owns) {
        RefuseOwnStorage(nRows == rCount && nCols == cCount);
        return;  // its own storage: kept, and still freed here
    }
    FreeRows(rows, owns);
    rows = table;
    rCount = nRows;
    cCount = nCols;
    owns = false;
}

template <class T>
void KMatrixData<T>::Resize(int nRows, int nCols)
{
    RefuseNegative(nRows, nCols);
    // Only owned storage at the same sizes is kept with its elements. Otherwise, even at equal
    // sizes, an attached table is let go and new storage is made, with complex elements zeroed and
    // real ones unset.
    if (owns && nRows == rCount && nCols == cCount) return;
    FreeRows(rows, owns);
    // Counts go to zero and owns to true before allocating, so if NewRows throws, the container is
    // left empty with a null table and its destructor frees nothing.
    rCount = 0;
    cCount = 0;
    owns = true;
    rows = NewRows<T>(nRows, nCols);
    rCount = nRows;
    cCount = nCols;
}

template <class T>
void KMatrixData<T>::Fill(const T& value)
{
    FillRows(rows, rCount, cCount, value);
}

template <class T>
KMatrixData<T>& KMatrixData<T>::operator=(const KMatrixData& other)
{
    if (this == &other) return *this;
    // Values are copied into this container's own storage; the two never share a table afterwards.
    Check(rCount == other.rCount, MatrixSites<T>::copyRows);
    Check(cCount == other.cCount, MatrixSites<T>::copyCols);
    CopyCommon(rows, rCount, cCount, other.rows, other.rCount, other.cCount);
    return *this;
}

template class KMatrixData<complex>;
template class KMatrixData<double>;

void MultiplyCmplxMtx(const KCmplxMtxData& A, const KCmplxMtxData& B, KCmplxMtxData& result)
{
    Check(A.GetNumbCols() == B.GetNumbRows(), sites::kMultiplyInner);
    Check(result.GetNumbRows() == A.GetNumbRows(), sites::kMultiplyRows);
    Check(result.GetNumbCols() == B.GetNumbCols(), sites::kMultiplyCols);
    complex **a = nullptr, **b = nullptr, **x = nullptr;
    A.GetData(&a);
    B.GetData(&b);
    result.GetData(&x);
    if (!a || !b || !x) return;
    if (SharesElements(x, result.GetNumbRows(), result.GetNumbCols(), a, A.GetNumbRows(), A.GetNumbCols()) ||
        SharesElements(x, result.GetNumbRows(), result.GetNumbCols(), b, B.GetNumbRows(), B.GetNumbCols())) {
        // A product into an operand would read elements it has already written.
        KCmplxMtxData product(result);
        MultiplyCmplxMtx(A, B, product);
        result = product;
        return;
    }
    // Mismatched sizes: only the part that all three matrices hold.
    int ni = std::min(A.GetNumbRows(), result.GetNumbRows());
    int nj = std::min(B.GetNumbCols(), result.GetNumbCols());
    int nk = std::min(A.GetNumbCols(), B.GetNumbRows());
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) {
            complex sum(0.0, 0.0);
            // For a 2 by 3 A and a 3 by 4 B, each of the 2 by 4 results sums three products:
            // x[i][j] = a[i][1]b[1][j] + a[i][2]b[2][j] + a[i][3]b[3][j].
            for (int k = 1; k <= nk; ++k) sum += a[i][k] * b[k][j];
            x[i][j] = sum;
        }
}

// Real vector

KRealVecData::KRealVecData(int n, bool) : owns(true), rCount(n), data(nullptr)
{
    RefuseNegative(n);
    // The elements are data[1] to data[n]; n of zero leaves data null.
    if (n > 0) data = NewBlock<double>(uint64_t(n));
}

KRealVecData::KRealVecData(double* block, int n, bool) : owns(false), rCount(n), data(block)
{
    RefuseNegative(n);
}

KRealVecData::~KRealVecData()
{
    if (owns) delete[] data;
}

void KRealVecData::GetData(double** out, int* n) const
{
    *out = data;
    if (n) *n = rCount;
}

void KRealVecData::Attach(double* block, int n)
{
    RefuseNegative(n);
    if (block && block == data && owns) {
        RefuseOwnStorage(n == rCount);
        return;
    }
    if (owns) delete[] data;
    data = block;
    rCount = n;
    owns = false;
}

void KRealVecData::Resize(int n)
{
    RefuseNegative(n);
    if (owns && n == rCount) return;
    if (owns) delete[] data;
    data = nullptr;
    // Cleared before allocating, so a throw leaves an empty vector.
    rCount = 0;
    owns = true;
    if (n > 0) data = NewBlock<double>(uint64_t(n));
    rCount = n;
}

void KRealVecData::Fill(const double& value)
{
    if (!data) return;
    for (int i = 1; i <= rCount; ++i) data[i] = value;
}

KRealVecData& KRealVecData::operator=(const KRealVecData& other)
{
    if (this == &other) return *this;
    Check(rCount == other.rCount, sites::kRealVecCopy);
    // When either vector has no storage, this one is left unchanged.
    if (!data || !other.data) return *this;
    int n = std::min(rCount, other.rCount);
    for (int i = 1; i <= n; ++i) data[i] = other.data[i];
    return *this;
}

// Three-dimensional arrays

template <class T>
K3DData<T>::K3DData(int i, int j, int k, bool) : owns(true), iCount(i), jCount(j), kCount(k), data(nullptr)
{
    RefuseNegative(i, j, k);
    data = New3D<T>(i, j, k);
}

template <class T>
K3DData<T>::K3DData(T*** table, int i, int j, int k, bool)
    : owns(false), iCount(i), jCount(j), kCount(k), data(table)
{
    RefuseNegative(i, j, k);
}

template <class T>
K3DData<T>::~K3DData()
{
    Free3D(data, iCount, owns);
}

template <class T>
void K3DData<T>::GetData(T**** table, int* i, int* j, int* k) const
{
    *table = data;
    if (i) *i = iCount;
    if (j) *j = jCount;
    if (k) *k = kCount;
}

template <class T>
void K3DData<T>::Attach(T*** table, int i, int j, int k)
{
    RefuseNegative(i, j, k);
    if (table && table == data && owns) {
        // Same rules as the matrix Attach: its own table is kept, and only at its own sizes.
        RefuseOwnStorage(i == iCount && j == jCount && k == kCount);
        return;
    }
    Free3D(data, iCount, owns);
    data = table;
    iCount = i;
    jCount = j;
    kCount = k;
    owns = false;
}

template <class T>
void K3DData<T>::Resize(int i, int j, int k)
{
    RefuseNegative(i, j, k);
    if (owns && i == iCount && j == jCount && k == kCount) return;
    Free3D(data, iCount, owns);
    // Counts are zeroed before New3D so that a throw leaves a null table that Free3D will not
    // walk.
    iCount = jCount = kCount = 0;
    owns = true;
    data = New3D<T>(i, j, k);
    iCount = i;
    jCount = j;
    kCount = k;
}

template <class T>
void K3DData<T>::Fill(const T& value)
{
    Fill3D(data, iCount, jCount, kCount, value);
}

template <class T>
K3DData<T>& K3DData<T>::operator=(const K3DData& other)
{
    if (this == &other) return *this;
    Check(iCount == other.iCount, MatrixSites<T>::copyI);
    Check(jCount == other.jCount, MatrixSites<T>::copyJ);
    Check(kCount == other.kCount, MatrixSites<T>::copyK);
    Copy3D(data, {iCount, jCount, kCount}, other.data, {other.iCount, other.jCount, other.kCount});
    return *this;
}

template class K3DData<double>;
template class K3DData<complex>;

}  // namespace qvn
