// The device-model data of the IQ mixers IQX01 to IQX08 and what sets the mixers BMX17 to
// BMX32 apart: netlists worked out from the members alone, the figures that the data
// sheets give, and the relations between the models of a pair.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "models/kit/catalogue.h"
#include "models/kit/descriptor.h"
#include "models/kit/diode_sets.h"

namespace qvn::kit {
// A table case prints as the element it describes (found beside the descriptor it points to).
static void PrintTo(const ModelDescriptor* d, std::ostream* os)
{
    const std::wstring_view path = d->record.categoryPath;
    const std::wstring_view name = path.substr(path.rfind(L'\\') + 1);
    *os << std::string(name.begin(), name.end());
}
}  // namespace qvn::kit

namespace {

using namespace qvn::kit;

::testing::AssertionResult Bitwise(double actual, double expected)
{
    if (std::bit_cast<uint64_t>(actual) == std::bit_cast<uint64_t>(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected;
}

// What a model's data block carries, read from the members: the nodes on its external
// ports, and for each later pair of ports the letter of the diode whose first and second
// terminals sit on its lower and upper port ('?' when no diode does).
struct PortPlan {
    std::vector<int32_t> external;
    std::wstring pairs;
};

std::vector<const MemberSpec*> DiodeMembers(const ModelDescriptor& d)
{
    std::vector<const MemberSpec*> out;
    for (const MemberSpec& m : d.members)
        if (m.kind == MemberKind::Diode) out.push_back(&m);
    return out;
}

PortPlan Plan(const ModelDescriptor& d)
{
    PortPlan plan;
    const std::span<const int32_t> ports = d.members.back().nodeArray;
    const auto external = static_cast<size_t>(d.record.numbNodes);
    for (size_t p = 0; p < external && p < ports.size(); ++p) plan.external.push_back(ports[p]);
    for (size_t p = external; p + 1 < ports.size(); p += 2) {
        wchar_t letter = L'?';
        for (const MemberSpec* m : DiodeMembers(d))
            if (m->nodes[0] == ports[p] && m->nodes[1] == ports[p + 1]) letter = m->name[0];
        plan.pairs += letter;
    }
    return plan;
}

bool IsHModel(const ModelDescriptor& d)
{
    const std::wstring_view text = d.record.description;
    return text.ends_with(L", H diode") || text.ends_with(L", S diode");
}

std::wstring ElementName(const ModelDescriptor& d)
{
    const std::wstring_view path = d.record.categoryPath;
    return std::wstring(path.substr(path.rfind(L'\\') + 1));
}

DiodeValues Values(const ModelDescriptor& d) { return EvaluateDiodeUse(d.diodeUses[0]); }

double At(const DiodeValues& v, int index) { return v.values[static_cast<size_t>(index - 1)]; }

bool SameDiodeValues(const ModelDescriptor& a, const ModelDescriptor& b)
{
    const DiodeValues x = Values(a), y = Values(b);
    if (x.count != y.count) return false;
    for (int k = 1; k <= x.count; ++k)
        if (std::bit_cast<uint64_t>(At(x, k)) != std::bit_cast<uint64_t>(At(y, k))) return false;
    return true;
}

// ---------------------------------------------------------------------------------------
// The IQ mixers IQX01 to IQX08

const ModelDescriptor* const kIqMixers[] = {&kIQX01, &kIQX02, &kIQX03, &kIQX04, &kIQX05, &kIQX06, &kIQX07, &kIQX08};

using KitIqMixer = ::testing::TestWithParam<const ModelDescriptor*>;

TEST_P(KitIqMixer, RecordValuesAreTheFamilysAndTheCatalogueHoldsTheName)
{
    const ModelDescriptor& m = *GetParam();
    const std::wstring name = ElementName(m);
    const RecordValues& r = m.record;
    EXPECT_EQ(r.numbNodes, 4);
    EXPECT_EQ(r.numbParamDefs, 1);
    EXPECT_EQ(r.elementType, 6);
    EXPECT_EQ(r.auxKind, 4);
    EXPECT_EQ(r.elementFlags, 4);  // no dynamic node count
    EXPECT_EQ(r.numbInternalNames, 16);
    EXPECT_EQ(r.auxValue, 1);
    EXPECT_EQ(r.comment, nullptr);
    EXPECT_EQ(std::wstring_view(r.vendor), L"Tovel Ruvivover");
    EXPECT_EQ(std::wstring(r.categoryPath), L"Tovel\\MMIC\\IQ Mixers\\" + name);
    EXPECT_EQ(CatalogueIndex(name), CatalogueIndex(L"IQX01") + std::stoi(name.substr(3)) - 1);

    ASSERT_EQ(m.paramDefs.size(), 2u);
    EXPECT_EQ(std::wstring_view(m.paramDefs[0].name), L"ID");
    EXPECT_EQ(m.paramDefs[1].type, 7);
}

TEST_P(KitIqMixer, TablesNameTheEightDiodesInMemberOrder)
{
    const ModelDescriptor& m = *GetParam();
    const auto diodes = DiodeMembers(m);
    ASSERT_EQ(diodes.size(), 8u);
    ASSERT_EQ(m.subElements.size(), 8u);
    ASSERT_EQ(m.internalNames.size(), 17u);
    EXPECT_EQ(m.internalNames[0], nullptr);
    for (size_t k = 0; k < 8; ++k) {
        const std::wstring diode = std::wstring(1, static_cast<wchar_t>(L'A' + k)) + L"^SDIODE";
        EXPECT_EQ(diodes[k]->name, diode);
        EXPECT_EQ(m.subElements[k], diode);
        EXPECT_EQ(m.internalNames[2 * k + 1], L"_bt_" + std::to_wstring(k + 1));
        EXPECT_EQ(m.internalNames[2 * k + 2], L"_sw_" + std::to_wstring(k + 1));
    }
    ASSERT_EQ(m.members.size(), 9u);
    EXPECT_EQ(m.members.back().kind, MemberKind::Subckt);
    EXPECT_EQ(std::wstring_view(m.members.back().name), L"SUBCKT");
}

TEST_P(KitIqMixer, EachInternalNodeIsOneDiodeTerminalAndOneBlockPort)
{
    const ModelDescriptor& m = *GetParam();
    ASSERT_EQ(m.nodes, 20);
    std::map<int32_t, int> terminals, ports;
    for (const MemberSpec* diode : DiodeMembers(m)) {
        EXPECT_TRUE(diode->nodeArray.empty());
        for (size_t i = 0; i < diode->nodes.size(); ++i)
            if (i < 2) ++terminals[diode->nodes[i]];
            else EXPECT_EQ(diode->nodes[i], kNoNode) << diode->name;
    }
    ASSERT_EQ(m.members.back().nodeArray.size(), 20u);
    for (int32_t n : m.members.back().nodeArray) ++ports[n];

    for (int32_t n = 1; n <= 20; ++n) {
        EXPECT_EQ(terminals[n], n <= 4 ? 0 : 1) << "node " << n;
        EXPECT_EQ(ports[n], 1) << "node " << n;
    }
    for (const auto& [n, count] : terminals) EXPECT_TRUE(n >= 1 && n <= 20) << n;
    for (const auto& [n, count] : ports) EXPECT_TRUE(n >= 1 && n <= 20) << n;
}

TEST_P(KitIqMixer, PortsOneToFourAreTheElementsAndThePairsFollowTheNetlist)
{
    const ModelDescriptor& m = *GetParam();
    const PortPlan plan = Plan(m);
    EXPECT_EQ(plan.external, (std::vector<int32_t>{1, 2, 3, 4}));
    // No '?': every pair holds one diode, its first terminal on the lower port.
    EXPECT_EQ(plan.pairs, IsHModel(m) ? L"DABFGHEC" : L"ABCDEFGH");
}

TEST_P(KitIqMixer, DataPathNamesATwentyPortFile)
{
    const ModelDescriptor& m = *GetParam();
    const std::wstring name = ElementName(m);
    const std::string_view path = m.dataPath;
    const std::string_view prefix = "$DLLDIR/../Model_Data/IQXD0";
    ASSERT_TRUE(path.starts_with(prefix)) << path;
    EXPECT_TRUE(path.ends_with(".s20p\\"));
    EXPECT_EQ(path.find('\\'), path.size() - 1);
    // IQX01 and IQX02 read file 1, IQX03 and IQX04 file 2, and so on.
    const int model = std::stoi(name.substr(3));
    EXPECT_EQ(path[prefix.size()], static_cast<char>('0' + (model + 1) / 2));
    EXPECT_EQ(static_cast<size_t>(std::stoi(std::string(path.substr(path.rfind(".s") + 2)))),
              m.members.back().nodeArray.size());
}

TEST_P(KitIqMixer, OnePointWritesSeventyOneValuesPerDiodeThenTheBlock)
{
    const ModelDescriptor& m = *GetParam();
    ASSERT_EQ(m.diodeUses.size(), 1u);
    EXPECT_EQ(m.diodeUses[0].set, IsHModel(m) ? &SDiode71H : &SDiode71L);
    int real = 0, integer = 0, text = 0;
    for (const MemberSpec& member : m.members) {
        if (member.kind == MemberKind::Subckt) {
            ++text;  // the path at 1
            ++real;  // 1.0 at 2
            continue;
        }
        EXPECT_EQ(member.use, 0) << member.name;
        for (const DiodeEntry& e : m.diodeUses[static_cast<size_t>(member.use)].set->entries)
            ++(e.setter == Setter::Integer ? integer : real);
    }
    EXPECT_EQ(real + integer + text, 570);
    EXPECT_EQ(integer, 8 * 7);
    EXPECT_EQ(text, 1);
}

INSTANTIATE_TEST_SUITE_P(KitIqMixerData, KitIqMixer, ::testing::ValuesIn(kIqMixers),
                         [](const ::testing::TestParamInfo<const ModelDescriptor*>& info) {
                             const std::wstring name = ElementName(*info.param);
                             return std::string(name.begin(), name.end());
                         });

TEST(KitIqMixerData, EachHModelAndTheLModelAfterItShareFileAndConstant)
{
    std::set<std::string_view> files;
    for (size_t i = 0; i + 1 < std::size(kIqMixers); i += 2) {
        const ModelDescriptor& h = *kIqMixers[i];
        const ModelDescriptor& l = *kIqMixers[i + 1];
        SCOPED_TRACE(ElementName(h));
        EXPECT_TRUE(IsHModel(h));
        EXPECT_FALSE(IsHModel(l));
        EXPECT_EQ(std::string_view(h.dataPath), l.dataPath);
        EXPECT_TRUE(Bitwise(h.diodeUses[0].constant, l.diodeUses[0].constant));
        EXPECT_FALSE(SameDiodeValues(h, l));
        files.insert(h.dataPath);
    }
    EXPECT_EQ(files.size(), 4u);
    // IQX03 and IQX05 write the same values onto different files.
    EXPECT_TRUE(SameDiodeValues(kIQX03, kIQX05));
    EXPECT_NE(std::string_view(kIQX03.dataPath), kIQX05.dataPath);
}

TEST(KitIqMixerData, TextsKeepTheirSpelling)
{
    const std::set<std::wstring> bareSymbol = {L"IQX04", L"IQX06", L"IQX07", L"IQX08"};
    for (const ModelDescriptor* d : kIqMixers)
        EXPECT_EQ(std::wstring_view(d->record.symbolName),
                  bareSymbol.count(ElementName(*d)) ? L"IQ Mixer" : L"IQ user@example.com")
            << ElementName(*d);
    EXPECT_EQ(std::wstring_view(kIQX01.record.description), L"MMIC 2-18GHz IQ mixer, H diode");
    EXPECT_EQ(std::wstring_view(kIQX02.record.description), L"MMIC 2-18 IQ mixer, L diode");
    EXPECT_EQ(std::wstring_view(kIQX03.record.description), L"MMIC 4-16 IQ mixer, H diode");
    EXPECT_EQ(std::wstring_view(kIQX08.record.description), L"MMIC 6-26GHz IQ mixer, L diode");
    EXPECT_EQ(std::string_view(kIQX07.dataPath), "$DLLDIR/../Model_Data/IQXD04.s20p\\");
}

// A diode value at one index of one model.
struct Figure {
    const ModelDescriptor* model;
    int index;
    double value;
};

void ExpectFigures(std::span<const Figure> figures)
{
    for (const Figure& f : figures)
        EXPECT_TRUE(Bitwise(At(Values(*f.model), f.index), f.value)) << ElementName(*f.model) << ", index " << f.index;
}

TEST(KitIqMixerData, DiodeValuesToTheLastBit)
{
    // Worked out once outside the library, in the order the data sheets give: (s * 93) * 1e-15,
    // and the cubic in x from its x^3 term on.
    const Figure figures[] = {
        {&kIQX01, 1, 6.51e-14},
        {&kIQX01, 9, 1.54e-14},
        {&kIQX01, 57, 2.5200000000000002e-14},
        {&kIQX03, 1, 1.395e-13},
        {&kIQX05, 9, 3.3000000000000005e-14},
        {&kIQX07, 1, 8.137500000000001e-14},
        {&kIQX02, 1, 5.885652e-13},
        {&kIQX02, 6, 4.5950485723317005},
        {&kIQX04, 1, 1.58825e-12},
        {&kIQX06, 57, 5.473625e-14},
        {&kIQX08, 17, 2.028078264610547},
        {&kIQX08, 9, 2.336072265625e-14},
    };
    ExpectFigures(figures);
    // s times the folded 93e-15 is a neighbouring double.
    EXPECT_FALSE(Bitwise(At(Values(kIQX03), 1), 1.3949999999999999e-13));
    // The constant entries of each set: the H set's 1.15 at 7, the L set's 500 at 15.
    EXPECT_TRUE(Bitwise(At(Values(kIQX07), 7), 1.15));
    EXPECT_TRUE(Bitwise(At(Values(kIQX08), 15), 500.0));
}

// ---------------------------------------------------------------------------------------
// The mixers BMX17 to BMX32: what the shared checks do not pin down

const ModelDescriptor* const kSecondSet[] = {
    &kBMX17, &kBMX18, &kBMX19, &kBMX20, &kBMX21, &kBMX22, &kBMX23, &kBMX24,
    &kBMX25, &kBMX26, &kBMX27, &kBMX28, &kBMX29, &kBMX30, &kBMX31, &kBMX32,
};

TEST(KitSecondSetData, PortPairsAndCrossedPortsFollowEachNetlist)
{
    std::set<std::wstring> crossed;
    std::map<std::wstring, std::wstring> eightDiodePairs;
    for (const ModelDescriptor* d : kSecondSet) {
        const std::wstring name = ElementName(*d);
        const PortPlan plan = Plan(*d);
        ASSERT_EQ(plan.external.size(), 3u) << name;
        EXPECT_EQ(plan.external[0], 1) << name;
        if (plan.external[1] == 3 && plan.external[2] == 2) crossed.insert(name);
        if (plan.pairs.size() == 4) EXPECT_EQ(plan.pairs, L"ABCD") << name;
        else eightDiodePairs[name] = plan.pairs;
    }
    EXPECT_EQ(crossed, (std::set<std::wstring>{L"BMX22", L"BMX23"}));
    // BMX30 wires the file that BMX29 reads on the eight-diode plan with its pairs in member order.
    EXPECT_EQ(eightDiodePairs, (std::map<std::wstring, std::wstring>{
                                   {L"BMX19", L"EABFCHGD"},
                                   {L"BMX23", L"EABFCHGD"},
                                   {L"BMX29", L"EABFCHGD"},
                                   {L"BMX30", L"ABCDEFGH"},
                               }));
    EXPECT_EQ(std::string_view(kBMX29.dataPath), kBMX30.dataPath);
}

TEST(KitSecondSetData, TheDescriptionNamesTheDiodeSet)
{
    for (const ModelDescriptor* d : kSecondSet)
        EXPECT_EQ(d->diodeUses[0].set, IsHModel(*d) ? &SDiode71H : &SDiode71L) << ElementName(*d);
    // The H and L models of BMX27 to BMX32 come in pairs on one file with one constant.
    for (const auto& [h, l] : {std::pair{&kBMX27, &kBMX28}, {&kBMX29, &kBMX30}, {&kBMX31, &kBMX32}}) {
        EXPECT_TRUE(IsHModel(*h) && !IsHModel(*l)) << ElementName(*h);
        EXPECT_EQ(std::string_view(h->dataPath), l->dataPath);
        EXPECT_TRUE(Bitwise(h->diodeUses[0].constant, l->diodeUses[0].constant));
    }
}

TEST(KitSecondSetData, EachModelWritesItsDataSheetFigures)
{
    const Figure figures[] = {
        // SDiode71L with x = 0.5
        {&kBMX17, 1, 4.079e-13},
        {&kBMX17, 6, 5.8900000002374995},
        {&kBMX21, 9, 1.4980000000000003e-14},
        {&kBMX21, 17, 2.2967000001},
        {&kBMX21, 57, 2.1018750000000003e-14},
        // SDiode71H with s = 0.25 on eight diodes
        {&kBMX19, 1, 2.3250000000000002e-14},
        {&kBMX19, 9, 5.5e-15},
        {&kBMX19, 57, 9.000000000000001e-15},
        // s = 1, crossed ports
        {&kBMX23, 1, 9.300000000000001e-14},
        {&kBMX23, 9, 2.2e-14},
        {&kBMX23, 57, 3.6000000000000004e-14},
        // SDiode71L with x = 0.25
        {&kBMX25, 1, 2.1801562500000001e-13},
        {&kBMX26, 6, 7.977281249404688},
        {&kBMX26, 9, 9.83640625e-15},
        {&kBMX26, 17, 2.492648437596875},
        {&kBMX26, 57, 1.5404218750000002e-14},
        // Worked out outside the library as for the IQ mixers.
        {&kBMX27, 1, 1.74375e-14},
        {&kBMX28, 6, 8.58734200533479},
        {&kBMX29, 1, 1.395e-13},
        {&kBMX30, 1, 1.58825e-12},
    };
    ExpectFigures(figures);
    EXPECT_FALSE(Bitwise(At(Values(kBMX27), 1), 1.7437499999999998e-14));
}

TEST(KitSecondSetData, RelatedModelsShareWhatTheirDataSheetsSay)
{
    EXPECT_TRUE(SameDiodeValues(kBMX18, kBMX19));  // four and eight diodes, one set and scale
    EXPECT_TRUE(SameDiodeValues(kBMX17, kBMX21));
    EXPECT_TRUE(SameDiodeValues(kBMX20, kBMX22));
    EXPECT_TRUE(SameDiodeValues(kBMX25, kBMX26));
    EXPECT_TRUE(SameDiodeValues(kBMX25, kBMX32));
    EXPECT_TRUE(SameDiodeValues(kBMX18, kBMX31));

    // Only the pairs that the data sheets name share a file; BMX17 reads the file of BMX16.
    EXPECT_EQ(std::string_view(kBMX16.dataPath), kBMX17.dataPath);
    std::map<std::string, std::set<std::wstring>> readers;
    for (const ModelDescriptor* d : kSecondSet) readers[d->dataPath].insert(ElementName(*d));
    std::set<std::set<std::wstring>> shared;
    for (const auto& [file, models] : readers)
        if (models.size() > 1) shared.insert(models);
    EXPECT_EQ(readers.size(), 11u);
    EXPECT_EQ(shared, (std::set<std::set<std::wstring>>{
                          {L"BMX20", L"BMX21"},
                          {L"BMX24", L"BMX25"},
                          {L"BMX27", L"BMX28"},
                          {L"BMX29", L"BMX30"},
                          {L"BMX31", L"BMX32"},
                      }));
    EXPECT_EQ(std::string_view(kBMX20.dataPath), "$DLLDIR/../Model_Data/BMXD13.s11p\\");
    EXPECT_EQ(std::string_view(kBMX23.dataPath), "$DLLDIR/../Model_Data/BMXD15.s19p\\");
    EXPECT_EQ(std::string_view(kBMX28.dataPath), "$DLLDIR/../Model_Data/BMXD18.s11p\\");
}

TEST(KitSecondSetData, EightDiodeModelsWriteFiveHundredSixtyEightDiodeValues)
{
    for (const ModelDescriptor* d : {&kBMX19, &kBMX23, &kBMX29, &kBMX30}) {
        size_t values = 0;
        for (const MemberSpec* m : DiodeMembers(*d))
            values += d->diodeUses[static_cast<size_t>(m->use)].set->entries.size();
        EXPECT_EQ(values, 568u) << ElementName(*d);
        EXPECT_EQ(d->record.numbInternalNames, 16);
        EXPECT_EQ(d->nodes, 19);
    }
}

TEST(KitSecondSetData, DescriptionsKeepTheirSpelling)
{
    const std::pair<const ModelDescriptor*, std::wstring_view> texts[] = {
        {&kBMX18, L"MMIC 11-40GHz double balanced mixer, H diode"},
        {&kBMX22, L"MMIC 18-50 double balanced mxier, H diode"},
        {&kBMX27, L"MMIC 40-110 double balanced mixer, H diode"},
        {&kBMX30, L"MMIC 5-30GHz triple balanced mixer, L diode"},
        {&kBMX31, L"MMIC 20-70GHz double balanced mixer, H diode"},
        {&kBMX32, L"MMIC 2070GHz double balanced mixer, L diode"},
    };
    for (const auto& [model, text] : texts) EXPECT_EQ(model->record.description, text) << ElementName(*model);
}

}  // namespace
