// Files at Windows-form paths, opened through the C runtime's shared open.
#include "win32/state.h"

#include <cerrno>
#include <cstring>

namespace qvnw {

namespace {
// A path with a colon anywhere, or one starting with two backslashes, counts as absolute; others
// join currentDir with one backslash. Dir "C:\work" and "a.txt" give "C:\work\a.txt". Every caller
// here holds state().lock while this reads the state.
std::string Absolute(const std::string& path)
{
    bool absolute = path.find(':') != std::string::npos || path.rfind("\\\\", 0) == 0;
    if (absolute) return path;
    std::string dir = state().currentDir;
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    return dir + path;
}
}  // namespace

void DefineFile(const std::string& winPath, const std::string& contents)
{
    std::lock_guard g(state().lock);
    // Keys are uppercased, so lookups ignore case; defining a path again replaces its contents.
    state().files[UpperPath(Absolute(winPath))] = contents;
}

void RemoveFile(const std::string& winPath)
{
    std::lock_guard g(state().lock);
    state().files.erase(UpperPath(Absolute(winPath)));
}

void ResetFiles()
{
    std::lock_guard g(state().lock);
    state().files.clear();
}

}  // namespace qvnw

using namespace qvnw;

FILE* _fsopen(const char* path, const char* mode, int)
{
    auto& s = state();
    std::lock_guard g(s.lock);
    // Only reading modes are served; the share flag is ignored.
    if (!path || !mode || std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+')) {
        errno = EACCES;
        return nullptr;
    }
    auto it = s.files.find(UpperPath(Absolute(path)));
    if (it == s.files.end()) {
        errno = ENOENT;
        return nullptr;
    }
    std::string bytes = it->second;
    // Text mode drops each CR that precedes an LF and keeps a lone CR: "a\r\nb\r" reads as
    // "a\nb\r".
    if (!std::strchr(mode, 'b')) {
        std::string text;
        text.reserve(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
        bytes.swap(text);
    }
    // The contents go into a temporary file, so the caller gets an ordinary FILE that fclose
    // frees, and later redefinitions leave it unchanged.
    FILE* f = std::tmpfile();
    if (!f) return nullptr;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fclose(f);
        return nullptr;
    }
    std::rewind(f);
    return f;
}
