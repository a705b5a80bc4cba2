// A test library of nonlinear aggregate models built as the device models are: a flat model
// of two host diodes and a data block with a node array, and a mixer that nests a quad of
// this library's own single-diode blocks (two levels deep, as the crestaligne models nest)
// beside an empty nested block. Every model logs the grid points its parameter pass is given.
#include <stdexcept>
#include <string>
#include <vector>

#include "aggregatelib_api.h"
#include "../library_entry.h"
#include "framework/nlaggregate.h"
#include "framework/nlcomponent.h"
#include "framework/paramdata.h"
#include "framework/paramdef.h"
#include "framework/record.h"

namespace {

using qvn::KConcreteEleRecord;
using qvn::KModelComponent;
using qvn::KNLAgModelComponent;
using qvn::KOpPntRegister;
using qvn::KParamDef;

// Every model's parameter pass fills this log, and it is read or cleared only through kApi; each
// entry carries the model's name and grid point.
std::vector<AggregateLogEntry> g_Log;
// Each LoggedModel constructor raises it and each destructor lowers it, so it counts the live
// models of every class here.
int g_Live = 0;
// These fault modes are set through kApi. Only FlatModel reads them, and only at grid point i ==
// 1.
int g_Throw = kThrowNone;
int g_Reshape = kReshapeNone;

// It is used only as the flags of DiodeBlock's C entry.
constexpr int32_t kSingleValued = 0x400000;

// SDIODE, NPORT_F and SUBCKT parameter indices as the host defines them.
constexpr int32_t kDiodeP1 = 1, kDiodeP2 = 2, kDiodeP3 = 3, kDiodeP4 = 4, kDiodeP31 = 31, kDiodeP32 = 32;
constexpr int32_t kNPortCount = 1, kNPortFile = 2, kNPortTemp = 8;
constexpr int32_t kSubcktNet = 1, kSubcktScale = 2;

// Every table opens with this element-name entry and ends with END_DEF, so R, the first model
// parameter of each table, sits at index 1, the index the models pass to GetRealParam for it.
#define ID_DEF {L"ID", IKParamDef::ElementName, 16, 0, L"X", L"Element ID", 0, nullptr}
#define END_DEF {L"", qvn::kParamTypeEndMarker, 15, 0, L"", L"", 0, nullptr}

class LoggedModel : public qvn::KNLAgregateModelEx1 {
public:
    LoggedModel(int32_t ports, int32_t nodes, const wchar_t* name)
        : KNLAgregateModelEx1(ports, nodes, 0), m_Name(name)
    {
        // The count is kept here in the base, so every derived model is included without code of
        // its own.
        ++g_Live;
    }
    ~LoggedModel() override { --g_Live; }

protected:
    void Log(const KSweepIndex& point) { g_Log.push_back({m_Name, point}); }

private:
    // Points at the string literal each constructor passes; it is not copied.
    const wchar_t* m_Name;
};

// Two host diodes and a data block on a node array.
class FlatModel : public LoggedModel {
public:
    FlatModel() : LoggedModel(2, 3, L"AGFLAT") {}
    ~FlatModel() override = default;

    void SetComponentParameters(const KSweepIndex& at) override
    {
        // Logging comes before any injected fault, so a refused point still shows in the log.
        Log(at);
        // Faults fire only at i == 1, so point 0 always passes, and a throw mode is checked before
        // a reshape mode.
        if (at.i == 1 && g_Throw == kThrowStandard) throw std::runtime_error("The flat model refused the point");
        if (at.i == 1 && g_Throw == kThrowOther) throw 7;
        // Both reshapes act on A's first parameter before R is written into it just below.
        if (at.i == 1 && g_Reshape == kReshapeResize) m_A.GetParam(kDiodeP1)->Resize(2, 1);
        if (at.i == 1 && g_Reshape == kReshapeReplace) m_A.GetParam(kDiodeP1)->SetRealData(nullptr);
        const double r = GetRealParam(1, at);
        m_A.SetRealParam(kDiodeP1, at, r);
        // The frequency is scaled by 1e-9, so 2e9 gives 2.0.
        m_A.SetRealParam(kDiodeP2, at, GetFrequency(at) * 1e-9);
        // Both integer writes carry a fraction, 1.9 for N = 1 and -2.9 below, so the stored
        // integers depend on how the component converts them.
        m_A.SetIntParam(kDiodeP31, at, GetIntParam(2, at) + 0.9);
        m_B.SetRealParam(kDiodeP1, at, r * 2.0);
        m_B.SetRealParam(kDiodeP3, at, GetRealParam(3, at));
        m_B.SetIntParam(kDiodeP32, at, -2.9);
        m_Block.SetIntParam(kNPortCount, at, 3.0);
        // String parameters take no grid point and are set whole.
        m_Block.SetStringParam(kNPortFile, std::wstring(L"flat.s3p"));
        m_Block.SetRealParam(kNPortTemp, at, 300.0);
    }

    static KParamDef g_ParamDefs[];
    static KOpPntRegister g_OpPointTable[];
    static const wchar_t* const g_InternalNames[];
    static const int32_t g_AuxPair[2];

private:
    // Being static constexpr, the array outlives every model that uses it.
    static constexpr int32_t kBlockNodes[3] = {1, 2, 3};
    // The part after '^' names the model each component is built from: SDIODE is the host's, and
    // AGDIODE and AGQUAD are this library's records. g_OpPointTable lists components by these full
    // names.
    KNLAgModelComponent m_A{L"A^SDIODE", &m_pComponents, 1, 3};
    KNLAgModelComponent m_B{L"B^SDIODE", &m_pComponents, 3, 2};
    KModelComponent m_Block{L"NPORT_F", &m_pComponents, kBlockNodes, 3, false};
};

constinit KParamDef FlatModel::g_ParamDefs[] = {
    ID_DEF,
    {L"R", IKParamDef::Real, 3, 0, L"50", L"Series resistance", 0, nullptr},
    {L"N", IKParamDef::Integer, 15, 0, L"1", L"Ideality", 0, nullptr},
    {L"CJ", IKParamDef::Real, 1, 0, L"0", L"Junction capacitance", 0, nullptr},
    END_DEF,
};
constinit KOpPntRegister FlatModel::g_OpPointTable[] = {{L"A^SDIODE", 0, 8}, {L"B^SDIODE", 0, 8}, {nullptr, 0, 0}};
const wchar_t* const FlatModel::g_InternalNames[] = {nullptr, L"_int_"};
const int32_t FlatModel::g_AuxPair[2] = {0, 0};

// A single-diode block: a host diode into an internal node and a data block from there.
class DiodeBlock : public LoggedModel {
public:
    DiodeBlock() : LoggedModel(2, 3, L"AGDIODE") {}
    ~DiodeBlock() override = default;

    void SetComponentParameters(const KSweepIndex& at) override
    {
        Log(at);
        // R goes to the diode's first parameter and C to its fourth.
        m_D.SetRealParam(kDiodeP1, at, GetRealParam(1, at));
        m_D.SetRealParam(kDiodeP4, at, GetRealParam(2, at));
        m_S.SetIntParam(kNPortCount, at, 2.0);
        m_S.SetStringParam(kNPortFile, std::wstring(L"diode.s2p"));
    }

    static KParamDef g_ParamDefs[];
    static KOpPntRegister g_OpPointTable[];
    static const wchar_t* const g_InternalNames[];
    static const int32_t g_AuxPair[2];

private:
    // The data block runs from the internal node 3 back to port 2, while the diode runs from port
    // 1 to node 3.
    static constexpr int32_t kSeriesNodes[2] = {3, 2};
    KNLAgModelComponent m_D{L"D^SDIODE", &m_pComponents, 1, 3};
    KModelComponent m_S{L"NPORT_F", &m_pComponents, kSeriesNodes, 2, false};
};

constinit KParamDef DiodeBlock::g_ParamDefs[] = {
    ID_DEF,
    {L"R", IKParamDef::Real, 3, 0, L"1", L"Resistance", 0, nullptr},
    {L"C", IKParamDef::Real, 1, kSingleValued, L"0", L"Capacitance", 0, nullptr},
    END_DEF,
};
constinit KOpPntRegister DiodeBlock::g_OpPointTable[] = {{L"D^SDIODE", 0, 8}, {nullptr, 0, 0}};
const wchar_t* const DiodeBlock::g_InternalNames[] = {nullptr, L"_j_"};
const int32_t DiodeBlock::g_AuxPair[2] = {0, 0};

// A quad of two single-diode blocks sharing the internal node 5, and a netlist block.
class QuadBlock : public LoggedModel {
public:
    // Four ports and five nodes; node 5 is the one joining S1 and S2.
    QuadBlock() : LoggedModel(4, 5, L"AGQUAD") {}
    ~QuadBlock() override = default;

    void SetComponentParameters(const KSweepIndex& at) override
    {
        Log(at);
        const double r = GetRealParam(1, at);
        const double c = GetRealParam(2, at);
        // Indices 1 and 2 are R and C of DiodeBlock's table, so S1 gets R and S2 gets twice R.
        m_S1.SetRealParam(1, at, r);
        m_S1.SetRealParam(2, at, c);
        m_S2.SetRealParam(1, at, r * 2.0);
        m_S2.SetRealParam(2, at, c);
        m_N.SetStringParam(kSubcktNet, std::wstring(L"quad.net"));
        // With R = 2 and C = 0.5, the scale is 1.0.
        m_N.SetRealParam(kSubcktScale, at, r * c);
    }

    static KParamDef g_ParamDefs[];
    static KOpPntRegister g_OpPointTable[];
    static const wchar_t* const g_InternalNames[];
    static const int32_t g_AuxPair[2];

private:
    KNLAgModelComponent m_S1{L"S1^AGDIODE", &m_pComponents, 1, 5};
    KNLAgModelComponent m_S2{L"S2^AGDIODE", &m_pComponents, 5, 2};
    KModelComponent m_N{L"SUBCKT", &m_pComponents, 3, 4, 5, 0, -1, -1, -1, -1, false};
};

constinit KParamDef QuadBlock::g_ParamDefs[] = {
    ID_DEF,
    {L"R", IKParamDef::Real, 3, 0, L"1", L"Resistance", 0, nullptr},
    {L"C", IKParamDef::Real, 1, 0, L"0", L"Capacitance", 0, nullptr},
    END_DEF,
};
constinit KOpPntRegister QuadBlock::g_OpPointTable[] = {{L"S1^AGDIODE", 0, 8}, {L"S2^AGDIODE", 0, 8}, {nullptr, 0, 0}};
const wchar_t* const QuadBlock::g_InternalNames[] = {nullptr, L"_q_"};
const int32_t QuadBlock::g_AuxPair[2] = {0, 0};

// A nested block without components.
class EmptyBlock : public LoggedModel {
public:
    EmptyBlock() : LoggedModel(2, 2, L"AGEMPTY") {}
    ~EmptyBlock() override = default;

    // It only logs, as it has no components to set.
    void SetComponentParameters(const KSweepIndex& at) override { Log(at); }

    static KParamDef g_ParamDefs[];
    static KOpPntRegister g_OpPointTable[];
    static const wchar_t* const g_InternalNames[];
    static const int32_t g_AuxPair[2];
};

// Only the element name and the end marker, with no model parameters.
constinit KParamDef EmptyBlock::g_ParamDefs[] = {ID_DEF, END_DEF};
// Only the terminating entry, as it has no components.
constinit KOpPntRegister EmptyBlock::g_OpPointTable[] = {{nullptr, 0, 0}};
const wchar_t* const EmptyBlock::g_InternalNames[] = {nullptr, nullptr};
const int32_t EmptyBlock::g_AuxPair[2] = {0, 0};

// The mixer: a host diode, the quad on the nodes 7 to 10, the empty block and a data block.
class MixerModel : public LoggedModel {
public:
    MixerModel() : LoggedModel(2, 11, L"AGMIXER") {}
    ~MixerModel() override = default;

    void SetComponentParameters(const KSweepIndex& at) override
    {
        Log(at);
        const double r = GetRealParam(1, at);
        m_M.SetRealParam(kDiodeP1, at, r);
        // The quad's R is R plus frequency times 1e-9: R = 1 at 1e9 gives 2.0, which the quad
        // passes on as 2.0 to S1 and 4.0 to S2.
        m_Q.SetRealParam(1, at, r + GetFrequency(at) * 1e-9);
        m_Q.SetRealParam(2, at, GetRealParam(2, at));
        m_F.SetIntParam(kNPortCount, at, 6.0);
        m_F.SetStringParam(kNPortFile, std::wstring(L"mixer.s6p"));
    }

    static KParamDef g_ParamDefs[];
    static KOpPntRegister g_OpPointTable[];
    static const wchar_t* const g_InternalNames[];
    static const int32_t g_AuxPair[2];

private:
    // Ports 1 and 2 and the nodes 8 to 11.
    static constexpr int32_t kDataNodes[6] = {1, 2, 8, 9, 10, 11};
    KNLAgModelComponent m_M{L"M^SDIODE", &m_pComponents, 1, 7};
    KNLAgModelComponent m_Q{L"Q^AGQUAD", &m_pComponents, 7, 8, 9, 10};
    // The empty block is given no parameters here.
    KNLAgModelComponent m_E{L"E^AGEMPTY", &m_pComponents, 1, 2};
    KModelComponent m_F{L"NPORT_F", &m_pComponents, kDataNodes, 6, false};
};

constinit KParamDef MixerModel::g_ParamDefs[] = {
    ID_DEF,
    {L"R", IKParamDef::Real, 3, 0, L"1", L"Resistance", 0, nullptr},
    {L"C", IKParamDef::Real, 1, 0, L"0", L"Capacitance", 0, nullptr},
    END_DEF,
};
constinit KOpPntRegister MixerModel::g_OpPointTable[] = {{L"M^SDIODE", 0, 8}, {L"Q^AGQUAD", 0, 8}, {nullptr, 0, 0}};
const wchar_t* const MixerModel::g_InternalNames[] = {nullptr, L"_m_"};
const int32_t MixerModel::g_AuxPair[2] = {0, 0};

#undef ID_DEF
#undef END_DEF

// Blocks first: a model's components look up their records when the model is created, which
// is after every record of the library is attached.
KConcreteEleRecord<DiodeBlock> g_DiodeRecord(2, 3, 6, L"Tovel\\Test\\Blocks\\AGDIODE", L"", L"Test diode block",
                                             L"Tovel Ruvivover", 0, 0, 1, 1, nullptr);
KConcreteEleRecord<QuadBlock> g_QuadRecord(4, 3, 6, L"Tovel\\Test\\Blocks\\AGQUAD", L"", L"Test diode quad",
                                           L"Tovel Ruvivover", 0, 0, 1, 1, nullptr);
KConcreteEleRecord<EmptyBlock> g_EmptyRecord(2, 1, 6, L"Tovel\\Test\\Blocks\\AGEMPTY", L"", L"Test empty block",
                                             L"Tovel Ruvivover", 0, 0, 0, 1, nullptr);
KConcreteEleRecord<FlatModel> g_FlatRecord(2, 4, 6, L"Tovel\\Test\\Mixers\\AGFLAT", L"", L"Test flat mixer",
                                           L"Tovel Ruvivover", 4, 4, 1, 1, nullptr);
KConcreteEleRecord<MixerModel> g_MixerRecord(2, 3, 6, L"Tovel\\Test\\Mixers\\AGMIXER", L"", L"Test nested mixer",
                                             L"Tovel Ruvivover", 4, 4, 1, 1, nullptr);

// The entries are, in order: log size, log entry, clear log, live model count, throw mode and
// reshape mode. An index outside the log makes at() throw std::out_of_range.
const AggregateLibApi kApi = {
    [] { return static_cast<int>(g_Log.size()); },
    [](int index) { return g_Log.at(static_cast<size_t>(index)); },
    [] { g_Log.clear(); },
    [] { return g_Live; },
    [](int how) { g_Throw = how; },
    [](int how) { g_Reshape = how; },
};

}  // namespace

// Hands out the static table, which stays valid while the library is loaded.
QVN_LIBRARY_ENTRY const AggregateLibApi* AggregateLibEntry() { return &kApi; }
