// Smart pointers that own one reference on an interface, the reference-counting base of the
// library's own COM objects, a VARIANT holder, helpers over streams and their memory, and
// one-call readers of host parameter values.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "foundation/check_sites.h"
#include "foundation/complex.h"
#include "qvn/params.h"
#include "win32/win32.h"

namespace qvn {

template <class T>
class KComPtr {
public:
    KComPtr() : m_pIPtr(nullptr) {}
    KComPtr(T* p) : m_pIPtr(p)
    {
        if (m_pIPtr) m_pIPtr->AddRef();
    }
    // A copy holds its own reference; a move hands the one reference over.
    KComPtr(const KComPtr& other) : KComPtr(other.m_pIPtr) {}
    KComPtr(KComPtr&& other) noexcept : m_pIPtr(std::exchange(other.m_pIPtr, nullptr)) {}
    ~KComPtr()
    {
        if (m_pIPtr) m_pIPtr->Release();
    }

    // The new pointer gains its reference before the old one loses its own, so assigning
    // the pointer already held keeps the object alive.
    T* operator=(T* p)
    {
        T* old = m_pIPtr;
        m_pIPtr = p;
        if (m_pIPtr) m_pIPtr->AddRef();
        if (old) old->Release();
        return m_pIPtr;
    }
    KComPtr& operator=(const KComPtr& other)
    {
        *this = other.m_pIPtr;
        return *this;
    }
    KComPtr& operator=(KComPtr&& other) noexcept
    {
        if (this != std::addressof(other)) {
            T* old = std::exchange(m_pIPtr, std::exchange(other.m_pIPtr, nullptr));
            if (old) old->Release();
        }
        return *this;
    }

    operator T*() const { return m_pIPtr; }

    T* operator->() const
    {
        DebugCheck(m_pIPtr != nullptr, sites::kComPtrArrow);
        return m_pIPtr;
    }

    // For an out argument. A pointer still held is not released: the check reports it.
    T** operator&()
    {
        DebugCheck(m_pIPtr == nullptr, sites::kComPtrAddress);
        return &m_pIPtr;
    }

protected:
    T* m_pIPtr;
};

// Queries source for iid into *field, releasing what *field held before; null field: null.
template <class T>
T* ComQIPtrAssign(T** field, IUnknown* source, REFIID iid)
{
    if (!field) return nullptr;
    T* old = *field;
    *field = nullptr;
    if (source) source->QueryInterface(iid, reinterpret_cast<void**>(field));
    if (old) old->Release();
    return *field;
}

// A smart pointer that acquires its interface by asking another one for Iid. A failed query
// leaves it null.
template <class T, const GUID& Iid>
class KComQIPtr : public KComPtr<T> {
public:
    KComQIPtr() = default;
    explicit KComQIPtr(IUnknown* source)
    {
        if (source) source->QueryInterface(Iid, reinterpret_cast<void**>(&this->m_pIPtr));
    }
    KComQIPtr(const KComQIPtr&) = default;
    KComQIPtr(KComQIPtr&&) noexcept = default;
    KComQIPtr& operator=(const KComQIPtr&) = default;
    KComQIPtr& operator=(KComQIPtr&&) noexcept = default;

    T* operator=(IUnknown* source)
    {
        if (source == static_cast<IUnknown*>(this->m_pIPtr)) return this->m_pIPtr;
        return ComQIPtrAssign(&this->m_pIPtr, source, Iid);
    }
};

// The reference count of an object of class T that implements interface I, and I's IUnknown
// slots: the object has one table and one IUnknown. The count starts at 0: the first holder
// adds the first reference, and the last Release deletes the object.
template <class T, class I>
class CFakeComImpl : public I {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        if (!out) return E_POINTER;
        if (riid == kIID_IUnknown) {
            IUnknown* self = static_cast<I*>(this);
            *out = self;
            self->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_RefCount); }
    ULONG QVN_STDCALL Release() override
    {
        int32_t n = --m_RefCount;
        if (n == 0) delete static_cast<T*>(this);
        return static_cast<ULONG>(n);
    }

protected:
    CFakeComImpl() = default;
    virtual ~CFakeComImpl() = default;
    CFakeComImpl(const CFakeComImpl&) = delete;
    CFakeComImpl& operator=(const CFakeComImpl&) = delete;

private:
    int32_t m_RefCount = 0;
};

// One VARIANT, cleared when the holder goes.
class KVariantWrapper {
public:
    KVariantWrapper();
    explicit KVariantWrapper(const char* text);
    ~KVariantWrapper();
    KVariantWrapper(const KVariantWrapper&) = delete;
    KVariantWrapper& operator=(const KVariantWrapper&) = delete;

    // A BSTR of the text's wide copy; a null text gives a null BSTR.
    KVariantWrapper& operator=(const char* text);

    const VARIANT& Value() const { return m_Value; }
    VARIANT* Address() { return &m_Value; }

private:
    VARIANT m_Value;
};

// The memory of an HGLOBAL stream, locked for the view's lifetime.
class KHGlobalView {
public:
    explicit KHGlobalView(IStream* stream);
    ~KHGlobalView();
    KHGlobalView(const KHGlobalView&) = delete;
    KHGlobalView& operator=(const KHGlobalView&) = delete;

    void* GetData() const { return m_pData; }

private:
    HGLOBAL m_hGlobal;
    void* m_pData;
};

HRESULT CreateStorageStream(IStorage* storage, const char* name, IStream** out);
uint64_t GetStreamPos(IStream* stream);
void SeekStreamEnd(IStream* stream);
void SeekStreamTo(IStream* stream, uint64_t position);
uint64_t GetStreamSize(IStream* stream);

// Readers of host parameters; their result codes are not examined.
int GetParamVectorLength(IKParameterData* param);
double GetParamRealAt(IKParameterData* param, const KSweepIndex& point, int index);
double GetParamRealAtIndex(IKParameterData* param, int index);
int GetParamIntAt(IKParameterData* param, const KSweepIndex& point, int index);
complex GetParamCmplxAt(IKParameterData* param, const KSweepIndex& point, int index);

// Writes an interface getter's answer; a null out-pointer is refused and nothing is written.
template <class T, class V>
HRESULT PutOut(T* out, V value)
{
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

// Inside a catch: memory exhaustion gives E_OUTOFMEMORY, anything else E_FAIL.
inline HRESULT CaughtHResult() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// Runs an interface operation that can report or allocate: no exception reaches the host.
template <class Body>
HRESULT GuardedCall(Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return CaughtHResult();
    }
}

inline bool IsUnsetInt(int value) { return value == kUnsetInt; }
inline bool IsUnsetReal(double value) { return value == kUnsetReal; }

}  // namespace qvn
