// The stand-in host's data cache, as ele_fact.dll's "GetDataCacheManager" hands it out: entries
// found by a wide name and the exact key bytes, each with a byte stream that the manager owns.
// Every step can be told to fail, the writes of a stream can stop after some bytes, and the
// tests read and change the stored bytes. Also an element whose IsDirty and ShouldCache
// answers the test sets.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host_element.h"
#include "qvn/datacache.h"

namespace standin {

struct CacheEntry {
    std::wstring name;
    std::vector<uint8_t> key;
    std::vector<uint8_t> data;
};

class EntryStream;

class DataCache {
public:
    // The cache that the export serves while it lives (one at a time).
    DataCache();
    ~DataCache();
    DataCache(const DataCache&) = delete;
    DataCache& operator=(const DataCache&) = delete;

    // The export, to be offered with Host::AddEleFactExport("GetDataCacheManager", ...).
    static void* Export();

    void HandOutNothing(bool nothing) { m_HandOutNothing = nothing; }
    void FailOpen(bool fail) { m_FailOpen = fail; }
    void FailCreate(bool fail) { m_FailCreate = fail; }
    void GiveNoStream(bool none) { m_NoStream = none; }
    // Writes stop after this many more bytes (-1: never).
    void FailWritesAfter(int64_t bytes) { m_WriteBudget = bytes; }

    std::vector<CacheEntry>& Entries() { return m_Entries; }
    CacheEntry* Find(const std::wstring& name, const std::vector<uint8_t>& key);
    int Fetches() const { return m_Fetches; }
    int Opens() const { return m_Opens; }      // successful opens
    int Creates() const { return m_Creates; }  // successful creations
    int Removes() const { return m_Removes; }  // entries removed
    int OpenHandles() const { return static_cast<int>(m_Handles.size()); }

    // What the manager does; public for the exported object.
    IDataCacheManager* HandOut();
    uint32_t Open(const wchar_t* name, const void* key, uint32_t keyLength, bool create);
    void Close(uint32_t handle);
    IStream* Stream(uint32_t handle);
    int32_t Remove(const wchar_t* name, const void* key, uint32_t keyLength);
    bool SpendWrite(uint32_t bytes, uint32_t& allowed);

private:
    int Index(const std::wstring& name, const std::vector<uint8_t>& key) const;

    std::vector<CacheEntry> m_Entries;
    struct Handle {
        std::wstring name;
        std::vector<uint8_t> key;
        std::unique_ptr<EntryStream> stream;
    };
    std::map<uint32_t, Handle> m_Handles;
    uint32_t m_NextHandle = 1;
    bool m_HandOutNothing = false;
    bool m_FailOpen = false;
    bool m_FailCreate = false;
    bool m_NoStream = false;
    int64_t m_WriteBudget = -1;
    int m_Fetches = 0;
    int m_Opens = 0;
    int m_Creates = 0;
    int m_Removes = 0;
};

// An element whose dirty and caching answers are the test's.
class CacheElement : public HostElement {
public:
    using HostElement::HostElement;
    CacheElement& SetDirty(bool dirty) { m_Dirty = dirty; return *this; }
    CacheElement& SetShouldCache(bool cache) { m_ShouldCache = cache; return *this; }
    HRESULT QVN_STDCALL IsDirty() override { return m_Dirty ? S_OK : S_FALSE; }
    HRESULT QVN_STDCALL ShouldCache() override { return m_ShouldCache ? S_OK : S_FALSE; }

private:
    bool m_Dirty = true;
    bool m_ShouldCache = true;
};

}  // namespace standin
