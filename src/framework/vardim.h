// Dimensioned values: the numbers of one parameter as a scalar, a vector along the first
// sweep or a table over both sweeps. A container of one element keeps it inside the object
// and answers every sweep point with it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "foundation/complex.h"
#include "framework/check_sites.h"
#include "framework/write_epoch.h"
#include "qvn/params.h"

namespace qvn {

class KVarDimBase {
public:
    virtual ~KVarDimBase() = default;
};

// Fills n elements with a value. Doubles go two at a time, which compilers store as one
// wide move.
template <class T>
void FillElements(T* p, size_t n, const T& value)
{
    if constexpr (std::is_same_v<T, double>) {
        const double pair[2] = {value, value};
        size_t k = 0;
        for (; k + 2 <= n; k += 2) std::memcpy(p + k, pair, sizeof pair);
        if (k < n) p[k] = value;
    } else {
        std::fill_n(p, n, value);
    }
}

// dynamic_cast of a container, sure first of the exact class, which nearly every container is.
template <class C>
C* ContainerAs(KVarDimBase* data)
{
    if (data && typeid(*data) == typeid(C)) return static_cast<C*>(data);
    return dynamic_cast<C*>(data);
}

template <class T>
class KVarDimDataT : public KVarDimBase {
public:
    KVarDimDataT(int32_t n1, int32_t n2) : scalar()
    {
        SetDimensions(1, 1);
        Resize(n1, n2);
    }
    KVarDimDataT(const KVarDimDataT& other) : scalar()
    {
        SetDimensions(1, 1);
        Resize(other.dimSizes[0], other.dimSizes[1]);
        CopyValues(other);
    }
    KVarDimDataT& operator=(const KVarDimDataT& other)
    {
        if (this != &other) {
            Resize(other.dimSizes[0], other.dimSizes[1]);
            CopyValues(other);
        }
        return *this;
    }
    ~KVarDimDataT() override { Free(); }

    int32_t GetNumbDimensions() const { return dimensions; }
    int32_t GetSize1() const { return dimSizes[0]; }
    int32_t GetSize2() const { return dimSizes[1]; }
    uint32_t GetSize() const { return m_Size; }

    void Resize(int32_t n1, int32_t n2)
    {
        if (n1 == dimSizes[0] && n2 == dimSizes[1]) return;
        Free();
        Allocate(n1, n2);
    }
    void Resize(const int32_t sizes[2]) { Resize(sizes[0], sizes[1]); }
    void Resize(int32_t n1, int32_t n2, const T& value)
    {
        if (n1 != dimSizes[0] || n2 != dimSizes[1]) {
            Free();
            Allocate(n1, n2, false);  // every element is filled next
        }
        FillElements(data, m_Size, value);
    }

    void SetScalar(const T& value) { scalar = value; }

    void CopyValues(const KVarDimDataT& other)
    {
        bool same = Check(dimensions == other.dimensions, sites::kVarDimCopyDims);
        for (int i = 0; i < 2; ++i) same = Check(dimSizes[i] == other.dimSizes[i], sites::kVarDimCopySizes) && same;
        same = Check(m_Size == other.m_Size, sites::kVarDimCopyCount) && same;
        if (other.dimensions == 0) {
            scalar = other.scalar;
            return;
        }
        // Copying between different shapes would run past one of the arrays.
        if (!Check(data != nullptr, sites::kVarDimCopyData) || !same) return;
        for (uint32_t k = 0; k < m_Size; ++k) data[k] = other.data[k];
    }

    T& At(int32_t v1, int32_t v2) { return *Element(v1, v2); }
    const T& At(int32_t v1, int32_t v2) const { return *const_cast<KVarDimDataT*>(this)->Element(v1, v2); }
    T& At(const KSweepIndex& at) { return At(at.i, at.j); }
    const T& At(const KSweepIndex& at) const { return At(at.i, at.j); }
    // Where At finds a point, as a start, two limits and two strides: the point (i, j) with
    // i < limit1 and j < limit2, both taken as unsigned, is element start + i * stride1 +
    // j * stride2; any other point is one that At reports. Valid until the storage changes,
    // which bumps the write epoch.
    struct Layout {
        T* start;
        uint32_t limit1, limit2, stride1, stride2;
    };
    Layout GetLayout()
    {
        constexpr uint32_t kAnyIndex = 0x80000000u;  // every index that is not negative
        if (dimensions == 0) return {&scalar, kAnyIndex, kAnyIndex, 0, 0};
        if (dimensions == 1) return {data, m_Size, kAnyIndex, 1, 0};
        const auto n1 = static_cast<uint32_t>(dimSizes[0]);
        return {data, n1, static_cast<uint32_t>(dimSizes[1]), 1, n1};
    }

private:
    void Free()
    {
        InvalidateWritePlans();
        if (dimensions != 0) delete[] data;
        data = nullptr;
        dimensions = 0;
        dimSizes[0] = dimSizes[1] = 1;
    }

    // Sets the shape without allocating; only Allocate and the constructors call it, since a
    // vector or table shape over the inline scalar would be read past its end.
    void SetDimensions(int32_t nSw1, int32_t nSw2)
    {
        // A negative size would make the element count meaningless: it counts as 0.
        if (!Check(nSw1 >= 0, sites::kVarDimSize1)) nSw1 = 0;
        if (!Check(nSw2 >= 0, sites::kVarDimSize2)) nSw2 = 0;
        uint64_t count = static_cast<uint64_t>(nSw1) * static_cast<uint64_t>(nSw2);
        if (count > UINT32_MAX) throw std::bad_alloc();
        dimSizes[0] = nSw1;
        dimSizes[1] = nSw2;
        if (nSw1 == 0 || nSw2 == 0 || (nSw1 == 1 && nSw2 == 1)) {
            dimensions = 0;
            data = &scalar;
        } else {
            dimensions = nSw2 < 2 ? 1 : 2;
        }
        m_Size = static_cast<uint32_t>(count);
    }

    void Allocate(int32_t n1, int32_t n2, bool zeroed = true)
    {
        InvalidateWritePlans();
        if (dimensions != 0 && data) delete[] data;
        dimensions = 0;
        data = &scalar;
        try {
            SetDimensions(n1, n2);
            if (dimensions != 0) data = zeroed ? new T[m_Size]() : new T[m_Size];
        } catch (...) {
            SetDimensions(1, 1);  // a failed allocation leaves a consistent scalar
            throw;
        }
    }

    // An index outside the sizes is reported and lands on the scalar, which a vector or a
    // table does not use: nothing outside the object is read or written.
    T* Element(int32_t v1, int32_t v2)
    {
        bool inside = Check(v1 >= 0, sites::kVarDimIndex1);
        inside = Check(v2 >= 0, sites::kVarDimIndex2) && inside;
        if (dimensions == 0) return &scalar;
        if (dimensions == 1) {
            if (!Check(static_cast<uint32_t>(v1) < m_Size, sites::kVarDimVectorIndex)) return &scalar;
            return data + v1;
        }
        inside = Check(v1 < dimSizes[0], sites::kVarDimRowIndex) && inside;
        inside = Check(v2 < dimSizes[1], sites::kVarDimColIndex) && inside;
        if (!inside) return &scalar;
        return data + (static_cast<uint32_t>(v1) + static_cast<uint32_t>(v2) * static_cast<uint32_t>(dimSizes[0]));
    }

    int32_t dimensions = 0;
    int32_t dimSizes[2] = {1, 1};
    uint32_t m_Size = 1;
    T* data = nullptr;
    T scalar;
};

using KRealParameter = KVarDimDataT<double>;
using KCmplxParameter = KVarDimDataT<complex>;
using KStringParameter = KVarDimDataT<std::string>;

class KVarDimRealImp : public KVarDimDataT<double> {
public:
    KVarDimRealImp() : KVarDimDataT<double>(1, 1) {}
    ~KVarDimRealImp() override = default;
};

class KVarDimCmplxImp : public KVarDimDataT<complex> {
public:
    KVarDimCmplxImp() : KVarDimDataT<complex>(1, 1) {}
    ~KVarDimCmplxImp() override = default;
};

}  // namespace qvn
