// The MMIC spur terminators: three ports, eight flat diodes and one 19-port SUBCKT block on
// 19 nodes, under "Tovel\MMIC\SPR\"; their record values are the mixers'. The version B and C
// H terminators share the eight-diode mixer plan; SPR01 and the L terminators each
// wire the same pairs their own way.
#pragma once

#include "models/kit/descriptor.h"
#include "models/kit/mmic.h"

namespace qvn::kit {

inline constexpr int32_t kSpurNodes = 19;

// First terminals from node 11 (A) down to 4 (H); the port pairs after the external ports
// hold the diodes H, G, F, E, D, C, A, B.
inline constexpr int32_t kSpurAHPorts[] = {1, 2, 3, 4, 12, 5, 13, 6, 14, 7, 15, 8, 16, 9, 17, 11, 18, 10, 19};
inline constexpr MemberSpec kSpurAHShape[] = {
    Diode(L"A^SDIODE", 11, 18), Diode(L"B^SDIODE", 10, 19), Diode(L"C^SDIODE", 9, 17), Diode(L"D^SDIODE", 8, 16),
    Diode(L"E^SDIODE", 7, 15),  Diode(L"F^SDIODE", 6, 14),  Diode(L"G^SDIODE", 5, 13), Diode(L"H^SDIODE", 4, 12),
    Subckt(kSpurAHPorts),
};

// The same first terminals; the port pairs hold the diodes F, D, C, E, A, G, B, H.
inline constexpr int32_t kSpurLPorts[] = {1, 2, 3, 6, 19, 8, 18, 9, 17, 7, 16, 11, 15, 5, 14, 10, 13, 4, 12};
inline constexpr MemberSpec kSpurLShape[] = {
    Diode(L"A^SDIODE", 11, 15), Diode(L"B^SDIODE", 10, 13), Diode(L"C^SDIODE", 9, 17), Diode(L"D^SDIODE", 8, 18),
    Diode(L"E^SDIODE", 7, 16),  Diode(L"F^SDIODE", 6, 19),  Diode(L"G^SDIODE", 5, 14), Diode(L"H^SDIODE", 4, 12),
    Subckt(kSpurLPorts),
};

constexpr ModelDescriptor SpurTerminator(const wchar_t* categoryPath, const wchar_t* description,
                                         std::span<const MemberSpec> members, std::span<const DiodeUse> diodeUses,
                                         const char* dataPath)
{
    return MmicMixer(categoryPath, description, kSpurNodes, members, diodeUses, dataPath);
}

}  // namespace qvn::kit
