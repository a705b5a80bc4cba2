// Components of nonlinear aggregates: one whose sub-element may itself be a nonlinear
// aggregate (the diodes and nested blocks of the device models), and one with control
// branches and DC guesses for its model's control interface.
#pragma once

#include <vector>

#include "framework/component.h"

namespace qvn {

// Component whose sub-element may be a nested aggregate. Its branches then come from that model,
// and node numbers are translated between the block's local ports and the caller's numbering.
class KNLAgModelComponent : public KModelComponent {
public:
    // Up to eight nodes; unused ones default to -1, the empty slot.
    KNLAgModelComponent(const wchar_t* name, KModelComponent** listHead, int32_t n1, int32_t n2 = -1, int32_t n3 = -1,
                        int32_t n4 = -1, int32_t n5 = -1, int32_t n6 = -1, int32_t n7 = -1, int32_t n8 = -1)
        : KModelComponent(name, listHead, n1, n2, n3, n4, n5, n6, n7, n8, true)
    {
    }
    // Array forms of the same constructor; the second also takes an explicit node count.
    KNLAgModelComponent(const wchar_t* name, KModelComponent** listHead, const int32_t* nodes)
        : KModelComponent(name, listHead, nodes, true)
    {
    }
    KNLAgModelComponent(const wchar_t* name, KModelComponent** listHead, const int32_t* nodes, int32_t count)
        : KModelComponent(name, listHead, nodes, count, true)
    {
    }
    ~KNLAgModelComponent() override;

    HRESULT QVN_STDCALL GetControlModel(IUnknown** control) override;
    HRESULT QVN_STDCALL GetNumbBranches(int32_t* n) override;
    HRESULT QVN_STDCALL GetBranch(int32_t index, int32_t* branch) override;
    HRESULT QVN_STDCALL GetInitDcGuess(double* guesses) override;
    // Returns S_OK only when the model is an aggregate, and the returned pointer holds no
    // reference.
    HRESULT QVN_STDCALL GetNLAggregate(IKNLAgregateModel** aggregate) override;
    HRESULT QVN_STDCALL AssignNumbers(const int32_t* nodes, int32_t* nextFreeNode, int32_t* firstBranch) override;
    HRESULT QVN_STDCALL SetNodes(const int32_t* nodes, bool keepOwn) override;
    // Translates nested children from innerNodes (the model's own numbering) to outerNodes, draws
    // fresh internal nodes from *nextFreeNode, and advances *firstBranch by the nested branch
    // count.
    HRESULT QVN_STDCALL NumberNested(const int32_t* innerNodes, const int32_t* outerNodes, int32_t* nextFreeNode,
                                     int32_t* firstBranch) override;
    void SetOpPointContext(IUnknown* context) override;

    // Gives the nested model its operating-point prefix and context.
    void InitNestedOpPoints();
    // A nested block keeps the nodes and branches of its own model: nothing to replace.
    void SetNodesAndBranches(int32_t count, const int32_t* nodes, const int32_t* branches) {}

private:
    // The nested aggregate, borrowed, or null for a leaf.
    IKNLAgregateModel* NestedAggregate();
};

// Component whose model may take a control interface. It holds up to MAX_CONTROL_BRANCHES signed
// branch entries and one DC guess per branch.
class KNLModelComponent : public KModelComponent {
public:
    static constexpr int32_t MAX_CONTROL_BRANCHES = 20;

    KNLModelComponent(const wchar_t* name, KModelComponent** listHead, int32_t n1, int32_t n2, int32_t b1,
                      int32_t b2 = 0, int32_t b3 = 0, int32_t b4 = 0, int32_t b5 = 0);
    KNLModelComponent(const wchar_t* name, KModelComponent** listHead, const int32_t* nodes, const int32_t* branches);
    ~KNLModelComponent() override;

    HRESULT QVN_STDCALL GetControlModel(IUnknown** control) override;
    HRESULT QVN_STDCALL GetNumbBranches(int32_t* n) override;
    HRESULT QVN_STDCALL GetBranch(int32_t index, int32_t* branch) override;
    HRESULT QVN_STDCALL GetInitDcGuess(double* guesses) override;
    HRESULT QVN_STDCALL AssignNumbers(const int32_t* nodes, int32_t* nextFreeNode, int32_t* firstBranch) override;
    HRESULT QVN_STDCALL SetNodes(const int32_t* nodes, bool keepOwn) override;
    void SetOpPointContext(IUnknown* context) override;
    const char* QualifyName(const char* prefix) override;
    // Sets guess k, then pushes the guesses to the model through GetControlModel.
    virtual HRESULT SetDcGuess(int32_t k, double value);

    void SetNodesAndBranches(int32_t count, const int32_t* nodes, const int32_t* branches);
    void SetInitDcGuess(double value);
    int32_t BranchCount() const { return numbBranches; }
    const int32_t* Branches() const { return m_Branches; }

private:
    void ResetGuesses();
    static int32_t BranchesFor(int32_t nodeCount);

    // Number of branches in use: set from the nonzero given branches in the two-node constructor
    // and from the node count in the array forms.
    int32_t numbBranches = 1;
    // Guess for the first branch; the older control interface receives it, and GetInitDcGuess
    // returns it when there is one branch.
    double m_FirstDcGuess = 0.0;
    // Signed branch entries; they are positions within the block until AssignNumbers makes them
    // absolute.
    int32_t m_Branches[MAX_CONTROL_BRANCHES] = {};
    // One guess per branch, kUnsetReal until set.
    std::vector<double> init_dc_guess;
};

}  // namespace qvn
