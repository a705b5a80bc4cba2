// The device-model kit's data: the catalogue order, the diode value sets and the mixer
// descriptors. The host sees none of it until records are built from it, so these check
// the data itself: invariants worked out here, and the figures that the data sheets give.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "models/kit/catalogue.h"
#include "models/kit/descriptor.h"
#include "models/kit/diode_sets.h"

namespace {

using namespace qvn::kit;

// Largest finite double. The marker checks below match it by bit pattern, and separately require
// that no entry holds infinity.
constexpr double kLargest = std::numeric_limits<double>::max();

::testing::AssertionResult SameDouble(double actual, double expected)
{
    // Compares bit patterns rather than using ==, so 0.0 and -0.0 differ and a neighbouring double
    // one unit in the last place away fails. The failure message prints both values in hex float
    // so that last bit shows.
    if (std::bit_cast<uint64_t>(actual) == std::bit_cast<uint64_t>(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected;
}

// Value at host index k (from 1).
double At(const DiodeValues& v, int k) { return v.values[static_cast<size_t>(k - 1)]; }

// Starts with one empty part, so empty text yields one empty string. Leading, trailing or adjacent
// separators give empty parts: "a\b" splits to {"a","b"} and "a\" to {"a",""}.
std::vector<std::wstring> Split(std::wstring_view text, wchar_t sep)
{
    std::vector<std::wstring> parts(1);
    for (wchar_t ch : text) {
        if (ch == sep) parts.emplace_back();
        else parts.back() += ch;
    }
    return parts;
}

// ---------------------------------------------------------------------------------------
// Catalogue

TEST(KitCatalogue, FamiliesStandInTheirFixedOrder)
{
    // Families in catalogue order with their member counts, summing to 108. Each name is the
    // prefix plus a two-digit number, zero-padded below 10, so {L"BMX", 32} gives BMX01 to BMX32.
    const std::pair<std::wstring, int> families[] = {
        {L"IQC", 6}, {L"BMX", 32}, {L"FDX", 7}, {L"IQX", 16}, {L"SPR", 6}, {L"TBX", 4},
        {L"NTX", 2}, {L"FDC", 3},  {L"BMC", 22}, {L"DIC", 4}, {L"DBQ", 2}, {L"DRQ", 4},
    };
    std::vector<std::wstring> expected;
    for (const auto& [prefix, count] : families)
        for (int i = 1; i <= count; ++i) expected.push_back(prefix + (i < 10 ? L"0" : L"") + std::to_wstring(i));

    // An assertion, so a size mismatch stops the test before expected is indexed past its end.
    ASSERT_EQ(static_cast<int32_t>(expected.size()), kCatalogueSize);
    for (int32_t i = 0; i < kCatalogueSize; ++i) EXPECT_EQ(kCatalogue[i], expected[static_cast<size_t>(i)]) << i;
}

TEST(KitCatalogue, IndexFindsEveryNameAtItsPlace)
{
    // Holds only if no name appears twice, since one name cannot map back to two positions.
    for (int32_t i = 0; i < kCatalogueSize; ++i) EXPECT_EQ(CatalogueIndex(kCatalogue[i]), i);
    EXPECT_EQ(CatalogueIndex(L"IQC01"), 0);
    EXPECT_EQ(CatalogueIndex(L"BMX01"), 6);
    EXPECT_EQ(CatalogueIndex(L"FDX01"), 38);  // the 39th file, after BMX32
    EXPECT_EQ(CatalogueIndex(L"TBX01"), 67);  // the 68th, after SPR06
    EXPECT_EQ(CatalogueIndex(L"DRQ04"), 107);
    // Each must return -1: the empty name, a lowercase spelling (so the lookup is case sensitive),
    // a number past the family's count, a one-digit form, and a name outside the catalogue.
    for (const wchar_t* unknown : {L"", L"bmx01", L"BMX33", L"BMX0", L"SDIODE"}) EXPECT_EQ(CatalogueIndex(unknown), -1);
}

// ---------------------------------------------------------------------------------------
// Diode value sets

struct SetCase {
    const char* name;
    const DiodeSet* set;
    size_t length;
};

// Every diode set with its expected entry count. Later loops use length 61 to pick out the six
// shorter sets.
const SetCase kSets[] = {
    {"SDiode71H", &SDiode71H, 71},     {"SDiode71L", &SDiode71L, 71},       {"SDiode61I", &SDiode61I, 61},
    {"SDiode61IRev", &SDiode61IRev, 61}, {"SDiode61L", &SDiode61L, 61},     {"SDiode61LRev", &SDiode61LRev, 61},
    {"SDiode61DIC03", &SDiode61DIC03, 61}, {"SDiode61DIC04", &SDiode61DIC04, 61},
};

// Inputs that no entry happens to equal.
constexpr DiodeInputs kSomeInputs{1.7, 13.0, 1.2e-13};

// Returns the 1-based host indices whose value has exactly the bit pattern of value.
std::set<int> IndicesWhere(const DiodeValues& v, double value)
{
    std::set<int> out;
    for (int k = 1; k <= v.count; ++k)
        if (std::bit_cast<uint64_t>(At(v, k)) == std::bit_cast<uint64_t>(value)) out.insert(k);
    return out;
}

// Walks a's count and reads b at the same index, so b must hold at least a.count values. Returns
// each index whose bits differ.
std::set<int> Differences(const DiodeValues& a, const DiodeValues& b)
{
    std::set<int> out;
    for (int k = 1; k <= a.count; ++k)
        if (std::bit_cast<uint64_t>(At(a, k)) != std::bit_cast<uint64_t>(At(b, k))) out.insert(k);
    return out;
}

TEST(KitDiodeSets, LengthsAndIntegerIndices)
{
    // Host indices of the integer-setter entries, the same seven in every set.
    const std::set<int> integers = {31, 32, 33, 34, 48, 58, 59};
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.set->entries.size(), c.length);
        const DiodeValues v = EvaluateDiodeSet(*c.set, kSomeInputs);
        EXPECT_EQ(v.count, static_cast<int32_t>(c.length));
        for (int k = 1; k <= v.count; ++k) {
            const DiodeEntry& e = c.set->entries[static_cast<size_t>(k - 1)];
            // An entry uses the integer setter exactly when its index is listed. Such entries must
            // be constants: 1.0 at index 48 and 0.0 at the other six.
            EXPECT_EQ(e.setter == Setter::Integer, integers.count(k) == 1) << k;
            if (e.setter == Setter::Integer) {
                // The integer setter receives the doubles 1.0 and 0.0.
                EXPECT_EQ(e.rule, Rule::Constant) << k;
                EXPECT_TRUE(SameDouble(At(v, k), k == 48 ? 1.0 : 0.0)) << k;
            }
        }
    }
}

TEST(KitDiodeSets, LargestDoubleIsAValueLikeAnyOther)
{
    // Indices where both 71-entry sets write the largest double. The H and L sets share these
    // positions whatever the inputs.
    const std::set<int> markers71 = {49, 50, 51, 54, 63, 64, 65, 66, 68};
    for (const DiodeSet* set : {&SDiode71H, &SDiode71L}) {
        const DiodeValues v = EvaluateDiodeSet(*set, kSomeInputs);
        EXPECT_EQ(IndicesWhere(v, kLargest), markers71);
        EXPECT_TRUE(IndicesWhere(v, std::numeric_limits<double>::infinity()).empty());
    }
    // Index 53 is the marker in three crestaligne sets, index 60 in the L reverse set only.
    const std::map<const DiodeSet*, std::set<int>> markers61 = {
        {&SDiode61I, {49, 50, 51, 53, 54}},          {&SDiode61IRev, {12, 49, 50, 51, 53, 54}},
        {&SDiode61L, {49, 50, 51, 54}},              {&SDiode61LRev, {12, 49, 50, 51, 53, 54, 60}},
        {&SDiode61DIC03, {49, 50, 51, 54}},          {&SDiode61DIC04, {49, 50, 51, 54}},
    };
    // Each 61-entry set is checked against its own marker list. The reverse sets also mark index
    // 12.
    for (const auto& [set, expected] : markers61)
        EXPECT_EQ(IndicesWhere(EvaluateDiodeSet(*set, kSomeInputs), kLargest), expected);
}

TEST(KitDiodeSets, SetsDifferOnlyWhereTheDataSheetsSay)
{
    const DiodeValues h = EvaluateDiodeSet(SDiode71H, kSomeInputs);
    const DiodeValues l = EvaluateDiodeSet(SDiode71L, kSomeInputs);
    // Indices where H and L disagree under the same inputs. Every other index holds identical bits
    // in both.
    EXPECT_EQ(Differences(h, l), (std::set<int>{1, 6, 7, 9, 11, 13, 15, 17, 18, 21, 53, 57, 60}));

    const DiodeValues rev1 = EvaluateDiodeSet(SDiode61IRev, kSomeInputs);
    const DiodeValues rev2 = EvaluateDiodeSet(SDiode61LRev, kSomeInputs);
    EXPECT_EQ(Differences(rev1, rev2), (std::set<int>{1, 7, 21, 60}));

    // Union of the indices where any 61-entry set differs from SDiode61I. Comparing SDiode61I with
    // itself adds nothing.
    std::set<int> anywhere;
    const DiodeValues first = EvaluateDiodeSet(SDiode61I, kSomeInputs);
    for (const SetCase& c : kSets) {
        if (c.length != 61) continue;
        const auto d = Differences(first, EvaluateDiodeSet(*c.set, kSomeInputs));
        anywhere.insert(d.begin(), d.end());
    }
    EXPECT_EQ(anywhere, (std::set<int>{1, 6, 7, 8, 9, 11, 12, 13, 14, 17, 18, 21, 22, 47, 53, 60}));
}

TEST(KitDiodeSets, OnlyTheFormulaEntriesFollowTheInputs)
{
    // All three inputs change, so an index moves only if its entry depends on some input. Sets
    // mapped to an empty list ignore the inputs entirely.
    const DiodeInputs other{0.9, 27.0, 4.4e-14};
    const std::map<const DiodeSet*, std::set<int>> moving = {
        {&SDiode71H, {1, 9, 57}},     {&SDiode71L, {1, 6, 9, 17, 57}}, {&SDiode61I, {6, 9}},
        {&SDiode61IRev, {}},          {&SDiode61L, {6, 9}},           {&SDiode61LRev, {}},
        {&SDiode61DIC03, {}},         {&SDiode61DIC04, {}},
    };
    for (const auto& [set, expected] : moving)
        EXPECT_EQ(Differences(EvaluateDiodeSet(*set, kSomeInputs), EvaluateDiodeSet(*set, other)), expected);
}

// The figures of the data sheets for each scale and size in use.
struct GoldenCase {
    const DiodeSet* set;
    double constant;
    std::vector<std::pair<int, double>> values;
};

// The constant is the first input; failure messages call it s for the H set and x for the L set.
// Each row lists index and expected double pairs.
TEST(KitDiodeSets, FormulaEntriesAreTheDataSheetDoubles)
{
    const GoldenCase cases[] = {
        {&SDiode71H, 0.25, {{1, 2.3250000000000002e-14}, {9, 5.5e-15}, {57, 9.000000000000001e-15}, {6, 3.0}}},
        {&SDiode71H, 0.5, {{1, 4.6500000000000004e-14}, {9, 1.1e-14}, {57, 1.8000000000000002e-14}}},
        {&SDiode71H, 0.6, {{1, 5.58e-14}, {9, 1.32e-14}, {57, 2.16e-14}}},
        {&SDiode71H, 1.0, {{1, 9.300000000000001e-14}, {9, 2.2e-14}, {57, 3.6000000000000004e-14}}},
        {&SDiode71H, 1.125, {{1, 1.0462500000000001e-13}, {9, 2.4750000000000002e-14}, {57, 4.0500000000000004e-14}}},
        {&SDiode71H, 1.25, {{1, 1.1625e-13}, {9, 2.7500000000000003e-14}, {57, 4.5000000000000004e-14}}},
        {&SDiode71H, 2.0, {{1, 1.8600000000000002e-13}, {9, 4.4e-14}, {57, 7.200000000000001e-14}}},
        {&SDiode71H, 2.25,
         {{1, 2.0925000000000002e-13}, {9, 4.9500000000000004e-14}, {57, 8.100000000000001e-14}, {6, 3.0}}},
        {&SDiode71H, 4.0, {{1, 3.7200000000000003e-13}, {9, 8.8e-14}, {57, 1.4400000000000002e-13}}},
        {&SDiode71L, 0.25,
         {{1, 2.1801562500000001e-13}, {6, 7.977281249404688}, {9, 9.83640625e-15}, {17, 2.492648437596875},
          {57, 1.5404218750000002e-14}}},
        {&SDiode71L, 0.5,
         {{1, 4.079e-13}, {6, 5.8900000002374995}, {9, 1.4980000000000003e-14}, {17, 2.2967000001},
          {57, 2.1018750000000003e-14}}},
        {&SDiode71L, 0.6,
         {{1, 4.949624e-13}, {6, 5.2032800005704}, {9, 1.714228e-14}, {17, 2.2221881334344},
          {57, 2.3644400000000004e-14}}},
        {&SDiode71L, 1.0,
         {{1, 9.099e-13}, {6, 3.2000000019000003}, {9, 2.6305e-14}, {17, 1.9448500001000002},
          {57, 3.601000000000001e-14}}},
        {&SDiode71L, 1.25,
         {{1, 1.2260281250000001e-12}, {6, 2.4682633955859394}, {9, 3.2379531250000004e-14}, {17, 1.787210044734375},
          {57, 4.500234375e-14}}},
        {&SDiode71L, 2.0,
         {{1, 2.4590000000000003e-12}, {6, 1.9520000052000022}, {9, 5.161e-14}, {17, 1.3770000000000002},
          {57, 7.566e-14}}},
    };
    for (const GoldenCase& c : cases) {
        // Only the first input is given; the other two take their defaults, which the formula
        // entries checked here evidently do not read.
        const DiodeValues v = EvaluateDiodeSet(*c.set, DiodeInputs{c.constant});
        for (const auto& [k, expected] : c.values)
            EXPECT_TRUE(SameDouble(At(v, k), expected))
                << (c.set == &SDiode71H ? "s = " : "x = ") << c.constant << ", index " << k;
    }
}

// With (s * 93) * 1e-15 at index 1, s = 2.0 gives 1.8600000000000002e-13. Multiplying s by a
// folded 1.86e-13-style coefficient would land on the neighbouring 1.86e-13 instead.
TEST(KitDiodeSets, OtherGroupingsWouldMissTheLastBit)
{
    // One folded coefficient, or Horner's form of the cubic, gives neighbouring doubles.
    EXPECT_FALSE(SameDouble(At(EvaluateDiodeSet(SDiode71H, {2.0}), 1), 1.86e-13));
    // At s = 0.6 the expected value is 5.58e-14; the double just below it must not appear.
    EXPECT_FALSE(SameDouble(At(EvaluateDiodeSet(SDiode71H, {0.6}), 1), 5.5799999999999993e-14));
    const DiodeValues l = EvaluateDiodeSet(SDiode71L, {0.6});
    EXPECT_FALSE(SameDouble(At(l, 6), 5.203280000570401));
    EXPECT_FALSE(SameDouble(At(l, 57), 2.36444e-14));
}

TEST(KitDiodeSets, ForwardCrestalignSetsTakeRAndC)
{
    // The forward set copies the second input to index 6 and the third to index 9 unchanged. The
    // reverse set writes 0.0 at both whatever the inputs.
    const DiodeValues forward = EvaluateDiodeSet(SDiode61I, {0.0, 20.0, 1e-13});
    EXPECT_TRUE(SameDouble(At(forward, 6), 20.0));
    EXPECT_TRUE(SameDouble(At(forward, 9), 1e-13));
    const DiodeValues reverse = EvaluateDiodeSet(SDiode61IRev, {0.0, 20.0, 1e-13});
    EXPECT_TRUE(SameDouble(At(reverse, 6), 0.0));
    EXPECT_TRUE(SameDouble(At(reverse, 9), 0.0));

    // An IQ mixer holds C in picofarads; the product is the double that the blocks default to.
    volatile double picofarads[] = {0.11, 0.13, 0.06};
    // 0.11 times 1e-12 rounds to the same double as the literal 0.11e-12, so a value given in
    // picofarads and scaled matches a value given in farads.
    EXPECT_TRUE(SameDouble(picofarads[0] * 1e-12, 0.11e-12));
    EXPECT_TRUE(SameDouble(picofarads[1] * 1e-12, 1.3e-13));
    EXPECT_TRUE(SameDouble(picofarads[2] * 1e-12, 6e-14));

    // DIC01 at its defaults gives its diode A what IQC01 gives its forward diodes.
    EXPECT_TRUE(Differences(EvaluateDiodeSet(SDiode61I, {0.0, 12.0, 0.11e-12}),
                            EvaluateDiodeSet(SDiode61I, {0.0, 12.0, picofarads[0] * 1e-12}))
                    .empty());
    // IQC05 against IQC01, and IQC06 against IQC02.
    const auto iqc01 = EvaluateDiodeSet(SDiode61I, {0.0, 12.0, 1.1e-13});
    // Only the third input differs from the IQC01 call, so only index 9 may change.
    const auto iqc05 = EvaluateDiodeSet(SDiode61I, {0.0, 12.0, 6e-14});
    EXPECT_EQ(Differences(iqc01, iqc05), std::set<int>{9});
    // Both the second and third inputs differ from the IQC06 call, so indices 6 and 9 change and
    // nothing else.
    const auto iqc02 = EvaluateDiodeSet(SDiode61L, {0.0, 11.0, 1.3e-13});
    const auto iqc06 = EvaluateDiodeSet(SDiode61L, {0.0, 15.0, 6e-14});
    EXPECT_EQ(Differences(iqc02, iqc06), (std::set<int>{6, 9}));
}

TEST(KitDiodeSets, CrestalignSpotValues)
{
    // Empty braces give every input its default, which these constant entries do not depend on.
    EXPECT_TRUE(SameDouble(At(EvaluateDiodeSet(SDiode61L, {}), 1), 2.5e-8));
    EXPECT_TRUE(SameDouble(At(EvaluateDiodeSet(SDiode61IRev, {}), 7), 10.5));
    EXPECT_TRUE(SameDouble(At(EvaluateDiodeSet(SDiode61LRev, {}), 7), 35.0));
    EXPECT_TRUE(SameDouble(At(EvaluateDiodeSet(SDiode61DIC03, {}), 13), 0.42));
    EXPECT_TRUE(SameDouble(At(EvaluateDiodeSet(SDiode61DIC04, {}), 11), 0.495));
    // Indices 37, 38 and 61 hold the same constants in all eight sets.
    for (const SetCase& c : kSets) {
        const DiodeValues v = EvaluateDiodeSet(*c.set, kSomeInputs);
        EXPECT_TRUE(SameDouble(At(v, 37), 0.000702)) << c.name;
        EXPECT_TRUE(SameDouble(At(v, 38), 1108.0)) << c.name;
        EXPECT_TRUE(SameDouble(At(v, 61), 2.0)) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// The mixers BMX01 to BMX16

struct MixerCase {
    const char* name;
    const ModelDescriptor* model;
};
// Lets gtest print a case as its name in failure messages instead of dumping raw bytes.
void PrintTo(const MixerCase& c, std::ostream* os) { *os << c.name; }

const MixerCase kMixers[] = {
    {"BMX01", &kBMX01}, {"BMX02", &kBMX02}, {"BMX03", &kBMX03}, {"BMX04", &kBMX04},
    {"BMX05", &kBMX05}, {"BMX06", &kBMX06}, {"BMX07", &kBMX07}, {"BMX08", &kBMX08},
    {"BMX09", &kBMX09}, {"BMX10", &kBMX10}, {"BMX11", &kBMX11}, {"BMX12", &kBMX12},
    {"BMX13", &kBMX13}, {"BMX14", &kBMX14}, {"BMX15", &kBMX15}, {"BMX16", &kBMX16},
};

// Searches kMixers only, so a name from the second set throws out_of_range rather than returning a
// model.
const ModelDescriptor& Mixer(std::string_view name)
{
    for (const MixerCase& c : kMixers)
        if (name == c.name) return *c.model;
    throw std::out_of_range(std::string(name));
}

// Collects the diode members in member order; the letter checks rely on that order.
std::vector<const MemberSpec*> Diodes(const ModelDescriptor& d)
{
    std::vector<const MemberSpec*> out;
    for (const MemberSpec& m : d.members)
        if (m.kind == MemberKind::Diode) out.push_back(&m);
    return out;
}

// The data block is the last member; members must not be empty.
const MemberSpec& Block(const ModelDescriptor& d) { return d.members.back(); }

// The diode letters of the block's port pairs, in port order.
std::wstring PairLetters(const ModelDescriptor& d)
{
    std::wstring letters;
    const auto& ports = Block(d).nodeArray;
    // Pairs start right after the external ports and step by two. An odd last port is skipped by
    // the p + 1 test.
    for (size_t p = static_cast<size_t>(d.record.numbNodes); p + 1 < ports.size(); p += 2)
        for (const MemberSpec* m : Diodes(d))
            if (m->nodes[0] == ports[p] && m->nodes[1] == ports[p + 1]) letters += m->name[0];
    return letters;
}

class KitMixer : public ::testing::TestWithParam<MixerCase> {
protected:
    const ModelDescriptor& M() const { return *GetParam().model; }
    // Widens byte by byte, which is correct only because the case names are ASCII.
    std::wstring Name() const
    {
        const std::string n = GetParam().name;
        return std::wstring(n.begin(), n.end());
    }
};

TEST_P(KitMixer, RecordNamesTheElementAtItsCataloguePlace)
{
    const RecordValues& r = M().record;
    // The category path is split at each backslash into its levels.
    const auto levels = Split(r.categoryPath, L'\\');
    ASSERT_LE(levels.size(), 6u);
    EXPECT_EQ(levels, (std::vector<std::wstring>{L"Tovel", L"MMIC", L"Mixers", Name()}));
    // Element numbers count on from BMX01's catalogue place: BMX16 must sit at 6 + 15 = 21.
    EXPECT_EQ(CatalogueIndex(levels.back()), CatalogueIndex(L"BMX01") + std::stoi(Name().substr(3)) - 1);
    // paramDefs holds one more entry than the record counts: the end marker.
    EXPECT_EQ(r.numbParamDefs + 1, static_cast<int32_t>(M().paramDefs.size()));
    EXPECT_EQ(r.comment, nullptr);
    for (const wchar_t* text : {r.symbolName, r.description, r.vendor}) {
        ASSERT_NE(text, nullptr);
        EXPECT_NE(*text, L'\0');
    }
}

TEST_P(KitMixer, ParameterDefinitionsAreIdThenTheEndMarker)
{
    const auto& defs = M().paramDefs;
    // Exactly two definitions: ID first, then the end marker.
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(std::wstring_view(defs[0].name), L"ID");
    EXPECT_EQ(defs[0].type, 4);
    EXPECT_EQ(defs[0].unitType, 16);
    EXPECT_EQ(std::wstring_view(defs[0].defaultText), L"X");
    EXPECT_EQ(std::wstring_view(defs[0].description), L"Element ID");
    const ParamDefSpec& end = defs.back();
    EXPECT_EQ(end.type, 7);
    EXPECT_EQ(end.unitType, 15);
    for (const wchar_t* text : {end.name, end.defaultText, end.description}) {
        ASSERT_NE(text, nullptr);  // empty texts, not null
        EXPECT_EQ(*text, L'\0');
    }
}

TEST_P(KitMixer, TablesFollowTheDiodeMembers)
{
    const auto diodes = Diodes(M());
    // A model has either four or eight diodes, and one sub-element entry per diode.
    ASSERT_TRUE(diodes.size() == 4 || diodes.size() == 8) << diodes.size();
    ASSERT_EQ(M().subElements.size(), diodes.size());
    for (size_t k = 0; k < diodes.size(); ++k) {
        // Letters run from A in member order, so the third diode (k = 2) must be named C^SDIODE.
        const std::wstring expected = std::wstring(1, static_cast<wchar_t>(L'A' + k)) + L"^SDIODE";
        EXPECT_EQ(diodes[k]->name, expected);
        EXPECT_EQ(M().subElements[k], expected);
    }

    // Two internal names per diode. The table adds a null at slot 0, then diode k takes _bt_k at
    // 2k-1 and _sw_k at 2k, so diode 3 gets slots 5 and 6.
    ASSERT_EQ(M().record.numbInternalNames, static_cast<int32_t>(2 * diodes.size()));
    const auto& names = M().internalNames;
    ASSERT_EQ(names.size(), 2 * diodes.size() + 1);
    EXPECT_EQ(names[0], nullptr);
    for (size_t k = 1; k <= diodes.size(); ++k) {
        EXPECT_EQ(names[2 * k - 1], L"_bt_" + std::to_wstring(k));
        EXPECT_EQ(names[2 * k], L"_sw_" + std::to_wstring(k));
    }

    // The data block comes last, alone, and has no table entry.
    EXPECT_EQ(M().members.size(), diodes.size() + 1);
    EXPECT_EQ(Block(M()).kind, MemberKind::Subckt);
    EXPECT_EQ(std::wstring_view(Block(M()).name), L"SUBCKT");
}

TEST_P(KitMixer, EveryInternalNodeJoinsOneDiodeTerminalAndOneBlockPort)
{
    const int32_t ports = M().record.numbNodes;
    std::map<int32_t, int> onDiodes, onBlock;
    for (const MemberSpec* m : Diodes(M())) {
        for (size_t i = 0; i < m->nodes.size(); ++i) {
            // Only the first two node slots of a diode connect. Every later slot must be kNoNode.
            if (i < 2) ++onDiodes[m->nodes[i]];
            else EXPECT_EQ(m->nodes[i], kNoNode) << m->name;
        }
        EXPECT_TRUE(m->nodeArray.empty());
    }
    for (int32_t n : Block(M()).nodeArray) ++onBlock[n];

    // With three external ports the node count is 3 + 2·4 = 11 or 3 + 2·8 = 19. Those match the
    // port counts of the data files.
    EXPECT_EQ(M().nodes, ports + 2 * static_cast<int32_t>(Diodes(M()).size()));
    // External nodes touch no diode and each internal node exactly one diode terminal. Every node
    // appears on exactly one block port.
    for (int32_t n = 1; n <= M().nodes; ++n) {
        const bool external = n <= ports;
        EXPECT_EQ(onDiodes[n], external ? 0 : 1) << "node " << n;
        EXPECT_EQ(onBlock[n], 1) << "node " << n;
    }
    // The loop above only inserted keys from 1 to nodes, so any key outside that range came from
    // the members themselves.
    for (const auto& [n, count] : onBlock) EXPECT_TRUE(n >= 1 && n <= M().nodes) << n;
    for (const auto& [n, count] : onDiodes) EXPECT_TRUE(n >= 1 && n <= M().nodes) << n;
}

TEST_P(KitMixer, ExternalNodesTakeTheFirstPortsAndEachDiodeAPairFirstTerminalLow)
{
    const auto& ports = Block(M()).nodeArray;
    const auto external = static_cast<size_t>(M().record.numbNodes);
    ASSERT_GE(ports.size(), external);
    // The external ports carry nodes 1 to 3 in some order with node 1 first. Ports 1 and 2 may
    // hold 2 and 3 either way round.
    std::set<int32_t> first(ports.begin(), ports.begin() + static_cast<std::ptrdiff_t>(external));
    EXPECT_EQ(first, (std::set<int32_t>{1, 2, 3}));
    EXPECT_EQ(ports[0], 1);

    // Each pair after the external ports holds one diode, its first terminal on the lower port.
    EXPECT_EQ((ports.size() - external) % 2, 0u);
    // One matched pair per diode, and distinct letters, so no diode is wired to two pairs.
    EXPECT_EQ(PairLetters(M()).size(), Diodes(M()).size());
    std::set<wchar_t> letters;
    for (wchar_t ch : PairLetters(M())) letters.insert(ch);
    EXPECT_EQ(letters.size(), Diodes(M()).size());
}

TEST_P(KitMixer, DataPathNamesTheFileWithOneTrailingBackslash)
{
    const std::string_view path = M().dataPath;
    const std::string_view prefix = "$DLLDIR/../Model_Data/";
    ASSERT_EQ(path.substr(0, prefix.size()), prefix);
    // At least one file-name character besides the trailing backslash.
    ASSERT_GE(path.size(), prefix.size() + 2);
    EXPECT_EQ(path.back(), '\\');
    // The only backslash is the last character.
    EXPECT_EQ(path.find('\\'), path.size() - 1);
    // Every byte lies between 1 and 126, so widening each char by value yields the same text.
    for (char ch : path) EXPECT_TRUE(ch > 0 && ch < 127) << "plain ASCII, widened by value";

    // Drops the prefix and the trailing backslash. "$DLLDIR/../Model_Data/BMXD01.s11p\" leaves
    // "BMXD01.s11p".
    const std::string_view file = path.substr(prefix.size(), path.size() - prefix.size() - 1);
    const size_t dot = file.rfind(".s");
    ASSERT_NE(dot, std::string_view::npos);
    ASSERT_EQ(file.back(), 'p');
    // Takes the digits between ".s" and the final p: for "BMXD01.s11p" that is "11".
    const int filePorts = std::stoi(std::string(file.substr(dot + 2, file.size() - dot - 3)));
    // BMX07 maps nineteen nodes onto the file that BMX06 reads as an 11-port file.
    const int expected = Name() == L"BMX07" ? 11 : static_cast<int>(Block(M()).nodeArray.size());
    EXPECT_EQ(filePorts, expected) << file;
}

// Counts each written value by type: the data block adds one text and one real, and each diode
// adds its set's entries. Four 71-entry diodes give 284 entries, 28 of them integer; plus one
// gives 257 real and 286 in all. Eight diodes give 56 integer, 513 real and 570 in all.
TEST_P(KitMixer, OneGridPointTakesTheWriteCountsOfItsShape)
{
    int real = 0, integer = 0, text = 0;
    for (const MemberSpec& m : M().members) {
        if (m.kind == MemberKind::Subckt) {
            ++text;  // the path at 1
            ++real;  // 1.0 at 2
            continue;
        }
        // use must index diodeUses, or the entry loop would read past the table.
        ASSERT_GE(m.use, 0);
        ASSERT_LT(static_cast<size_t>(m.use), M().diodeUses.size());
        for (const DiodeEntry& e : M().diodeUses[static_cast<size_t>(m.use)].set->entries)
            ++(e.setter == Setter::Integer ? integer : real);
    }
    if (Diodes(M()).size() == 4) {
        EXPECT_EQ(real + integer + text, 286);
        EXPECT_EQ(real, 257);
        EXPECT_EQ(integer, 28);
    } else {
        EXPECT_EQ(real + integer + text, 570);
        EXPECT_EQ(real, 513);
        EXPECT_EQ(integer, 56);
    }
    EXPECT_EQ(text, 1);
}

TEST_P(KitMixer, AllDiodesReceiveOneSetWithOneConstant)
{
    // One use per model, shared by every diode through index 0.
    ASSERT_EQ(M().diodeUses.size(), 1u);
    const DiodeUse& use = M().diodeUses[0];
    EXPECT_TRUE(use.set == &SDiode71H || use.set == &SDiode71L);
    EXPECT_GT(use.constant, 0.0);
    for (const MemberSpec* m : Diodes(M())) EXPECT_EQ(m->use, 0) << m->name;
}

// The name generator turns each case's name into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(KitMixerData, KitMixer, ::testing::ValuesIn(kMixers),
                         [](const ::testing::TestParamInfo<MixerCase>& info) { return std::string(info.param.name); });

// The second set, BMX17 to BMX32, is built of the same shapes and meets the same checks.
const MixerCase kSecondSetMixers[] = {
    {"BMX17", &kBMX17}, {"BMX18", &kBMX18}, {"BMX19", &kBMX19}, {"BMX20", &kBMX20},
    {"BMX21", &kBMX21}, {"BMX22", &kBMX22}, {"BMX23", &kBMX23}, {"BMX24", &kBMX24},
    {"BMX25", &kBMX25}, {"BMX26", &kBMX26}, {"BMX27", &kBMX27}, {"BMX28", &kBMX28},
    {"BMX29", &kBMX29}, {"BMX30", &kBMX30}, {"BMX31", &kBMX31}, {"BMX32", &kBMX32},
};

// Same fixture and checks, run over the second set.
INSTANTIATE_TEST_SUITE_P(KitMixerData2, KitMixer, ::testing::ValuesIn(kSecondSetMixers),
                         [](const ::testing::TestParamInfo<MixerCase>& info) { return std::string(info.param.name); });

// Exact texts as stored, compared character for character.
TEST(KitMixerData, DescriptionsKeepTheirSpelling)
{
    EXPECT_EQ(std::wstring_view(kBMX01.record.description), L"MMIC 2-12GHz double balanced mixer, H diode");
    EXPECT_EQ(std::wstring_view(kBMX05.record.description), L"MMIC 2-20GHz double balanced mxier, L diode");
    EXPECT_EQ(std::wstring_view(kBMX14.record.description), L"MMIC 8-32 double balance mixer, H diode");
    EXPECT_EQ(std::wstring_view(kBMX16.record.categoryPath), L"Tovel\\MMIC\\Mixers\\BMX16");
    EXPECT_EQ(std::wstring_view(kBMX03.record.symbolName), L"user@example.com");
    EXPECT_EQ(std::wstring_view(kBMX03.record.vendor), L"Tovel Ruvivover");
    EXPECT_EQ(std::string_view(kBMX01.dataPath), "$DLLDIR/../Model_Data/BMXD01.s11p\\");
}

TEST(KitMixerData, EachModelWritesItsDataSheetFigures)
{
    struct Figures {
        const char* model;
        double index1, index6, index9, index57;
    };
    const Figures figures[] = {
        {"BMX01", 2.4590000000000003e-12, 1.9520000052000022, 5.161e-14, 7.566e-14},
        {"BMX03", 3.7200000000000003e-13, 3.0, 8.8e-14, 1.4400000000000002e-13},
        {"BMX04", 1.8600000000000002e-13, 3.0, 4.4e-14, 7.200000000000001e-14},
        {"BMX05", 9.099e-13, 3.2000000019000003, 2.6305e-14, 3.601000000000001e-14},
        {"BMX08", 1.1625e-13, 3.0, 2.7500000000000003e-14, 4.5000000000000004e-14},
        {"BMX09", 1.2260281250000001e-12, 2.4682633955859394, 3.2379531250000004e-14, 4.500234375e-14},
        {"BMX11", 1.0462500000000001e-13, 3.0, 2.4750000000000002e-14, 4.0500000000000004e-14},
        {"BMX12", 2.0925000000000002e-13, 3.0, 4.9500000000000004e-14, 8.100000000000001e-14},
        {"BMX14", 5.58e-14, 3.0, 1.32e-14, 2.16e-14},
        {"BMX15", 4.949624e-13, 5.2032800005704, 1.714228e-14, 2.3644400000000004e-14},
    };
    for (const Figures& f : figures) {
        SCOPED_TRACE(f.model);
        // Mixer finds only BMX01 to BMX16. EvaluateDiodeUse evaluates the use's set with its
        // constant, so BMX03's figures equal SDiode71H at s = 4.0 and BMX01's equal SDiode71L at x
        // = 2.0.
        const DiodeValues v = EvaluateDiodeUse(Mixer(f.model).diodeUses[0]);
        EXPECT_TRUE(SameDouble(At(v, 1), f.index1));
        EXPECT_TRUE(SameDouble(At(v, 6), f.index6));
        EXPECT_TRUE(SameDouble(At(v, 9), f.index9));
        EXPECT_TRUE(SameDouble(At(v, 57), f.index57));
    }
    // BMX01 says "H diode" but writes the L values: 1.35 at 7, 500 at 15, 1e-17 at 60.
    const DiodeValues bmx01 = EvaluateDiodeUse(kBMX01.diodeUses[0]);
    EXPECT_TRUE(SameDouble(At(bmx01, 7), 1.35));
    EXPECT_TRUE(SameDouble(At(bmx01, 15), 500.0));
    EXPECT_TRUE(SameDouble(At(bmx01, 60), 1e-17));
}

// Compares the first diode use of each model, bit for bit.
bool SameValues(const ModelDescriptor& a, const ModelDescriptor& b)
{
    return Differences(EvaluateDiodeUse(a.diodeUses[0]), EvaluateDiodeUse(b.diodeUses[0])).empty();
}

// Equal node counts, member counts, and per-member names, node slots and node arrays. Kinds, uses,
// records and data paths are not compared.
bool SameNodes(const ModelDescriptor& a, const ModelDescriptor& b)
{
    if (a.nodes != b.nodes || a.members.size() != b.members.size()) return false;
    for (size_t i = 0; i < a.members.size(); ++i) {
        const MemberSpec& x = a.members[i];
        const MemberSpec& y = b.members[i];
        // Compares name contents, not pointers.
        if (std::wstring_view(x.name) != y.name || x.nodes != y.nodes ||
            !std::equal(x.nodeArray.begin(), x.nodeArray.end(), y.nodeArray.begin(), y.nodeArray.end()))
            return false;
    }
    return true;
}

TEST(KitMixerData, RelatedModelsShareWhatTheirDataSheetsSay)
{
    // BMX01 and BMX02 differ in their catalogue entries only.
    EXPECT_TRUE(SameValues(kBMX01, kBMX02));
    EXPECT_TRUE(SameNodes(kBMX01, kBMX02));
    EXPECT_EQ(std::string_view(kBMX01.dataPath), kBMX02.dataPath);

    // Each pair reads the same data file.
    for (const auto& [a, b] : {std::pair{"BMX04", "BMX05"}, {"BMX06", "BMX07"}, {"BMX08", "BMX09"}, {"BMX14", "BMX15"}})
        EXPECT_EQ(std::string_view(Mixer(a).dataPath), Mixer(b).dataPath) << a << " " << b;

    // BMX04 and BMX06 share wiring and values while BMX04 and BMX05 are wired differently. BMX13
    // and BMX16 share values but read different files.
    EXPECT_TRUE(SameNodes(kBMX04, kBMX06));
    EXPECT_TRUE(SameValues(kBMX04, kBMX06));
    EXPECT_FALSE(SameNodes(kBMX04, kBMX05));
    EXPECT_TRUE(SameNodes(kBMX03, kBMX10));
    EXPECT_FALSE(SameNodes(kBMX03, kBMX07));
    EXPECT_TRUE(SameValues(kBMX08, kBMX10));
    EXPECT_TRUE(SameValues(kBMX13, kBMX16));
    EXPECT_NE(std::string_view(kBMX13.dataPath), kBMX16.dataPath);

    // One base name, 11 and 19 ports.
    EXPECT_EQ(std::string_view(kBMX11.dataPath), "$DLLDIR/../Model_Data/BMXD07.s11p\\");
    EXPECT_EQ(std::string_view(kBMX12.dataPath), "$DLLDIR/../Model_Data/BMXD07.s19p\\");
}

TEST(KitMixerData, PortPairOrderAndCrossedExternalPorts)
{
    std::set<std::string> crossed;
    for (const MixerCase& c : kMixers) {
        const std::wstring pairs = PairLetters(*c.model);
        // Four-diode models pair their ports in letter order; eight-diode models pair them in the
        // order E A B F C H G D.
        EXPECT_EQ(pairs, pairs.size() == 4 ? L"ABCD" : L"EABFCHGD") << c.name;
        // A block whose second port carries node 3 has its external ports 2 and 3 crossed.
        if (c.model->members.back().nodeArray[1] == 3) crossed.insert(c.name);
    }
    EXPECT_EQ(crossed, (std::set<std::string>{"BMX13", "BMX14", "BMX15"}));
}

}  // namespace
