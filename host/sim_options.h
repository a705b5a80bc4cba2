// The host's simulator libraries sim_hspice.dll (Spice, Spectre and common options),
// sim_voran.dll and ss_simulator.dll in the bin folder, each export handing out one option
// set; a set holds named VARIANT values and counts its references.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qvn/simoptions.h"

namespace standin {

class OptionSet : public IUserOptions {
public:
    OptionSet() = default;
    ~OptionSet();
    OptionSet(const OptionSet&) = delete;
    OptionSet& operator=(const OptionSet&) = delete;

    OptionSet& Bool(const std::string& name, VARIANT_BOOL value);
    OptionSet& Int(const std::string& name, int32_t value);
    OptionSet& Real(const std::string& name, double value);
    OptionSet& Text(const std::string& name, const std::wstring& value);
    int32_t RefCount() const { return m_Refs; }
    const std::vector<std::wstring>& Asked() const { return m_Asked; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL GetValue(VARIANT name, VARIANT* value) override;

private:
    OptionSet& Put(const std::string& name, VARTYPE type, const std::function<void(VARIANT&)>& fill);

    std::map<std::wstring, VARIANT> m_Values;
    std::vector<std::wstring> m_Asked;
    int32_t m_Refs = 0;
};

// The option sets of the five exports, by export name.
class SimulatorLibraries {
public:
    SimulatorLibraries();
    ~SimulatorLibraries();
    SimulatorLibraries(const SimulatorLibraries&) = delete;
    SimulatorLibraries& operator=(const SimulatorLibraries&) = delete;

    // Places the three libraries in the bin folder, after the host is made.
    void Install();
    void RemoveLibrary(const std::string& module);
    OptionSet& Set(const std::string& exportName) { return m_Sets[exportName]; }
    // Each export's calls with their context words.
    const std::vector<std::pair<std::string, uint32_t>>& Calls() const { return m_Calls; }

    HRESULT Answer(const std::string& exportName, uint32_t context, IUserOptions** out);

private:
    std::map<std::string, OptionSet> m_Sets;
    std::vector<std::pair<std::string, uint32_t>> m_Calls;
};

}  // namespace standin
