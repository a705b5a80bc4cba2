/*
 * Binds the framework to exports of host DLLs at run time. A constant table pairs each host
 * function's plain and stdcall-decorated export names with an address. BindHostFactory loads
 * ele_fact.dll from the executable's folder and fills those addresses. Each wrapper, such as
 * AttachEleRecord, goes through CallHost, which binds when its address is still null and does
 * nothing if the function stays unbound. BindHostProc binds one export from any library in the
 * same two-name way. Path helpers build bounded, terminated texts from module paths,
 * GetModuleFolder caches one folder per module under a lock, and CFileWatcher detects a changed
 * file by its modification time.
 */
#include "foundation/hostbind.h"

#include <sys/stat.h>

#include <cstring>
#include <list>
#include <mutex>

namespace qvn {

namespace {

// One host export: its plain name, its stdcall-decorated name tried when the plain one is missing,
// and its address, null until bound.
struct HostFunction {
    const char* plain;
    const char* decorated;
    void* address;
};

// Constant-initialised: the first record's constructor binds them during start-up.
constinit HostFunction g_Host[] = {
    {"QVN_AttachEleRecord", "_QVN_AttachEleRecord@4", nullptr},
    {"QVN_RemoveEleRecord", "_QVN_RemoveEleRecord@4", nullptr},
    {"QVN_GetEleRecord", "_QVN_GetEleRecord@8", nullptr},
    {"QVN_GetSysBlockRecord", "_QVN_GetSysBlockRecord@8", nullptr},
    {"QVN_AttachEleUtilRecord", "_QVN_AttachEleUtilRecord@4", nullptr},
    {"QVN_RemoveEleUtilRecord", "_QVN_RemoveEleUtilRecord@4", nullptr},
    {"QVN_RegisterModelNotify", "_QVN_RegisterModelNotify@4", nullptr},
    {"QVN_UnRegisterModelNotify", "_QVN_UnRegisterModelNotify@4", nullptr},
};
// Each value indexes the row of g_Host in the same position, so the table and this list must be
// reordered together.
enum : int { kAttach, kRemove, kGet, kSysBlock, kAttachUtil, kRemoveUtil, kNotify, kUnNotify };

// The load failure is shown only once per process, although each call to an unbound function tries
// the load again.
constinit bool g_LoadFailureShown = false;

template <class F, class... A>
void CallHost(int index, A... args)
{
    // The binding is retried whenever the address is null, so while an export stays missing, every
    // call loads the library and scans the table again.
    if (!g_Host[index].address) BindHostFactory();
    if (void* f = g_Host[index].address) reinterpret_cast<F>(f)(args...);
}

// Cuts a text to fit size characters with its terminator.
void CopyCut(char* out, int size, const char* text)
{
    if (size <= 0) return;
    size_t n = std::strlen(text);
    // With size 4, "hello" becomes "hel" followed by the terminator.
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    std::memmove(out, text, n);
    out[n] = 0;
}

void AppendCut(char* out, int size, const char* text)
{
    size_t used = std::strlen(out);
    // Nothing is appended when the buffer is already full: with 9 characters used and a size of
    // 10, only the terminator fits.
    if (used + 1 >= static_cast<size_t>(size)) return;
    CopyCut(out + used, size - static_cast<int>(used), text);
}

// The module's full path, always terminated inside size characters.
void ModulePath(char* out, int size, const char* moduleName)
{
    if (size <= 0) return;
    out[0] = 0;
    HMODULE module = GetModuleHandleA(moduleName);  // not loaded: the host executable
    DWORD n = GetModuleFileNameA(module, out, static_cast<DWORD>(size));
    // GetModuleFileNameA returns size when it truncates, so the count is clamped to keep the
    // terminator inside the buffer.
    if (n >= static_cast<DWORD>(size)) n = static_cast<DWORD>(size - 1);
    out[n] = 0;
}

}  // namespace

bool ReportMissingHostFunction(const char* name, void* address)
{
    if (address) return true;
    char text[1024];
    // _snprintf does not terminate a text it truncates, hence the explicit terminator on the next
    // line.
    _snprintf(text, 1023, "Initialization Error\nUnable to connect to %s", name);
    text[1023] = 0;
    MessageBoxA(nullptr, text, "Kestrune-Binding to ele_fact.dll", MB_ICONERROR);
    return false;
}

bool BindHostFactory()
{
    char path[256];
    // Passing 255 leaves the last byte of the 256-byte buffer out of the path helpers' reach.
    ModuleDirPath(path, 255, "ele_fact.dll", nullptr);
    HMODULE library = LoadLibraryA(path);
    if (!library) {
        if (!g_LoadFailureShown) {
            g_LoadFailureShown = true;
            MessageBoxA(nullptr, "Unable to load ele_fact.dll", "Initialization Error", MB_ICONERROR);
        }
        return false;
    }
    for (HostFunction& f : g_Host) {
        FARPROC p = GetProcAddress(library, f.plain);
        // An export with stdcall decoration is found only under its decorated name, such as
        // "_QVN_GetEleRecord@8".
        if (!p) p = GetProcAddress(library, f.decorated);
        f.address = reinterpret_cast<void*>(p);
        // Each missing export gets its own message box; binding continues, and that function just
        // stays null.
        ReportMissingHostFunction(f.plain, f.address);
    }
    return true;
}

void AttachEleRecord(IKElementRecord* record) { CallHost<PFN_QVN_AttachEleRecord>(kAttach, record); }
void RemoveEleRecord(IKElementRecord* record) { CallHost<PFN_QVN_RemoveEleRecord>(kRemove, record); }
void GetEleRecord(const wchar_t* name, IKElementRecord** out) { CallHost<PFN_QVN_GetEleRecord>(kGet, name, out); }
void GetSysBlockRecord(uint32_t a, uint32_t b) { CallHost<PFN_QVN_GetSysBlockRecord>(kSysBlock, a, b); }
void AttachEleUtilRecord(void* p) { CallHost<PFN_QVN_PassPointer>(kAttachUtil, p); }
void RemoveEleUtilRecord(void* p) { CallHost<PFN_QVN_PassPointer>(kRemoveUtil, p); }
void RegisterModelNotify(void* p) { CallHost<PFN_QVN_PassPointer>(kNotify, p); }
void UnRegisterModelNotify(void* p) { CallHost<PFN_QVN_PassPointer>(kUnNotify, p); }

// With prefix "Foo", suffix "A" and argumentBytes 8, the lookup tries "FooA", then "_FooA@8"; each
// failure shows a message box and returns null.
void* BindHostProc(const char* library, const char* prefix, const char* suffix, int argumentBytes)
{
    char path[256];
    ModuleDirPath(path, 255, library, nullptr);
    HMODULE module = LoadLibraryA(path);
    char text[256];
    if (!module) {
        _snprintf(text, 255, "Unable to load %s", library);
        text[255] = 0;
        MessageBoxA(nullptr, text, "Initialization Error", MB_ICONERROR);
        return nullptr;
    }
    char name[256];
    _snprintf(name, 255, "%s%s", prefix, suffix);
    name[255] = 0;
    FARPROC p = GetProcAddress(module, name);
    if (!p) {
        _snprintf(name, 255, "_%s%s@%i", prefix, suffix, argumentBytes);
        name[255] = 0;
        p = GetProcAddress(module, name);
    }
    if (p) return reinterpret_cast<void*>(p);
    _snprintf(text, 255, "Unable to bind to %s in %s", prefix, library);
    text[255] = 0;
    MessageBoxA(nullptr, text, "Initialization Error", MB_ICONERROR);
    return nullptr;
}

void ModuleDirPath(char* out, int size, const char* fileName, const char* moduleName)
{
    if (size <= 0) return;
    ModulePath(out, size, moduleName);
    int cut = 0;
    // The search stops at index 1, so a leading backslash is never the cut; "C:\app\host.exe"
    // keeps "C:\app\" and then gets fileName appended, while a path with no backslash leaves only
    // fileName.
    for (int i = static_cast<int>(std::strlen(out)) - 1; i >= 1; --i)
        if (out[i] == '\\') {
            cut = i + 1;
            break;
        }
    out[cut] = 0;
    AppendCut(out, size, fileName);
}

void ModelDataPath(char* out, int size, const char* fileName, const char* moduleName)
{
    if (size <= 0) return;
    ModulePath(out, size, moduleName);
    int len = static_cast<int>(std::strlen(out));
    if (len <= 1) {
        out[0] = 0;
        return;
    }
    int found = 0, cut = 1;
    // Cuts after the second backslash from the end: "C:\app\bin\host.exe" becomes
    // "C:\app\Model_Data\" plus fileName; with fewer than two backslashes, only the first
    // character is kept.
    for (int i = len - 1; i >= 1; --i)
        if (out[i] == '\\' && ++found == 2) {
            cut = i + 1;
            break;
        }
    out[cut] = 0;
    AppendCut(out, size, "Model_Data\\");
    AppendCut(out, size, fileName);
}

void CopyDirPath(char* out, int size, const char* path)
{
    if (size <= 0) return;
    CopyCut(out, size, path);
    int cut = 0;
    for (int i = static_cast<int>(std::strlen(out)) - 1; i >= 1; --i)
        if (out[i] == '\\') {
            cut = i + 1;
            break;
        }
    out[cut] = 0;
}

void AppendPathPart(char* buffer, int size, const char* folder, const char* name)
{
    if (size <= 0) return;
    // When folder is the buffer itself, the part is appended in place.
    if (folder != buffer) CopyCut(buffer, size, folder);
    buffer[size - 1] = 0;
    size_t len = std::strlen(buffer);
    // When the buffer is full, there is no room for a separator or a name, so the text is left as
    // it is.
    if (len >= static_cast<size_t>(size - 1)) return;
    // "C:\data" and "a.txt" give "C:\data\a.txt"; a folder that already ends in either slash gets
    // no extra separator.
    if (len > 0 && buffer[len - 1] != '\\' && buffer[len - 1] != '/') {
        buffer[len++] = '\\';
        buffer[len] = 0;
    }
    AppendCut(buffer, size, name);
    buffer[size - 1] = 0;
}

// Each module's folder has storage of its own, computed on the first call for its handle that
// finds the module and kept, so that a text returned for one module stays valid when another
// is asked for. A handle that names no loaded module gives an empty text and is asked again
// next time: it may be loaded by then.
const char* GetModuleFolder(HMODULE module)
{
    struct Folder {
        HMODULE module;
        char text[2048];
    };
    static std::mutex s_Lock;
    // A list, because its elements never move, so texts already returned stay valid as more
    // folders are added.
    static std::list<Folder> s_Folders;
    std::lock_guard<std::mutex> lock(s_Lock);
    for (const Folder& f : s_Folders)
        if (f.module == module) return f.text;
    Folder found{module, {}};
    const DWORD n = GetModuleFileNameA(module, found.text, 2047);
    if (n == 0) return "";
    // GetModuleFileNameA returns 2047 when it truncates, so the terminator is placed at the last
    // slot.
    found.text[n < 2047 ? n : 2047] = 0;
    // Drops the file name and its backslash: "C:\app\x.dll" becomes "C:\app", with no trailing
    // separator.
    if (char* last = std::strrchr(found.text, '\\')) *last = 0;
    return s_Folders.emplace_back(found).text;
}

struct CFileWatcher::State {
    std::string path;
    struct stat status;
};

namespace {
void ReadStatus(const std::string& path, struct stat& status)
{
    // On failure the status is zeroed, so a missing file reads a modification time of 0; a file
    // that appears or disappears therefore counts as changed.
    if (path.empty() || stat(path.c_str(), &status) != 0) std::memset(&status, 0, sizeof status);
}
}  // namespace

CFileWatcher::CFileWatcher() : m_State(new State{}) { std::memset(&m_State->status, 0, sizeof m_State->status); }
CFileWatcher::~CFileWatcher() { delete m_State; }

void CFileWatcher::SetFile(const char* path)
{
    m_State->path = path ? path : "";
    ReadStatus(m_State->path, m_State->status);
}

bool CFileWatcher::HasChanged(bool update)
{
    if (m_State->path.empty()) return false;
    struct stat now;
    ReadStatus(m_State->path, now);
    // Only the modification time is compared.
    if (now.st_mtime == m_State->status.st_mtime) return false;
    // Without update, the old status is kept, so the next call reports the same change again.
    if (update) m_State->status = now;
    return true;
}

bool CFileWatcher::Check(const char* path)
{
    std::string p = path ? path : "";
    // A different path counts as a change and becomes the new baseline.
    if (p != m_State->path) {
        SetFile(path);
        return true;
    }
    return HasChanged(true);
}

}  // namespace qvn
