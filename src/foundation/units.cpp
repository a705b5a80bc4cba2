/*
 * Gives each unit kind and multiplier a scale factor, display name and list position from fixed
 * tables, converts values between units of one kind and between linear and logarithmic power, and
 * parses unit names and text. Ordinary kinds use the multipliers UMT_f to UMT_T as columns of one
 * name table. English length, temperature, angle and dB power form groups that FindGroup picks out
 * and GroupPosition indexes. Every look-up passes bad input to Check with its own site, then
 * carries on with a neutral result such as 1.0, an empty name or UMT_Base. The current-unit
 * functions ask the host's units object for the project's multiplier and then call the table
 * functions with it.
 */
#include "foundation/units.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "foundation/check_sites.h"
#include "foundation/hostmodule.h"

namespace qvn {

namespace {

// UMT_f is 0 and UMT_T is 10, so for an ordinary kind the multiplier value is itself the column
// index into kDisplayName.
constexpr int kNameColumns = 11;  // UMT_f to UMT_T

// Indexed by multiplier; each entry is how many base units one unit holds. For example, UMT_k
// gives 1e3, so 5 kHz is 5000 Hz. The degree entry is radians per degree, so GetUnitScale of a
// degree value gives radians. The other group entries stay 1.0 because ConvertUnits converts those
// units by formulas.
constexpr double kMultFactor[kUnitMultiplierCount] = {
    1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1e-2, 1.0, 1e3, 1e6, 1e9, 1e12,  // f to T
    2.54e-5, 0.0254, 0.3048, 1609.344,                               // mil, inch, foot, mile in metres
    1.0, 1.0, 1.0,                                                   // temperatures are offset scales
    1.0, 0.017453292519943295,                                       // Rad, Deg
    1.0, 1.0,                                                        // dBm, dBW are logarithmic
};

// Indexed by multiplier, and used for both directions: ParseUnitNames matches against it, and
// GetUnitMultShortName reads from it. The empty UMT_Base entry is never matched, because an empty
// multiplier name counts as absent.
constexpr const char* kMultShortName[kUnitMultiplierCount] = {
    "f", "p", "n", "u", "m", "c", "", "k", "M", "G", "T", "mil", "in", "ft", "mi", "C", "K", "F", "Rad", "Deg", "dBm", "dBW",
};

// Indexed by kind. ParseUnitNames takes the first exact match, and kinds with an empty short name
// can never be matched by name.
constexpr const char* kTypeShortName[kUnitTypeCount] = {
    "", "Hz", "F", "H", "Ohm", "S", "m", "Eng", "Deg", "", "s", "V", "A", "", "W", "dB", "",
};

// Both length kinds read "length", so this name alone does not tell metric from English.
constexpr const char* kTypeName[kUnitTypeCount] = {
    "scalar", "frequency", "capacitance", "inductance", "resistance", "conductance", "length", "length", "temperature",
    "angle",  "time",      "voltage",     "current",    "power in dB", "power",      "dB",     "text",
};

// By kind; for the ordinary kinds a column per multiplier UMT_f to UMT_T, for the grouped
// kinds (English length, temperature, angle, power in dB) the group's names from column 0.
constexpr const char* kDisplayName[kUnitTypeCount][kNameColumns] = {
    {"", "", "", "", "", "", "", "", "", "", ""},
    {"", "", "", "", "", "", "Hz", "kHz", "MHz", "GHz", "THz"},
    {"fF", "pF", "nF", "uF", "mF", "", "F", "", "", "", ""},
    {"fH", "pH", "nH", "uH", "mH", "", "H", "kH", "MH", "GH", "TH"},
    {"fOhm", "pOhm", "nOhm", "uOhm", "mOhm", "", "Ohm", "kOhm", "MOhm", "GOhm", "TOhm"},
    {"fS", "pS", "nS", "uS", "mS", "", "S", "", "", "", ""},
    {"fm", "pm", "nm", "um", "mm", "cm", "m", "km", "", "", ""},
    {"mil", "inch", "foot", "mile", "", "", "", "", "", "", ""},
    {"DegC", "DegK", "DegF", "", "", "", "", "", "", "", ""},
    {"Rad", "Deg", "", "", "", "", "", "", "", "", ""},
    {"fs", "ps", "ns", "us", "ms", "", "s", "ks", "Ms", "Gs", "Ts"},
    {"fV", "pV", "nV", "uV", "mV", "", "V", "kV", "MV", "GV", "TV"},
    {"fA", "pA", "nA", "uA", "mA", "", "A", "kA", "MA", "GA", "TA"},
    {"dBm", "dBW", "", "", "", "", "", "", "", "", ""},
    {"fW", "pW", "nW", "uW", "mW", "", "W", "kW", "MW", "GW", "TW"},
    {"", "", "", "", "", "", "dB", "", "", "", ""},
    {"", "", "", "", "", "", "", "", "", "", ""},
};

// Host parameter unit codes 0 to 16 and their kinds.
constexpr UnitType kHostCodeType[] = {
    UT_Frequency, UT_Capacitance, UT_Inductance, UT_Resistance, UT_Conductance, UT_Length,
    UT_Temperature, UT_Angle, UT_Time, UT_Voltage, UT_Current, UT_Power, UT_PowerLog, UT_Power, UT_dB,
    UT_Scalar, UT_String,
};
// The count comes from the table: 17 entries, so HostUnitToUnitType accepts codes 0 to 16 only.
constexpr int kHostCodeCount = sizeof kHostCodeType / sizeof kHostCodeType[0];

// The kinds whose base unit is not their own kind at UMT_Base.
struct BaseUnit {
    UnitType type;
    UnitType baseType;
    UnitMultiplier baseMult;
};
// English length converts to metres, so one inch becomes 0.0254. Temperature converts to kelvin,
// angle to radians, and dB power to dBW. Any kind not listed here is its own base at UMT_Base.
constexpr BaseUnit kBaseUnits[] = {
    {UT_LengthEnglish, UT_Length, UMT_Base},
    {UT_Temperature, UT_Temperature, UMT_DegK},
    {UT_Angle, UT_Angle, UMT_Rad},
    {UT_PowerLog, UT_PowerLog, UMT_dbw},
};

// The unit that ToBaseUnit converts to and FromBaseUnit from.
void ConversionBase(UnitType type, UnitType& baseType, UnitMultiplier& baseMult)
{
    // These are the defaults; the loop overrides them for a kind listed in kBaseUnits. Each kind
    // appears at most once, so the loop needs no break.
    baseType = type;
    baseMult = UMT_Base;
    for (const BaseUnit& b : kBaseUnits)
        if (b.type == type) {
            baseType = b.baseType;
            baseMult = b.baseMult;
        }
}

// UT_Begin and UT_End are excluded, so the valid kinds run 0 to 16.
bool IsKind(UnitType type) { return type > UT_Begin && type < UT_End; }
bool IsMult(int mult) { return mult >= 0 && mult < kUnitMultiplierCount; }

// Look-ups that answer a neutral value for anything outside the tables, after the caller's
// checks have reported it.
double MultFactor(int mult) { return IsMult(mult) ? kMultFactor[mult] : 1.0; }
// An out-of-range row or column gives an empty name. This is how GroupPosition's -1 turns into ""
// in GetUnitDisplayName.
const char* NameAt(int type, int column)
{
    if (type < 0 || type >= kUnitTypeCount || column < 0 || column >= kNameColumns) return "";
    return kDisplayName[type][column];
}

// The kinds whose units are a group of multipliers of their own.
struct UnitGroup {
    UnitMultiplier first;
    UnitMultiplier last;
    UnitMultiplier base;  // what UMT_Base stands for
    int row;              // display-name row
};

// Positions 0 to 3 are mil, inch, foot and mile. UMT_Base stands for mil, and names come from the
// UT_LengthEnglish row.
constexpr UnitGroup kEnglishGroup{UMT_mil, UMT_mile, UMT_mil, UT_LengthEnglish};
// Positions are C 0, K 1 and F 2. UMT_Base stands for kelvin, so it lands at position 1.
constexpr UnitGroup kTemperatureGroup{UMT_DegC, UMT_DegF, UMT_DegK, UT_Temperature};
constexpr UnitGroup kAngleGroup{UMT_Rad, UMT_Deg, UMT_Rad, UT_Angle};
// UMT_Base stands for dBW, which is position 1 after dBm.
constexpr UnitGroup kPowerLogGroup{UMT_dbm, UMT_dbw, UMT_dbw, UT_PowerLog};

// The group a kind and multiplier fall in, in the order the operations test them; the four
// sites are the operation's checks for the four groups.
const UnitGroup* FindGroup(UnitType type, UnitMultiplier mult)
{
    // This test comes first, so metric UT_Length with an English multiplier such as UMT_foot is
    // handled as English. UT_Length with a prefix like UMT_m is not in any group and returns
    // nullptr.
    if ((type == UT_Length && mult >= UMT_mil && mult <= UMT_mile) || type == UT_LengthEnglish) return &kEnglishGroup;
    if (type == UT_Temperature) return &kTemperatureGroup;
    if (type == UT_Angle) return &kAngleGroup;
    if (type == UT_PowerLog) return &kPowerLogGroup;
    return nullptr;
}

// One site per group per operation, so a failed check shows both the operation and the group. For
// answers powerLog for any pointer that is not one of the other three groups.
struct GroupSites {
    const CheckSite* english;
    const CheckSite* temperature;
    const CheckSite* angle;
    const CheckSite* powerLog;
    const CheckSite& For(const UnitGroup* g) const
    {
        if (g == &kEnglishGroup) return *english;
        if (g == &kTemperatureGroup) return *temperature;
        if (g == &kAngleGroup) return *angle;
        return *powerLog;
    }
};

// The position of the multiplier within its group, UMT_Base standing for the group's base;
// -1 for a multiplier of another group, once reported.
int GroupPosition(const UnitGroup& g, UnitMultiplier mult, const GroupSites& sites)
{
    // Base becomes the group's own base first. For example, temperature with UMT_Base becomes
    // UMT_DegK, which is position 1.
    if (mult == UMT_Base) mult = g.base;
    // For example, angle with UMT_Deg gives 19 - 18 = 1. A multiplier from another range, such as
    // UMT_k for angle, fails the check and gives -1.
    bool inGroup = mult >= g.first && mult <= g.last;
    Check(inGroup, sites.For(&g));
    return inGroup ? mult - g.first : -1;
}

// The site sets for the scale, display-name and index operations, in the field order english,
// temperature, angle, power in dB.
constexpr GroupSites kScaleSites{&sites::kUnitScaleLength, &sites::kUnitScaleTemperature, &sites::kUnitScaleAngle,
                                 &sites::kUnitScalePowerLog};
constexpr GroupSites kNameSites{&sites::kUnitNameLength, &sites::kUnitNameTemperature, &sites::kUnitNameAngle,
                                &sites::kUnitNamePowerLog};
constexpr GroupSites kIndexSites{&sites::kUnitIndexLength, &sites::kUnitIndexTemperature, &sites::kUnitIndexAngle,
                                 &sites::kUnitIndexPowerLog};

// Reports without a condition, for paths already known to be wrong, passing on the site's
// expression, file and line.
void ReportUnitMessage(const CheckSite& site) { ReportProgramError(site.expression, site.file, site.line); }

// With anyCase, "ohms" matches "Ohms". Otherwise the text must match exactly, which is why both
// "Hz" and "HZ" are listed.
bool SameText(const char* a, const char* b, bool anyCase) { return anyCase ? _stricmp(a, b) == 0 : std::strcmp(a, b) == 0; }

// Only ASCII letters and blanks count, whatever the locale.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

struct UnitWord {
    const char* word;
    bool anyCase;
    UnitType type;
    UnitMultiplier mult;
};

// Searched in order; the first whole-word match wins. Because whole words are compared, "mil" and
// "mi" are not taken as metres, and a word such as "mHz" falls through to the prefix search.
constexpr UnitWord kUnitWords[] = {
    {"Hz", false, UT_Frequency, UMT_Base},     {"HZ", false, UT_Frequency, UMT_Base},
    {"F", false, UT_Capacitance, UMT_Base},    {"H", false, UT_Inductance, UMT_Base},
    {"Ohms", true, UT_Resistance, UMT_Base},   {"S", false, UT_Conductance, UMT_Base},
    {"MHOS", true, UT_Conductance, UMT_Base},  {"m", false, UT_Length, UMT_Base},
    {"mil", false, UT_Length, UMT_mil},        {"in", false, UT_Length, UMT_inch},
    {"inch", false, UT_Length, UMT_inch},      {"inches", false, UT_Length, UMT_inch},
    {"ft", false, UT_Length, UMT_foot},        {"feet", false, UT_Length, UMT_foot},
    {"foot", false, UT_Length, UMT_foot},      {"mi", false, UT_Length, UMT_mile},
    {"mile", false, UT_Length, UMT_mile},      {"miles", false, UT_Length, UMT_mile},
    {"K", false, UT_Temperature, UMT_DegK},    {"C", false, UT_Temperature, UMT_DegC},
    {"RAD", true, UT_Angle, UMT_Rad},          {"DEG", true, UT_Angle, UMT_Deg},
    {"s", false, UT_Time, UMT_Base},           {"V", false, UT_Voltage, UMT_Base},
    {"A", false, UT_Current, UMT_Base},        {"W", false, UT_Power, UMT_Base},
    {"DB", true, UT_dB, UMT_Base},             {"DBC", true, UT_dB, UMT_Base},
    {"DBW", true, UT_PowerLog, UMT_dbw},       {"DBM", true, UT_dB, UMT_dbm},
    {"DBV", true, UT_Voltage, UMT_dbw},
};

struct Prefix {
    char letter;
    UnitMultiplier mult;
};

// Case matters: 'm' is milli and 'M' is mega. There is one entry per letter.
constexpr Prefix kPrefixes[] = {
    {'f', UMT_f}, {'p', UMT_p}, {'n', UMT_n}, {'u', UMT_u}, {'m', UMT_m},
    {'c', UMT_c}, {'k', UMT_k}, {'M', UMT_M}, {'G', UMT_G}, {'T', UMT_T},
};

}  // namespace

// ---- The project's current units ----

IHostUnits* GetHostUnits()
{
    IHostUnits* units = nullptr;
    // Returns null when there is no common object, or when GetUnits leaves the pointer unset.
    if (ICommonObject* common = GetCommonObject()) common->GetUnits(&units);
    return units;
}

UnitMultiplier GetCurrentUnitMult(UnitType type)
{
    int32_t mult = UMT_Base;
    // A host without a units object leaves every kind in its base unit.
    if (IHostUnits* units = GetHostUnits()) units->GetCurrentMultiplier(type, &mult);
    // The host's value is cast without any range check; the table functions that receive it report
    // values they do not accept.
    return static_cast<UnitMultiplier>(mult);
}

double GetCurrentUnitScale(UnitType type) { return GetUnitScale(type, GetCurrentUnitMult(type)); }
int GetCurrentUnitIndex(UnitType type) { return GetUnitIndex(type, GetCurrentUnitMult(type)); }
const char* GetCurrentUnitName(UnitType type, bool inDb)
{
    return GetUnitDisplayName(type, GetCurrentUnitMult(type), inDb);
}
// Metric prefixes are 0 to 10, all below UMT_mil at 11. Any English multiplier, or anything above
// it, gives false.
bool IsMetricLengthUnit() { return GetCurrentUnitMult(UT_Length) < UMT_mil; }
double ToBaseFromCurrent(UnitType type, double value) { return ToBaseUnit(type, GetCurrentUnitMult(type), value); }
double FromBaseToCurrent(UnitType type, double value) { return FromBaseUnit(type, GetCurrentUnitMult(type), value); }

// ---- Tables and names ----

double GetUnitScale(UnitType type, UnitMultiplier mult)
{
    Check(IsKind(type), sites::kUnitScaleType);
    if (const UnitGroup* g = FindGroup(type, mult)) {
        int position = GroupPosition(*g, mult, kScaleSites);
        // This gives metres per unit from the table. For example, UMT_foot is position 2, so
        // 0.3048. A position of -1 falls back to 1.0.
        if (g == &kEnglishGroup) return position >= 0 ? kMultFactor[UMT_mil + position] : 1.0;
        // Of the group units, only degrees scale by a factor (radians per degree); radians is 1.0.
        // Temperature and dB power always give 1.0 here.
        if (g == &kAngleGroup && position == UMT_Deg - UMT_Rad) return kMultFactor[UMT_Deg];
        return 1.0;
    }
    // Text is scaled like a scalar, so the next check can fail only for a kind past text, which
    // has already been reported above.
    if (type == UT_String) type = UT_Scalar;
    Check(type < UT_String, sites::kUnitScaleNotText);
    // After the report, the table factor is still returned for any multiplier inside the table,
    // and 1.0 beyond it.
    Check(mult >= UMT_f && mult <= UMT_T, sites::kUnitScaleMult);
    return MultFactor(mult);
}

const char* GetUnitDisplayName(UnitType type, UnitMultiplier mult, bool inDb)
{
    Check(IsKind(type), sites::kUnitNameType);
    // For example, temperature with UMT_Base is position 1, giving "DegK". A multiplier outside
    // the group gives -1, and so an empty name.
    if (const UnitGroup* g = FindGroup(type, mult)) return NameAt(g->row, GroupPosition(*g, mult, kNameSites));
    if (type == UT_String) type = UT_Scalar;
    // This is decided before the multiplier checks, so voltage or current shown in dB reads "dB"
    // whatever the multiplier.
    if (inDb && (type == UT_Voltage || type == UT_Current)) return "dB";
    Check(type < UT_String, sites::kUnitNameNotText);
    Check(mult >= UMT_f && mult <= UMT_T, sites::kUnitNameMult);
    // For example, frequency with UMT_k gives "kHz", while capacitance with UMT_k gives an empty
    // name.
    return NameAt(type, mult);
}

int CountUnitNames(UnitType type)
{
    Check(IsKind(type), sites::kUnitCountType);
    int count = 0;
    // Counts the non-empty names in the kind's row. For example, frequency has 5, length has 8 (fm
    // to km), temperature has 3, and scalar and text have 0.
    for (int column = 0; column < kNameColumns; ++column) count += NameAt(type, column)[0] != 0;
    return count;
}

int GetUnitIndex(UnitType type, UnitMultiplier mult)
{
    Check(IsKind(type), sites::kUnitIndexType);
    if (const UnitGroup* g = FindGroup(type, mult)) return GroupPosition(*g, mult, kIndexSites);
    if (type == UT_String) return 0;
    Check(type < UT_String, sites::kUnitIndexNotText);
    int legal = 0;
    // Counts the offered names in columns 0 up to mult, giving the unit's position in the list.
    // For example, frequency with UMT_k counts Hz and kHz, so it returns 1. For a column with no
    // name, the previous offered unit's position is returned, so capacitance with UMT_k returns 5
    // (F).
    for (int column = 0; column <= mult && column < kNameColumns; ++column) legal += NameAt(type, column)[0] != 0;
    // A multiplier before the first offered unit, such as frequency with UMT_f, leaves legal at 0
    // and returns -1 after the report.
    Check(legal > 0, sites::kUnitIndexLegal);
    return legal - 1;
}

UnitMultiplier GetUnitMultFromIndex(UnitType type, int index)
{
    Check(IsKind(type), sites::kUnitFromIndexType);
    // A position outside a group's units, once reported, falls back on the base unit.
    auto inGroup = [index](UnitMultiplier first, int size, const CheckSite& site) {
        Check(index < size, site);
        return index >= 0 && index < size ? static_cast<UnitMultiplier>(first + index) : UMT_Base;
    };
    switch (type) {
    case UT_LengthEnglish: return inGroup(UMT_mil, 4, sites::kUnitFromIndexEnglish);
    case UT_Angle: return inGroup(UMT_Rad, 2, sites::kUnitFromIndexAngle);
    case UT_Temperature: return inGroup(UMT_DegC, 3, sites::kUnitFromIndexTemperature);
    case UT_PowerLog: return inGroup(UMT_dbm, 2, sites::kUnitFromIndexPowerLog);
    case UT_String: return UMT_Base;
    default: break;
    }
    Check(index <= UMT_T, sites::kUnitFromIndexMult);
    int position = 0;
    // This is the inverse of GetUnitIndex: it finds the column holding the index-th non-empty
    // name. For example, frequency index 1 skips to column 7, UMT_k.
    for (int column = 0; column < kNameColumns; ++column) {
        if (NameAt(type, column)[0] == 0) continue;
        if (position == index) return static_cast<UnitMultiplier>(column);
        ++position;
    }
    // Reached when the index is past the offered units, such as index 5 for frequency, which
    // offers 0 to 4.
    ReportUnitMessage(sites::kUnitFromIndexRange);
    return UMT_Base;
}

const char* GetUnitNameFromIndex(UnitType type, int index)
{
    return GetUnitDisplayName(type, GetUnitMultFromIndex(type, index), false);
}

void GetBaseUnit(UnitType type, UnitType& baseType, UnitMultiplier& baseMult)
{
    Check(IsKind(type), sites::kUnitBaseType);
    // After the report, an invalid kind is handled as a scalar, so the outputs are still set.
    ConversionBase(IsKind(type) ? type : UT_Scalar, baseType, baseMult);
    if (type == UT_String) baseMult = UMT_f;
    Check(baseMult >= 0, sites::kUnitBaseMult);
}

bool IsValidUnit(UnitType type, UnitMultiplier mult)
{
    Check(IsKind(type), sites::kUnitValidType);
    // UMT_Base is accepted for every kind, text included, before any kind-specific rule applies.
    if (mult == UMT_Base) return true;
    if (type == UT_String) return false;
    if (type == UT_Angle) return mult == UMT_Rad || mult == UMT_Deg;
    if (type == UT_Temperature) return mult == UMT_DegC || mult == UMT_DegK || mult == UMT_DegF;
    if (type == UT_PowerLog || type == UT_dB) return mult == UMT_dbm || mult == UMT_dbw;
    // English multipliers are valid for metric UT_Length as well, matching the way FindGroup
    // groups them.
    if (mult >= UMT_mil && mult <= UMT_mile) return type == UT_Length || type == UT_LengthEnglish;
    if ((type == UT_Power || type == UT_Voltage) && (mult == UMT_dbm || mult == UMT_dbw)) return true;
    Check(type < UT_String, sites::kUnitValidNotText);
    // Any prefix is accepted even where kDisplayName has no name for it. For example, capacitance
    // with UMT_k is valid.
    return mult >= UMT_f && mult <= UMT_T;
}

const char* GetUnitTypeShortName(UnitType type)
{
    Check(IsKind(type), sites::kUnitTypeShortName);
    return IsKind(type) ? kTypeShortName[type] : "";
}

const char* GetUnitMultShortName(UnitMultiplier mult)
{
    Check(IsMult(mult), sites::kUnitMultShortName);
    return IsMult(mult) ? kMultShortName[mult] : "";
}

const char* GetUnitTypeName(UnitType type)
{
    if (IsKind(type)) return kTypeName[type];
    ReportUnitMessage(sites::kUnitTypeNameUnknown);
    return kTypeName[UT_Scalar];
}

UnitType HostUnitToUnitType(int hostCode)
{
    if (hostCode >= 0 && hostCode < kHostCodeCount) return kHostCodeType[hostCode];
    ReportUnitMessage(sites::kUnitFromHostUnknown);
    return UT_Scalar;
}

int UnitTypeToHostUnit(UnitType type)
{
    // The first code of the kind: power has two, 11 and 13. English length has none.
    for (int code = 0; code < kHostCodeCount; ++code)
        if (kHostCodeType[code] == type) return code;
    ReportUnitMessage(sites::kUnitToHostUnknown);
    // 15 is the position of UT_Scalar in kHostCodeType.
    return 15;
}

// ---- Conversions ----

double DegCToDegK(double value) { return value + 273.15; }
double DegKToDegC(double value) { return value - 273.15; }
// For example, 100 C gives 180 + 32 = 212 F.
double DegCToDegF(double value) { return value * 9.0 / 5.0 + 32.0; }
double DegFToDegC(double value) { return (value - 32.0) * 5.0 / 9.0; }
// Adding 30 dB turns watts into milliwatts: for example, 0 dBW is 30 dBm.
double DbwToDbm(double value) { return value + 30.0; }
double DbmToDbw(double value) { return value - 30.0; }
// For example, 20 dB gives 10 to the power 2, which is 100.
double DbToRatio(double value) { return std::pow(10.0, value * 0.1); }
// Zero gives -100 instead of minus infinity, and the sign is dropped. For example, -100 gives 20
// dB.
double RatioToDb(double value) { return value == 0.0 ? -100.0 : 10.0 * std::log10(std::fabs(value)); }

namespace {

bool ConvertTemperature(UnitMultiplier fromMult, UnitMultiplier toMult, double& value)
{
    // Kelvin and Fahrenheit convert through Celsius. For example, 300 K gives 26.85 C, which gives
    // 80.33 F. A target equal to the source, or one that is not a degree unit, leaves the value
    // unchanged and still returns true. A source that is not a degree unit returns false.
    switch (fromMult) {
    case UMT_DegC:
        if (toMult == UMT_DegK) value = DegCToDegK(value);
        else if (toMult == UMT_DegF) value = DegCToDegF(value);
        return true;
    case UMT_DegK:
        if (toMult == UMT_DegF) value = DegCToDegF(DegKToDegC(value));
        else if (toMult == UMT_DegC) value = DegKToDegC(value);
        return true;
    case UMT_DegF:
        if (toMult == UMT_DegC) value = DegFToDegC(value);
        else if (toMult == UMT_DegK) value = DegCToDegK(DegFToDegC(value));
        return true;
    default: return false;
    }
}

bool IsPowerKind(UnitType type) { return type == UT_Power || type == UT_PowerLog; }

}  // namespace

bool ConvertUnits(UnitType fromType, UnitMultiplier fromMult, UnitType toType, UnitMultiplier toMult, double value,
                  double& out)
{
    // out is set first, so every early return, including a refusal, leaves the value unchanged.
    out = value;
    if (fromType == toType && fromMult == toMult) return true;
    bool lengths = (fromType == UT_Length && toType == UT_LengthEnglish) ||
                   (fromType == UT_LengthEnglish && toType == UT_Length);
    // This holds only when at least one side is logarithmic. Power to power is not counted here
    // and takes the scale path below.
    bool powers = IsPowerKind(fromType) && IsPowerKind(toType) && (fromType == UT_PowerLog || toType == UT_PowerLog);
    // Any other pair of different kinds is refused.
    if (!(fromType == toType || lengths || powers)) return false;
    // The unset marker passes through once the kinds are known to be compatible.
    if (value == DBL_MAX) return true;  // the unset marker passes as it is

    // Here toType is temperature too, since temperature is neither a length nor a power pair.
    if (fromType == UT_Temperature) return ConvertTemperature(fromMult, toMult, out);

    if (powers) {
        if (fromType == UT_PowerLog) {
            if (toType == UT_Power) {
                double dbw = value;
                if (fromMult == UMT_dbm) dbw = DbmToDbw(value);
                else Check(fromMult == UMT_dbw, sites::kUnitConvertFromDbw);
                // dB becomes a watt ratio, and then a power-to-power call scales it to toMult. For
                // example, 30 dBm becomes 0 dBW, then 1 W, then 1000 mW for UMT_m.
                ConvertUnits(UT_Power, UMT_Base, UT_Power, toMult, DbToRatio(dbw), out);
                return true;
            }
            Check(toType == UT_PowerLog, sites::kUnitConvertToPowerLog);
            // Between logarithmic units, dBm always goes to dBW. The only other case allowed is
            // dBW to dBm, since an identical pair already returned above.
            if (fromMult == UMT_dbm) {
                out = DbmToDbw(value);
            } else {
                Check(fromMult == UMT_dbw && toMult == UMT_dbm, sites::kUnitConvertDbwToDbm);
                out = DbwToDbm(value);
            }
            return true;
        }
        Check(fromType == UT_Power && toType == UT_PowerLog, sites::kUnitConvertPowerToLog);
        double watts = value;
        // The linear value is first brought to watts. For example, 500 mW becomes 0.5 W, which
        // gives -3.01 dBW, and then 26.99 dBm if dBm is asked for.
        ConvertUnits(UT_Power, fromMult, UT_Power, UMT_Base, value, watts);
        double dbw = RatioToDb(watts);
        if (toMult == UMT_dbm) {
            out = DbwToDbm(dbw);
        } else {
            Check(toMult == UMT_dbw, sites::kUnitConvertToDbw);
            out = dbw;
        }
        return true;
    }

    // The value goes through the base unit. For example, 5 kHz to MHz is 5 × 1e3 / 1e6 = 0.005; 2
    // inch to metric metres is 2 × 0.0254 / 1 = 0.0508; and 180 Deg to Rad is 180 × 0.01745 =
    // 3.1416.
    out = value * GetUnitScale(fromType, fromMult) / GetUnitScale(toType, toMult);
    return true;
}

double ToBaseUnit(UnitType type, UnitMultiplier mult, double value)
{
    UnitType baseType;
    UnitMultiplier baseMult;
    ConversionBase(type, baseType, baseMult);
    double out = value;
    // The refusal flag is ignored, so a conversion that is refused returns the value unchanged.
    // For example, 1 foot of English length gives 0.3048.
    ConvertUnits(type, mult, baseType, baseMult, value, out);
    return out;
}

double FromBaseUnit(UnitType type, UnitMultiplier mult, double value)
{
    UnitType baseType;
    UnitMultiplier baseMult;
    ConversionBase(type, baseType, baseMult);
    double out = value;
    // The same base as ToBaseUnit, with the direction reversed.
    ConvertUnits(baseType, baseMult, type, mult, value, out);
    return out;
}

// ---- Parsing ----

bool ParseUnitNames(const char* typeName, const char* multName, UnitType& type, UnitMultiplier& mult)
{
    bool hasType = typeName && *typeName;
    bool hasMult = multName && *multName;
    // No names at all means a plain scalar.
    if (!hasType && !hasMult) {
        type = UT_Scalar;
        mult = UMT_Base;
        return true;
    }
    // A case-sensitive exact match is required. A type name that matches nothing is not an error;
    // it leaves UT_Begin, so the kind is then inferred from the multiplier.
    int foundType = UT_Begin;
    if (hasType)
        for (int t = 0; t < kUnitTypeCount && foundType == UT_Begin; ++t)
            if (std::strcmp(typeName, kTypeShortName[t]) == 0) foundType = t;
    int foundMult = UMT_Base;
    if (hasMult) {
        // An unknown multiplier name fails, unlike an unknown type name.
        foundMult = -1;
        for (int m = 0; m < kUnitMultiplierCount && foundMult < 0; ++m)
            if (std::strcmp(multName, kMultShortName[m]) == 0) foundMult = m;
        if (foundMult < 0) return false;
    }
    auto m = static_cast<UnitMultiplier>(foundMult);
    auto t = static_cast<UnitType>(foundType);
    // For example, "ft" alone gives English length, "Deg" alone gives angle, and "k" alone gives a
    // scalar.
    if (foundType == UT_Begin) {
        if (m >= UMT_mil && m <= UMT_mile) t = UT_LengthEnglish;
        else if (m >= UMT_DegC && m <= UMT_DegF) t = UT_Temperature;
        else if (m == UMT_Rad || m == UMT_Deg) t = UT_Angle;
        else if (m == UMT_dbm || m == UMT_dbw) t = UT_dB;
        else t = UT_Scalar;
    }
    if (!IsValidUnit(t, m)) return false;
    // A dB kind carrying dBm or dBW is stored as power in dB. For example, the multiplier name
    // "dBm" alone ends up as UT_PowerLog with UMT_dbm.
    if (t == UT_dB && (m == UMT_dbm || m == UMT_dbw)) t = UT_PowerLog;
    type = t;
    mult = m;
    return true;
}

bool ParseUnitText(const char* text, const char*& end, UnitType& type, UnitMultiplier* mult)
{
    if (!text) return false;
    while (IsBlank(*text)) ++text;
    size_t length = 0;
    while (IsAsciiLetter(text[length])) ++length;
    // The word is at most 9 letters, so word, zero-filled, always stays terminated. No letters, or
    // more than 9, fails.
    if (length == 0 || length > 9) return false;
    char word[10] = {};
    std::memcpy(word, text, length);

    // Whole words are tried before prefixes, so "m" is metres rather than milli and "mil" is not
    // read as milli-something.
    for (const UnitWord& w : kUnitWords) {
        if (!SameText(word, w.word, w.anyCase)) continue;
        type = w.type;
        if (mult) *mult = w.mult;
        end = text + length;
        return true;
    }
    // Without a multiplier there is no prefix parsing. This also limits the recursion below to one
    // prefix.
    if (!mult) return false;
    for (const Prefix& p : kPrefixes) {
        if (p.letter != word[0]) continue;
        // The rest of the word is parsed as a plain unit, and that call sets end and type. Its own
        // multiplier is replaced by the prefix's. For example, "kHz" gives frequency with UMT_k,
        // and "mm" gives length with UMT_m.
        if (!ParseUnitText(text + 1, end, type, nullptr)) return false;
        *mult = p.mult;
        return true;
    }
    return false;
}

// ---- Unit settings ----

bool operator==(const UnitState& a, const UnitState& b)
{
    if (a.bMetric != b.bMetric) return false;
    // Every kind's entry is compared, including entries the metric flag makes irrelevant.
    for (int i = 0; i < kUnitTypeCount; ++i)
        if (a.multiplierIndex[i] != b.multiplierIndex[i]) return false;
    return true;
}

bool IsSameUnitSetting(UnitType type, const UnitState& first, const UnitState& second)
{
    Check(IsKind(type), sites::kUnitSameType);
    if (type == UT_String) return true;
    // Lengths differ when the metric flag differs. In an English project, the English entry is
    // what gets compared.
    if (type == UT_Length) {
        if (first.bMetric != second.bMetric) return false;
        if (!first.bMetric) type = UT_LengthEnglish;
    }
    auto entries = [&](UnitType t) {
        return std::pair<int32_t, int32_t>(first.multiplierIndex[t], second.multiplierIndex[t]);
    };
    int limit = 0;
    const CheckSite* site = nullptr;
    switch (type) {
    case UT_LengthEnglish: limit = 4; site = &sites::kUnitSameEnglish; break;
    case UT_PowerLog: limit = 2; site = &sites::kUnitSamePowerLog; break;
    case UT_Angle: limit = 2; site = &sites::kUnitSameAngle; break;
    case UT_Temperature: limit = 3; site = &sites::kUnitSameTemperature; break;
    default: break;
    }
    // Group entries are checked against the group's size (4, 2, 2 or 3) before they are compared.
    if (site) {
        auto [a, b] = entries(type);
        Check(a < limit && b < limit, *site);
        return a == b;
    }
    Check(type < UT_String, sites::kUnitSameNotText);
    // This keeps an invalid kind from indexing multiplierIndex.
    if (!IsKind(type)) return false;
    auto [a, b] = entries(type);
    return a == b;
}

}  // namespace qvn
