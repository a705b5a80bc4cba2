// The MMIC output doublers: two ports, two, four or eight flat diodes and one SUBCKT block on
// 2 + 2 * diodes nodes, under "Tovel\MMIC\Doublers\"; every record value but the path, the
// description and the number of internal names is the mixers'.
#pragma once

#include <array>

#include "models/kit/descriptor.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

inline constexpr int32_t kDoublerPorts = 2;

// The SUBCKT block from its nodes given one by one: a dynamic-node block takes as many as
// lead before the first empty place.
constexpr MemberSpec SubcktNodes(std::array<int32_t, 8> nodes)
{
    MemberSpec m = Subckt({});
    m.nodes = nodes;
    return m;
}

// Four diodes, diode k (A = 1) from node 7 - k to node 11 - k, on the block's port pairs in
// member order after the external ports.
constexpr std::array<MemberSpec, 5> DoublerFourDiodeShape(std::span<const int32_t> ports)
{
    return {Diode(L"A^SDIODE", 6, 10), Diode(L"B^SDIODE", 5, 9), Diode(L"C^SDIODE", 4, 8), Diode(L"D^SDIODE", 3, 7),
            Subckt(ports)};
}

constexpr ModelDescriptor Doubler(const wchar_t* categoryPath, const wchar_t* description,
                                  std::span<const MemberSpec> members, std::span<const DiodeUse> diodeUses,
                                  const char* dataPath)
{
    ModelDescriptor d =
        MmicMixer(categoryPath, description, kDoublerPorts + 2 * CountDiodes(members), members, diodeUses, dataPath);
    d.record.numbNodes = kDoublerPorts;
    return d;
}

}  // namespace qvn::kit
