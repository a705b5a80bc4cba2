// The stand-in host: the host's libraries ele_fact.dll and QVN_Common.dll, placed in a
// Windows-form installation, and the catalogue of attached element records. It loads a
// model library as the host does and records everything the library does to it.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "builtin_records.h"
#include "qvn/host.h"
#include "qvn/record.h"
#include "transformers.h"
#include "module_control.h"

namespace standin {

inline constexpr const char* kInstallFolder = "C:\\QVN";
inline constexpr const char* kBinFolder = "C:\\QVN\\bin";
inline constexpr const char* kExePath = "C:\\QVN\\bin\\qvn.exe";
inline constexpr const char* kModelsFolder = "C:\\QVN\\models";

// How ele_fact.dll offers one of its record functions.
enum class Offer { Plain, Decorated, Missing };

struct AssertReport {
    std::string text;
    std::string file;
    int line;
    bool hasKind;
    std::string kind;
    std::wstring libraryPath;
};

struct UserMessage {
    std::wstring text;
    bool hasCaption;
    std::wstring caption;
    unsigned flags;
};

struct CatalogueEvent {
    bool attached;
    std::wstring name;
};

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The one host of the process, which the exported host functions serve.
    static Host& Current();

    // Installation: which libraries exist where and what they export.
    void OfferRecordFunction(const std::string& plainName, Offer how);
    void RemoveEleFact();
    void PlaceCommonLibrary(const std::string& folder);  // default: the bin folder
    void RemoveCommonExport(const std::string& name);
    void SetQvnDir(const char* folder);                  // null unsets "qvndir"
    // A further export of ele_fact.dll (the complex-math object, the data cache, factories).
    void AddEleFactExport(const std::string& name, void* function);
    void RemoveEleFactExport(const std::string& name);
    // The units object that the common object hands out; null: the host has none.
    void SetUnitsObject(IHostUnits* units) { m_Units = units; }
    // The factories of item transformers and simulator defaults; their exports are offered
    // by default and follow OfferRecordFunction like the record functions.
    class Transformers& Transformers() { return *m_Transformers; }
    IHostUnits* UnitsObject() const { return m_Units; }
    // The option set that the common object hands out for the code "HB"; null: none.
    void SetHBOptions(IUserOptions* set) { m_HBOptions = set; }
    IUserOptions* HBOptions() const { return m_HBOptions; }
    const std::vector<std::string>& OptionCodes() const { return m_OptionCodes; }
    void NoteOptionCode(const char* code) { m_OptionCodes.push_back(code ? code : "(null)"); }
    // What the common object's query at slot 16 answers (default 0).
    void SetQueryState(int32_t state) { m_QueryState = state; }
    int32_t QueryState() const { return m_QueryState; }

    // Loading a model library found at a real path; it appears at kModelsFolder under its
    // own file name, or at the given Windows path.
    HMODULE Load(const std::string& realPath);
    HMODULE Load(const std::string& realPath, const std::string& windowsPath);
#ifndef _WIN32
    // At a Windows path that may hold characters the ANSI code page lacks.
    HMODULE Load(const std::string& realPath, const std::wstring& windowsPath);
#endif
    // Where a library found at a real path appears by default.
    static std::string DefaultPlace(const std::string& realPath);
    void Unload(HMODULE module);

    // Catalogue.
    const std::vector<IKElementRecord*>& Catalogue() const { return m_Catalogue; }
    IKElementRecord* Find(const std::wstring& name) const;  // attached records, then the built-ins
    // The host's own elements SDIODE, NPORT_F and SUBCKT, found by QVN_GetEleRecord.
    std::vector<IKElementRecord3*> BuiltIns() const;
    // Makes the models that the built-in records' CreateInstance hands out.
    void SetLeafModelFactory(LeafModelFactory factory) { m_LeafFactory = std::move(factory); }
    const std::vector<CatalogueEvent>& CatalogueEvents() const { return m_Events; }
    std::map<std::string, int> CallCounts() const
    {
        std::lock_guard lock(m_Lock);
        return m_Calls;
    }

    // The common object and the user-input-output object.
    const std::vector<AssertReport>& Asserts() const { return m_Asserts; }
    const std::vector<std::string>& Messages() const { return m_Messages; }
    const std::vector<UserMessage>& UserMessages() const { return m_UserMessages; }
    void ScriptUserAnswers(const std::vector<int>& answers) { m_UserAnswers = answers; }
    // ReportAssert records the report and then throws, as a host in trouble may.
    void SetReportAssertThrows(bool on) { m_ReportAssertThrows = on; }
    int GetterCalls(const std::string& getter) const;
    void SetGetterAnswersNull(const std::string& getter, bool null);
    void ClearRecords();

    // What the host functions do; public for the exported entry points.
    void Attach(IKElementRecord* record);
    void Remove(IKElementRecord* record);
    void Get(const wchar_t* name, IKElementRecord** out);
    void Count(const std::string& function)
    {
        std::lock_guard lock(m_Lock);
        ++m_Calls[function];
    }
    void* Getter(const std::string& name);
    HRESULT ReportAssert(const char* text, const char* file, int line, const char* kind, const wchar_t* path);
    HRESULT ReportMessage(const char* text);
    HRESULT ShowMessage(const wchar_t* text, const wchar_t* caption, uint32_t flags, int32_t* answer);

private:
    void DefineEleFact();
    void DefineCommon();

    // The host is driven from several threads: its catalogue, counts and logs are kept under
    // one lock (read the logs once the threads are done).
    mutable std::recursive_mutex m_Lock;

    std::map<std::string, Offer> m_Offers;
    bool m_HasEleFact = true;
    std::string m_CommonFolder;
    std::vector<std::string> m_CommonMissing;
    std::vector<IKElementRecord*> m_Catalogue;
    std::vector<CatalogueEvent> m_Events;
    std::map<std::string, int> m_Calls;
    std::vector<AssertReport> m_Asserts;
    std::vector<std::string> m_Messages;
    std::vector<UserMessage> m_UserMessages;
    std::vector<int> m_UserAnswers;
    bool m_ReportAssertThrows = false;
    std::map<std::string, int> m_GetterCalls;
    std::map<std::string, bool> m_GetterNull;
    std::map<HMODULE, std::string> m_Loaded;
    std::vector<std::pair<std::string, void*>> m_ExtraEleFact;
    IHostUnits* m_Units = nullptr;
    IUserOptions* m_HBOptions = nullptr;
    std::vector<std::string> m_OptionCodes;
    int32_t m_QueryState = 0;
    std::unique_ptr<class Transformers> m_Transformers;
    LeafModelFactory m_LeafFactory;
    std::vector<std::unique_ptr<BuiltinRecord>> m_BuiltIns;
};

// The record functions of ele_fact.dll, in binding order, with their argument bytes.
struct RecordFunction {
    const char* name;
    int argumentBytes;
};
extern const RecordFunction kRecordFunctions[8];

}  // namespace standin
