// Small helpers of the netlist translation: the library's folder, the HSpice level of an
// item, the messages of the netlisters, and the reader of one element of a netlist entry.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/complex.h"
#include "qvn/netentry.h"
#include "qvn/transformer.h"
#include "win32/win32.h"

namespace qvn {

// The folder of the module's file without a trailing backslash.
const char* LibraryFolder(HMODULE module);

// The real value of the item's first parameter named "level" (any case unless exactCase,
// which wants "LEVEL"); 0 when there is none. False for a level that no 32-bit integer
// holds: such a level is refused.
bool FindLevel(IKNetlistItem* item, bool exactCase, double& level);
// Appends "_L" and the level's integer part when the level is above 0, within size.
void AppendLevelSuffix(char* name, size_t size, double level);

HRESULT GetSimulatorDefaults(const char* simulatorName, ISimulatorDefaultValues** out);
void GetFactoryTypeName(char* buffer, int size);
std::string ParamNotFoundMessage(const char* name);

// The ID of an element from its text: "_" and the folders (each backslash an "_"), then the
// part after the first "."; a port is "PORT_" and that part. A blank in it throws.
std::string BuildIdString(IKNetlistElement* element);
// To the element's message sink as a warning, or as an error that is not fatal; true when
// the sink took it.
bool ReportToElement(IKNetlistElement* element, const char* text, bool warning);
// The value that the object offers under kIID_IKEntryValue; 0 when it offers none.
int32_t QueryEntryValue(IUnknown* object);

// Reads one element of a netlist entry: its parameters by name, its nodes, and what the
// entry's description tells. The element and the description are lent by their setters.
class KNetlisterEntry {
public:
    KNetlisterEntry() = default;
    KNetlisterEntry(const KNetlisterEntry&) = delete;
    KNetlisterEntry& operator=(const KNetlisterEntry&) = delete;

    void SetElement(IKNetlistElement* element) { m_pElement = element; }
    void SetEntryDesc(IKNetlistEntryDesc* desc) { m_pEntryDesc = desc; }
    void Reset();

    // Upper-cased parameter names to their indices, built once unless rebuilt.
    void BuildEntryParamIndex();
    void RebuildEntryParamIndex();
    int32_t FindEntryParamIndex(const char* name);
    void ResetParamIteration();
    bool GetNextParamName(const char** name);
    IKParameterData* FindParamData(const char* name);

    int32_t GetIntByName(const char* name);
    double GetRealByName(const char* name);
    complex GetComplexByName(const char* name);
    std::string GetStringByName(const char* name);
    std::vector<double> GetRealVectorByName(const char* name);
    // "+ name=value" for a real or integer parameter that is given.
    void WriteParamLine(const char* name, std::ostream& out);
    void WriteParamLine(const char* name, const char* outputName, std::ostream& out);

    int32_t GetNodeCount();
    bool GetNode(int32_t index, int32_t* number);
    int32_t GetNodeOrThrow(int32_t index);

    int32_t GetSimulationType();
    double GetSourceFrequency();
    const std::string& GetId();
    bool GetGlobalTempValue(double* out);
    bool GetGlobalNoiseTemp(double* out);
    const char* GetText1() const { return m_text1 ? m_text1 : ""; }
    const char* GetText2() const { return m_text2 ? m_text2 : ""; }
    bool FetchText1();
    bool FetchText2();

    // Questions and notes passed to the entry's description as they are.
    bool AskEntry(int32_t value);
    bool AskEntryPair(int32_t first, int32_t second);
    bool EntryAllows(int32_t value);
    HRESULT TellEntry(int32_t first, int32_t second);

    bool GetOption() const { return m_option; }
    bool ReportWarning(const char* text) { return ReportToElement(m_pElement, text, true); }
    [[noreturn]] void Throw(const char* text);

private:
    bool ReadGlobal(const char* name, double* out, const char* operation);

    bool m_indexBuilt = false;
    IKNetlistElement* m_pElement = nullptr;
    IKNetlistEntryDesc* m_pEntryDesc = nullptr;
    bool m_option = false;
    std::map<std::string, int32_t> m_paramIndex;
    std::map<std::string, int32_t>::iterator m_iterPos = m_paramIndex.end();
    std::string m_id;
    const char* m_text1 = nullptr;
    const char* m_text2 = nullptr;
    [[maybe_unused]] bool m_option2 = false;  // nothing sets or reads it yet
};

// Typed reads of a host parameter at the first point; false when it is missing, of another
// type, or the read fails.
bool ReadIntParam(IKParameterData* param, int32_t* out);
bool ReadRealParam(IKParameterData* param, double* out);
bool ReadComplexParam(IKParameterData* param, complex* out);
bool ReadStringParam(IKParameterData* param, std::string* out);
bool ReadRealVectorParam(IKParameterData* param, std::vector<double>* out);

}  // namespace qvn
