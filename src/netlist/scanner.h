// The scanner of the netlist texts' small readers: each function works on a moving position
// in a zero-terminated text and advances it only on success; white space is isspace's.
#pragma once

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace qvn::scan {

inline bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

inline void SkipSpaces(const char*& p)
{
    while (*p && IsSpace(*p)) ++p;
}

// One character of any kind; false at the end of the text.
inline bool AcceptAny(const char*& p)
{
    if (!*p) return false;
    ++p;
    return true;
}

inline bool AcceptSpace(const char*& p)
{
    if (!*p || !IsSpace(*p)) return false;
    ++p;
    return true;
}

inline bool AcceptChar(const char*& p, char c)
{
    if (*p != c) return false;
    ++p;
    return true;
}

// A decimal integer as strtol reads it; false when no digit was read, or when the value is
// beyond 32 bits.
inline bool ParseDecimal(const char*& p, int32_t& out)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    p = end;
    return true;
}

}  // namespace qvn::scan
