// The linear aggregate: a caching linear model whose Y matrix is the sum of its components'
// Y matrices, stamped into a node matrix at their node numbers and reduced by the host's
// complex-math object to the model's terminals, the last nPorts nodes. The derived model
// builds the components as members and writes their parameters per grid point.
#pragma once

#include <vector>

#include "framework/adapter.h"
#include "framework/component.h"
#include "framework/linmodel.h"
#include "qvn/lnaggregate.h"

namespace qvn {

class KAgregateModel : public KCacheElectModel, public IKAgregateModel, public IKLNLAgregateModel {
public:
    KAgregateModel(int32_t nPorts, int32_t nNodes, bool cache);
    ~KAgregateModel() override;

    // IUnknown of every table
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return KCacheElectModel::AddRef(); }
    ULONG QVN_STDCALL Release() override { return KCacheElectModel::Release(); }

    HRESULT QVN_STDCALL ResetWarnings() override;
    HRESULT QVN_STDCALL CanExtract() override { return S_OK; }
    void Prepare(int32_t arg) override;
    void ReportWarning(const wchar_t* text) override;
    void ReportError(const wchar_t* text) override;
    void DoExtractModel(IKNetlistBuilder* builder, int32_t level) override;
    void ComputeYMatrix(const KSweepIndex& at, KCmplxMtxData& result) override;
    void SetNumbTerminals(int32_t n) override;
    virtual void SetComponentParameters(const KSweepIndex& at) = 0;
    virtual void SetNumbNodes(int32_t n);

    // IKAgregateModel
    HRESULT QVN_STDCALL GetNextComponent(IKModelComponent** inout) override;
    HRESULT QVN_STDCALL GetNextTopLevel(IKModelComponent** inout) override;

    // IKLNLAgregateModel
    HRESULT QVN_STDCALL GetFlag(int32_t index, bool* value) override;

    int32_t GetNumbPorts() const { return m_nPorts; }
    int32_t GetNumbNodes() const { return m_nNodes; }
    KModelComponent* GetComponents() const { return m_pComponents; }
    KElectModAdapter* GetAdapter() const { return m_pAdapter; }
    // Terminal k (from 0) is node m_nNodes - m_nPorts + 1 + k.
    int32_t TerminalNode(int32_t k) const { return m_nNodes - m_nPorts + 1 + k; }

protected:
    KModelComponent* m_pComponents = nullptr;
    KCmplxMtxData m_GlobalY;
    bool m_bFlag1 = false;
    bool m_bFlag0Pending = false;
    int32_t m_nPorts;
    int32_t m_nNodes;
    KElectModAdapter* m_pAdapter = nullptr;
    std::vector<IKModelComponent*> m_WalkStack;
    bool m_bFlag0 = false;

private:
    HRESULT NextFlattened(IKModelComponent** inout);
    // The node matrix with the terminals moved in front, as the host's reduction keeps the
    // first rows and columns.
    KCmplxMtxData m_OrderedY;
};

}  // namespace qvn
