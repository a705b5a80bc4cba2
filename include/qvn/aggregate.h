// The nonlinear aggregate model and its components as the host walks them: the aggregate
// interfaces, operating-point reporting, the shell query, the flag query and the component
// chain. Slot orders are the host's.
#pragma once

#include "qvn/model.h"

// Forward declared so the aggregate interfaces below can hand out component pointers before the
// component's slots are declared.
struct IKModelComponent;

namespace qvn {
// Identifiers in the host's written order; MakeGuid lays the last 64-bit group into Data4, most
// significant byte first, and each must match the host's bytes exactly.
inline constexpr GUID kIID_IKNLAgregateModel = MakeGuid(0x74EF2379, 0xEF88, 0x11D1, 0x9CA100A0C982B3B6ull);
inline constexpr GUID kIID_IKNLAgregateModelEx = MakeGuid(0xFA6F683D, 0x2C55, 0x4431, 0x855C74423B4AA8EBull);
inline constexpr GUID kIID_IKNLAgregateModelEx2 = MakeGuid(0x06FB5362, 0xE1D2, 0x4589, 0xA7422392576D1FE1ull);
inline constexpr GUID kIID_IKNLAgregateModelEx3 = MakeGuid(0x2CB8B699, 0xA317, 0x4C0A, 0xBEBE1CDBA12FD77Eull);
inline constexpr GUID kIID_IKNLAgregateModelEx4 = MakeGuid(0x60F5EC9F, 0xC594, 0x465A, 0x863398DAC74D33E8ull);
inline constexpr GUID kIID_IKLNLAgregateModel = MakeGuid(0x2ED10CD0, 0x10AB, 0x4FE5, 0xA09EAD78C348B12Cull);
inline constexpr GUID kIID_IKReportOpPoint = MakeGuid(0xC66C82FD, 0x3F17, 0x4B68, 0x8EE2CE393EC6B2D6ull);
inline constexpr GUID kIID_IKQuerryShell = MakeGuid(0x6EB5AC27, 0x68BE, 0x4152, 0x8C64138ABC537C4Eull);

// All four component identifiers name the one IKModelComponent layout, as the aliases after it
// show.
inline constexpr GUID kIID_IKModelComponent = MakeGuid(0x74EF2380, 0xEF88, 0x11D1, 0x9CA100A0C982B3B6ull);
inline constexpr GUID kIID_IKModelComponentEx = MakeGuid(0x74EF2381, 0xEF88, 0x11D1, 0x9CA100A0C982B3B6ull);
inline constexpr GUID kIID_IKModelComponentEx2 = MakeGuid(0x498E5D48, 0x8986, 0x4B5D, 0xBE5C000D2F1B344Aull);
inline constexpr GUID kIID_IKModelComponentEx3 = MakeGuid(0x03AFEB9D, 0xC3C8, 0x4148, 0x87503FCFAB873E52ull);

// Offered by the record of an element with a dynamic node count.
inline constexpr GUID kIID_IKSynthesis = MakeGuid(0xEE4D05A5, 0x7BED, 0x11D2, 0x9CDA00A0C982B3B6ull);
// A model's control interfaces: the newer one, then the older one.
inline constexpr GUID kIID_IKControlModel = MakeGuid(0x1B459C7D, 0xD6B7, 0x4CB5, 0x8377BF2481977444ull);
inline constexpr GUID kIID_IKControlModelOld = MakeGuid(0x74EF2378, 0xEF88, 0x11D1, 0x9CA100A0C982B3B6ull);
}  // namespace qvn

// The host's interface for elements whose node count is synthesised from their parameters.
struct IKSynthesis : IUnknown {
    // Adds only this slot after IUnknown, taking count values from the array.
    virtual HRESULT QVN_STDCALL Synthesize(double* values, int32_t count) = 0;  // 3
};

// Trailing numbers are vtable slot indices: 0 to 2 are IUnknown's, so the first declared method is
// slot 3, and each Ex interface continues its base's numbering, e.g. GetNextTopLevel at 5 after
// GetNextComponent at 4.
struct IKNLAgregateModel : IUnknown {
    virtual HRESULT QVN_STDCALL GetNumbBranches(int32_t* n) = 0;                // 3
    virtual HRESULT QVN_STDCALL GetNextComponent(IKModelComponent** c) = 0;     // 4: flattened walk
};

struct IKNLAgregateModelEx : IKNLAgregateModel {
    virtual HRESULT QVN_STDCALL GetNextTopLevel(IKModelComponent** c) = 0;      // 5
    virtual HRESULT QVN_STDCALL HostNotify(void* argument) = 0;                 // 6
};

// Ex2 adds only slot 7, which keeps Ex3's SetDynamicNodes at 8 and Ex4's InitStructure at 9;
// dropping it would shift both.
struct IKNLAgregateModelEx2 : IKNLAgregateModelEx {
    virtual HRESULT QVN_STDCALL AggregateReserved7(void* argument) = 0;         // 7
};

struct IKNLAgregateModelEx3 : IKNLAgregateModelEx2 {
    virtual HRESULT QVN_STDCALL SetDynamicNodes(int32_t nodeCount, IKEnumParamData* params) = 0;  // 8
};

struct IKNLAgregateModelEx4 : IKNLAgregateModelEx3 {
    virtual HRESULT QVN_STDCALL InitStructure(IKEnumParamData* params) = 0;     // 9
};

// The reserved slots hold SetOpPointPrefix and SetOpPointContext at 5 and 6; removing one would
// move every later slot.
struct IKReportOpPoint : IUnknown {
    virtual HRESULT QVN_STDCALL OpPointReserved3(void* argument) = 0;                            // 3
    virtual HRESULT QVN_STDCALL OpPointReserved4() = 0;                                          // 4
    virtual HRESULT QVN_STDCALL SetOpPointPrefix(const char* prefix) = 0;                        // 5
    virtual HRESULT QVN_STDCALL SetOpPointContext(IUnknown* context, const int32_t* branches,
                                                  int32_t count) = 0;                            // 6
    virtual HRESULT QVN_STDCALL OpPointReserved7(void* a, void* b) = 0;                          // 7
};

struct IKQuerryShell : IUnknown {
    virtual HRESULT QVN_STDCALL QueryShell() = 0;  // 3
};

// Not derived from IKNLAgregateModel, so its GetFlag is slot 3 of its own table.
struct IKLNLAgregateModel : IUnknown {
    virtual HRESULT QVN_STDCALL GetFlag(int32_t index, bool* value) = 0;  // 3
};

// A component of an aggregate; the Ex identifiers name the same chain of slots.
struct IKModelComponent : IUnknown {
    virtual HRESULT QVN_STDCALL GetNode(int32_t index, int32_t* node) = 0;                  // 3
    virtual HRESULT QVN_STDCALL GetNumbNodes(int32_t* n) = 0;                               // 4
    virtual HRESULT QVN_STDCALL GetName(const wchar_t** name) = 0;                          // 5
    virtual HRESULT QVN_STDCALL GetModel(IKElectModel** model) = 0;                         // 6: borrowed
    virtual HRESULT QVN_STDCALL GetElementType(int32_t* type) = 0;                          // 7
    virtual HRESULT QVN_STDCALL GetControlModel(IUnknown** control) = 0;                    // 8: borrowed
    virtual HRESULT QVN_STDCALL GetNumbBranches(int32_t* n) = 0;                            // 9
    virtual HRESULT QVN_STDCALL GetBranch(int32_t index, int32_t* branch) = 0;              // 10
    virtual HRESULT QVN_STDCALL GetInitDcGuess(double* guesses) = 0;                        // 11
    virtual HRESULT QVN_STDCALL GetNext(IKModelComponent** next) = 0;                       // 12
    virtual HRESULT QVN_STDCALL GetNLAggregate(IKNLAgregateModel** aggregate) = 0;          // 13: borrowed
    virtual HRESULT QVN_STDCALL AssignNumbers(const int32_t* nodes, int32_t* nextFreeNode,
                                              int32_t* firstBranch) = 0;                    // 14
    virtual HRESULT QVN_STDCALL SetNodes(const int32_t* nodes, bool keepOwn) = 0;           // 15
    virtual HRESULT QVN_STDCALL AreNodesSet(bool* set) = 0;                                 // 16
    virtual HRESULT QVN_STDCALL NumberNested(const int32_t* innerNodes, const int32_t* outerNodes,
                                             int32_t* nextFreeNode, int32_t* firstBranch) = 0;  // 17
    virtual HRESULT QVN_STDCALL GetScale(double* scale) = 0;                                // 18
    virtual HRESULT QVN_STDCALL GetParamList(IKEnumParamData** params) = 0;                 // 19
};
using IKModelComponentEx = IKModelComponent;
using IKModelComponentEx2 = IKModelComponent;
using IKModelComponentEx3 = IKModelComponent;

// A model's control interfaces, through which a component hands over its DC guesses.
struct IKControlModel : IUnknown {
// Each use declares one placeholder pure method named ControlReserved followed by the number; the
// run of 16 pads the table so SetDcGuesses lands at slot 19.
#define QVN_CONTROL_SLOT(n) virtual HRESULT QVN_STDCALL ControlReserved##n() = 0;
    QVN_CONTROL_SLOT(3) QVN_CONTROL_SLOT(4) QVN_CONTROL_SLOT(5) QVN_CONTROL_SLOT(6) QVN_CONTROL_SLOT(7)
    QVN_CONTROL_SLOT(8) QVN_CONTROL_SLOT(9) QVN_CONTROL_SLOT(10) QVN_CONTROL_SLOT(11) QVN_CONTROL_SLOT(12)
    QVN_CONTROL_SLOT(13) QVN_CONTROL_SLOT(14) QVN_CONTROL_SLOT(15) QVN_CONTROL_SLOT(16) QVN_CONTROL_SLOT(17)
    QVN_CONTROL_SLOT(18)
    virtual HRESULT QVN_STDCALL SetDcGuesses(int32_t count, const double* guesses, int32_t reserved) = 0;  // 19
};

// Two fewer placeholders than the newer interface, so SetDcGuess sits at slot 17 and takes one
// value instead of an array.
struct IKControlModelOld : IUnknown {
    QVN_CONTROL_SLOT(3) QVN_CONTROL_SLOT(4) QVN_CONTROL_SLOT(5) QVN_CONTROL_SLOT(6) QVN_CONTROL_SLOT(7)
    QVN_CONTROL_SLOT(8) QVN_CONTROL_SLOT(9) QVN_CONTROL_SLOT(10) QVN_CONTROL_SLOT(11) QVN_CONTROL_SLOT(12)
    QVN_CONTROL_SLOT(13) QVN_CONTROL_SLOT(14) QVN_CONTROL_SLOT(15) QVN_CONTROL_SLOT(16)
    virtual HRESULT QVN_STDCALL SetDcGuess(double guess) = 0;  // 17
#undef QVN_CONTROL_SLOT
};
