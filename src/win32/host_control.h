// What the stand-in host controls of the Win32 layer: which modules exist at which
// Windows-form paths and what each exports, the process image and current directory,
// and the answers of message boxes and debug reports, which are all recorded.
#pragma once

#include "win32/win32.h"

#ifndef _WIN32
#include <string>
#include <vector>
#include <utility>

namespace qvnw {

#define QVN_W32_API __attribute__((visibility("default")))

using Exports = std::vector<std::pair<std::string, void*>>;

// The executable's path; its folder is searched first for bare module names.
QVN_W32_API void SetProcessImage(const std::string& winPath);
// A module the host provides in-process, with its exports under the given names.
QVN_W32_API void DefineModule(const std::string& winPath, const Exports& exports);
// A real shared object placed at a Windows-form path; loading it runs its static initialisers.
QVN_W32_API void DefineModuleFile(const std::string& winPath, const std::string& realPath);
// The same at a path given as the system holds it, which may name characters that the ANSI
// code page lacks: the narrow calls give those as '?', the wide calls give the path itself.
QVN_W32_API void DefineModuleFile(const std::wstring& winPath, const std::string& realPath);
QVN_W32_API void RemoveModule(const std::string& winPath);
// Forgets every module but the ones still loaded from files, and resets the current directory.
QVN_W32_API void ResetModules();
QVN_W32_API std::string CurrentDirectory();
QVN_W32_API bool IsLoaded(const std::string& winPath);
QVN_W32_API std::vector<std::string> LoadAttempts();

// A file at a Windows-form path with its bytes as stored (line ends included).
QVN_W32_API void DefineFile(const std::string& winPath, const std::string& contents);
QVN_W32_API void RemoveFile(const std::string& winPath);
QVN_W32_API void ResetFiles();

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    unsigned flags;
};
QVN_W32_API std::vector<MessageBoxRecord> MessageBoxes();
QVN_W32_API void ClearMessageBoxes();
// Answers given to the next boxes, in order; an empty script answers IDOK.
QVN_W32_API void ScriptMessageBoxAnswers(const std::vector<int>& answers);
QVN_W32_API void SetActiveWindow(HWND window);

struct DebugReport {
    int type;
    std::wstring file;
    int line;
    std::wstring text;
};
QVN_W32_API std::vector<DebugReport> DebugReports();
QVN_W32_API void ClearDebugReports();
// 0 goes on (Ignore), 1 asks for a debugger break (Retry); an empty script answers 0.
QVN_W32_API void ScriptDebugReportAnswers(const std::vector<int>& answers);
QVN_W32_API int DebugBreaks();

// The name that GetComputerNameA answers; empty makes it fail.
QVN_W32_API void SetComputerName(const std::string& name);

// The next n allocations through the debug heap succeed, the one after fails; -1 never fails.
QVN_W32_API void FailDebugHeapAfter(int n);
// The same for task memory, BSTRs and stream memory.
QVN_W32_API void FailComAllocAfter(int n);

}  // namespace qvnw
#endif
