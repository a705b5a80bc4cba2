#include "foundation/convert.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "foundation/check_sites.h"

namespace qvn {

KNarrowFromWide::KNarrowFromWide(const wchar_t* source) : m_Text(m_Inline)
{
    m_Inline[0] = 0;
    if (!source) {
        m_Text = nullptr;
        return;
    }
    // Up to four narrow bytes per wide character.
    size_t room = (std::wcslen(source) + 1) * 4;
    if (room > sizeof m_Inline) m_Text = new char[room];
    size_t n = std::wcstombs(m_Text, source, room);
    if (n == static_cast<size_t>(-1)) m_Text[0] = 0;  // a character the locale cannot hold
    else if (n >= room) m_Text[room - 1] = 0;
}

KNarrowFromWide::~KNarrowFromWide()
{
    if (m_Text && m_Text != m_Inline) delete[] m_Text;
}

KWideFromNarrow::KWideFromNarrow(const char* source) : m_Text(m_Inline)
{
    m_Inline[0] = 0;
    if (!source) {
        m_Text = nullptr;
        return;
    }
    size_t room = std::strlen(source) + 1;
    if (room > 128) m_Text = new wchar_t[room];
    size_t n = std::mbstowcs(m_Text, source, room);
    if (n == static_cast<size_t>(-1)) m_Text[0] = 0;
    else if (n >= room) m_Text[room - 1] = 0;
}

KWideFromNarrow::~KWideFromNarrow()
{
    if (m_Text && m_Text != m_Inline) delete[] m_Text;
}

size_t CopyNarrowToWide(wchar_t* dest, const char* source, size_t max)
{
    if (!dest) return std::strlen(source);
    size_t i = 0;
    for (; i < max; ++i) {
        dest[i] = static_cast<wchar_t>(static_cast<unsigned char>(source[i]));
        if (!source[i]) return i;
    }
    return i;
}

void CheckConvertArgs(const char* source, size_t capacity, size_t max)
{
    Check(source != nullptr && capacity >= max, sites::kConvertArgs);
}

}  // namespace qvn
