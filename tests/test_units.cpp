// Units: the project's current units through the host's units object, the reports of
// checks that fail, and the unit tables, conversions and parsing.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/units.h"
#include "standin.h"
#include "units_object.h"

namespace {

using namespace qvn;

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override { m_Host.SetUnitsObject(&m_Units); }
    // SetUp stores the address of the member m_Units in the host, and m_Units is destroyed with
    // the fixture, so the host must not keep that address after the test.
    void TearDown() override { m_Host.SetUnitsObject(nullptr); }

    // The streamed message is built only when the expectation fails, that is when the list is not
    // empty, so reading element zero is in range whenever it runs.
    void ExpectNoReports() { EXPECT_TRUE(m_Host.Asserts().empty()) << m_Host.Asserts()[0].text; }

    // Records every failed check and message that the unit functions report; ClearRecords empties
    // the list between cases.
    standin::Host m_Host;
    // Holds the current multiplier chosen by SetCurrent for each kind, and lists in Asked() every
    // kind the unit functions ask it about, one entry per query.
    standin::UnitsObject m_Units;
};

// ---- Through the host's units object ----

TEST_F(UnitsTest, CurrentUnitsAreTheOnesTheHostsUnitsObjectGives)
{
    // GHz is made current for frequency, so each of the six queries below asks the units object
    // once, about frequency only.
    m_Units.SetCurrent(UT_Frequency, UMT_G);
    EXPECT_EQ(GetCurrentUnitMult(UT_Frequency), UMT_G);
    EXPECT_EQ(GetCurrentUnitScale(UT_Frequency), 1e9);
    EXPECT_STREQ(GetCurrentUnitName(UT_Frequency, false), "GHz");
    EXPECT_EQ(GetCurrentUnitIndex(UT_Frequency), 3);  // Hz, kHz, MHz come first
    // 2.5 GHz times the scale 1e9 gives 2.5e9 Hz exactly, and the reverse division gives 2.5 back,
    // so both are compared exactly.
    EXPECT_EQ(ToBaseFromCurrent(UT_Frequency, 2.5), 2.5e9);
    EXPECT_EQ(FromBaseToCurrent(UT_Frequency, 2.5e9), 2.5);
    for (int32_t asked : m_Units.Asked()) EXPECT_EQ(asked, UT_Frequency);
    EXPECT_EQ(m_Units.Asked().size(), 6u);

    m_Units.SetCurrent(UT_Temperature, UMT_DegC);
    // The base of temperature is kelvin: 25 °C plus 273.15 gives 298.15 K, and 0 K is -273.15 °C.
    EXPECT_DOUBLE_EQ(ToBaseFromCurrent(UT_Temperature, 25.0), 298.15);
    EXPECT_DOUBLE_EQ(FromBaseToCurrent(UT_Temperature, 0.0), -273.15);
    m_Units.SetCurrent(UT_PowerLog, UMT_dbm);
    // The base of dB power is dBW, and 30 dBm is 1 W, which is 0 dBW.
    EXPECT_DOUBLE_EQ(ToBaseFromCurrent(UT_PowerLog, 30.0), 0.0);
    ExpectNoReports();
}

TEST_F(UnitsTest, AKindWithoutACurrentUnitKeepsTheBaseUnit)
{
    // Nothing was set for capacitance, so each function falls back to UMT_Base, scale 1 and the
    // bare name "F".
    EXPECT_EQ(GetCurrentUnitMult(UT_Capacitance), UMT_Base);
    EXPECT_EQ(GetCurrentUnitScale(UT_Capacitance), 1.0);
    EXPECT_STREQ(GetCurrentUnitName(UT_Capacitance, false), "F");
    // Three calls ask three times. The ASSERT stops the test before the list is indexed if it is
    // shorter.
    ASSERT_EQ(m_Units.Asked().size(), 3u);
    EXPECT_EQ(m_Units.Asked()[0], UT_Capacitance);
}

TEST_F(UnitsTest, AHostWithoutAUnitsObjectLeavesEveryKindInItsBaseUnit)
{
    // This undoes SetUp. GetHostUnits then returns null, and every kind falls back to its base:
    // multiplier base, conversions unchanged, and lengths counted as metric.
    m_Host.SetUnitsObject(nullptr);
    EXPECT_EQ(GetHostUnits(), nullptr);
    EXPECT_EQ(GetCurrentUnitMult(UT_Frequency), UMT_Base);
    EXPECT_EQ(ToBaseFromCurrent(UT_Length, 3.0), 3.0);
    EXPECT_TRUE(IsMetricLengthUnit());
}

TEST_F(UnitsTest, LengthsAreMetricBelowMil)
{
    // Each pair is a current length multiplier and whether IsMetricLengthUnit must call it metric.
    // The SI prefixes count as metric, and mil, inch and mile do not.
    const std::pair<UnitMultiplier, bool> cases[] = {
        {UMT_u, true}, {UMT_Base, true}, {UMT_k, true}, {UMT_mil, false}, {UMT_inch, false}, {UMT_mile, false}};
    for (auto [mult, metric] : cases) {
        m_Units.SetCurrent(UT_Length, mult);
        EXPECT_EQ(IsMetricLengthUnit(), metric) << mult;
    }
    m_Units.SetCurrent(UT_Length, UMT_mil);
    // With mil current, 1000 mil is one inch, 0.0254 m.
    EXPECT_DOUBLE_EQ(ToBaseFromCurrent(UT_Length, 1000.0), 0.0254);
}

// ---- Reports of failed checks ----

struct ReportCase {
    // Label streamed with every failing expectation of the case.
    const char* what;
    // Call that must trigger the reports; its return value is discarded.
    std::function<void()> call;
    std::vector<std::tuple<std::string, int, const char*>> reports;  // text, line, kind (null: a message)
};

TEST_F(UnitsTest, FailedChecksAndUnknownUnitsAreReportedToTheHost)
{
    // Named null, used as the kind of those reports that carry only a message text.
    const char* none = nullptr;
    // One bad input can fail more than one check. A kind past the table first fails the "PF" range
    // check and then a "CF" one, and an index past the columns fails a check and is then also
    // reported as out of range. The reports must arrive in the order listed.
    const ReportCase cases[] = {
        {"metric multiplier wanted", [] { GetUnitScale(UT_Frequency, UMT_mil); },
         {{"mult >= UMT_f && mult <= UMT_T", 187, "CF"}}},
        {"temperature multiplier wanted", [] { GetUnitScale(UT_Temperature, UMT_k); },
         {{"mult >= UMT_DegC && mult <= UMT_DegF", 162, "CF"}}},
        {"kind out of range", [] { GetUnitScale(UT_End, UMT_Base); },
         {{"type > UT_Begin && type < UT_End", 148, "PF"}, {"type < UT_String", 186, "CF"}}},
        {"English display name", [] { GetUnitDisplayName(UT_LengthEnglish, UMT_G, false); },
         {{"mult >= UMT_mil && mult <= UMT_mile", 202, "CF"}}},
        {"angle index", [] { GetUnitMultFromIndex(UT_Angle, 2); }, {{"index<2", 341, "CF"}}},
        {"no such offered unit", [] { GetUnitMultFromIndex(UT_Frequency, 5); }, {{"Index Out of Range", 372, none}}},
        {"index past the columns", [] { GetUnitMultFromIndex(UT_Time, 11); },
         {{"index <= UMT_T", 361, "PF"}, {"Index Out of Range", 372, none}}},
        {"dB power from the base multiplier", [] { double v; ConvertUnits(UT_PowerLog, UMT_Base, UT_Power, UMT_Base, 1.0, v); },
         {{"fromMult == UMT_dbw", 457, "CF"}}},
        {"unknown host code", [] { HostUnitToUnitType(40); }, {{"Unit not recognized", 1048, none}}},
        {"English length to the host", [] { UnitTypeToHostUnit(UT_LengthEnglish); }, {{"Unit not recognized", 1093, none}}},
        {"kind name out of range", [] { GetUnitTypeName(UT_End); }, {{"Unit not recognized", 1002, none}}},
        {"short kind name", [] { GetUnitTypeShortName(UT_Begin); }, {{"(type>UT_Begin) && (type<UT_End)", 718, "CF"}}},
        {"short multiplier name", [] { GetUnitMultShortName(static_cast<UnitMultiplier>(22)); },
         {{"(mult>=UMT_f) && (mult<=UMT_dbw)", 724, "CF"}}},
    };
    // Records are cleared before each call, so only that call's reports are compared.
    for (const auto& c : cases) {
        m_Host.ClearRecords();
        c.call();
        const auto& got = m_Host.Asserts();
        // The ASSERT stops the test on a count mismatch, so the loop below never indexes past
        // c.reports.
        ASSERT_EQ(got.size(), c.reports.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            auto [text, line, kind] = c.reports[i];
            EXPECT_EQ(got[i].text, text) << c.what;
            // Every report of these functions names the same source file string.
            EXPECT_EQ(got[i].file, "..\\Schematc\\units") << c.what;
            EXPECT_EQ(got[i].line, line) << c.what;
            // hasKind must be set exactly when the case gives a kind; plain messages have none.
            EXPECT_EQ(got[i].hasKind, kind != nullptr) << c.what;
            if (kind) {
                EXPECT_EQ(got[i].kind, kind) << c.what;
            }
        }
    }
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
// On non-Windows builds the project's Win32 layer keeps debug reports, returned by
// qvnw::DebugReports. A failed check also lands there, as its condition in wide text wrapped in
// parentheses, and the function still returns a result.
TEST_F(UnitsTest, AFailedCheckAlsoGoesToTheDebugRuntimeAndTheOperationGoesOn)
{
    // The result equals the degree scale of the angle table, pi/180, even though degrees are
    // outside the metric range checked for frequency.
    EXPECT_EQ(GetUnitScale(UT_Frequency, UMT_Deg), 0.017453292519943295);  // answered all the same
    auto debug = qvnw::DebugReports();
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_EQ(debug[0].text, L"(mult >= UMT_f && mult <= UMT_T)");
    EXPECT_EQ(debug[0].line, 187);
}
#endif

// Kinds and multipliers past the tables are reported and answered without reading outside them.
TEST_F(UnitsTest, ValuesOutsideTheTablesGetDefinedAnswers)
{
    // Kinds with no table row: both int extremes, negatives and the two sentinels.
    const int wildKinds[] = {INT_MIN, -2, UT_Begin, UT_End, 1000, INT_MAX};
    // The same wild kinds, plus kinds whose multipliers or names take special handling.
    const int kinds[] = {INT_MIN, -2, UT_Begin, UT_End, 1000, INT_MAX, UT_LengthEnglish, UT_Temperature, UT_Angle,
                         UT_PowerLog, UT_Length, UT_Voltage, UT_String};
    // Multipliers outside every table. The case above shows that 22 fails the check against the
    // range f through dbw.
    const int mults[] = {INT_MIN, -1, UMT_Base, 22, INT_MAX};
    // Value-initialized settings, compared for every kind only to show that no bad kind breaks the
    // comparison.
    UnitState a{}, b{};
    for (int k : kinds) {
        auto type = static_cast<UnitType>(k);
        for (int m : mults) {
            auto mult = static_cast<UnitMultiplier>(m);
            // Even unknown pairs must give a finite scale and non-null names.
            EXPECT_TRUE(std::isfinite(GetUnitScale(type, mult)));
            EXPECT_NE(GetUnitDisplayName(type, mult, true), nullptr);
            EXPECT_NE(GetUnitDisplayName(type, mult, false), nullptr);
            // These results are not checked. The call must only return without reading outside the
            // tables.
            GetUnitIndex(type, mult);
            IsValidUnit(type, mult);
            EXPECT_NE(GetUnitMultShortName(mult), nullptr);
            double out = 0;
            ConvertUnits(type, mult, type, UMT_Base, 1.0, out);
            ConvertUnits(type, UMT_Base, type, mult, 1.0, out);
        }
        // Indices run from negative to past any table; each must still give a name and a
        // multiplier within f through dbw.
        for (int index : {INT_MIN, -1, 0, 4, 11, INT_MAX}) {
            EXPECT_NE(GetUnitNameFromIndex(type, index), nullptr);
            UnitMultiplier mult = GetUnitMultFromIndex(type, index);
            EXPECT_TRUE(mult >= UMT_f && mult <= UMT_dbw) << k << " " << index;
        }
        CountUnitNames(type);
        UnitType baseType;
        UnitMultiplier baseMult;
        GetBaseUnit(type, baseType, baseMult);
        IsSameUnitSetting(type, a, b);
    }
    // Unknown kinds get fixed fallbacks: the name "scalar", an empty short name, host code 15 and
    // no offered names.
    for (int k : wildKinds) {
        auto type = static_cast<UnitType>(k);
        EXPECT_STREQ(GetUnitTypeName(type), "scalar");
        EXPECT_STREQ(GetUnitTypeShortName(type), "");
        EXPECT_EQ(UnitTypeToHostUnit(type), 15);
        EXPECT_EQ(CountUnitNames(type), 0);
    }
    // A negative host code maps to scalar.
    EXPECT_EQ(HostUnitToUnitType(-1), UT_Scalar);
    // The bad inputs above must have raised at least one report.
    EXPECT_FALSE(m_Host.Asserts().empty());
}

// ---- Tables ----

// The SI prefixes, as powers of ten, by the multipliers' short names.
const std::map<std::string, int> kSiExponent = {{"f", -15}, {"p", -12}, {"n", -9}, {"u", -6}, {"m", -3}, {"c", -2},
                                                {"", 0},    {"k", 3},   {"M", 6},   {"G", 9},   {"T", 12}};

// Kinds whose multipliers f through T are plain SI prefixes of one base unit, shared by the scale
// and display-name tests.
const UnitType kOrdinaryKinds[] = {UT_Frequency, UT_Capacitance, UT_Inductance, UT_Resistance, UT_Conductance,
                                   UT_Length,    UT_Time,        UT_Voltage,    UT_Current,    UT_Power,
                                   UT_dB};

TEST_F(UnitsTest, MetricScalesArePowersOfTenOfTheirPrefixes)
{
    // For each prefix, the expected power of ten is looked up by the multiplier's short name, so
    // the table and the short names are checked together.
    for (UnitType t : kOrdinaryKinds)
        for (int m = UMT_f; m <= UMT_T; ++m) {
            auto mult = static_cast<UnitMultiplier>(m);
            // Read from its decimal text: correctly rounded everywhere, where mingw's pow is not.
            double expected = std::stod("1e" + std::to_string(kSiExponent.at(GetUnitMultShortName(mult))));
            // Comparing the ratio keeps the tolerance relative across the twenty-seven orders of
            // magnitude from femto to tera.
            EXPECT_NEAR(GetUnitScale(t, mult) / expected, 1.0, 1e-15) << t << " " << m;
        }
    ExpectNoReports();
}

TEST_F(UnitsTest, EnglishLengthsKeepTheirRatios)
{
    // A mile is exactly 1609.344 m, also when asked through metric length.
    EXPECT_EQ(GetUnitScale(UT_Length, UMT_mile), 1609.344);
    // The base multiplier of English length is one mil in metres, 0.0254 / 1000.
    EXPECT_EQ(GetUnitScale(UT_LengthEnglish, UMT_Base), 2.54e-5);
    EXPECT_EQ(GetUnitScale(UT_Angle, UMT_Deg), 0.017453292519943295);
    EXPECT_DOUBLE_EQ(GetUnitScale(UT_Angle, UMT_Deg) * 180.0, std::numbers::pi);
    for (auto m : {UMT_DegC, UMT_DegK, UMT_DegF, UMT_Base}) EXPECT_EQ(GetUnitScale(UT_Temperature, m), 1.0);
    auto scale = [](UnitMultiplier m) { return GetUnitScale(UT_LengthEnglish, m); };
    // The English ratios: 1000 mil to the inch, 12 inches to the foot, 5280 feet to the mile.
    EXPECT_DOUBLE_EQ(scale(UMT_inch) / scale(UMT_mil), 1000.0);
    EXPECT_DOUBLE_EQ(scale(UMT_foot) / scale(UMT_inch), 12.0);
    EXPECT_DOUBLE_EQ(scale(UMT_mile) / scale(UMT_foot), 5280.0);
    // The inch has the same scale whether asked through UT_Length or UT_LengthEnglish.
    EXPECT_EQ(GetUnitScale(UT_Length, UMT_inch), scale(UMT_inch));
    ExpectNoReports();
}

TEST_F(UnitsTest, MetricDisplayNamesArePrefixAndUnit)
{
    // Each offered metric name must be the multiplier's short name followed by the kind's short
    // name. Columns that are not offered give empty names and are skipped.
    for (UnitType t : kOrdinaryKinds)
        for (int m = UMT_f; m <= UMT_T; ++m) {
            auto mult = static_cast<UnitMultiplier>(m);
            std::string name = GetUnitDisplayName(t, mult, false);
            if (!name.empty()) {
                EXPECT_EQ(name, std::string(GetUnitMultShortName(mult)) + GetUnitTypeShortName(t)) << t << " " << m;
            }
        }
    EXPECT_STREQ(GetUnitDisplayName(UT_Resistance, UMT_k, false), "kOhm");
    EXPECT_STREQ(GetUnitDisplayName(UT_Length, UMT_c, false), "cm");
    EXPECT_STREQ(GetUnitDisplayName(UT_Capacitance, UMT_k, false), "");  // not offered
    // With the flag true, voltage and current show "dB" whatever the multiplier, while frequency
    // keeps its ordinary name.
    EXPECT_STREQ(GetUnitDisplayName(UT_Voltage, UMT_m, true), "dB");
    EXPECT_STREQ(GetUnitDisplayName(UT_Current, UMT_Base, true), "dB");
    EXPECT_STREQ(GetUnitDisplayName(UT_Frequency, UMT_G, true), "GHz");
    // Temperature's base multiplier displays as kelvin.
    EXPECT_STREQ(GetUnitDisplayName(UT_Temperature, UMT_Base, false), "DegK");
    EXPECT_STREQ(GetUnitDisplayName(UT_Length, UMT_foot, false), "foot");
    EXPECT_STREQ(GetUnitDisplayName(UT_PowerLog, UMT_Base, false), "dBW");
    EXPECT_EQ(CountUnitNames(UT_Inductance), 10);  // no "cH"
    // Capacitance offers six units, and English length offers four: mil, inch, foot and mile.
    EXPECT_EQ(CountUnitNames(UT_Capacitance), 6);
    EXPECT_EQ(CountUnitNames(UT_Scalar), 0);
    EXPECT_EQ(CountUnitNames(UT_LengthEnglish), 4);
    ExpectNoReports();
}

// Every offered unit: its index, its multiplier, its name and its short names agree.
TEST_F(UnitsTest, OfferedUnitsRoundTripThroughIndicesAndShortNames)
{
    // Kinds from UT_Scalar up to but not including UT_String. Each offered index must map to a
    // multiplier and back to the same index.
    for (int k = UT_Scalar; k < UT_String; ++k) {
        auto type = static_cast<UnitType>(k);
        for (int i = 0; i < CountUnitNames(type); ++i) {
            UnitMultiplier mult = GetUnitMultFromIndex(type, i);
            EXPECT_EQ(GetUnitIndex(type, mult), i) << k << " " << i;
            EXPECT_STRNE(GetUnitNameFromIndex(type, i), "") << k << " " << i;
            EXPECT_STREQ(GetUnitNameFromIndex(type, i), GetUnitDisplayName(type, mult, false));
            EXPECT_TRUE(IsValidUnit(type, mult)) << k << " " << i;
            UnitType parsedType = UT_Begin;
            UnitMultiplier parsedMult = UMT_f;
            // Parsing the kind and multiplier short names must give the same pair back. The ASSERT
            // stops at the first pair that fails, since the later checks would mean nothing.
            ASSERT_TRUE(ParseUnitNames(GetUnitTypeShortName(type), GetUnitMultShortName(mult), parsedType, parsedMult))
                << k << " " << i;
            EXPECT_EQ(parsedType, type) << k << " " << i;
            EXPECT_EQ(parsedMult, mult) << k << " " << i;
        }
    }
    // F is the last of capacitance's six offered units.
    EXPECT_EQ(GetUnitIndex(UT_Capacitance, UMT_Base), 5);
    EXPECT_EQ(GetUnitIndex(UT_Capacitance, UMT_c), 4);  // a column not offered counts as the one before
    EXPECT_EQ(GetUnitIndex(UT_Length, UMT_mil), 0);
    // Strings have only index 0, and any index maps back to UMT_Base.
    EXPECT_EQ(GetUnitIndex(UT_String, UMT_k), 0);
    EXPECT_EQ(GetUnitMultFromIndex(UT_Temperature, 1), UMT_DegK);
    EXPECT_EQ(GetUnitMultFromIndex(UT_String, 3), UMT_Base);
    ExpectNoReports();
}

TEST_F(UnitsTest, HostUnitCodesMapToKindsAndBack)
{
    // Codes 0 to 16 map to a kind and back to the same code, except 13. Code 13 also maps to
    // power, whose own code is 11, so two codes share one kind.
    for (int code = 0; code <= 16; ++code)
        if (code != 13) {
            EXPECT_EQ(UnitTypeToHostUnit(HostUnitToUnitType(code)), code) << code;
        }
    EXPECT_EQ(HostUnitToUnitType(13), UT_Power);
    EXPECT_EQ(UnitTypeToHostUnit(UT_Power), 11);
    EXPECT_EQ(HostUnitToUnitType(5), UT_Length);
    EXPECT_EQ(HostUnitToUnitType(12), UT_PowerLog);
    EXPECT_EQ(HostUnitToUnitType(15), UT_Scalar);
    ExpectNoReports();
}

TEST_F(UnitsTest, BaseUnitsAndValidity)
{
    // English length's base is the metric metre. Temperature's base is kelvin, angle's is radian,
    // dB power's is dBW, and strings report UMT_f.
    const std::tuple<UnitType, UnitType, UnitMultiplier> bases[] = {
        {UT_LengthEnglish, UT_Length, UMT_Base}, {UT_Temperature, UT_Temperature, UMT_DegK},
        {UT_Angle, UT_Angle, UMT_Rad},           {UT_PowerLog, UT_PowerLog, UMT_dbw},
        {UT_String, UT_String, UMT_f},           {UT_Frequency, UT_Frequency, UMT_Base},
    };
    for (auto [type, wantType, wantMult] : bases) {
        UnitType baseType;
        UnitMultiplier baseMult;
        GetBaseUnit(type, baseType, baseMult);
        EXPECT_EQ(baseType, wantType) << type;
        EXPECT_EQ(baseMult, wantMult) << type;
    }
    // The dB flavours differ by kind: voltage accepts dBm, power accepts dBW, but current rejects
    // dBm.
    const std::tuple<UnitType, UnitMultiplier, bool> valid[] = {
        {UT_String, UMT_Base, true},    {UT_String, UMT_k, false},     {UT_Angle, UMT_DegC, false},
        {UT_Temperature, UMT_DegF, true}, {UT_dB, UMT_dbm, true},      {UT_dB, UMT_k, false},
        {UT_Length, UMT_mil, true},     {UT_Frequency, UMT_mil, false}, {UT_Voltage, UMT_dbm, true},
        {UT_Power, UMT_dbw, true},      {UT_Current, UMT_dbm, false},  {UT_Capacitance, UMT_T, true},
        {UT_Frequency, UMT_Rad, false},
    };
    for (auto [type, mult, expected] : valid) EXPECT_EQ(IsValidUnit(type, mult), expected) << type << " " << mult;
    // English length shares the name "length" with metric length.
    EXPECT_STREQ(GetUnitTypeName(UT_LengthEnglish), "length");
    EXPECT_STREQ(GetUnitTypeName(UT_PowerLog), "power in dB");
    EXPECT_STREQ(GetUnitTypeShortName(UT_Temperature), "Deg");
    ExpectNoReports();
}

// ---- Conversions ----

struct ConvertCase {
    UnitType fromType;
    UnitMultiplier fromMult;
    UnitType toType;
    UnitMultiplier toMult;
    double value;
    // Expected return value of ConvertUnits.
    bool ok;
    // Expected output. Cases that fail expect the input value, so failing conversions write the
    // value through unchanged.
    double expected;
};

TEST_F(UnitsTest, ConversionsBetweenUnitsOfOneKind)
{
    // Worked examples: 0 °C is 32 °F; 30 dBm is 1 W; 0 W floors at -100 dBW; 10 mW is 0.01 W, or
    // -20 dBW. Temperature from UMT_Base fails and passes 300 through. Kinds that don't match fail
    // and keep the value.
    const ConvertCase cases[] = {
        {UT_Temperature, UMT_DegC, UT_Temperature, UMT_DegF, 0.0, true, 32.0},
        {UT_Temperature, UMT_DegF, UT_Temperature, UMT_DegK, 212.0, true, 373.15},
        {UT_Temperature, UMT_DegK, UT_Temperature, UMT_DegF, 233.15, true, -40.0},
        {UT_Temperature, UMT_Base, UT_Temperature, UMT_DegC, 300.0, false, 300.0},  // no offset scale to start from
        {UT_PowerLog, UMT_dbm, UT_Power, UMT_Base, 30.0, true, 1.0},
        {UT_PowerLog, UMT_dbw, UT_Power, UMT_m, 0.0, true, 1000.0},
        {UT_Power, UMT_Base, UT_PowerLog, UMT_dbm, 1.0, true, 30.0},
        {UT_Power, UMT_Base, UT_PowerLog, UMT_dbw, 0.0, true, -100.0},
        {UT_Power, UMT_m, UT_PowerLog, UMT_dbw, 10.0, true, -20.0},
        {UT_PowerLog, UMT_dbm, UT_PowerLog, UMT_dbw, 10.0, true, -20.0},
        {UT_PowerLog, UMT_dbw, UT_PowerLog, UMT_dbm, 10.0, true, 40.0},
        {UT_Frequency, UMT_G, UT_Frequency, UMT_M, 1.0, true, 1000.0},
        {UT_LengthEnglish, UMT_mil, UT_Length, UMT_u, 1.0, true, 25.4},
        {UT_Length, UMT_mil, UT_Length, UMT_m, 1.0, true, 0.0254},
        {UT_Angle, UMT_Deg, UT_Angle, UMT_Rad, 180.0, true, std::numbers::pi},
        {UT_Frequency, UMT_Base, UT_Length, UMT_Base, 5.0, false, 5.0},
        {UT_Power, UMT_Base, UT_Voltage, UMT_Base, 5.0, false, 5.0},
    };
    for (const auto& c : cases) {
        // out starts at -1, so a case that never writes it cannot match its expected value.
        double out = -1.0;
        EXPECT_EQ(ConvertUnits(c.fromType, c.fromMult, c.toType, c.toMult, c.value, out), c.ok)
            << c.fromType << "/" << c.fromMult << " -> " << c.toType << "/" << c.toMult;
        // The tolerance is relative with an absolute floor, so expected values of zero still
        // compare.
        EXPECT_NEAR(out, c.expected, 1e-12 * std::fabs(c.expected) + 1e-12)
            << c.fromType << "/" << c.fromMult << " -> " << c.toType << "/" << c.toMult;
    }
    ExpectNoReports();
}

// DBL_MAX marks a value as unset. Every allowed conversion, with offsets, dB or scaling, must hand
// it through unchanged.
TEST_F(UnitsTest, TheUnsetMarkerPassesEveryAllowedConversionUnchanged)
{
    const std::tuple<UnitType, UnitMultiplier, UnitType, UnitMultiplier> pairs[] = {
        {UT_Temperature, UMT_DegC, UT_Temperature, UMT_DegF}, {UT_PowerLog, UMT_dbm, UT_Power, UMT_m},
        {UT_Power, UMT_k, UT_PowerLog, UMT_dbw},             {UT_Frequency, UMT_G, UT_Frequency, UMT_Base},
        {UT_LengthEnglish, UMT_mil, UT_Length, UMT_m},
    };
    for (auto [ft, fm, tt, tm] : pairs) {
        double out = 0.0;
        EXPECT_TRUE(ConvertUnits(ft, fm, tt, tm, DBL_MAX, out));
        EXPECT_EQ(out, DBL_MAX);
    }
    double out = 0.0;
    // Even a conversion between kinds that don't match, which fails, writes the marker through.
    EXPECT_FALSE(ConvertUnits(UT_Frequency, UMT_G, UT_Length, UMT_m, DBL_MAX, out));
    EXPECT_EQ(out, DBL_MAX);
}

// Between any two offered units of a kind, there and back gives the value again.
TEST_F(UnitsTest, ConversionsReturnToTheirValue)
{
    // Every ordered pair of offered units of each kind, including a unit with itself.
    for (int k = UT_Scalar; k < UT_String; ++k) {
        auto type = static_cast<UnitType>(k);
        for (int i = 0; i < CountUnitNames(type); ++i)
            for (int j = 0; j < CountUnitNames(type); ++j) {
                UnitMultiplier a = GetUnitMultFromIndex(type, i), b = GetUnitMultFromIndex(type, j);
                double there = 0.0, back = 0.0;
                // Both directions must succeed, and the round trip must restore 12.5 within an
                // absolute 1e-12.
                ASSERT_TRUE(ConvertUnits(type, a, type, b, 12.5, there));
                ASSERT_TRUE(ConvertUnits(type, b, type, a, there, back));
                EXPECT_NEAR(back, 12.5, 1e-12) << k << " " << a << " " << b;
            }
    }
    ExpectNoReports();
}

TEST_F(UnitsTest, ToAndFromBaseUnits)
{
    // 0 °C is 273.15 K, and 273.15 K is 32 °F.
    EXPECT_DOUBLE_EQ(ToBaseUnit(UT_Temperature, UMT_DegC, 0.0), 273.15);
    EXPECT_DOUBLE_EQ(FromBaseUnit(UT_Temperature, UMT_DegF, 273.15), 32.0);
    // 2.54e-5 m is one mil.
    EXPECT_DOUBLE_EQ(FromBaseUnit(UT_LengthEnglish, UMT_mil, 2.54e-5), 1.0);
    EXPECT_DOUBLE_EQ(ToBaseUnit(UT_PowerLog, UMT_dbm, 30.0), 0.0);
    EXPECT_EQ(ToBaseUnit(UT_Frequency, UMT_G, 1.0), 1e9);
    EXPECT_DOUBLE_EQ(ToBaseUnit(UT_Angle, UMT_Deg, 90.0), std::numbers::pi / 2);
    EXPECT_EQ(ToBaseUnit(UT_Capacitance, UMT_Base, 3.0), 3.0);
    // DbToRatio(10) is 10, so it works on power ratios, 10 to the power dB/10.
    EXPECT_DOUBLE_EQ(DbToRatio(10.0), 10.0);
    // A ratio of zero gives the floor of -100 dB, not minus infinity.
    EXPECT_EQ(RatioToDb(0.0), -100.0);
    // A negative ratio is taken by magnitude: 10 log10(100) is 20.
    EXPECT_DOUBLE_EQ(RatioToDb(-100.0), 20.0);
    EXPECT_DOUBLE_EQ(DegFToDegC(-40.0), -40.0);
    ExpectNoReports();
}

// ---- Parsing ----

struct NamesCase {
    const char* type;
    const char* mult;
    bool ok;
    UnitType wantType;
    UnitMultiplier wantMult;
};

TEST_F(UnitsTest, ParsingShortNames)
{
    // Null or empty texts parse as scalar base. An empty kind with "mil" gives English length. An
    // unknown kind "zz" with "C" still gives °C, chosen by the multiplier. "Hz" with "mil", an
    // unknown multiplier, or "V" with "Rad" fail.
    const NamesCase cases[] = {
        {"", "", true, UT_Scalar, UMT_Base},         {nullptr, nullptr, true, UT_Scalar, UMT_Base},
        {"", "mil", true, UT_LengthEnglish, UMT_mil}, {"dB", "dBm", true, UT_PowerLog, UMT_dbm},
        {"Hz", "mil", false, UT_End, UMT_T},         {"Hz", "x", false, UT_End, UMT_T},
        {"Hz", "k", true, UT_Frequency, UMT_k},      {"zz", "C", true, UT_Temperature, UMT_DegC},
        {"", "Deg", true, UT_Angle, UMT_Deg},        {"Deg", "F", true, UT_Temperature, UMT_DegF},
        {"W", "dBW", true, UT_Power, UMT_dbw},       {"", "k", true, UT_Scalar, UMT_k},
        {"Eng", "", true, UT_LengthEnglish, UMT_Base}, {"V", "Rad", false, UT_End, UMT_T},
    };
    for (const auto& c : cases) {
        // Outputs start as UT_End and UMT_T, so failing cases show that they left both untouched.
        UnitType type = UT_End;
        UnitMultiplier mult = UMT_T;
        EXPECT_EQ(ParseUnitNames(c.type, c.mult, type, mult), c.ok) << c.type << "|" << c.mult;
        // Null texts print as "null" in the failure message.
        EXPECT_EQ(type, c.wantType) << (c.type ? c.type : "null") << "|" << (c.mult ? c.mult : "null");
        EXPECT_EQ(mult, c.wantMult) << (c.type ? c.type : "null") << "|" << (c.mult ? c.mult : "null");
    }
    ExpectNoReports();
}

struct TextCase {
    const char* text;
    bool askMult;
    bool ok;
    UnitType wantType;
    UnitMultiplier wantMult;
    int end;  // offset of the end of the word
};

TEST_F(UnitsTest, ParsingUnitWordsInText)
{
    // Leading spaces are skipped, and a word ends at a digit or space. Words of nine or ten
    // letters fail. "ohms" parses but "Ohm" does not, and case is ignored for "DBW". "k Hz" allows
    // a space after the prefix. Without a multiplier pointer, "kHz" fails while "Hz" parses and
    // leaves mult untouched.
    const TextCase cases[] = {
        {"  GHz", true, true, UT_Frequency, UMT_G, 5},     {"kHz5", true, true, UT_Frequency, UMT_k, 3},
        {"abcdefghij", true, false, UT_End, UMT_T, -1},    {"abcdefghi", true, false, UT_End, UMT_T, -1},
        {"ohms", true, true, UT_Resistance, UMT_Base, 4},  {"Ohm", true, false, UT_End, UMT_T, -1},
        {"mil", true, true, UT_Length, UMT_mil, 3},        {"mm", true, true, UT_Length, UMT_m, 2},
        {"dbm", true, true, UT_dB, UMT_dbm, 3},            {"DBW", true, true, UT_PowerLog, UMT_dbw, 3},
        {"dBV", true, true, UT_Voltage, UMT_dbw, 3},       {"pF ", true, true, UT_Capacitance, UMT_p, 2},
        {"s", true, true, UT_Time, UMT_Base, 1},           {"S", true, true, UT_Conductance, UMT_Base, 1},
        {"mhos", true, true, UT_Conductance, UMT_Base, 4}, {"K", true, true, UT_Temperature, UMT_DegK, 1},
        {"inches", true, true, UT_Length, UMT_inch, 6},    {"deg", true, true, UT_Angle, UMT_Deg, 3},
        {"xHz", true, false, UT_End, UMT_T, -1},           {"", true, false, UT_End, UMT_T, -1},
        {"  5", true, false, UT_End, UMT_T, -1},           {"kHz", false, false, UT_End, UMT_T, -1},
        {"Hz", false, true, UT_Frequency, UMT_T, 2},       {"k Hz", true, true, UT_Frequency, UMT_k, 4},
    };
    for (const auto& c : cases) {
        // end stays null when parsing fails; otherwise it points just past the word.
        const char* end = nullptr;
        UnitType type = UT_End;
        UnitMultiplier mult = UMT_T;
        EXPECT_EQ(ParseUnitText(c.text, end, type, c.askMult ? &mult : nullptr), c.ok) << c.text;
        EXPECT_EQ(type, c.wantType) << c.text;
        EXPECT_EQ(mult, c.wantMult) << c.text;
        EXPECT_EQ(end, c.end < 0 ? nullptr : c.text + c.end) << c.text;
    }
}

// ---- Unit settings ----

TEST_F(UnitsTest, UnitSettingsCompareTheEntriesThatMatterForAKind)
{
    // Built from the flag and an index array that is all zeros; only the flag differs between the
    // two.
    UnitState metric{true, {}};
    UnitState english{false, {}};
    // The flag separates lengths, but strings ignore it.
    EXPECT_FALSE(IsSameUnitSetting(UT_Length, metric, english));
    EXPECT_TRUE(IsSameUnitSetting(UT_String, metric, english));

    UnitState english2 = english;
    english2.multiplierIndex[UT_Length] = 3;  // the metric entry is not used for English lengths
    EXPECT_TRUE(IsSameUnitSetting(UT_Length, english, english2));
    // The English entry is the one compared for English settings, both as UT_Length and as
    // UT_LengthEnglish.
    english2.multiplierIndex[UT_LengthEnglish] = 2;
    EXPECT_FALSE(IsSameUnitSetting(UT_Length, english, english2));
    EXPECT_FALSE(IsSameUnitSetting(UT_LengthEnglish, english, english2));

    UnitState metric2 = metric;
    // For a metric setting the English entry is ignored.
    metric2.multiplierIndex[UT_LengthEnglish] = 2;
    EXPECT_TRUE(IsSameUnitSetting(UT_Length, metric, metric2));
    metric2.multiplierIndex[UT_Frequency] = 3;
    EXPECT_FALSE(IsSameUnitSetting(UT_Frequency, metric, metric2));
    EXPECT_TRUE(IsSameUnitSetting(UT_Angle, metric, metric2));
    ExpectNoReports();

    // An angle index of 2 lies outside the two angle units. The settings compare unequal, and one
    // failed check is reported.
    metric2.multiplierIndex[UT_Angle] = 2;
    EXPECT_FALSE(IsSameUnitSetting(UT_Angle, metric, metric2));
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].line, 703);

    // Equality compares whole states, so a differing flag or any differing index makes two states
    // unequal.
    EXPECT_TRUE(metric == metric);
    EXPECT_FALSE(metric == metric2);
    EXPECT_FALSE(metric == english);
}

}  // namespace
