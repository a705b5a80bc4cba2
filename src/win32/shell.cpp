// The computer's name and the shell's path helpers, with Windows' buffer rules.
#include "win32/state.h"

#include <cstring>

namespace qvnw {

namespace {
std::string& ComputerName()
{
    static std::string s_Name = "QVNHOST";
    return s_Name;
}
}  // namespace

void SetComputerName(const std::string& name)
{
    std::lock_guard g(state().lock);
    ComputerName() = name;
}

}  // namespace qvnw

using namespace qvnw;

BOOL GetComputerNameA(LPSTR buffer, DWORD* size)
{
    std::lock_guard g(state().lock);
    const std::string& name = ComputerName();
    // A null size or an empty name fails with no last error set.
    if (!size || name.empty()) return FALSE;
    // *size comes in as the capacity including the terminator: "QVNHOST" needs 8, so 7 fails and
    // *size becomes 8. On success it goes out as the length without the terminator.
    if (!buffer || *size <= name.size()) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(111);  // the buffer is too small
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

LPSTR PathFindFileNameA(LPCSTR path)
{
    if (!path) return nullptr;
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if ((*p == '\\' || *p == '/' || *p == ':') && p[1]) name = p + 1;
    return const_cast<LPSTR>(name);
}

LPSTR PathCombineA(LPSTR dest, LPCSTR folder, LPCSTR file)
{
    if (!dest) return nullptr;
    std::string result = folder ? folder : "";
    const std::string name = file ? file : "";
    // A file starting with a backslash or holding a colon replaces the folder.
    if (!name.empty() && (name[0] == '\\' || name.find(':') != std::string::npos)) {
        result = name;
    } else if (!name.empty()) {
        if (!result.empty() && result.back() != '\\') result += '\\';
        result += name;
    }
    // A result of 260 characters or more clears dest and returns null.
    if (result.size() >= MAX_PATH) {
        dest[0] = 0;
        return nullptr;
    }
    std::memcpy(dest, result.c_str(), result.size() + 1);
    return dest;
}

BOOL PathRemoveFileSpecA(LPSTR path)
{
    if (!path || !*path) return FALSE;
    char* last = std::strrchr(path, '\\');
    if (!last) {
        path[0] = 0;
        return TRUE;
    }
    // A root keeps its backslash: "C:\a" becomes "C:\".
    if (last == path || (last == path + 2 && path[1] == ':')) last[1] = 0;
    else *last = 0;
    return TRUE;
}
