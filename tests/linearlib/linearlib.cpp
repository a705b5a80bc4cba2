// A test library of linear models: a branch computed at every request (also one that
// answers the shell's question), a memory-cached branch, a model kept in the host's data
// cache (with a cache version, without one, and the versioned one again as a class of its
// own), a linear aggregate of three branches that reduces an internal node away, an aggregate
// without components, an aggregate that holds both aggregates beside a branch, and one that
// holds the three-branch aggregate before a branch.
#include <cmath>

#include "../library_entry.h"

#include "framework/lnaggregate.h"
#include "framework/linmodel.h"
#include "framework/paramdef.h"
#include "framework/record.h"
#include "linearlib_api.h"

namespace {

using qvn::complex;
using qvn::KConcreteEleRecord;
using qvn::KModelComponent;
using qvn::KOpPntRegister;
using qvn::KParamDef;

int g_Computes[kLinKinds] = {};
int g_Live = 0;

struct Live {
    Live() { ++g_Live; }
    ~Live() { --g_Live; }
};

#define ID_DEF {L"ID", IKParamDef::ElementName, 16, 0, L"X", L"Element ID", 0, nullptr}
#define END_DEF {L"", qvn::kParamTypeEndMarker, 15, 0, L"", L"", 0, nullptr}
// ID, the conductance G and the capacitance C of a branch.
#define BRANCH_DEFS                                                              \
    ID_DEF, {L"G", IKParamDef::Real, 4, 0, L"0.02", L"Conductance", 0, nullptr}, \
        {L"C", IKParamDef::Real, 1, 0, L"0", L"Capacitance", 0, nullptr}, END_DEF,
#define NO_TABLES(Class)                                                           \
    constinit KOpPntRegister Class::g_OpPointTable[] = {{nullptr, 0, 0}};          \
    const wchar_t* const Class::g_InternalNames[] = {nullptr, nullptr};            \
    const int32_t Class::g_AuxPair[2] = {0, 0};
#define STATIC_TABLES                            \
    static KParamDef g_ParamDefs[];              \
    static KOpPntRegister g_OpPointTable[];      \
    static const wchar_t* const g_InternalNames[]; \
    static const int32_t g_AuxPair[2];

constexpr double kTwoPi = 6.283185307179586;

// G + j 2 pi f C from the parameters 1 and 2.
complex Admittance(qvn::KElectModel& m, const KSweepIndex& at)
{
    return complex(m.GetRealParam(1, at), kTwoPi * m.GetFrequency(at) * m.GetRealParam(2, at));
}

void Branch(qvn::KCmplxMtxData& y, const complex& a)
{
    y(1, 1) = a;
    y(2, 2) = a;
    y(1, 2) = -a;
    y(2, 1) = -a;
}

// A branch computed at every request.
class BranchModel : public qvn::KNoCacheBranchModel, Live {
public:
    complex ComputeBranchAdmittance(const KSweepIndex& at) override
    {
        ++g_Computes[kLinBranch];
        return Admittance(*this, at);
    }
    STATIC_TABLES
};
constinit KParamDef BranchModel::g_ParamDefs[] = {
    BRANCH_DEFS
};
NO_TABLES(BranchModel)

// A branch that also answers the shell's question, with a code of its own.
class ShellModel : public qvn::KNoCacheShellModel, Live {
public:
    ShellModel() : KNoCacheShellModel(2) {}
    void ComputeYMatrix(const KSweepIndex& at, qvn::KCmplxMtxData& y) override { Branch(y, Admittance(*this, at)); }
    HRESULT QueryShell() override { return kShellAnswer; }
    STATIC_TABLES
};
constinit KParamDef ShellModel::g_ParamDefs[] = {
    BRANCH_DEFS
};
NO_TABLES(ShellModel)

// A branch whose matrices are kept in memory for the whole grid.
class CacheModel : public qvn::KCacheElectModel, Live {
public:
    CacheModel() : KCacheElectModel(2, true, false) {}
    const char* GetCacheClassName() override { return "KLnCacheModel"; }
    void ComputeYMatrix(const KSweepIndex& at, qvn::KCmplxMtxData& y) override
    {
        ++g_Computes[kLinCache];
        Branch(y, Admittance(*this, at));
    }
    STATIC_TABLES
};
constinit KParamDef CacheModel::g_ParamDefs[] = {
    BRANCH_DEFS
};
NO_TABLES(CacheModel)

// A branch of 1/R + j 2 pi f N pF whose matrices are kept in the host's data cache; the text
// parameter only goes into the key.
template <int Kind, int Version>
class DiskModel : public qvn::KDiskCacheElectModelYPars, Live {
public:
    DiskModel() : KDiskCacheElectModelYPars(2) {}
    int32_t GetDiskCacheVersion() override { return Version; }
    const char* GetCacheClassName() override { return Version > 0 ? "KLnDiskModel" : "KLnDiskModel0"; }
    void ComputeYMatrix(const KSweepIndex& at, qvn::KCmplxMtxData& y) override
    {
        ++g_Computes[Kind];
        Branch(y, complex(1.0 / GetRealParam(1, at), kTwoPi * GetFrequency(at) * GetIntParam(2, at) * 1e-12));
    }
    STATIC_TABLES
};
using VersionedDisk = DiskModel<kLinDisk, 3>;
using UnversionedDisk = DiskModel<kLinDiskUnversioned, 0>;
template <int Kind, int Version>
constinit KParamDef DiskModel<Kind, Version>::g_ParamDefs[] = {
    ID_DEF,
    {L"R", IKParamDef::Real, 3, 0, L"50", L"Resistance", 0, nullptr},
    {L"N", IKParamDef::Integer, 15, 0, L"1", L"Capacitance in pF", 0, nullptr},
    {L"S", IKParamDef::String, 16, 0, L"", L"Label", 0, nullptr},
    END_DEF,
};
template <int Kind, int Version>
constinit KOpPntRegister DiskModel<Kind, Version>::g_OpPointTable[] = {{nullptr, 0, 0}};
template <int Kind, int Version>
const wchar_t* const DiskModel<Kind, Version>::g_InternalNames[] = {nullptr, nullptr};
template <int Kind, int Version>
const int32_t DiskModel<Kind, Version>::g_AuxPair[2] = {0, 0};

// The same branch and tables as the versioned one, under a name of its own.
class TwinDiskModel : public DiskModel<kLinDiskTwin, 3> {
public:
    const char* GetCacheClassName() override { return "KLnTwinDiskModel"; }
};

// Terminals on the nodes 2 and 3, node 1 internal: a cached series branch from terminal 2
// to node 1, a shunt branch from node 1 to ground and a branch from node 1 to terminal 3.
class AggregateModel : public qvn::KAgregateModel, Live {
public:
    AggregateModel() : KAgregateModel(2, 3, true) {}
    const char* GetCacheClassName() override { return "KLnAggregateModel"; }
    void SetComponentParameters(const KSweepIndex& at) override
    {
        const double g = GetRealParam(1, at);
        const double c = GetRealParam(2, at);
        m_A.SetRealParam(1, at, g);
        m_A.SetRealParam(2, at, c);
        m_B.SetRealParam(1, at, g * 0.5);
        m_B.SetRealParam(2, at, c * 3.0);
        m_C.SetRealParam(1, at, g * 2.0);
        m_C.SetRealParam(2, at, 0.0);
    }
    void ComputeYMatrix(const KSweepIndex& at, qvn::KCmplxMtxData& result) override
    {
        ++g_Computes[kLinAggregate];
        KAgregateModel::ComputeYMatrix(at, result);
    }
    STATIC_TABLES

private:
    KModelComponent m_A{L"A^LNCACHE", &m_pComponents, 2, 1, -1, -1, -1, -1, -1, -1, true};
    KModelComponent m_B{L"B^LNBRANCH", &m_pComponents, 1, 0, -1, -1, -1, -1, -1, -1, true};
    KModelComponent m_C{L"C^LNBRANCH", &m_pComponents, 1, 3, -1, -1, -1, -1, -1, -1, true};
};
constinit KParamDef AggregateModel::g_ParamDefs[] = {
    BRANCH_DEFS
};
NO_TABLES(AggregateModel)

// No components: its matrices are left as the caching base makes them.
class EmptyAggregateModel : public qvn::KAgregateModel, Live {
public:
    EmptyAggregateModel() : KAgregateModel(2, 2, true) {}
    const char* GetCacheClassName() override { return "KLnEmptyAggregateModel"; }
    void SetComponentParameters(const KSweepIndex&) override {}
    STATIC_TABLES
};
constinit KParamDef EmptyAggregateModel::g_ParamDefs[] = {
    BRANCH_DEFS
};
NO_TABLES(EmptyAggregateModel)

// Oldest first: the three-branch aggregate, a branch, the empty aggregate, all between the
// terminals 1 and 2.
class NestingAggregateModel : public qvn::KAgregateModel, Live {
public:
    NestingAggregateModel() : KAgregateModel(2, 2, true) {}
    const char* GetCacheClassName() override { return "KLnNestingAggregateModel"; }
    void SetComponentParameters(const KSweepIndex& at) override
    {
        for (KModelComponent* c : {&m_Nested, &m_Branch, &m_Empty}) {
            c->SetRealParam(1, at, GetRealParam(1, at));
            c->SetRealParam(2, at, GetRealParam(2, at));
        }
    }
    STATIC_TABLES

private:
    KModelComponent m_Nested{L"N^LNAGG", &m_pComponents, 1, 2, -1, -1, -1, -1, -1, -1, true};
    KModelComponent m_Branch{L"B^LNBRANCH", &m_pComponents, 1, 2, -1, -1, -1, -1, -1, -1, true};
    KModelComponent m_Empty{L"E^LNEMPTY", &m_pComponents, 1, 2, -1, -1, -1, -1, -1, -1, true};
};
constinit KParamDef NestingAggregateModel::g_ParamDefs[] = {
    BRANCH_DEFS
};
NO_TABLES(NestingAggregateModel)

// Oldest first: a branch, then the three-branch aggregate, so that the walk leaves the nested
// aggregate for a component after it.
class WrappingAggregateModel : public qvn::KAgregateModel, Live {
public:
    WrappingAggregateModel() : KAgregateModel(2, 2, true) {}
    const char* GetCacheClassName() override { return "KLnWrappingAggregateModel"; }
    void SetComponentParameters(const KSweepIndex& at) override
    {
        for (KModelComponent* c : {&m_Branch, &m_Nested}) {
            c->SetRealParam(1, at, GetRealParam(1, at));
            c->SetRealParam(2, at, GetRealParam(2, at));
        }
    }
    STATIC_TABLES

private:
    KModelComponent m_Branch{L"B^LNBRANCH", &m_pComponents, 1, 2, -1, -1, -1, -1, -1, -1, true};
    KModelComponent m_Nested{L"N^LNAGG", &m_pComponents, 1, 2, -1, -1, -1, -1, -1, -1, true};
};
constinit KParamDef WrappingAggregateModel::g_ParamDefs[] = {
    BRANCH_DEFS
};
NO_TABLES(WrappingAggregateModel)

#undef ID_DEF
#undef END_DEF
#undef NO_TABLES
#undef BRANCH_DEFS
#undef STATIC_TABLES

// Branches first: the aggregate's components look up their records when it is created.
KConcreteEleRecord<BranchModel> g_BranchRecord(2, 3, 6, L"Tovel\\Test\\Linear\\LNBRANCH", L"", L"Test branch",
                                               L"Tovel Ruvivover", 0, 0, 0, 0, nullptr);
KConcreteEleRecord<CacheModel> g_CacheRecord(2, 3, 6, L"Tovel\\Test\\Linear\\LNCACHE", L"", L"Test cached branch",
                                             L"Tovel Ruvivover", 0, 0, 0, 0, nullptr);
KConcreteEleRecord<VersionedDisk> g_DiskRecord(2, 4, 6, L"Tovel\\Test\\Linear\\LNDISK", L"", L"Test disk-cached branch",
                                               L"Tovel Ruvivover", 0, 0, 0, 0, nullptr);
KConcreteEleRecord<UnversionedDisk> g_Disk0Record(2, 4, 6, L"Tovel\\Test\\Linear\\LNDISK0", L"",
                                                  L"Test branch without cache version", L"Tovel Ruvivover", 0, 0, 0, 0,
                                                  nullptr);
KConcreteEleRecord<ShellModel> g_ShellRecord(2, 3, 6, L"Tovel\\Test\\Linear\\LNSHELL", L"", L"Test shell branch",
                                             L"Tovel Ruvivover", 0, 0, 0, 0, nullptr);
KConcreteEleRecord<TwinDiskModel> g_TwinDiskRecord(2, 4, 6, L"Tovel\\Test\\Linear\\LNTWIN", L"",
                                                  L"Test disk-cached branch of another class", L"Tovel Ruvivover", 0, 0,
                                                  0, 0, nullptr);
KConcreteEleRecord<AggregateModel> g_AggregateRecord(2, 3, 6, L"Tovel\\Test\\Linear\\LNAGG", L"",
                                                     L"Test linear aggregate", L"Tovel Ruvivover", 0, 0, 0, 0, nullptr);
KConcreteEleRecord<EmptyAggregateModel> g_EmptyRecord(2, 3, 6, L"Tovel\\Test\\Linear\\LNEMPTY", L"",
                                                      L"Test empty linear aggregate", L"Tovel Ruvivover", 0, 0, 0, 0,
                                                      nullptr);
KConcreteEleRecord<NestingAggregateModel> g_NestingRecord(2, 3, 6, L"Tovel\\Test\\Linear\\LNNEST", L"",
                                                          L"Test nesting linear aggregate", L"Tovel Ruvivover", 0, 0,
                                                          0, 0, nullptr);

KConcreteEleRecord<WrappingAggregateModel> g_WrappingRecord(2, 3, 6, L"Tovel\\Test\\Linear\\LNWRAP", L"",
                                                            L"Test linear aggregate around an aggregate",
                                                            L"Tovel Ruvivover", 0, 0, 0, 0, nullptr);

const LinearLibApi kApi = {
    [](int kind) { return kind >= 0 && kind < kLinKinds ? g_Computes[kind] : -1; },
    [] {
        for (int& n : g_Computes) n = 0;
    },
    [] { return g_Live; },
};

}  // namespace

QVN_LIBRARY_ENTRY const LinearLibApi* LinearLibEntry() { return &kApi; }
