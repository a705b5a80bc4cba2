#include "standin.h"

#include "qvn/simoptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>


namespace standin {

// Order matters: kRecordFunctionAddresses below lists the matching function at the same index, and
// DefineEleFact pairs the two tables by index. The byte count is what follows '@' in a decorated
// name, e.g. QVN_GetEleRecord with 8 becomes _QVN_GetEleRecord@8.
const RecordFunction kRecordFunctions[8] = {
    {"QVN_AttachEleRecord", 4},     {"QVN_RemoveEleRecord", 4},     {"QVN_GetEleRecord", 8},
    {"QVN_GetSysBlockRecord", 8},   {"QVN_AttachEleUtilRecord", 4}, {"QVN_RemoveEleUtilRecord", 4},
    {"QVN_RegisterModelNotify", 4}, {"QVN_UnRegisterModelNotify", 4},
};

namespace {

// Set by the Host constructor and cleared by its destructor; while null, Host::Current throws.
Host* g_Current = nullptr;

// ele_fact.dll
HRESULT QVN_STDCALL AttachEleRecord(IKElementRecord* r)
{
    // Counting comes first, so a call is counted even when Attach ignores it, as for a null
    // record.
    Host::Current().Count("QVN_AttachEleRecord");
    Host::Current().Attach(r);
    return S_OK;
}
HRESULT QVN_STDCALL RemoveEleRecord(IKElementRecord* r)
{
    Host::Current().Count("QVN_RemoveEleRecord");
    Host::Current().Remove(r);
    return S_OK;
}
HRESULT QVN_STDCALL GetEleRecord(const wchar_t* name, IKElementRecord** out)
{
    // Always answers S_OK; an unknown name leaves *out as the caller left it, so no failure code
    // reaches the library.
    Host::Current().Count("QVN_GetEleRecord");
    Host::Current().Get(name, out);
    return S_OK;
}
HRESULT QVN_STDCALL GetSysBlockRecord(uint32_t, uint32_t)
{
    // Counted only; both arguments are ignored.
    Host::Current().Count("QVN_GetSysBlockRecord");
    return S_OK;
}
// Defines a one-argument entry point that only counts itself under its QVN_-prefixed name, e.g.
// QVN_PASS_THROUGH(RegisterModelNotify) counts "QVN_RegisterModelNotify", matching its
// kRecordFunctions name.
#define QVN_PASS_THROUGH(fn)                   \
    HRESULT QVN_STDCALL fn(void*)              \
    {                                          \
        Host::Current().Count("QVN_" #fn);     \
        return S_OK;                           \
    }
QVN_PASS_THROUGH(AttachEleUtilRecord)
QVN_PASS_THROUGH(RemoveEleUtilRecord)
QVN_PASS_THROUGH(RegisterModelNotify)
QVN_PASS_THROUGH(UnRegisterModelNotify)
#undef QVN_PASS_THROUGH

void* const kRecordFunctionAddresses[8] = {
    reinterpret_cast<void*>(&AttachEleRecord),     reinterpret_cast<void*>(&RemoveEleRecord),
    reinterpret_cast<void*>(&GetEleRecord),        reinterpret_cast<void*>(&GetSysBlockRecord),
    reinterpret_cast<void*>(&AttachEleUtilRecord), reinterpret_cast<void*>(&RemoveEleUtilRecord),
    reinterpret_cast<void*>(&RegisterModelNotify), reinterpret_cast<void*>(&UnRegisterModelNotify),
};

// QVN_Common.dll
#define QVN_NOOP_SLOT(n) void QVN_STDCALL Reserved##n() override {}
// The numbered no-op slots skip 7, 16, 59, 66 and 69, where ReportMessage, GetQueryState,
// GetUnits, GetSimulatorOptions and ReportAssert sit; adding or dropping a slot moves every later
// method.
class CommonObject : public ICommonObject {
public:
    QVN_NOOP_SLOT(0) QVN_NOOP_SLOT(1) QVN_NOOP_SLOT(2) QVN_NOOP_SLOT(3) QVN_NOOP_SLOT(4) QVN_NOOP_SLOT(5)
    QVN_NOOP_SLOT(6)
    HRESULT QVN_STDCALL ReportMessage(const char* text) override { return Host::Current().ReportMessage(text); }
    QVN_NOOP_SLOT(8) QVN_NOOP_SLOT(9) QVN_NOOP_SLOT(10) QVN_NOOP_SLOT(11) QVN_NOOP_SLOT(12) QVN_NOOP_SLOT(13)
    QVN_NOOP_SLOT(14) QVN_NOOP_SLOT(15)
    int32_t QVN_STDCALL GetQueryState() override { return Host::Current().QueryState(); }
    QVN_NOOP_SLOT(17) QVN_NOOP_SLOT(18) QVN_NOOP_SLOT(19) QVN_NOOP_SLOT(20) QVN_NOOP_SLOT(21) QVN_NOOP_SLOT(22)
    QVN_NOOP_SLOT(23) QVN_NOOP_SLOT(24) QVN_NOOP_SLOT(25) QVN_NOOP_SLOT(26) QVN_NOOP_SLOT(27) QVN_NOOP_SLOT(28)
    QVN_NOOP_SLOT(29) QVN_NOOP_SLOT(30) QVN_NOOP_SLOT(31) QVN_NOOP_SLOT(32) QVN_NOOP_SLOT(33) QVN_NOOP_SLOT(34)
    QVN_NOOP_SLOT(35) QVN_NOOP_SLOT(36) QVN_NOOP_SLOT(37) QVN_NOOP_SLOT(38) QVN_NOOP_SLOT(39) QVN_NOOP_SLOT(40)
    QVN_NOOP_SLOT(41) QVN_NOOP_SLOT(42) QVN_NOOP_SLOT(43) QVN_NOOP_SLOT(44) QVN_NOOP_SLOT(45) QVN_NOOP_SLOT(46)
    QVN_NOOP_SLOT(47) QVN_NOOP_SLOT(48) QVN_NOOP_SLOT(49) QVN_NOOP_SLOT(50) QVN_NOOP_SLOT(51) QVN_NOOP_SLOT(52)
    QVN_NOOP_SLOT(53) QVN_NOOP_SLOT(54) QVN_NOOP_SLOT(55) QVN_NOOP_SLOT(56) QVN_NOOP_SLOT(57) QVN_NOOP_SLOT(58)
    HRESULT QVN_STDCALL GetUnits(IHostUnits** out) override
    {
        if (!out) return E_POINTER;
        *out = Host::Current().UnitsObject();
        // When the host has no units object the call fails with *out set to null.
        return *out ? S_OK : E_FAIL;
    }
    QVN_NOOP_SLOT(60) QVN_NOOP_SLOT(61) QVN_NOOP_SLOT(62) QVN_NOOP_SLOT(63) QVN_NOOP_SLOT(64) QVN_NOOP_SLOT(65)
    HRESULT QVN_STDCALL GetSimulatorOptions(uint32_t, const char* code, IUserOptions** out) override
    {
        // The code is noted before the null check, so even a call with a null out pointer is
        // logged; a null code is logged as "(null)".
        Host::Current().NoteOptionCode(code);
        if (!out) return E_POINTER;
        // Only the code "HB" has a set; any other code, or no HB set configured, gives E_FAIL. The
        // set is AddRef'd here, and that reference belongs to the caller.
        IUserOptions* set = code && std::strcmp(code, "HB") == 0 ? Host::Current().HBOptions() : nullptr;
        if (!set) return E_FAIL;
        set->AddRef();
        *out = set;
        return S_OK;
    }
    QVN_NOOP_SLOT(67) QVN_NOOP_SLOT(68)
    HRESULT QVN_STDCALL ReportAssert(const char* text, const char* file, int32_t line, const char* kind,
                                     const wchar_t* path) override
    {
        return Host::Current().ReportAssert(text, file, line, kind, path);
    }
};

class UserIO : public IQvnUserIO {
public:
    HRESULT QVN_STDCALL ShowMessage(const wchar_t* text, const wchar_t* caption, uint32_t flags,
                                    int32_t* answer) override
    {
        // The host logs the message and answers from its scripted list.
        return Host::Current().ShowMessage(text, caption, flags, answer);
    }
};

class FilesAndFolders : public IQvnFilesAndFolders {
public:
    QVN_NOOP_SLOT(0) QVN_NOOP_SLOT(1) QVN_NOOP_SLOT(2) QVN_NOOP_SLOT(3)
    HRESULT QVN_STDCALL GetFolder(int32_t code, char* buffer, int32_t) override
    {
        if (!buffer) return E_POINTER;
        // Only folder code 1 is known and answers the installation folder; any other code empties
        // the buffer and fails. The length argument is not consulted, so the buffer must hold the
        // whole folder text.
        if (code != 1) {
            buffer[0] = 0;
            return E_INVALIDARG;
        }
        std::strcpy(buffer, InstallFolder().c_str());
        return S_OK;
    }
};
#undef QVN_NOOP_SLOT

// One static instance of each, shared by every host in turn; they hold no state of their own and
// reach the host through Host::Current.
CommonObject g_Common;
UserIO g_UserIO;
FilesAndFolders g_Files;

// Each export returns what Host::Getter answers for its name, so the host can count these calls or
// make a getter answer null.
void* QVN_STDCALL GetCommonObjectExport() { return Host::Current().Getter("QVN_GetCommonObject"); }
void* QVN_STDCALL GetUserIOExport() { return Host::Current().Getter("GetIQvnUserIO"); }
void* QVN_STDCALL GetFilesExport() { return Host::Current().Getter("GetIQvnFilesAndFolders"); }

}  // namespace

Host& Host::Current()
{
    if (!g_Current) throw std::logic_error("no stand-in host");
    return *g_Current;
}

// The common library starts in the bin folder; PlaceCommonLibrary can move it.
Host::Host() : m_CommonFolder(kBinFolder)
{
    // A second live host would take over every entry point, so construction throws instead.
    if (g_Current) throw std::logic_error("one stand-in host at a time");
    g_Current = this;
    qvnw::ResetModules();
    qvnw::ResetFiles();
#ifndef _WIN32
    qvnw::ClearMessageBoxes();
    qvnw::ClearDebugReports();
    qvnw::SetProcessImage(kExePath);
#endif
    // Every record function starts offered under its plain name; this must precede DefineEleFact,
    // which reads m_Offers.
    for (const auto& f : kRecordFunctions) m_Offers[f.name] = Offer::Plain;
    m_BuiltIns = MakeBuiltinRecords(m_LeafFactory);
    m_Transformers = std::make_unique<class Transformers>();
    DefineEleFact();
    DefineCommon();
}

Host::~Host()
{
    // Libraries are freed while this host is still current, so any call a library makes while
    // unloading still reaches it.
    for (auto it = m_Loaded.rbegin(); it != m_Loaded.rend(); ++it) FreeLibrary(it->first);
    qvnw::ResetModules();
    qvnw::ResetFiles();
    g_Current = nullptr;
}

void Host::DefineEleFact()
{
    std::string path = std::string(kBinFolder) + "\\ele_fact.dll";
    // With ele_fact.dll removed the module is taken away and nothing is defined. Otherwise the
    // export list is rebuilt from scratch: record functions by their offer, then the factory
    // exports, then the extra exports in the order added.
    if (!m_HasEleFact) {
        qvnw::RemoveModule(path);
        return;
    }
    qvnw::Exports exports;
    for (int i = 0; i < 8; ++i) {
        const auto& f = kRecordFunctions[i];
        switch (m_Offers[f.name]) {
        case Offer::Plain: exports.emplace_back(f.name, kRecordFunctionAddresses[i]); break;
        case Offer::Decorated: {
            // Built by appending: GCC 12 mistakes "_" + std::string for an overlapping copy at -O3.
            std::string decorated = "_";
            decorated += f.name;
            decorated += '@';
            decorated += std::to_string(f.argumentBytes);
            exports.emplace_back(decorated, kRecordFunctionAddresses[i]);
            break;
        }
        // A missing function is exported under neither its plain nor its decorated name.
        case Offer::Missing: break;
        }
    }
    // The factories receive the same offers, so they follow OfferRecordFunction like the record
    // functions.
    AddFactoryExports(exports, m_Offers);
    for (const auto& e : m_ExtraEleFact) exports.push_back(e);
    qvnw::DefineModule(path, exports);
}

void Host::DefineCommon()
{
    // The bin-folder copy is removed first; when m_CommonFolder is elsewhere the library is then
    // defined only there.
    qvnw::RemoveModule(std::string(kBinFolder) + "\\QVN_Common.dll");
    qvnw::Exports exports;
    // A name listed by RemoveCommonExport is left out; listing it twice has the same effect as
    // once.
    auto offer = [&](const char* name, void* fn) {
        for (const auto& m : m_CommonMissing)
            if (m == name) return;
        exports.emplace_back(name, fn);
    };
    offer("QVN_GetCommonObject", reinterpret_cast<void*>(&GetCommonObjectExport));
    offer("GetIQvnUserIO", reinterpret_cast<void*>(&GetUserIOExport));
    offer("GetIQvnFilesAndFolders", reinterpret_cast<void*>(&GetFilesExport));
    qvnw::DefineModule(m_CommonFolder + "\\QVN_Common.dll", exports);
}

void Host::OfferRecordFunction(const std::string& plainName, Offer how)
{
    // The library is rebuilt at once, e.g. Offer::Decorated for QVN_GetEleRecord makes it export
    // only _QVN_GetEleRecord@8.
    m_Offers[plainName] = how;
    DefineEleFact();
}

void Host::AddEleFactExport(const std::string& name, void* function)
{
    // Removing first makes re-adding a name replace its function instead of exporting the name
    // twice.
    RemoveEleFactExport(name);
    m_ExtraEleFact.emplace_back(name, function);
    DefineEleFact();
}

void Host::RemoveEleFactExport(const std::string& name)
{
    std::erase_if(m_ExtraEleFact, [&](const auto& e) { return e.first == name; });
    DefineEleFact();
}

void Host::RemoveEleFact()
{
    // Nothing sets the flag back, so ele_fact.dll stays absent for this host's life.
    m_HasEleFact = false;
    DefineEleFact();
}

void Host::PlaceCommonLibrary(const std::string& folder)
{
    // The copy in the old folder is removed before the folder changes, so only the new location
    // holds QVN_Common.dll.
    qvnw::RemoveModule(m_CommonFolder + "\\QVN_Common.dll");
    m_CommonFolder = folder;
    DefineCommon();
}

void Host::RemoveCommonExport(const std::string& name)
{
    m_CommonMissing.push_back(name);
    DefineCommon();
}

void Host::SetQvnDir(const char* folder)
{
#ifdef _WIN32
    _putenv_s("qvndir", folder ? folder : "");  // an empty value removes it
#else
    if (folder) setenv("qvndir", folder, 1);
    else unsetenv("qvndir");
#endif
}

std::string Host::DefaultPlace(const std::string& realPath)
{
    // Keeps only the file name after the last slash or backslash, e.g. /build/m/foo.dll gives
    // C:\QVN\models\foo.dll; with no separator, npos + 1 wraps to 0 and the whole path is kept.
    return std::string(kModelsFolder) + "\\" + realPath.substr(realPath.find_last_of("/\\") + 1);
}

HMODULE Host::Load(const std::string& realPath) { return Load(realPath, DefaultPlace(realPath)); }

HMODULE Host::Load(const std::string& realPath, const std::string& winPath)
{
#ifdef _WIN32
    // A path of the build machine names the same file on Wine's drive Z:. A library placed in
    // the installation is copied there first and loaded from there, so that the paths it sees
    // of itself are the host's; one placed elsewhere is loaded where it is.
    std::string path = realPath;
    // e.g. /build/x.dll becomes Z:\build\x.dll.
    if (!path.empty() && path[0] == '/') path.insert(0, "Z:");
    std::replace(path.begin(), path.end(), '/', '\\');
    // The copy is used only when an installed path exists and copying succeeds; otherwise the
    // library loads from the build path.
    if (const std::string placed = InstalledPath(winPath); !placed.empty() && CopyInto(path, placed)) path = placed;
    HMODULE module = LoadLibraryA(path.c_str());
    // Only successful loads are recorded, so Unload and the destructor free only handles this host
    // obtained.
    if (module) m_Loaded[module] = path;
    return module;
#else
    // The real file is registered under the Windows path and loaded by that path, so the module is
    // known by its Windows name.
    qvnw::DefineModuleFile(winPath, realPath);
    HMODULE module = LoadLibraryA(winPath.c_str());
    if (module) m_Loaded[module] = winPath;
    return module;
#endif
}

#ifndef _WIN32
HMODULE Host::Load(const std::string& realPath, const std::wstring& winPath)
{
    qvnw::DefineModuleFile(winPath, realPath);
    // Loaded by the path's ANSI form, under which the layer knows it ('?' for what it lacks).
    std::string ansi(winPath.size() * 4, '\0');
    const int n = WideCharToMultiByte(CP_ACP, 0, winPath.data(), static_cast<int>(winPath.size()), ansi.data(),
                                      static_cast<int>(ansi.size()), nullptr, nullptr);
    ansi.resize(n > 0 ? static_cast<size_t>(n) : 0);
    HMODULE module = LoadLibraryA(ansi.c_str());
    if (module) m_Loaded[module] = ansi;
    return module;
}
#endif

void Host::Unload(HMODULE module)
{
    // Only handles this host loaded are freed, each once: a second Unload finds nothing to erase.
    if (m_Loaded.erase(module)) FreeLibrary(module);
}

IKElementRecord* Host::Find(const std::wstring& name) const
{
    std::lock_guard lock(m_Lock);
    // Attached records are searched first, so an attached record named like a built-in hides it; a
    // record whose GetName fails or gives null never matches.
    for (IKElementRecord* r : m_Catalogue) {
        const wchar_t* n = nullptr;
        if (SUCCEEDED(r->GetName(&n)) && n && name == n) return r;
    }
    for (const auto& b : m_BuiltIns)
        if (b->Name() == name) return b.get();
    return nullptr;
}

std::vector<IKElementRecord3*> Host::BuiltIns() const
{
    std::vector<IKElementRecord3*> records;
    for (const auto& b : m_BuiltIns) records.push_back(b.get());
    return records;
}

void Host::Attach(IKElementRecord* record)
{
    std::lock_guard lock(m_Lock);
    // A null record is ignored and leaves no event.
    if (!record) return;
    m_Catalogue.push_back(record);
    const wchar_t* n = nullptr;
    record->GetName(&n);
    // The event keeps the name at attach time; a null name is logged as empty.
    m_Events.push_back({true, n ? n : L""});
}

void Host::Remove(IKElementRecord* record)
{
    std::lock_guard lock(m_Lock);
    // Only the first matching entry is removed, so a record attached twice needs two removals; a
    // record never attached leaves no event.
    for (auto it = m_Catalogue.begin(); it != m_Catalogue.end(); ++it)
        if (*it == record) {
            const wchar_t* n = nullptr;
            record->GetName(&n);
            m_Events.push_back({false, n ? n : L""});
            m_Catalogue.erase(it);
            return;
        }
}

void Host::Get(const wchar_t* name, IKElementRecord** out)
{
    // The lock is recursive, so Find can take it again on this thread.
    std::lock_guard lock(m_Lock);
    if (!out || !name) return;
    if (IKElementRecord* r = Find(name)) *out = r;  // unknown names leave out as it was
}

void* Host::Getter(const std::string& name)
{
    std::lock_guard lock(m_Lock);
    // Every call is counted, including those answered with null.
    ++m_GetterCalls[name];
    // operator[] inserts false for an unseen name, so a getter answers its object until
    // SetGetterAnswersNull turns that off.
    if (m_GetterNull[name]) return nullptr;
    if (name == "QVN_GetCommonObject") return static_cast<ICommonObject*>(&g_Common);
    if (name == "GetIQvnUserIO") return static_cast<IQvnUserIO*>(&g_UserIO);
    if (name == "GetIQvnFilesAndFolders") return static_cast<IQvnFilesAndFolders*>(&g_Files);
    return nullptr;
}

int Host::GetterCalls(const std::string& getter) const
{
    std::lock_guard lock(m_Lock);
    auto it = m_GetterCalls.find(getter);
    return it == m_GetterCalls.end() ? 0 : it->second;
}

void Host::SetGetterAnswersNull(const std::string& getter, bool null)
{
    std::lock_guard lock(m_Lock);
    m_GetterNull[getter] = null;
}

void Host::ClearRecords()
{
    std::lock_guard lock(m_Lock);
    // Clears the logs and call counts but not the catalogue, getter counts, getter null settings,
    // scripted answers or option codes.
    m_Asserts.clear();
    m_Messages.clear();
    m_UserMessages.clear();
    m_Events.clear();
    m_Calls.clear();
#ifndef _WIN32
    qvnw::ClearMessageBoxes();
    qvnw::ClearDebugReports();
#endif
}

HRESULT Host::ReportAssert(const char* text, const char* file, int line, const char* kind, const wchar_t* path)
{
    std::lock_guard lock(m_Lock);
    // hasKind tells a null kind from an empty one; the other null texts are stored as empty.
    m_Asserts.push_back({text ? text : "", file ? file : "", line, kind != nullptr, kind ? kind : "",
                         path ? path : L""});
    // The report is stored before the throw, so it stays in Asserts even when the call throws.
    if (m_ReportAssertThrows) throw std::runtime_error("the host could not take the report");
    return S_OK;
}

HRESULT Host::ReportMessage(const char* text)
{
    std::lock_guard lock(m_Lock);
    m_Messages.push_back(text ? text : "");
    return S_OK;
}

HRESULT Host::ShowMessage(const wchar_t* text, const wchar_t* caption, uint32_t flags, int32_t* answer)
{
    std::lock_guard lock(m_Lock);
    m_UserMessages.push_back({text ? text : L"", caption != nullptr, caption ? caption : L"", flags});
    // Scripted answers are used first in, first out; once they run out every message answers IDOK.
    // E.g. answers {IDYES, IDNO} give IDYES, IDNO, then IDOK.
    int a = IDOK;
    if (!m_UserAnswers.empty()) {
        a = m_UserAnswers.front();
        m_UserAnswers.erase(m_UserAnswers.begin());
    }
    // A null answer pointer still uses up one scripted answer.
    if (answer) *answer = a;
    return S_OK;
}

}  // namespace standin
