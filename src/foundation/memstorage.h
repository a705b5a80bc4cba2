// A structured storage that lives only in memory: named child streams (memory streams over
// global memory) and child storages (further memory storages), ordered by name. The cache
// keys are written into one; what a key does not need answers E_NOTIMPL.
#pragma once

#include <map>
#include <string>

#include "foundation/comptr.h"
#include "win32/win32.h"

namespace qvn {

class CMemStorage : public CFakeComImpl<CMemStorage, IStorage> {
public:
    CMemStorage() = default;
    ~CMemStorage() override = default;

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    HRESULT QVN_STDCALL CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                     IStream** out) override;
    HRESULT QVN_STDCALL OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
                                   IStream** out) override;
    HRESULT QVN_STDCALL CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                      IStorage** out) override;
    HRESULT QVN_STDCALL OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                                    IStorage** out) override;
    HRESULT QVN_STDCALL CopyTo(DWORD excludeCount, const IID* excludeIids, SNB excludeNames, IStorage* dest) override;
    HRESULT QVN_STDCALL MoveElementTo(const OLECHAR* name, IStorage* dest, const OLECHAR* newName,
                                      DWORD flags) override;
    HRESULT QVN_STDCALL Commit(DWORD flags) override;
    HRESULT QVN_STDCALL Revert() override;
    HRESULT QVN_STDCALL EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** out) override;
    HRESULT QVN_STDCALL DestroyElement(const OLECHAR* name) override;
    HRESULT QVN_STDCALL RenameElement(const OLECHAR* oldName, const OLECHAR* newName) override;
    HRESULT QVN_STDCALL SetElementTimes(const OLECHAR* name, const FILETIME* created, const FILETIME* accessed,
                                        const FILETIME* modified) override;
    HRESULT QVN_STDCALL SetClass(REFCLSID clsid) override;
    HRESULT QVN_STDCALL SetStateBits(DWORD bits, DWORD mask) override;
    HRESULT QVN_STDCALL Stat(STATSTG* stat, DWORD flag) override;

    void SetName(const wchar_t* name) { m_Name = name ? name : L""; }
    int Clear();
    HRESULT SaveTo(IStorage* destination, int flag);
    HRESULT LoadFrom(IStorage* source);
    // One entry per element, in name order; the caller frees the names and the array (delete[]).
    HRESULT GetElementStats(int32_t* count, STATSTG** array);

private:
    // Whether the object is one of the storages below this one, at any depth.
    bool Holds(IUnknown* target) const;

    std::wstring m_Name;
    std::map<std::wstring, KComPtr<IUnknown>> m_Elements;
};

HRESULT CreateMemStorage(const wchar_t* name, IStorage** out);
HRESULT CreateMemStorage(const char* name, IStorage** out);
HRESULT RewindStream(IStream* stream);

}  // namespace qvn
