// The MMIC double-balanced mixers: three ports, flat diodes and one SUBCKT block, under
// "Tovel\MMIC\Mixers\"; every record value but the path, the description and the number of
// internal names is the same in all of them. Most share one of a few node plans.
#pragma once

#include <array>
#include <cstddef>

#include "models/kit/descriptor.h"

namespace qvn::kit {

// Four diodes, diode k (A = 1) from node 8 - k to node 12 - k, on the block's port pairs in
// member order after the external ports.
constexpr std::array<MemberSpec, 5> FourDiodeShape(std::span<const int32_t> ports)
{
    return {Diode(L"A^SDIODE", 7, 11), Diode(L"B^SDIODE", 6, 10), Diode(L"C^SDIODE", 5, 9), Diode(L"D^SDIODE", 4, 8),
            Subckt(ports)};
}

inline constexpr int32_t kFourDiodePorts[] = {1, 2, 3, 7, 11, 6, 10, 5, 9, 4, 8};
// External nodes 3 and 2 on the block's ports 2 and 3.
inline constexpr int32_t kFourDiodeCrossedPorts[] = {1, 3, 2, 7, 11, 6, 10, 5, 9, 4, 8};
inline constexpr auto kFourDiodeShape = FourDiodeShape(kFourDiodePorts);
inline constexpr auto kFourDiodeCrossedShape = FourDiodeShape(kFourDiodeCrossedPorts);

// Four diodes on the same port pairs, diode k from node 8 - k to node 7 + k.
inline constexpr int32_t kFourDiodeNestedPorts[] = {1, 2, 3, 7, 8, 6, 9, 5, 10, 4, 11};
inline constexpr MemberSpec kFourDiodeNestedShape[] = {
    Diode(L"A^SDIODE", 7, 8), Diode(L"B^SDIODE", 6, 9), Diode(L"C^SDIODE", 5, 10), Diode(L"D^SDIODE", 4, 11),
    Subckt(kFourDiodeNestedPorts),
};

// Eight diodes, first terminals from node 11 (A) down to 4 (H); the port pairs after the
// external ports hold the diodes E, A, B, F, C, H, G, D.
constexpr std::array<MemberSpec, 9> EightDiodeShape(std::span<const int32_t> ports)
{
    return {Diode(L"A^SDIODE", 11, 18), Diode(L"B^SDIODE", 10, 17), Diode(L"C^SDIODE", 9, 13),
            Diode(L"D^SDIODE", 8, 15),  Diode(L"E^SDIODE", 7, 19),  Diode(L"F^SDIODE", 6, 16),
            Diode(L"G^SDIODE", 5, 14),  Diode(L"H^SDIODE", 4, 12),  Subckt(ports)};
}

inline constexpr int32_t kEightDiodePorts[] = {1, 2, 3, 7, 19, 11, 18, 10, 17, 6, 16, 9, 13, 4, 12, 5, 14, 8, 15};
inline constexpr auto kEightDiodeShape = EightDiodeShape(kEightDiodePorts);
// External nodes 3 and 2 on the block's ports 2 and 3.
inline constexpr int32_t kEightDiodeCrossedPorts[] = {1, 3, 2, 7, 19, 11, 18, 10, 17, 6, 16, 9, 13, 4, 12, 5, 14, 8, 15};
inline constexpr auto kEightDiodeCrossedShape = EightDiodeShape(kEightDiodeCrossedPorts);

// Eight diodes, diode k (A = 1) from node 12 - k to node 20 - k, on the block's port pairs in
// member order: the same file as the eight-diode plan, its pairs wired another way.
inline constexpr int32_t kEightDiodeInOrderPorts[] = {1, 2, 3, 11, 19, 10, 18, 9, 17, 8, 16, 7, 15, 6, 14, 5, 13, 4, 12};
inline constexpr MemberSpec kEightDiodeInOrderShape[] = {
    Diode(L"A^SDIODE", 11, 19), Diode(L"B^SDIODE", 10, 18), Diode(L"C^SDIODE", 9, 17), Diode(L"D^SDIODE", 8, 16),
    Diode(L"E^SDIODE", 7, 15),  Diode(L"F^SDIODE", 6, 14),  Diode(L"G^SDIODE", 5, 13), Diode(L"H^SDIODE", 4, 12),
    Subckt(kEightDiodeInOrderPorts),
};

constexpr ModelDescriptor MmicMixer(const wchar_t* categoryPath, const wchar_t* description, int32_t nodes,
                                    std::span<const MemberSpec> members, std::span<const DiodeUse> diodeUses,
                                    const char* dataPath)
{
    const int32_t diodes = CountDiodes(members);
    const auto n = static_cast<size_t>(diodes);
    return {{3, 1, 6, categoryPath, L"user@example.com", description, L"Tovel Ruvivover", 4, 4, 2 * diodes, 1, nullptr},
            kIdOnlyParams,
            std::span(kFlatDiodeNames).first(n),
            std::span(kFlatInternalNames).first(2 * n + 1),
            nodes,
            members,
            diodeUses,
            dataPath};
}

}  // namespace qvn::kit
