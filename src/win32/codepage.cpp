// The conversion of narrow texts in the ANSI code page, Windows-1252: bytes below 0x80 and from
// 0xA0 on are the characters of the same value; 0x80 to 0x9F are the code page's own, and
// the five bytes it leaves undefined pass through as their values, as Windows converts them.
#include "win32/win32.h"

namespace {

constexpr wchar_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wchar_t FromAnsi(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<wchar_t>(b); }

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int bytes, LPWSTR out, int size)
{
    if (codePage != CP_ACP || !text || size < 0) {
        SetLastError(87);  // the parameter is incorrect
        return 0;
    }
    int n = 0;
    if (bytes < 0) {
        while (text[n]) ++n;
        ++n;  // the terminator is converted too
    } else {
        n = bytes;
    }
    if (size == 0) return n;
    if (!out || size < n) {
        SetLastError(122);  // the buffer is too small
        return 0;
    }
    for (int i = 0; i < n; ++i) out[i] = FromAnsi(static_cast<unsigned char>(text[i]));
    return n;
}
