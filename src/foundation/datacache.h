// One entry of the host's data cache: opened or created by a name and a key of bytes, read
// and written through the entry's stream. The manager is fetched from ele_fact.dll once and
// shared by every entry. Entries outlive the process, so every value has one byte layout on
// every platform: little-endian integers and doubles, texts with a 32-bit length.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/complex.h"
#include "qvn/datacache.h"

namespace qvn {

class CCachedData {
public:
    CCachedData();
    virtual ~CCachedData();
    CCachedData(const CCachedData&) = delete;
    CCachedData& operator=(const CCachedData&) = delete;

    // 0 when the entry was opened (created), -1 otherwise; the object then holds no entry.
    int Open(const char* name, const void* key, uint32_t keyLength);
    int Create(const char* name, const void* key, uint32_t keyLength, int32_t value);
    // 0 for an existing entry, 1 for a new one, -1 when neither could be had.
    int OpenOrCreate(const char* name, const void* key, uint32_t keyLength, int32_t value);
    int Remove(const char* name, const void* key, uint32_t keyLength);
    IStream* GetStream();
    void Close();
    int32_t EntryQuery2();
    int32_t EntryQuery8();
    void Nothing() {}

    CCachedData& WriteString(const char* text);
    CCachedData& WriteString(const std::string& text);
    // A length beyond what the stream still holds is refused: the text stays as it was.
    CCachedData& ReadString(std::string& text);
    void WriteFrom(IStream* source);

    // Exactly the bytes of the value, or false (also without a stream).
    bool WriteBytes(const void* data, uint32_t size);
    bool ReadBytes(void* data, uint32_t size);
    bool WriteValue(const complex& value);
    bool ReadValue(complex& value);

    static IDataCacheManager* Manager();

protected:
    uint32_t m_hEntry = 0;
    IStream* m_pStream = nullptr;  // the manager's
};

}  // namespace qvn
