#include "foundation/convert.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>

#include "foundation/check_sites.h"
#include "win32/win32.h"

namespace qvn {

namespace {

// A room that the code-page functions cannot be given counts as an allocation failure.
int RoomArgument(size_t room)
{
    if (room > static_cast<size_t>(INT_MAX)) throw std::bad_alloc();
    return static_cast<int>(room);
}

}  // namespace

// Converted in the ANSI code page: a character that it cannot hold becomes the default
// character, and the rest of the text survives.
KNarrowFromWide::KNarrowFromWide(const wchar_t* source) : m_Text(m_Inline)
{
    m_Inline[0] = 0;
    if (!source) {
        m_Text = nullptr;
        return;
    }
    // Up to four narrow bytes per wide character.
    const size_t length = std::wcslen(source);
    if (length > SIZE_MAX / 4 - 1) throw std::bad_alloc();
    size_t room = (length + 1) * 4;
    const int roomArgument = RoomArgument(room);
    if (room > sizeof m_Inline) m_Text = new char[room];
    if (WideCharToMultiByte(CP_ACP, 0, source, -1, m_Text, roomArgument, nullptr, nullptr) <= 0) m_Text[0] = 0;
    m_Text[room - 1] = 0;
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
    const int roomArgument = RoomArgument(room);
    if (room > 128) m_Text = new wchar_t[room];
    if (MultiByteToWideChar(CP_ACP, 0, source, -1, m_Text, roomArgument) <= 0) m_Text[0] = 0;
    m_Text[room - 1] = 0;
}

KWideFromNarrow::~KWideFromNarrow()
{
    if (m_Text && m_Text != m_Inline) delete[] m_Text;
}

// A null source is an empty text.
size_t CopyNarrowToWide(wchar_t* dest, const char* source, size_t max)
{
    if (!source) source = "";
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
