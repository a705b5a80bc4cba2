/*
 * Loads a host service library and fetches one exported procedure. When a plain name fails to
 * load, it retries from the folder named by the qvndir environment variable. Failures are shown in
 * a message box captioned with this module's file name. FetchHostInterface calls the fetched
 * getter and keeps the first object it returns in the caller's atomic cache. The other helpers
 * find this module's handle, read a module's full wide path and ask the common object's query
 * state.
 */
#include "foundation/hostmodule.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/module.h"

namespace qvn {

// A colon marks a drive-qualified path such as C:\lib.dll, which a change of current directory
// cannot affect; a null name counts as not absolute.
bool IsAbsoluteModulePath(const char* moduleName) { return moduleName && std::strchr(moduleName, ':'); }

HMODULE LoadModuleFile(const char* moduleName) { return LoadLibraryA(moduleName); }

CTempCurrentDir::CTempCurrentDir(const char* path)
{
    m_Saved[0] = 0;
    GetCurrentDirectoryW(MAX_PATH, m_Saved);
    SetCurrentDirectoryA(path);
}

CTempCurrentDir::~CTempCurrentDir() { SetCurrentDirectoryW(m_Saved); }

const char* MakeNarrowArgFormat(const char* format)
{
    static char s_Format[1024];
    // Formats the format itself with "%hs" for each slot, so each %s becomes %hs, which always
    // reads narrow text; the result lives in one static buffer that the next call overwrites.
    _snprintf(s_Format, 1023, format, "%hs", "%hs");
    s_Format[1023] = 0;
    return s_Format;
}

const char* GetMessageCaption()
{
    static char s_Caption[128];
    char path[260] = {};
    GetModuleFileNameA(ThisModule(), path, 259);
    const char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    _snprintf(s_Caption, 127, "QVN - %s", name);
    s_Caption[127] = 0;
    return s_Caption;
}

void ShowLoadErrorBox(const char* format, const char* moduleName, const char* procName)
{
    // For a missing procedure the text names the procedure first and the module second; for a
    // missing module procName is null and the module name fills the first slot.
    const char* first = procName ? procName : moduleName;
    char text[1024];
    _snprintf(text, 1023, MakeNarrowArgFormat(format), first, moduleName);
    text[1023] = 0;
    MessageBoxA(GetActiveWindow(), text, GetMessageCaption(), MB_ICONERROR);
}

void* LoadHostModuleProc(const char* moduleName, const char* procName, bool quiet)
{
    HMODULE module = LoadModuleFile(moduleName);
    if (!module && !IsAbsoluteModulePath(moduleName)) {
        if (const char* dir = std::getenv("qvndir")) {
            // The installation folder is the current directory only for this second load; the
            // previous directory comes back when the scope ends.
            CTempCurrentDir inInstallation(dir);
            module = LoadModuleFile(moduleName);
        }
    }
    if (!module) {
        if (!quiet) ShowLoadErrorBox("Unable to load the required module: %s.", moduleName, nullptr);
        return nullptr;
    }
    if (FARPROC p = GetProcAddress(module, procName)) return reinterpret_cast<void*>(p);
    if (!quiet) ShowLoadErrorBox("Unable to find %s in %s.\nTry repairing your installation.", moduleName, procName);
    return nullptr;
}

void* FetchHostInterface(std::atomic<void*>& cache, const char* moduleName, const char* procName, bool quiet)
{
    if (void* known = cache.load(std::memory_order_acquire)) return known;
    void* getter = LoadHostModuleProc(moduleName, procName, quiet);
    if (!getter) return nullptr;
    void* fetched = reinterpret_cast<PFN_HostObjectGetter>(getter)();
    if (!fetched) return nullptr;
    void* expected = nullptr;
    // When another thread stored first, its object is returned and stays cached, and the object
    // fetched here is not stored.
    if (!cache.compare_exchange_strong(expected, fetched, std::memory_order_acq_rel)) return expected;
    return fetched;
}

HMODULE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

bool IsCommonQueryClear()
{
    ICommonObject* common = GetCommonObject();
    return common && common->GetQueryState() == 0;
}

std::wstring ModuleFileName(HMODULE module)
{
    // Read wide: the ANSI call would turn every character that its code page lacks into '?'.
    // The system cuts a path that does not fit and then fills the whole buffer: grow until it fits.
    constexpr DWORD kLongest = 1u << 16;
    std::wstring path;
    DWORD n = 0;
    for (DWORD size = 256; size <= kLongest; size *= 2) {
        path.assign(size, L'\0');
        n = GetModuleFileNameW(module, path.data(), size);
        // A 300-character path fills 256 and returns 256, so the pass at 512 returns 300 and
        // stops; a path that still fills 65536 leaves n at 0 and the result empty.
        if (n < size) break;
        n = 0;
    }
    path.resize(n);
    return path;
}

}  // namespace qvn
