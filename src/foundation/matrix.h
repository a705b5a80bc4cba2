// One-based matrices, vectors and three-dimensional arrays. The elements lie in one block
// addressed through a table of row pointers: rows[r][c] is element (r, c), both from 1.
// The host reads and writes complex matrices through the same table.
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/check_sites.h"
#include "foundation/complex.h"

namespace qvn {

// Index of element (r, c) of a matrix with nCols columns within its block; element 0 of
// the block is never addressed.
constexpr int64_t BlockIndex(int r, int c, int nCols) { return int64_t(r - 1) * nCols + c; }
static_assert(BlockIndex(1, 1, 3) == 1 && BlockIndex(2, 1, 3) == 4 && BlockIndex(2, 3, 3) == 6,
              "row tables are one-based: row r starts (r - 1) * nCols elements into the block, after element 0");
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(complex*) == 4 && sizeof(complex**) == 4, "the host reads row tables of 32-bit pointers");
#endif

template <class T>
inline constexpr bool kIsComplex = std::is_same_v<T, complex>;

// What an access with a failed index check reaches: the nearest element when there is
// storage, otherwise a zeroed scratch element.
template <class T>
T& OutOfRangeElement(T** rows, int rCount, int cCount, int r, int c);

// The check sites of each element type.
template <class T>
struct MatrixSites;
template <>
struct MatrixSites<complex> {
    static constexpr const CheckSite& at = sites::kCmplxMtxAt;
    static constexpr const CheckSite& atConst = sites::kCmplxMtxAtConst;
    static constexpr const CheckSite& copyRows = sites::kCmplxMtxCopyRows;
    static constexpr const CheckSite& copyCols = sites::kCmplxMtxCopyCols;
    static constexpr const CheckSite& copyI = sites::kCmplx3DCopyI;
    static constexpr const CheckSite& copyJ = sites::kCmplx3DCopyJ;
    static constexpr const CheckSite& copyK = sites::kCmplx3DCopyK;
};
template <>
struct MatrixSites<double> {
    static constexpr const CheckSite& at = sites::kRealMtxAt;
    // Never used for reals; clang instantiates the constrained const accessor all the same.
    static constexpr const CheckSite& atConst = sites::kRealMtxAt;
    static constexpr const CheckSite& copyRows = sites::kRealMtxCopyRows;
    static constexpr const CheckSite& copyCols = sites::kRealMtxCopyCols;
    static constexpr const CheckSite& copyI = sites::kReal3DCopyI;
    static constexpr const CheckSite& copyJ = sites::kReal3DCopyJ;
    static constexpr const CheckSite& copyK = sites::kReal3DCopyK;
};

// A matrix of complex (KCmplxMtxData) or real (KRealMtxData) elements. New complex elements
// are (0, 0); new real elements are left for the caller to fill.
template <class T>
class KMatrixData {
public:
    KMatrixData(int nRows, int nCols, bool owns);
    // Wraps a caller's table, which stays the caller's whatever owns says.
    KMatrixData(T** table, int nRows, int nCols, bool owns);
    KMatrixData(const KMatrixData& other)
        requires kIsComplex<T>;
    ~KMatrixData();

    int GetNumbRows() const { return rCount; }
    int GetNumbCols() const { return cCount; }

    T& operator()(int r, int c)
    {
        if (Check(r > 0 && r <= rCount && c > 0 && c <= cCount, MatrixSites<T>::at)) return rows[r][c];
        return OutOfRangeElement(rows, rCount, cCount, r, c);
    }
    const T& operator()(int r, int c) const
        requires kIsComplex<T>
    {
        if (Check(r > 0 && r <= rCount && c > 0 && c <= cCount, MatrixSites<T>::atConst)) return rows[r][c];
        return OutOfRangeElement(rows, rCount, cCount, r, c);
    }

    void GetData(T*** table, int* nRows = nullptr, int* nCols = nullptr) const;
    void Attach(T** table, int nRows, int nCols);
    void Resize(int nRows, int nCols);
    void Fill(const T& value);
    KMatrixData& operator=(const KMatrixData& other);

    // Computed by the host's complex-math object.
    bool SquareOpInPlace()
        requires kIsComplex<T>;
    bool Reduce(KMatrixData& result)
        requires kIsComplex<T>;
    bool ReduceNoise(const KMatrixData& globalN, KMatrixData& reducedN)
        requires kIsComplex<T>;

private:
    bool owns;
    int32_t rCount;
    int32_t cCount;
    T** rows;
};

using KCmplxMtxData = KMatrixData<complex>;
using KRealMtxData = KMatrixData<double>;
extern template class KMatrixData<complex>;
extern template class KMatrixData<double>;

// result = A * B, computed here.
void MultiplyCmplxMtx(const KCmplxMtxData& A, const KCmplxMtxData& B, KCmplxMtxData& result);

class KRealVecData {
public:
    KRealVecData(int n, bool owns);
    KRealVecData(double* data, int n, bool owns);
    KRealVecData(const KRealVecData&) = delete;
    ~KRealVecData();

    void GetData(double** out, int* n = nullptr) const;
    void Attach(double* block, int n);
    void Resize(int n);
    void Fill(const double& value);
    KRealVecData& operator=(const KRealVecData& other);

private:
    bool owns;
    int32_t rCount;
    double* data;
};

// A three-dimensional array of real (KReal3DData) or complex (KCmplx3DData) elements:
// data[i][j][k], each from 1.
template <class T>
class K3DData {
public:
    K3DData(int i, int j, int k, bool owns);
    K3DData(T*** table, int i, int j, int k, bool owns);
    K3DData(const K3DData&) = delete;
    ~K3DData();

    void GetData(T**** table, int* i = nullptr, int* j = nullptr, int* k = nullptr) const;
    void Attach(T*** table, int i, int j, int k);
    void Resize(int i, int j, int k);
    void Fill(const T& value);
    K3DData& operator=(const K3DData& other);

private:
    bool owns;
    int32_t iCount;
    int32_t jCount;
    int32_t kCount;
    T*** data;
};

using KReal3DData = K3DData<double>;
using KCmplx3DData = K3DData<complex>;
extern template class K3DData<double>;
extern template class K3DData<complex>;

}  // namespace qvn
