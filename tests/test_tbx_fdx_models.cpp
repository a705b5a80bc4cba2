// The triple-balanced mixers TBX01 to TBX04 and the output doublers FDX01 to FDX07 of the
// product library as the host sees them: their records in their catalogue places, every
// catalogue value, the index checks and the class factory; each model built, initialised
// over a sweep and walked, with every diode and data-block value the host's leaf models
// captured at every grid point. The netlists are checked by invariants worked out here from
// the members alone, and the values against rules worked out here and the data sheets'
// figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <new>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_exceptions.h"
#include "model_fixture.h"
#include "models/kit/catalogue.h"
#include "models/kit/descriptor.h"

namespace {

using namespace modeltest;

// What the catalogue and the data sheets give for each model.
struct Sheet {
    const char* name;
    bool doubler;
    const wchar_t* description;
    bool lSet;        // SDiode71L with size x, else SDiode71H with scale s
    double constant;  // s or x
    const char* file;
    std::vector<int32_t> second;   // each diode's second node, in member order
    const wchar_t* pairs;          // the diodes on the block's port pairs, in port order
    bool crossed;                  // the doubler's ports on the block in the order 2, 1
    bool oneByOne;                 // the block's nodes passed one by one
    std::map<int, double> golden;  // the figures the data sheet gives
};

const std::map<int, double> kH175 = {{1, 1.6275000000000001e-13}, {9, 3.85e-14}, {57, 6.300000000000001e-14}};
const std::map<int, double> kL175 = {{1, 1.998571875e-12},     {6, 1.9087723258078153}, {9, 4.508546875000001e-14},
                                     {17, 1.504154241115625}, {57, 6.501953125e-14}};
const std::vector<int32_t> kTbxHSecond = {18, 17, 13, 15, 19, 16, 14, 12};
const std::vector<int32_t> kTbxLSecond = {19, 18, 17, 16, 15, 14, 13, 12};

const Sheet kSheets[] = {
    {"TBX01", false, L"MMIC Zeta 1-13GHz triple balanced mixer, H diode", false, 1.75, "TBXD01.s19p", kTbxHSecond,
     L"EABFCHGD", false, false, kH175},
    {"TBX02", false, L"MMIC Zeta 1-13GHz triple balanced mixer, L diode", true, 1.75, "TBXD01.s19p", kTbxLSecond,
     L"ABCDEFGH", false, false, kL175},
    {"TBX03", false, L"MMIC Zeta 1-13GHz triple balanced mixer, H diode", false, 1.75, "TBXD02.s19p", kTbxHSecond,
     L"EABFCHGD", false, false, kH175},
    {"TBX04", false, L"MMIC Zeta 1-13GHz triple balanced mixer, L diode", true, 1.75, "TBXD02.s19p", kTbxLSecond,
     L"ABCDEFGH", false, false, kL175},
    {"FDX01", true, L"MMIC 10-30GHz output doubler, H diode", false, 0.75, "FDXD01.s10p", {10, 9, 8, 7}, L"ABCD",
     false, false, {{1, 6.975e-14}, {6, 3.0}, {9, 1.6500000000000002e-14}, {57, 2.7000000000000002e-14}}},
    {"FDX02", true, L"MMIC 16-48GHz output doubler, H diode", false, 0.625, "FDXD02.s18p",
     {18, 16, 14, 12, 17, 15, 13, 11}, L"AEBFCGDH", true, false,
     {{1, 5.8125e-14}, {9, 1.3750000000000001e-14}, {57, 2.2500000000000002e-14}}},
    {"FDX03", true, L"MMIC 16-48GHz output doubler", true, 0.625, "FDXD02.s18p", {18, 17, 14, 13, 15, 16, 12, 11},
     L"ABCDGHEF", true, false,
     {{1, 5.177449218750001e-13}, {6, 5.0440251122607425}, {9, 1.7691542968750002e-14}, {17, 2.2038946150566407},
      {57, 2.4332324218750006e-14}, {7, 1.35}, {15, 500.0}, {48, 1.0}, {53, 5e-11}, {60, 1e-17}}},
    {"FDX04", true, L"MMIC 20-60GHz output doubler", false, 0.5, "FDXD03.s6p", {6, 5}, L"AB", false, true,
     {{1, 4.6500000000000004e-14}, {9, 1.1e-14}, {57, 1.8000000000000002e-14}}},
    {"FDX05", true, L"MMIC 20-60GHz output doubler, L diode", true, 0.5, "FDXD03.s6p", {5, 6}, L"AB", false, true,
     {{1, 4.079e-13}, {6, 5.8900000002374995}, {9, 1.4980000000000003e-14}, {17, 2.2967000001},
      {57, 2.1018750000000003e-14}, {15, 500.0}, {53, 5e-11}, {60, 1e-17}}},
    {"FDX06", true, L"MMIC 35-80GHz output doubler, H diode", false, 0.1875, "FDXD04.s10p", {10, 9, 8, 7}, L"ABCD",
     true, false, {{1, 1.74375e-14}, {6, 3.0}, {9, 4.1250000000000006e-15}, {57, 6.7500000000000004e-15}}},
    {"FDX07", true, L"MMIC 35-80GHz output doubler", true, 0.1875, "FDXD04.s10p", {10, 7, 8, 9}, L"ABCD", true, false,
     {{1, 1.76571142578125e-13}, {6, 8.58734200533479}, {9, 8.613605957031251e-15}, {17, 2.5438684513145997},
      {57, 1.4229064941406253e-14}}},
};

void PrintTo(const Sheet& s, std::ostream* os) { *os << s.name; }

const Sheet& SheetOf(const std::string& name)
{
    for (const Sheet& s : kSheets)
        if (name == s.name) return s;
    throw std::logic_error(name);
}

int32_t Ports(const Sheet& s) { return s.doubler ? 2 : 3; }
int Diodes(const Sheet& s) { return static_cast<int>(s.second.size()); }

// First terminals run down from ports + diodes (diode A) to the first internal node.
std::vector<std::pair<int32_t, int32_t>> DiodeNodes(const Sheet& s)
{
    std::vector<std::pair<int32_t, int32_t>> nodes;
    for (int k = 1; k <= Diodes(s); ++k)
        nodes.emplace_back(Ports(s) + Diodes(s) + 1 - k, s.second[static_cast<size_t>(k - 1)]);
    return nodes;
}

// The external ports, then one pair per diode in the sheet's order, first terminal low.
std::vector<int32_t> BlockNodes(const Sheet& s)
{
    std::vector<int32_t> ports;
    if (s.doubler) ports = s.crossed ? std::vector<int32_t>{2, 1} : std::vector<int32_t>{1, 2};
    else ports = {1, 2, 3};
    const auto diodes = DiodeNodes(s);
    for (const wchar_t* p = s.pairs; *p; ++p) {
        const auto& [first, second] = diodes[static_cast<size_t>(*p - L'A')];
        ports.push_back(first);
        ports.push_back(second);
    }
    return ports;
}

std::wstring DataPath(const Sheet& s) { return modeltest::DataPath(s.file); }

class TbxFdxTest : public ModelHostTest {};

// ---------------------------------------------------------------------------------------
// The catalogue

TEST_F(TbxFdxTest, RecordsAttachInTheirCataloguePlacesAndAreRemovedInReverse)
{
    const std::vector<std::wstring> attached = AttachedNames(true);
    // Whatever else is present attaches in the catalogue's order.
    std::vector<int32_t> places;
    for (const auto& name : attached) places.push_back(qvn::kit::CatalogueIndex(name));
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    EXPECT_EQ(std::set<int32_t>(places.begin(), places.end()).size(), places.size());

    // The doublers stand together after BMX32, the Zeta mixers together after them.
    const auto fdx = std::find(attached.begin(), attached.end(), L"FDX01");
    const auto tbx = std::find(attached.begin(), attached.end(), L"TBX01");
    ASSERT_NE(fdx, attached.end());
    ASSERT_NE(tbx, attached.end());
    ASSERT_GE(attached.end() - fdx, 7);
    ASSERT_GE(attached.end() - tbx, 4);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(fdx[k], Numbered(L"FDX0", k + 1));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tbx[k], Numbered(L"TBX0", k + 1));
    EXPECT_LT(fdx, tbx);
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"FDX01"), qvn::kit::CatalogueIndex(L"BMX32") + 1);
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"FDX07") + 1, qvn::kit::CatalogueIndex(L"IQX01"));
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"TBX01"), qvn::kit::CatalogueIndex(L"SPR06") + 1);
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"TBX04") + 1, qvn::kit::CatalogueIndex(L"NTX01"));
    if (fdx != attached.begin() && *(fdx - 1) != L"BMX32") ADD_FAILURE() << "BMX32 is not right before FDX01";
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());

    ExpectRemovedInReverse(attached, true);
}

TEST_F(TbxFdxTest, EveryRecordShowsItsCatalogueValues)
{
    const HostDiodePoints host = DiodePoints();
    ASSERT_NE(host.record, nullptr);
    ASSERT_GT(host.count, 0);

    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        IKElementRecord3* r = Record(s.name);
        ASSERT_NE(r, nullptr);
        ExpectNameAndCategory(r, s.name, s.doubler ? L"Doublers" : L"Mixers");
        ExpectTexts(r, L"user@example.com", s.description);
        ASSERT_NO_FATAL_FAILURE(ExpectRecordShape(r, Ports(s), 2 * Diodes(s), false));
        ExpectInternalNames(r, Diodes(s));
        ASSERT_NO_FATAL_FAILURE(ExpectOpPoints(r, Diodes(s), host, true, false));
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(TbxFdxTest, IndexChecksReportAndLeaveTheOutValue)
{
    for (const char* name : {"TBX02", "FDX01", "FDX04"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        const int32_t n = 2 * Diodes(SheetOf(name));
        const std::wstring last = Numbered(L"_sw_", n / 2);
        ExpectIndexChecks(r, {{1, L"_bt_1"},       {-3, L"_bt_2"},       {4, L"_sw_2"},  {-4, L"_sw_2"},
                              {n, last.c_str()},   {-n, last.c_str()},   {0, nullptr},   {n + 1, nullptr},
                              {-(n + 1), nullptr}, {INT32_MIN, nullptr}, {INT32_MAX, nullptr}});
    }
}

// ---------------------------------------------------------------------------------------
// Creation

TEST_F(TbxFdxTest, ClassFactoryRefusesWithANullModelAndOtherwiseHandsOutOneReference)
{
    for (const char* name : {"TBX01", "FDX04"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        const size_t before = m_Leaves.All().size();
        int outer = 0;
        auto* outerUnknown = reinterpret_cast<IUnknown*>(&outer);
        ExpectRefusals(r, {
                              {outerUnknown, qvn::kIID_IKElectModel, CLASS_E_NOAGGREGATION},
                              {nullptr, qvn::kIID_IUnknown, E_NOINTERFACE},
                              {nullptr, qvn::kIID_IKElectModel2, E_NOINTERFACE},
                          });
        EXPECT_EQ(m_Leaves.All().size(), before);  // no model was begun

        void* a = nullptr;
        ASSERT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &a), S_OK);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(m_Leaves.All().size(), before + static_cast<size_t>(Diodes(SheetOf(name)) + 1));
        auto* model = static_cast<IKElectModel*>(a);
        EXPECT_EQ(model->AddRef(), 2u);  // the caller's one reference, and this one
        EXPECT_EQ(model->Release(), 1u);
        EXPECT_EQ(model->Release(), 0u);
        EXPECT_EQ(m_Leaves.Referenced(), 0);
    }
}

TEST_F(TbxFdxTest, AnExceptionWhileBuildingGivesFailAndNoModel)
{
    SKIP_UNLESS_HOST_EXCEPTIONS_REACH_THE_LIBRARY();
    IKElementRecord3* r = Record("FDX02");
    ASSERT_NE(r, nullptr);
    // The host's data block, the last member, fails after all eight diodes are built.
    int calls = 0;
    standin::LeafModelFactory leaves = m_Leaves.Factory();
    m_Host.SetLeafModelFactory([&](standin::BuiltinRecord& record, REFIID riid, void** out) -> HRESULT {
        if (++calls == 9) throw std::bad_alloc();
        return leaves(record, riid, out);
    });
    void* out = &calls;
    EXPECT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(calls, 9);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());
}

// ---------------------------------------------------------------------------------------
// Each model built, initialised over a sweep and walked

class TbxFdxModelTest : public TbxFdxTest, public ::testing::WithParamInterface<Sheet> {};

TEST_P(TbxFdxModelTest, WritesEveryDiodeAndTheDataBlockAtEveryGridPoint)
{
    const Sheet& s = GetParam();
    const std::vector<double> frequencies = {1e9, 4e9, 13e9, 30e9, 80e9};
    BuiltModel built;
    ASSERT_NO_FATAL_FAILURE(BuildAndWalk(s.name, frequencies, DiodeNodes(s), BlockNodes(s), DataPath(s), built));

    const auto formula = FormulaEntries(s);
    DiodeRules rules;
    rules.formula = [&](size_t) { return formula; };
    rules.own = s.lSet ? &kLOnly : &kHOnly;
    rules.shared = &kShared;
    rules.golden = &s.golden;
    ExpectDiodeValues(built, frequencies.size(), rules);
    ExpectCleanRelease(built);
}

INSTANTIATE_TEST_SUITE_P(TbxFdx, TbxFdxModelTest, ::testing::ValuesIn(kSheets), ModelName());

TEST_F(TbxFdxTest, TwinsWriteTheSameDiodesAndHAndLDifferExactlyWhereTheirSetsDo)
{
    struct Pair {
        const char* a;
        const char* b;
        std::set<int> differ;
    };
    const Pair pairs[] = {
        {"TBX01", "TBX03", {}},         {"TBX02", "TBX04", {}},          {"FDX02", "FDX03", kSetsDiffer},
        {"FDX06", "FDX07", kSetsDiffer}, {"FDX01", "FDX06", {1, 9, 57}}, {"TBX01", "TBX02", kSetsDiffer},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " " + p.b);
        const auto a = DiodeValuesOf(p.a);
        const auto b = DiodeValuesOf(p.b);
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(Differ(a[0], b[0]), p.differ);
    }
}

TEST(TbxFdxFigures, RulesGiveTheDataSheetFigures)
{
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        const auto formula = FormulaEntries(s);
        for (const auto& [index, value] : s.golden)
            if (formula.count(index)) {
                EXPECT_TRUE(SameDouble(formula.at(index), value)) << index;
            }
    }
    // The set's entries at x = 0.5, and the order that matters: the whole number first.
    const auto at05 = FormulaEntries(SheetOf("FDX05"));
    EXPECT_TRUE(SameDouble(at05.at(6), 5.8900000002374995));
    EXPECT_TRUE(SameDouble(at05.at(17), 2.2967000001));
    struct Folded {
        double s, whole, folded;
    };
    for (const Folded& f : {Folded{0.75, 93.0, 93e-15}, Folded{0.75, 22.0, 22e-15}, Folded{0.625, 93.0, 93e-15},
                            Folded{0.5, 36.0, 36e-15}, Folded{1.75, 93.0, 93e-15}})
        EXPECT_FALSE(SameDouble((f.s * f.whole) * 1e-15, f.s * f.folded)) << f.s << " " << f.whole;
}

// ---------------------------------------------------------------------------------------
// The data: netlists read from the members alone

const qvn::kit::ModelDescriptor& DescriptorOf(const std::string& name)
{
    using namespace qvn::kit;
    static const std::map<std::string, const ModelDescriptor*> models = {
        {"TBX01", &kTBX01}, {"TBX02", &kTBX02}, {"TBX03", &kTBX03}, {"TBX04", &kTBX04},
        {"FDX01", &kFDX01}, {"FDX02", &kFDX02}, {"FDX03", &kFDX03}, {"FDX04", &kFDX04},
        {"FDX05", &kFDX05}, {"FDX06", &kFDX06}, {"FDX07", &kFDX07},
    };
    return *models.at(name);
}

// The block's nodes as its constructor takes them: the array, or the leading given places.
std::vector<int32_t> BlockOf(const qvn::kit::MemberSpec& m)
{
    if (!m.nodeArray.empty()) return {m.nodeArray.begin(), m.nodeArray.end()};
    std::vector<int32_t> nodes;
    for (int32_t n : m.nodes) {
        if (n == qvn::kit::kNoNode) break;
        nodes.push_back(n);
    }
    return nodes;
}

TEST(TbxFdxData, EveryInternalNodeJoinsOneDiodeTerminalToOneBlockPort)
{
    using namespace qvn::kit;
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        const ModelDescriptor& d = DescriptorOf(s.name);
        const int32_t ports = d.record.numbNodes;
        const int32_t diodes = CountDiodes(d.members);
        ASSERT_EQ(d.members.size(), static_cast<size_t>(diodes + 1));
        ASSERT_EQ(d.members.back().kind, MemberKind::Subckt);
        EXPECT_EQ(std::wstring(d.members.back().name), L"SUBCKT");
        EXPECT_EQ(d.nodes, ports + 2 * diodes);
        EXPECT_EQ(d.members.back().nodeArray.empty(), s.oneByOne);

        const std::vector<int32_t> block = BlockOf(d.members.back());
        ASSERT_EQ(block.size(), static_cast<size_t>(d.nodes));
        // The external ports come first, each once.
        std::set<int32_t> external(block.begin(), block.begin() + ports);
        EXPECT_EQ(external.size(), static_cast<size_t>(ports));
        EXPECT_EQ(*external.begin(), 1);
        EXPECT_EQ(*external.rbegin(), ports);

        std::map<int32_t, int> onDiodes, onBlock;
        for (int32_t n : block) ++onBlock[n];
        for (int32_t k = 0; k < diodes; ++k) {
            const MemberSpec& m = d.members[static_cast<size_t>(k)];
            EXPECT_EQ(m.kind, MemberKind::Diode);
            EXPECT_EQ(m.name[0], static_cast<wchar_t>(L'A' + k));
            EXPECT_EQ(std::wstring(m.name + 1), L"^SDIODE");
            EXPECT_EQ(m.nodes[0], ports + diodes - k);  // first terminals run down to ports + 1
            for (size_t place = 2; place < m.nodes.size(); ++place) EXPECT_EQ(m.nodes[place], kNoNode);
            ++onDiodes[m.nodes[0]];
            ++onDiodes[m.nodes[1]];
            // Its two terminals sit on one pair of ports, the first on the lower one.
            const auto first = std::find(block.begin(), block.end(), m.nodes[0]);
            ASSERT_NE(first, block.end());
            ASSERT_NE(first + 1, block.end());
            EXPECT_EQ((first - block.begin() - ports) % 2, 0);
            EXPECT_EQ(first[1], m.nodes[1]);
        }
        for (int32_t n = 1; n <= d.nodes; ++n) {
            EXPECT_EQ(onBlock[n], 1) << n;
            EXPECT_EQ(onDiodes[n], n <= ports ? 0 : 1) << n;
        }
        // And the sheet's plan.
        EXPECT_EQ(block, BlockNodes(s));
        EXPECT_EQ(std::string(d.dataPath), "$DLLDIR/../Model_Data/" + std::string(s.file) + "\\");
        // The file's port count is in its name.
        EXPECT_NE(std::string(s.file).find(".s" + std::to_string(d.nodes) + "p"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------------------
// One grid point, call by call (the host sees only the values)

TEST(TbxFdxGridPoint, OneCallWritesMembersInOrderIndicesAscendingEachThroughItsSetter)
{
    const std::map<std::string, size_t> kWrites = {{"TBX01", 570}, {"TBX04", 570}, {"FDX01", 286}, {"FDX02", 570},
                                                   {"FDX04", 144}, {"FDX05", 144}, {"FDX07", 286}};
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        Recorder rec;
        const KSweepIndex at(4, 2);
        qvn::kit::WriteGridPoint(DescriptorOf(s.name), at, rec);
        const auto diodes = static_cast<size_t>(Diodes(s));
        ASSERT_EQ(rec.writes.size(), 71 * diodes + 2);
        if (kWrites.count(s.name)) {
            EXPECT_EQ(rec.writes.size(), kWrites.at(s.name));
        }

        const size_t w = ExpectDiodeWrites(rec, diodes, 4, 2);
        const auto integers = static_cast<size_t>(
            std::count_if(rec.writes.begin(), rec.writes.begin() + static_cast<std::ptrdiff_t>(w),
                          [](const Write& x) { return x.setter == 'i'; }));
        EXPECT_EQ(integers, 7 * diodes);
        const auto first = s.golden.find(1);
        ASSERT_NE(first, s.golden.end());
        EXPECT_TRUE(SameDouble(rec.writes.front().value, first->second));  // index 1 of diode A

        ExpectBlockWrites(rec, w, diodes, DataPath(s));
        EXPECT_EQ(rec.writes[w + 1].at.i, 4);

        // Another point receives the same values; nothing is carried from call to call.
        Recorder again;
        qvn::kit::WriteGridPoint(DescriptorOf(s.name), KSweepIndex(0, 0), again);
        ASSERT_NO_FATAL_FAILURE(ExpectSameWrites(again, rec, true));
    }
}

}  // namespace
