// Loading the host's service libraries by name, with the retry through the installation
// folder named by "qvndir", and the host objects they hand out.
#pragma once

#include <atomic>

#include "qvn/host.h"
#include "win32/win32.h"

namespace qvn {

bool IsAbsoluteModulePath(const char* moduleName);
HMODULE LoadModuleFile(const char* moduleName);
void* LoadHostModuleProc(const char* moduleName, const char* procName, bool quiet);
void ShowLoadErrorBox(const char* format, const char* moduleName, const char* procName);
const char* GetMessageCaption();
const char* MakeNarrowArgFormat(const char* format);
// The common object's query at slot 16: true when it answers 0 (false without the object).
bool IsCommonQueryClear();

// Fills the cache from the module's getter while it is null. Threads may ask together: each
// sees either null or a whole pointer, and the first object stored stays.
void* FetchHostInterface(std::atomic<void*>& cache, const char* moduleName, const char* procName, bool quiet);

// Switches the current directory for its own lifetime.
class CTempCurrentDir {
public:
    explicit CTempCurrentDir(const char* path);
    ~CTempCurrentDir();
    CTempCurrentDir(const CTempCurrentDir&) = delete;
    CTempCurrentDir& operator=(const CTempCurrentDir&) = delete;

private:
    wchar_t m_Saved[MAX_PATH];
};

namespace {
// Each source file keeps its own cache of the host objects it uses.
template <class Tag>
std::atomic<void*>& HostInterfaceCache()
{
    constinit static std::atomic<void*> cache{nullptr};
    return cache;
}
struct CommonObjectTag;
struct UserIOTag;
struct FilesAndFoldersTag;

template <class Tag>
inline void* GetCachedHostInterface(const char* moduleName, const char* procName, bool quiet)
{
    return FetchHostInterface(HostInterfaceCache<Tag>(), moduleName, procName, quiet);
}

inline ICommonObject* GetCommonObject()
{
    return static_cast<ICommonObject*>(
        GetCachedHostInterface<CommonObjectTag>("QVN_Common.dll", "QVN_GetCommonObject", false));
}

inline IQvnUserIO* GetUserIO()
{
    return static_cast<IQvnUserIO*>(GetCachedHostInterface<UserIOTag>("QVN_Common.dll", "GetIQvnUserIO", false));
}

inline IQvnFilesAndFolders* GetFilesAndFolders()
{
    return static_cast<IQvnFilesAndFolders*>(
        GetCachedHostInterface<FilesAndFoldersTag>("QVN_Common.dll", "GetIQvnFilesAndFolders", false));
}
}  // namespace

}  // namespace qvn
