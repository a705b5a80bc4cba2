/*
 * Keeps a storage tree in memory: each CMemStorage maps element names to streams on global memory
 * or to child storages of its own kind. Creating an element reuses one of the same name and kind,
 * and opening hands out a new reference. CopyTo walks the tree into any other storage, which is
 * how SaveTo and LoadFrom move contents out and in. Operations it does not offer answer E_NOTIMPL,
 * and GetElementStats lists the elements in place of an enumerator.
 */
#include "foundation/memstorage.h"

#include <cstring>
#include <cwchar>
#include <exception>
#include <new>

#include "foundation/check_sites.h"
#include "foundation/convert.h"
#include "qvn/iids.h"

namespace qvn {

namespace {

// STGM_CREATE asks the destination to replace any element of the same name.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// A null name is stored and looked up as the empty name.
const wchar_t* NameOf(const OLECHAR* name) { return name ? name : L""; }

// The element as the interface asked for, with one reference for the caller, or null.
template <class T>
T* ElementAs(IUnknown* element, REFIID iid)
{
    T* out = nullptr;
    // A failed query leaves out null whatever the callee wrote; a null element also gives null.
    if (element && element->QueryInterface(iid, reinterpret_cast<void**>(&out)) != S_OK) out = nullptr;
    return out;
}

template <class T>
bool HoldElementAs(IUnknown* element, REFIID iid, KComPtr<T>& out)
{
    if (element && element->QueryInterface(iid, reinterpret_cast<void**>(&out)) != S_OK) out = nullptr;
    return out != nullptr;
}

wchar_t* TaskMemCopy(const std::wstring& text)
{
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    // The copy includes the terminator and is freed by its receiver with CoTaskMemFree; a failed
    // allocation gives null.
    if (copy) std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

HRESULT CreateMemStorage(const wchar_t* name, IStorage** out)
{
    CMemStorage* storage = nullptr;
    try {
        storage = new CMemStorage();
    } catch (const std::exception&) {
        if (out) *out = nullptr;
        return E_OUTOFMEMORY;
    }
    storage->SetName(name);
    const HRESULT hr = storage->QueryInterface(kIID_IStorage, reinterpret_cast<void**>(out));
    if (hr != S_OK) delete storage;  // nobody holds it
    return hr;
}

HRESULT CreateMemStorage(const char* name, IStorage** out)
{
    KWideFromNarrow wide(name);
    return CreateMemStorage(static_cast<const wchar_t*>(wide), out);
}

HRESULT RewindStream(IStream* stream)
{
    LARGE_INTEGER start;
    start.QuadPart = 0;
    return stream->Seek(start, STREAM_SEEK_SET, nullptr);
}

HRESULT QVN_STDCALL CMemStorage::QueryInterface(REFIID riid, void** out)
{
    if (!Check(out != nullptr, sites::kMemStorageQueryOut)) return E_POINTER;
    if (riid == kIID_IStorage || riid == kIID_IUnknown) {
        *out = static_cast<IStorage*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT QVN_STDCALL CMemStorage::OpenStream(const OLECHAR* name, void*, DWORD, DWORD, IStream** out)
{
    if (!out) return E_POINTER;
    auto it = m_Elements.find(NameOf(name));
    *out = it == m_Elements.end() ? nullptr : ElementAs<IStream>(it->second, kIID_IStream);
    if (!*out) return STG_E_FILENOTFOUND;
    // Each open starts reading at the first byte.
    RewindStream(*out);
    return S_OK;
}

HRESULT QVN_STDCALL CMemStorage::CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** out)
{
    if (!out) return E_POINTER;
    const HRESULT opened = OpenStream(name, nullptr, mode, 0, out);
    // An existing stream of that name is kept and emptied. A new name, or a name held by a
    // storage, gets a fresh stream on global memory entered in the map under that name, replacing
    // any storage there.
    if (*out) {
        ULARGE_INTEGER empty;
        empty.QuadPart = 0;
        (*out)->SetSize(empty);
        return opened;
    }
    const HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, out);
    if (SUCCEEDED(hr) && *out) m_Elements[NameOf(name)] = *out;
    return hr;
}

HRESULT QVN_STDCALL CMemStorage::OpenStorage(const OLECHAR* name, IStorage*, DWORD, SNB, DWORD, IStorage** out)
{
    if (!out) return E_POINTER;
    auto it = m_Elements.find(NameOf(name));
    *out = it == m_Elements.end() ? nullptr : ElementAs<IStorage>(it->second, kIID_IStorage);
    return *out ? S_OK : STG_E_FILENOTFOUND;
}

HRESULT QVN_STDCALL CMemStorage::CreateStorage(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStorage** out)
{
    if (!out) return E_POINTER;
    const HRESULT opened = OpenStorage(name, nullptr, mode, nullptr, 0, out);
    // Unlike a stream, an existing storage is returned with its elements intact.
    if (*out) return opened;
    // The child is given the element's name, so its Stat reports that name.
    const HRESULT hr = CreateMemStorage(NameOf(name), out);
    if (hr == S_OK) m_Elements[NameOf(name)] = *out;
    return hr;
}

HRESULT QVN_STDCALL CMemStorage::CopyTo(DWORD, const IID*, SNB, IStorage* dest)
{
    if (!dest) return STG_E_INVALIDPOINTER;
    // Onto itself every stream would be emptied before it is read; into its own subtree the
    // copy would go on copying what it has just made.
    KComPtr<IUnknown> target;
    dest->QueryInterface(kIID_IUnknown, reinterpret_cast<void**>(&target));
    if (target == static_cast<IUnknown*>(static_cast<IStorage*>(this))) return S_OK;
    if (target && Holds(target)) return STG_E_ACCESSDENIED;
    for (const auto& [name, element] : m_Elements) {
        KComPtr<IStorage> storage;
        KComPtr<IStream> stream;
        if (HoldElementAs(element, kIID_IStorage, storage)) {
            KComPtr<IStorage> child;
            dest->CreateStorage(name.c_str(), kCreateMode, 0, 0, &child);
            // When the destination cannot make the child, that element is skipped, and CopyTo
            // still answers S_OK.
            if (child) storage->CopyTo(0, nullptr, nullptr, child);
        } else if (HoldElementAs(element, kIID_IStream, stream)) {
            KComPtr<IStream> child;
            dest->CreateStream(name.c_str(), kCreateMode, 0, 0, &child);
            if (child) {
                const uint64_t position = GetStreamPos(stream);
                RewindStream(stream);
                ULARGE_INTEGER all;
                all.QuadPart = ~0ull;
                // A count of all ones copies to the end of the stream; the source's position is
                // then restored, so its holders see no change.
                stream->CopyTo(child, all, nullptr, nullptr);
                SeekStreamTo(stream, position);
            }
        }
    }
    return S_OK;
}

bool CMemStorage::Holds(IUnknown* target) const
{
    for (const auto& [name, element] : m_Elements) {
        KComPtr<IStorage> storage;
        if (!HoldElementAs(element, kIID_IStorage, storage)) continue;
        // The recursion reaches storages at any depth, so a grandchild also counts as held.
        if (static_cast<IUnknown*>(static_cast<IStorage*>(storage)) == target) return true;
        // Every child storage is one of these: CreateStorage makes no other kind.
        if (static_cast<const CMemStorage*>(static_cast<IStorage*>(storage))->Holds(target)) return true;
    }
    return false;
}

// These operations are not offered and answer E_NOTIMPL.
HRESULT QVN_STDCALL CMemStorage::MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) { return E_NOTIMPL; }
HRESULT QVN_STDCALL CMemStorage::Commit(DWORD) { return E_NOTIMPL; }
HRESULT QVN_STDCALL CMemStorage::Revert() { return E_NOTIMPL; }
HRESULT QVN_STDCALL CMemStorage::EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) { return E_NOTIMPL; }

HRESULT QVN_STDCALL CMemStorage::DestroyElement(const OLECHAR* name)
{
    return m_Elements.erase(NameOf(name)) ? S_OK : STG_E_FILENOTFOUND;
}

HRESULT QVN_STDCALL CMemStorage::RenameElement(const OLECHAR* oldName, const OLECHAR* newName)
{
    auto it = m_Elements.find(NameOf(oldName));
    if (it == m_Elements.end()) return STG_E_FILENOTFOUND;
    // Renaming to the same name changes nothing; a different name that already exists loses its
    // element to the renamed one.
    if (it->first == NameOf(newName)) return S_OK;
    // The element is moved out before erase, which would otherwise release it along with the
    // entry.
    KComPtr<IUnknown> element = std::move(it->second);
    m_Elements.erase(it);
    m_Elements[NameOf(newName)] = std::move(element);
    return S_OK;
}

HRESULT QVN_STDCALL CMemStorage::SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*)
{
    return E_NOTIMPL;
}
HRESULT QVN_STDCALL CMemStorage::SetClass(REFCLSID) { return E_NOTIMPL; }
HRESULT QVN_STDCALL CMemStorage::SetStateBits(DWORD, DWORD) { return E_NOTIMPL; }

HRESULT QVN_STDCALL CMemStorage::Stat(STATSTG* stat, DWORD flag)
{
    if (!stat) return STG_E_INVALIDPOINTER;
    // Sizes, times and class stay zero; only the type is set, plus, unless STATFLAG_NONAME, a name
    // copy that the caller frees with CoTaskMemFree.
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STORAGE;
    if (flag != STATFLAG_NONAME) stat->pwcsName = TaskMemCopy(m_Name);
    return S_OK;
}

int CMemStorage::Clear()
{
    m_Elements.clear();
    return 0;
}

// The int argument is unused; the destination keeps any elements this storage lacks.
HRESULT CMemStorage::SaveTo(IStorage* destination, int) { return CopyTo(0, nullptr, nullptr, destination); }

HRESULT CMemStorage::LoadFrom(IStorage* source)
{
    if (!source) return STG_E_INVALIDPOINTER;
    // Elements are added or replaced by name; elements that only this storage holds remain.
    return source->CopyTo(0, nullptr, nullptr, this);
}

HRESULT CMemStorage::GetElementStats(int32_t* count, STATSTG** array)
{
    if (!count || !array) return E_POINTER;
    const size_t size = m_Elements.size();
    // There is at least one entry, so an empty storage still returns a valid array with count 0.
    // The array comes from new[] and must be freed with delete[], after each pwcsName is freed
    // with CoTaskMemFree.
    STATSTG* stats = new (std::nothrow) STATSTG[size > 0 ? size : 1];
    if (!stats) return E_OUTOFMEMORY;
    *count = 0;
    for (const auto& [name, element] : m_Elements) {
        STATSTG& entry = stats[*count];
        std::memset(&entry, 0, sizeof entry);
        KComPtr<IStorage> storage;
        KComPtr<IStream> stream;
        if (HoldElementAs(element, kIID_IStorage, storage)) {
            storage->Stat(&entry, STATFLAG_DEFAULT);
        } else if (HoldElementAs(element, kIID_IStream, stream)) {
            stream->Stat(&entry, STATFLAG_DEFAULT);
            if (entry.pwcsName) CoTaskMemFree(entry.pwcsName);
            // Whatever name the stream reports is replaced by the key it is stored under.
            entry.pwcsName = TaskMemCopy(name);
        }
        // An element of neither kind still takes an entry, left zeroed, so the count matches the
        // map size.
        ++*count;
    }
    Check(static_cast<size_t>(*count) == size, sites::kMemStorageStatCount);
    *array = stats;
    return S_OK;
}

}  // namespace qvn
