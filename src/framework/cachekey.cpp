/*
 * Builds a data-cache key by writing each added value's bytes into an in-memory stream created
 * under the tag. It then hands those bytes and their count to the base class's entry operations.
 * Numbers are written raw. Texts and arrays are preceded by their count, so that neighbouring
 * values cannot run together, and wide texts are first converted to UTF-16 units. Without a stream
 * every Add is dropped and every entry operation answers -1.
 */
#include "framework/cachekey.h"

#include <cstring>
#include <vector>

#include "foundation/memstorage.h"

namespace qvn {

namespace {
// A text as UTF-16 units, whatever the width of wchar_t.
std::vector<uint16_t> Utf16Units(const wchar_t* text)
{
    std::vector<uint16_t> units;
    if (!text) return units;
    for (const wchar_t* p = text; *p; ++p) {
        const auto c = static_cast<uint32_t>(*p);
        // A code point above the 16-bit range becomes a surrogate pair: 0x1F600 gives 0xD83D, then
        // 0xDE00. A value beyond 0x10FFFF becomes the replacement unit 0xFFFD.
        if (c > 0xFFFF && c <= 0x10FFFF) {
            units.push_back(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(c > 0xFFFF ? 0xFFFD : c));
        }
    }
    return units;
}
}  // namespace

KCacheKey::KCacheKey(const char* tag)
{
    const char* text = tag ? tag : "";
    m_Tag = new char[std::strlen(text) + 1];
    std::strcpy(m_Tag, text);
    // The stream is attempted only when the storage was created; a failed stream leaves m_Stream
    // null.
    if (SUCCEEDED(CreateMemStorage(m_Tag, &m_Storage)) && m_Storage &&
        FAILED(CreateStorageStream(m_Storage, m_Tag, &m_Stream)))
        m_Stream = nullptr;
}

KCacheKey::~KCacheKey()
{
    // The stream is dropped before the storage it was created in, and the tag is freed last.
    m_Stream = nullptr;
    m_Storage = nullptr;
    delete[] m_Tag;
}

void KCacheKey::Put(const void* data, uint32_t size)
{
    if (!m_Stream) return;
    m_Stream->Write(data, size, nullptr);
}

void KCacheKey::AddInt(const int32_t* value) { Put(value, sizeof *value); }
void KCacheKey::AddDouble(const double* value) { Put(value, sizeof *value); }

void KCacheKey::AddComplex(const complex* value)
{
    const double parts[2] = {value->real(), value->imag()};
    Put(parts, sizeof parts);
}

void KCacheKey::AddString(const char* text)
{
    // A null text writes the same count 0 as an empty one, so both give the same key bytes.
    const int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    Put(&n, sizeof n);
    if (n > 0) Put(text, static_cast<uint32_t>(n));
}

void KCacheKey::AddWString(const wchar_t* text)
{
    const std::vector<uint16_t> units = Utf16Units(text);
    const auto n = static_cast<int32_t>(units.size());
    Put(&n, sizeof n);
    if (n > 0) Put(units.data(), static_cast<uint32_t>(units.size() * sizeof(uint16_t)));
}

void KCacheKey::AddDoubleArray(const double* values, int32_t count)
{
    // A count below 1 writes nothing, not even the count, unlike the texts, which always write
    // theirs.
    if (count < 1) return;
    Put(&count, sizeof count);
    Put(values, static_cast<uint32_t>(count) * sizeof(double));
}

uint32_t KCacheKey::GetKeySize() const
{
    if (!m_Stream) return 0;
    const uint64_t size = GetStreamSize(m_Stream);
    // A stream larger than 32 bits reports size 0 rather than a truncated size.
    return size > 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(size);
}

template <class Operation>
int KCacheKey::WithKey(Operation operation)
{
    if (!m_Stream) return -1;
    KHGlobalView bytes(m_Stream);
    return operation(bytes.GetData(), GetKeySize());
}

int KCacheKey::OpenOrCreateByKey()
{
    return WithKey([&](const void* key, uint32_t size) { return OpenOrCreate(m_Tag, key, size, 0); });
}

int KCacheKey::OpenByKey()
{
    // Any nonzero answer of Open becomes -1.
    return WithKey([&](const void* key, uint32_t size) { return Open(m_Tag, key, size) == 0 ? 0 : -1; });
}

// The entry operation answers 0 for a created entry; callers of the key test for 1.
int KCacheKey::CreateByKey()
{
    return WithKey([&](const void* key, uint32_t size) { return Create(m_Tag, key, size, 0) == 0 ? 1 : -1; });
}

int KCacheKey::RemoveByKey()
{
    return WithKey([&](const void* key, uint32_t size) { return Remove(m_Tag, key, size); });
}

}  // namespace qvn
