// One host element inside an aggregate model: its name, the host's record of it, the model
// that record makes, its node numbers and one parameter value per parameter definition.
// Components link themselves at the front of the aggregate's list, so every walk runs from
// the newest to the oldest.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "foundation/complex.h"
#include "foundation/matrix.h"
#include "foundation/numeric.h"
#include "foundation/report.h"
#include "framework/write_epoch.h"
#include "framework/writeplan.h"
#include "qvn/aggregate.h"
#include "qvn/record.h"

namespace qvn {

class KParamArray;
class KParameterData;

// Shows a message through the host's user-input-output object; 0 when there is none.
int ShowHostMessage(const char* text, const char* caption, int flags);

class KModelComponent : public IKModelComponentEx3 {
public:
    KModelComponent(const wchar_t* name, KModelComponent** listHead, int32_t n1, int32_t n2, int32_t n3, int32_t n4,
                    int32_t n5, int32_t n6, int32_t n7, int32_t n8, bool aliased);
    KModelComponent(const wchar_t* name, KModelComponent** listHead, const int32_t* nodes, bool aliased);
    KModelComponent(const wchar_t* name, KModelComponent** listHead, const int32_t* nodes, int32_t count,
                    bool aliased);
    KModelComponent(IKElementRecord* record, KModelComponent** listHead, int32_t n1, int32_t n2, int32_t n3,
                    int32_t n4, int32_t n5, int32_t n6, int32_t n7, int32_t n8, KParamArray* params);
    KModelComponent(IKElementRecord* record, KModelComponent** listHead, const int32_t* nodes, KParamArray* params);
    KModelComponent(const KModelComponent&) = delete;
    KModelComponent& operator=(const KModelComponent&) = delete;

    // IKModelComponentEx3 and below
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL GetNode(int32_t index, int32_t* node) override;
    HRESULT QVN_STDCALL GetNumbNodes(int32_t* n) override;
    HRESULT QVN_STDCALL GetName(const wchar_t** name) override;
    HRESULT QVN_STDCALL GetModel(IKElectModel** model) override;
    HRESULT QVN_STDCALL GetElementType(int32_t* type) override;
    HRESULT QVN_STDCALL GetControlModel(IUnknown** control) override;
    HRESULT QVN_STDCALL GetNumbBranches(int32_t* n) override;
    HRESULT QVN_STDCALL GetBranch(int32_t index, int32_t* branch) override;
    HRESULT QVN_STDCALL GetInitDcGuess(double* guesses) override;
    HRESULT QVN_STDCALL GetNext(IKModelComponent** next) override;
    HRESULT QVN_STDCALL GetNLAggregate(IKNLAgregateModel** aggregate) override;
    HRESULT QVN_STDCALL AssignNumbers(const int32_t* nodes, int32_t* nextFreeNode, int32_t* firstBranch) override;
    HRESULT QVN_STDCALL SetNodes(const int32_t* nodes, bool keepOwn) override;
    HRESULT QVN_STDCALL AreNodesSet(bool* set) override;
    HRESULT QVN_STDCALL NumberNested(const int32_t* innerNodes, const int32_t* outerNodes, int32_t* nextFreeNode,
                                     int32_t* firstBranch) override;
    HRESULT QVN_STDCALL GetScale(double* scale) override;
    HRESULT QVN_STDCALL GetParamList(IKEnumParamData** params) override;

    // The class's own table after the interface slots.
    virtual ~KModelComponent();
    virtual void Dump(std::ostream& out);
    virtual void SetOpPointContext(IUnknown* context);
    virtual const char* QualifyName(const char* prefix);

    // Parameter setters by the host element's parameter index (0 is "ID"); an index the
    // component does not have is ignored.
    void SetRealParam(int32_t index, const KSweepIndex& at, double value)
    {
        const KWritePlan* plan = PlanAt(index);
        if (!plan || !plan->StoreReal(at, value)) SetRealParamFully(index, at, value);
    }
    void SetRealParam(int32_t index, double value);
    void SetRealParam(int32_t index, const KSweepIndex& at, const double* values, int32_t count);
    void SetIntParam(int32_t index, const KSweepIndex& at, double value)
    {
        const int32_t v = TruncateToInt32(value);
        const KWritePlan* plan = PlanAt(index);
        if (!plan || !plan->StoreInt(at, v)) SetIntParamFully(index, at, v);
    }
    void SetIntParam(int32_t index, double value);
    void SetIntParam(int32_t index, const KSweepIndex& at, const double* values, int32_t count);
    void SetCmplxParam(int32_t index, complex value);
    void SetCmplxParam(int32_t index, const KSweepIndex& at, complex value);
    void SetCmplxParam(int32_t index, const KSweepIndex& at, const complex* values, int32_t count);
    void SetStringParam(int32_t index, const wchar_t* text);
    void SetStringParam(int32_t index, const std::wstring& text);
    void SetModelDataParam(int32_t index, IKParameterData* source);

    int32_t GetNumbParams();
    KParameterData* GetParam(int32_t index);
    void SetNode(int32_t i, int32_t node);
    void SetNodeArray(int32_t count, const int32_t* nodes);
    void RebindNodes(int32_t n1, int32_t n2, int32_t n3, int32_t n4, int32_t n5, int32_t n6, int32_t n7, int32_t n8);
    void RebindNodes(const int32_t* nodes);
    bool ChangeElement(const wchar_t* name);

    // With filled, answers per parameter index what KParameterData::Resize answered.
    void ResizeParams(int32_t rows, int32_t cols, bool skipSingle, std::vector<int32_t>* filled = nullptr);
    void ResetParamsAt(const KSweepIndex& at, bool skipSingle);
    // ResetParamsAt at every point of the grid, row by row. filled is what ResizeParams has just
    // answered, with nothing stored since.
    void ResetParamsOver(int32_t rows, int32_t cols, bool skipSingle, const std::vector<int32_t>* filled = nullptr);
    void ClearChangedAll();
    // For one pass over the grid: resolves the write plan of every value (the setters and
    // ResetParamsAt then store with it), then drops them.
    void PlanParamWrites();
    void DropParamWritePlans();

    // Filling values through the write plans, for a writer that writes each value at many
    // points at once. A run is the points from flat index first up to last of a grid of cols
    // columns, row by row: point (i, j) is i * cols + j.
    struct GridRun {
        int32_t cols;
        uint64_t first, last;
    };
    // While the plans are current: whether the setter of a number at index stores through its
    // plan at every point of a rows x cols grid, never needing the full setter; and whether
    // writing a text at index tells nobody (no report, no owner to notify), so that writing it
    // once stands for writing it at every point.
    bool FillsParam(int32_t index, bool integer, int32_t rows, int32_t cols) const;
    bool WritesTextQuietly(int32_t index) const;
    // Once FillsParam held for the grid, and while the write epoch is unchanged since: stores
    // a number at every point of a run of that grid as SetRealParam, or SetIntParam, stores it
    // point by point.
    void FillParam(int32_t index, bool integer, const GridRun& run, double value);
    bool InitModel(IKParameterData* sweep, IKElectModInterface* element);

    KCmplxMtxData& GetYMatrix(const KSweepIndex* point);
    void StampY(KCmplxMtxData& globalY, const KSweepIndex* point);
    KCmplxMtxData& GetNoiseMatrix(const KSweepIndex* point);
    void StampNoise(KCmplxMtxData& globalN, const KSweepIndex* point);
    bool NeedsSynthesis(IKSynthesis* synth);

    IKElementRecord* GetRecord() const { return m_pRecord; }
    KModelComponent* GetNextInList() const { return m_pNext; }
    KParamArray* GetParamArray() const { return m_pParams; }
    const char* GetInstanceId() const { return m_InstanceId; }
    IKElectModel* Model() const { return m_pModel; }
    int32_t NodeCount() const { return nNodes; }
    const int32_t* Nodes() const { return m_pNodes; }

protected:
    enum class NodeForm { Eight, Array, Counted };
    void ConstructByName(const wchar_t* name, KModelComponent** listHead, bool aliased, NodeForm form,
                         const int32_t* nodes, int32_t count);
    void ConstructByRecord(IKElementRecord* record, KModelComponent** listHead, KParamArray* params, NodeForm form,
                           const int32_t* nodes);
    void BindRecord(bool createModel);
    void ApplyNodes(NodeForm form, const int32_t* nodes, int32_t count);
    void SetInstanceId(char* id) { FreeInstanceId(); m_InstanceId = id; }
    void FreeInstanceId();
    bool IsNodesSet() const { return m_bNodesSet; }
    void CopyNodes(const int32_t* nodes);

    const char* m_InstanceId = nullptr;  // owned unless null or the constant "^"
    KCmplxMtxData m_Y;
    KCmplxMtxData m_Noise;
    const wchar_t* m_pElementName = nullptr;
    KParamArray* m_pParams = nullptr;
    IKElectModel* m_pModel = nullptr;
    IKElementRecord* m_pRecord = nullptr;
    int32_t* m_pNodes = nullptr;
    int32_t m_InlineNodes[4] = {0, 0, 0, 0};
    int32_t nNodes = 0;
    double m_Scale = 1.0;
    bool m_bNodesSet = false;
    bool m_bOwnsParams = true;
    KModelComponent* m_pNext = nullptr;

private:
    // The plan of a parameter index while the plans are current, else null.
    const KWritePlan* PlanAt(int32_t index) const
    {
        if (!m_pPlans || m_PlanEpoch != g_WriteEpoch.load(std::memory_order_relaxed) ||
            static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nPlans))
            return nullptr;
        return &m_pPlans[index];
    }
    // The setters without a plan.
    void SetRealParamFully(int32_t index, const KSweepIndex& at, double value);
    void SetIntParamFully(int32_t index, const KSweepIndex& at, int32_t value);

    KWritePlan* m_pPlans = nullptr;  // one per parameter value, while a pass runs
    int32_t m_nPlans = 0;
    uint32_t m_PlanEpoch = 0;
    bool m_bPlansWalked = false;  // every value is there and valid, its type and flags read


    template <class Visit>
    void ForEachParam(bool skipSingle, Visit visit);
    template <class Entry>
    void Stamp(KCmplxMtxData& global, KCmplxMtxData& local, const CheckSite& rowSite, const CheckSite& colSite,
               Entry entry);
    void AllocateNodes();
    void FreeNodes();
    // What the destructor gives back; also for a constructor that throws.
    void ReleaseParts();
    void AbandonConstruction(KModelComponent** listHead);
    int32_t ElementFlags() const;
    void AppendParamDefs();
    static char* NarrowCopy(const wchar_t* text, size_t count);
};

}  // namespace qvn
