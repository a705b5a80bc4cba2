/*
 * Gathers small helpers for netlisters and a reader class over one host netlist element. The free
 * functions find an item's level parameter and build level suffixes, IDs and message texts. They
 * also read a host parameter as a typed value at its first sweep point. KNetlisterEntry borrows an
 * element and an entry description through its setters. Its name look-ups go through an index of
 * upper-cased parameter names, built on first use and then reused, and its typed getters throw
 * std::runtime_error on a missing or mistyped parameter. Most description queries throw when no
 * description is set, while the Ask and Fetch calls answer false and EntryAllows answers true.
 */
#include "netlist/nethelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "foundation/comptr.h"
#include "foundation/convert.h"
#include "foundation/hostbind.h"
#include "foundation/numeric.h"
#include "framework/paramutil.h"
#include "netlist/factoryrec.h"
#include "qvn/model.h"
#include "qvn/paramdef.h"

namespace qvn {

const char* LibraryFolder(HMODULE module) { return GetModuleFolder(module); }

bool FindLevel(IKNetlistItem* item, bool exactCase, double& level)
{
    // Zeroed first, so an item without a matching parameter reports level 0 and passes.
    level = 0.0;
    int32_t count = 0;
    item->GetParamCount(&count);
    for (int32_t i = 0; i < count; ++i) {
        IKNetlistParam* p = nullptr;
        // Parameters that cannot be fetched or have no name are skipped; the first one whose name
        // matches wins.
        if (FAILED(item->GetParam(i, &p)) || !p) continue;
        const char* name = nullptr;
        p->GetName(&name);
        if (!name) continue;
        if (exactCase ? std::strcmp(name, "LEVEL") != 0 : _stricmp(name, "level") != 0) continue;
        p->GetDouble(0, &level);
        break;
    }
    // The negated test lets 0, negative and NaN levels through as no level. Only a positive level
    // of 2147483648 or more gives false, so 3 passes and 3e9 is refused.
    return !(level > 0.0) || level < 2147483648.0;
}

void AppendLevelSuffix(char* name, size_t size, double level)
{
    // Nothing is appended for a level of 0, below 0 or NaN, or for an empty buffer.
    if (!(level > 0.0) || size == 0) return;
    const size_t used = std::strlen(name);
    // With no room past the terminator the name stays as it is. Otherwise snprintf cuts the suffix
    // to fit, so a 16-byte buffer already holding 14 characters gains only '_'.
    if (used + 1 >= size) return;
    // For the name 'NMOS' and level 3 the result is 'NMOS_L3'.
    std::snprintf(name + used, size - used, "_L%d", static_cast<int>(TruncateToInt32(level)));
}

HRESULT GetSimulatorDefaults(const char* simulatorName, ISimulatorDefaultValues** out)
{
    return GetSimulatorDefaultValuesA(simulatorName, out);
}

void GetFactoryTypeName(char* buffer, int size)
{
    if (size <= 0) return;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", InterfaceTypeName<ISimulatorDefaultValues>::kName);
}

std::string ParamNotFoundMessage(const char* name)
{
    return std::string("Netlister could not find parameter '") + (name ? name : "<NULL name>") + "'";
}

std::string BuildIdString(IKNetlistElement* element)
{
    std::string id;
    const char* raw = nullptr;
    if (!element || FAILED(element->GetIdText(&raw)) || !raw) return id;
    const std::string text = raw;
    // For 'LIB\CELL\RES.R1' the last backslash is at index 8, which gives '_LIB_CELL_'. The first
    // dot is at index 12, which adds 'R1' for '_LIB_CELL_R1'. 'PORT.1' has no folder and gives
    // 'PORT_1'.
    const size_t slash = text.rfind('\\');
    if (slash != std::string::npos) {
        id.reserve(slash + 2);
        id.push_back('_');
        for (size_t i = 0; i <= slash; ++i) id.push_back(text[i] == '\\' ? '_' : text[i]);
    }
    // The first dot of the whole text is used, so a dot inside a folder name starts the tail
    // there. A text without a dot adds nothing, and GetId then falls back to a numbered ID if the
    // result is empty.
    const size_t dot = text.find('.');
    const std::string tail = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // The PORT test looks at the start of the whole text, folders included, so a port below a
    // folder is treated like any other element.
    if (text.compare(0, 4, "PORT") != 0) {
        id += tail;
    } else {
        id += "PORT_";
        if (!tail.empty()) id += tail;
    }
    // Only the space character is looked for; tabs pass.
    if (id.find(' ') != std::string::npos) throw std::runtime_error("Remove all white space characters from ID string");
    return id;
}

bool ReportToElement(IKNetlistElement* element, const char* text, bool warning)
{
    if (!element || !text) return false;
    IKNetlistMessageSink* sink = nullptr;
    if (FAILED(element->GetMessageSink(&sink)) || !sink) return false;
    // The text is cut to 255 wide characters and always terminated.
    wchar_t wide[256];
    CopyNarrowToWideArray(wide, text, 255);
    wide[255] = 0;
    return SUCCEEDED(warning ? sink->Warning(wide) : sink->Error(wide, 0));
}

int32_t QueryEntryValue(IUnknown* object)
{
    IKEntryValue* value = nullptr;
    // Returns 0 when the object is null or lacks the interface, and also when the value itself is
    // 0. The reference from QueryInterface is released after reading.
    if (!object || FAILED(object->QueryInterface(kIID_IKEntryValue, reinterpret_cast<void**>(&value))) || !value)
        return 0;
    int32_t v = 0;
    value->GetValue(&v);
    value->Release();
    return v;
}

namespace {

constexpr size_t kMaxParamName = 63;

std::string UpperName(const char* name)
{
    // Names are cut to 63 characters before upper-casing, so two names that share their first 63
    // characters land on one index key.
    std::string upper(name, std::min(std::strlen(name), kMaxParamName));
    // CharUpperA upper-cases the buffer in place; std::string::data() is writable and terminated.
    CharUpperA(upper.data());
    return upper;
}

int32_t TypeOf(IKParameterData* param)
{
    // A failure gives -1, which matches none of the parameter types, so every typed read then
    // answers false.
    int32_t type = -1;
    if (FAILED(param->GetType(&type))) return -1;
    return type;
}

}  // namespace

bool ReadIntParam(IKParameterData* param, int32_t* out)
{
    if (!param) return false;
    const int32_t type = TypeOf(param);
    if (type != IKParamDef::Integer && type != IKParamDef::Enumeration) return false;
    return SUCCEEDED(param->GetInt(KSweepIndex(0, 0), out));
}

bool ReadRealParam(IKParameterData* param, double* out)
{
    if (!param || TypeOf(param) != IKParamDef::Real) return false;
    return SUCCEEDED(param->GetReal(KSweepIndex(0, 0), out));
}

bool ReadComplexParam(IKParameterData* param, complex* out)
{
    if (!param || TypeOf(param) != IKParamDef::Complex) return false;
    return SUCCEEDED(param->GetCmplx(KSweepIndex(0, 0), out));
}

bool ReadStringParam(IKParameterData* param, std::string* out)
{
    if (!param || !IsTextKind(TypeOf(param))) return false;
    const wchar_t* text = nullptr;
    if (FAILED(param->GetString(&text))) return false;
    KNarrowFromWide narrow(text);
    // A text that does not convert gives an empty string and still counts as success.
    out->assign(narrow ? static_cast<const char*>(narrow) : "");
    return true;
}

bool ReadRealVectorParam(IKParameterData* param, std::vector<double>* out)
{
    if (!param || TypeOf(param) != IKParamDef::RealVector) return false;
    int32_t n = 0;
    if (FAILED(param->GetNumbRows(&n))) return false;
    // Values are collected in a local vector, so *out keeps its old contents when any row fails. A
    // row count of 0 or less gives an empty vector and true.
    std::vector<double> values;
    for (int32_t k = 0; k < n; ++k) {
        double v = 0.0;
        if (FAILED(param->GetReal(KSweepIndex(k, 0), &v))) return false;
        values.push_back(v);
    }
    *out = std::move(values);
    return true;
}

void KNetlisterEntry::Reset()
{
    // The description, the parameter index and its built flag are left untouched.
    // BuildEntryParamIndex returns early once built, so a newly set element is only indexed after
    // RebuildEntryParamIndex.
    m_pElement = nullptr;
    m_option = false;
    m_id.clear();
    m_text1 = nullptr;
    m_text2 = nullptr;
}

void KNetlisterEntry::BuildEntryParamIndex()
{
    if (m_indexBuilt || !m_pElement) return;
    m_paramIndex.clear();
    IKEnumParamData* list = nullptr;
    int32_t count = 0;
    // If the list cannot be had, count stays 0 and an empty index is still marked built.
    if (SUCCEEDED(m_pElement->GetParamList(&list)) && list) list->Count(&count);
    for (int32_t i = 0; i < count; ++i) {
        IKParameterData* param = nullptr;
        // Items that fail are skipped, but each stored value is the host's list position i, not a
        // count of indexed items.
        if (FAILED(list->Item(i, &param)) || !param) continue;
        const wchar_t* wide = nullptr;
        param->GetName(&wide);
        KNarrowFromWide narrow(wide);
        // operator[] overwrites, so among names that are equal after upper-casing the later
        // position wins.
        m_paramIndex[UpperName(narrow ? static_cast<const char*>(narrow) : "")] = i;
    }
    m_indexBuilt = true;
    m_iterPos = m_paramIndex.begin();
}

void KNetlisterEntry::RebuildEntryParamIndex()
{
    m_indexBuilt = false;
    BuildEntryParamIndex();
}

int32_t KNetlisterEntry::FindEntryParamIndex(const char* name)
{
    // Builds the index on first use. Both sides are upper-cased, so 'w' and 'W' find the same
    // entry.
    BuildEntryParamIndex();
    if (!m_pElement || !name) return -1;
    const auto it = m_paramIndex.find(UpperName(name));
    return it == m_paramIndex.end() ? -1 : it->second;
}

void KNetlisterEntry::ResetParamIteration() { m_iterPos = m_paramIndex.begin(); }

bool KNetlisterEntry::GetNextParamName(const char** name)
{
    if (!m_indexBuilt || m_iterPos == m_paramIndex.end() || !m_pElement) return false;
    IKEnumParamData* list = nullptr;
    IKParameterData* param = nullptr;
    // The host list is asked again, so a name is handed out only while its parameter can still be
    // fetched; a failure stops the walk without advancing. The name points into a key of
    // m_paramIndex and stays valid until the index is rebuilt.
    if (FAILED(m_pElement->GetParamList(&list)) || !list || FAILED(list->Item(m_iterPos->second, &param)) || !param)
        return false;
    *name = m_iterPos->first.c_str();
    ++m_iterPos;
    return true;
}

IKParameterData* KNetlisterEntry::FindParamData(const char* name)
{
    const int32_t index = FindEntryParamIndex(name);
    if (index < 0) return nullptr;
    IKEnumParamData* list = nullptr;
    int32_t count = 0;
    // The list is fetched again and the index checked against its current count, which may have
    // shrunk since the index was built.
    if (FAILED(m_pElement->GetParamList(&list)) || !list) return nullptr;
    list->Count(&count);
    IKParameterData* param = nullptr;
    if (index >= count || FAILED(list->Item(index, &param))) return nullptr;
    return param;
}

namespace {
// A missing parameter and a mistyped or unreadable one throw different texts. The value is
// value-initialized before the reader fills it.
template <class T, class Read>
T ReadByName(KNetlisterEntry& entry, const char* name, Read read, const char* wrongType)
{
    IKParameterData* param = entry.FindParamData(name);
    if (!param) throw std::runtime_error(ParamNotFoundMessage(name));
    T value{};
    if (!read(param, &value)) throw std::runtime_error(wrongType);
    return value;
}
}  // namespace

int32_t KNetlisterEntry::GetIntByName(const char* name)
{
    return ReadByName<int32_t>(*this, name, ReadIntParam, "specified parameter is not an integer number");
}

double KNetlisterEntry::GetRealByName(const char* name)
{
    return ReadByName<double>(*this, name, ReadRealParam, "specified parameter is not a real number");
}

complex KNetlisterEntry::GetComplexByName(const char* name)
{
    return ReadByName<complex>(*this, name, ReadComplexParam, "specified parameter is not a complex number");
}

std::string KNetlisterEntry::GetStringByName(const char* name)
{
    return ReadByName<std::string>(*this, name, ReadStringParam, "specified parameter is not a string");
}

std::vector<double> KNetlisterEntry::GetRealVectorByName(const char* name)
{
    return ReadByName<std::vector<double>>(*this, name, ReadRealVectorParam,
                                           "specified parameter is not a real vector");
}

void KNetlisterEntry::WriteParamLine(const char* name, std::ostream& out) { WriteParamLine(name, name, out); }

void KNetlisterEntry::WriteParamLine(const char* name, const char* outputName, std::ostream& out)
{
    IKParameterData* param = FindParamData(name);
    if (!param) {
        char text[320];
        std::snprintf(text, sizeof text, "Could not evaluate parameter '%s'", name ? name : "");
        throw std::runtime_error(text);
    }
    const char* shown = outputName ? outputName : "";
    double real = 0.0;
    int32_t integer = 0;
    // A real read is tried first, then an integer one; parameters of other types and unset values
    // write nothing. For name 'W' shown as 'WIDTH' with value 2e-6 the line is '+ WIDTH=2e-06'.
    if (ReadRealParam(param, &real)) {
        if (!IsUnsetReal(real)) out << "+ " << shown << "=" << real << "\n";
    } else if (ReadIntParam(param, &integer)) {
        if (!IsUnsetInt(integer)) out << "+ " << shown << "=" << integer << "\n";
    }
}

int32_t KNetlisterEntry::GetNodeCount()
{
    int32_t count = 0;
    if (m_pElement) m_pElement->GetNodeCount(&count);
    return count;
}

bool KNetlisterEntry::GetNode(int32_t index, int32_t* number)
{
    // GetNodeCount is 0 without an element, so every index is then refused.
    if (!m_pElement || index < 0 || index >= GetNodeCount()) return false;
    return SUCCEEDED(m_pElement->GetNodeNumber(index, number));
}

int32_t KNetlisterEntry::GetNodeOrThrow(int32_t index)
{
    int32_t number = 0;
    if (GetNode(index, &number)) return number;
    char text[128];
    std::snprintf(text, sizeof text, "Cannot get node %d ", index);
    throw std::runtime_error(text);
}

int32_t KNetlisterEntry::GetSimulationType()
{
    int32_t type = 0;
    if (!m_pEntryDesc || FAILED(m_pEntryDesc->GetSimulationType(&type)))
        throw std::runtime_error("no netlist entry description interface in GetSimulationType()");
    return type;
}

double KNetlisterEntry::GetSourceFrequency()
{
    double f = 0.0;
    if (!m_pEntryDesc || FAILED(m_pEntryDesc->GetSourceFrequency(&f)))
        throw std::runtime_error("no netlist entry description interface in GetSourceFrequency()");
    return f;
}

const std::string& KNetlisterEntry::GetId()
{
    // The description is required even when the element alone could supply the ID.
    if (!m_pEntryDesc) throw std::runtime_error("no netlist entry description interface in GetId()");
    // The ID is cached after it is first built, and only Reset clears it.
    if (m_id.empty()) {
        m_id = BuildIdString(m_pElement);
        if (m_id.empty()) {
            int32_t number = 0;
            m_pEntryDesc->GetEntryNumber(&number);
            char text[32];
            // Without an ID from the element, entry number 12 gives 'QVN12'.
            std::snprintf(text, sizeof text, "QVN%d", number);
            m_id = text;
        }
    }
    return m_id;
}

bool KNetlisterEntry::ReadGlobal(const char* name, double* out, const char* operation)
{
    // The operation name goes into the message, as in 'no netlist entry description interface in
    // GetGlobalTempValue()'. A missing value list gives false instead.
    if (!m_pEntryDesc)
        throw std::runtime_error(std::string("no netlist entry description interface in ") + operation + "()");
    IKNetlistValueList* values = nullptr;
    if (FAILED(m_pEntryDesc->GetValueList(&values)) || !values) return false;
    return SUCCEEDED(values->GetValue(name, out));
}

bool KNetlisterEntry::GetGlobalTempValue(double* out) { return ReadGlobal("_TEMP_K", out, "GetGlobalTempValue"); }

bool KNetlisterEntry::GetGlobalNoiseTemp(double* out)
{
    if (m_pElement) {
        KComQIPtr<IKSimSettings, kIID_IKSimSettings> settings(m_pElement);
        double t = 290.0;
        // Only an exact S_OK from the simulation settings counts. Any other answer falls back to
        // the entry's '_TEMPK' value, so the starting 290.0 never reaches *out.
        if (settings && settings->GetTemperature(&t) == S_OK) {
            *out = t;
            return true;
        }
    }
    return ReadGlobal("_TEMPK", out, "GetGlobalNoiseTemp");
}

// Stores the host's pointer; GetText1 and GetText2 answer an empty string while their pointer is
// null.
bool KNetlisterEntry::FetchText1() { return m_pEntryDesc && SUCCEEDED(m_pEntryDesc->GetText1(&m_text1)); }

bool KNetlisterEntry::FetchText2() { return m_pEntryDesc && SUCCEEDED(m_pEntryDesc->GetText2(&m_text2)); }

// Only S_OK counts as yes. S_FALSE, errors and a missing description all count as no.
bool KNetlisterEntry::AskEntry(int32_t value) { return m_pEntryDesc && m_pEntryDesc->Ask(value) == S_OK; }

bool KNetlisterEntry::AskEntryPair(int32_t first, int32_t second)
{
    return m_pEntryDesc && m_pEntryDesc->AskPair(first, second) == S_OK;
}

// Unlike the Ask calls, a missing description counts as allowed.
bool KNetlisterEntry::EntryAllows(int32_t value) { return !m_pEntryDesc || m_pEntryDesc->Allows(value) == S_OK; }

HRESULT KNetlisterEntry::TellEntry(int32_t first, int32_t second)
{
    return m_pEntryDesc ? m_pEntryDesc->Tell(first, second) : E_FAIL;
}

void KNetlisterEntry::Throw(const char* text) { throw std::runtime_error(text ? text : ""); }

}  // namespace qvn
