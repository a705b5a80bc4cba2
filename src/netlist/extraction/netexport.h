// The aggregate netlist export: every component of an aggregate written into the host's
// netlist builder, either extracted nested by its own model, replaced by a circuit that one
// of the host's net extractors fits to its Y matrices, or as a plain element.
#pragma once

#include <cstdint>

#include "framework/aggexport.h"
#include "qvn/extract.h"

namespace qvn {

bool ExportAggregateNetlist(IKNetlistBuilder* builder, int32_t level, int32_t nTerm, const int32_t* termNodes,
                            int32_t nFreq, const double* freqs, KModelComponent* components, IUnknown* callback);

// A component shown as the host's element alias, so that the builder's extractor-information
// source can be asked about it. It lives for one component; it counts no references.
class KModelComponentEleAlias : public IKElementAlias {
public:
    explicit KModelComponentEleAlias(KModelComponent* component) : m_pComponent(component) {}

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL AliasReserved3(void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved4() override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved5(void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL GetElementRecord(IKElementRecord** record) override;
    HRESULT QVN_STDCALL AliasReserved7(void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved8(void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved9(void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved10(void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved11(void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL GetModel(IKElectModel** model) override;
    HRESULT QVN_STDCALL AliasReserved13(void*, void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved14(void*, void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved15(void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved16(void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved17() override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved18(void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved19(void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved20(void*, void*, void*) override { return E_FAIL; }
    HRESULT QVN_STDCALL AliasReserved21() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL AliasReserved22() override { return E_NOTIMPL; }

private:
    KModelComponent* m_pComponent;
};

}  // namespace qvn
