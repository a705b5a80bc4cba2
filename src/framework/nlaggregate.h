// The nonlinear aggregate model on which every device model is built: a fixed netlist of
// components that the host walks and simulates itself. The aggregate writes the component
// parameters for every grid point (through the device's SetComponentParameters), initialises
// the component models, numbers nodes and branches, and forwards operating-point calls.
#pragma once

#include <vector>

#include "framework/component.h"
#include "framework/electmodel.h"
#include "qvn/aggregate.h"

namespace qvn {

class KNLAgregateModel : public KElectModel,
                         public IKNLAgregateModelEx4,
                         public IKReportOpPoint,
                         public IKQuerryShell,
                         public IKLNLAgregateModel {
public:
    KNLAgregateModel(int32_t nPorts, int32_t nNodes, int32_t nOwnBranches);
    ~KNLAgregateModel() override;

    // IUnknown of every table
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return KElectModel::AddRef(); }
    ULONG QVN_STDCALL Release() override { return KElectModel::Release(); }

    // The model's own table after the electrical model's.
    void Prepare(int32_t unused) override;
    void OnParamsFetched() override;
    void DoExtractModel(IKNetlistBuilder* builder, int32_t level) override;
    virtual void SetComponentParameters(const KSweepIndex& point) = 0;
    virtual void OnHostNotify(void* argument);
    virtual void OnDynamicNodes(int32_t nodeCount, IKEnumParamData* params);
    virtual void BuildStructure(IKEnumParamData* params);
    // Writes the component parameters of every point of a rows x cols grid, row by row;
    // SetComponentParameters at each point unless a device writes them otherwise.
    virtual void SetGridParameters(int32_t rows, int32_t cols);

    // IKNLAgregateModelEx4
    HRESULT QVN_STDCALL GetNumbBranches(int32_t* n) override;
    HRESULT QVN_STDCALL GetNextComponent(IKModelComponent** c) override;
    HRESULT QVN_STDCALL GetNextTopLevel(IKModelComponent** c) override;
    HRESULT QVN_STDCALL HostNotify(void* argument) override;
    HRESULT QVN_STDCALL AggregateReserved7(void* argument) override;
    HRESULT QVN_STDCALL SetDynamicNodes(int32_t nodeCount, IKEnumParamData* params) override;
    HRESULT QVN_STDCALL InitStructure(IKEnumParamData* params) override;

    // IKReportOpPoint
    HRESULT QVN_STDCALL OpPointReserved3(void* argument) override;
    HRESULT QVN_STDCALL OpPointReserved4() override;
    HRESULT QVN_STDCALL SetOpPointPrefix(const char* prefix) override;
    HRESULT QVN_STDCALL SetOpPointContext(IUnknown* context, const int32_t* branches, int32_t count) override;
    HRESULT QVN_STDCALL OpPointReserved7(void* a, void* b) override;

    // IKQuerryShell, IKLNLAgregateModel
    HRESULT QVN_STDCALL QueryShell() override;
    HRESULT QVN_STDCALL GetFlag(int32_t index, bool* value) override;

    int32_t GetNumbPorts() const { return m_nPorts; }
    int32_t GetNumbNodes() const { return m_nNodes; }
    KModelComponent* GetComponents() const { return m_pComponents; }
    void DumpNodes(std::ostream& out);
    void ReplaceNode(int32_t from, int32_t to);

protected:
    KModelComponent* m_pComponents = nullptr;
    bool m_bFlag1 = false;
    bool m_bFlag0Pending = false;
    int32_t m_nPorts;
    int32_t m_nNodes;
    int32_t m_nOwnBranches;
    IUnknown* m_pOpPointContext = nullptr;
    bool m_bParamsSized = false;
    bool m_bFlag0 = false;
};

class KNLAgregateModelEx : public KNLAgregateModel {
public:
    KNLAgregateModelEx(int32_t nPorts, int32_t nNodes, int32_t nOwnBranches)
        : KNLAgregateModel(nPorts, nNodes, nOwnBranches)
    {
    }
    ~KNLAgregateModelEx() override;

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    HRESULT QVN_STDCALL Initialize(IKParameterData* sweep, IKEnumParamData* params, IKElectModInterface* element) override;
    HRESULT QVN_STDCALL GetNumbBranches(int32_t* n) override;
    HRESULT QVN_STDCALL GetNextComponent(IKModelComponent** c) override;
    HRESULT QVN_STDCALL CanExtract() override;

    void BuildStructure(IKEnumParamData* params) override;
    virtual void NumberComponents();

protected:
    void RefreshNestedNodes();

private:
    HRESULT NextFlattened(IKModelComponent** c);

    std::vector<IKModelComponent*> m_WalkStack;
};

class KNLAgregateModelEx1 : public KNLAgregateModelEx {
public:
    KNLAgregateModelEx1(int32_t nPorts, int32_t nNodes, int32_t nOwnBranches)
        : KNLAgregateModelEx(nPorts, nNodes, nOwnBranches)
    {
    }
    ~KNLAgregateModelEx1() override;

    void NumberComponents() override;
};

}  // namespace qvn
