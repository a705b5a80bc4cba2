// NTX02: 47 diodes in nine size groups on "NTXD02.s96p"; the port pairs do not follow the
// member order (f after J, g after P, a to e after n); SDiode71H with index 6 scaled.
#include "models/kit/catalogue.h"
#include "models/kit/nltl.h"

namespace qvn::kit {

namespace {

// One use per size group, by scale s.
constexpr DiodeUse kDiodes[] = {
    {&SDiode71HLine, 3.5},
    {&SDiode71HLine, 3.0},
    {&SDiode71HLine, 2.5},
    {&SDiode71HLine, 2.0},
    {&SDiode71HLine, 1.5},
    {&SDiode71HLine, 1.0},
    {&SDiode71HLine, 0.75},
    {&SDiode71HLine, 0.5},
    {&SDiode71HLine, 0.35},
};

// The block's node on each port: the two terminals, then the diodes' pairs, first terminal
// on the odd port.
constexpr int32_t kPorts[] = {
    1, 2, 96, 89, 95, 90, 94, 91, 93, 92, 88, 81, 87, 82, 86, 83,
    85, 84, 80, 75, 79, 76, 78, 77, 72, 71, 74, 73, 70, 69, 68, 67,
    66, 65, 64, 63, 62, 61, 60, 59, 58, 57, 55, 56, 54, 53, 52, 51,
    50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35,
    34, 33, 32, 31, 30, 27, 29, 28, 22, 21, 23, 20, 24, 19, 25, 18,
    26, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3,
};

constexpr MemberSpec kMembers[] = {
    Diode(L"A^SDIODE", 96, 89, 0),
    Diode(L"B^SDIODE", 95, 90, 0),
    Diode(L"C^SDIODE", 94, 91, 0),
    Diode(L"D^SDIODE", 93, 92, 0),
    Diode(L"E^SDIODE", 88, 81, 1),
    Diode(L"F^SDIODE", 87, 82, 1),
    Diode(L"G^SDIODE", 86, 83, 1),
    Diode(L"H^SDIODE", 85, 84, 1),
    Diode(L"I^SDIODE", 80, 75, 2),
    Diode(L"J^SDIODE", 79, 76, 2),
    Diode(L"K^SDIODE", 72, 71, 2),
    Diode(L"L^SDIODE", 74, 73, 2),
    Diode(L"M^SDIODE", 70, 69, 3),
    Diode(L"N^SDIODE", 68, 67, 3),
    Diode(L"O^SDIODE", 66, 65, 3),
    Diode(L"P^SDIODE", 64, 63, 3),
    Diode(L"Q^SDIODE", 60, 59, 4),
    Diode(L"R^SDIODE", 58, 57, 4),
    Diode(L"S^SDIODE", 55, 56, 4),
    Diode(L"T^SDIODE", 54, 53, 4),
    Diode(L"U^SDIODE", 52, 51, 4),
    Diode(L"V^SDIODE", 50, 49, 5),
    Diode(L"W^SDIODE", 48, 47, 5),
    Diode(L"X^SDIODE", 46, 45, 5),
    Diode(L"Y^SDIODE", 44, 43, 5),
    Diode(L"Z^SDIODE", 42, 41, 5),
    Diode(L"a^SDIODE", 22, 21, 7),
    Diode(L"b^SDIODE", 23, 20, 7),
    Diode(L"c^SDIODE", 24, 19, 7),
    Diode(L"d^SDIODE", 25, 18, 7),
    Diode(L"e^SDIODE", 26, 17, 7),
    Diode(L"f^SDIODE", 78, 77, 2),
    Diode(L"g^SDIODE", 62, 61, 3),
    Diode(L"h^SDIODE", 40, 39, 6),
    Diode(L"i^SDIODE", 38, 37, 6),
    Diode(L"j^SDIODE", 36, 35, 6),
    Diode(L"k^SDIODE", 34, 33, 6),
    Diode(L"l^SDIODE", 32, 31, 6),
    Diode(L"m^SDIODE", 30, 27, 7),
    Diode(L"n^SDIODE", 29, 28, 7),
    Diode(L"o^SDIODE", 16, 15, 8),
    Diode(L"p^SDIODE", 14, 13, 8),
    Diode(L"q^SDIODE", 12, 11, 8),
    Diode(L"r^SDIODE", 10, 9, 8),
    Diode(L"s^SDIODE", 8, 7, 8),
    Diode(L"t^SDIODE", 6, 5, 8),
    Diode(L"u^SDIODE", 4, 3, 8),
    Subckt(kPorts),
};

}  // namespace

constexpr ModelDescriptor kNTX02 = NltlLine(L"Tovel\\MMIC\\NLTLs\\NTX02", L"NLTL@Tovel.syf",
                                            L"MMIC NLTL 3-15GHz input", 96, kMembers, kDiodes,
                                            "$DLLDIR/../Model_Data/NTXD02.s96p\\");

}  // namespace qvn::kit
