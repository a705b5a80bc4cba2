// Element records: what the host's catalogue knows of one device model, and the class factory
// that makes its models. Every model file holds one static KConcreteEleRecord of its class.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>

#include "framework/check_sites.h"
#include "framework/paramdef.h"
#include "foundation/comptr.h"
#include "foundation/hostbind.h"
#include "qvn/model.h"
#include "qvn/record.h"

namespace qvn {

// Flags of an operating-point entry.
inline constexpr uint32_t kOpPointSubElement = 0x8;  // names a sub-element: "inst^ELEMENT" or "ELEMENT"
inline constexpr uint32_t kOpPointFromSubRecord = 0x10;
inline constexpr uint32_t kOpPointOwnsName = 0x20;

// One operating-point or sub-element entry. Exactly the entries with kOpPointOwnsName own a heap
// copy of their name. A table ends with an entry whose name is null.
struct KOpPntRegister {
    const wchar_t* name;
    int32_t value;
    uint32_t flags;

    constexpr KOpPntRegister() : name(nullptr), value(0), flags(0) {}
    constexpr KOpPntRegister(const wchar_t* text, int32_t v, uint32_t f) : name(text), value(v), flags(f)
    {
        if (f & kOpPointOwnsName) name = CopyName(text);
    }
    KOpPntRegister(const KOpPntRegister& other);
    KOpPntRegister& operator=(const KOpPntRegister& other);
    ~KOpPntRegister();

    // Frees an owned name and takes a copy of the text.
    void SetName(const wchar_t* text);

private:
    static const wchar_t* CopyName(const wchar_t* text);
    void FreeName();
};

#ifdef _WIN32
static_assert(sizeof(void*) != 4 || sizeof(KOpPntRegister) == 12, "the operating-point entry is shared with the host");
#endif

inline constexpr int kMaxCategoryDepth = 6;

// The base of every record: catalogue levels, name, tag, comment, the operating-point list and
// the interface housekeeping. AddRef and Release count nothing: records are static objects.
class KElementRecord : public IKElementRecord3 {
public:
    KElementRecord(const wchar_t* categoryPath, int32_t auxKind, int32_t elementFlags, const wchar_t* comment);
    KElementRecord(const KElementRecord&) = delete;
    KElementRecord& operator=(const KElementRecord&) = delete;

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL LockServer(BOOL) override { return S_OK; }
    HRESULT QVN_STDCALL GetName(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetCategory(int32_t levelZB, const wchar_t** out) override;
    HRESULT QVN_STDCALL GetCategoryDepth(int32_t* out) override;
    HRESULT QVN_STDCALL IsSameCategory(IKElementRecord* other) override;
    HRESULT QVN_STDCALL IsCategoryBefore(IKElementRecord* other) override;
    HRESULT QVN_STDCALL GetAuxKind(int32_t* out) override;
    HRESULT QVN_STDCALL GetElementFlags(int32_t* out) override;
    HRESULT QVN_STDCALL SetName(const wchar_t* name) override;
    HRESULT QVN_STDCALL GetTag(const wchar_t** out) override;
    HRESULT QVN_STDCALL SetTag(const wchar_t* tag) override;
    HRESULT QVN_STDCALL GetDelegateObject(IUnknown** out) override;
    HRESULT QVN_STDCALL GetComment(const wchar_t** out) override;
    HRESULT QVN_STDCALL GetNumbOpPoints(int32_t* out) override;
    HRESULT QVN_STDCALL GetOpPointName(int32_t indexZB, const wchar_t** out) override;
    HRESULT QVN_STDCALL GetOpPointValue(int32_t indexZB, int32_t* out) override;
    HRESULT QVN_STDCALL GetOpPointFlags(int32_t indexZB, int32_t* out) override;

    // The class's own slots after the interfaces: the destructor, then the model's static table.
    virtual ~KElementRecord();
    virtual const KOpPntRegister* GetOpPointTable() = 0;

    // Builds the operating-point list on first use; when host threads ask together, the first
    // list built is the one kept. False while this thread is building it already (a table that
    // leads back to this record through its sub-elements): the list is not ready then.
    bool BuildOpPoints();
    // Frees the list unless it is the given static table; reads no entry of the table.
    void ReleaseOpPoints(const KOpPntRegister* staticTable);

protected:
    // Aggregated objects that answer further interfaces; never released by the record.
    IUnknown* m_Delegates[4] = {nullptr, nullptr, nullptr, nullptr};

private:
    struct OpPointList {
        const KOpPntRegister* points = nullptr;  // the static table itself or owned
        std::unique_ptr<KOpPntRegister[]> owned;
        int32_t count = 0;
    };
    OpPointList ExpandOpPoints();
    // Builds the list if needed and, with a site, checks the index against it.
    HRESULT OpPointsReady(int32_t indexZB, const CheckSite* site);

    const KOpPntRegister* m_OpPoints = nullptr;  // the static table itself or m_OwnedOpPoints
    std::unique_ptr<KOpPntRegister[]> m_OwnedOpPoints;
    int32_t m_numb_op_points = 0;
    std::atomic<bool> m_OpPointsBuilt{false};
    std::mutex m_OpPointsLock;  // held only to publish the list, never while it is built
    std::unique_ptr<wchar_t[]> m_PathCopy;  // level 0 points at its start
    const wchar_t* m_Levels[kMaxCategoryDepth];
    std::wstring m_ElementName;
    std::wstring m_Tag;
    std::wstring m_Comment;
    int32_t m_numb_categories = 0;
    int32_t m_AuxKind;
    int32_t m_ElementFlags;
};

// The four static tables of a model file, reached by the record of its model class. By default
// they are static members of the model class; a model file may specialise this instead.
template <class K>
struct KModelTables {
    static KParamDef* ParamDefs() { return K::g_ParamDefs; }
    static const KOpPntRegister* OpPointTable() { return K::g_OpPointTable; }
    static const wchar_t* const* InternalNames() { return K::g_InternalNames; }  // from index 1
    static const int32_t* AuxPair() { return K::g_AuxPair; }
};

// Whether model class K, when its matrices are cached under its class name, names itself
// rather than inheriting a base's name, which another class could share.
template <class K>
constexpr bool NamesItsOwnCacheEntries()
{
    if constexpr (requires { K::kKeepsCacheEntries; })
        return std::is_same_v<decltype(&K::GetCacheClassName), const char* (K::*)()>;
    else
        return true;
}

// The record of model class K. K needs a default constructor, IKElectModel as its first
// interface (the object pointer is that interface pointer), a counting AddRef and a virtual
// destructor.
template <class K>
class KConcreteEleRecord : public KElementRecord {
    using Tables = KModelTables<K>;
    static_assert(NamesItsOwnCacheEntries<K>(), "a caching model class must name its own cache entries");

public:
    KConcreteEleRecord(int32_t numbNodes, int32_t numbParamDefs, int32_t elementType, const wchar_t* categoryPath,
                       const wchar_t* symbolName, const wchar_t* description, const wchar_t* vendor, int32_t auxKind,
                       int32_t elementFlags, int32_t numbInternalNames, int32_t auxValue, const wchar_t* comment)
        : KElementRecord(categoryPath, auxKind, elementFlags, comment),
          m_Description(description),
          m_SymbolName(symbolName),
          m_Vendor(vendor),
          m_NumbNodes(numbNodes),
          m_NumbParamDefs(numbParamDefs),
          m_NumbInternalNames(numbInternalNames),
          m_AuxValue(auxValue),
          m_ElementType(elementType)
    {
        ElementRecordHook();
        AttachEleRecord(this);
    }

    ~KConcreteEleRecord() override
    {
        ReleaseOpPoints(Tables::OpPointTable());
        RemoveEleRecord(this);
    }

    HRESULT QVN_STDCALL CreateInstance(IUnknown* outer, REFIID riid, void** out) override
    {
        if (!out) return E_POINTER;
        // Every failure leaves out null and no model alive; no exception reaches the host.
        try {
            *out = nullptr;
            if (outer) return CLASS_E_NOAGGREGATION;
            if (riid != kIID_IKElectModel) return E_NOINTERFACE;
            std::unique_ptr<K> model(new K());
            IKElectModel* itf = model.get();
            if (itf->FinishConstruction() == 1) return S_FALSE;  // deleted through its destructor
            itf->AddRef();
            *out = itf;
            model.release();
            return S_OK;
        } catch (...) {
            *out = nullptr;
            return E_FAIL;
        }
    }

    HRESULT QVN_STDCALL GetElementType(int32_t* out) override { return PutOut(out, m_ElementType); }
    HRESULT QVN_STDCALL GetNumbNodes(int32_t* out) override { return PutOut(out, m_NumbNodes); }
    HRESULT QVN_STDCALL GetSymbolName(const wchar_t** out) override { return PutOut(out, m_SymbolName); }
    HRESULT QVN_STDCALL GetDescription(const wchar_t** out) override { return PutOut(out, m_Description); }
    HRESULT QVN_STDCALL GetAuxPair(int32_t* first, int32_t* second) override
    {
        if (!first || !second) return E_POINTER;
        *first = Tables::AuxPair()[0];
        *second = Tables::AuxPair()[1];
        return S_OK;
    }
    HRESULT QVN_STDCALL GetNumbParamDefs(int32_t* out) override { return PutOut(out, m_NumbParamDefs); }
    HRESULT QVN_STDCALL GetParamDef(int32_t index, IKParamDef** out) override
    {
        if (!out) return E_POINTER;
        return GuardedCall([&]() -> HRESULT {
            // The end marker at m_NumbParamDefs is never handed out.
            const bool bValidIndex = index >= 0 && index < m_NumbParamDefs;
            if (!Check(bValidIndex, sites::kRecordParamDefIndex)) return E_INVALIDARG;
            *out = &Tables::ParamDefs()[index];
            return S_OK;
        });
    }
    HRESULT QVN_STDCALL GetNumbInternalNames(int32_t* out) override { return PutOut(out, m_NumbInternalNames); }
    HRESULT QVN_STDCALL GetInternalName(int32_t index, const wchar_t** out) override
    {
        if (!out) return E_POINTER;
        return GuardedCall([&]() -> HRESULT {
            // -i names entry i; the most negative value has no counterpart and stays invalid.
            if (index < 0 && index != INT32_MIN) index = -index;
            const bool bValidIndex = index >= 1 && index <= m_NumbInternalNames;
            if (!Check(bValidIndex, sites::kRecordInternalNameIndex)) return E_INVALIDARG;
            *out = Tables::InternalNames()[index];
            return S_OK;
        });
    }
    HRESULT QVN_STDCALL GetAuxValue(int32_t* out) override { return PutOut(out, m_AuxValue); }
    HRESULT QVN_STDCALL GetVendor(const wchar_t** out) override { return PutOut(out, m_Vendor); }

    const KOpPntRegister* GetOpPointTable() override { return Tables::OpPointTable(); }

    void ElementRecordHook() {}

private:
    const wchar_t* m_Description;
    const wchar_t* m_SymbolName;
    const wchar_t* m_Vendor;
    int32_t m_NumbNodes;
    int32_t m_NumbParamDefs;
    int32_t m_NumbInternalNames;
    int32_t m_AuxValue;
    int32_t m_ElementType;
};

}  // namespace qvn
