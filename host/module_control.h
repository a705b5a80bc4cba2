// How the stand-in host places its modules and files. Natively the project's Win32 layer
// defines them in-process at their Windows-form paths; on Windows the modules are real DLLs
// built next to the executable (host/modules) and the files are real files, so the same
// calls serve a module's exports to its DLL and write the file where the installation is.
#pragma once

#include "win32/host_control.h"

#ifdef _WIN32
#include <string>
#include <utility>
#include <vector>

namespace qvnw {

using Exports = std::vector<std::pair<std::string, void*>>;

// Serves the exports to the module's DLL (its others answer as if absent from the host).
void DefineModule(const std::string& winPath, const Exports& exports);
// Forgets what was served to the module.
void RemoveModule(const std::string& winPath);
void ResetModules();
// A real file in the installation; RemoveFile and ResetFiles delete what DefineFile wrote.
void DefineFile(const std::string& winPath, const std::string& contents);
void RemoveFile(const std::string& winPath);
void ResetFiles();

}  // namespace qvnw
#endif

namespace standin {

// Where the stand-in's installation (C:\QVN natively) really is: on Windows the folder above
// the executable's bin folder.
std::string InstallFolder();
#ifdef _WIN32
// A Windows-form path of the installation, where it really is; empty for a path outside it.
std::string InstalledPath(const std::string& winPath);
// Copies a file to its place unless the same one is there already; false if it cannot.
bool CopyInto(const std::string& from, const std::string& to);
#endif

}  // namespace standin
