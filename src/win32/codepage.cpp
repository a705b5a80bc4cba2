// Conversions between narrow and wide text in the ANSI code page. Here the ANSI code page is
// Latin-1: each byte is the character of the same number, and a character above 0xFF has no
// byte, so it becomes the default character as on Windows.
#include "win32/win32.h"

namespace {

constexpr DWORD kErrorInsufficientBuffer = 122;
constexpr DWORD kErrorInvalidParameter = 87;

// The characters to convert: through the terminator for a length of -1.
template <class C>
int SourceLength(const C* source, int length)
{
    if (length >= 0) return length;
    int n = 0;
    while (source[n]) ++n;
    return n + 1;
}

template <class To, class From, class Map>
int Convert(const From* source, int sourceLength, To* dest, int destLength, Map map)
{
    if (!source || sourceLength < -1 || destLength < 0 || (destLength > 0 && !dest)) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    const int n = SourceLength(source, sourceLength);
    if (destLength == 0) return n;
    if (n > destLength) {
        SetLastError(kErrorInsufficientBuffer);
        return 0;
    }
    for (int i = 0; i < n; ++i) dest[i] = map(source[i]);
    return n;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR source, int sourceLength, LPWSTR dest, int destLength)
{
    if (codePage != CP_ACP) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    return Convert(source, sourceLength, dest, destLength,
                   [](char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); });
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR source, int sourceLength, LPSTR dest, int destLength,
                        LPCSTR defaultChar, BOOL* usedDefault)
{
    if (usedDefault) *usedDefault = FALSE;
    if (codePage != CP_ACP) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    const char substitute = defaultChar ? *defaultChar : '?';
    return Convert(source, sourceLength, dest, destLength, [&](wchar_t c) {
        const auto code = static_cast<uint32_t>(c);
        if (code <= 0xFF) return static_cast<char>(code);
        if (usedDefault) *usedDefault = TRUE;
        return substitute;
    });
}
