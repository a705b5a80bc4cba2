// The host's side of a model's extraction: a recording netlist builder that logs every call
// it is given (one line each, with its arguments; the getters are not logged), keeps the
// scale state, reads each parameter value at once and answers its extraction option on
// request; the builder's extractor-information source with its information objects; and the
// extraction callback. Each part counts its references and can be absent or fail.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "qvn/extract.h"
#include "qvn/netbuilder.h"

namespace standin {

// A reference-counted object with nothing else to it: the builder's extraction option and
// the extraction callback.
class CountedObject : public IUnknown {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    int32_t RefCount() const { return m_Refs; }

private:
    int32_t m_Refs = 0;
};

class ExtractorInfoObject : public IKExtractorInfo {
public:
    ExtractorInfoObject(int32_t kind, std::string text) : m_Kind(kind), m_Text(std::move(text)) {}
    HRESULT QVN_STDCALL GetKind(int32_t* kind) override;
    HRESULT QVN_STDCALL GetIndex(int32_t* index) override;
    HRESULT QVN_STDCALL GetText(const char** text) override;
    HRESULT QVN_STDCALL GetOther(void** other) override;
    HRESULT QVN_STDCALL GetFlags(int32_t* flags) override;
    HRESULT QVN_STDCALL GetSweep(int32_t* count, double* first, double* last, int32_t* sweepWord) override;
    HRESULT QVN_STDCALL GetValues(int32_t* count, const double** values) override;

private:
    int32_t m_Kind;
    std::string m_Text;
    double m_Values[2] = {0.0, 0.0};
};

// Answers by the element name of the alias's record.
class ExtractorInfoSource : public IKExtractorInfoSource {
public:
    void Set(const std::wstring& element, int32_t kind, const std::string& text);
    // The element names it was asked about, in order, with whether the alias gave a model.
    const std::vector<std::pair<std::wstring, bool>>& Asked() const { return m_Asked; }

    HRESULT QVN_STDCALL SourceReserved0() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL SourceReserved1() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetExtractorInfo(IKElementAlias* alias, IKExtractorInfo** info) override;

private:
    std::map<std::wstring, ExtractorInfoObject> m_Infos;
    std::vector<std::pair<std::wstring, bool>> m_Asked;
};

class RecordingBuilder : public IKNetlistBuilder {
public:
    const std::vector<std::string>& Log() const { return m_Log; }
    std::string LogText() const;
    int32_t RefCount() const { return m_Refs; }
    double Scale() const { return m_Scale; }
    CountedObject& Option() { return m_Option; }

    // What the builder offers.
    RecordingBuilder& OfferOption(bool on) { m_OfferOption = on; return *this; }
    RecordingBuilder& SetSource(ExtractorInfoSource* source) { m_Source = source; return *this; }
    // A failing GetScale scribbles on its out value before it answers E_FAIL.
    RecordingBuilder& FailGetScale(bool on) { m_FailScale = on; return *this; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL BeginNetwork(int32_t n, const int32_t* nodes) override;
    HRESULT QVN_STDCALL BeginElement(const char* name, int32_t n, const int32_t* nodes) override;
    HRESULT QVN_STDCALL SetRealVectorParam(const char* name, const double* values, int32_t count) override;
    HRESULT QVN_STDCALL BuilderReserved6() override { return Unused(6); }
    HRESULT QVN_STDCALL SetIntParam(const char* name, int32_t value) override;
    HRESULT QVN_STDCALL BuilderReserved8() override { return Unused(8); }
    HRESULT QVN_STDCALL SetRealParam(const char* name, double value) override;
    HRESULT QVN_STDCALL EndElement() override;
    HRESULT QVN_STDCALL BeginSubNetwork(int32_t n, const int32_t* nodes) override;
    HRESULT QVN_STDCALL AddShort(int32_t n1, int32_t n2) override;
    HRESULT QVN_STDCALL AddCapacitor(int32_t n1, int32_t n2, double c) override;
    HRESULT QVN_STDCALL AddInductor(int32_t n1, int32_t n2, double l) override;
    HRESULT QVN_STDCALL AddResistor(int32_t n1, int32_t n2, double r) override;
    HRESULT QVN_STDCALL AddIdealLine(int32_t n1, int32_t n2, double z0, double e, double f) override;
    HRESULT QVN_STDCALL BuilderReserved17() override { return Unused(17); }
    HRESULT QVN_STDCALL BuilderReserved18() override { return Unused(18); }
    HRESULT QVN_STDCALL BeginTabulatedLine(int32_t conductors, const int32_t* nodes, double length,
                                           int32_t reserved) override;
    HRESULT QVN_STDCALL AddLinePoint(double f, double** r, double** l, double** c, double** g) override;
    HRESULT QVN_STDCALL EndTabulatedLine() override;
    HRESULT QVN_STDCALL BuilderReserved22() override { return Unused(22); }
    HRESULT QVN_STDCALL BuilderReserved23() override { return Unused(23); }
    HRESULT QVN_STDCALL EndNetwork() override;
    HRESULT QVN_STDCALL ReportMessage(const char* text) override;
    HRESULT QVN_STDCALL BuilderReserved26() override { return Unused(26); }
    HRESULT QVN_STDCALL BuilderReserved27() override { return Unused(27); }
    HRESULT QVN_STDCALL BuilderReserved28() override { return Unused(28); }
    HRESULT QVN_STDCALL BuilderReserved29() override { return Unused(29); }
    HRESULT QVN_STDCALL BuilderReserved30() override { return Unused(30); }
    HRESULT QVN_STDCALL BuilderReserved31() override { return Unused(31); }
    HRESULT QVN_STDCALL SetElementText(const char* text) override;
    HRESULT QVN_STDCALL SetElementKind(int32_t kind) override;
    HRESULT QVN_STDCALL SetElementRecord(IKElementRecord* record) override;
    HRESULT QVN_STDCALL GetExtractorInfoSource(IKExtractorInfoSource** source) override;
    HRESULT QVN_STDCALL AddParam(IKParameterData* param) override;
    HRESULT QVN_STDCALL SetElementScale(double scale) override;
    HRESULT QVN_STDCALL GetScale(double* scale) override;
    HRESULT QVN_STDCALL SetScale(double scale) override;

private:
    HRESULT Unused(int slot);
    HRESULT Write(std::string line);

    std::vector<std::string> m_Log;
    int32_t m_Refs = 0;
    double m_Scale = 1.0;
    bool m_OfferOption = false;
    bool m_FailScale = false;
    ExtractorInfoSource* m_Source = nullptr;
    CountedObject m_Option;
};

// Texts the log is written in.
std::string LogReal(double v);
std::string LogNodes(int32_t n, const int32_t* nodes);

}  // namespace standin
