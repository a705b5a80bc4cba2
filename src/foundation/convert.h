// Narrow and wide copies of a text for the length of one call, converted in the ANSI code page,
// and the byte-wise narrow-to-wide copy.
#pragma once

#include <cstddef>

namespace qvn {

class KNarrowFromWide {
public:
    explicit KNarrowFromWide(const wchar_t* source);
    ~KNarrowFromWide();
    KNarrowFromWide(const KNarrowFromWide&) = delete;
    KNarrowFromWide& operator=(const KNarrowFromWide&) = delete;
    operator const char*() const { return m_Text; }
    bool IsInline() const { return m_Text == m_Inline; }

private:
    char* m_Text;
    char m_Inline[128];
};

class KWideFromNarrow {
public:
    explicit KWideFromNarrow(const char* source);
    ~KWideFromNarrow();
    KWideFromNarrow(const KWideFromNarrow&) = delete;
    KWideFromNarrow& operator=(const KWideFromNarrow&) = delete;
    operator const wchar_t*() const { return m_Text; }
    bool IsInline() const { return m_Text == m_Inline; }

private:
    wchar_t* m_Text;
    wchar_t m_Inline[128];
};

// Bytes widened with zero extension; at most max characters; the terminator is copied only
// when the source is shorter than max. A null destination gives the source's length.
size_t CopyNarrowToWide(wchar_t* dest, const char* source, size_t max);
void CheckConvertArgs(const char* source, size_t capacity, size_t max);

inline size_t CopyNarrowToWideArray(wchar_t (&dest)[256], const char* source, size_t max)
{
    CheckConvertArgs(source, 256, max);
    if (!source) {
        dest[0] = 0;
        return 0;
    }
    return CopyNarrowToWide(dest, source, max < 256 ? max : 256);
}

inline void CopyNarrowToWideArray(wchar_t (&dest)[129], const char* source, size_t max)
{
    CheckConvertArgs(source, 129, max);
    if (!source) {
        dest[0] = 0;
        return;
    }
    CopyNarrowToWide(dest, source, max < 129 ? max : 129);
}

}  // namespace qvn
