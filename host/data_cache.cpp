#include "data_cache.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "qvn/iids.h"

namespace standin {

namespace {
DataCache* g_CurrentCache = nullptr;
}  // namespace

// An entry's bytes as a stream: the manager keeps it while the entry is open.
class EntryStream final : public IStream {
public:
    EntryStream(DataCache& cache, std::wstring name, std::vector<uint8_t> key)
        : m_Cache(cache), m_Name(std::move(name)), m_Key(std::move(key))
    {
    }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid != qvn::kIID_IUnknown && riid != qvn::kIID_ISequentialStream && riid != qvn::kIID_IStream)
            return E_NOINTERFACE;
        *out = static_cast<IStream*>(this);
        return S_OK;
    }
    // The reference counts are fixed values: the stream lives as long as its handle in the cache,
    // and Release never frees it.
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }

    HRESULT QVN_STDCALL Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (pcbRead) *pcbRead = 0;
        std::vector<uint8_t>* bytes = Bytes();
        if (!bytes) return E_FAIL;
        // A position past the end, as Seek allows, reads nothing. A short read copies what there
        // is and returns S_FALSE: asking for 10 bytes at position 6 of 8 gives 2.
        const uint64_t left = m_Position < bytes->size() ? bytes->size() - m_Position : 0;
        const auto n = static_cast<ULONG>(std::min<uint64_t>(cb, left));
        if (n) std::memcpy(pv, bytes->data() + m_Position, n);
        m_Position += n;
        if (pcbRead) *pcbRead = n;
        return n == cb ? S_OK : S_FALSE;
    }
    HRESULT QVN_STDCALL Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (pcbWritten) *pcbWritten = 0;
        std::vector<uint8_t>* bytes = Bytes();
        if (!bytes) return E_FAIL;
        uint32_t allowed = cb;
        // The budget may allow fewer bytes than were asked; those bytes are still written and
        // counted, and STG_E_MEDIUMFULL then reports the shortfall.
        const bool whole = m_Cache.SpendWrite(cb, allowed);
        // Writing past the end grows the entry, and any gap left by seeking beyond it is filled
        // with zero bytes.
        if (m_Position + allowed > bytes->size()) bytes->resize(m_Position + allowed);
        if (allowed) std::memcpy(bytes->data() + m_Position, pv, allowed);
        m_Position += allowed;
        if (pcbWritten) *pcbWritten = allowed;
        return whole ? S_OK : STG_E_MEDIUMFULL;
    }
    HRESULT QVN_STDCALL Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        std::vector<uint8_t>* bytes = Bytes();
        if (!bytes) return E_FAIL;
        // Any other origin takes the end as its base here but is rejected below, as is a target
        // before the start; a target past the end is allowed.
        const int64_t base = origin == STREAM_SEEK_SET   ? 0
                             : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(m_Position)
                                                         : static_cast<int64_t>(bytes->size());
        const int64_t target = base + move.QuadPart;
        if (origin > STREAM_SEEK_END || target < 0) return STG_E_INVALIDFUNCTION;
        m_Position = static_cast<uint64_t>(target);
        if (newPosition) newPosition->QuadPart = m_Position;
        return S_OK;
    }
    HRESULT QVN_STDCALL SetSize(ULARGE_INTEGER size) override
    {
        std::vector<uint8_t>* bytes = Bytes();
        if (!bytes) return E_FAIL;
        bytes->resize(size.QuadPart);
        return S_OK;
    }
    HRESULT QVN_STDCALL CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Commit(DWORD) override { return S_OK; }
    HRESULT QVN_STDCALL Revert() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Stat(STATSTG* stat, DWORD) override
    {
        std::vector<uint8_t>* bytes = Bytes();
        if (!stat || !bytes) return E_FAIL;
        // Only the type and the size are filled in; every other field is zero.
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = bytes->size();
        return S_OK;
    }
    HRESULT QVN_STDCALL Clone(IStream**) override { return E_NOTIMPL; }

private:
    // Found anew at every call: the entry may have been removed or the list changed.
    std::vector<uint8_t>* Bytes()
    {
        CacheEntry* entry = m_Cache.Find(m_Name, m_Key);
        return entry ? &entry->data : nullptr;
    }

    DataCache& m_Cache;
    std::wstring m_Name;
    std::vector<uint8_t> m_Key;
    uint64_t m_Position = 0;
};

namespace {

// The manager object that the export hands out: plain, process-wide, serving the current cache.
class Manager final : public IDataCacheManager {
public:
    uint32_t QVN_STDCALL OpenEntry(const wchar_t* name, const void* key, uint32_t length) override
    {
        // Handles start at 1, so 0 always means the entry could not be opened or created.
        return g_CurrentCache ? g_CurrentCache->Open(name, key, length, false) : 0;
    }
    uint32_t QVN_STDCALL CreateEntry(const wchar_t* name, const void* key, uint32_t length) override
    {
        return g_CurrentCache ? g_CurrentCache->Open(name, key, length, true) : 0;
    }
    int32_t QVN_STDCALL EntryQuery2(uint32_t) override { return 0; }
    void QVN_STDCALL CloseEntry(uint32_t handle) override
    {
        if (g_CurrentCache) g_CurrentCache->Close(handle);
    }
    IStream* QVN_STDCALL GetEntryStream(uint32_t handle) override
    {
        return g_CurrentCache ? g_CurrentCache->Stream(handle) : nullptr;
    }
    void QVN_STDCALL CacheReserved5() override {}
    void QVN_STDCALL CacheReserved6() override {}
    int32_t QVN_STDCALL RemoveEntry(const wchar_t* name, const void* key, uint32_t length) override
    {
        // Returns 0 when an entry was removed, and -1 when none matched or no cache lives.
        return g_CurrentCache ? g_CurrentCache->Remove(name, key, length) : -1;
    }
    int32_t QVN_STDCALL EntryQuery8(uint32_t) override { return 0; }
};

// The manager holds no state, so this one static object serves every fetch and every cache.
Manager g_Manager;

IDataCacheManager* QVN_STDCALL GetDataCacheManagerExport()
{
    return g_CurrentCache ? g_CurrentCache->HandOut() : nullptr;
}

std::vector<uint8_t> KeyBytes(const void* key, uint32_t length)
{
    const auto* p = static_cast<const uint8_t*>(key);
    // A null key gives an empty key whatever its length, so it matches entries made with a
    // zero-length key.
    return p ? std::vector<uint8_t>(p, p + length) : std::vector<uint8_t>();
}

}  // namespace

DataCache::DataCache()
{
    // Constructing a second cache while one lives throws, so the global names a single cache.
    if (g_CurrentCache) throw std::logic_error("one data cache at a time");
    g_CurrentCache = this;
}

DataCache::~DataCache() { g_CurrentCache = nullptr; }

void* DataCache::Export() { return reinterpret_cast<void*>(&GetDataCacheManagerExport); }

IDataCacheManager* DataCache::HandOut()
{
    ++m_Fetches;
    // Fetches are counted even when nothing is handed out.
    return m_HandOutNothing ? nullptr : &g_Manager;
}

int DataCache::Index(const std::wstring& name, const std::vector<uint8_t>& key) const
{
    for (size_t k = 0; k < m_Entries.size(); ++k)
        if (m_Entries[k].name == name && m_Entries[k].key == key) return static_cast<int>(k);
    return -1;
}

CacheEntry* DataCache::Find(const std::wstring& name, const std::vector<uint8_t>& key)
{
    const int k = Index(name, key);
    return k < 0 ? nullptr : &m_Entries[size_t(k)];
}

uint32_t DataCache::Open(const wchar_t* name, const void* key, uint32_t length, bool create)
{
    const std::wstring entryName = name ? name : L"";
    std::vector<uint8_t> bytes = KeyBytes(key, length);
    const bool exists = Index(entryName, bytes) >= 0;
    // Creating fails when told to or when the name and key already exist; opening fails when told
    // to or when they do not exist.
    if (create ? (m_FailCreate || exists) : (m_FailOpen || !exists)) return 0;
    if (create) {
        // A new entry starts with no data bytes.
        m_Entries.push_back({entryName, bytes, {}});
        ++m_Creates;
    } else {
        ++m_Opens;
    }
    const uint32_t handle = m_NextHandle++;
    // Each handle stores its own stream, and Close erases the handle and destroys that stream, so
    // a pointer from GetEntryStream must not be used after CloseEntry.
    m_Handles[handle] = {entryName, bytes, std::make_unique<EntryStream>(*this, entryName, bytes)};
    return handle;
}

void DataCache::Close(uint32_t handle) { m_Handles.erase(handle); }

IStream* DataCache::Stream(uint32_t handle)
{
    auto it = m_Handles.find(handle);
    // With GiveNoStream set, every handle answers null, open ones included.
    if (m_NoStream || it == m_Handles.end()) return nullptr;
    return it->second.stream.get();
}

int32_t DataCache::Remove(const wchar_t* name, const void* key, uint32_t length)
{
    const int k = Index(name ? name : L"", KeyBytes(key, length));
    if (k < 0) return -1;
    // Open handles are left alone: their streams return E_FAIL until an entry with the same name
    // and key exists again, and from then on they use that entry.
    m_Entries.erase(m_Entries.begin() + k);
    ++m_Removes;
    return 0;
}

bool DataCache::SpendWrite(uint32_t bytes, uint32_t& allowed)
{
    allowed = bytes;
    // A negative budget never limits. Otherwise, for a budget of 3 and a 5-byte write, 3 bytes are
    // allowed, the budget drops to 0 and false is returned, and later writes are allowed 0 bytes.
    if (m_WriteBudget < 0) return true;
    if (static_cast<int64_t>(bytes) > m_WriteBudget) allowed = static_cast<uint32_t>(m_WriteBudget);
    m_WriteBudget -= allowed;
    return allowed == bytes;
}

}  // namespace standin
