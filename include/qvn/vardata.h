// The typed value of a netlist parameter. It lies inside the parameter records that host and
// library hand each other in arrays, so its layout and its table of getters are shared: the
// core that a host needs to build and read values is written here; conversions, comparisons,
// text forms and arithmetic belong to the library.
#pragma once

#include "qvn/base.h"

#include <climits>
#include <cstring>
#include <iosfwd>
#include <new>
#include <string>

struct IKNetlistParam;
struct IKParameterData;
namespace qvn {
class complex;
}

// A complex element as the payload holds it: two doubles, real part first (the layout of the
// library's complex class).
struct KComplexPair {
    double re;
    double im;
};

// A small owning array; it frees nothing by itself, its owner calls Free.
template <class T>
struct SimpleDataArray {
    // Points to count elements allocated with new[], or is null. A copy of the struct shares the
    // pointer, so only one of the copies may call Free.
    T* data;
    int32_t count;

    void Init()
    {
        data = nullptr;
        count = 0;
    }
    // Keeps an existing buffer and ignores n when data is already set. Otherwise it throws
    // std::bad_alloc for a negative n or more than 0xFFFFFFFF bytes, and it value-initializes the
    // elements, so 3 doubles come back as 24 zeroed bytes.
    void Allocate(int n)
    {
        if (data) return;
        if (n < 0 || static_cast<uint64_t>(n) * sizeof(T) > 0xFFFFFFFFull) throw std::bad_alloc();
        data = new T[static_cast<size_t>(n)]();
        count = n;
    }
    // Does nothing when a buffer is already held or n is below 1. Otherwise source must hold at
    // least n elements, because n of them are copied bytewise.
    void Assign(int n, const T* source)
    {
        if (data || n < 1) return;
        Allocate(n);
        std::memcpy(data, source, sizeof(T) * static_cast<size_t>(n));
    }
    void CopyFrom(const SimpleDataArray& other) { Assign(other.count, other.data); }
    // delete[] of null does nothing, so Free may be called on an empty or already freed array.
    void Free()
    {
        delete[] data;
        data = nullptr;
        count = 0;
    }
    int Count() const { return count; }
    T* Data() { return data; }
    const T* Data() const { return data; }
    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
};

// The type word keeps a kind code in its low 30 bits, the array flag in bit 30 and the invalid
// mark in bit 31. The kind and the flag decide which member of the payload union is live and
// whether it owns a buffer.
class KVarData {
public:
    enum : uint32_t {
        kInteger = 1,
        kReal = 2,
        kInteger2 = 3,
        kText = 4,
        kComplex = 8,
        kInterface = 16,
        kCodeMask = 0x3FFFFFFFu,
        kArrayFlag = 0x40000000u,
        kInvalidMark = 0x80000000u,
    };

    KVarData() { Reset(); }
    // With true, the value stays the integer 0 but its sign bit is set, so IsValid reports false.
    explicit KVarData(bool invalid)
    {
        Reset();
        if (invalid) m_Type |= kInvalidMark;
    }
    KVarData(const KVarData& other)
    {
        // Resetting first leaves an integer with a zeroed payload, so the Clear inside operator=
        // frees nothing.
        Reset();
        *this = other;
    }
    KVarData(int value)
    {
        Reset();
        m_P.i = value;
    }
    KVarData(double value)
    {
        Reset();
        m_Type = kReal;
        m_P.d = value;
    }
    KVarData(const char* text)
    {
        // Goes through operator=, so text built here also carries the array flag.
        Reset();
        *this = text;
    }
    KVarData(const std::string& text)
    {
        Reset();
        *this = text.c_str();
    }
    KVarData(const qvn::complex& value);
    KVarData(const double* values, int count)
    {
        Reset();
        m_Type = kReal | kArrayFlag;
        // A count below 1 leaves an array-flagged real with no elements, whose Count is 0.
        if (count >= 1) m_P.reals.Assign(count, values);
    }
    // Frees whatever payload buffer the value owns.
    virtual ~KVarData() { Clear(); }

    // Getters shaped as the netlist parameter's; each returns 0 and converts nothing.
    virtual HRESULT QVN_STDCALL GetCount(int32_t* count) const
    {
        *count = Count();
        return S_OK;
    }
    // The index matters only for integer arrays, where an out-of-range index reads 0. Every other
    // value returns the payload's integer field and ignores the index.
    virtual HRESULT QVN_STDCALL GetInt(int32_t index, int32_t* value) const
    {
        *value = IsArray() && GetType() == kInteger ? ElementAt(m_P.ints, index) : m_P.i;
        return S_OK;
    }
    // Only real arrays use the index; every other value returns the payload's double field as
    // stored.
    virtual HRESULT QVN_STDCALL GetDouble(int32_t index, double* value) const
    {
        *value = IsArray() && GetType() == kReal ? ElementAt(m_P.reals, index) : m_P.d;
        return S_OK;
    }
    // Hands out the owned buffer itself, terminator included, so the pointer is valid only until
    // the value is cleared or reassigned. The index is ignored.
    virtual HRESULT QVN_STDCALL GetString(int32_t, const char** value) const
    {
        *value = GetType() == kText ? m_P.text.data : nullptr;
        return S_OK;
    }
    // Reads the given element only for complex arrays with the index in range, and element 0
    // otherwise. A non-complex or empty value yields 0+0i, copied into value as raw bytes.
    virtual HRESULT QVN_STDCALL GetComplex(int32_t index, qvn::complex* value) const
    {
        KComplexPair c{0.0, 0.0};
        if (GetType() == kComplex && m_P.complexes.count > 0)
            c = m_P.complexes.data[IsArray() && index >= 0 && index < m_P.complexes.count ? index : 0];
        std::memcpy(static_cast<void*>(value), &c, sizeof c);
        return S_OK;
    }

    uint32_t GetType() const { return m_Type & kCodeMask; }
    // Replaces only the kind code and keeps both flags.
    void SetType(uint32_t code) { m_Type = (m_Type & ~kCodeMask) | (code & kCodeMask); }
    uint32_t TypeWord() const { return m_Type; }
    bool IsArray() const { return (m_Type & kArrayFlag) != 0; }
    void SetArray(bool on) { m_Type = on ? m_Type | kArrayFlag : m_Type & ~kArrayFlag; }
    // The invalid mark is bit 31, so a marked word reads as a negative int32.
    bool IsValid() const { return static_cast<int32_t>(m_Type) >= 0; }

    // Scalars and text count as 1. Arrays of integers, reals or complexes report their element
    // count, which may be 0.
    int Count() const
    {
        if (!IsArray()) return 1;
        switch (GetType()) {
        case kInteger: return m_P.ints.count;
        case kReal: return m_P.reals.count;
        case kComplex: return m_P.complexes.count;
        default: return 1;
        }
    }

    // Integer and real payloads own a buffer only when array-flagged, while text and complex
    // payloads own one either way. Reset then returns the value to integer 0 with both flags
    // cleared.
    void Clear()
    {
        if (IsArray() && GetType() == kInteger) m_P.ints.Free();
        if (IsArray() && GetType() == kReal) m_P.reals.Free();
        if (GetType() == kText) m_P.text.Free();
        if (GetType() == kComplex) m_P.complexes.Free();
        Reset();
    }

    // Clear already leaves the integer kind, so only the payload is set here.
    KVarData& operator=(int value)
    {
        Clear();
        m_P.i = value;
        return *this;
    }
    KVarData& operator=(double value)
    {
        Clear();
        m_Type = kReal;
        m_P.d = value;
        return *this;
    }
    // A null text counts as the empty one.
    KVarData& operator=(const char* text)
    {
        // SetText ends with the array flag cleared, so it is set back here; text assigned this way
        // always carries the flag.
        SetText(text);
        SetArray(true);
        return *this;
    }
    KVarData& operator=(const std::string& text) { return *this = text.c_str(); }
    KVarData& operator=(const qvn::complex& value);
    KVarData& operator=(const KVarData& other)
    {
        // Without this check, Clear would free the very buffers about to be copied.
        if (&other == this) return *this;
        Clear();
        m_Type = other.m_Type;
        // After the raw copy both values share any buffer pointer, and the switch below gives each
        // owning kind a private copy. An interface pointer stays a plain copy, with no AddRef in
        // this code.
        std::memcpy(static_cast<void*>(&m_P), &other.m_P, sizeof m_P);
        const bool array = IsArray();
        switch (GetType()) {
        case kInteger:
            if (array) CopyArray(m_P.ints, other.m_P.ints);
            break;
        case kReal:
            if (array) CopyArray(m_P.reals, other.m_P.reals);
            break;
        case kText: CopyArray(m_P.text, other.m_P.text); break;
        case kComplex: CopyArray(m_P.complexes, other.m_P.complexes); break;
        default: break;
        }
        return *this;
    }
    // Stores the text with its terminator: "ab" takes 3 chars, and a null pointer stores the
    // 1-char empty text.
    void SetText(const char* text)
    {
        Clear();
        m_Type = kText;
        if (!text) text = "";
        m_P.text.Assign(static_cast<int>(std::strlen(text) + 1), text);
    }

    // The library's side: filling from the host, conversions, comparisons and text forms.
    void Assign(IKNetlistParam* param);
    void AssignParameter(IKParameterData* param, int index);
    double ToDouble() const;
    int ToInt() const;
    qvn::complex ToComplex() const;
    IUnknown* GetInterface() const { return GetType() == kInterface ? m_P.unknown : nullptr; }
    KVarData RealPart() const;
    KVarData ImagPart() const;
    bool operator==(double x) const;
    bool operator==(int n) const;
    bool operator==(const char* text) const;
    bool operator==(const std::string& text) const { return *this == text.c_str(); }
    bool operator==(const qvn::complex& c) const;
    bool operator==(const KVarData& other) const;
    bool IsUnset() const;
    void Write(std::ostream& out) const;
    KVarData& operator+=(const KVarData& b);
    KVarData& operator-=(const KVarData& b);
    KVarData& operator*=(const KVarData& b);
    KVarData& operator/=(const KVarData& b);

protected:
    // Raw payload access for the library's own operations.
    int32_t& IntPayload() { return m_P.i; }
    double& DoublePayload() { return m_P.d; }
    IUnknown*& InterfacePayload() { return m_P.unknown; }
    SimpleDataArray<int32_t>& Ints() { return m_P.ints; }
    SimpleDataArray<double>& Reals() { return m_P.reals; }
    SimpleDataArray<KComplexPair>& Complexes() { return m_P.complexes; }
    const SimpleDataArray<KComplexPair>& Complexes() const { return m_P.complexes; }
    const char* TextPayload() const { return GetType() == kText ? m_P.text.data : nullptr; }
    int32_t IntValue() const { return m_P.i; }
    double DoubleValue() const { return m_P.d; }
    // Replaces the flags as well as the kind and frees nothing, so the payload must already match
    // the new word.
    void SetTypeWord(uint32_t word) { m_Type = word; }

private:
    void Reset()
    {
        // Zeroing the whole union leaves every array member null with count 0, so a later Clear
        // frees nothing.
        m_Type = kInteger;
        std::memset(static_cast<void*>(&m_P), 0, sizeof m_P);
    }
    template <class T>
    static void CopyArray(SimpleDataArray<T>& to, const SimpleDataArray<T>& from)
    {
        // to still holds the source's pointer from the raw copy. Init drops it without freeing, so
        // that CopyFrom, which skips a target that has data, allocates a fresh buffer; an empty
        // source leaves to empty.
        to.Init();
        if (from.count >= 1) to.CopyFrom(from);
    }
    // Out of range reads give zero instead of reading outside the array.
    template <class T>
    static T ElementAt(const SimpleDataArray<T>& a, int32_t index)
    {
        return index >= 0 && index < a.count ? a.data[index] : T{};
    }

    uint32_t m_Type;
    // The live member follows m_Type: i for scalar integers, d for scalar reals, text for text,
    // ints or reals for flagged arrays, complexes for the complex kind and unknown for interfaces.
    union Payload {
        int32_t i;
        double d;
        SimpleDataArray<char> text;
        SimpleDataArray<int32_t> ints;
        SimpleDataArray<double> reals;
        SimpleDataArray<KComplexPair> complexes;
        IUnknown* unknown;
    } m_P;
};

// The integer 0 with the invalid mark.
class KInvalidVarData : public KVarData {
public:
    // Keeps the integer kind with value 0 and only sets the mark.
    KInvalidVarData() : KVarData(true) {}
    ~KInvalidVarData() override = default;
};

std::ostream& operator<<(std::ostream& out, const KVarData& value);
