#include "cmd_extract.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#ifdef __linux__
#  include <unistd.h>
#endif

#include "components.h"
#include "host_element.h"
#include "host_params.h"
#include "instance_params.h"
#include "netlist_builder.h"
#include "qvnmath.h"

namespace standin {

namespace {

std::string ProgramFolder()
{
    std::string p;
#ifdef __linux__
    char path[4096] = {};
    // When readlink fails it returns -1, so the path stays empty and the folder falls back to "."
    // below; "a/b/tool" gives "a/b".
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    p.assign(path, n > 0 ? static_cast<size_t>(n) : 0);
#endif
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

void PlaceExtractMap()
{
    std::ifstream in(ProgramFolder() + "/Extract_map.txt", std::ios::binary);
    // A missing map file is skipped silently.
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
#ifdef _WIN32
    (void)text;  // on Windows the map is a real file next to the executable already
#else
    // Off Windows, the file's bytes are defined with qvnw::DefineFile at a backslash path under
    // kBinFolder.
    qvnw::DefineFile(std::string(kBinFolder) + "\\Extract_map.txt", text.str());
#endif
}

std::string HResult(HRESULT hr)
{
    if (hr == S_OK) return "S_OK";
    if (hr == S_FALSE) return "S_FALSE";
    char buffer[16];
    // Any other code is printed in hex; E_FAIL prints as 0x80004005, which fits the buffer with
    // room to spare.
    std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(hr));
    return buffer;
}

IKElementRecord* Attached(const Host& host, const std::string& name)
{
    for (IKElementRecord* r : host.Catalogue()) {
        const wchar_t* n = nullptr;
        // Returns the first record whose UTF-8 name matches, or null when none does.
        if (SUCCEEDED(r->GetName(&n)) && Utf8(n) == name) return r;
    }
    return nullptr;
}

// What the host's net extractors were given, for those that wrote a circuit.
void PrintExtractors(const MathLibrary& math)
{
    for (const auto& e : math.Extractors()) {
        if (e->Writes() == 0) continue;
        std::string levels;
        // Each level gets a leading space, so levels 1 and 2 print as " 1 2" after "level".
        for (int32_t level : e->WriteLevels()) levels.append(" ").append(std::to_string(level));
        std::printf("extractor kind %d: %zu frequencies, %zu points, written at level%s\n", e->Kind(),
                    e->Frequencies().size(), e->Points().size(), levels.c_str());
    }
}

void PrintReports(const Host& host, const HostElement& element)
{
    for (const auto& m : element.Posted())
        std::printf("posted kind %d code %d: %s\n", m.kind, m.code, Utf8(m.text.c_str()).c_str());
    for (const auto& m : element.Reports())
        std::printf("element %s%s: %s\n", m.warning ? "warning" : "error", m.fatal ? " (fatal)" : "",
                    Utf8(m.text.c_str()).c_str());
#ifndef _WIN32  // recorded by the project's Win32 layer only
    for (const auto& box : qvnw::MessageBoxes())
        std::printf("message box [%s]: %s\n", box.caption.c_str(), box.text.c_str());
#endif
    for (const auto& a : host.Asserts())
        std::printf("report %s(%d) %s: %s\n", a.file.c_str(), a.line, a.hasKind ? a.kind.c_str() : "-", a.text.c_str());
}

}  // namespace

int Extract(Host& host, LeafModels& leaves, const std::string& library, const std::string& place, const std::string& name,
            const std::vector<double>& frequencies, int32_t level, std::optional<int32_t> aliasFlags)
{
    MathLibrary math;
    math.Install();
    PlaceExtractMap();
    RecordingBuilder builder;
    CountedObject callback;
    // hr stays E_FAIL when no model is created, so a missing record or failed setup still ends
    // with exit code 1.
    HRESULT hr = E_FAIL;
    ULONG left = 0;
    HMODULE module = host.Load(library, place);
    if (!module) {
        std::fprintf(stderr, "cannot load %s\n", library.c_str());
        return 1;
    }
    {
        IKElementRecord* r = Attached(host, name);
        HostElement element;
        // The alias-flags property is set only when the caller gives flags.
        if (aliasFlags) element.SetProperty("AliasFlags", *aliasFlags);
        const wchar_t* instance = nullptr;
        element.GetName(&instance);
        HostParamList params;
        std::string error;
        void* out = nullptr;
        if (!r) {
            std::fprintf(stderr, "no element %s in the library\n", name.c_str());
        } else if (!FillDefaultParams(r, instance, params, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
        } else if (r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out) != S_OK || !out) {
            std::fprintf(stderr, "cannot create %s\n", name.c_str());
        } else {
            auto* model = static_cast<IKElectModel*>(out);
            const auto sweep = MakeSweep(frequencies);
            if (auto* aggregate = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4)) {
                // The result of InitStructure is ignored here, and Initialize then overwrites hr.
                aggregate->InitStructure(&params);
                aggregate->Release();
            }
            hr = model->Initialize(sweep.get(), &params, &element);
            std::printf("initialised: %s\n", HResult(hr).c_str());
            if (auto* extract = Query<IKExtract_Model>(model, qvn::kIID_IKExtract_Model)) {
                // When the model cannot be extracted, hr keeps the result of Initialize.
                hr = extract->ExtractModel(&builder, level, &callback);
                extract->Release();
                std::printf("extracted at level %d: %s\n", level, HResult(hr).c_str());
            } else {
                std::printf("the model cannot be extracted\n");
            }
            for (const auto& line : builder.Log()) std::printf("%s\n", line.c_str());
            PrintExtractors(math);
            PrintReports(host, element);
            // left stays 0 when no model was created.
            left = model->Release();
        }
    }
    host.Unload(module);
    std::printf("released: %u model references left; references left on builder %d, callback %d, "
                "extractors %d, leaf models %d\n",
                static_cast<unsigned>(left), builder.RefCount(), callback.RefCount(), math.Referenced(),
                leaves.Referenced());
    const bool clean = left == 0 && builder.RefCount() == 0 && callback.RefCount() == 0 && math.Referenced() == 0 &&
                       leaves.Referenced() == 0;
    return hr == S_OK && clean ? 0 : 1;
}

}  // namespace standin
