// The binding of the host's element-factory library and the path helpers beside it.
#pragma once

#include <string>

#include "qvn/host.h"
#include "qvn/record.h"
#include "win32/win32.h"

namespace qvn {

bool BindHostFactory();
bool ReportMissingHostFunction(const char* name, void* address);

// Each calls the host function, binding the set first while it is unbound; an unbound
// function makes the call do nothing.
void AttachEleRecord(IKElementRecord* record);
void RemoveEleRecord(IKElementRecord* record);
void GetEleRecord(const wchar_t* name, IKElementRecord** out);
void GetSysBlockRecord(uint32_t a, uint32_t b);
void AttachEleUtilRecord(void* p);
void RemoveEleUtilRecord(void* p);
void RegisterModelNotify(void* p);
void UnRegisterModelNotify(void* p);

void* BindHostProc(const char* library, const char* prefix, const char* suffix, int argumentBytes);

void ModuleDirPath(char* out, int size, const char* fileName, const char* moduleName);
void ModelDataPath(char* out, int size, const char* fileName, const char* moduleName);
void CopyDirPath(char* out, int size, const char* path);
void AppendPathPart(char* buffer, int size, const char* folder, const char* name);

// The folder of the module's file without a trailing backslash; a null handle means the host
// executable. A found folder is kept for its handle; a handle that names no loaded module
// gives an empty text.
const char* GetModuleFolder(HMODULE module);

// Watches one file's modification time.
class CFileWatcher {
public:
    CFileWatcher();
    ~CFileWatcher();
    CFileWatcher(const CFileWatcher&) = delete;
    CFileWatcher& operator=(const CFileWatcher&) = delete;
    void SetFile(const char* path);
    bool HasChanged(bool update);
    bool Check(const char* path);

private:
    struct State;
    State* m_State;
};

}  // namespace qvn
