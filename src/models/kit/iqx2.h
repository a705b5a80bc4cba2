// The later MMIC IQ mixers: the record values of the 20-node IQ mixers (iq.h), on larger
// netlists. Sixteen diodes on a 36-port block and 36 nodes, or eight diodes on 27 nodes whose
// block is handed 22 nodes although its file is named as a 20-port one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "models/kit/descriptor.h"
#include "models/kit/iq.h"

namespace qvn::kit {

// The diodes of the sixteen-diode netlists, in member order, as the sub-element table names them.
inline constexpr const wchar_t* kIqDiodeNames[] = {
    L"A^SDIODE", L"B^SDIODE", L"C^SDIODE", L"D^SDIODE", L"E^SDIODE", L"F^SDIODE", L"G^SDIODE", L"H^SDIODE",
    L"I^SDIODE", L"J^SDIODE", L"K^SDIODE", L"L^SDIODE", L"M^SDIODE", L"N^SDIODE", L"O^SDIODE", L"P^SDIODE",
};

// Two internal names per diode, behind the null entry 0.
inline constexpr const wchar_t* kIqInternalNames[] = {
    nullptr,
    L"_bt_1",  L"_sw_1",  L"_bt_2",  L"_sw_2",  L"_bt_3",  L"_sw_3",  L"_bt_4",  L"_sw_4",
    L"_bt_5",  L"_sw_5",  L"_bt_6",  L"_sw_6",  L"_bt_7",  L"_sw_7",  L"_bt_8",  L"_sw_8",
    L"_bt_9",  L"_sw_9",  L"_bt_10", L"_sw_10", L"_bt_11", L"_sw_11", L"_bt_12", L"_sw_12",
    L"_bt_13", L"_sw_13", L"_bt_14", L"_sw_14", L"_bt_15", L"_sw_15", L"_bt_16", L"_sw_16",
};

inline constexpr int32_t kIq16Nodes = 36;

// Diode k (A = 1) from node 21 - k to node 20 + k, on the block's port pairs in member order.
inline constexpr int32_t kIq16Ports[] = {1,  2,  3,  4,  20, 21, 19, 22, 18, 23, 17, 24, 16, 25, 15, 26, 14, 27,
                                         13, 28, 12, 29, 11, 30, 10, 31, 9,  32, 8,  33, 7,  34, 6,  35, 5,  36};
inline constexpr MemberSpec kIq16Shape[] = {
    Diode(L"A^SDIODE", 20, 21), Diode(L"B^SDIODE", 19, 22), Diode(L"C^SDIODE", 18, 23), Diode(L"D^SDIODE", 17, 24),
    Diode(L"E^SDIODE", 16, 25), Diode(L"F^SDIODE", 15, 26), Diode(L"G^SDIODE", 14, 27), Diode(L"H^SDIODE", 13, 28),
    Diode(L"I^SDIODE", 12, 29), Diode(L"J^SDIODE", 11, 30), Diode(L"K^SDIODE", 10, 31), Diode(L"L^SDIODE", 9, 32),
    Diode(L"M^SDIODE", 8, 33),  Diode(L"N^SDIODE", 7, 34),  Diode(L"O^SDIODE", 6, 35),  Diode(L"P^SDIODE", 5, 36),
    Subckt(kIq16Ports),
};

inline constexpr int32_t kIq27Nodes = 27;

// The H netlist on 27 nodes: ports 6 to 12 on nodes 11 down to 5, which nothing else
// touches; diodes A and B and the second terminal of D meet no port.
inline constexpr int32_t kIq27HPorts[] = {1, 2, 3, 4, 16, 11, 10, 9, 8, 7, 6, 5, 14, 20, 13, 21, 12, 22, 15, 23, 17, 24};
inline constexpr MemberSpec kIq27HShape[] = {
    Diode(L"A^SDIODE", 19, 26), Diode(L"B^SDIODE", 18, 25), Diode(L"C^SDIODE", 17, 24), Diode(L"D^SDIODE", 16, 27),
    Diode(L"E^SDIODE", 15, 23), Diode(L"F^SDIODE", 14, 20), Diode(L"G^SDIODE", 13, 21), Diode(L"H^SDIODE", 12, 22),
    Subckt(kIq27HPorts),
};

// The L netlist on 27 nodes, diode k from node 20 - k to node 19 + k: ports 6 to 12 as in
// the H netlist; B and C meet no port, A only with its first terminal.
inline constexpr int32_t kIq27LPorts[] = {1, 2, 3, 4, 19, 11, 10, 9, 8, 7, 6, 5, 16, 23, 15, 24, 14, 25, 13, 26, 12, 27};
inline constexpr MemberSpec kIq27LShape[] = {
    Diode(L"A^SDIODE", 19, 20), Diode(L"B^SDIODE", 18, 21), Diode(L"C^SDIODE", 17, 22), Diode(L"D^SDIODE", 16, 23),
    Diode(L"E^SDIODE", 15, 24), Diode(L"F^SDIODE", 14, 25), Diode(L"G^SDIODE", 13, 26), Diode(L"H^SDIODE", 12, 27),
    Subckt(kIq27LPorts),
};

// The IQ mixer record on any of these netlists: the 20-node mixer's values, its tables sized
// to the diodes.
constexpr ModelDescriptor IqMixerOn(int32_t nodes, const wchar_t* categoryPath, const wchar_t* description,
                                    std::span<const MemberSpec> members, std::span<const DiodeUse> diodeUses,
                                    const char* dataPath)
{
    ModelDescriptor d = IqMixer(categoryPath, L"IQ user@example.com", description, {}, diodeUses, dataPath);
    const int32_t diodes = CountDiodes(members);
    const auto n = static_cast<size_t>(diodes);
    d.record.numbInternalNames = 2 * diodes;
    d.subElements = std::span(kIqDiodeNames).first(n);
    d.internalNames = std::span(kIqInternalNames).first(2 * n + 1);
    d.nodes = nodes;
    d.members = members;
    return d;
}

}  // namespace qvn::kit
