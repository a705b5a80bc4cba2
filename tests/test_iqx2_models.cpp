// The IQ mixers IQX09 to IQX16: their netlists worked out here from the data sheets' rules
// and checked as invariants, the data sheets' figures, and the product library as the host
// sees it: the records in their catalogue places, every catalogue value, the index checks and
// the class factory, and each model built, initialised over a sweep and walked, with what the
// host's leaf models captured of every diode and data-block parameter at every grid point.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model_fixture.h"
#include "models/kit/catalogue.h"
#include "models/kit/descriptor.h"
#include "models/kit/diode_sets.h"

namespace {

using namespace modeltest;
using qvn::kit::ModelDescriptor;

std::wstring Letter(int k) { return std::wstring(1, static_cast<wchar_t>(L'A' + k)); }

// How each model's diodes sit on its nodes, as the data sheets give it.
enum class Net {
    H20,  // first terminals 12 (A) down to 5 (H), the second ones listed
    L20,  // diode k from 13 - k to 12 + k
    D16,  // sixteen diodes, diode k from 21 - k to 20 + k
    H27,  // first terminals 19 (A) down to 12 (H), the second ones listed
    L27,  // diode k from 20 - k to 19 + k
};

struct Sheet {
    const char* name;
    const wchar_t* symbol;
    const wchar_t* description;
    Net net;
    bool lSet;        // SDiode71L with size x, else SDiode71H with scale s
    double constant;  // s or x
    const char* file;
    // The block's ports after the external ones: a capital is a diode's first terminal, a
    // small letter its second, '.' a port on the next of the nodes 11 down to 5 that only the
    // block touches.
    const char* ports;
};

const Sheet kSheets[] = {
    {"IQX09", L"IQ Mixer", L"MMIC 10-37GHz IQ mixer, H diode", Net::H20, false, 0.5, "IQXD05.s20p",
     "DdAaBbFfGgHhEeCc"},
    {"IQX10", L"IQ user@example.com", L"MMIC 10-37GHz IQ mixer, S diode", Net::D16, false, 1.0, "IQXD06.s36p",
     "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPp"},
    {"IQX11", L"IQ user@example.com", L"MMIC 10-40GHz IQ mixer, L diode", Net::L20, true, 0.5, "IQXD05.s20p",
     "AaBbCcDdEeFfGgHh"},
    {"IQX12", L"IQ user@example.com", L"MMIC 18-65GHz IQ mixer, H diode", Net::H20, false, 0.55, "IQXD07.s20p",
     "DdAaBbFfGgHhEeCc"},
    {"IQX13", L"IQ user@example.com", L"MMIC 18-65GHz IQ mixer, L diode", Net::L20, true, 0.55, "IQXD07.s20p",
     "AaBbCcDdEeFfGgHh"},
    {"IQX14", L"IQ user@example.com", L"MMIC 18-65GHz IQ mixer, S diode", Net::D16, false, 1.1, "IQXD07.s36p",
     "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPp"},
    {"IQX15", L"IQ user@example.com", L"MMIC 40-110 IQ mixer, H diode", Net::H27, false, 0.1875, "IQXD08.s20p",
     "D.......FfGgHhEeCc"},
    {"IQX16", L"IQ user@example.com", L"MMIC 40-110GHz IQ mixer, L diode", Net::L27, true, 0.1875, "IQXD08.s20p",
     "A.......DdEeFfGgHh"},
};

void PrintTo(const Sheet& s, std::ostream* os) { *os << s.name; }

const Sheet& SheetOf(std::string_view name)
{
    for (const Sheet& s : kSheets)
        if (name == s.name) return s;
    throw std::logic_error(std::string(name));
}

int Diodes(const Sheet& s) { return s.net == Net::D16 ? 16 : 8; }
int32_t Nodes(const Sheet& s) { return s.net == Net::D16 ? 36 : s.net == Net::H27 || s.net == Net::L27 ? 27 : 20; }

std::vector<std::pair<int32_t, int32_t>> DiodeNodes(const Sheet& s)
{
    static const int32_t kH20Second[] = {19, 18, 17, 20, 16, 13, 14, 15};
    static const int32_t kH27Second[] = {26, 25, 24, 27, 23, 20, 21, 22};
    std::vector<std::pair<int32_t, int32_t>> nodes;
    for (int k = 1; k <= Diodes(s); ++k) {
        const auto i = static_cast<size_t>(k - 1);
        switch (s.net) {
        case Net::H20: nodes.emplace_back(13 - k, kH20Second[i]); break;
        case Net::L20: nodes.emplace_back(13 - k, 12 + k); break;
        case Net::D16: nodes.emplace_back(21 - k, 20 + k); break;
        case Net::H27: nodes.emplace_back(20 - k, kH27Second[i]); break;
        case Net::L27: nodes.emplace_back(20 - k, 19 + k); break;
        }
    }
    return nodes;
}

std::vector<int32_t> BlockNodes(const Sheet& s)
{
    std::vector<int32_t> ports = {1, 2, 3, 4};
    const auto diodes = DiodeNodes(s);
    int32_t loose = 11;
    for (const char c : std::string_view(s.ports)) {
        if (c == '.') ports.push_back(loose--);
        else if (c >= 'A' && c <= 'P') ports.push_back(diodes[static_cast<size_t>(c - 'A')].first);
        else ports.push_back(diodes[static_cast<size_t>(c - 'a')].second);
    }
    return ports;
}

// A few constants of the sets, to see which set a diode received.
const std::map<int, double> kHSpots = {{7, 1.15}, {15, 0.5}, {17, 6.0}, {23, 298.15}};
const std::map<int, double> kLSpots = {{7, 1.35}, {15, 500.0}, {23, 298.15}};

// ---------------------------------------------------------------------------------------
// The netlists and figures

using Iqx2Data = ::testing::TestWithParam<Sheet>;

TEST_P(Iqx2Data, NetlistTouchesTheNodesTheDataSheetSays)
{
    const Sheet& s = GetParam();
    const ModelDescriptor& d = DescriptorOf(s.name);
    ASSERT_EQ(d.nodes, Nodes(s));
    std::map<int32_t, int> terminals, ports;
    for (const auto& m : d.members) {
        if (m.kind == qvn::kit::MemberKind::Subckt) {
            for (int32_t n : m.nodeArray) ++ports[n];
            continue;
        }
        for (size_t i = 0; i < m.nodes.size(); ++i)
            if (i < 2) ++terminals[m.nodes[i]];
            else EXPECT_EQ(m.nodes[i], qvn::kit::kNoNode) << m.name;
    }
    std::set<int32_t> single;
    for (int32_t n = 1; n <= d.nodes; ++n) {
        SCOPED_TRACE("node " + std::to_string(n));
        EXPECT_LE(terminals[n], 1);
        EXPECT_LE(ports[n], 1);
        EXPECT_GE(terminals[n] + ports[n], 1);  // every node is used
        if (n <= 4) {
            EXPECT_EQ(ports[n], 1);
            EXPECT_EQ(terminals[n], 0);
        }
        if (n > 4 && terminals[n] + ports[n] == 1) single.insert(n);
    }
    for (const auto* used : {&terminals, &ports})
        for (const auto& [n, count] : *used) EXPECT_TRUE(n >= 1 && n <= d.nodes) << n;

    // The 27-node nets leave some internal nodes to one element; the others join a terminal
    // to a port.
    std::set<int32_t> loners;
    if (s.net == Net::H27) loners = {5, 6, 7, 8, 9, 10, 11, 18, 19, 25, 26, 27};
    if (s.net == Net::L27) loners = {5, 6, 7, 8, 9, 10, 11, 17, 18, 20, 21, 22};
    EXPECT_EQ(single, loners);
}

TEST_P(Iqx2Data, TablesNameEveryDiodeInMemberOrder)
{
    const Sheet& s = GetParam();
    const ModelDescriptor& d = DescriptorOf(s.name);
    const auto n = static_cast<size_t>(Diodes(s));
    ASSERT_EQ(d.members.size(), n + 1);
    ASSERT_EQ(d.subElements.size(), n);
    ASSERT_EQ(d.internalNames.size(), 2 * n + 1);
    EXPECT_EQ(d.internalNames[0], nullptr);
    for (size_t k = 0; k < n; ++k) {
        const std::wstring diode = Letter(static_cast<int>(k)) + L"^SDIODE";
        EXPECT_EQ(d.members[k].name, diode);
        EXPECT_EQ(d.subElements[k], diode);
        EXPECT_EQ(d.internalNames[2 * k + 1], L"_bt_" + std::to_wstring(k + 1));
        EXPECT_EQ(d.internalNames[2 * k + 2], L"_sw_" + std::to_wstring(k + 1));
    }
    EXPECT_EQ(std::wstring_view(d.members.back().name), L"SUBCKT");
    // The block's port count: the file's own, but 22 on the 27-node nets' 20-port file.
    const std::string_view file = s.file;
    const size_t filePorts = static_cast<size_t>(std::stoi(std::string(file.substr(file.rfind(".s") + 2))));
    EXPECT_EQ(d.members.back().nodeArray.size(), Nodes(s) == 27 ? 22u : filePorts);
}

INSTANTIATE_TEST_SUITE_P(Models, Iqx2Data, ::testing::ValuesIn(kSheets), ModelName());

TEST(Iqx2Figures, RulesGiveTheDataSheetFiguresToTheLastBit)
{
    struct Golden {
        const char* model;
        int index;
        double value;
    };
    const Golden golden[] = {
        {"IQX11", 1, 4.079e-13},          {"IQX11", 6, 5.8900000002374995},
        {"IQX11", 9, 1.4980000000000003e-14}, {"IQX11", 17, 2.2967000001},
        {"IQX11", 57, 2.1018750000000003e-14}, {"IQX13", 1, 4.50621675e-13},
        {"IQX14", 1, 1.0230000000000002e-13}, {"IQX14", 9, 2.4200000000000004e-14},
        {"IQX14", 57, 3.96e-14},          {"IQX15", 1, 1.74375e-14},
        {"IQX09", 9, 1.1e-14},            {"IQX12", 6, 3.0},
    };
    for (const Golden& g : golden) {
        SCOPED_TRACE(std::string(g.model) + " " + std::to_string(g.index));
        EXPECT_TRUE(SameDouble(FormulaEntries(SheetOf(g.model)).at(g.index), g.value));
        const auto values = qvn::kit::EvaluateDiodeUse(DescriptorOf(g.model).diodeUses[0]);
        EXPECT_TRUE(SameDouble(values.values[static_cast<size_t>(g.index - 1)], g.value));
    }
    // The coefficient folded with 1e-15 first lands on a neighbouring double.
    EXPECT_FALSE(SameDouble(FormulaEntries(SheetOf("IQX14")).at(57), 1.1 * (36.0 * 1e-15)));
    EXPECT_TRUE(SameDouble(1.1 * (36.0 * 1e-15), 3.960000000000001e-14));
}

TEST(Iqx2Figures, RulesGiveTheDataSheetsRoundedFigures)
{
    // Figures that the data sheets give to a few digits only.
    struct Rounded {
        const char* model;
        int index;
        double value;
        double digits;
    };
    const Rounded rounded[] = {
        {"IQX09", 1, 4.65e-14, 3},         {"IQX09", 57, 1.8e-14, 3},         {"IQX12", 1, 5.115e-14, 4},
        {"IQX12", 9, 1.21e-14, 4},         {"IQX12", 57, 1.98e-14, 4},        {"IQX13", 6, 5.536570893, 10},
        {"IQX13", 9, 1.605407875e-14, 10}, {"IQX13", 17, 2.259174770, 10},    {"IQX13", 57, 2.230598125e-14, 10},
        {"IQX16", 1, 1.76571e-13, 6},      {"IQX16", 6, 8.58734, 6},          {"IQX16", 9, 8.61361e-15, 6},
        {"IQX16", 17, 2.54387, 6},         {"IQX16", 57, 1.42291e-14, 6},
    };
    for (const Rounded& r : rounded) {
        const double v = FormulaEntries(SheetOf(r.model)).at(r.index);
        EXPECT_NEAR(v / r.value, 1.0, 0.5 * std::pow(10.0, 1.0 - r.digits)) << r.model << " " << r.index;
    }
}

// ---------------------------------------------------------------------------------------
// One grid point, call by call (the host sees only the values)

TEST(Iqx2GridPoint, OneCallWritesEveryDiodeInMemberOrderThenTheBlock)
{
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        Recorder rec;
        qvn::kit::WriteGridPoint(DescriptorOf(s.name), KSweepIndex(2, 1), rec);
        const auto diodes = static_cast<size_t>(Diodes(s));
        // 570 writes with eight diodes, 1,138 with sixteen.
        ASSERT_EQ(rec.writes.size(), diodes == 16 ? 1138u : 570u);
        const size_t w = ExpectDiodeWrites(rec, diodes, 2, 1);
        for (size_t i = 0; i < w; ++i) EXPECT_TRUE(SameDouble(rec.writes[i].value, rec.writes[i % 71].value));  // as diode A
        ExpectBlockWrites(rec, w, diodes, DataPath(s.file));
        EXPECT_EQ(rec.writes[w + 1].at.i, 2);

        // The same point again gives the same doubles: nothing is carried between calls.
        Recorder again;
        qvn::kit::WriteGridPoint(DescriptorOf(s.name), KSweepIndex(2, 1), again);
        ASSERT_NO_FATAL_FAILURE(ExpectSameWrites(again, rec));
    }
}

// ---------------------------------------------------------------------------------------
// The product library in the stand-in host

class Iqx2Test : public ModelHostTest {};

TEST_F(Iqx2Test, RecordsAttachInTheirCataloguePlaces)
{
    const std::vector<std::wstring> attached = AttachedNames(false);
    // Whatever else is present, the records come in catalogue order, the eight together.
    int32_t last = -1;
    for (const std::wstring& name : attached) {
        const int32_t at = qvn::kit::CatalogueIndex(name);
        EXPECT_GT(at, last) << std::string(name.begin(), name.end());
        last = at;
    }
    const auto first = std::find(attached.begin(), attached.end(), L"IQX09");
    ASSERT_NE(first, attached.end());
    ASSERT_GE(attached.end() - first, 8);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(first[k], Wide(kSheets[k].name));
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"IQX09"), qvn::kit::CatalogueIndex(L"IQX08") + 1);
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());
}

TEST_F(Iqx2Test, EveryRecordShowsItsCatalogueValues)
{
    const HostDiodePoints host = DiodePoints();
    ASSERT_NE(host.record, nullptr);
    ASSERT_GT(host.count, 0);

    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        IKElementRecord3* r = Record(s.name);
        ASSERT_NE(r, nullptr);
        const int diodes = Diodes(s);
        ExpectNameAndCategory(r, s.name, L"IQ Mixers");
        ExpectTexts(r, s.symbol, s.description);
        ASSERT_NO_FATAL_FAILURE(ExpectRecordShape(r, 4, 2 * diodes, false));
        ExpectInternalNames(r, diodes);
        ASSERT_NO_FATAL_FAILURE(ExpectOpPoints(r, diodes, host, false, false));
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(Iqx2Test, IndexChecksReportAndLeaveTheOutValue)
{
    for (const char* name : {"IQX16", "IQX14"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        const int32_t n = 2 * Diodes(SheetOf(name));
        const std::wstring last = Numbered(L"_sw_", n / 2);
        const std::wstring lastBt = Numbered(L"_bt_", n / 2);
        ExpectIndexChecks(r, {{1, L"_bt_1"},        {-1, L"_bt_1"},         {-3, L"_bt_2"},     {-5, L"_bt_3"},
                              {n, last.c_str()},    {-n, last.c_str()},     {n - 1, lastBt.c_str()},
                              {1 - n, lastBt.c_str()}, {0, nullptr},        {n + 1, nullptr},   {-(n + 1), nullptr},
                              {INT32_MIN, nullptr}, {INT32_MAX, nullptr}});
    }
}

TEST_F(Iqx2Test, ClassFactoryGivesOneModelPerCallAndRefusesOtherRequests)
{
    IKElementRecord3* r = Record("IQX10");
    ASSERT_NE(r, nullptr);
    int outer = 0;
    auto* outerUnknown = reinterpret_cast<IUnknown*>(&outer);
    ExpectRefusals(r, {
                          {outerUnknown, qvn::kIID_IKElectModel, CLASS_E_NOAGGREGATION},
                          {nullptr, qvn::kIID_IUnknown, E_NOINTERFACE},
                          {nullptr, qvn::kIID_IKElectModel2, E_NOINTERFACE},
                      });
    EXPECT_TRUE(m_Leaves.All().empty());

    ExpectTwoModels(r, 34u);  // sixteen diodes and a block each
}

class Iqx2ModelTest : public Iqx2Test, public ::testing::WithParamInterface<Sheet> {};

TEST_P(Iqx2ModelTest, WritesEveryDiodeAndTheDataBlockAtEveryGridPoint)
{
    const Sheet& s = GetParam();
    const std::vector<double> frequencies = {10e9, 24e9, 37e9, 65e9, 110e9};
    BuiltModel built;
    ASSERT_NO_FATAL_FAILURE(BuildAndWalk(s.name, frequencies, DiodeNodes(s), BlockNodes(s), DataPath(s.file), built));

    // What the leaves captured at their initialisation, diodes in member order.
    const auto formula = FormulaEntries(s);
    DiodeRules rules;
    rules.formula = [&](size_t) { return formula; };
    rules.own = s.lSet ? &kLSpots : &kHSpots;
    rules.markers = false;
    ExpectDiodeValues(built, frequencies.size(), rules);
    ExpectCleanRelease(built);
}

INSTANTIATE_TEST_SUITE_P(Models, Iqx2ModelTest, ::testing::ValuesIn(kSheets), ModelName());

}  // namespace
