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
    std::fprintf(stderr, "usage: qvnhost [--library FILE] [load | list]\n");
    return 2;
}

std::string Text(const wchar_t* text) { return text ? Narrow(text) : std::string(); }

// The catalogue: name, category levels, ports and description of every record the library attached.
int List(standin::Host& host, const std::string& library)
{
    const size_t builtIn = host.Catalogue().size();
    HMODULE module = host.Load(library);
    if (!module) {
        std::fprintf(stderr, "cannot load %s\n", library.c_str());
        return 1;
    }
    std::printf("%-8s %-40s %5s  %s\n", "name", "category", "ports", "description");
    for (size_t i = builtIn; i < host.Catalogue().size(); ++i) {
        IKElementRecord* r = host.Catalogue()[i];
        const wchar_t* name = nullptr;
        const wchar_t* description = nullptr;
        int32_t depth = -1, nodes = 0;
        r->GetName(&name);
        r->GetDescription(&description);
        r->GetCategoryDepth(&depth);
        r->GetNumbNodes(&nodes);
        std::string category;
        for (int32_t level = 0; level < depth; ++level) {
            const wchar_t* text = nullptr;
            r->GetCategory(level, &text);
            category += (level ? "\\" : "") + Text(text);
        }
        std::printf("%-8s %-40s %5d  %s\n", Text(name).c_str(), category.c_str(), nodes, Text(description).c_str());
    }
    std::printf("%zu records\n", host.Catalogue().size() - builtIn);
    host.Unload(module);
    return 0;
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
    if (command == "list") return List(host, library);
    return Usage();
}
