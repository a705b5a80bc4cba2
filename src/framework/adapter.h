// What a linear aggregate gives its components' models as their host element: element
// queries reach the aggregate's own element, warnings and errors go to the aggregate model,
// which silences them while its quiet flags are set. And a component that carries its own
// parameter list as one data-model parameter "ParamSet".
#pragma once

#include "framework/component.h"
#include "qvn/model.h"

namespace qvn {

class KAgregateModel;
class KParamDef;
class KParameterData;

// Final, with a plain destructor: the owner deletes it as what it is, and PostMessage stays
// the first slot after the element's, slot 10, where the host's models call it.
class KElectModAdapter final : public IKElectModInterface {
public:
    explicit KElectModAdapter(KAgregateModel* owner) : m_pOwner(owner) {}
    ~KElectModAdapter() = default;
    KElectModAdapter(const KElectModAdapter&) = delete;
    KElectModAdapter& operator=(const KElectModAdapter&) = delete;

    void SetElement(IKElectModInterface* element) { m_pElement = element; }
    IKElectModInterface* Element() const { return m_pElement; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override;
    // Releases the element and forgets it until the next preparation.
    ULONG QVN_STDCALL Release() override;
    HRESULT QVN_STDCALL GetName(const wchar_t** name) override;
    HRESULT QVN_STDCALL ReportWarning(const wchar_t* text) override;
    HRESULT QVN_STDCALL ReportError(const wchar_t* text, bool fatal) override;
    HRESULT QVN_STDCALL IsDirty() override;
    HRESULT QVN_STDCALL GetValue(double* value) override;
    HRESULT QVN_STDCALL ElementReserved8(void* argument) override;
    HRESULT QVN_STDCALL ShouldCache() override;
    // Slot 10: checked and accepted; nothing is passed on.
    virtual HRESULT QVN_STDCALL PostMessage(int32_t kind, void* first, void* second);

private:
    IKElectModInterface* m_pElement = nullptr;
    KAgregateModel* m_pOwner;
};

class KModelSubstrate : public KModelComponent {
public:
    KModelSubstrate(const wchar_t* name, KModelComponent** listHead);
    ~KModelSubstrate() override;

    IKParamDef* SubstrateDef() const;
    IKParameterData* SubstrateData() const;

private:
    KParamDef* m_pSubstrateDef = nullptr;
    KParameterData* m_pSubstrateData = nullptr;
};

}  // namespace qvn
