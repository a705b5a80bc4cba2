// A test library of element records: each attaches at load, in the order of this file, and
// is removed at unload. Their tables cover the operating-point expansion's cases: sub-elements
// named with an instance, with a nested instance, bare host elements, one of this library's own
// records, an element the host does not know, no sub-element at all, and two records that
// name each other.
#include "recordlib_api.h"
#include "../library_entry.h"
#include "test_model.h"

#include "framework/paramdef.h"
#include "framework/record.h"

namespace {

using qvn::KConcreteEleRecord;
using qvn::KOpPntRegister;
using qvn::KParamDef;
using recordtest::TestModel;
using recordtest::TestModelOf;

// Three names, matching the count 3 given to MODE below.
const wchar_t* const g_ModeNames[] = {L"A", L"B", L"C"};

// Each parameter table ends with an entry of type kParamTypeEndMarker and an empty name. constinit
// makes the arrays constant-initialised, so they are filled before any record below is constructed
// during static initialisation.
constinit KParamDef g_MixDefs[] = {
    {L"ID", IKParamDef::ElementName, 16, 0, L"X", L"Element ID", 0, nullptr},
    {L"R", IKParamDef::Real, 3, 0, L"12", L"Series Resistance", 0, nullptr},
    {L"MODE", IKParamDef::Enumeration, 15, 0x400000, L"1", L"Mixer mode", 3, g_ModeNames},
    {L"", qvn::kParamTypeEndMarker, 15, 0, L"", L"", 0, nullptr},
};
// Names with a caret refer to a sub-element; here instances A and B of SDIODE and N of SUBCKT,
// while Pout has no caret. A null name ends the table.
constinit KOpPntRegister g_MixOpPoints[] = {
    {L"A^SDIODE", 0, 8}, {L"B^SDIODE", 0, 8}, {L"Pout", 5, 1}, {L"N^SUBCKT", 0, 8}, {nullptr, 0, 0},
};
// Every internal-name list in this library starts with a null entry.
const wchar_t* const g_MixInternalNames[] = {nullptr, L"_bt_1", L"_sw_1", L"_bt_2", L"_sw_2"};
const int32_t g_MixAuxPair[2] = {0, 0};

constinit KParamDef g_QuadDefs[] = {
    {L"ID", IKParamDef::ElementName, 16, 0, L"X", L"Element ID", 0, nullptr},
    {L"", qvn::kParamTypeEndMarker, 15, 0, L"", L"", 0, nullptr},
};
// Covers the nested instance A.B, the bare host element SDIODE, and RLMIX, which is the last
// segment of g_MixRecord's name, so the expansion reaches one of this library's own records.
constinit KOpPntRegister g_QuadOpPoints[] = {
    {L"A.B^SDIODE", 0, 8}, {L"SDIODE", 0, 8}, {L"RLMIX", 0, 8}, {nullptr, 0, 0},
};
const wchar_t* const g_QuadInternalNames[] = {nullptr, L"_bt_1_1", L"_sw_1_1"};
const int32_t g_QuadAuxPair[2] = {3, 7};

constinit KParamDef g_UnknownDefs[] = {
    {L"ID", IKParamDef::ElementName, 16, 0, L"X", L"Element ID", 0, nullptr},
    {L"", qvn::kParamTypeEndMarker, 15, 0, L"", L"", 0, nullptr},
};
// NOSUCH is an element the host does not know, so expanding it exercises the unresolved case.
constinit KOpPntRegister g_UnknownOpPoints[] = {{L"X^NOSUCH", 0, 8}, {nullptr, 0, 0}};
// Two tables that name each other.
constinit KOpPntRegister g_CycleAOpPoints[] = {{L"Va", 0, 0}, {L"X^RLCYCB", 0, 8}, {nullptr, 0, 0}};
// CycleA names RLCYCB and CycleB names RLCYCA, the names of g_CycleBRecord and g_CycleARecord, so
// expanding either one leads back to itself.
constinit KOpPntRegister g_CycleBOpPoints[] = {{L"Vb", 0, 0}, {L"Y^RLCYCA", 0, 8}, {nullptr, 0, 0}};
// Two nulls: the leading null every list has, then nothing.
const wchar_t* const g_NoInternalNames[] = {nullptr, nullptr};
const int32_t g_ZeroAuxPair[2] = {0, 0};

// A model whose tables are its own static members, the template's default way to them.
class PlainModel : public TestModel {
public:
    // No KModelTables specialisation is written for PlainModel, so the template's default reaches
    // these static members.
    static KParamDef g_ParamDefs[];
    static KOpPntRegister g_OpPointTable[];
    static const wchar_t* const g_InternalNames[];
    static const int32_t g_AuxPair[2];
};
constinit KParamDef PlainModel::g_ParamDefs[] = {
    {L"ID", IKParamDef::ElementName, 16, 0, L"X", L"Element ID", 0, nullptr},
    {L"", qvn::kParamTypeEndMarker, 15, 0, L"", L"", 0, nullptr},
};
// Neither name has a caret, so this record covers the case with no sub-element at all.
constinit KOpPntRegister PlainModel::g_OpPointTable[] = {{L"Vd", 0, 0}, {L"Id", 1, 0}, {nullptr, 0, 0}};
const wchar_t* const PlainModel::g_InternalNames[] = {nullptr, L"_bt_", L"_sw_"};
const int32_t PlainModel::g_AuxPair[2] = {0, 0};

}  // namespace

// Specialises qvn::KModelTables so that TestModelOf<N> reads its tables from the namespace-scope
// arrays given; it has to be expanded inside namespace qvn, where the template lives.
#define RECORD_TABLES(N, defs, ops, names, aux)                               \
    template <>                                                               \
    struct KModelTables<recordtest::TestModelOf<N>> {                         \
        static KParamDef* ParamDefs() { return defs; }                        \
        static const KOpPntRegister* OpPointTable() { return ops; }           \
        static const wchar_t* const* InternalNames() { return names; }        \
        static const int32_t* AuxPair() { return aux; }                       \
    };

namespace qvn {
// Models 3 and 4 share the unknown-element tables, model 4 being the delegating record's; models 5
// and 6 reuse those parameter definitions but take the two cycle tables.
RECORD_TABLES(1, g_MixDefs, g_MixOpPoints, g_MixInternalNames, g_MixAuxPair)
RECORD_TABLES(2, g_QuadDefs, g_QuadOpPoints, g_QuadInternalNames, g_QuadAuxPair)
RECORD_TABLES(3, g_UnknownDefs, g_UnknownOpPoints, g_NoInternalNames, g_ZeroAuxPair)
RECORD_TABLES(4, g_UnknownDefs, g_UnknownOpPoints, g_NoInternalNames, g_ZeroAuxPair)
RECORD_TABLES(5, g_UnknownDefs, g_CycleAOpPoints, g_NoInternalNames, g_ZeroAuxPair)
RECORD_TABLES(6, g_UnknownDefs, g_CycleBOpPoints, g_NoInternalNames, g_ZeroAuxPair)
}  // namespace qvn
#undef RECORD_TABLES

namespace {

// A record with delegates, which no model record of the product has.
class DelegatingRecord : public KConcreteEleRecord<TestModelOf<4>> {
public:
    using KConcreteEleRecord::KConcreteEleRecord;
    // Writes straight into the base's m_Delegates; reached through the last entry of kApi.
    void SetDelegate(int index, IUnknown* delegate) { m_Delegates[index] = delegate; }
};

// Records are namespace-scope objects, constructed and so attached in the order of this file at
// load, and destroyed and removed at unload.
KConcreteEleRecord<TestModelOf<1>> g_MixRecord(3, 3, 6, L"Tovel\\Test\\Mixers\\RLMIX", L"user@example.com",
                                               L"Record test mixer", L"Tovel Ruvivover", 4, 4, 4, 1, nullptr);
KConcreteEleRecord<TestModelOf<2>> g_QuadRecord(4, 1, 6, L"crestaligne\\diode_ring_quad\\RLQUAD", L"", L"", L"", 0,
                                                0x804, 2, 1, L"A ring of test diodes");
KConcreteEleRecord<PlainModel> g_PlainRecord(2, 1, 6, L"Tovel\\Test\\RLPLAIN", L"", L"", L"", 0, 0x804, 2, 1,
                                             nullptr);
KConcreteEleRecord<TestModelOf<3>> g_UnknownRecord(2, 1, 6, L"Tovel\\Test\\RLUNKNOWN", L"", L"", L"", 0, 0, 0, 1,
                                                   nullptr);
// Built on model 4, so it carries the unknown-element tables alongside its delegates.
DelegatingRecord g_DelegatingRecord(2, 1, 6, L"Tovel\\Test\\RLDELEG", L"", L"", L"", 0, 0, 0, 1, nullptr);
// This record and the next point at each other through their operating-point tables.
KConcreteEleRecord<TestModelOf<5>> g_CycleARecord(2, 1, 6, L"Tovel\\Test\\RLCYCA", L"", L"", L"", 0, 0, 0, 1, nullptr);
KConcreteEleRecord<TestModelOf<6>> g_CycleBRecord(2, 1, 6, L"Tovel\\Test\\RLCYCB", L"", L"", L"", 0, 0, 0, 1, nullptr);

// Entries follow RecordLibApi's order: set the counters' mode, read the live and made counts, and
// set a delegate on g_DelegatingRecord; the lambdas capture nothing, so each converts to a plain
// function pointer.
const RecordLibApi kApi = {
    [](int mode) { recordtest::g_Counters.mode = mode; },
    [] { return recordtest::g_Counters.live; },
    [] { return recordtest::g_Counters.made; },
    [](int index, IUnknown* delegate) { g_DelegatingRecord.SetDelegate(index, delegate); },
};

}  // namespace

// Returns the address of the static table, valid only while the library stays loaded.
QVN_LIBRARY_ENTRY const RecordLibApi* RecordLibEntry() { return &kApi; }
