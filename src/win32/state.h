// Internal state of the Win32 layer, shared by its source files.
#pragma once

#include "win32/host_control.h"
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qvnw {

struct Module {
    std::string path;      // Windows form in the ANSI code page: what the narrow calls give
    std::wstring widePath; // the same as the system holds it: what the wide calls give
    Exports exports;       // in-process module
    std::string realFile;  // empty for an in-process module
    void* dl = nullptr;
    int refs = 0;
};

struct State {
    std::recursive_mutex lock;
    std::map<std::string, std::unique_ptr<Module>> modules;  // key: upper-cased path
    Module image;
    std::string currentDir = "C:\\";
    std::vector<std::string> loadAttempts;
    std::map<std::string, std::string> files;  // key: upper-cased path
    std::vector<MessageBoxRecord> boxes;
    std::vector<int> boxAnswers;
    HWND activeWindow = nullptr;
    std::vector<DebugReport> reports;
    std::vector<int> reportAnswers;
    int breaks = 0;
    int heapCountdown = -1;
};

// The load log keeps the latest attempts only, so that a long-lived host does not grow it.
inline constexpr size_t kMaxLoadAttempts = 256;

State& state();
// As on Windows, each thread has its own last error.
DWORD& LastError();
std::string UpperPath(const std::string& path);
std::string Narrow(const std::wstring& text);
std::wstring Widen(const std::string& text);
// Gives the module both forms of its path, from the wide one or from the ANSI one.
void SetModulePath(Module& module, const std::wstring& winPath);
void SetModulePath(Module& module, const std::string& winPath);

}  // namespace qvnw
