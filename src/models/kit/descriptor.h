// What a device model file holds: one constant-initialised descriptor that gives its
// element record's values, its tables, its members with their nodes, what every member
// is written at a grid point, and its data path. The kit builds records and models from
// it; a model file is data and nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "models/kit/diode_sets.h"

namespace qvn::kit {

// The twelve values of the element record, in the order of its constructor.
struct RecordValues {
    int32_t numbNodes;
    int32_t numbParamDefs;
    int32_t elementType;
    const wchar_t* categoryPath;
    const wchar_t* symbolName;
    const wchar_t* description;
    const wchar_t* vendor;
    int32_t auxKind;
    int32_t elementFlags;
    int32_t numbInternalNames;
    int32_t auxValue;
    const wchar_t* comment;
};

// One parameter definition, in the order of the definition's constructor.
struct ParamDefSpec {
    const wchar_t* name;
    int32_t type;
    int32_t unitType;
    int32_t flags;
    const wchar_t* defaultText;
    const wchar_t* description;
    int32_t enumCount;
    const wchar_t* const* enumNames;
};

// "ID" alone, then the end marker; the texts are empty, never null.
inline constexpr ParamDefSpec kIdOnlyParams[] = {
    {L"ID", 4 /* element name */, 16 /* text */, 0, L"X", L"Element ID", 0, nullptr},
    {L"", 7 /* end */, 15 /* none */, 0, L"", L"", 0, nullptr},
};

// Every sub-element entry of a model is {name, kSubElementValue, kSubElementFlags}; the
// table then ends with {null, 0, 0}.
inline constexpr int32_t kSubElementValue = 0;
inline constexpr int32_t kSubElementFlags = 8;

// Both values of the auxiliary pair, in every model.
inline constexpr int32_t kAuxPair[2] = {0, 0};

enum class MemberKind : uint8_t {
    Diode,   // an aliased SDIODE on its two terminals, written from one diode use
    Subckt,  // the MMIC data block, built from a node array: the path at 1, 1.0 at 2
    NportF,  // the crestaligne data block: its port count at 1, the path at 2, fixed values 3 to 9
};

// How a model's data path is made from its text.
enum class DataPathRule : uint8_t {
    Literal,          // handed over as it stands (the host expands "$DLLDIR")
    LibraryRelative,  // a file name, found in "Model_Data" in the parent of the library's folder
};

// Where a diode use takes its series resistance R and zero-bias capacitance C from.
enum class RcFrom : uint8_t {
    Given,  // the use's own r and c
    Own,    // the model's own parameters "R" (1) and "C" (2) at the grid point
};

// The index of a model's own "R" and "C" among its parameters.
inline constexpr int32_t kOwnR = 1;
inline constexpr int32_t kOwnC = 2;

inline constexpr int32_t kNoNode = -1;

struct MemberSpec {
    MemberKind kind;
    const wchar_t* name;                 // instance name, caret, element; or the bare element
    std::array<int32_t, 8> nodes;        // node by node, kNoNode for an empty place
    std::span<const int32_t> nodeArray;  // a data block's node of each port
    int32_t use;                         // a diode's entry in the model's diode uses
};

// A diode set as one group of a model's diodes receives it.
struct DiodeUse {
    const DiodeSet* set;
    double constant = 0.0;  // scale s or size x
    double r = 0.0;         // forward crestaligne sets: series resistance
    double c = 0.0;         // and zero-bias capacitance, in farads
    RcFrom rc = RcFrom::Given;
};

// A model's own "R" and "C" at one grid point, read before anything is written.
struct OwnRC {
    double r = 0.0;
    double c = 0.0;
};

// The doubles that every diode of one use receives at a grid point.
inline DiodeValues EvaluateDiodeUse(const DiodeUse& use, const OwnRC& own = {})
{
    const bool fromOwn = use.rc == RcFrom::Own;
    return EvaluateDiodeSet(*use.set, DiodeInputs{use.constant, fromOwn ? own.r : use.r, fromOwn ? own.c : use.c});
}

struct ModelDescriptor {
    RecordValues record;
    std::span<const ParamDefSpec> paramDefs;        // numbParamDefs definitions, then the end marker
    std::span<const wchar_t* const> subElements;    // in member order; the end entry is not listed
    std::span<const wchar_t* const> internalNames;  // entry 0 null, then numbInternalNames names
    int32_t nodes;                                  // all nodes: the ports, then the internal ones
    std::span<const MemberSpec> members;            // in declaration order
    std::span<const DiodeUse> diodeUses;
    const char* dataPath;                           // narrow, handed over widened
    DataPathRule pathRule = DataPathRule::Literal;
};

// Whether a model reads its own "R" and "C" at every grid point.
constexpr bool ReadsOwnRC(const ModelDescriptor& d)
{
    for (const DiodeUse& u : d.diodeUses)
        if (u.rc == RcFrom::Own) return true;
    return false;
}

constexpr MemberSpec Diode(const wchar_t* name, int32_t first, int32_t second, int32_t use = 0)
{
    return {MemberKind::Diode, name, {first, second, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode}, {}, use};
}

// A data block on its ports given as a node array, port k on ports[k - 1].
constexpr MemberSpec DataBlock(MemberKind kind, const wchar_t* element, std::span<const int32_t> ports)
{
    return {kind, element, {kNoNode, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode}, ports, 0};
}

constexpr MemberSpec Subckt(std::span<const int32_t> ports) { return DataBlock(MemberKind::Subckt, L"SUBCKT", ports); }

// The crestaligne data block on a node array.
constexpr MemberSpec NportF(std::span<const int32_t> ports)
{
    return DataBlock(MemberKind::NportF, L"NPORT_F", ports);
}

// The same block on up to eight nodes given one by one; its port count is the number of nodes
// before the first empty place.
constexpr MemberSpec NportFNodes(std::array<int32_t, 8> nodes)
{
    return {MemberKind::NportF, L"NPORT_F", nodes, {}, 0};
}

// The number of nodes a member is built on: its node array, else its leading given nodes.
constexpr int32_t MemberNodeCount(const MemberSpec& m)
{
    if (!m.nodeArray.empty()) return static_cast<int32_t>(m.nodeArray.size());
    int32_t n = 0;
    while (n < static_cast<int32_t>(m.nodes.size()) && m.nodes[static_cast<size_t>(n)] != kNoNode) ++n;
    return n;
}

constexpr int32_t CountDiodes(std::span<const MemberSpec> members)
{
    int32_t n = 0;
    for (const MemberSpec& m : members) n += m.kind == MemberKind::Diode;
    return n;
}

// The diodes of a flat model, in member order, as its sub-element table names them: A to Z,
// then a on; a model takes as many as it has diodes.
inline constexpr const wchar_t* kFlatDiodeNames[] = {
    L"A^SDIODE", L"B^SDIODE", L"C^SDIODE", L"D^SDIODE", L"E^SDIODE", L"F^SDIODE", L"G^SDIODE", L"H^SDIODE",
    L"I^SDIODE", L"J^SDIODE", L"K^SDIODE", L"L^SDIODE", L"M^SDIODE", L"N^SDIODE", L"O^SDIODE", L"P^SDIODE",
    L"Q^SDIODE", L"R^SDIODE", L"S^SDIODE", L"T^SDIODE", L"U^SDIODE", L"V^SDIODE", L"W^SDIODE", L"X^SDIODE",
    L"Y^SDIODE", L"Z^SDIODE", L"a^SDIODE", L"b^SDIODE", L"c^SDIODE", L"d^SDIODE", L"e^SDIODE", L"f^SDIODE",
    L"g^SDIODE", L"h^SDIODE", L"i^SDIODE", L"j^SDIODE", L"k^SDIODE", L"l^SDIODE", L"m^SDIODE", L"n^SDIODE",
    L"o^SDIODE", L"p^SDIODE", L"q^SDIODE", L"r^SDIODE", L"s^SDIODE", L"t^SDIODE", L"u^SDIODE",
};

// Two internal names per diode of a flat model, behind the null entry 0.
inline constexpr const wchar_t* kFlatInternalNames[] = {
    nullptr,
    L"_bt_1", L"_sw_1", L"_bt_2", L"_sw_2", L"_bt_3", L"_sw_3", L"_bt_4", L"_sw_4",
    L"_bt_5", L"_sw_5", L"_bt_6", L"_sw_6", L"_bt_7", L"_sw_7", L"_bt_8", L"_sw_8",
    L"_bt_9", L"_sw_9", L"_bt_10", L"_sw_10", L"_bt_11", L"_sw_11", L"_bt_12", L"_sw_12",
    L"_bt_13", L"_sw_13", L"_bt_14", L"_sw_14", L"_bt_15", L"_sw_15", L"_bt_16", L"_sw_16",
    L"_bt_17", L"_sw_17", L"_bt_18", L"_sw_18", L"_bt_19", L"_sw_19", L"_bt_20", L"_sw_20",
    L"_bt_21", L"_sw_21", L"_bt_22", L"_sw_22", L"_bt_23", L"_sw_23", L"_bt_24", L"_sw_24",
    L"_bt_25", L"_sw_25", L"_bt_26", L"_sw_26", L"_bt_27", L"_sw_27", L"_bt_28", L"_sw_28",
    L"_bt_29", L"_sw_29", L"_bt_30", L"_sw_30", L"_bt_31", L"_sw_31", L"_bt_32", L"_sw_32",
    L"_bt_33", L"_sw_33", L"_bt_34", L"_sw_34", L"_bt_35", L"_sw_35", L"_bt_36", L"_sw_36",
    L"_bt_37", L"_sw_37", L"_bt_38", L"_sw_38", L"_bt_39", L"_sw_39", L"_bt_40", L"_sw_40",
    L"_bt_41", L"_sw_41", L"_bt_42", L"_sw_42", L"_bt_43", L"_sw_43", L"_bt_44", L"_sw_44",
    L"_bt_45", L"_sw_45", L"_bt_46", L"_sw_46", L"_bt_47", L"_sw_47",
};

}  // namespace qvn::kit
