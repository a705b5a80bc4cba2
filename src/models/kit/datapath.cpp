#include "models/kit/datapath.h"

#include <stdexcept>

#include "foundation/module.h"

namespace qvn::kit {

namespace {

// Erases from the last backslash on; with none there is nothing to cut at.
void CutAtLastBackslash(std::wstring& path)
{
    const size_t at = path.rfind(L'\\');
    // Thrown with its own text: the runtimes' texts for a bad position differ.
    if (at == std::wstring::npos) throw std::out_of_range("invalid string position");
    path.erase(at);
}

}  // namespace

std::wstring LibraryDataPath(std::wstring_view modulePath, std::string_view fileName)
{
    const size_t last = modulePath.find_last_of(L'\\');
    std::wstring path(last == std::wstring_view::npos || last == 0 ? std::wstring_view() : modulePath.substr(0, last + 1));
    CutAtLastBackslash(path);  // the library's folder
    CutAtLastBackslash(path);  // its parent
    path += L"\\Model_Data\\";
    for (char c : fileName) path += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

std::wstring BuildModelDataPath(std::string_view fileName)
{
    return LibraryDataPath(ModuleFileName(ThisModule()), fileName);
}

}  // namespace qvn::kit
