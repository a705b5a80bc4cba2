// The MMIC IQ mixers: four ports, eight flat diodes and one 20-port SUBCKT block on 20 nodes,
// under "Tovel\MMIC\IQ Mixers\". The H models and the L models wire the diodes differently
// on the same block; the record values are the mixers' but for the ports and the symbol.
#pragma once

#include "models/kit/descriptor.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

inline constexpr int32_t kIqPorts = 4;
inline constexpr int32_t kIqNodes = 20;

// Diode first terminals from node 12 (A) down to 5 (H); the port pairs after the external
// ports hold the diodes D, A, B, F, G, H, E, C.
inline constexpr int32_t kIqHPorts[] = {1, 2, 3, 4, 9, 20, 12, 19, 11, 18, 7, 13, 6, 14, 5, 15, 8, 16, 10, 17};
inline constexpr MemberSpec kIqHShape[] = {
    Diode(L"A^SDIODE", 12, 19), Diode(L"B^SDIODE", 11, 18), Diode(L"C^SDIODE", 10, 17), Diode(L"D^SDIODE", 9, 20),
    Diode(L"E^SDIODE", 8, 16),  Diode(L"F^SDIODE", 7, 13),  Diode(L"G^SDIODE", 6, 14),  Diode(L"H^SDIODE", 5, 15),
    Subckt(kIqHPorts),
};

// Diode k (A = 1) from node 13 - k to node 12 + k, on the port pairs in member order.
inline constexpr int32_t kIqLPorts[] = {1, 2, 3, 4, 12, 13, 11, 14, 10, 15, 9, 16, 8, 17, 7, 18, 6, 19, 5, 20};
inline constexpr MemberSpec kIqLShape[] = {
    Diode(L"A^SDIODE", 12, 13), Diode(L"B^SDIODE", 11, 14), Diode(L"C^SDIODE", 10, 15), Diode(L"D^SDIODE", 9, 16),
    Diode(L"E^SDIODE", 8, 17),  Diode(L"F^SDIODE", 7, 18),  Diode(L"G^SDIODE", 6, 19),  Diode(L"H^SDIODE", 5, 20),
    Subckt(kIqLPorts),
};

constexpr ModelDescriptor IqMixer(const wchar_t* categoryPath, const wchar_t* symbolName, const wchar_t* description,
                                  std::span<const MemberSpec> members, std::span<const DiodeUse> diodeUses,
                                  const char* dataPath)
{
    ModelDescriptor d = MmicMixer(categoryPath, description, kIqNodes, members, diodeUses, dataPath);
    d.record.numbNodes = kIqPorts;
    d.record.symbolName = symbolName;
    return d;
}

}  // namespace qvn::kit
