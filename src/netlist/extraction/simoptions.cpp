/*
 * Gives typed access to the option sets of several target simulators. Each set getter either asks
 * the host's common object (HB) or calls a GetOptions export bound lazily from a simulator
 * library. A per-type reader then asks a set for one named value and accepts it only when its
 * variant type matches. The named readers chain the two: they fetch the set for a context, then
 * read one option from it, and any failed fetch or read returns false with the output untouched.
 */
#include "netlist/extraction/simoptions.h"

#include "foundation/comptr.h"
#include "foundation/convert.h"
#include "foundation/hostmodule.h"
#include "foundation/report.h"

namespace qvn {

namespace {

// Each export is bound at its first use only; a failed binding is not tried again.
template <class Export>
HRESULT ExportOptions(uint32_t context, IUserOptions** out)
{
    // These statics belong to a function template, so each export struct gets its own pair, and
    // each of the five exports keeps its own binding and tried flag.
    static PFN_QVN_GetOptions s_Function = nullptr;
    static bool s_Tried = false;
    if (!out) return E_POINTER;
    *out = nullptr;
    // The flag is set before the load, so a missing library or export is looked up once; every
    // later call answers E_FAIL without another lookup.
    if (!s_Tried) {
        s_Tried = true;
        s_Function = reinterpret_cast<PFN_QVN_GetOptions>(LoadHostModuleProc(Export::module, Export::name, true));
    }
    return s_Function ? s_Function(context, out) : E_FAIL;
}

// Module and export names that ExportOptions binds; three of the getters share one library.
struct SpiceExport {
    static constexpr const char* module = "sim_hspice.dll";
    static constexpr const char* name = "QVN_GetSpiceOptions";
};
struct SpectreExport {
    static constexpr const char* module = "sim_hspice.dll";
    static constexpr const char* name = "QVN_GetSpectreOptions";
};
struct CommonExport {
    static constexpr const char* module = "sim_hspice.dll";
    static constexpr const char* name = "QVN_GetCommonOptions";
};
struct VoranExport {
    static constexpr const char* module = "sim_voran.dll";
    static constexpr const char* name = "QVN_GetVoranOptions";
};
struct ZYTRFIExport {
    static constexpr const char* module = "ss_simulator.dll";
    static constexpr const char* name = "QVN_GetZYTRFIOptions";
};

// Asks the set for the named option; true with the value when it is of the wanted type.
template <class Store>
bool ReadOption(IUserOptions* set, const char* name, VARTYPE wanted, const char* check, Store store)
{
    if (!set) return false;
    // The key variant lives only in the inner block, while the value wrapper outlives it for the
    // type check and the store.
    KVariantWrapper value;
    HRESULT hr;
    {
        KVariantWrapper key(name);
        hr = set->GetValue(key.Value(), value.Address());
    }
    if (FAILED(hr)) return false;
    // A value of another variant type is reported at the check site and refused, so an int option
    // asked for with GetRealOption comes back VT_I4, not VT_R8, and gives false.
    if (value.Value().vt != wanted) {
        DebugReportCheck(check, "..\\ComSim\\SimulatorOptions", 96);
        return false;
    }
    store(value.Value());
    return true;
}

template <class Getter, class T>
bool ReadFromSet(Getter getter, uint32_t context, const char* name, T* out,
                 bool (*reader)(IUserOptions*, const char*, T*))
{
    // The getter's HRESULT is ignored; only whether a set came back matters.
    KComPtr<IUserOptions> set;
    getter(context, &set);
    if (!set) return false;
    return reader(set, name, out);
}

}  // namespace

// HB options come from the host's common object rather than a library; without that object the
// result is E_FAIL.
HRESULT GetHBOptions(uint32_t context, IUserOptions** out)
{
    ICommonObject* common = GetCommonObject();
    return common ? common->GetSimulatorOptions(context, "HB", out) : E_FAIL;
}
HRESULT GetSpiceOptions(uint32_t context, IUserOptions** out) { return ExportOptions<SpiceExport>(context, out); }
HRESULT GetSpectreOptions(uint32_t context, IUserOptions** out) { return ExportOptions<SpectreExport>(context, out); }
HRESULT GetVoranOptions(uint32_t context, IUserOptions** out) { return ExportOptions<VoranExport>(context, out); }
HRESULT GetCommonOptions(uint32_t context, IUserOptions** out) { return ExportOptions<CommonExport>(context, out); }
HRESULT GetZYTRFIOptions(uint32_t context, IUserOptions** out) { return ExportOptions<ZYTRFIExport>(context, out); }

bool GetBoolOption(IUserOptions* set, const char* name, bool* out)
{
    // Any nonzero boolVal counts as true.
    return ReadOption(set, name, VT_BOOL, "Value.vt == VT_BOOL", [&](const VARIANT& v) { *out = v.boolVal != 0; });
}

bool GetIntOption(IUserOptions* set, const char* name, int32_t* out)
{
    return ReadOption(set, name, VT_I4, "Value.vt == VT_I4", [&](const VARIANT& v) { *out = v.lVal; });
}

bool GetRealOption(IUserOptions* set, const char* name, double* out)
{
    return ReadOption(set, name, VT_R8, "Value.vt == VT_R8", [&](const VARIANT& v) { *out = v.dblVal; });
}

bool GetStringOption(IUserOptions* set, const char* name, std::string* out)
{
    return ReadOption(set, name, VT_BSTR, "Value.vt == VT_BSTR", [&](const VARIANT& v) {
        // If narrowing yields nothing, the output becomes empty rather than being left unchanged.
        KNarrowFromWide text(v.bstrVal);
        out->assign(text ? static_cast<const char*>(text) : "");
    });
}

// Each expansion defines four readers for one set. ZYTRFI has a set getter but no named readers.
#define QVN_NAMED_OPTION_READERS(Set)                                                     \
    bool Get##Set##BoolOption(uint32_t context, const char* name, bool* out)              \
    {                                                                                     \
        return ReadFromSet(&Get##Set##Options, context, name, out, &GetBoolOption);       \
    }                                                                                     \
    bool Get##Set##IntOption(uint32_t context, const char* name, int32_t* out)            \
    {                                                                                     \
        return ReadFromSet(&Get##Set##Options, context, name, out, &GetIntOption);        \
    }                                                                                     \
    bool Get##Set##RealOption(uint32_t context, const char* name, double* out)            \
    {                                                                                     \
        return ReadFromSet(&Get##Set##Options, context, name, out, &GetRealOption);       \
    }                                                                                     \
    bool Get##Set##StringOption(uint32_t context, const char* name, std::string* out)     \
    {                                                                                     \
        return ReadFromSet(&Get##Set##Options, context, name, out, &GetStringOption);     \
    }
QVN_NAMED_OPTION_READERS(HB)
QVN_NAMED_OPTION_READERS(Spice)
QVN_NAMED_OPTION_READERS(Spectre)
QVN_NAMED_OPTION_READERS(Voran)
QVN_NAMED_OPTION_READERS(Common)
#undef QVN_NAMED_OPTION_READERS

void WriteWithoutCarriageReturns(std::ostream& out, const char* text)
{
    // A null text writes nothing.
    for (const char* p = text; p && *p; ++p)
        if (*p != '\r') out.put(*p);
}

}  // namespace qvn
