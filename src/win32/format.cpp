// The printf family as the Microsoft C runtime defines it: in a narrow format %s and %c take
// narrow text and %S, %ls, %ws wide text; in a wide format %s takes wide text and %S, %hs
// narrow text; %I64 is a 64-bit and %I32 a 32-bit size. Numbers are formatted by the C library
// one conversion at a time, with C99's exponents of at least two digits; texts are copied here,
// so that any byte passes unchanged. The Win32 layer answers with it; on Windows the library
// formats with it too, since msvcrt writes three-digit exponents.
#include "win32/win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <algorithm>
#include <string>
#include <type_traits>

namespace {

template <class C>
struct Out {
    std::basic_string<C> text;
    // Appends n spaces or zeros, and nothing when n is zero or negative.
    void Pad(int n, bool zero) { text.append(n > 0 ? static_cast<size_t>(n) : 0, static_cast<C>(zero ? '0' : ' ')); }
};

template <class C, class S>
void PutText(Out<C>& out, const S* s, size_t len, int width, bool left)
{
    int pad = width - static_cast<int>(len);
    if (!left) out.Pad(pad, false);
    // Each character widens through its unsigned type, so char 0xE9 becomes wide 0xE9 rather than
    // a sign-extended value; narrowing wide text keeps the low bits.
    for (size_t i = 0; i < len; ++i) out.text += static_cast<C>(static_cast<std::make_unsigned_t<S>>(s[i]));
    if (left) out.Pad(pad, false);
}

template <class S>
size_t Length(const S* s, int precision)
{
    size_t n = 0;
    while ((precision < 0 || n < static_cast<size_t>(precision)) && s[n]) ++n;
    return n;
}

// Walks the format once. Flags, width and precision collect into spec for snprintf to format
// numbers, while texts and characters are copied here.
template <class C>
std::basic_string<C> Format(const C* fmt, va_list args)
{
    constexpr bool wideFormat = std::is_same_v<C, wchar_t>;
    Out<C> out;
    if (!fmt) return out.text;
    for (const C* p = fmt; *p; ++p) {
        if (*p != '%') {
            out.text += *p;
            continue;
        }
        const C* start = p++;
        if (*p == '%') {
            out.text += *p;
            continue;
        }
        std::string spec = "%";
        bool left = false;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') {
            if (*p == '-') left = true;
            spec += static_cast<char>(*p++);
        }
        int width = -1;
        // A negative width from the arguments means left alignment with its magnitude, so -5
        // appends "-5" to spec.
        if (*p == '*') {
            width = va_arg(args, int);
            if (width < 0) {
                left = true;
                width = -width;
                spec += '-';
            }
            spec += std::to_string(width);
            ++p;
        } else {
            // Width becomes 0 only when digits follow, keeping -1 as the mark of no width.
            if (*p >= '0' && *p <= '9') width = 0;
            while (*p >= '0' && *p <= '9') {
                width = width * 10 + (*p - '0');
                spec += static_cast<char>(*p++);
            }
        }
        int precision = -1;
        if (*p == '.') {
            spec += '.';
            ++p;
            precision = 0;
            if (*p == '*') {
                precision = va_arg(args, int);
                // A negative precision counts as none given.
                if (precision < 0) {
                    // Removes the '.' that was already appended, so snprintf sees no precision
                    // either.
                    spec.pop_back();
                    precision = -1;
                } else {
                    spec += std::to_string(precision);
                }
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') {
                    precision = precision * 10 + (*p - '0');
                    spec += static_cast<char>(*p++);
                }
            }
        }
        // Size prefixes: h, l, ll, w, L, I, I32, I64, z, j, t.
        enum { kNone, kShort, kLong, kLongLong, kWide, kSize, kLongDouble } size = kNone;
        // Prefixes are read in a loop and the last one wins. "hh" counts as short, I64 as long
        // long, I32 as none, and a bare I, z, j or t as size_t.
        for (;;) {
            if (*p == 'h') { size = (p[1] == 'h') ? (++p, kShort) : kShort; ++p; }
            else if (*p == 'l') { size = (p[1] == 'l') ? (++p, kLongLong) : kLong; ++p; }
            else if (*p == 'w') { size = kWide; ++p; }
            else if (*p == 'L') { size = kLongDouble; ++p; }
            else if (*p == 'I' && p[1] == '6' && p[2] == '4') { size = kLongLong; p += 3; }
            else if (*p == 'I' && p[1] == '3' && p[2] == '2') { size = kNone; p += 3; }
            else if (*p == 'I' || *p == 'z' || *p == 'j' || *p == 't') { size = kSize; ++p; }
            else break;
        }
        C conv = *p;
        // A format ending inside a conversion is copied literally from its '%', and formatting
        // stops.
        if (!conv) {
            for (const C* q = start; q < p; ++q) out.text += *q;
            break;
        }
        char buf[512];
        switch (conv) {
        case 's': case 'S': case 'Z': {
            // Plain s follows the format's width and S the opposite; h forces narrow and l or w
            // force wide. A wide format's "%hs" therefore takes narrow text.
            bool wideArg = conv == 'S' ? !wideFormat : wideFormat;
            if (size == kShort) wideArg = false;
            if (size == kLong || size == kWide) wideArg = true;
            if (wideArg) {
                const wchar_t* s = va_arg(args, const wchar_t*);
                if (!s) s = L"(null)";
                PutText(out, s, Length(s, precision), width, left);
            } else {
                const char* s = va_arg(args, const char*);
                if (!s) s = "(null)";
                PutText(out, s, Length(s, precision), width, left);
            }
            break;
        }
        case 'c': case 'C': {
            bool wideArg = conv == 'C' ? !wideFormat : wideFormat;
            if (size == kShort) wideArg = false;
            if (size == kLong || size == kWide) wideArg = true;
            // Character arguments arrive promoted to int.
            int v = va_arg(args, int);
            if (wideArg) {
                wchar_t c = static_cast<wchar_t>(v);
                PutText(out, &c, 1, width, left);
            } else {
                char c = static_cast<char>(v);
                PutText(out, &c, 1, width, left);
            }
            break;
        }
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': {
            std::string s = spec;
            int n;
            if (size == kLongLong || size == kSize) {
                s += size == kLongLong ? "ll" : "z";
                s += static_cast<char>(conv);
                if (size == kLongLong) n = std::snprintf(buf, sizeof buf, s.c_str(), va_arg(args, long long));
                else n = std::snprintf(buf, sizeof buf, s.c_str(), va_arg(args, size_t));
            } else {
                // long is 32 bits on Windows.
                if (size == kShort) s += 'h';
                s += static_cast<char>(conv);
                n = std::snprintf(buf, sizeof buf, s.c_str(), va_arg(args, int));
            }
            // snprintf has already applied the width, so PutText adds none. The count is capped at
            // 511 because snprintf returns the untruncated length while buf holds 511 characters
            // and a terminator.
            PutText(out, buf, n > 0 ? static_cast<size_t>(n < 511 ? n : 511) : 0, 0, false);
            break;
        }
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
            std::string s = spec + static_cast<char>(conv);
            // An L prefix is not passed on; the argument is read as a double.
            int n = std::snprintf(buf, sizeof buf, s.c_str(), va_arg(args, double));
            PutText(out, buf, n > 0 ? static_cast<size_t>(n < 511 ? n : 511) : 0, 0, false);
            break;
        }
        case 'p': {
            // Upper-case hex, zero-padded to twice the pointer size: 16 digits with 8-byte
            // pointers.
            int n = std::snprintf(buf, sizeof buf, "%0*zX", static_cast<int>(2 * sizeof(void*)),
                                  reinterpret_cast<size_t>(va_arg(args, void*)));
            PutText(out, buf, static_cast<size_t>(n), width, left);
            break;
        }
        case 'n':
            (void)va_arg(args, int*);  // never written
            break;
        default:
            // An unknown conversion is echoed from '%' through itself, and no argument is taken.
            for (const C* q = start; q <= p; ++q) out.text += *q;
            break;
        }
    }
    return out.text;
}

// Microsoft's _vsnprintf: the whole text and its terminator when it fits; exactly count
// characters and no terminator when it is count long; count characters and -1 when longer.
template <class C>
int BoundedCopy(C* dest, size_t count, const std::basic_string<C>& text)
{
    size_t n = text.size();
    // A null destination with count 0 asks for the length; with any other count it answers -1.
    if (!dest) return count == 0 ? static_cast<int>(n) : -1;
    if (n < count) {
        std::copy(text.begin(), text.end(), dest);
        dest[n] = 0;
        return static_cast<int>(n);
    }
    // For "hello": count 8 stores "hello" and a terminator and answers 5; count 5 stores five
    // characters and answers 5; count 3 stores "hel" and answers -1.
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), dest);
    return n == count ? static_cast<int>(n) : -1;
}

template <class C>
HRESULT StringCch(C* dest, size_t cchDest, C** destEnd, size_t* remaining, DWORD flags, const C* format,
                  va_list args)
{
    static const C empty[1] = {0};
    if ((flags & STRSAFE_IGNORE_NULLS) && !format) format = empty;
    // The limit is the largest count StringCch accepts; the destination is cleared whenever it has
    // room.
    if (!dest || cchDest == 0 || cchDest > 2147483647u || !format) {
        if (dest && cchDest > 0 && cchDest <= 2147483647u) dest[0] = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    std::basic_string<C> text = Format(format, args);
    HRESULT hr = S_OK;
    size_t n = text.size();
    // Truncates to cchDest - 1 characters: "hello" into 4 stores "hel", leaves remaining 1 and
    // answers insufficient buffer.
    if (n >= cchDest) {
        hr = STRSAFE_E_INSUFFICIENT_BUFFER;
        n = cchDest - 1;
    }
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), dest);
    dest[n] = 0;
    if (FAILED(hr) && (flags & STRSAFE_NULL_ON_FAILURE)) {
        dest[0] = 0;
        n = 0;
    }
    // destEnd points at the terminator, and remaining counts the free characters including the
    // terminator's slot.
    if (destEnd) *destEnd = dest + n;
    if (remaining) *remaining = cchDest - n;
    return hr;
}

}  // namespace

#ifdef _WIN32
namespace qvn {
#endif

int _vsnprintf(char* dest, size_t count, const char* format, va_list args)
{
    return BoundedCopy(dest, count, Format(format, args));
}

int _snprintf(char* dest, size_t count, const char* format, ...)
{
    va_list a;
    va_start(a, format);
    int r = _vsnprintf(dest, count, format, a);
    va_end(a);
    return r;
}

int _vsnwprintf(wchar_t* dest, size_t count, const wchar_t* format, va_list args)
{
    return BoundedCopy(dest, count, Format(format, args));
}

int _snwprintf(wchar_t* dest, size_t count, const wchar_t* format, ...)
{
    va_list a;
    va_start(a, format);
    int r = _vsnwprintf(dest, count, format, a);
    va_end(a);
    return r;
}

int _vscprintf(const char* format, va_list args)
{
    // The length without a terminator, and -1 for a null format.
    return format ? static_cast<int>(Format(format, args).size()) : -1;
}

int _vscwprintf(const wchar_t* format, va_list args)
{
    return format ? static_cast<int>(Format(format, args).size()) : -1;
}

HRESULT StringCchVPrintfExA(LPSTR dest, size_t cchDest, LPSTR* destEnd, size_t* remaining, DWORD flags,
                            LPCSTR format, va_list args)
{
    return StringCch(dest, cchDest, destEnd, remaining, flags, format, args);
}

HRESULT StringCchVPrintfExW(LPWSTR dest, size_t cchDest, LPWSTR* destEnd, size_t* remaining, DWORD flags,
                            LPCWSTR format, va_list args)
{
    return StringCch(dest, cchDest, destEnd, remaining, flags, format, args);
}

int _gcvt_s(char* buffer, size_t size, double value, int digits)
{
    if (!buffer || size == 0) return EINVAL;
    // digits sets the significant digits of the %g form.
    int n = std::snprintf(buffer, size, "%.*g", digits, value);
    // A result that does not fit with its terminator clears the buffer and answers ERANGE; success
    // answers 0.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        buffer[0] = 0;
        return ERANGE;
    }
    return 0;
}

#ifdef _WIN32
}  // namespace qvn
#endif
