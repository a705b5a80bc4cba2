#include "module_control.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include "modules/served.h"
#include "standin.h"

namespace standin {

#ifdef _WIN32
std::string InstallFolder()
{
    char path[MAX_PATH] = {};
    // The buffer starts zeroed and one character is held back, so the path stays terminated even
    // if it is cut short.
    GetModuleFileNameA(nullptr, path, MAX_PATH - 1);
    std::string p = path;
    p.erase(p.find_last_of('\\'));  // the executable's folder, bin
    // For example, C:\Q\bin\host.exe becomes C:\Q\bin after the erase and C:\Q here.
    return p.substr(0, p.find_last_of('\\'));
}

std::string InstalledPath(const std::string& winPath)
{
    const std::string root = kInstallFolder;
    // The path must be longer than the root and have a backslash right after it, so a folder whose
    // name only starts with the root's name is rejected. The prefix is compared without regard to
    // case, and the rest, leading backslash included, is appended to the real folder.
    if (winPath.size() > root.size() && winPath[root.size()] == '\\' &&
        _strnicmp(winPath.c_str(), root.c_str(), root.size()) == 0)
        return InstallFolder() + winPath.substr(root.size());
    return {};
}

bool CopyInto(const std::string& from, const std::string& to)
{
    namespace fs = std::filesystem;
    std::error_code e;
    const fs::path source(from), target(to);
    // Every filesystem call uses the error_code overload, so a missing target or source makes
    // these tests false instead of throwing.
    if (fs::equivalent(source, target, e)) return true;
    // A copy as large as the file and not older than it is the same library.
    if (fs::exists(target, e) && fs::file_size(target, e) == fs::file_size(source, e) &&
        fs::last_write_time(target, e) >= fs::last_write_time(source, e))
        return true;
    // The target's folders are created first, and overwrite_existing replaces a copy that differs
    // in size or is older.
    fs::create_directories(target.parent_path(), e);
    return fs::copy_file(source, target, fs::copy_options::overwrite_existing, e);
}
#else
std::string InstallFolder() { return kInstallFolder; }
#endif

}  // namespace standin

#ifdef _WIN32
namespace qvnw {
namespace {

struct ServedModule {
    HMODULE module;
    PFN_StandinServe serve;
};

std::map<std::string, ServedModule>& ServedModules()
{
    static std::map<std::string, ServedModule> modules;
    return modules;
}

// The module's DLL where the installation has it, loaded once.
ServedModule& Module(const std::string& winPath)
{
    // The resolved path is the cache key, so two spellings of the same installed path share one
    // loaded module.
    const std::string path = standin::InstalledPath(winPath);
    if (path.empty()) throw std::runtime_error("the host has no module at " + winPath);
    auto& modules = ServedModules();
    auto it = modules.find(path);
    if (it != modules.end()) return it->second;
    HMODULE m = LoadLibraryA(path.c_str());
    auto serve = m ? reinterpret_cast<PFN_StandinServe>(reinterpret_cast<void*>(GetProcAddress(m, "StandinServe")))
                   : nullptr;
    // A DLL that loads but has no StandinServe export is reported the same way as one that does
    // not load.
    if (!serve) throw std::runtime_error("the host module " + path + " is missing");
    return modules.emplace(path, ServedModule{m, serve}).first->second;
}

std::set<std::string>& WrittenFiles()
{
    static std::set<std::string> files;
    return files;
}

}  // namespace

void DefineModule(const std::string& winPath, const Exports& exports)
{
    ServedModule& m = Module(winPath);
    // The null call empties the table first, so only the exports in this list are forwarded
    // afterwards.
    m.serve(nullptr, nullptr);
    for (const auto& [name, function] : exports) m.serve(name.c_str(), function);
}

void RemoveModule(const std::string& winPath) { Module(winPath).serve(nullptr, nullptr); }

void ResetModules()
{
    // Only modules loaded through Module so far are cleared. Others are not loaded here.
    for (auto& [path, m] : ServedModules()) m.serve(nullptr, nullptr);
}

void DefineFile(const std::string& winPath, const std::string& contents)
{
    const std::string path = standin::InstalledPath(winPath);
    if (path.empty()) throw std::runtime_error("the host has no file at " + winPath);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const bool written = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    // The file is closed even when the write fell short, and only a complete write is recorded for
    // later deletion.
    if (std::fclose(f) != 0 || !written) throw std::runtime_error("cannot write " + path);
    WrittenFiles().insert(path);
}

void RemoveFile(const std::string& winPath)
{
    const std::string path = standin::InstalledPath(winPath);
    // The path is deleted only if DefineFile wrote it, so a file outside the set is left in place.
    if (WrittenFiles().erase(path)) std::remove(path.c_str());
}

void ResetFiles()
{
    for (const auto& path : WrittenFiles()) std::remove(path.c_str());
    WrittenFiles().clear();
}

}  // namespace qvnw
#endif
