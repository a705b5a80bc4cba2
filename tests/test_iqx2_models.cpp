// The IQ mixers IQX09 to IQX16: their netlists worked out here from the data sheets' rules
// and checked as invariants, the data sheets' figures, and the product library as the host
// sees it: the records in their catalogue places, every catalogue value, the index checks and
// the class factory, and each model built, initialised over a sweep and walked, with what the
// host's leaf models captured of every diode and data-block parameter at every grid point.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components.h"
#include "host_element.h"
#include "host_params.h"
#include "leaf_models.h"
#include "models/kit/catalogue.h"
#include "models/kit/descriptor.h"
#include "models/kit/diode_sets.h"
#include "models/kit/model.h"
#include "qvn/aggregate.h"
#include "qvn/model.h"
#include "standin.h"

namespace {

using qvn::kit::ModelDescriptor;

::testing::AssertionResult SameDouble(double actual, double expected)
{
    if (std::bit_cast<uint64_t>(actual) == std::bit_cast<uint64_t>(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected << std::defaultfloat
                                         << " (" << actual << ")";
}

std::wstring Text(const wchar_t* p) { return p ? p : L"<null>"; }
std::wstring Wide(std::string_view text) { return std::wstring(text.begin(), text.end()); }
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

// The value-dependent entries: the product with s first and 1e-15 last; the cubic from its
// cubic term on, the powers through pow.
double Cubic(double x, double c3, double c2, double c1, double c0)
{
    double t = std::pow(x, 3.0) * c3 + std::pow(x, 2.0) * c2;
    t = t + c1 * x;
    return t + c0;
}

std::map<int, double> FormulaEntries(const Sheet& s)
{
    const double v = s.constant;
    if (!s.lSet) return {{1, (v * 93.0) * 1e-15}, {6, 3.0}, {9, (v * 22.0) * 1e-15}, {57, (v * 36.0) * 1e-15}};
    return {
        {1, Cubic(v, 21.4, 288.5, 533.8, 66.2) * 1e-15},
        {6, Cubic(v, -0.6880952381, 5.163, -11.92033333, 10.64542857)},
        {9, Cubic(v, -0.57, 3.765, 18.0, 5.11) * 1e-15},
        {17, Cubic(v, -0.0092714286, 0.1230166667, -0.872, 2.703104762)},
        {57, Cubic(v, -2.05, 13.62, 13.14, 11.3) * 1e-15},
    };
}

// A few constants of the sets, to see which set a diode received.
const std::map<int, double> kHSpots = {{7, 1.15}, {15, 0.5}, {17, 6.0}, {23, 298.15}};
const std::map<int, double> kLSpots = {{7, 1.35}, {15, 500.0}, {23, 298.15}};
const std::set<int> kIntegerIndices = {31, 32, 33, 34, 48, 58, 59};

const ModelDescriptor& DescriptorOf(std::string_view name)
{
    using namespace qvn::kit;
    const std::pair<std::string_view, const ModelDescriptor*> models[] = {
        {"IQX09", &kIQX09}, {"IQX10", &kIQX10}, {"IQX11", &kIQX11}, {"IQX12", &kIQX12},
        {"IQX13", &kIQX13}, {"IQX14", &kIQX14}, {"IQX15", &kIQX15}, {"IQX16", &kIQX16},
    };
    for (const auto& [n, d] : models)
        if (n == name) return *d;
    throw std::logic_error(std::string(name));
}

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

INSTANTIATE_TEST_SUITE_P(Models, Iqx2Data, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<Sheet>& info) { return std::string(info.param.name); });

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

struct Recorder {
    struct Write {
        size_t member;
        int32_t index;
        char setter;  // 'r' real, 'i' integer, 't' text
        int32_t i, j;
        double value;
        std::wstring text;
    };
    std::vector<Write> writes;
    void Real(size_t m, int32_t k, const KSweepIndex& at, double v) { writes.push_back({m, k, 'r', at.i, at.j, v, {}}); }
    void Integer(size_t m, int32_t k, const KSweepIndex& at, double v)
    {
        writes.push_back({m, k, 'i', at.i, at.j, v, {}});
    }
    void Text(size_t m, int32_t k, const std::wstring& t) { writes.push_back({m, k, 't', -1, -1, 0.0, t}); }
};

TEST(Iqx2GridPoint, OneCallWritesEveryDiodeInMemberOrderThenTheBlock)
{
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        Recorder rec;
        qvn::kit::WriteGridPoint(DescriptorOf(s.name), KSweepIndex(2, 1), rec);
        const auto diodes = static_cast<size_t>(Diodes(s));
        // 570 writes with eight diodes, 1,138 with sixteen.
        ASSERT_EQ(rec.writes.size(), diodes == 16 ? 1138u : 570u);
        size_t w = 0;
        for (size_t m = 0; m < diodes; ++m)
            for (int32_t k = 1; k <= 71; ++k, ++w) {
                const auto& x = rec.writes[w];
                EXPECT_EQ(x.member, m);
                EXPECT_EQ(x.index, k);
                EXPECT_EQ(x.setter, kIntegerIndices.count(k) ? 'i' : 'r') << k;
                EXPECT_EQ(x.i, 2);
                EXPECT_EQ(x.j, 1);
                EXPECT_TRUE(SameDouble(x.value, rec.writes[w % 71].value));  // as diode A
            }
        const auto& path = rec.writes[w];
        EXPECT_EQ(path.member, diodes);
        EXPECT_EQ(path.index, 1);
        EXPECT_EQ(path.setter, 't');
        EXPECT_EQ(path.text, L"$DLLDIR/../Model_Data/" + Wide(s.file) + L"\\");
        const auto& scale = rec.writes[w + 1];
        EXPECT_EQ(scale.member, diodes);
        EXPECT_EQ(scale.index, 2);
        EXPECT_EQ(scale.setter, 'r');
        EXPECT_EQ(scale.i, 2);
        EXPECT_TRUE(SameDouble(scale.value, 1.0));

        // The same point again gives the same doubles: nothing is carried between calls.
        Recorder again;
        qvn::kit::WriteGridPoint(DescriptorOf(s.name), KSweepIndex(2, 1), again);
        ASSERT_EQ(again.writes.size(), rec.writes.size());
        for (size_t i = 0; i < rec.writes.size(); ++i) EXPECT_TRUE(SameDouble(again.writes[i].value, rec.writes[i].value));
    }
}

// ---------------------------------------------------------------------------------------
// The product library in the stand-in host

using standin::ComponentName;
using standin::ComponentNodes;
using standin::Query;

class Iqx2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Host.SetLeafModelFactory(m_Leaves.Factory());
        m_Module = m_Host.Load(QVN_PRODUCT_LIBRARY);
        ASSERT_NE(m_Module, nullptr);
        m_Params.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X1");
    }
    void TearDown() override
    {
        if (m_Module) m_Host.Unload(m_Module);
    }

    IKElementRecord3* Record(const char* name)
    {
        IKElementRecord* r = m_Host.Find(Wide(name));
        EXPECT_NE(r, nullptr) << name;
        return r ? Query<IKElementRecord3>(r, qvn::kIID_IKElementRecord3) : nullptr;
    }

    int AssertsAt(int line) const
    {
        int n = 0;
        for (const auto& a : m_Host.Asserts()) n += a.text == "bValidIndex" && a.line == line && a.kind == "PF";
        return n;
    }

    standin::LeafModels m_Leaves;  // outlives the host, which makes leaves through it
    standin::Host m_Host;
    standin::HostElement m_Element;
    standin::HostParamList m_Params;
    HMODULE m_Module = nullptr;
};

TEST_F(Iqx2Test, RecordsAttachInTheirCataloguePlaces)
{
    std::vector<std::wstring> attached;
    for (const auto& e : m_Host.CatalogueEvents()) attached.push_back(e.name);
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
    IKElementRecord3* sdiode = Query<IKElementRecord3>(m_Host.Find(L"SDIODE"), qvn::kIID_IKElementRecord3);
    ASSERT_NE(sdiode, nullptr);
    int32_t diodePoints = 0;
    ASSERT_EQ(sdiode->GetNumbOpPoints(&diodePoints), S_OK);
    ASSERT_GT(diodePoints, 0);
    const wchar_t* firstPoint = nullptr;
    sdiode->GetOpPointName(0, &firstPoint);

    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        IKElementRecord3* r = Record(s.name);
        ASSERT_NE(r, nullptr);
        const int diodes = Diodes(s);
        const wchar_t* text = nullptr;
        int32_t v = -1, w = -1;

        EXPECT_EQ(r->GetName(&text), S_OK);
        EXPECT_EQ(Text(text), Wide(s.name));
        const std::wstring levels[6] = {L"Tovel", L"MMIC", L"IQ Mixers", Wide(s.name), L"", L""};
        for (int level = 0; level < 6; ++level) {
            EXPECT_EQ(r->GetCategory(level, &text), S_OK);
            EXPECT_EQ(Text(text), levels[level]) << level;
        }
        EXPECT_EQ(r->GetCategoryDepth(&v), S_OK);
        EXPECT_EQ(v, 3);
        const std::pair<HRESULT (QVN_STDCALL IKElementRecord::*)(const wchar_t**), std::wstring> texts[] = {
            {&IKElementRecord::GetSymbolName, s.symbol},
            {&IKElementRecord::GetDescription, s.description},
            {&IKElementRecord::GetVendor, L"Tovel Ruvivover"},
        };
        for (const auto& [getter, expected] : texts) {
            text = nullptr;
            EXPECT_EQ((r->*getter)(&text), S_OK);
            EXPECT_EQ(Text(text), expected);
        }
        EXPECT_EQ(r->GetComment(&text), S_OK);
        EXPECT_EQ(Text(text), L"");

        const std::pair<HRESULT (QVN_STDCALL IKElementRecord::*)(int32_t*), int32_t> counts[] = {
            {&IKElementRecord::GetNumbNodes, 4},     {&IKElementRecord::GetElementType, 6},
            {&IKElementRecord::GetElementFlags, 4},  {&IKElementRecord::GetAuxKind, 4},
            {&IKElementRecord::GetAuxValue, 1},      {&IKElementRecord::GetNumbParamDefs, 1},
            {&IKElementRecord::GetNumbInternalNames, 2 * diodes},
        };
        for (const auto& [getter, expected] : counts) {
            v = -1;
            EXPECT_EQ((r->*getter)(&v), S_OK);
            EXPECT_EQ(v, expected);
        }
        EXPECT_EQ(r->GetAuxPair(&v, &w), S_OK);
        EXPECT_EQ(v, 0);
        EXPECT_EQ(w, 0);

        IKParamDef* def = nullptr;
        ASSERT_EQ(r->GetParamDef(0, &def), S_OK);
        ASSERT_NE(def, nullptr);
        def->GetName(&text);
        EXPECT_EQ(Text(text), L"ID");
        def->GetDefault(&text);
        EXPECT_EQ(Text(text), L"X");
        def->GetDescription(&text);
        EXPECT_EQ(Text(text), L"Element ID");
        def->GetType(&v);
        EXPECT_EQ(v, IKParamDef::ElementName);
        def->GetUnitType(&v);
        EXPECT_EQ(v, 16);

        for (int k = 1; k <= diodes; ++k) {
            EXPECT_EQ(r->GetInternalName(2 * k - 1, &text), S_OK);
            EXPECT_EQ(Text(text), L"_bt_" + std::to_wstring(k));
            EXPECT_EQ(r->GetInternalName(2 * k, &text), S_OK);
            EXPECT_EQ(Text(text), L"_sw_" + std::to_wstring(k));
        }

        // The diodes in letter order, then each one's points through the host's record.
        int32_t n = -1;
        ASSERT_EQ(r->GetNumbOpPoints(&n), S_OK);
        ASSERT_EQ(n, diodes * (1 + diodePoints));
        for (int k = 0; k < diodes; ++k) {
            EXPECT_EQ(r->GetOpPointName(k, &text), S_OK);
            EXPECT_EQ(Text(text), Letter(k) + L"^SDIODE");
            EXPECT_EQ(r->GetOpPointFlags(k, &v), S_OK);
            EXPECT_EQ(v, 8);
            EXPECT_EQ(r->GetOpPointName(diodes + k * diodePoints, &text), S_OK);
            EXPECT_EQ(Text(text), Letter(k) + L"." + Text(firstPoint));
        }
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(Iqx2Test, IndexChecksReportAndLeaveTheOutValue)
{
    const wchar_t kSentinel[] = L"untouched";
    for (const char* name : {"IQX16", "IQX14"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        const int32_t n = 2 * Diodes(SheetOf(name));
        const std::wstring last = L"_sw_" + std::to_wstring(n / 2);
        const std::wstring lastBt = L"_bt_" + std::to_wstring(n / 2);
        struct Case {
            int32_t index;
            const wchar_t* expected;  // null: refused
        };
        const Case cases[] = {{1, L"_bt_1"},        {-1, L"_bt_1"},         {-3, L"_bt_2"},     {-5, L"_bt_3"},
                              {n, last.c_str()},    {-n, last.c_str()},     {n - 1, lastBt.c_str()},
                              {1 - n, lastBt.c_str()}, {0, nullptr},        {n + 1, nullptr},   {-(n + 1), nullptr},
                              {INT32_MIN, nullptr}, {INT32_MAX, nullptr}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index);
            m_Host.ClearRecords();
            const wchar_t* out = kSentinel;
            const HRESULT hr = r->GetInternalName(c.index, &out);
            if (c.expected) {
                EXPECT_EQ(hr, S_OK);
                EXPECT_EQ(Text(out), c.expected);
                EXPECT_TRUE(m_Host.Asserts().empty());
            } else {
                EXPECT_EQ(hr, E_INVALIDARG);
                EXPECT_EQ(out, kSentinel);
                EXPECT_EQ(AssertsAt(238), 1);
                EXPECT_EQ(m_Host.Asserts().size(), 1u);
            }
        }
        for (int32_t index : {1, -1, INT32_MIN}) {
            SCOPED_TRACE(index);
            m_Host.ClearRecords();
            IKParamDef* sentinel = reinterpret_cast<IKParamDef*>(r);
            IKParamDef* def = sentinel;
            EXPECT_EQ(r->GetParamDef(index, &def), E_INVALIDARG);
            EXPECT_EQ(def, sentinel);
            EXPECT_EQ(AssertsAt(216), 1);
            EXPECT_EQ(m_Host.Asserts().size(), 1u);
        }
    }
}

TEST_F(Iqx2Test, ClassFactoryGivesOneModelPerCallAndRefusesOtherRequests)
{
    IKElementRecord3* r = Record("IQX10");
    ASSERT_NE(r, nullptr);
    int outer = 0;
    auto* outerUnknown = reinterpret_cast<IUnknown*>(&outer);
    struct Case {
        IUnknown* outer;
        GUID iid;
        HRESULT expected;
    };
    const Case cases[] = {
        {outerUnknown, qvn::kIID_IKElectModel, CLASS_E_NOAGGREGATION},
        {nullptr, qvn::kIID_IUnknown, E_NOINTERFACE},
        {nullptr, qvn::kIID_IKElectModel2, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        void* out = &outer;
        EXPECT_EQ(r->CreateInstance(c.outer, c.iid, &out), c.expected);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_TRUE(m_Leaves.All().empty());

    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &a), S_OK);
    ASSERT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &b), S_OK);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(m_Leaves.All().size(), 34u);  // sixteen diodes and a block each
    EXPECT_EQ(static_cast<IKElectModel*>(a)->Release(), 0u);
    EXPECT_EQ(static_cast<IKElectModel*>(b)->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

class Iqx2ModelTest : public Iqx2Test, public ::testing::WithParamInterface<Sheet> {};

TEST_P(Iqx2ModelTest, WritesEveryDiodeAndTheDataBlockAtEveryGridPoint)
{
    const Sheet& s = GetParam();
    IKElementRecord3* r = Record(s.name);
    ASSERT_NE(r, nullptr);
    void* out = nullptr;
    ASSERT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out), S_OK);
    auto* model = static_cast<IKElectModel*>(out);
    auto* aggregate = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_EQ(aggregate->InitStructure(&m_Params), S_OK);
    const std::vector<double> frequencies = {10e9, 24e9, 37e9, 65e9, 110e9};
    const auto sweep = standin::MakeSweep(frequencies);
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);

    // The walk meets the data block first, then the diodes from the last declared to A.
    const int diodes = Diodes(s);
    std::vector<IKModelComponent*> walk;
    IKModelComponent* c = nullptr;
    while (aggregate->GetNextTopLevel(&c) == S_OK && c) walk.push_back(c);
    ASSERT_EQ(walk.size(), static_cast<size_t>(diodes + 1));
    EXPECT_EQ(ComponentName(walk[0]), L"SUBCKT");
    EXPECT_EQ(ComponentNodes(walk[0]), BlockNodes(s));
    const auto diodeNodes = DiodeNodes(s);
    for (int k = 0; k < diodes; ++k) {
        IKModelComponent* diode = walk[static_cast<size_t>(diodes - k)];
        EXPECT_EQ(ComponentName(diode), L"SDIODE");
        const auto& [first, second] = diodeNodes[static_cast<size_t>(k)];
        EXPECT_EQ(ComponentNodes(diode), (std::vector<int32_t>{first, second})) << "diode " << k + 1;
    }

    // What the leaves captured at their initialisation, diodes in member order.
    const auto leaves = m_Leaves.OfElement(L"SDIODE");
    const auto blocks = m_Leaves.OfElement(L"SUBCKT");
    ASSERT_EQ(leaves.size(), static_cast<size_t>(diodes));
    ASSERT_EQ(blocks.size(), 1u);
    const size_t points = frequencies.size();

    const standin::Capture& block = blocks[0]->Captures().back();
    ASSERT_EQ(block.params.size(), 3u);
    EXPECT_EQ(block.params[1].text, L"$DLLDIR/../Model_Data/" + Wide(s.file) + L"\\");
    ASSERT_EQ(block.params[2].reals.size(), points);
    for (double v : block.params[2].reals) EXPECT_TRUE(SameDouble(v, 1.0));

    const auto formula = FormulaEntries(s);
    const auto& spots = s.lSet ? kLSpots : kHSpots;
    const auto& inA = leaves[0]->Captures().back();
    for (size_t d = 0; d < leaves.size(); ++d) {
        SCOPED_TRACE("diode " + std::to_string(d + 1));
        const standin::Capture& cap = leaves[d]->Captures().back();
        ASSERT_EQ(cap.points1, static_cast<int32_t>(points));
        ASSERT_EQ(cap.params.size(), 72u);
        for (int k = 1; k <= 71; ++k) {
            SCOPED_TRACE("index " + std::to_string(k));
            const auto& values = cap.params[static_cast<size_t>(k)].reals;
            ASSERT_EQ(values.size(), points);
            for (size_t p = 0; p < points; ++p) {
                EXPECT_TRUE(SameDouble(values[p], values[0]));
                EXPECT_TRUE(SameDouble(values[p], inA.params[static_cast<size_t>(k)].reals[p]));
            }
            if (const auto f = formula.find(k); f != formula.end()) {
                EXPECT_TRUE(SameDouble(values[0], f->second));
            } else if (const auto spot = spots.find(k); spot != spots.end()) {
                EXPECT_TRUE(SameDouble(values[0], spot->second));
            }
            if (kIntegerIndices.count(k)) {
                EXPECT_TRUE(SameDouble(values[0], k == 48 ? 1.0 : 0.0));
            }
        }
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());

    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

INSTANTIATE_TEST_SUITE_P(Models, Iqx2ModelTest, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<Sheet>& info) { return std::string(info.param.name); });

}  // namespace
