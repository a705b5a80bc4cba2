// The crestaligne line: records of element type 6 with the flags 0x804 under "crestaligne\",
// data blocks found relative to the library, and diode blocks with their own "R" and "C".
// The IQ mixers (four ports, sixteen diodes in two rings on a 12-port NPORT_F block) and the
// single-diode blocks are built here; the nested models build on the same pieces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "models/kit/descriptor.h"
#include "models/kit/diode_sets.h"

namespace qvn::kit {

inline constexpr int32_t kCrestalignFlags = 0x804;
inline constexpr const wchar_t* kCrestalignVendor = L"Tovel Ruvivover";

// A crestaligne record; a text the element has none of is empty, never null.
constexpr RecordValues CrestalignRecord(int32_t numbNodes, int32_t numbParamDefs, const wchar_t* categoryPath,
                                        const wchar_t* symbolName, const wchar_t* description,
                                        const wchar_t* vendor, int32_t auxKind, int32_t numbInternalNames)
{
    return {numbNodes, numbParamDefs,     6,        categoryPath, symbolName, description, vendor,
            auxKind,   kCrestalignFlags, numbInternalNames, 1,           nullptr};
}

// "ID", the block's own "R" (ohms) and "C" (farads), then the end marker.
constexpr std::array<ParamDefSpec, 4> RcParams(const wchar_t* rDefault, const wchar_t* cDefault,
                                               const wchar_t* rDescription = L"Series Resistance",
                                               const wchar_t* cDescription = L"Zero-Bias Capacitance")
{
    return {{kIdOnlyParams[0],
             {L"R", 0 /* real */, 3 /* resistance */, 0, rDefault, rDescription, 0, nullptr},
             {L"C", 0 /* real */, 1 /* capacitance */, 0, cDefault, cDescription, 0, nullptr},
             kIdOnlyParams[1]}};
}
inline constexpr int32_t kRcParamDefs = 3;

// A capacitance held in picofarads, in farads as the diodes take it.
constexpr double PicoFarads(double pf) { return pf * 1e-12; }

// The forward crestaligne set with R and C of the model's own parameters.
constexpr DiodeUse OwnRcUse(const DiodeSet& set) { return {&set, 0.0, 0.0, 0.0, RcFrom::Own}; }

// ---------------------------------------------------------------------------------------
// IQ mixers

inline constexpr int32_t kIqcPorts = 4;
inline constexpr int32_t kIqcNodes = 12;
inline constexpr int32_t kIqcBlockPorts = 12;

// The sixteen diodes on the data block's ports: ring 1 on ports 9, 11, 10, 12 and ring 2 on
// 5, 7, 6, 8, in cyclic order, one anti-parallel pair between neighbours. Use 0 is the
// forward set (A, C, E, G, I, J, L, O, head to tail around their rings), use 1 the reverse.
struct IqcDiode {
    const wchar_t* name;
    int32_t firstPort;
    int32_t secondPort;
    int32_t use;
};
inline constexpr IqcDiode kIqcDiodes[] = {
    {L"A^SDIODE", 9, 11, 0},  {L"B^SDIODE", 11, 9, 1}, {L"C^SDIODE", 11, 10, 0}, {L"D^SDIODE", 10, 11, 1},
    {L"E^SDIODE", 10, 12, 0}, {L"F^SDIODE", 12, 10, 1}, {L"G^SDIODE", 12, 9, 0},  {L"H^SDIODE", 9, 12, 1},
    {L"I^SDIODE", 5, 7, 0},   {L"J^SDIODE", 7, 6, 0},   {L"K^SDIODE", 6, 7, 1},   {L"L^SDIODE", 6, 8, 0},
    {L"M^SDIODE", 7, 5, 1},   {L"N^SDIODE", 8, 6, 1},   {L"O^SDIODE", 8, 5, 0},   {L"P^SDIODE", 5, 8, 1},
};
inline constexpr size_t kIqcDiodeCount = std::size(kIqcDiodes);

// The model node of each data-block port, port 1 first; ports 1 to 4 are the terminals.
inline constexpr int32_t kIqcBlockNodes[kIqcBlockPorts] = {1, 2, 3, 4, 10, 8, 5, 6, 7, 9, 11, 12};
inline constexpr int32_t kIqc05BlockNodes[kIqcBlockPorts] = {1, 2, 3, 4, 7, 8, 6, 5, 11, 10, 12, 9};

// The members in declaration order: the data block before or after the diodes "A" to "P",
// each diode on the nodes of its two ports.
constexpr std::array<MemberSpec, kIqcDiodeCount + 1> IqcShape(const int32_t (&blockNodes)[kIqcBlockPorts],
                                                              bool blockFirst)
{
    std::array<MemberSpec, kIqcDiodeCount + 1> members{};
    size_t k = 0;
    if (blockFirst) members[k++] = NportF(blockNodes);
    for (const IqcDiode& d : kIqcDiodes)
        members[k++] = Diode(d.name, blockNodes[d.firstPort - 1], blockNodes[d.secondPort - 1], d.use);
    if (!blockFirst) members[k++] = NportF(blockNodes);
    return members;
}
inline constexpr auto kIqcBlockFirstShape = IqcShape(kIqcBlockNodes, true);
inline constexpr auto kIqcBlockLastShape = IqcShape(kIqcBlockNodes, false);
inline constexpr auto kIqc05Shape = IqcShape(kIqc05BlockNodes, true);

// The forward set with the model's R (ohms) and C (picofarads), and its reverse set.
constexpr std::array<DiodeUse, 2> IqcDiodeUses(const DiodeSet& forward, const DiodeSet& reverse, double r,
                                               double cPicoFarads)
{
    return {{{&forward, 0.0, r, PicoFarads(cPicoFarads)}, {&reverse}}};
}

constexpr ModelDescriptor IqcMixer(const wchar_t* categoryPath, const wchar_t* symbolName,
                                   const wchar_t* description, std::span<const MemberSpec> members,
                                   std::span<const DiodeUse> diodeUses, const char* dataFile)
{
    constexpr auto n = kIqcDiodeCount;
    return {CrestalignRecord(kIqcPorts, 1, categoryPath, symbolName, description, kCrestalignVendor, 1,
                             static_cast<int32_t>(2 * n)),
            kIdOnlyParams,
            std::span(kFlatDiodeNames).first(n),
            std::span(kFlatInternalNames).first(2 * n + 1),
            kIqcNodes,
            members,
            diodeUses,
            dataFile,
            DataPathRule::LibraryRelative};
}

// ---------------------------------------------------------------------------------------
// Single-diode blocks: two terminals, no internal node

inline constexpr int32_t kBlockTerminals = 2;

// A forward diode A from terminal 1 to 2 and the reverse diode B back.
inline constexpr MemberSpec kDiodePairShape[] = {Diode(L"A^SDIODE", 1, 2, 0), Diode(L"B^SDIODE", 2, 1, 1)};
inline constexpr const wchar_t* kDiodePairSubElements[] = {L"A^SDIODE", L"B^SDIODE"};

// One diode without instance name; its sub-element entry names the bare element.
inline constexpr MemberSpec kSingleDiodeShape[] = {Diode(L"^SDIODE", 1, 2, 0)};
inline constexpr const wchar_t* kSingleDiodeSubElements[] = {L"SDIODE"};
inline constexpr const wchar_t* kSingleDiodeInternalNames[] = {nullptr, L"_bt_", L"_sw_"};

constexpr ModelDescriptor DiodeBlock(const wchar_t* categoryPath, const wchar_t* vendor,
                                     std::span<const ParamDefSpec> paramDefs, std::span<const MemberSpec> members,
                                     std::span<const wchar_t* const> subElements,
                                     std::span<const wchar_t* const> internalNames,
                                     std::span<const DiodeUse> diodeUses)
{
    return {CrestalignRecord(kBlockTerminals, static_cast<int32_t>(paramDefs.size()) - 1, categoryPath, L"", L"",
                             vendor, 0, static_cast<int32_t>(internalNames.size()) - 1),
            paramDefs,
            subElements,
            internalNames,
            kBlockTerminals,
            members,
            diodeUses,
            nullptr};
}

// The anti-parallel pair: the forward set with the block's own R and C, the reverse set as it is.
constexpr std::array<DiodeUse, 2> PairDiodeUses(const DiodeSet& forward, const DiodeSet& reverse)
{
    return {{OwnRcUse(forward), {&reverse}}};
}

}  // namespace qvn::kit
