/*
 * Implements the recording side of a model's extraction. Each builder call formats its arguments
 * into one text line through Write, which appends it to the log and always answers S_OK; LogText
 * joins the lines. Getters answer without logging: QueryInterface hands out the builder or its
 * option object, GetExtractorInfoSource lends the configured source, and GetScale reads the scale
 * that SetScale stored. The extractor-information source keeps one information object per element
 * name, records every question it is asked, and hands out pointers into its own map, so those
 * objects live as long as the source.
 */
#include "netlist_builder.h"

#include <charconv>

#include "instance_params.h"
#include "leaf_models.h"
#include "qvn/paramdef.h"
#include "qvn/record.h"

namespace standin {

// Answers IUnknown only, adding a reference to itself; the count starts at zero and reaching zero
// frees nothing.
HRESULT QVN_STDCALL CountedObject::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    if (riid == qvn::kIID_IUnknown) {
        *out = this;
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT QVN_STDCALL ExtractorInfoObject::GetKind(int32_t* kind)
{
    *kind = m_Kind;
    return S_OK;
}
HRESULT QVN_STDCALL ExtractorInfoObject::GetIndex(int32_t* index)
{
    *index = -1;
    return S_OK;
}
HRESULT QVN_STDCALL ExtractorInfoObject::GetText(const char** text)
{
    *text = m_Text.c_str();
    return S_OK;
}
HRESULT QVN_STDCALL ExtractorInfoObject::GetOther(void** other)
{
    *other = nullptr;
    // S_FALSE together with a null pointer: there is no other object to give.
    return S_FALSE;
}
HRESULT QVN_STDCALL ExtractorInfoObject::GetFlags(int32_t* flags)
{
    *flags = 0x100000;
    return S_OK;
}
HRESULT QVN_STDCALL ExtractorInfoObject::GetSweep(int32_t* count, double* first, double* last, int32_t* sweepWord)
{
    *count = 2;
    *first = m_Values[0];
    *last = m_Values[1];
    *sweepWord = 0x4000000;
    return S_OK;
}
HRESULT QVN_STDCALL ExtractorInfoObject::GetValues(int32_t* count, const double** values)
{
    *count = 2;
    *values = m_Values;
    return S_OK;
}

void ExtractorInfoSource::Set(const std::wstring& element, int32_t kind, const std::string& text)
{
    // A second Set for the same element assigns over the existing object in place, so a pointer
    // handed out earlier now sees the new kind and text.
    m_Infos.insert_or_assign(element, ExtractorInfoObject(kind, text));
}

HRESULT QVN_STDCALL ExtractorInfoSource::GetExtractorInfo(IKElementAlias* alias, IKExtractorInfo** info)
{
    *info = nullptr;
    if (!alias) return E_POINTER;
    IKElementRecord* record = nullptr;
    std::wstring name;
    // The name is taken only on exactly S_OK; otherwise it stays empty, and the empty name is
    // recorded and looked up like any other.
    if (alias->GetElementRecord(&record) == S_OK && record) {
        const wchar_t* n = nullptr;
        if (SUCCEEDED(record->GetName(&n)) && n) name = n;
    }
    IKElectModel* model = nullptr;
    alias->GetModel(&model);
    // Every question is recorded before the lookup, even one that finds nothing; only whether a
    // model pointer came back is kept.
    m_Asked.emplace_back(name, model != nullptr);
    auto it = m_Infos.find(name);
    // S_FALSE with a null info for an element that was never Set.
    if (it == m_Infos.end()) return S_FALSE;
    *info = &it->second;
    return S_OK;
}

std::string LogReal(double v)
{
    char buffer[32];
    // to_chars without a format gives the shortest text that reads back to the same double, and
    // that always fits in 32 characters.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

std::string LogNodes(int32_t n, const int32_t* nodes)
{
    std::string text = std::to_string(n) + ":";
    // A null array logs the count alone; for example, 2 nodes {1, 3} give "2: 1 3".
    for (int32_t i = 0; nodes && i < n; ++i) text.append(" ").append(std::to_string(nodes[i]));
    return text;
}

namespace {
// Quotes the text, so an empty string logs as "" and a null one as (null).
std::string Text(const char* text) { return text ? std::string("\"").append(text).append("\"") : "(null)"; }

// A parameter as the builder reads it: its name and its value at the first point.
std::string ParamText(IKParameterData* p)
{
    if (!p) return "(null)";
    const CapturedParam c = CaptureParam(p, 1, 1);
    std::string text = Utf8(c.name.c_str()) + " =";
    // A text parameter logs its quoted text and nothing else.
    if (c.hasText) return text + " \"" + Utf8(c.text.c_str()) + "\"";
    for (double v : c.reals) text.append(" ").append(LogReal(v));
    for (const auto& z : c.complexes) text += " (" + LogReal(z.real()) + ", " + LogReal(z.imag()) + ")";
    // With neither reals nor complexes, the parameter's type number is logged so the line is never
    // bare.
    if (c.reals.empty() && c.complexes.empty()) text += " (type " + std::to_string(c.type) + ")";
    return text;
}
}  // namespace

std::string RecordingBuilder::LogText() const
{
    std::string text;
    // Each line ends with a newline, and an empty log gives an empty string.
    for (const auto& line : m_Log) text += line + "\n";
    return text;
}

HRESULT RecordingBuilder::Write(std::string line)
{
    m_Log.push_back(std::move(line));
    return S_OK;
}

// A reserved slot is still logged, by its number, and answers S_OK like every other logged call.
HRESULT RecordingBuilder::Unused(int slot) { return Write("unused slot " + std::to_string(slot)); }

HRESULT QVN_STDCALL RecordingBuilder::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (riid == qvn::kIID_IUnknown) {
        *out = static_cast<IKNetlistBuilder*>(this);
        AddRef();
        return S_OK;
    }
    // The option is offered only after OfferOption(true); the reference goes to the option object,
    // not to the builder.
    if (riid == qvn::kIID_IKExtractOption && m_OfferOption) {
        *out = static_cast<IUnknown*>(&m_Option);
        m_Option.AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT QVN_STDCALL RecordingBuilder::BeginNetwork(int32_t n, const int32_t* nodes)
{
    return Write("BeginNetwork " + LogNodes(n, nodes));
}
HRESULT QVN_STDCALL RecordingBuilder::BeginElement(const char* name, int32_t n, const int32_t* nodes)
{
    return Write("BeginElement " + Text(name) + " " + LogNodes(n, nodes));
}
HRESULT QVN_STDCALL RecordingBuilder::SetRealVectorParam(const char* name, const double* values, int32_t count)
{
    std::string line = "SetRealVectorParam " + Text(name) + " " + std::to_string(count) + ":";
    for (int32_t i = 0; values && i < count; ++i) line.append(" ").append(LogReal(values[i]));
    return Write(line);
}
HRESULT QVN_STDCALL RecordingBuilder::SetIntParam(const char* name, int32_t value)
{
    return Write("SetIntParam " + Text(name) + " " + std::to_string(value));
}
HRESULT QVN_STDCALL RecordingBuilder::SetRealParam(const char* name, double value)
{
    return Write("SetRealParam " + Text(name) + " " + LogReal(value));
}
HRESULT QVN_STDCALL RecordingBuilder::EndElement() { return Write("EndElement"); }
HRESULT QVN_STDCALL RecordingBuilder::BeginSubNetwork(int32_t n, const int32_t* nodes)
{
    return Write("BeginSubNetwork " + LogNodes(n, nodes));
}
HRESULT QVN_STDCALL RecordingBuilder::AddShort(int32_t n1, int32_t n2)
{
    return Write("AddShort " + std::to_string(n1) + " " + std::to_string(n2));
}
HRESULT QVN_STDCALL RecordingBuilder::AddCapacitor(int32_t n1, int32_t n2, double c)
{
    return Write("AddCapacitor " + std::to_string(n1) + " " + std::to_string(n2) + " " + LogReal(c));
}
HRESULT QVN_STDCALL RecordingBuilder::AddInductor(int32_t n1, int32_t n2, double l)
{
    return Write("AddInductor " + std::to_string(n1) + " " + std::to_string(n2) + " " + LogReal(l));
}
HRESULT QVN_STDCALL RecordingBuilder::AddResistor(int32_t n1, int32_t n2, double r)
{
    return Write("AddResistor " + std::to_string(n1) + " " + std::to_string(n2) + " " + LogReal(r));
}
HRESULT QVN_STDCALL RecordingBuilder::AddIdealLine(int32_t n1, int32_t n2, double z0, double e, double f)
{
    return Write("AddIdealLine " + std::to_string(n1) + " " + std::to_string(n2) + " " + LogReal(z0) + " " +
                 LogReal(e) + " " + LogReal(f));
}
HRESULT QVN_STDCALL RecordingBuilder::BeginTabulatedLine(int32_t conductors, const int32_t* nodes, double length,
                                                         int32_t reserved)
{
    // Two nodes per conductor are logged, so 3 conductors log 6 node numbers.
    return Write("BeginTabulatedLine " + LogNodes(2 * conductors, nodes) + " " + LogReal(length) + " " +
                 std::to_string(reserved));
}
HRESULT QVN_STDCALL RecordingBuilder::AddLinePoint(double f, double** r, double** l, double** c, double** g)
{
    // Only the [0][0] entry of each matrix is logged, or (null) when the matrix or its first row
    // is missing.
    auto first = [](double** m) { return m && m[0] ? LogReal(m[0][0]) : std::string("(null)"); };
    return Write("AddLinePoint " + LogReal(f) + " " + first(r) + " " + first(l) + " " + first(c) + " " + first(g));
}
HRESULT QVN_STDCALL RecordingBuilder::EndTabulatedLine() { return Write("EndTabulatedLine"); }
HRESULT QVN_STDCALL RecordingBuilder::EndNetwork() { return Write("EndNetwork"); }
HRESULT QVN_STDCALL RecordingBuilder::ReportMessage(const char* text) { return Write("ReportMessage " + Text(text)); }
HRESULT QVN_STDCALL RecordingBuilder::SetElementText(const char* text) { return Write("SetElementText " + Text(text)); }
HRESULT QVN_STDCALL RecordingBuilder::SetElementKind(int32_t kind)
{
    return Write("SetElementKind " + std::to_string(kind));
}
HRESULT QVN_STDCALL RecordingBuilder::SetElementRecord(IKElementRecord* record)
{
    const wchar_t* name = nullptr;
    if (record) record->GetName(&name);
    // A null record logs (null); otherwise whatever name GetName left is logged, and its result is
    // not checked.
    return Write("SetElementRecord " + (record ? Utf8(name) : std::string("(null)")));
}
HRESULT QVN_STDCALL RecordingBuilder::GetExtractorInfoSource(IKExtractorInfoSource** source)
{
    // The source is lent without adding a reference; S_FALSE with a null pointer when none was
    // set.
    if (!source) return E_POINTER;
    *source = m_Source;
    return m_Source ? S_OK : S_FALSE;
}
HRESULT QVN_STDCALL RecordingBuilder::AddParam(IKParameterData* param) { return Write("AddParam " + ParamText(param)); }
// Unlike SetScale, this only logs and leaves the stored scale unchanged.
HRESULT QVN_STDCALL RecordingBuilder::SetElementScale(double scale)
{
    return Write("SetElementScale " + LogReal(scale));
}
HRESULT QVN_STDCALL RecordingBuilder::GetScale(double* scale)
{
    if (!scale) return E_POINTER;
    // In the failing mode the out value is overwritten before E_FAIL, so a caller that uses it
    // regardless gets a value that is not the scale.
    if (m_FailScale) {
        *scale = -12345.0;
        return E_FAIL;
    }
    *scale = m_Scale;
    return S_OK;
}
HRESULT QVN_STDCALL RecordingBuilder::SetScale(double scale)
{
    // Stored before logging, so the next GetScale returns it, for example 0.5 after SetScale(0.5).
    m_Scale = scale;
    return Write("SetScale " + LogReal(scale));
}

}  // namespace standin
