#include "models/kit/datapath.h"

#include <stdexcept>

#include "foundation/module.h"

namespace qvn::kit {

namespace {

bool IsUncWord(std::wstring_view text)
{
    return text.size() >= 4 && (text[0] == L'U' || text[0] == L'u') && (text[1] == L'N' || text[1] == L'n') &&
           (text[2] == L'C' || text[2] == L'c') && text[3] == L'\\';
}

// The length of the part that names the drive or share ("D:", "\\srv\share"), after the
// long-path prefix when there is one ("\\?\D:", "\\?\UNC\srv\share"). The folder cuts stop
// there: above a drive or share there is no folder to go up to.
size_t RootLength(std::wstring_view path)
{
    constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
    size_t at = 0;
    bool share = false;
    if (path.substr(0, kLongPrefix.size()) == kLongPrefix) {
        at = kLongPrefix.size();
        if (IsUncWord(path.substr(at))) {
            at += 4;
            share = true;
        }
    } else if (path.substr(0, 2) == L"\\\\") {
        at = 2;
        share = true;
    }
    if (share) {
        const size_t server = path.find(L'\\', at);
        const size_t end = server == std::wstring_view::npos ? server : path.find(L'\\', server + 1);
        return end == std::wstring_view::npos ? path.size() : end;
    }
    return path.size() >= at + 2 && path[at + 1] == L':' ? at + 2 : at;
}

// Erases from the last backslash on; with none after the root there is nothing to cut at.
void CutAtLastBackslash(std::wstring& path, size_t root)
{
    const size_t at = path.rfind(L'\\');
    // Thrown with its own text: the runtimes' texts for a bad position differ.
    if (at == std::wstring::npos || at < root) throw std::out_of_range("invalid string position");
    path.erase(at);
}

}  // namespace

std::wstring LibraryDataPath(std::wstring_view modulePath, std::string_view fileName)
{
    const size_t last = modulePath.find_last_of(L'\\');
    std::wstring path(last == std::wstring_view::npos || last == 0 ? std::wstring_view() : modulePath.substr(0, last + 1));
    const size_t root = RootLength(path);
    CutAtLastBackslash(path, root);  // the library's folder
    CutAtLastBackslash(path, root);  // its parent
    path += L"\\Model_Data\\";
    for (char c : fileName) path += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return path;
}

std::wstring BuildModelDataPath(std::string_view fileName)
{
    return LibraryDataPath(ModuleFileName(ThisModule()), fileName);
}

}  // namespace qvn::kit
