// qvnhost: loads a model library into the stand-in host as the host does and prints what
// the host saw.
#include <cstdio>
#include <cstring>
#include <string>

#include "standin.h"

namespace {

std::string Narrow(const std::wstring& text)
{
    std::string r;
    for (wchar_t c : text) r += c < 128 ? static_cast<char>(c) : '?';
    return r;
}

int Usage()
{
    std::fprintf(stderr, "usage: qvnhost [--library FILE] [load]\n");
    return 2;
}

int Load(standin::Host& host, const std::string& library)
{
    HMODULE module = host.Load(library);
    std::printf("library %s\n", library.c_str());
    std::printf("loaded as %s\\%s: %s\n", standin::kModelsFolder,
                library.substr(library.find_last_of('/') + 1).c_str(), module ? "yes" : "no");
    if (!module) return 1;
    auto calls = host.CallCounts();
    std::printf("host functions called at load:%s\n", calls.empty() ? " none" : "");
    for (const auto& [name, n] : calls) std::printf("  %s x%d\n", name.c_str(), n);
    std::printf("records attached: %zu\n", host.Catalogue().size());
    for (const auto& e : host.CatalogueEvents())
        if (e.attached) std::printf("  %s\n", Narrow(e.name).c_str());
    for (const auto& box : qvnw::MessageBoxes())
        std::printf("message box [%s]: %s\n", box.caption.c_str(), box.text.c_str());
    for (const auto& a : host.Asserts())
        std::printf("report %s(%d) %s: %s\n", a.file.c_str(), a.line, a.hasKind ? a.kind.c_str() : "-", a.text.c_str());
    host.ClearRecords();
    host.Unload(module);
    std::printf("unloaded; records removed: %zu, left in the catalogue: %zu\n", host.CatalogueEvents().size(),
                host.Catalogue().size());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string library = QVN_DEFAULT_LIBRARY;
    std::string command = "load";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--library") && i + 1 < argc) library = argv[++i];
        else if (argv[i][0] == '-') return Usage();
        else command = argv[i];
    }
    standin::Host host;
    if (command == "load") return Load(host, library);
    return Usage();
}
