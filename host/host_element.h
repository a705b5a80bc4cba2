// The stand-in host's element: the instance a model is initialised with, with its message
// service, its property interface and its simulation settings (each of which the host may
// not offer). It records every report, post and property write.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "qvn/model.h"

namespace standin {

// One entry of Posted(), holding the kind, code and text in the form PostMessage takes them.
struct PostedMessage {
    int32_t kind;
    int32_t code;
    std::wstring text;
};

// One entry of Reports(); the two flags tell a warning from an error, and a fatal error from one
// that is not.
struct ElementReport {
    std::wstring text;
    bool warning;
    bool fatal;
};

class HostElement : public IKElectModInterface,
                    public IKElementMessages,
                    public IKElementProperties,
                    public IKSimSettings,
                    public IKUnitDisplay {
public:
    explicit HostElement(std::wstring name = L"X1");

    // What the element offers.
    HostElement& OfferMessages(bool on) { m_OfferMessages = on; return *this; }
    HostElement& OfferProperties(bool on) { m_OfferProperties = on; return *this; }
    HostElement& OfferSettings(bool on) { m_OfferSettings = on; return *this; }
    HostElement& OfferUnitDisplay(bool on) { m_OfferUnitDisplay = on; return *this; }
    // Setting a name that is already present overwrites its value. Like every setter here it
    // returns the element itself, so calls chain, e.g. SetProperty("A",
    // 1).RemoveProperty("B").OfferSettings(false).
    HostElement& SetProperty(const std::string& name, int32_t value) { m_Properties[name] = value; return *this; }
    // Erasing a name that is not present does nothing.
    HostElement& RemoveProperty(const std::string& name) { m_Properties.erase(name); return *this; }
    // Reading a property throws the host's fatal error.
    HostElement& ThrowOnProperty(bool on) { m_ThrowOnProperty = on; return *this; }
    // A failing temperature read answers E_FAIL.
    HostElement& SetTemperature(double kelvin, bool fails = false)
    {
        // Both fields are set on every call, so SetTemperature(300.0) also clears a failure set by
        // an earlier call.
        m_Temperature = kelvin;
        m_TemperatureFails = fails;
        return *this;
    }
    HostElement& SetValues(double value, double sim1, double sim2, int32_t simFlags);
    // Unit display: the value shown is the value times the factor, with the unit's name.
    HostElement& SetUnitDisplay(int32_t unitCode, double factor, std::string name);

    const std::vector<PostedMessage>& Posted() const { return m_Posted; }
    const std::vector<ElementReport>& Reports() const { return m_Reports; }
    // A vector of pairs rather than a map, so it can hold repeated writes of one name, each in the
    // order it was stored.
    const std::vector<std::pair<std::string, int32_t>>& PropertyWrites() const { return m_Writes; }
    int32_t Property(const std::string& name) const;
    // The raw counter, which starts at zero; a test can compare it before and after a model's life
    // to see that each reference taken was given back.
    int32_t RefCount() const { return m_Refs; }
    void ClearRecords();

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    // Neither AddRef nor Release frees the object, which lives as long as its owner keeps it. The
    // counter is a plain int32_t, not an atomic.
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }

    // IKElectModInterface
    HRESULT QVN_STDCALL GetName(const wchar_t** name) override;
    HRESULT QVN_STDCALL ReportWarning(const wchar_t* text) override;
    HRESULT QVN_STDCALL ReportError(const wchar_t* text, bool fatal) override;
    HRESULT QVN_STDCALL IsDirty() override { return S_FALSE; }
    HRESULT QVN_STDCALL GetValue(double* value) override;
    HRESULT QVN_STDCALL ElementReserved8(void*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL ShouldCache() override { return S_FALSE; }

    // IKElementMessages
    HRESULT QVN_STDCALL MessagesReserved3() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL MessagesReserved4() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL MessagesReserved5() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL MessagesReserved6() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL MessagesReserved7() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL MessagesReserved8() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL MessagesReserved9() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL MessagesReserved10() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL MessagesReserved11() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL MessagesReserved12() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL PostMessage(int32_t kind, int32_t code, const wchar_t* text) override;

    // IKElementProperties
    HRESULT QVN_STDCALL PropertiesReserved3() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL PropertiesReserved4() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL PropertiesReserved5() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL PropertiesReserved6() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL PropertiesReserved7() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL PropertiesReserved8() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL PropertiesReserved9() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetIntProperty(const char* name, int32_t* value) override;
    HRESULT QVN_STDCALL SetIntProperty(const char* name, int32_t value) override;

    // IKSimSettings
    HRESULT QVN_STDCALL GetSimValue1(double* value) override;
    HRESULT QVN_STDCALL GetSimValue2(double* value) override;
    HRESULT QVN_STDCALL GetSimFlags(int32_t* flags) override;
    HRESULT QVN_STDCALL GetTemperature(double* kelvin) override;

    // IKUnitDisplay (offered by the settings)
    HRESULT QVN_STDCALL GetUnitName(int32_t unitCode, const char** name) override;
    HRESULT QVN_STDCALL UnitReserved4() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL ToDisplayValue(int32_t unitCode, double value, double* shown) override;

private:
    std::wstring m_Name;
    // Messages, properties and settings are on by default and must be switched off; the unit
    // display is off by default and must be switched on with OfferUnitDisplay.
    bool m_OfferMessages = true;
    bool m_OfferProperties = true;
    bool m_OfferSettings = true;
    bool m_OfferUnitDisplay = false;
    // Off by default; ThrowOnProperty switches it.
    bool m_ThrowOnProperty = false;
    // Property values by name, changed directly by SetProperty and RemoveProperty.
    std::map<std::string, int32_t> m_Properties;
    std::vector<std::pair<std::string, int32_t>> m_Writes;
    // The temperature SetTemperature stores, in kelvin; it is 290.0 until that is called.
    double m_Temperature = 290.0;
    bool m_TemperatureFails = false;
    // The four numbers SetValues takes, kept in its argument order; all are zero until it is
    // called.
    double m_Value = 0.0;
    double m_Sim1 = 0.0;
    double m_Sim2 = 0.0;
    int32_t m_SimFlags = 0;
    // Per unit code, the factor and name SetUnitDisplay stores. By the rule stated there, a factor
    // of 1000.0 turns a value of 0.002 into a shown 2.0.
    std::map<int32_t, std::pair<double, std::string>> m_Units;
    // These two vectors are what Posted() and Reports() hand out by reference.
    std::vector<PostedMessage> m_Posted;
    std::vector<ElementReport> m_Reports;
    int32_t m_Refs = 0;
};

}  // namespace standin
