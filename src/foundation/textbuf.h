// Character buffers with inline capacity that grow into the heap, printf-style formatting
// into them, and the small formatting helpers built on the platform's bounded formatter.
#pragma once

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "foundation/check_sites.h"

namespace qvn {

// Returns the characters written, computed as capacity minus the space left. In a 10-character
// buffer, "abc" leaves 7, giving 3. Truncation or any failure returns -1 and, with
// STRSAFE_NULL_ON_FAILURE, leaves an empty string.
inline int SafeVsnprintf(char* dest, int capacity, const char* format, va_list args)
{
    char* end = nullptr;
    size_t remaining = 0;
    if (FAILED(StringCchVPrintfExA(dest, static_cast<size_t>(capacity), &end, &remaining,
                                   STRSAFE_IGNORE_NULLS | STRSAFE_NULL_ON_FAILURE, format, args)))
        return -1;
    int written = capacity - static_cast<int>(remaining);
    DebugCheck(capacity >= static_cast<int>(remaining), sites::kFmtRemainingA);
    DebugCheck(written == 0 || end - dest == written, sites::kFmtWrittenA);
    return written;
}

inline int SafeVsnprintf(wchar_t* dest, int capacity, const wchar_t* format, va_list args)
{
    wchar_t* end = nullptr;
    size_t remaining = 0;
    if (FAILED(StringCchVPrintfExW(dest, static_cast<size_t>(capacity), &end, &remaining,
                                   STRSAFE_IGNORE_NULLS | STRSAFE_NULL_ON_FAILURE, format, args)))
        return -1;
    int written = capacity - static_cast<int>(remaining);
    DebugCheck(capacity >= static_cast<int>(remaining), sites::kFmtRemainingW);
    DebugCheck(written == 0 || end - dest == written, sites::kFmtWrittenW);
    return written;
}

// _vscprintf gives the formatted length without the terminator, or -1 for a bad format.
inline int FormattedLength(const char* format, va_list args) { return _vscprintf(format, args); }
inline int FormattedLength(const wchar_t* format, va_list args) { return _vscwprintf(format, args); }
inline size_t TextLength(const char* text) { return std::strlen(text); }
inline size_t TextLength(const wchar_t* text) { return std::wcslen(text); }
inline char* MakeUpper(char* text) { return CharUpperA(text); }
inline wchar_t* MakeUpper(wchar_t* text) { return CharUpperW(text); }
inline char* MakeLower(char* text) { return CharLowerA(text); }
inline wchar_t* MakeLower(wchar_t* text) { return CharLowerW(text); }

// Where a buffer's heap block comes from: the debug heap, or the plain C heap.
struct DebugHeap {
    // Debug-heap blocks record this header's own file and line as their allocation site.
    static void* Allocate(size_t bytes) { return _malloc_dbg(bytes, _NORMAL_BLOCK, __FILE__, __LINE__); }
    static void* Reallocate(void* block, size_t bytes) { return _realloc_dbg(block, bytes, _NORMAL_BLOCK, __FILE__, __LINE__); }
    static void Free(void* block) { _free_dbg(block, _NORMAL_BLOCK); }
};
struct PlainHeap {
    static void* Allocate(size_t bytes) { return std::malloc(bytes); }
    static void* Reallocate(void* block, size_t bytes) { return std::realloc(block, bytes); }
    static void Free(void* block) { std::free(block); }
};

// Text starts in m_Inline and moves into a Heap block when formatting does not fit. m_Text points
// either at m_Inline or at an owned block, which is why copying is deleted.
template <class T, int N, class Heap = DebugHeap>
class KTextBuffer {
public:
    explicit KTextBuffer(bool noWarn = false) : m_Text(m_Inline), m_bNoWarn(noWarn) { m_Inline[0] = 0; }
    ~KTextBuffer() { Reset(); }
    KTextBuffer(const KTextBuffer&) = delete;
    KTextBuffer& operator=(const KTextBuffer&) = delete;

    operator const T*() const { return m_Text; }
    int Capacity() const { return m_Capacity; }
    int Length() const { return m_Length; }
    bool IsInline() const { return m_Text == m_Inline; }

    void Reset()
    {
        // Only a heap block is freed, and m_Text then points back inline, so a second Reset frees
        // nothing.
        if (m_Text != m_Inline) Heap::Free(m_Text);
        m_Text = m_Inline;
        m_Capacity = N;
        m_Length = 0;
        m_Inline[0] = 0;
    }

    // The first growth copies the inline text and its terminator into a new block; later growth
    // reallocates, which keeps the contents. On null, m_Text still holds the old storage.
    T* Grow(int newCapacity)
    {
        size_t bytes = static_cast<size_t>(newCapacity) * sizeof(T);
        if (m_Text == m_Inline) {
            T* block = static_cast<T*>(Heap::Allocate(bytes));
            if (block && m_Length > 0) std::memcpy(block, m_Inline, static_cast<size_t>(m_Length + 1) * sizeof(T));
            return block;
        }
        return static_cast<T*>(Heap::Reallocate(m_Text, bytes));
    }

    // Up to four attempts are made. Each formats after the current text into the space left. On
    // failure it measures the needed length and doubles the capacity until m_Length + measure + 1
    // no longer reaches it. With N = 256, length 10 and a 600-character result, 512 doubles to
    // 1024. A bad format, a capacity past 0x3FFFFFFF, a failed allocation, an exception or four
    // failed attempts empties the buffer.
    void AppendFormatV(const T* format, va_list args)
    {
        try {
            for (int attempt = 0; attempt < 4; ++attempt) {
                va_list copy;
                // A va_list is consumed by each formatter call, so every use gets its own copy.
                va_copy(copy, args);
                int written = SafeVsnprintf(m_Text + m_Length, m_Capacity - m_Length, format, copy);
                va_end(copy);
                if (written >= 0) {
                    // The last slot is zeroed too, so the text ends terminated whatever the
                    // formatter left.
                    m_Text[m_Capacity - 1] = 0;
                    m_Length += written;
                    return;
                }
                // A failed attempt leaves an empty text at the end; the old text is kept.
                m_Text[m_Length] = 0;
                // Growth is reported to the debug runtime unless the buffer was made with noWarn.
                DebugCheck(m_bNoWarn, sites::kTextBufferNoWarn);
                va_copy(copy, args);
                int measure = FormattedLength(format, copy);
                va_end(copy);
                if (measure < 0) break;
                long long capacity = 2LL * m_Capacity;
                while (static_cast<long long>(m_Length) + measure + 1 >= capacity) capacity *= 2;
                if (capacity > 0x3FFFFFFF) break;
                T* storage = Grow(static_cast<int>(capacity));
                if (!storage) break;
                m_Text = storage;
                m_Capacity = static_cast<int>(capacity);
            }
        } catch (...) {
        }
        Reset();
    }

    void AppendFormat(const T* format, ...)
    {
        va_list args;
        va_start(args, format);
        AppendFormatV(format, args);
        va_end(args);
    }

    void FormatV(const T* format, va_list args)
    {
        // Reset first releases any heap block and empties the text, so Format replaces rather than
        // appends.
        Reset();
        AppendFormatV(format, args);
    }

    void Format(const T* format, ...)
    {
        va_list args;
        va_start(args, format);
        FormatV(format, args);
        va_end(args);
    }

private:
    T* m_Text;
    T m_Inline[N];
    bool m_bNoWarn;
    int m_Capacity = N;
    int m_Length = 0;
};

template <class T>
class KFormattedText : public KTextBuffer<T, 256> {
public:
    // Formats at construction into a 256-element buffer, with growth checks left on.
    explicit KFormattedText(const T* format, ...) : KTextBuffer<T, 256>(false)
    {
        va_list args;
        va_start(args, format);
        this->FormatV(format, args);
        va_end(args);
    }
};

}  // namespace qvn
