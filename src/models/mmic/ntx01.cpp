// NTX01: 42 diodes in eight size groups on "NTXD01.s86p", diode k on the block's ports
// 2k + 1 and 2k + 2; SDiode71H with index 6 scaled.
#include "models/kit/catalogue.h"
#include "models/kit/nltl.h"

namespace qvn::kit {

namespace {

// One use per size group, by scale s.
constexpr DiodeUse kDiodes[] = {
    {&SDiode71HLine, 8.4},
    {&SDiode71HLine, 7.0},
    {&SDiode71HLine, 6.3},
    {&SDiode71HLine, 5.6},
    {&SDiode71HLine, 3.5},
    {&SDiode71HLine, 1.75},
    {&SDiode71HLine, 1.4},
    {&SDiode71HLine, 1.05},
};

// The block's node on each port: the two terminals, then the diodes' pairs, first terminal
// on the odd port.
constexpr int32_t kPorts[] = {
    1, 2, 86, 85, 84, 83, 82, 81, 80, 79, 78, 77, 76, 75, 74, 73,
    72, 71, 70, 69, 68, 67, 66, 65, 63, 64, 62, 61, 60, 59, 58, 57,
    56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
    40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25,
    24, 23, 6, 22, 5, 21, 4, 20, 3, 19, 18, 17, 16, 15, 14, 13,
    12, 11, 10, 9, 7, 8,
};

constexpr MemberSpec kMembers[] = {
    Diode(L"A^SDIODE", 86, 85, 0),
    Diode(L"B^SDIODE", 84, 83, 0),
    Diode(L"C^SDIODE", 82, 81, 0),
    Diode(L"D^SDIODE", 80, 79, 0),
    Diode(L"E^SDIODE", 78, 77, 1),
    Diode(L"F^SDIODE", 76, 75, 1),
    Diode(L"G^SDIODE", 74, 73, 1),
    Diode(L"H^SDIODE", 72, 71, 1),
    Diode(L"I^SDIODE", 70, 69, 2),
    Diode(L"J^SDIODE", 68, 67, 2),
    Diode(L"K^SDIODE", 66, 65, 2),
    Diode(L"L^SDIODE", 63, 64, 2),
    Diode(L"M^SDIODE", 62, 61, 3),
    Diode(L"N^SDIODE", 60, 59, 3),
    Diode(L"O^SDIODE", 58, 57, 3),
    Diode(L"P^SDIODE", 56, 55, 3),
    Diode(L"Q^SDIODE", 54, 53, 4),
    Diode(L"R^SDIODE", 52, 51, 4),
    Diode(L"S^SDIODE", 50, 49, 4),
    Diode(L"T^SDIODE", 48, 47, 4),
    Diode(L"U^SDIODE", 46, 45, 4),
    Diode(L"V^SDIODE", 44, 43, 4),
    Diode(L"W^SDIODE", 42, 41, 4),
    Diode(L"X^SDIODE", 40, 39, 4),
    Diode(L"Y^SDIODE", 38, 37, 5),
    Diode(L"Z^SDIODE", 36, 35, 5),
    Diode(L"a^SDIODE", 34, 33, 5),
    Diode(L"b^SDIODE", 32, 31, 5),
    Diode(L"c^SDIODE", 30, 29, 5),
    Diode(L"d^SDIODE", 28, 27, 5),
    Diode(L"e^SDIODE", 26, 25, 6),
    Diode(L"f^SDIODE", 24, 23, 6),
    Diode(L"g^SDIODE", 6, 22, 6),
    Diode(L"h^SDIODE", 5, 21, 6),
    Diode(L"i^SDIODE", 4, 20, 6),
    Diode(L"j^SDIODE", 3, 19, 6),
    Diode(L"k^SDIODE", 18, 17, 7),
    Diode(L"l^SDIODE", 16, 15, 7),
    Diode(L"m^SDIODE", 14, 13, 7),
    Diode(L"n^SDIODE", 12, 11, 7),
    Diode(L"o^SDIODE", 10, 9, 7),
    Diode(L"p^SDIODE", 7, 8, 7),
    Subckt(kPorts),
};

}  // namespace

constexpr ModelDescriptor kNTX01 = NltlLine(L"Tovel\\MMIC\\NLTLs\\NTX01", L"user@example.com",
                                            L"MMIC NLTL 0.7-5GHz input", 86, kMembers, kDiodes,
                                            "$DLLDIR/../Model_Data/NTXD01.s86p\\");

}  // namespace qvn::kit
