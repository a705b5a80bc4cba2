// Task memory, BSTRs, automation variants, and the growable memory stream over an HGLOBAL
// with its lock and unlock.
#include "win32/state.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <mutex>
#include <new>
#include <set>

#include "qvn/iids.h"
#include "win32/host_control.h"

namespace qvnw {

namespace {

// Set as the last error whenever a handle is not found among the live blocks.
constexpr DWORD kErrorInvalidHandle = 6;

std::mutex g_AllocLock;
// Injected-failure countdown. A negative value means no failure is pending. A value of n lets n
// more allocations succeed, then fails the next one once and resets to -1. For example,
// FailComAllocAfter(2) lets calls one and two through (2 to 1 to 0), and the third is refused.
int g_AllocCountdown = -1;

// Consulted before each allocation this layer makes: task memory, new blocks, block growth, stream
// bodies and clones.
bool AllocationAllowed()
{
    std::lock_guard g(g_AllocLock);
    if (g_AllocCountdown < 0) return true;
    if (g_AllocCountdown == 0) {
        g_AllocCountdown = -1;
        return false;
    }
    --g_AllocCountdown;
    return true;
}

// The memory behind an HGLOBAL: its bytes, the size the owner gave it and the lock count.
struct GlobalBlock {
    unsigned char* data = nullptr;
    // The length that streams, Stat and GlobalLock see; capacity never falls below it.
    size_t size = 0;
    size_t capacity = 0;
    // Raised by GlobalLock and lowered by GlobalUnlock, never below zero.
    uint32_t locks = 0;
};

std::mutex g_BlockLock;
// Every live block, keyed by its address; an HGLOBAL is that address, and membership here is the
// only test of a handle.
std::set<GlobalBlock*> g_Blocks;

GlobalBlock* NewBlock()
{
    // A new block has no bytes and size zero; its memory is allocated only when something resizes
    // it.
    if (!AllocationAllowed()) return nullptr;
    auto* block = new (std::nothrow) GlobalBlock;
    if (!block) return nullptr;
    std::lock_guard g(g_BlockLock);
    g_Blocks.insert(block);
    return block;
}

// A handle that is not a live block of this layer is refused, never dereferenced.
GlobalBlock* FindBlock(HGLOBAL handle)
{
    auto* block = static_cast<GlobalBlock*>(handle);
    std::lock_guard g(g_BlockLock);
    return g_Blocks.count(block) ? block : nullptr;
}

void FreeBlock(GlobalBlock* block)
{
    {
        // The block leaves the registry before its memory is freed, so FindBlock stops answering
        // it from here on.
        std::lock_guard g(g_BlockLock);
        g_Blocks.erase(block);
    }
    std::free(block->data);
    delete block;
}

// Sets the block's size; new bytes read as zero.
bool ResizeBlock(GlobalBlock& block, uint64_t size)
{
    // Sizes above half of size_t's range are refused, which also rejects any 64-bit size that a
    // 32-bit size_t could not hold.
    if (size > std::numeric_limits<size_t>::max() / 2) return false;
    auto want = static_cast<size_t>(size);
    if (want > block.capacity) {
        // Growth takes the largest of the wanted size, double the old capacity and 256. Capacity 0
        // wanting 10 gets 256, capacity 256 wanting 300 gets 512, and wanting 2000 gets 2000.
        size_t capacity = std::max({want, block.capacity * 2, size_t{256}});
        // The injected failure applies only when the block must grow; shrinking, or growing within
        // capacity, never fails.
        if (!AllocationAllowed()) return false;
        auto* grown = static_cast<unsigned char*>(std::realloc(block.data, capacity));
        // When realloc fails, the old bytes stay valid and the block is left unchanged.
        if (!grown) return false;
        block.data = grown;
        block.capacity = capacity;
    }
    // Clears every byte between the old and new size, including bytes that an earlier shrink kept
    // in capacity. A block of 10 shrunk to 4 and grown to 8 reads zero at bytes 4 to 7.
    if (want > block.size) std::memset(block.data + block.size, 0, want - block.size);
    block.size = want;
    return true;
}

// What a stream and its clones share.
struct StreamBody {
    // One count per MemoryStream that shares this body; it starts at 1 for the creating stream and
    // Clone adds one.
    std::atomic<int> refs{1};
    GlobalBlock* block = nullptr;
    // When set, the last release frees the block too; otherwise the block outlives its streams and
    // stays reachable as an HGLOBAL.
    bool deleteOnRelease = false;

    void Release()
    {
        if (--refs == 0) {
            if (deleteOnRelease) FreeBlock(block);
            delete this;
        }
    }
};

// Each stream has its own position and COM count but shares a body, so clones see the same bytes
// and sizes while moving independently.
class MemoryStream final : public IStream {
public:
    MemoryStream(StreamBody* body, uint64_t position) : m_Body(body), m_Position(position) {}

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        if (!out) return E_POINTER;
        // All three interfaces answer with the same pointer, since IStream derives from the
        // others.
        if (riid == qvn::kIID_IUnknown || riid == qvn::kIID_ISequentialStream || riid == qvn::kIID_IStream) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG QVN_STDCALL AddRef() override { return ++m_Refs; }
    ULONG QVN_STDCALL Release() override
    {
        // The body share is given up only when this stream's own count reaches zero.
        ULONG n = --m_Refs;
        if (n == 0) {
            m_Body->Release();
            delete this;
        }
        return n;
    }

    // Reading at or past the end succeeds with zero bytes, and a short read is no error. With size
    // 10, position 8 and cb 5, two bytes are copied and the position becomes 10.
    HRESULT QVN_STDCALL Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (pcbRead) *pcbRead = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        GlobalBlock& b = *m_Body->block;
        // The position may lie beyond the size after a Seek or SetSize, so available is clamped to
        // zero.
        uint64_t available = m_Position < b.size ? b.size - m_Position : 0;
        auto n = static_cast<ULONG>(std::min<uint64_t>(cb, available));
        if (n) std::memcpy(pv, b.data + m_Position, n);
        m_Position += n;
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }

    // Writing past the size grows the block first, and ResizeBlock zero-fills any gap. With size
    // 4, position 10 and 3 bytes, the size becomes 13 and bytes 4 to 9 read zero.
    HRESULT QVN_STDCALL Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (pcbWritten) *pcbWritten = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        if (!cb) return S_OK;
        GlobalBlock& b = *m_Body->block;
        uint64_t end = m_Position + cb;
        // A 64-bit wrap of position plus count is refused before any resize.
        if (end < m_Position) return STG_E_MEDIUMFULL;
        if (end > b.size && !ResizeBlock(b, end)) return STG_E_MEDIUMFULL;
        // memmove rather than memcpy permits a source that overlaps the destination.
        std::memmove(b.data + m_Position, pv, cb);
        m_Position = end;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }

    // The target is computed unsigned. A position past the end is allowed, while going before zero
    // or wrapping past 2^64 fails without moving.
    HRESULT QVN_STDCALL Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        uint64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = m_Position; break;
        case STREAM_SEEK_END: base = m_Body->block->size; break;
        default: return STG_E_SEEKERROR;  // as Windows' memory streams answer
        }
        int64_t delta = move.QuadPart;
        uint64_t target = 0;
        if (delta < 0) {
            // Negating INT64_MIN overflows, so its magnitude 2^63 is taken directly. With base 10,
            // a move of -4 gives 6, and -11 fails.
            uint64_t back = delta == std::numeric_limits<int64_t>::min() ? uint64_t{1} << 63 : static_cast<uint64_t>(-delta);
            if (back > base) return STG_E_SEEKERROR;
            target = base - back;
        } else {
            target = base + static_cast<uint64_t>(delta);
            if (target < base) return STG_E_SEEKERROR;
        }
        m_Position = target;
        if (newPosition) newPosition->QuadPart = target;
        return S_OK;
    }

    HRESULT QVN_STDCALL SetSize(ULARGE_INTEGER newSize) override
    {
        // Changes the shared size seen by every clone but moves no position.
        return ResizeBlock(*m_Body->block, newSize.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
    }

    // Copies at most cb bytes, stopping at this stream's end or at the first failing write. The
    // read count can exceed the written count when the destination takes fewer bytes.
    HRESULT QVN_STDCALL CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override
    {
        if (pcbRead) pcbRead->QuadPart = 0;
        if (pcbWritten) pcbWritten->QuadPart = 0;
        if (!dest) return STG_E_INVALIDPOINTER;
        // Through a separate buffer: the destination may be this very block, which can move.
        unsigned char chunk[4096];
        uint64_t read = 0, written = 0, left = cb.QuadPart;
        HRESULT hr = S_OK;
        while (left > 0) {
            ULONG got = 0;
            // Read can fail only for a null buffer, which chunk never is, so its result is not
            // checked.
            Read(chunk, static_cast<ULONG>(std::min<uint64_t>(left, sizeof chunk)), &got);
            if (got == 0) break;
            read += got;
            left -= got;
            ULONG put = 0;
            hr = dest->Write(chunk, got, &put);
            written += put;
            if (FAILED(hr)) break;
        }
        if (pcbRead) pcbRead->QuadPart = read;
        if (pcbWritten) pcbWritten->QuadPart = written;
        return hr;
    }

    // A memory stream has no backing store, so commit and revert have nothing to do.
    HRESULT QVN_STDCALL Commit(DWORD) override { return S_OK; }
    HRESULT QVN_STDCALL Revert() override { return S_OK; }
    // Region locks are not offered.
    HRESULT QVN_STDCALL LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT QVN_STDCALL UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT QVN_STDCALL Stat(STATSTG* stat, DWORD) override
    {
        if (!stat) return STG_E_INVALIDPOINTER;
        std::memset(stat, 0, sizeof *stat);  // a memory stream has no name
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_Body->block->size;
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }

    // The clone starts at this stream's current position.
    HRESULT QVN_STDCALL Clone(IStream** out) override
    {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (!AllocationAllowed()) return E_OUTOFMEMORY;
        auto* clone = new (std::nothrow) MemoryStream(m_Body, m_Position);
        if (!clone) return E_OUTOFMEMORY;
        // The body count is raised only after the clone exists, so a failed clone leaves the
        // sharing count untouched.
        ++m_Body->refs;
        *out = clone;
        return S_OK;
    }

    // The HGLOBAL handed out is this block's address, the same for every clone.
    GlobalBlock* Block() const { return m_Body->block; }

private:
    std::atomic<ULONG> m_Refs{1};
    StreamBody* m_Body;
    uint64_t m_Position;
};

// Only streams of this layer have an HGLOBAL.
MemoryStream* AsMemoryStream(IStream* stream) { return dynamic_cast<MemoryStream*>(stream); }

}  // namespace

// Any negative n turns injection off, as AllocationAllowed treats every negative countdown as
// none.
void FailComAllocAfter(int n)
{
    std::lock_guard g(g_AllocLock);
    g_AllocCountdown = n;
}

}  // namespace qvnw

using namespace qvnw;

void* CoTaskMemAlloc(size_t bytes)
{
    if (!AllocationAllowed()) return nullptr;
    // A zero-byte request gets one byte, so a success always yields a distinct non-null pointer.
    return std::malloc(bytes ? bytes : 1);
}

void CoTaskMemFree(void* block) { std::free(block); }

// A BSTR: a 32-bit byte count, then the characters and a terminator; the pointer is to the characters.
BSTR SysAllocString(const OLECHAR* text)
{
    if (!text) return nullptr;
    size_t length = std::wcslen(text);
    // The longest text whose byte count plus terminator fits the 32-bit prefix; with a 2-byte
    // OLECHAR that is (4294967295 - 2) / 2 = 2147483646.
    constexpr size_t kMaxLength = (std::numeric_limits<uint32_t>::max() - sizeof(OLECHAR)) / sizeof(OLECHAR);
    if (length > kMaxLength) return nullptr;
    auto bytes = static_cast<uint32_t>(length * sizeof(OLECHAR));
    void* block = CoTaskMemAlloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR));
    if (!block) return nullptr;
    // memcpy writes the prefix without relying on the block's alignment.
    std::memcpy(block, &bytes, sizeof bytes);
    auto* chars = reinterpret_cast<OLECHAR*>(static_cast<char*>(block) + sizeof(uint32_t));
    // Copies the terminator along with the characters.
    std::memcpy(chars, text, bytes + sizeof(OLECHAR));
    return chars;
}

void SysFreeString(BSTR text)
{
    // Steps back over the prefix to the start of the CoTaskMemAlloc block.
    if (text) CoTaskMemFree(reinterpret_cast<char*>(text) - sizeof(uint32_t));
}

UINT SysStringLen(BSTR text)
{
    if (!text) return 0;
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<char*>(text) - sizeof(uint32_t), sizeof bytes);
    // The prefix holds bytes, so "abc" with a 2-byte OLECHAR stores 6 and answers 3.
    return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANTARG* value)
{
    // Only the type tag is set; the payload stays as it was.
    if (value) value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* value)
{
    if (!value) return E_INVALIDARG;
    // A by-reference variant owns nothing, so its tag is simply reset.
    if (value->vt & VT_BYREF) {  // a reference owns nothing
        value->vt = VT_EMPTY;
        return S_OK;
    }
    switch (value->vt) {
    case VT_EMPTY: case VT_NULL: case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2:
    case VT_UI4: case VT_UI8: case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_DATE: case VT_ERROR:
    case VT_BOOL:
        break;
    case VT_BSTR: SysFreeString(value->bstrVal); break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        // A null interface pointer is tolerated.
        if (value->punkVal) value->punkVal->Release();
        break;
    // An unknown type is answered with an error, and its tag is left as it was.
    default: return DISP_E_BADVARTYPE;
    }
    value->vt = VT_EMPTY;
    return S_OK;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** out)
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    GlobalBlock* block = nullptr;
    // An existing handle must be a live block. A null handle makes a new empty block, which
    // deleteOnRelease decides the fate of.
    if (memory) {
        block = FindBlock(memory);
        if (!block) return E_INVALIDARG;
    } else {
        block = NewBlock();
        if (!block) return E_OUTOFMEMORY;
    }
    // The body is subject to the injected failure too.
    auto* body = AllocationAllowed() ? new (std::nothrow) StreamBody : nullptr;
    auto* stream = body ? new (std::nothrow) MemoryStream(body, 0) : nullptr;
    if (!stream) {
        delete body;
        // On failure, a block is freed only if it was made here; the caller's block is left alone.
        if (!memory) FreeBlock(block);
        return E_OUTOFMEMORY;
    }
    body->block = block;
    body->deleteOnRelease = deleteOnRelease != FALSE;
    *out = stream;
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* memory)
{
    if (!memory) return E_INVALIDARG;
    *memory = nullptr;
    // dynamic_cast lets only this layer's streams through; any other stream is refused.
    MemoryStream* own = stream ? AsMemoryStream(stream) : nullptr;
    if (!own) return E_INVALIDARG;
    *memory = own->Block();
    return S_OK;
}

// Returns the block's bytes directly. Growth through a stream can move them, so a pointer from
// here is good only until the next resize.
void* GlobalLock(HGLOBAL memory)
{
    GlobalBlock* block = FindBlock(memory);
    if (!block) {
        SetLastError(kErrorInvalidHandle);
        return nullptr;
    }
    // Answers null without counting a lock and without setting a last error.
    if (block->size == 0) return nullptr;  // an empty block has no bytes to lock
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    GlobalBlock* block = FindBlock(memory);
    if (!block) {
        SetLastError(kErrorInvalidHandle);
        return FALSE;
    }
    // Unlocking an unlocked block is tolerated. TRUE means still locked; FALSE with last error 0
    // means the count reached zero, which lets the caller tell this apart from a bad handle.
    if (block->locks > 0) --block->locks;
    SetLastError(0);
    return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    // Null is accepted and answered with null. An unknown handle is returned as the sign of
    // failure, and success returns null.
    if (!memory) return nullptr;
    GlobalBlock* block = FindBlock(memory);
    if (!block) {
        SetLastError(kErrorInvalidHandle);
        return memory;
    }
    FreeBlock(block);
    return nullptr;
}
