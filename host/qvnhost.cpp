// qvnhost: loads a model library into the stand-in host as the host does and prints what
// the host saw.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd_extract.h"
#include "components.h"
#include "host_element.h"
#include "host_params.h"
#include "instance_params.h"
#include "leaf_models.h"
#include "qvn/aggregate.h"
#include "qvn/paramdef.h"
#include "standin.h"

// Receives the words after "transform" unparsed, together with the module, which is null when
// loading failed.
int RunTransform(standin::Host& host, HMODULE library, const std::vector<std::string>& args);

namespace {

// The upper bound on N in a START:STOP:N sweep.
constexpr int32_t kMaxSweepPoints = 1000000;
// A flattened walk longer than this is taken for a walk that never ends.
constexpr int kMaxComponents = 100000;
// ShowRecordValues asks for this many category levels, whatever depth the record itself reports,
// so levels beyond that depth show how the record answers out-of-range questions.
constexpr int32_t kDepth = 6;

using standin::Utf8;

// A null text is told apart from an empty one. Texts here are built by appending: GCC 12 takes
// "literal" + std::string for an overlapping copy when optimising.
std::string Quoted(const wchar_t* text)
{
    if (!text) return "(null)";
    std::string quoted = "\"";
    quoted += Utf8(text);
    quoted += '"';
    return quoted;
}

// The shortest text that reads back to the same double.
std::string Real(double v)
{
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

std::string Hex(uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(v));
    return buffer;
}

// Any code other than S_OK and S_FALSE prints as the hexadecimal form of its 32 bits.
std::string Result(HRESULT hr)
{
    if (hr == S_OK) return "S_OK";
    if (hr == S_FALSE) return "S_FALSE";
    return Hex(static_cast<uint32_t>(hr));
}

// Every separator splits, so "a::b" gives "a", "" and "b", and an empty text gives one empty part;
// the views point into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// A frequency the host would sweep over: zero (DC) or above.
bool AreFrequencies(const std::vector<double>& points)
{
    // Written as !(f >= 0.0) so that a NaN is rejected along with negative values.
    for (double f : points)
        if (!(f >= 0.0)) return false;
    return true;
}

// "F1,F2,..." or "START:STOP:N", N points from START to STOP; no negative frequency.
std::optional<std::vector<double>> ParseSweep(const std::string& spec)
{
    std::vector<double> points;
    const auto range = Split(spec, ':');
    // With no colon, the whole text is read as a list of reals.
    if (range.size() == 1) {
        if (!standin::ParseReals(spec, points) || !AreFrequencies(points)) return std::nullopt;
        return points;
    }
    double start = 0.0, stop = 0.0;
    int32_t n = 0;
    // Exactly three fields are needed: "1e9:2e9" alone is rejected.
    if (range.size() != 3 || !standin::ParseReal(range[0], start) || !standin::ParseReal(range[1], stop))
        return std::nullopt;
    const char* end = range[2].data() + range[2].size();
    auto [ptr, ec] = std::from_chars(range[2].data(), end, n);
    // N must be read whole, so "3x" is rejected, as is a negative START or STOP.
    if (ec != std::errc() || ptr != end || n < 1 || n > kMaxSweepPoints || !AreFrequencies({start, stop}))
        return std::nullopt;
    for (int32_t k = 0; k < n; ++k)
        points.push_back(n == 1 ? start : k == n - 1 ? stop : start + (stop - start) * k / (n - 1));
    return points;
}

using standin::Query;

// An element's integer property as the user writes it: decimal, or hexadecimal after "0x".
std::optional<int32_t> ParseFlags(std::string_view text)
{
    int base = 10;
    // Needing more than two characters keeps a bare "0x" decimal, and it is then rejected because
    // the parse stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    // A value that does not fit in 32 unsigned bits sets ec and is rejected.
    auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    // Keeps the same 32 bits, so "0xFFFFFFFF" gives -1.
    return static_cast<int32_t>(value);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: qvnhost [--library FILE] [load | list | show NAME |\n"
                 "               run NAME [--sweep F1,F2,... | --sweep START:STOP:N] |\n"
                 "               extract NAME [--level L] [--sweep ...] [--alias-flags N] |\n"
                 "               transform DEF [--id ID] [--param NAME=VALUE ...] [--sim VORAN|HSpice]]\n"
                 "       --place WINPATH: the Windows path at which the host finds the library\n");
    // Bad command lines exit with 2, the same code as an unreadable sweep.
    return 2;
}

// What the library told the host and the user besides its return values.
void PrintHostReports(const standin::Host& host)
{
#ifndef _WIN32
    // Message boxes are recorded by the project's Win32 layer only; on Windows they are real.
    for (const auto& box : qvnw::MessageBoxes())
        std::printf("message box [%s]: %s\n", box.caption.c_str(), box.text.c_str());
#endif
    for (const auto& m : host.UserMessages())
        std::printf("user message [%s]: %s\n", m.hasCaption ? Utf8(m.caption.c_str()).c_str() : "(null)",
                    Utf8(m.text.c_str()).c_str());
    for (const auto& m : host.Messages()) std::printf("host message: %s\n", m.c_str());
    for (const auto& a : host.Asserts())
        std::printf("report %s(%d) %s: %s\n", a.file.c_str(), a.line, a.hasKind ? a.kind.c_str() : "-", a.text.c_str());
}

// The library to load: a real file and the Windows path at which the host finds it.
struct Library {
    std::string file;
    std::string place;
};

// A loaded library, unloaded at the end of the command.
class Loaded {
public:
    Loaded(standin::Host& host, const Library& library)
        : m_Host(host), m_Module(host.Load(library.file, library.place))
    {
        if (!m_Module) std::fprintf(stderr, "cannot load %s\n", library.file.c_str());
    }
    ~Loaded()
    {
        if (m_Module) m_Host.Unload(m_Module);
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    explicit operator bool() const { return m_Module != nullptr; }
    HMODULE Module() const { return m_Module; }

private:
    standin::Host& m_Host;
    HMODULE m_Module;
};

// A record that the library attached, by its element name.
IKElementRecord* FindRecord(const standin::Host& host, const std::string& name)
{
    for (IKElementRecord* r : host.Catalogue()) {
        const wchar_t* n = nullptr;
        // The first record whose UTF-8 name matches exactly wins; a record whose GetName fails is
        // skipped.
        if (SUCCEEDED(r->GetName(&n)) && Utf8(n) == name) return r;
    }
    std::fprintf(stderr, "no element %s in the library\n", name.c_str());
    return nullptr;
}

// The catalogue: name, category levels, ports and description of every record the library attached.
int List(standin::Host& host, const Library& library)
{
    // Counted before loading, so that only the records the library attached are listed.
    const size_t builtIn = host.Catalogue().size();
    Loaded loaded(host, library);
    if (!loaded) return 1;
    std::printf("%-8s %-40s %5s  %s\n", "name", "category", "ports", "description");
    for (size_t i = builtIn; i < host.Catalogue().size(); ++i) {
        IKElementRecord* r = host.Catalogue()[i];
        const wchar_t* name = nullptr;
        const wchar_t* description = nullptr;
        // If GetCategoryDepth fails, depth stays -1 and the category is printed empty.
        int32_t depth = -1, nodes = 0;
        r->GetName(&name);
        r->GetDescription(&description);
        r->GetCategoryDepth(&depth);
        r->GetNumbNodes(&nodes);
        std::string category;
        for (int32_t level = 0; level < depth; ++level) {
            const wchar_t* text = nullptr;
            r->GetCategory(level, &text);
            // Levels are joined with backslashes, so "A" and "B" print as A\B.
            if (level) category += '\\';
            category += Utf8(text);
        }
        std::printf("%-8s %-40s %5d  %s\n", Utf8(name).c_str(), category.c_str(), nodes, Utf8(description).c_str());
    }
    std::printf("%zu records\n", host.Catalogue().size() - builtIn);
    return 0;
}

int Load(standin::Host& host, const Library& library)
{
    // Loads and unloads by hand rather than through Loaded, so the unload can come after the
    // records are cleared.
    HMODULE module = host.Load(library.file, library.place);
    std::printf("library %s\n", library.file.c_str());
    std::printf("loaded as %s: %s\n", library.place.c_str(), module ? "yes" : "no");
    if (!module) return 1;
    auto calls = host.CallCounts();
    std::printf("host functions called at load:%s\n", calls.empty() ? " none" : "");
    for (const auto& [name, n] : calls) std::printf("  %s x%d\n", name.c_str(), n);
    std::printf("records attached: %zu\n", host.Catalogue().size());
    for (const auto& e : host.CatalogueEvents())
        if (e.attached) std::printf("  %s\n", Utf8(e.name.c_str()).c_str());
    PrintHostReports(host);
    // Cleared before the unload, so the event count printed afterwards is reported as the records
    // the unload removed.
    host.ClearRecords();
    host.Unload(module);
    std::printf("unloaded; records removed: %zu, left in the catalogue: %zu\n", host.CatalogueEvents().size(),
                host.Catalogue().size());
    return 0;
}

// "label: value", or the failure of the getter that should have given it.
void Field(const char* label, HRESULT hr, const std::string& value)
{
    // A failed getter prints "(failed CODE)" in place of its value.
    std::printf("  %s: %s\n", label, SUCCEEDED(hr) ? value.c_str() : ("(failed " + Result(hr) + ")").c_str());
}

const char* TypeName(int32_t type)
{
    static const char* const names[] = {"Real",       "Complex",   "Integer",     "String",
                                        "ElementName", "DataModel", "InfoString",  "end marker",
                                        "Enumeration", "RealVector", "FileName"};
    // Any type outside 0 to 10 prints as "?".
    return type >= 0 && type < 11 ? names[type] : "?";
}

void ShowRecordValues(IKElementRecord* r)
{
    const wchar_t* text = nullptr;
    int32_t v = 0, w = 0;
    HRESULT hr = r->GetName(&text);
    Field("name", hr, Quoted(text));
    hr = r->GetCategoryDepth(&v);
    Field("category depth", hr, std::to_string(v));
    for (int32_t level = 0; level < kDepth; ++level) {
        // Text is reset before each getter, so one that writes nothing prints (null) rather than
        // the previous field's text.
        text = nullptr;
        hr = r->GetCategory(level, &text);
        Field(("category " + std::to_string(level)).c_str(), hr, Quoted(text));
    }
    text = nullptr;
    hr = r->GetSymbolName(&text);
    Field("symbol", hr, Quoted(text));
    text = nullptr;
    hr = r->GetDescription(&text);
    Field("description", hr, Quoted(text));
    text = nullptr;
    hr = r->GetVendor(&text);
    Field("vendor", hr, Quoted(text));
    hr = r->GetNumbNodes(&v);
    Field("nodes", hr, std::to_string(v));
    hr = r->GetElementType(&v);
    Field("element type", hr, std::to_string(v));
    hr = r->GetElementFlags(&v);
    Field("element flags", hr, Hex(static_cast<uint32_t>(v)));
    hr = r->GetAuxKind(&v);
    Field("aux kind", hr, std::to_string(v));
    hr = r->GetAuxValue(&v);
    Field("aux value", hr, std::to_string(v));
    hr = r->GetAuxPair(&v, &w);
    // Both halves of the pair print on one line, or one failure for the pair.
    Field("aux pair", hr, std::to_string(v) + " " + std::to_string(w));
    text = nullptr;
    hr = r->GetTag(&text);
    Field("tag", hr, Quoted(text));
    if (auto* r2 = Query<IKElementRecord2>(r, qvn::kIID_IKElementRecord2)) {
        text = nullptr;
        hr = r2->GetComment(&text);
        Field("comment", hr, Quoted(text));
        // The reference the query added is released once the comment is read.
        r2->Release();
    } else {
        std::printf("  comment: (no IKElementRecord2)\n");
    }
}

// "title: count", or the failure of the count.
bool Heading(const char* title, HRESULT hr, int32_t count)
{
    if (FAILED(hr)) std::printf("%s: (failed %s)\n", title, Result(hr).c_str());
    else std::printf("%s: %d\n", title, count);
    return SUCCEEDED(hr);
}

void ShowParamDefs(IKElementRecord* r)
{
    int32_t n = 0;
    HRESULT hr = r->GetNumbParamDefs(&n);
    // If the count fails, nothing more is asked of the definitions.
    if (!Heading("parameter definitions", hr, n)) return;
    for (int32_t i = 0; i < n; ++i) {
        IKParamDef* def = nullptr;
        hr = r->GetParamDef(i, &def);
        // A failed or null definition prints its index and code, and the loop goes on to the next
        // one.
        if (FAILED(hr) || !def) {
            std::printf("  [%d] (failed %s)\n", i, Result(hr).c_str());
            continue;
        }
        const wchar_t *name = nullptr, *defaultText = nullptr, *description = nullptr;
        int32_t unit = 0, type = 0, flags = 0, enums = 0;
        // These results are not checked; a getter that writes nothing leaves null texts and zero
        // numbers.
        def->GetName(&name);
        def->GetDefault(&defaultText);
        def->GetDescription(&description);
        def->GetUnitType(&unit);
        def->GetType(&type);
        def->GetFlags(&flags);
        def->GetNumbEnums(&enums);
        std::printf("  [%d] %s type %d (%s) unit %d flags %s default %s description %s enums %d\n", i,
                    Quoted(name).c_str(), type, TypeName(type), unit, Hex(static_cast<uint32_t>(flags)).c_str(),
                    Quoted(defaultText).c_str(), Quoted(description).c_str(), enums);
        for (int32_t k = 0; k < enums; ++k) {
            const wchar_t* choice = nullptr;
            hr = def->GetEnumName(k, &choice);
            std::printf("    enum %d: %s\n", k, SUCCEEDED(hr) ? Quoted(choice).c_str() : Result(hr).c_str());
        }
    }
}

void ShowOpPoints(IKElementRecord* r)
{
    // Operating points come only through the third record interface; without it the section says
    // so and stops.
    auto* r3 = Query<IKElementRecord3>(r, qvn::kIID_IKElementRecord3);
    if (!r3) {
        std::printf("operating points: (no IKElementRecord3)\n");
        return;
    }
    int32_t n = 0;
    const HRESULT hr = r3->GetNumbOpPoints(&n);
    const bool counted = Heading("operating points", hr, n);
    // When the count failed, no point is asked for, but the reference is still released below.
    for (int32_t i = 0; counted && i < n; ++i) {
        const wchar_t* name = nullptr;
        int32_t value = 0, flags = 0;
        const HRESULT a = r3->GetOpPointName(i, &name);
        const HRESULT b = r3->GetOpPointValue(i, &value);
        const HRESULT c = r3->GetOpPointFlags(i, &flags);
        // A point prints as failed if any of its three getters fails, with all three codes shown.
        if (FAILED(a) || FAILED(b) || FAILED(c))
            std::printf("  [%d] (failed %s %s %s)\n", i, Result(a).c_str(), Result(b).c_str(), Result(c).c_str());
        else
            std::printf("  [%d] %s value %d flags %s\n", i, Quoted(name).c_str(), value,
                        Hex(static_cast<uint32_t>(flags)).c_str());
    }
    r3->Release();
}

void ShowInternalNames(IKElementRecord* r)
{
    int32_t n = 0;
    HRESULT hr = r->GetNumbInternalNames(&n);
    if (!Heading("internal names", hr, n)) return;
    for (int32_t i = 1; i <= n; ++i) {  // numbered from 1
        const wchar_t* name = nullptr;
        hr = r->GetInternalName(i, &name);
        std::printf("  [%d] %s\n", i, SUCCEEDED(hr) ? Quoted(name).c_str() : ("(failed " + Result(hr) + ")").c_str());
    }
}

int Show(standin::Host& host, const Library& library, const std::string& name)
{
    Loaded loaded(host, library);
    if (!loaded) return 1;
    IKElementRecord* r = FindRecord(host, name);
    if (!r) return 1;
    std::printf("record %s\n", name.c_str());
    // The sections are printed in this order, then whatever the host recorded while they ran.
    ShowRecordValues(r);
    ShowParamDefs(r);
    ShowOpPoints(r);
    ShowInternalNames(r);
    PrintHostReports(host);
    return 0;
}

// The values at every point, or nothing when the parameter was not given at any.
std::optional<std::string> Values(const standin::CapturedParam& p)
{
    if (standin::IsTextType(p.type)) {
        // A text parameter is all-or-nothing: unset at point 0 means it counts as not given.
        if (standin::IsUnsetAt(p, 0)) return std::nullopt;
        return Quoted(p.text.c_str());
    }
    // A complex parameter counts its complexes and every other type its reals, so a type mismatch
    // leaves n at zero.
    const size_t n = p.type == IKParamDef::Complex ? p.complexes.size() : p.reals.size();
    // A parameter with no values shows its type number and still counts as given.
    if (n == 0) return "(type " + std::to_string(p.type) + ")";
    std::string text;
    bool any = false;
    for (size_t k = 0; k < n; ++k) {
        if (k) text += ' ';
        // Unset points keep their place, so reals 1, unset, 3 print as "1 unset 3".
        if (standin::IsUnsetAt(p, k)) {
            text += "unset";
            continue;
        }
        any = true;
        if (p.type == IKParamDef::Complex)
        {
            text += '(';
            text += Real(p.complexes[k].real());
            text += ',';
            text += Real(p.complexes[k].imag());
            text += ')';
        }
        else
            text += Real(p.reals[k]);
    }
    // A parameter unset at every point is reported as not given.
    if (!any) return std::nullopt;
    return text;
}

void PrintParams(const std::vector<standin::CapturedParam>& params)
{
    int unset = 0;
    for (size_t k = 0; k < params.size(); ++k) {
        const auto values = Values(params[k]);
        if (!values) {
            ++unset;
            continue;
        }
        // The original index k is printed, so gaps show where unset parameters were skipped.
        std::printf("  [%zu] %s = %s\n", k, Utf8(params[k].name.c_str()).c_str(), values->c_str());
    }
    if (unset) std::printf("  unset parameters: %d\n", unset);
}

// A component's parameters at every point, read from its list as the host reads them.
std::vector<standin::CapturedParam> ComponentParams(IKModelComponent* c, int32_t points)
{
    std::vector<standin::CapturedParam> params;
    IKEnumParamData* list = nullptr;
    int32_t count = 0;
    // Only exactly S_OK from GetParamList counts; S_FALSE or a failed count gives no parameters.
    if (c->GetParamList(&list) != S_OK || !list || FAILED(list->Count(&count))) return params;
    for (int32_t k = 0; k < count; ++k) {
        IKParameterData* p = nullptr;
        list->Item(k, &p);
        // Each parameter is read at every sweep point; the result of Item is not checked.
        params.push_back(standin::CaptureParam(p, points, 1));
    }
    return params;
}

void PrintComponent(int index, IKModelComponent* c, const standin::LeafModels& leaves, int32_t points)
{
    std::string line = "component " + std::to_string(index) + ": " + Utf8(standin::ComponentName(c).c_str()) + " nodes";
    for (int32_t node : standin::ComponentNodes(c)) {
        line += ' ';
        line += std::to_string(node);
    }
    IKElectModel* model = nullptr;
    c->GetModel(&model);
    const standin::LeafModel* leaf = nullptr;
    // A component is matched to the host's leaf model by its model pointer; when several match,
    // the last one wins.
    for (const auto& l : leaves.All())
        if (static_cast<IKElectModel*>(l.get()) == model) leaf = l.get();
    // A component has no name of its own at the host's interfaces; the nested blocks around it
    // name themselves through the operating-point prefixes its model is given.
    if (leaf && !leaf->Prefixes().empty()) {
        line += " prefixes";
        for (const auto& p : leaf->Prefixes()) line += " " + p;
    }
    std::printf("%s\n", line.c_str());
    if (leaf && !leaf->Captures().empty()) {
        // Only the values from the leaf model's latest capture are shown.
        PrintParams(leaf->Captures().back().params);
        return;
    }
    // Not one of the host's leaf models (an empty nested block): the values as the host reads them.
    std::printf("  (no leaf model; values read from the component)\n");
    // Without a leaf model, the values are read from the component's own list at every point.
    PrintParams(ComponentParams(c, points));
}

// The nested aggregate of a component that the flattened walk descends into: one with at least
// one component of its own. With one reference, or null for a leaf.
IKNLAgregateModelEx* NestedBlock(IKModelComponent* c)
{
    IKNLAgregateModel* aggregate = nullptr;
    // Only exactly S_OK with a non-null aggregate can lead to a nested block.
    if (c->GetNLAggregate(&aggregate) != S_OK || !aggregate) return nullptr;
    auto* nested = Query<IKNLAgregateModelEx>(aggregate, qvn::kIID_IKNLAgregateModelEx);
    IKModelComponent* first = nullptr;
    // An aggregate whose top-level walk gives no first component counts as a leaf; its reference
    // is released and null is returned.
    if (nested && nested->GetNextTopLevel(&first) == S_OK && first) return nested;
    if (nested) nested->Release();
    return nullptr;
}

// The nested blocks around a leaf, outermost first.
using BlockPath = std::vector<IKModelComponent*>;

// Every leaf under an aggregate with its blocks, found through the top-level walk of each level.
void MapLeaves(IKNLAgregateModelEx* aggregate, BlockPath& path, std::map<IKModelComponent*, BlockPath>& out,
               int& budget)
{
    IKModelComponent* c = nullptr;
    // The budget is shared across all levels and spent on blocks as well as leaves, so a walk that
    // never ends stops everywhere once it is used up.
    while (budget > 0 && aggregate->GetNextTopLevel(&c) == S_OK && c) {
        --budget;
        if (IKNLAgregateModelEx* nested = NestedBlock(c)) {
            path.push_back(c);
            MapLeaves(nested, path, out, budget);
            path.pop_back();
            nested->Release();
        } else {
            // A leaf gets a copy of the current block stack, so a top-level leaf maps to an empty
            // path.
            out[c] = path;
        }
    }
}

// A block as the walk enters it: its element, the nodes the parent gave it and the values the
// parent wrote to it.
void PrintBlock(IKModelComponent* c, size_t depth, int32_t points)
{
    std::string line = "block " + Utf8(standin::ComponentName(c).c_str()) + " nodes";
    for (int32_t node : standin::ComponentNodes(c)) {
        line += ' ';
        line += std::to_string(node);
    }
    std::printf("%s (depth %zu)\n", line.c_str(), depth);
    PrintParams(ComponentParams(c, points));
}

int Run(standin::Host& host, const standin::LeafModels& leaves, const Library& library, const std::string& name,
        const std::vector<double>& frequencies)
{
    Loaded loaded(host, library);
    if (!loaded) return 1;
    IKElementRecord* r = FindRecord(host, name);
    if (!r) return 1;

    standin::HostElement element;
    const wchar_t* instance = nullptr;
    element.GetName(&instance);
    standin::HostParamList params;
    std::string error;
    // When this fails, its error text is printed and nothing is created.
    if (!standin::FillDefaultParams(r, instance, params, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The sweep made from the frequencies is handed to Initialize below.
    const auto sweep = standin::MakeSweep(frequencies);
    const int32_t points = static_cast<int32_t>(frequencies.size());

    std::string line = "model " + name + " over " + std::to_string(points) + " points of _FREQ:";
    for (double f : frequencies) {
        line += ' ';
        line += Real(f);
    }
    std::printf("%s\ninstance %s parameters:\n", line.c_str(), Utf8(instance).c_str());
    for (size_t k = 0; k < params.Size(); ++k) {
        // Each instance parameter is read at one point; one with nothing set prints (none).
        const auto c = standin::CaptureParam(&params[k], 1, 1);
        std::printf("  [%zu] %s = %s\n", k, Utf8(c.name.c_str()).c_str(), Values(c).value_or("(none)").c_str());
    }

    void* out = nullptr;
    HRESULT hr = r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out);
    std::printf("created: %s\n", Result(hr).c_str());
    // Creation counts only with exactly S_OK and a non-null model.
    if (hr != S_OK || !out) {
        PrintHostReports(host);
        return 1;
    }
    auto* model = static_cast<IKElectModel*>(out);
    bool ok = true;
    auto* aggregate = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    if (aggregate) {
        // The structure is built before Initialize, and only a model that answers the fourth
        // aggregate interface gets one.
        hr = aggregate->InitStructure(&params);
        std::printf("structure built: %s\n", Result(hr).c_str());
        ok = hr == S_OK;
    } else {
        std::printf("not a nonlinear aggregate: no structure, no components\n");
    }
    hr = model->Initialize(sweep.get(), &params, &element);
    std::printf("initialised: %s\n", Result(hr).c_str());
    // Success needs both steps to give exactly S_OK; a model without the aggregate interface needs
    // only Initialize.
    ok = ok && hr == S_OK;
    for (const auto& m : element.Posted())
        std::printf("posted kind %d code %d: %s\n", m.kind, m.code, Utf8(m.text.c_str()).c_str());
    for (const auto& m : element.Reports())
        std::printf("element %s%s: %s\n", m.warning ? "warning" : "error", m.fatal ? " (fatal)" : "",
                    Utf8(m.text.c_str()).c_str());
    PrintHostReports(host);

    // The components are walked only after a successful Initialize.
    if (aggregate && hr == S_OK) {
        std::map<IKModelComponent*, BlockPath> paths;
        BlockPath path;
        int budget = kMaxComponents;
        // Maps each leaf to its blocks first, so the flattened walk below can show where each leaf
        // sits.
        MapLeaves(aggregate, path, paths, budget);
        // The host's flattened walk; each block is shown when the walk first enters it.
        BlockPath entered;
        int index = 0;
        IKModelComponent* c = nullptr;
        while (aggregate->GetNextComponent(&c) == S_OK && c) {
            // Checked before a component is printed, so at most kMaxComponents are shown before
            // the walk is judged endless and the run fails.
            if (index == kMaxComponents) {
                std::printf("the walk did not end after %d components\n", index);
                ok = false;
                break;
            }
            const auto found = paths.find(c);
            // A component the map does not hold gets an empty path, which returns the walk to the
            // top level.
            const BlockPath& blocks = found != paths.end() ? found->second : BlockPath{};
            size_t same = 0;
            while (same < entered.size() && same < blocks.size() && entered[same] == blocks[same]) ++same;
            for (size_t d = same; d < blocks.size(); ++d) PrintBlock(blocks[d], d + 1, points);
            entered = blocks;
            PrintComponent(index++, c, leaves, points);
        }
        std::printf("%d components\n", index);
    }
    // The aggregate's reference is released first, so the count the model's Release returns covers
    // everything.
    if (aggregate) aggregate->Release();
    const ULONG left = model->Release();
    const int referenced = leaves.Referenced();
    std::printf("released: %u references left, leaf models still referenced: %d\n", static_cast<unsigned>(left),
                referenced);
    // Success needs every step to succeed, no references left on the model and no leaf model still
    // referenced.
    return ok && left == 0 && referenced == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string library = QVN_DEFAULT_LIBRARY;
    std::optional<std::string> place;
    std::optional<std::string> sweepSpec;
    std::optional<std::string> levelSpec;
    std::optional<std::string> aliasSpec;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        // "transform" as the first word ends option parsing: everything after it goes unparsed to
        // RunTransform, and the host it uses gets no leaf-model factory.
        if (words.empty() && !std::strcmp(argv[i], "transform")) {
            const std::vector<std::string> rest(argv + i + 1, argv + argc);
            standin::Host host;
            Loaded loaded(host, Library{library, place ? *place : standin::Host::DefaultPlace(library)});
            const int code = RunTransform(host, loaded.Module(), rest);
            PrintHostReports(host);
            return code;
        }
        // An option that takes a value but comes last, with nothing after it, falls through to the
        // dash test and gives the usage text.
        if (!std::strcmp(argv[i], "--library") && i + 1 < argc) library = argv[++i];
        else if (!std::strcmp(argv[i], "--sweep") && i + 1 < argc) sweepSpec = argv[++i];
        else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) levelSpec = argv[++i];
        else if (!std::strcmp(argv[i], "--alias-flags") && i + 1 < argc) aliasSpec = argv[++i];
        else if (!std::strcmp(argv[i], "--place") && i + 1 < argc) place = argv[++i];
        else if (argv[i][0] == '-') return Usage();
        else words.push_back(argv[i]);
    }
    const std::string command = words.empty() ? "load" : words[0];
    // show, run and extract need exactly a command and a name; the other commands take no name.
    const size_t expected = command == "show" || command == "run" || command == "extract" ? 2 : 1;
    if (words.size() > expected || (expected == 2 && words.size() != 2) ||
        (sweepSpec && command != "run" && command != "extract") || (levelSpec && command != "extract") ||
        (aliasSpec && command != "extract"))
        return Usage();
    int32_t level = 0;
    if (levelSpec) {
        const char* end = levelSpec->data() + levelSpec->size();
        // The level must be a whole decimal number, and a minus sign is accepted.
        auto [ptr, ec] = std::from_chars(levelSpec->data(), end, level);
        if (ec != std::errc() || ptr != end) return Usage();
    }
    std::optional<int32_t> aliasFlags;
    if (aliasSpec) {
        aliasFlags = ParseFlags(*aliasSpec);
        if (!aliasFlags) return Usage();
    }
    // The sweep used when no --sweep is given: 1, 2 and 3 GHz.
    std::vector<double> frequencies = {1e9, 2e9, 3e9};
    if (sweepSpec) {
        auto parsed = ParseSweep(*sweepSpec);
        if (!parsed) {
            std::fprintf(stderr, "cannot read the sweep %s\n", sweepSpec->c_str());
            return 2;
        }
        frequencies = std::move(*parsed);
    }

    // An empty --place is rejected; without one, the place is derived from the library file.
    if (place && place->empty()) return Usage();
    const Library lib{library, place ? *place : standin::Host::DefaultPlace(library)};

    standin::LeafModels leaves;  // outlives the host, which makes leaf models through it
    standin::Host host;
    // Installed before any command runs, so every library load below can make its leaf models
    // through it.
    host.SetLeafModelFactory(leaves.Factory());
    if (command == "load") return Load(host, lib);
    if (command == "list") return List(host, lib);
    if (command == "show") return Show(host, lib, words[1]);
    if (command == "run") return Run(host, leaves, lib, words[1], frequencies);
    if (command == "extract")
        return standin::Extract(host, leaves, lib.file, lib.place, words[1], frequencies, level, aliasFlags);
    return Usage();
}
