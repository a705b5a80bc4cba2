// Modules at Windows-form paths: in-process ones that the host defines, and real shared
// objects loaded with the dynamic loader. Bare names are searched as Windows searches them:
// modules already loaded, the executable's folder, then the current directory.
#include "win32/state.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace qvnw {

// Each thread starts at zero; GetLastError and SetLastError below read and write this same
// per-thread slot.
DWORD& LastError()
{
    thread_local DWORD error = 0;
    return error;
}

State& state()
{
    // A function-local static is built on first call, so code in other files' static initialisers
    // finds it already constructed.
    static State s;
    return s;
}

// Folds a path into the map key form, so "c:/Lib/a.dll" and "C:\LIB\A.DLL" give the same key.
std::string UpperPath(const std::string& path)
{
    std::string r = path;
    for (char& c : r) {
        if (c == '/') c = '\\';
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return r;
}

std::string Narrow(const std::wstring& text)
{
    std::string r;
    for (wchar_t c : text) r += static_cast<char>(c);
    return r;
}

std::wstring Widen(const std::string& text)
{
    std::wstring r;
    // Going through unsigned char makes byte 0xE9 the character 0xE9, not a sign-extended negative
    // value.
    for (char c : text) r += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return r;
}

void SetModulePath(Module& module, const std::wstring& winPath)
{
    module.widePath = winPath;
    module.path.clear();
    if (winPath.empty()) return;
    // A character that the code page lacks becomes '?', as in the narrow calls on Windows.
    const int length = static_cast<int>(winPath.size());
    // The first call, with no buffer, returns the byte count needed and the string is sized to it;
    // the second call fills it. A count of zero or less leaves the ANSI form empty.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, winPath.data(), length, nullptr, 0, nullptr, nullptr);
    module.path.assign(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, winPath.data(), length, module.path.data(), bytes, nullptr, nullptr);
}

void SetModulePath(Module& module, const std::string& winPath)
{
    module.path = winPath;
    module.widePath = Widen(winPath);  // each byte is the character of its number in this code page
}

namespace {

std::string BaseName(const std::string& path)
{
    auto pos = path.find_last_of("\\/");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string Folder(const std::string& path)
{
    auto pos = path.find_last_of("\\/");
    return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

std::string Join(const std::string& folder, const std::string& name)
{
    // A backslash is added only when the folder lacks a trailing slash: ("C:\", "a.dll") gives
    // "C:\a.dll" and ("C:\app", "a.dll") gives "C:\app\a.dll".
    if (folder.empty()) return name;
    if (folder.back() == '\\' || folder.back() == '/') return folder + name;
    return folder + "\\" + name;
}

Module* Find(const std::string& path)
{
    auto& s = state();
    auto it = s.modules.find(UpperPath(path));
    return it == s.modules.end() ? nullptr : it->second.get();
}

Module* FindLoadedByBase(const std::string& name)
{
    // Only modules with refs above zero count. The map is walked in key order, so of two loaded
    // modules with one base name, the one with the smaller upper-cased path wins.
    for (auto& [key, m] : state().modules)
        if (m->refs > 0 && UpperPath(BaseName(m->path)) == UpperPath(name)) return m.get();
    return nullptr;
}

Module* Resolve(const std::string& name)
{
    auto& s = state();
    bool bare = name.find_first_of("\\/:") == std::string::npos;
    if (!bare) {
        // A colon anywhere or a leading "\\" makes the name absolute. Any other name is joined to
        // the current directory, so "sub\a.dll" under "C:\work" is looked up as
        // "C:\work\sub\a.dll".
        bool absolute = name.find(':') != std::string::npos || name.rfind("\\\\", 0) == 0;
        return Find(absolute ? name : Join(s.currentDir, name));
    }
    // Search order is a loaded module of that base name, then the executable's folder, then the
    // current directory; a module defined at any other path is not found.
    if (Module* m = FindLoadedByBase(name)) return m;
    if (Module* m = Find(Join(Folder(s.image.path), name))) return m;
    return Find(Join(s.currentDir, name));
}

bool Open(Module& m)
{
    // A second load only counts; the file is not opened again.
    if (m.refs > 0) {
        ++m.refs;
        return true;
    }
    ++m.refs;  // visible as loaded while its static initialisers run
    if (!m.realFile.empty()) {
        m.dl = dlopen(m.realFile.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m.dl) {
            // A failed dlopen puts the count back to zero, so the module reads as unloaded and a
            // later LoadLibraryA tries the file again.
            m.refs = 0;
            return false;
        }
    }
    return true;
}

}  // namespace

void SetProcessImage(const std::string& winPath)
{
    std::lock_guard g(state().lock);
    SetModulePath(state().image, winPath);
}

namespace {
// The module defined at the path (its ANSI form is the key), made when it is new.
template <class Path>
Module& ModuleAt(const Path& winPath)
{
    // The scratch module yields the ANSI form, so a wide path and its narrow '?' form land on the
    // same key.
    Module probe;
    SetModulePath(probe, winPath);
    auto& slot = state().modules[UpperPath(probe.path)];
    // operator[] inserts an empty slot for a new key and only then is a Module made, so a
    // redefinition keeps its refs and dl handle.
    if (!slot) slot = std::make_unique<Module>();
    SetModulePath(*slot, winPath);
    return *slot;
}

template <class Path>
void PlaceModuleFile(const Path& winPath, const std::string& realPath)
{
    std::lock_guard g(state().lock);
    Module& m = ModuleAt(winPath);
    m.exports.clear();
    char buf[PATH_MAX];
    // realpath gives the canonical file that GetModuleHandleExA compares with dladdr's answer; if
    // it fails, the path is kept as given.
    m.realFile = realpath(realPath.c_str(), buf) ? std::string(buf) : realPath;
}
}  // namespace

void DefineModule(const std::string& winPath, const Exports& exports)
{
    std::lock_guard g(state().lock);
    Module& m = ModuleAt(winPath);
    m.exports = exports;
    m.realFile.clear();
}

void DefineModuleFile(const std::string& winPath, const std::string& realPath) { PlaceModuleFile(winPath, realPath); }
void DefineModuleFile(const std::wstring& winPath, const std::string& realPath) { PlaceModuleFile(winPath, realPath); }

void RemoveModule(const std::string& winPath)
{
    std::lock_guard g(state().lock);
    auto it = state().modules.find(UpperPath(winPath));
    // An unknown path is ignored, and a module whose file is still open stays.
    if (it != state().modules.end() && !it->second->dl) state().modules.erase(it);
}

void ResetModules()
{
    auto& s = state();
    std::lock_guard g(s.lock);
    for (auto it = s.modules.begin(); it != s.modules.end();) {
        // Modules with an open file stay, so handles already given out are still found by
        // KnownModule and FreeLibrary.
        if (it->second->dl) {
            ++it;
        } else {
            it = s.modules.erase(it);
        }
    }
    s.currentDir = "C:\\";
    s.loadAttempts.clear();
}

std::string CurrentDirectory()
{
    std::lock_guard g(state().lock);
    return state().currentDir;
}

bool IsLoaded(const std::string& winPath)
{
    std::lock_guard g(state().lock);
    // Only an exact path matches. The process image is not in the map, so its path answers false.
    Module* m = Find(winPath);
    return m && m->refs > 0;
}

std::vector<std::string> LoadAttempts()
{
    std::lock_guard g(state().lock);
    return state().loadAttempts;
}

}  // namespace qvnw

using namespace qvnw;

namespace {
// The module behind a handle that this layer gave out, or null: a stale or made-up handle is
// refused, as GlobalLock refuses one, instead of being read. The caller holds the lock.
Module* KnownModule(HMODULE module)
{
    auto& s = state();
    auto* m = reinterpret_cast<Module*>(module);
    if (!m) return nullptr;
    if (m == &s.image) return m;
    for (auto& [key, known] : s.modules)
        if (known.get() == m) return m;
    SetLastError(6);  // the handle is invalid
    return nullptr;
}
}  // namespace

HMODULE LoadLibraryA(LPCSTR name)
{
    auto& s = state();
    std::lock_guard g(s.lock);
    if (!name) return nullptr;
    // Once the log holds 256 entries the oldest 128 go: the call that finds 256 leaves 128, then
    // adds its own.
    if (s.loadAttempts.size() >= kMaxLoadAttempts)
        s.loadAttempts.erase(s.loadAttempts.begin(),
                             s.loadAttempts.begin() + static_cast<std::ptrdiff_t>(kMaxLoadAttempts / 2));
    // The attempt is logged before resolution, so failed attempts appear too.
    s.loadAttempts.push_back(std::string(name) + " @ " + s.currentDir);
    Module* m = Resolve(name);
    if (!m || !Open(*m)) {
        LastError() = 126;  // the module was not found
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(m);
}

BOOL FreeLibrary(HMODULE module)
{
    auto& s = state();
    // The mutex is recursive, so destructors run by dlclose that call back into this layer on this
    // thread lock it again without blocking.
    std::unique_lock g(s.lock);
    Module* m = KnownModule(module);
    // The image and modules not loaded are refused; only KnownModule sets a last error.
    if (!m || m == &s.image || m->refs <= 0) return FALSE;
    if (--m->refs == 0 && m->dl) {
        void* dl = m->dl;
        m->refs = 1;  // still visible to its own destructors
        dlclose(dl);
        m->refs = 0;
        m->dl = nullptr;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    auto& s = state();
    std::lock_guard g(s.lock);
    Module* m = KnownModule(module);
    if (!m || !name) return nullptr;
    // Host-given exports are searched first, by exact case-sensitive name.
    for (auto& [n, fn] : m->exports)
        if (n == name) return reinterpret_cast<FARPROC>(fn);
    // A symbol that dlsym lacks comes back null with the last error left unchanged.
    if (m->dl) return reinterpret_cast<FARPROC>(dlsym(m->dl, name));
    LastError() = 127;  // the procedure was not found
    return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    auto& s = state();
    std::lock_guard g(s.lock);
    if (!name) return reinterpret_cast<HMODULE>(&s.image);
    std::string n = name;
    Module* m = n.find_first_of("\\/:") == std::string::npos ? FindLoadedByBase(n) : Find(n);
    if (!m) {
        std::string base = BaseName(n);
        // With no match, a name whose base equals the image's gives the image, so "app.exe" and
        // any path ending in it do.
        if (!s.image.path.empty() && UpperPath(BaseName(s.image.path)) == UpperPath(base))
            return reinterpret_cast<HMODULE>(&s.image);
    }
    return m && m->refs > 0 ? reinterpret_cast<HMODULE>(m) : nullptr;
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR nameOrAddress, HMODULE* module)
{
    if (!module) return FALSE;
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
        *module = GetModuleHandleA(nameOrAddress);
        return *module != nullptr;
    }
    auto& s = state();
    std::lock_guard g(s.lock);
    Dl_info info{};
    *module = reinterpret_cast<HMODULE>(&s.image);
    if (dladdr(nameOrAddress, &info) && info.dli_fname) {
        char buf[PATH_MAX];
        std::string file = realpath(info.dli_fname, buf) ? std::string(buf) : std::string(info.dli_fname);
        for (auto& [key, m] : s.modules)
            if (m->refs > 0 && m->realFile == file) *module = reinterpret_cast<HMODULE>(m.get());
    }
    return TRUE;
}

namespace {
template <class C, class Text>
DWORD CopyModuleName(HMODULE module, C* buffer, DWORD size, Text Module::*form)
{
    auto& s = state();
    std::lock_guard g(s.lock);
    Module* m = module ? KnownModule(module) : &s.image;
    if (!m || !buffer || size == 0) return 0;
    // The image always answers, though its refs stay zero.
    if (m != &s.image && m->refs <= 0) {
        LastError() = 126;  // freed: the handle names no loaded module until it is loaded again
        return 0;
    }
    const Text& p = m->*form;
    DWORD n = static_cast<DWORD>(p.size());
    // For "C:\a.dll" (8 characters) and size 5, the buffer gets "C:\a" and the terminator, 5 is
    // returned and the last error is 122.
    if (n >= size) {
        // Truncated as Windows does: size - 1 characters and the terminator.
        for (DWORD i = 0; i + 1 < size; ++i) buffer[i] = p[i];
        buffer[size - 1] = 0;
        LastError() = 122;
        return size;
    }
    for (DWORD i = 0; i < n; ++i) buffer[i] = p[i];
    buffer[n] = 0;
    return n;
}
}  // namespace

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    return CopyModuleName(module, buffer, size, &Module::path);
}
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    return CopyModuleName(module, buffer, size, &Module::widePath);
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer)
{
    auto& s = state();
    std::lock_guard g(s.lock);
    DWORD n = static_cast<DWORD>(s.currentDir.size());
    // A null or too-small buffer gets the size needed with the terminator: "C:\" with size 3
    // returns 4 and writes nothing.
    if (!buffer || size <= n) return n + 1;
    for (DWORD i = 0; i < n; ++i) buffer[i] = static_cast<wchar_t>(static_cast<unsigned char>(s.currentDir[i]));
    buffer[n] = 0;
    return n;
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    auto& s = state();
    std::lock_guard g(s.lock);
    // A null or empty path is refused without a last error.
    if (!path || !*path) return FALSE;
    std::string p = path;
    for (char& c : p)
        if (c == '/') c = '\\';
    // A colon anywhere replaces the directory, and any other path is appended as text, so "sub"
    // under "C:\work" gives "C:\work\sub". Nothing is checked on disk.
    s.currentDir = p.find(':') != std::string::npos ? p : Join(s.currentDir, p);
    return TRUE;
}

BOOL SetCurrentDirectoryW(LPCWSTR path)
{
    if (!path) return FALSE;
    // Each character keeps only its low byte through Narrow before the ANSI call.
    return SetCurrentDirectoryA(Narrow(path).c_str());
}

DWORD GetLastError() { return LastError(); }
void SetLastError(DWORD code) { LastError() = code; }
