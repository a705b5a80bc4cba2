/*
 * Reads a whole file into a string in text mode, opened with sharing allowed, appending 4096-byte
 * chunks until fread returns zero.
 */
#include "foundation/textfile.h"

#include <cstdio>

#include "win32/win32.h"

#ifdef _WIN32
#  include <share.h>
#endif

namespace qvn {

bool ReadTextFile(const char* path, std::string& text)
{
    text.clear();
    if (!path) return false;
    FILE* f = _fsopen(path, "r", _SH_DENYNO);
    if (!f) return false;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
    return true;
}

}  // namespace qvn
