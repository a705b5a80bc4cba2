// The MMIC mixers BMX01 to BMX16 of the product library as the host sees them: their records
// in the catalogue, in its fixed order at load and in reverse at unload, every catalogue value,
// the index checks and the class factory; and each model built, initialised over a sweep and
// walked, with what the host's leaf models captured of every diode and data-block parameter.
// Expected figures are the data sheets' and rules worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_exceptions.h"
#include "model_fixture.h"
#include "models/kit/catalogue.h"

namespace {

using namespace modeltest;

// What the catalogue and the data sheets give for each mixer.
struct Sheet {
    const char* name;
    const wchar_t* description;
    int diodes;
    bool lSet;        // SDiode71L with size x, else SDiode71H with scale s
    double constant;  // s or x
    const char* file;
    bool crossed;     // external nodes 3 and 2 on the block's ports 2 and 3
};
void PrintTo(const Sheet& c, std::ostream* os) { *os << c.name; }

const Sheet kSheets[] = {
    {"BMX01", L"MMIC 2-12GHz double balanced mixer, H diode", 4, true, 2.0, "BMXD01.s11p", false},
    {"BMX02", L"MMIC 2-12GHz double balanced mixer, L diode", 4, true, 2.0, "BMXD01.s11p", false},
    {"BMX03", L"MMIC 2-12GHz double balanced mixer, S diode", 8, false, 4.0, "BMXD02.s19p", false},
    {"BMX04", L"MMIC 2-20GHz double balanced mixer, H diode", 4, false, 2.0, "BMXD03.s11p", false},
    {"BMX05", L"MMIC 2-20GHz double balanced mxier, L diode", 4, true, 1.0, "BMXD03.s11p", false},
    {"BMX06", L"MMIC 3-12GHz double balanced mxier, H diode", 4, false, 2.0, "BMXD04.s11p", false},
    {"BMX07", L"MMIC 3-12GHz double balanced mixer, S diode", 8, false, 4.0, "BMXD04.s11p", false},
    {"BMX08", L"MMIC 3-20GHz double balanced mixer, H diode", 4, false, 1.25, "BMXD05.s11p", false},
    {"BMX09", L"MMIC 3-20GHz double balanced mixer, L diode", 4, true, 1.25, "BMXD05.s11p", false},
    {"BMX10", L"MMIC 4-24GHz double balanced mixer, S diode", 8, false, 1.25, "BMXD06.s19p", false},
    {"BMX11", L"MMIC 6-26GHz double balanced mixer, H diode", 4, false, 1.125, "BMXD07.s11p", false},
    {"BMX12", L"MMIC 6-26GHz double balanced mxier, S diode", 8, false, 2.25, "BMXD07.s19p", false},
    {"BMX13", L"MMIC 7-26GHz double balanced mxier, H diode", 4, false, 0.5, "BMXD08.s11p", true},
    {"BMX14", L"MMIC 8-32 double balance mixer, H diode", 4, false, 0.6, "BMXD09.s11p", true},
    {"BMX15", L"MMIC 8-32GHz double balanced mixer, L diode", 4, true, 0.6, "BMXD09.s11p", true},
    {"BMX16", L"MMIC 10-44GHz double balanced mixer, H diode", 4, false, 0.5, "BMXD10.s11p", false},
};

const Sheet& SheetOf(const char* name)
{
    for (const Sheet& s : kSheets)
        if (std::string(s.name) == name) return s;
    throw std::logic_error(name);
}

// The diodes' terminals in member order (A first), by the node plans of the data sheets.
std::vector<std::pair<int32_t, int32_t>> DiodeNodes(const Sheet& s)
{
    std::vector<std::pair<int32_t, int32_t>> nodes;
    if (s.diodes == 4) {
        // First terminals from 7 (A) down to 4 (D); BMX04 and BMX06 number the second ones up.
        const bool up = std::string(s.name) == "BMX04" || std::string(s.name) == "BMX06";
        for (int k = 1; k <= 4; ++k) nodes.emplace_back(8 - k, up ? 7 + k : 12 - k);
        return nodes;
    }
    // Eight diodes: first terminals from 11 (A) down to 4 (H); the second ones as listed.
    const std::vector<int32_t> second = std::string(s.name) == "BMX07"
                                            ? std::vector<int32_t>{14, 16, 17, 13, 12, 19, 15, 18}
                                            : std::vector<int32_t>{18, 17, 13, 15, 19, 16, 14, 12};
    for (int k = 1; k <= 8; ++k) nodes.emplace_back(12 - k, second[static_cast<size_t>(k - 1)]);
    return nodes;
}

// The data block's nodes: the external ports, then one pair per diode, first terminal low;
// the pairs in member order with four diodes, in the order E A B F C H G D with eight.
std::vector<int32_t> BlockNodes(const Sheet& s)
{
    std::vector<int32_t> ports = {1, s.crossed ? 3 : 2, s.crossed ? 2 : 3};
    const auto diodes = DiodeNodes(s);
    const std::wstring order = s.diodes == 4 ? L"ABCD" : L"EABFCHGD";
    for (wchar_t letter : order) {
        const auto& [first, second] = diodes[static_cast<size_t>(letter - L'A')];
        ports.push_back(first);
        ports.push_back(second);
    }
    return ports;
}

class BmxTest : public ModelHostTest {};

// ---------------------------------------------------------------------------------------
// The catalogue

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(BmxTest, MixersAttachInTheFixedOrderAndAreRemovedInReverse)
{
    const std::vector<std::wstring> attached = AttachedNames(true);
    ASSERT_EQ(attached.size(), m_Host.Catalogue().size());
    // The sixteen stand together, BMX01 to BMX16, and each record is listed once.
    const auto first = std::find(attached.begin(), attached.end(), L"BMX01");
    ASSERT_NE(first, attached.end());
    ASSERT_GE(attached.end() - first, 16);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(first[k], Numbered(k < 9 ? L"BMX0" : L"BMX", k + 1));
    EXPECT_EQ(std::set<std::wstring>(attached.begin(), attached.end()).size(), attached.size());
    // Nothing failed or asked the user while they attached.
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());
    EXPECT_TRUE(qvnw::MessageBoxes().empty());

    ExpectRemovedInReverse(attached, true);
}
#endif

TEST_F(BmxTest, AReloadedLibraryAttachesTheSameRecordsAgain)
{
    std::vector<std::wstring> before;
    for (const auto& e : m_Host.CatalogueEvents()) before.push_back(e.name);
    Unload();
    m_Host.ClearRecords();
    m_Module = m_Host.Load(QVN_PRODUCT_LIBRARY);
    ASSERT_NE(m_Module, nullptr);
    std::vector<std::wstring> after;
    for (const auto& e : m_Host.CatalogueEvents()) after.push_back(e.name);
    EXPECT_EQ(after, before);
    EXPECT_NE(m_Host.Find(L"BMX16"), nullptr);
}

TEST_F(BmxTest, EveryRecordShowsItsCatalogueValues)
{
    // The host's SDIODE record, whose points every diode entry expands to.
    const HostDiodePoints host = DiodePoints();
    ASSERT_NE(host.record, nullptr);
    ASSERT_GT(host.count, 0);

    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        IKElementRecord3* r = Record(s.name);
        ASSERT_NE(r, nullptr);
        ExpectNameAndCategory(r, s.name, L"Mixers");
        ExpectTexts(r, L"user@example.com", s.description);
        ASSERT_NO_FATAL_FAILURE(ExpectRecordShape(r, 3, 2 * s.diodes, true));
        ExpectInternalNames(r, s.diodes);
        ASSERT_NO_FATAL_FAILURE(ExpectOpPoints(r, s.diodes, host, true, true));
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(BmxTest, IndexChecksReportAndLeaveTheOutValue)
{
    for (const char* name : {"BMX01", "BMX03"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        const int32_t n = 2 * SheetOf(name).diodes;
        const std::wstring last = Numbered(L"_sw_", n / 2);
        ExpectIndexChecks(r, {{1, L"_bt_1"}, {-1, L"_bt_1"}, {2, L"_sw_1"}, {-2, L"_sw_1"}, {n, last.c_str()},
                              {-n, last.c_str()}, {0, nullptr}, {n + 1, nullptr}, {-(n + 1), nullptr},
                              {INT32_MIN, nullptr}, {INT32_MAX, nullptr}});
    }
}

// ---------------------------------------------------------------------------------------
// Creation

TEST_F(BmxTest, ClassFactoryRefusesWithANullModel)
{
    IKElementRecord3* r = Record("BMX05");
    ASSERT_NE(r, nullptr);
    int outer = 0;
    auto* outerUnknown = reinterpret_cast<IUnknown*>(&outer);
    ExpectRefusals(r, {
                          {outerUnknown, qvn::kIID_IKElectModel, CLASS_E_NOAGGREGATION},
                          {outerUnknown, qvn::kIID_IUnknown, CLASS_E_NOAGGREGATION},
                          {nullptr, qvn::kIID_IUnknown, E_NOINTERFACE},
                          {nullptr, qvn::kIID_IKElectModel2, E_NOINTERFACE},
                          {nullptr, qvn::kIID_IKNLAgregateModelEx4, E_NOINTERFACE},
                      });
    // No model was begun: the host made no sub-element for any of them.
    EXPECT_TRUE(m_Leaves.All().empty());

    // Success: one reference, released to zero; two calls give two models.
    ExpectTwoModels(r, 10u);  // four diodes and a block each
}

TEST_F(BmxTest, AnExceptionWhileBuildingGivesFailAndNoModel)
{
    SKIP_UNLESS_HOST_EXCEPTIONS_REACH_THE_LIBRARY();
    IKElementRecord3* r = Record("BMX05");
    ASSERT_NE(r, nullptr);
    enum class Throw { BadAlloc, Runtime, Other };
    for (Throw what : {Throw::BadAlloc, Throw::Runtime, Throw::Other}) {
        SCOPED_TRACE(static_cast<int>(what));
        // The host's third diode fails while the model builds its members.
        int calls = 0;
        standin::LeafModelFactory leaves = m_Leaves.Factory();
        m_Host.SetLeafModelFactory([&](standin::BuiltinRecord& record, REFIID riid, void** out) -> HRESULT {
            if (++calls == 3) {
                if (what == Throw::BadAlloc) throw std::bad_alloc();
                if (what == Throw::Runtime) throw std::runtime_error("the host gave up");
                throw 42;
            }
            return leaves(record, riid, out);
        });
        void* out = &calls;
        EXPECT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out), E_FAIL);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(calls, 3);
        // The members built before the failure gave their sub-element models back.
        EXPECT_EQ(m_Leaves.Referenced(), 0);
        m_Host.SetLeafModelFactory(m_Leaves.Factory());
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());
}

// ---------------------------------------------------------------------------------------
// Each model built, initialised over a sweep and walked

class BmxModelTest : public BmxTest, public ::testing::WithParamInterface<Sheet> {};

TEST_P(BmxModelTest, WritesEveryDiodeAndTheDataBlockAtEveryGridPoint)
{
    const Sheet& s = GetParam();
    const std::vector<double> frequencies = {1e9, 2.5e9, 7e9, 12e9};
    BuiltModel built;
    ASSERT_NO_FATAL_FAILURE(BuildAndWalk(s.name, frequencies, DiodeNodes(s), BlockNodes(s), DataPath(s.file), built));

    // What the leaves captured at their initialisation, diodes in member order.
    const auto formula = FormulaEntries(s);
    DiodeRules rules;
    rules.formula = [&](size_t) { return formula; };
    rules.own = s.lSet ? &kLOnly : &kHOnly;
    rules.shared = &kShared;
    ExpectDiodeValues(built, frequencies.size(), rules);
    // Every write went through the setter of its parameter's kind: no type check failed.
    ExpectCleanRelease(built);
}

INSTANTIATE_TEST_SUITE_P(Mixers, BmxModelTest, ::testing::ValuesIn(kSheets), ModelName());

TEST(BmxFigures, RulesGiveTheDataSheetFigures)
{
    // The figures that the data sheets give for some models, against the rules above.
    struct Golden {
        const char* model;
        int index;
        double value;
    };
    const Golden golden[] = {
        {"BMX14", 1, 5.58e-14},          {"BMX14", 9, 1.32e-14},          {"BMX14", 57, 2.16e-14},
        {"BMX15", 1, 4.949624e-13},      {"BMX15", 6, 5.2032800005704},   {"BMX15", 9, 1.714228e-14},
        {"BMX15", 17, 2.2221881334344},  {"BMX15", 57, 2.3644400000000004e-14},
        {"BMX12", 1, 2.0925000000000002e-13}, {"BMX12", 9, 4.9500000000000004e-14},
        {"BMX12", 57, 8.100000000000001e-14}, {"BMX07", 1, 3.7200000000000003e-13},
        {"BMX16", 1, 4.6500000000000004e-14},
    };
    for (const Golden& g : golden)
        EXPECT_TRUE(SameDouble(FormulaEntries(SheetOf(g.model)).at(g.index), g.value)) << g.model << " " << g.index;
}

TEST_F(BmxTest, HAndLModelsDifferExactlyWhereTheirSetsDo)
{
    // BMX04 (H, s = 2) and BMX05 (L, x = 1) as the host receives them.
    const auto h = DiodeValuesOf("BMX04");
    const auto l = DiodeValuesOf("BMX05");
    ASSERT_FALSE(h.empty());
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(Differ(h.back(), l.back()), kSetsDiffer);
}

// ---------------------------------------------------------------------------------------
// One grid point, call by call (the host sees only the values)

TEST(BmxGridPoint, OneCallWritesMembersInOrderIndicesAscendingEachThroughItsSetter)
{
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        Recorder rec;
        const KSweepIndex at(3, 1);
        qvn::kit::WriteGridPoint(DescriptorOf(s.name), at, rec);

        // 71 writes per diode and two for the block: 286 or 570 in all.
        ASSERT_EQ(rec.writes.size(), static_cast<size_t>(71 * s.diodes + 2));
        const size_t w = ExpectDiodeWrites(rec, static_cast<size_t>(s.diodes), 3, 1);
        ExpectBlockWrites(rec, w, static_cast<size_t>(s.diodes), DataPath(s.file));

        // Another point receives the same doubles; nothing is carried from call to call.
        Recorder again;
        qvn::kit::WriteGridPoint(DescriptorOf(s.name), KSweepIndex(0, 0), again);
        ASSERT_NO_FATAL_FAILURE(ExpectSameWrites(again, rec));
    }
}

}  // namespace
