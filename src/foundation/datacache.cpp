/*
 * Wraps one entry of the host's data cache. The constructor fetches the manager pointer into a
 * file-level global that every object shares. Open, Create and Remove first close any entry the
 * object holds; a successful Open or Create also fetches the entry's stream, and every read and
 * write goes through that stream. Values are stored as raw bytes: a complex as two doubles with
 * the real part first, and a text as a 32-bit length followed by its bytes with no terminator. The
 * static_assert ties this layout to little-endian builds. Without a manager, each call returns -1
 * or false, or does nothing.
 */
#include "foundation/datacache.h"

#include <bit>
#include <cstring>

#include "foundation/comptr.h"
#include "foundation/convert.h"
#include "foundation/hostmodule.h"
#include "foundation/memstorage.h"

namespace qvn {

static_assert(std::endian::native == std::endian::little, "cache entries are little-endian on every build");

namespace {
// Fetched by the first construction that finds it; a host without one is asked again.
IDataCacheManager* g_pDataCacheManager = nullptr;
}  // namespace

IDataCacheManager* CCachedData::Manager() { return g_pDataCacheManager; }

CCachedData::CCachedData()
{
    if (g_pDataCacheManager) return;
    std::atomic<void*> manager{nullptr};
    g_pDataCacheManager = static_cast<IDataCacheManager*>(
        FetchHostInterface(manager, "ele_fact.dll", "GetDataCacheManager", true));
}

CCachedData::~CCachedData() { Close(); }

int CCachedData::Open(const char* name, const void* key, uint32_t keyLength)
{
    // Closes first, so an entry already held is handed back even when this open fails.
    Close();
    if (!g_pDataCacheManager) return -1;
    KWideFromNarrow wide(name);
    m_hEntry = g_pDataCacheManager->OpenEntry(wide, key, keyLength);
    if (!m_hEntry) return -1;
    // The stream result is not checked: an open that succeeds may still have no stream, and then
    // reads and writes return false.
    GetStream();
    return 0;
}

int CCachedData::Create(const char* name, const void* key, uint32_t keyLength, int32_t)
{
    Close();
    if (!g_pDataCacheManager) return -1;
    KWideFromNarrow wide(name);
    m_hEntry = g_pDataCacheManager->CreateEntry(wide, key, keyLength);
    if (!m_hEntry) return -1;
    GetStream();
    return 0;
}

int CCachedData::OpenOrCreate(const char* name, const void* key, uint32_t keyLength, int32_t value)
{
    // An existing entry gives 0; otherwise a successful Create gives 1, and a failed one gives -1.
    if (Open(name, key, keyLength) == 0) return 0;
    return Create(name, key, keyLength, value) == 0 ? 1 : -1;
}

int CCachedData::Remove(const char* name, const void* key, uint32_t keyLength)
{
    Close();
    if (!g_pDataCacheManager) return -1;
    KWideFromNarrow wide(name);
    return g_pDataCacheManager->RemoveEntry(wide, key, keyLength);
}

IStream* CCachedData::GetStream()
{
    // The stream is fetched at most once per entry; later calls return the stored pointer until
    // Close.
    if (g_pDataCacheManager && m_hEntry && !m_pStream) m_pStream = g_pDataCacheManager->GetEntryStream(m_hEntry);
    return m_pStream;
}

void CCachedData::Close()
{
    if (!m_hEntry) return;
    if (g_pDataCacheManager) g_pDataCacheManager->CloseEntry(m_hEntry);
    m_hEntry = 0;
    // The stream belongs to the manager, so it is only forgotten here, not released.
    m_pStream = nullptr;
}

// Returns -1 only when there is no manager; with no entry open, the manager is still asked, with
// handle 0.
int32_t CCachedData::EntryQuery2() { return g_pDataCacheManager ? g_pDataCacheManager->EntryQuery2(m_hEntry) : -1; }

int32_t CCachedData::EntryQuery8()
{
    if (!g_pDataCacheManager || !m_hEntry) return 0;
    return g_pDataCacheManager->EntryQuery8(m_hEntry);
}

bool CCachedData::WriteBytes(const void* data, uint32_t size)
{
    if (!m_pStream) return false;
    ULONG written = 0;
    // A short transfer counts as failure even when Write succeeds: if only 8 of 16 bytes are
    // written, the result is false.
    return SUCCEEDED(m_pStream->Write(data, size, &written)) && written == size;
}

bool CCachedData::ReadBytes(void* data, uint32_t size)
{
    if (!m_pStream) return false;
    ULONG read = 0;
    return SUCCEEDED(m_pStream->Read(data, size, &read)) && read == size;
}

bool CCachedData::WriteValue(const complex& value)
{
    // The parts are copied out one by one, so the stream always receives real then imaginary,
    // whatever the class's layout.
    const double parts[2] = {value.real(), value.imag()};
    return WriteBytes(parts, sizeof parts);
}

bool CCachedData::ReadValue(complex& value)
{
    double parts[2];
    if (!ReadBytes(parts, sizeof parts)) return false;
    value = complex(parts[0], parts[1]);
    return true;
}

CCachedData& CCachedData::WriteString(const char* text)
{
    if (!m_pStream) return *this;
    // A null text is written as length 0 with no bytes, and reads back as an empty text.
    const uint32_t n = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    WriteBytes(&n, sizeof n);
    WriteBytes(text ? text : "", n);
    return *this;
}

CCachedData& CCachedData::WriteString(const std::string& text)
{
    if (!m_pStream) return *this;
    const auto n = static_cast<uint32_t>(text.size());
    WriteBytes(&n, sizeof n);
    WriteBytes(text.data(), n);
    return *this;
}

CCachedData& CCachedData::ReadString(std::string& text)
{
    if (!m_pStream) return *this;
    // The starting position is kept so that every failure path seeks back to before the length,
    // leaving the stream as it was.
    const uint64_t start = GetStreamPos(m_pStream);
    uint32_t n = 0;
    if (!ReadBytes(&n, sizeof n)) {
        SeekStreamTo(m_pStream, start);
        return *this;
    }
    const uint64_t size = GetStreamSize(m_pStream);
    const uint64_t at = start + sizeof n;
    // For a size of 100 and a start of 90, the text begins at 94; a length of 10 exceeds the 6
    // bytes left and is refused before any allocation.
    if (at > size || n > size - at) {
        SeekStreamTo(m_pStream, start);  // the stream cannot hold that many bytes
        return *this;
    }
    std::string read(n, '\0');
    if (!ReadBytes(read.data(), n)) {
        SeekStreamTo(m_pStream, start);
        return *this;
    }
    // The caller's text is replaced only after every byte has been read.
    text = std::move(read);
    return *this;
}

void CCachedData::WriteFrom(IStream* source)
{
    if (!source || !GetStream()) return;
    RewindStream(source);
    ULARGE_INTEGER size;
    // The byte count is the whole of the source's size; CopyTo copies from the source's current
    // position into this entry's stream at the stream's own position.
    size.QuadPart = GetStreamSize(source);
    source->CopyTo(m_pStream, size, nullptr, nullptr);
}

}  // namespace qvn
