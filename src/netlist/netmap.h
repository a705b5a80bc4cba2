// Mapping helpers of the transforms: phases as delays and the readers of voltage and
// current references.
#pragma once

#include <string>
#include <vector>

#include "qvn/base.h"

namespace qvn {

// Angles in degrees; a phase is folded into (-360, 360) and turned into a delay.
bool PhaseToDelay(const double* frequency, double* phase, double* delay);
// "V(n)"
bool ParseVoltageRef(const char* text, int* out);
// "In(name)"
bool ParseCurrentRef(const char* text, std::string* name, int* out);

// What the netlist writers share; here the tag of a file that a writer names.
class KNetlistWriter {
public:
    // A pair of texts; a null text gives an empty one.
    struct SFileTag {
        SFileTag(const char* a, const char* b) : first(a ? a : ""), second(b ? b : "") {}
        std::string first;
        std::string second;
    };
};

// Tags of the files that a netlist writer names, with two settings.
class CFileTagList : public IUnknown {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    virtual HRESULT QVN_STDCALL GetTagCount(int32_t* out);
    virtual HRESULT QVN_STDCALL GetTag(int32_t index, const char** first, const char** second);
    virtual HRESULT QVN_STDCALL SetSetting(int32_t id, int32_t value);
    virtual HRESULT QVN_STDCALL GetSetting(int32_t id, int32_t* out);
    virtual HRESULT QVN_STDCALL RemoveAllTags();
    void AppendTag(const char* first, const char* second);

private:
    int32_t m_setting1 = 0;
    int32_t m_setting2 = 0;
    std::vector<KNetlistWriter::SFileTag> m_tags;
};

// One real value behind an interface.
class CValueHolder : public IUnknown {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    virtual HRESULT QVN_STDCALL SetValue(int32_t index, double value);
    virtual HRESULT QVN_STDCALL GetValue(int32_t index, double* out);

private:
    double m_value = 0.0;
};

}  // namespace qvn
