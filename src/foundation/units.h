// Unit kinds and multipliers, their names and factors to the base units, conversions between
// units of one kind, the parsing of unit names, the host's parameter unit codes, and the
// project's current units as the host's units object gives them.
#pragma once

#include <cstdint>

#include "qvn/units.h"

namespace qvn {

enum UnitType : int32_t {
    UT_Begin = -1,
    UT_Scalar = 0,
    UT_Frequency = 1,
    UT_Capacitance = 2,
    UT_Inductance = 3,
    UT_Resistance = 4,
    UT_Conductance = 5,
    UT_Length = 6,
    UT_LengthEnglish = 7,  // metres, with mil as its own base multiplier
    UT_Temperature = 8,
    UT_Angle = 9,
    UT_Time = 10,
    UT_Voltage = 11,
    UT_Current = 12,
    UT_PowerLog = 13,
    UT_Power = 14,
    UT_dB = 15,
    UT_String = 16,
    UT_End = 17,
};

enum UnitMultiplier : int32_t {
    UMT_f = 0,
    UMT_p = 1,
    UMT_n = 2,
    UMT_u = 3,
    UMT_m = 4,
    UMT_c = 5,
    UMT_Base = 6,
    UMT_k = 7,
    UMT_M = 8,
    UMT_G = 9,
    UMT_T = 10,
    UMT_mil = 11,
    UMT_inch = 12,
    UMT_foot = 13,
    UMT_mile = 14,
    UMT_DegC = 15,
    UMT_DegK = 16,
    UMT_DegF = 17,
    UMT_Rad = 18,
    UMT_Deg = 19,
    UMT_dbm = 20,
    UMT_dbw = 21,
};

inline constexpr int kUnitTypeCount = UT_End;        // 17 kinds, UT_Scalar to UT_String
inline constexpr int kUnitMultiplierCount = UMT_dbw + 1;  // 22 multipliers

// Unit settings of a project: metric or English lengths, and per kind the position of the
// chosen unit among the kind's offered units.
struct UnitState {
    bool bMetric;
    int32_t multiplierIndex[kUnitTypeCount];
};

bool operator==(const UnitState& a, const UnitState& b);
bool IsSameUnitSetting(UnitType type, const UnitState& first, const UnitState& second);

// The project's current units, through the host's units object.
IHostUnits* GetHostUnits();
UnitMultiplier GetCurrentUnitMult(UnitType type);
double GetCurrentUnitScale(UnitType type);
int GetCurrentUnitIndex(UnitType type);
const char* GetCurrentUnitName(UnitType type, bool inDb);
bool IsMetricLengthUnit();
double ToBaseFromCurrent(UnitType type, double value);
double FromBaseToCurrent(UnitType type, double value);

// Tables and names.
double GetUnitScale(UnitType type, UnitMultiplier mult);
const char* GetUnitDisplayName(UnitType type, UnitMultiplier mult, bool inDb);
int CountUnitNames(UnitType type);
int GetUnitIndex(UnitType type, UnitMultiplier mult);
UnitMultiplier GetUnitMultFromIndex(UnitType type, int index);
const char* GetUnitNameFromIndex(UnitType type, int index);
void GetBaseUnit(UnitType type, UnitType& baseType, UnitMultiplier& baseMult);
bool IsValidUnit(UnitType type, UnitMultiplier mult);
const char* GetUnitTypeShortName(UnitType type);
const char* GetUnitMultShortName(UnitMultiplier mult);
const char* GetUnitTypeName(UnitType type);
UnitType HostUnitToUnitType(int hostCode);
int UnitTypeToHostUnit(UnitType type);

// Conversions.
bool ConvertUnits(UnitType fromType, UnitMultiplier fromMult, UnitType toType, UnitMultiplier toMult, double value,
                  double& out);
double ToBaseUnit(UnitType type, UnitMultiplier mult, double value);
double FromBaseUnit(UnitType type, UnitMultiplier mult, double value);
double DegCToDegK(double value);
double DegKToDegC(double value);
double DegCToDegF(double value);
double DegFToDegC(double value);
double DbwToDbm(double value);
double DbmToDbw(double value);
double DbToRatio(double value);
double RatioToDb(double value);

// Parsing. A null name counts as empty.
bool ParseUnitNames(const char* typeName, const char* multName, UnitType& type, UnitMultiplier& mult);
// A unit word after optional white space; end is set past the word. Prefixed words (kHz)
// are understood only when a multiplier is asked for.
bool ParseUnitText(const char* text, const char*& end, UnitType& type, UnitMultiplier* mult);

}  // namespace qvn
