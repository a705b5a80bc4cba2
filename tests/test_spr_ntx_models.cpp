// The spur terminators SPR01 to SPR06 and the nonlinear transmission lines NTX01 and NTX02 of
// the product library as the host sees them: their records in their catalogue places with
// every catalogue value, the index checks and the class factory; each model built,
// initialised over a sweep and walked, with every diode and data-block value the host's leaf
// models captured checked against rules worked out here and the data sheets' figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "components.h"
#include "host_element.h"
#include "host_params.h"
#include "leaf_models.h"
#include "models/kit/catalogue.h"
#include "models/kit/diode_sets.h"
#include "models/kit/model.h"
#include "qvn/aggregate.h"
#include "qvn/model.h"
#include "standin.h"

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

::testing::AssertionResult SameDouble(double actual, double expected)
{
    if (std::bit_cast<uint64_t>(actual) == std::bit_cast<uint64_t>(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected << std::defaultfloat
                                         << " (" << actual << ")";
}

std::wstring Text(const wchar_t* p) { return p ? p : L"<null>"; }
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::wstring Numbered(const wchar_t* prefix, int k) { return prefix + std::to_wstring(k); }

// The diode letters in member order: A to Z, then a on.
wchar_t Letter(int k) { return static_cast<wchar_t>(k < 26 ? L'A' + k : L'a' + (k - 26)); }
int LetterIndex(wchar_t c) { return c >= L'a' ? 26 + (c - L'a') : c - L'A'; }

using Pair = std::pair<int32_t, int32_t>;

// What the catalogue and the data sheets give for each model.
struct Sheet {
    const char* name;
    const wchar_t* level3;  // the family's category level
    const wchar_t* symbol;
    const wchar_t* description;
    int ports;
    int nodes;
    int diodes;
    bool lSet;  // SDiode71L with x = 0.5; else the H set, scaled
    const char* file;
};

const Sheet kSheets[] = {
    {"SPR01", L"SPR", L"user@example.com", L"MMIC 10-40GHz spur termintor, ver A, H diode", 3, 19, 8, false, "SPRD01.s19p"},
    {"SPR02", L"SPR", L"user@example.com", L"MMIC 10-40GHz spur terminator, ver A, L diode", 3, 19, 8, true, "SPRD01.s19p"},
    {"SPR03", L"SPR", L"user@example.com", L"MMIC 10-40GHz spur terminator, ver B, H diode", 3, 19, 8, false, "SPRD02.s19p"},
    {"SPR04", L"SPR", L"user@example.com", L"MMIC 10-40GHz spur terminator, ver B, L diode", 3, 19, 8, true, "SPRD02.s19p"},
    {"SPR05", L"SPR", L"user@example.com", L"MMIC 10-40GHz spur terminator, ver C, H diode", 3, 19, 8, false, "SPRD03.s19p"},
    {"SPR06", L"SPR", L"user@example.com", L"MMIC 10-40GHz spur terminator, ver C, L diode", 3, 19, 8, true, "SPRD03.s19p"},
    {"NTX01", L"NLTLs", L"user@example.com", L"MMIC NLTL 0.7-5GHz input", 2, 86, 42, false, "NTXD01.s86p"},
    {"NTX02", L"NLTLs", L"NLTL@Tovel.syf", L"MMIC NLTL 3-15GHz input", 2, 96, 47, false, "NTXD02.s96p"},
};

const Sheet& SheetOf(const std::string& name)
{
    for (const Sheet& s : kSheets)
        if (name == s.name) return s;
    throw std::logic_error(name);
}

bool IsSpur(const Sheet& s) { return std::string(s.name).starts_with("SPR"); }

// The spur terminators' three wirings: SPR01; SPR02, SPR04, SPR06; SPR03, SPR05.
int Wiring(const Sheet& s)
{
    const std::string n = s.name;
    if (n == "SPR01") return 0;
    return n == "SPR03" || n == "SPR05" ? 2 : 1;
}

// The diodes' terminals in member order.
std::vector<Pair> DiodeNodes(const Sheet& s)
{
    std::vector<Pair> nodes;
    if (IsSpur(s)) {
        // First terminals from 11 (A) down to 4 (H); the second ones by wiring.
        static const int32_t second[3][8] = {{18, 19, 17, 16, 15, 14, 13, 12},
                                             {15, 13, 17, 18, 16, 19, 14, 12},
                                             {18, 17, 13, 15, 19, 16, 14, 12}};
        for (int k = 0; k < 8; ++k) nodes.emplace_back(11 - k, second[Wiring(s)][k]);
        return nodes;
    }
    if (std::string(s.name) == "NTX01") {
        // Mostly from 86 down in pairs, the higher node first; L, g to j and p as listed.
        for (int k = 0; k < 42; ++k) nodes.emplace_back(86 - 2 * k, 85 - 2 * k);
        nodes[11] = {63, 64};
        nodes[41] = {7, 8};
        const Pair gToK[] = {{6, 22}, {5, 21}, {4, 20}, {3, 19}, {18, 17}, {16, 15}, {14, 13}, {12, 11}, {10, 9}};
        for (int k = 0; k < 9; ++k) nodes[static_cast<size_t>(32 + k)] = gToK[k];
        return nodes;
    }
    return {{96, 89}, {95, 90}, {94, 91}, {93, 92}, {88, 81}, {87, 82}, {86, 83}, {85, 84}, {80, 75}, {79, 76},
            {72, 71}, {74, 73}, {70, 69}, {68, 67}, {66, 65}, {64, 63}, {60, 59}, {58, 57}, {55, 56}, {54, 53},
            {52, 51}, {50, 49}, {48, 47}, {46, 45}, {44, 43}, {42, 41}, {22, 21}, {23, 20}, {24, 19}, {25, 18},
            {26, 17}, {78, 77}, {62, 61}, {40, 39}, {38, 37}, {36, 35}, {34, 33}, {32, 31}, {30, 27}, {29, 28},
            {16, 15}, {14, 13}, {12, 11}, {10, 9},  {8, 7},   {6, 5},   {4, 3}};
}

// The diode letters on the block's port pairs after the external ports.
std::wstring PairOrder(const Sheet& s)
{
    if (IsSpur(s)) {
        static const wchar_t* orders[3] = {L"HGFEDCAB", L"FDCEAGBH", L"EABFCHGD"};
        return orders[Wiring(s)];
    }
    std::wstring order;
    for (int k = 0; k < s.diodes; ++k) order += Letter(k);
    if (std::string(s.name) == "NTX02") return L"ABCDEFGHIJfKLMNOPgQRSTUVWXYZhijklmnabcdeopqrstu";
    return order;
}

// The block's nodes: the external ports in order, then each pair, first terminal on the lower port.
std::vector<int32_t> BlockNodes(const Sheet& s)
{
    std::vector<int32_t> ports;
    for (int p = 1; p <= s.ports; ++p) ports.push_back(p);
    const auto diodes = DiodeNodes(s);
    for (wchar_t letter : PairOrder(s)) {
        const Pair& d = diodes[static_cast<size_t>(LetterIndex(letter))];
        ports.push_back(d.first);
        ports.push_back(d.second);
    }
    return ports;
}

// The diode's scale s (or size x) by the size-group tables.
double ScaleOf(const Sheet& s, int k)
{
    if (IsSpur(s)) return 0.5;
    const wchar_t letter = Letter(k);
    if (std::string(s.name) == "NTX01") {
        const std::pair<int, double> groups[] = {{4, 8.4}, {8, 7.0},   {12, 6.3}, {16, 5.6},
                                                 {24, 3.5}, {30, 1.75}, {36, 1.4}, {42, 1.05}};
        for (const auto& [end, scale] : groups)
            if (k < end) return scale;
        throw std::logic_error("NTX01 diode");
    }
    const std::pair<const wchar_t*, double> groups[] = {
        {L"ABCD", 3.5},    {L"EFGH", 3.0},  {L"IJKLf", 2.5},   {L"MNOPg", 2.0},    {L"QRSTU", 1.5},
        {L"VWXYZ", 1.0},   {L"hijkl", 0.75}, {L"abcdemn", 0.5}, {L"opqrstu", 0.35},
    };
    for (const auto& [letters, scale] : groups)
        if (std::wstring(letters).find(letter) != std::wstring::npos) return scale;
    throw std::logic_error("NTX02 diode");
}

double Cubic(double x, double c3, double c2, double c1, double c0)
{
    double t = std::pow(x, 3.0) * c3 + std::pow(x, 2.0) * c2;
    t = t + c1 * x;
    return t + c0;
}

// The value-dependent entries: the product with s first and 1e-15 last; on the lines index 6
// is s * 1.61; the cubics from their cubic term on, the powers through pow.
std::map<int, double> FormulaEntries(const Sheet& s, int k)
{
    const double v = ScaleOf(s, k);
    if (!s.lSet) {
        const double six = IsSpur(s) ? 3.0 : v * 1.61;
        return {{1, (v * 93.0) * 1e-15}, {6, six}, {9, (v * 22.0) * 1e-15}, {57, (v * 36.0) * 1e-15}};
    }
    return {
        {1, Cubic(v, 21.4, 288.5, 533.8, 66.2) * 1e-15},
        {6, Cubic(v, -0.6880952381, 5.163, -11.92033333, 10.64542857)},
        {9, Cubic(v, -0.57, 3.765, 18.0, 5.11) * 1e-15},
        {17, Cubic(v, -0.0092714286, 0.1230166667, -0.872, 2.703104762)},
        {57, Cubic(v, -2.05, 13.62, 13.14, 11.3) * 1e-15},
    };
}

// Spot values: entries of both sets, then those of H and of L alone.
const std::map<int, double> kShared = {{2, 0.0},      {3, 1.0},     {8, 5e-14},    {14, 0.33},
                                       {16, 0.5},     {22, 0.01},   {23, 298.15},  {37, 0.000702},
                                       {38, 1108.0},  {47, 1.0},    {61, 2.0},     {71, 1.0}};
const std::map<int, double> kHOnly = {{7, 1.15},   {11, 1.75}, {13, 2.52}, {15, 0.5}, {17, 6.0},
                                      {18, 9.4e-8}, {21, 0.89}, {53, 0.0},  {60, 0.0}};
const std::map<int, double> kLOnly = {{7, 1.35},   {11, 1.65},   {13, 2.6},   {15, 500.0},
                                      {18, 5.4e-5}, {21, 0.5162}, {53, 5e-11}, {60, 1e-17}};
const std::set<int> kIntegerIndices = {31, 32, 33, 34, 48, 58, 59};
const std::set<int> kMarkerIndices = {49, 50, 51, 54, 63, 64, 65, 66, 68};

using standin::ComponentName;
using standin::ComponentNodes;
using standin::Query;

// ---------------------------------------------------------------------------------------
// The tables of the data sheets, checked against each other

TEST(SprNtxPlans, EveryInternalNodeJoinsOneDiodeTerminalAndOneBlockPort)
{
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        const auto diodes = DiodeNodes(s);
        const auto block = BlockNodes(s);
        ASSERT_EQ(diodes.size(), static_cast<size_t>(s.diodes));
        ASSERT_EQ(block.size(), static_cast<size_t>(s.nodes));
        std::map<int32_t, int> onDiodes, onBlock;
        for (const Pair& d : diodes) ++onDiodes[d.first], ++onDiodes[d.second];
        for (int32_t n : block) ++onBlock[n];
        for (int32_t n = 1; n <= s.nodes; ++n) {
            EXPECT_EQ(onBlock[n], 1) << n;
            EXPECT_EQ(onDiodes[n], n > s.ports ? 1 : 0) << n;
        }
        for (int p = 1; p <= s.ports; ++p) EXPECT_EQ(block[static_cast<size_t>(p - 1)], p);
        // Each letter sits on one pair.
        std::wstring order = PairOrder(s);
        std::sort(order.begin(), order.end());
        EXPECT_EQ(std::unique(order.begin(), order.end()), order.end());
        EXPECT_EQ(order.size(), diodes.size());
    }
}

TEST(SprNtxPlans, LiteralNodesOfTheDataSheets)
{
    const auto ntx01 = DiodeNodes(SheetOf("NTX01"));
    EXPECT_EQ(ntx01[11], (Pair{63, 64}));  // L
    EXPECT_EQ(ntx01[41], (Pair{7, 8}));    // p
    EXPECT_EQ(ntx01[32], (Pair{6, 22}));   // g
    const auto block01 = BlockNodes(SheetOf("NTX01"));
    EXPECT_EQ(block01[24], 63);
    EXPECT_EQ(block01[25], 64);
    EXPECT_EQ(block01[84], 7);
    EXPECT_EQ(block01[85], 8);

    const auto block02 = BlockNodes(SheetOf("NTX02"));
    EXPECT_EQ(block02[22], 78);  // ports 23 and 24: f
    EXPECT_EQ(block02[23], 77);
    EXPECT_EQ(block02[72], 22);  // ports 73 and 74: a
    EXPECT_EQ(block02[73], 21);
    EXPECT_EQ(DiodeNodes(SheetOf("NTX02"))[18], (Pair{55, 56}));  // S, the one low-first diode

    EXPECT_EQ(BlockNodes(SheetOf("SPR01")),
              (std::vector<int32_t>{1, 2, 3, 4, 12, 5, 13, 6, 14, 7, 15, 8, 16, 9, 17, 11, 18, 10, 19}));
    EXPECT_EQ(BlockNodes(SheetOf("SPR04")),
              (std::vector<int32_t>{1, 2, 3, 6, 19, 8, 18, 9, 17, 7, 16, 11, 15, 5, 14, 10, 13, 4, 12}));
    EXPECT_EQ(BlockNodes(SheetOf("SPR05")),
              (std::vector<int32_t>{1, 2, 3, 7, 19, 11, 18, 10, 17, 6, 16, 9, 13, 4, 12, 5, 14, 8, 15}));
}

TEST(SprNtxPlans, NtxScalesNeverRiseAlongTheBlock)
{
    for (const char* name : {"NTX01", "NTX02"}) {
        const Sheet& s = SheetOf(name);
        double last = 1e9;
        std::set<double> scales;
        for (wchar_t letter : PairOrder(s)) {
            const double v = ScaleOf(s, LetterIndex(letter));
            EXPECT_LE(v, last) << name << " " << static_cast<char>(letter);
            last = v;
            scales.insert(v);
        }
        EXPECT_EQ(scales.size(), std::string(name) == "NTX01" ? 8u : 9u);
    }
    // Group boundaries.
    const Sheet& n1 = SheetOf("NTX01");
    const std::pair<int, double> edges[] = {{3, 8.4}, {4, 7.0}, {7, 7.0}, {8, 6.3}, {11, 6.3}, {12, 5.6}, {15, 5.6},
                                            {16, 3.5}, {23, 3.5}, {24, 1.75}, {29, 1.75}, {30, 1.4}, {35, 1.4},
                                            {36, 1.05}};
    for (const auto& [k, v] : edges) EXPECT_EQ(ScaleOf(n1, k), v) << k;
}

// The data sheets' figures, against the rules above and against the production sets.
TEST(SprNtxFigures, RulesAndSetsGiveTheDataSheetFigures)
{
    struct Golden {
        const char* model;
        int diode;  // member position from 0
        double i1, i6, i9, i57;
    };
    const Golden golden[] = {
        {"SPR01", 0, 4.6500000000000004e-14, 3.0, 1.1e-14, 1.8000000000000002e-14},
        {"NTX01", 0, 7.812000000000001e-13, 13.524000000000001, 1.8480000000000003e-13, 3.0240000000000005e-13},
        {"NTX01", 41, 9.765000000000002e-14, 1.6905000000000001, 2.3100000000000004e-14, 3.7800000000000007e-14},
        {"NTX02", LetterIndex(L'A'), 3.2550000000000003e-13, 5.635000000000001, 7.7e-14, 1.2600000000000002e-13},
        {"NTX02", LetterIndex(L'E'), 2.79e-13, 4.83, 6.600000000000001e-14, 1.0800000000000001e-13},
        {"NTX02", LetterIndex(L'f'), 2.325e-13, 4.025, 5.5000000000000005e-14, 9.000000000000001e-14},
        {"NTX02", LetterIndex(L'g'), 1.8600000000000002e-13, 3.22, 4.4e-14, 7.200000000000001e-14},
        {"NTX02", LetterIndex(L'Q'), 1.395e-13, 2.415, 3.3000000000000005e-14, 5.4000000000000003e-14},
        {"NTX02", LetterIndex(L'V'), 9.300000000000001e-14, 1.61, 2.2e-14, 3.6000000000000004e-14},
        {"NTX02", LetterIndex(L'h'), 6.975e-14, 1.2075, 1.6500000000000002e-14, 2.7000000000000002e-14},
        {"NTX02", LetterIndex(L'm'), 4.6500000000000004e-14, 0.805, 1.1e-14, 1.8000000000000002e-14},
        {"NTX02", LetterIndex(L'u'), 3.255e-14, 0.5635, 7.7e-15, 1.2600000000000001e-14},
    };
    for (const Golden& g : golden) {
        SCOPED_TRACE(std::string(g.model) + " " + std::to_string(g.diode));
        const Sheet& s = SheetOf(g.model);
        const auto f = FormulaEntries(s, g.diode);
        EXPECT_TRUE(SameDouble(f.at(1), g.i1));
        EXPECT_TRUE(SameDouble(f.at(6), g.i6));
        EXPECT_TRUE(SameDouble(f.at(9), g.i9));
        EXPECT_TRUE(SameDouble(f.at(57), g.i57));
        const auto& set = IsSpur(s) ? qvn::kit::SDiode71H : qvn::kit::SDiode71HLine;
        const auto v = qvn::kit::EvaluateDiodeSet(set, {ScaleOf(s, g.diode), 0.0, 0.0});
        ASSERT_EQ(v.count, 71);
        EXPECT_TRUE(SameDouble(v.values[0], g.i1));
        EXPECT_TRUE(SameDouble(v.values[5], g.i6));
        EXPECT_TRUE(SameDouble(v.values[8], g.i9));
        EXPECT_TRUE(SameDouble(v.values[56], g.i57));
    }
    // The product order shows in the last bit.
    EXPECT_FALSE(SameDouble((8.4 * 93.0) * 1e-15, 8.4 * 93e-15));
    EXPECT_FALSE(SameDouble((3.0 * 93.0) * 1e-15, 3.0 * 93e-15));
    EXPECT_FALSE(SameDouble((0.5 * 93.0) * 1e-15, 0.5 * 93e-15));

    const auto l = FormulaEntries(SheetOf("SPR02"), 0);
    EXPECT_TRUE(SameDouble(l.at(1), 4.079e-13));
    EXPECT_TRUE(SameDouble(l.at(6), 5.8900000002374995));
    EXPECT_TRUE(SameDouble(l.at(9), 1.4980000000000003e-14));
    EXPECT_TRUE(SameDouble(l.at(17), 2.2967000001));
    EXPECT_TRUE(SameDouble(l.at(57), 2.1018750000000003e-14));
}

TEST(SprNtxFigures, TheLineSetIsTheHSetButForIndexSix)
{
    for (double s : {8.4, 1.05, 0.35, 1.0}) {
        const auto h = qvn::kit::EvaluateDiodeSet(qvn::kit::SDiode71H, {s, 0.0, 0.0});
        const auto line = qvn::kit::EvaluateDiodeSet(qvn::kit::SDiode71HLine, {s, 0.0, 0.0});
        ASSERT_EQ(line.count, h.count);
        for (size_t i = 0; i < 71; ++i) {
            if (i == 5) {
                EXPECT_TRUE(SameDouble(line.values[i], s * 1.61));
                EXPECT_TRUE(SameDouble(h.values[i], 3.0));
            } else {
                EXPECT_TRUE(SameDouble(line.values[i], h.values[i])) << i + 1;
            }
            EXPECT_EQ(qvn::kit::SDiode71HLine.entries[i].setter, qvn::kit::SDiode71H.entries[i].setter) << i + 1;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Through the stand-in host

class SprNtxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Host.SetLeafModelFactory(m_Leaves.Factory());
        m_Module = m_Host.Load(QVN_PRODUCT_LIBRARY);
        ASSERT_NE(m_Module, nullptr);
        m_Params.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X1");
    }
    void TearDown() override { Unload(); }
    void Unload()
    {
        if (m_Module) m_Host.Unload(m_Module);
        m_Module = nullptr;
    }

    IKElementRecord3* Record(const char* name)
    {
        IKElementRecord* r = m_Host.Find(Wide(name));
        EXPECT_NE(r, nullptr) << name;
        return r ? Query<IKElementRecord3>(r, qvn::kIID_IKElementRecord3) : nullptr;
    }

    IKElectModel* Create(const char* name)
    {
        IKElementRecord3* r = Record(name);
        void* out = nullptr;
        if (!r || r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out) != S_OK) return nullptr;
        return static_cast<IKElectModel*>(out);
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

TEST_F(SprNtxTest, RecordsAttachInTheirCataloguePlacesAndGoInReverse)
{
    std::vector<std::wstring> attached;
    for (const auto& e : m_Host.CatalogueEvents()) attached.push_back(e.name);
    // Each of ours once, and everything attached in catalogue order.
    for (const Sheet& s : kSheets) EXPECT_EQ(std::count(attached.begin(), attached.end(), Wide(s.name)), 1) << s.name;
    for (size_t i = 1; i < attached.size(); ++i)
        EXPECT_LT(qvn::kit::CatalogueIndex(attached[i - 1]), qvn::kit::CatalogueIndex(attached[i]));
    const auto at = [&](const char* name) { return std::find(attached.begin(), attached.end(), Wide(name)); };
    for (int k = 1; k < 6; ++k) EXPECT_EQ(at(("SPR0" + std::to_string(k)).c_str()) + 1, at(("SPR0" + std::to_string(k + 1)).c_str()));
    EXPECT_EQ(at("NTX01") + 1, at("NTX02"));
    // The 62nd and the 72nd of the fixed order.
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"SPR01"), 61);
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"NTX01"), 71);
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());

    m_Host.ClearRecords();
    Unload();
    std::vector<std::wstring> removed;
    for (const auto& e : m_Host.CatalogueEvents()) {
        EXPECT_FALSE(e.attached);
        removed.push_back(e.name);
    }
    EXPECT_EQ(removed, std::vector<std::wstring>(attached.rbegin(), attached.rend()));
}

TEST_F(SprNtxTest, EveryRecordShowsItsCatalogueValues)
{
    IKElementRecord3* sdiode = Query<IKElementRecord3>(m_Host.Find(L"SDIODE"), qvn::kIID_IKElementRecord3);
    ASSERT_NE(sdiode, nullptr);
    int32_t diodePoints = 0;
    ASSERT_EQ(sdiode->GetNumbOpPoints(&diodePoints), S_OK);
    const wchar_t* firstPoint = nullptr;
    sdiode->GetOpPointName(0, &firstPoint);

    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        IKElementRecord3* r = Record(s.name);
        ASSERT_NE(r, nullptr);
        const wchar_t* text = nullptr;
        int32_t v = -1, w = -1;

        EXPECT_EQ(r->GetName(&text), S_OK);
        EXPECT_EQ(Text(text), Wide(s.name));
        const std::wstring levels[6] = {L"Tovel", L"MMIC", s.level3, Wide(s.name), L"", L""};
        for (int level = 0; level < 6; ++level) {
            EXPECT_EQ(r->GetCategory(level, &text), S_OK);
            EXPECT_EQ(Text(text), levels[level]) << level;
        }
        EXPECT_EQ(r->GetCategoryDepth(&v), S_OK);
        EXPECT_EQ(v, 3);
        EXPECT_EQ(r->GetSymbolName(&text), S_OK);
        EXPECT_EQ(Text(text), s.symbol);
        const wchar_t* again = nullptr;
        r->GetSymbolName(&again);
        EXPECT_EQ(again, text);  // handed out by address
        EXPECT_EQ(r->GetDescription(&text), S_OK);
        EXPECT_EQ(Text(text), s.description);
        EXPECT_EQ(r->GetVendor(&text), S_OK);
        EXPECT_EQ(Text(text), L"Tovel Ruvivover");
        EXPECT_EQ(r->GetComment(&text), S_OK);
        EXPECT_EQ(Text(text), L"");

        const std::pair<HRESULT (QVN_STDCALL IKElementRecord::*)(int32_t*), int32_t> counts[] = {
            {&IKElementRecord::GetNumbNodes, s.ports},  {&IKElementRecord::GetElementType, 6},
            {&IKElementRecord::GetElementFlags, 4},     {&IKElementRecord::GetAuxKind, 4},
            {&IKElementRecord::GetAuxValue, 1},         {&IKElementRecord::GetNumbParamDefs, 1},
            {&IKElementRecord::GetNumbInternalNames, 2 * s.diodes},
        };
        for (const auto& [getter, expected] : counts) {
            v = -1;
            EXPECT_EQ((r->*getter)(&v), S_OK);
            EXPECT_EQ(v, expected);
        }
        for (int call = 0; call < 2; ++call) {
            v = w = -1;
            EXPECT_EQ(r->GetAuxPair(&v, &w), S_OK);
            EXPECT_EQ(v, 0);
            EXPECT_EQ(w, 0);
        }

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
        def->GetFlags(&v);
        EXPECT_EQ(v, 0);

        for (int k = 1; k <= s.diodes; ++k) {
            EXPECT_EQ(r->GetInternalName(2 * k - 1, &text), S_OK);
            EXPECT_EQ(Text(text), Numbered(L"_bt_", k));
            EXPECT_EQ(r->GetInternalName(-2 * k, &text), S_OK);
            EXPECT_EQ(Text(text), Numbered(L"_sw_", k));
        }

        // The diodes in member order, then each diode's points through the host's record.
        int32_t n = 0;
        ASSERT_EQ(r->GetNumbOpPoints(&n), S_OK);
        ASSERT_EQ(n, s.diodes * (1 + diodePoints));
        for (int k = 0; k < s.diodes; ++k) {
            const std::wstring letter(1, Letter(k));
            EXPECT_EQ(r->GetOpPointName(k, &text), S_OK);
            EXPECT_EQ(Text(text), letter + L"^SDIODE");
            EXPECT_EQ(r->GetOpPointValue(k, &v), S_OK);
            EXPECT_EQ(v, 0);
            EXPECT_EQ(r->GetOpPointFlags(k, &v), S_OK);
            EXPECT_EQ(v, 8);
            EXPECT_EQ(r->GetOpPointName(s.diodes + k * diodePoints, &text), S_OK);
            EXPECT_EQ(Text(text), letter + L"." + Text(firstPoint));
        }
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(SprNtxTest, IndexChecksReportAndLeaveTheOutValue)
{
    const wchar_t kSentinel[] = L"untouched";
    for (const char* name : {"SPR03", "NTX01", "NTX02"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        const int32_t n = 2 * SheetOf(name).diodes;
        const std::wstring last = Numbered(L"_sw_", n / 2);
        const std::wstring lastBt = Numbered(L"_bt_", n / 2);
        struct Case {
            int32_t index;
            const wchar_t* expected;  // null: refused
        };
        const Case cases[] = {{1, L"_bt_1"},     {-1, L"_bt_1"},         {-3, L"_bt_2"},        {2, L"_sw_1"},
                              {n, last.c_str()}, {-n, last.c_str()},     {n - 1, lastBt.c_str()}, {-(n - 1), lastBt.c_str()},
                              {0, nullptr},      {n + 1, nullptr},       {-(n + 1), nullptr},   {INT32_MIN, nullptr},
                              {INT32_MAX, nullptr}};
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

TEST_F(SprNtxTest, ClassFactoryRefusesWithANullModelAndBuildsOneReference)
{
    for (const char* name : {"SPR06", "NTX01", "NTX02"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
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
            {outerUnknown, qvn::kIID_IUnknown, CLASS_E_NOAGGREGATION},
            {nullptr, qvn::kIID_IUnknown, E_NOINTERFACE},
            {nullptr, qvn::kIID_IKElectModel2, E_NOINTERFACE},
        };
        const size_t before = m_Leaves.All().size();
        for (const Case& c : cases) {
            void* out = &outer;
            EXPECT_EQ(r->CreateInstance(c.outer, c.iid, &out), c.expected);
            EXPECT_EQ(out, nullptr);
        }
        EXPECT_EQ(m_Leaves.All().size(), before);
        IKElectModel* model = Create(name);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(m_Leaves.All().size(), before + static_cast<size_t>(SheetOf(name).diodes + 1));
        EXPECT_EQ(model->Release(), 0u);
        EXPECT_EQ(m_Leaves.Referenced(), 0);
    }
}

class SprNtxModelTest : public SprNtxTest, public ::testing::WithParamInterface<Sheet> {};

TEST_P(SprNtxModelTest, WritesEveryDiodeAndTheDataBlockAtEveryGridPoint)
{
    const Sheet& s = GetParam();
    IKElectModel* model = Create(s.name);
    ASSERT_NE(model, nullptr);
    auto* aggregate = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_EQ(aggregate->InitStructure(&m_Params), S_OK);
    const std::vector<double> frequencies = {0.7e9, 2e9, 5e9};
    const auto sweep = standin::MakeSweep(frequencies);
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);

    // The walk meets the data block first, then the diodes from the last declared to A.
    std::vector<IKModelComponent*> walk;
    IKModelComponent* c = nullptr;
    while (aggregate->GetNextTopLevel(&c) == S_OK && c) walk.push_back(c);
    ASSERT_EQ(walk.size(), static_cast<size_t>(s.diodes + 1));
    EXPECT_EQ(ComponentName(walk[0]), L"SUBCKT");
    EXPECT_EQ(ComponentNodes(walk[0]), BlockNodes(s));
    const auto diodeNodes = DiodeNodes(s);
    for (int k = 0; k < s.diodes; ++k) {
        IKModelComponent* diode = walk[static_cast<size_t>(s.diodes - k)];
        EXPECT_EQ(ComponentName(diode), L"SDIODE");
        const auto& [first, second] = diodeNodes[static_cast<size_t>(k)];
        EXPECT_EQ(ComponentNodes(diode), (std::vector<int32_t>{first, second})) << "diode " << k + 1;
    }

    const auto diodes = m_Leaves.OfElement(L"SDIODE");
    const auto blocks = m_Leaves.OfElement(L"SUBCKT");
    ASSERT_EQ(diodes.size(), static_cast<size_t>(s.diodes));
    ASSERT_EQ(blocks.size(), 1u);
    const size_t points = frequencies.size();

    const standin::Capture& block = blocks[0]->Captures().back();
    ASSERT_EQ(block.params.size(), 3u);
    EXPECT_EQ(block.params[1].text, L"$DLLDIR/../Model_Data/" + Wide(s.file) + L"\\");
    ASSERT_EQ(block.params[2].reals.size(), points);
    for (double v : block.params[2].reals) EXPECT_TRUE(SameDouble(v, 1.0));

    const auto& own = s.lSet ? kLOnly : kHOnly;
    for (size_t d = 0; d < diodes.size(); ++d) {
        SCOPED_TRACE("diode " + std::to_string(d + 1));
        const auto formula = FormulaEntries(s, static_cast<int>(d));
        const standin::Capture& cap = diodes[d]->Captures().back();
        ASSERT_EQ(cap.points1, static_cast<int32_t>(points));
        ASSERT_EQ(cap.params.size(), 72u);
        EXPECT_FALSE(cap.params[0].hasText && !cap.params[0].text.empty());  // "ID" is never written
        const auto& inA = diodes[0]->Captures().back().params;
        for (int k = 1; k <= 71; ++k) {
            SCOPED_TRACE("index " + std::to_string(k));
            const auto& values = cap.params[static_cast<size_t>(k)].reals;
            ASSERT_EQ(values.size(), points);
            for (size_t p = 0; p < points; ++p) {
                EXPECT_TRUE(SameDouble(values[p], values[0]));
                // Only the scaled entries differ from diode to diode.
                if (!formula.count(k)) {
                    EXPECT_TRUE(SameDouble(values[p], inA[static_cast<size_t>(k)].reals[p]));
                }
            }
            const double v = values[0];
            EXPECT_EQ(v == kLargest, kMarkerIndices.count(k) == 1);
            if (const auto f = formula.find(k); f != formula.end()) {
                EXPECT_TRUE(SameDouble(v, f->second));
            } else if (const auto o = own.find(k); o != own.end()) {
                EXPECT_TRUE(SameDouble(v, o->second));
            }
            if (const auto sh = kShared.find(k); sh != kShared.end()) {
                EXPECT_TRUE(SameDouble(v, sh->second));
            }
            if (kIntegerIndices.count(k)) {
                EXPECT_TRUE(SameDouble(v, k == 48 ? 1.0 : 0.0));
            }
        }
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());

    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

INSTANTIATE_TEST_SUITE_P(SprNtx, SprNtxModelTest, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<Sheet>& info) { return std::string(info.param.name); });

TEST_F(SprNtxTest, LinesTakeTheHConstantsOfTheTerminatorsAndSetsDifferWhereTheySay)
{
    // One diode of SPR01 (H), SPR02 (L) and the last diode of each line, as the host got them.
    std::map<std::string, std::vector<double>> got;
    for (const char* name : {"SPR01", "SPR02", "NTX01", "NTX02"}) {
        IKElectModel* model = Create(name);
        ASSERT_NE(model, nullptr);
        const auto sweep = standin::MakeSweep({1e9, 2e9});
        ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);
        const standin::Capture& cap = m_Leaves.OfElement(L"SDIODE").back()->Captures().back();
        for (int k = 1; k <= 71; ++k) got[name].push_back(cap.params[static_cast<size_t>(k)].reals.at(1));
        EXPECT_EQ(model->Release(), 0u);
    }
    const auto differ = [&](const char* a, const char* b) {
        std::set<int> out;
        for (int k = 1; k <= 71; ++k)
            if (!SameDouble(got[a][static_cast<size_t>(k - 1)], got[b][static_cast<size_t>(k - 1)])) out.insert(k);
        return out;
    };
    EXPECT_EQ(differ("SPR01", "SPR02"), (std::set<int>{1, 6, 7, 9, 11, 13, 15, 17, 18, 21, 53, 57, 60}));
    EXPECT_EQ(differ("SPR01", "NTX01"), (std::set<int>{1, 6, 9, 57}));
    EXPECT_EQ(differ("SPR01", "NTX02"), (std::set<int>{1, 6, 9, 57}));
}

// ---------------------------------------------------------------------------------------
// One grid point, call by call

struct Write {
    size_t member;
    int32_t index;
    char setter;  // 'r' real, 'i' integer, 't' text
    KSweepIndex at;
    double value;
};

struct Recorder {
    std::vector<Write> writes;
    void Real(size_t m, int32_t index, const KSweepIndex& at, double v) { writes.push_back({m, index, 'r', at, v}); }
    void Integer(size_t m, int32_t index, const KSweepIndex& at, double v) { writes.push_back({m, index, 'i', at, v}); }
    void Text(size_t m, int32_t index, const std::wstring&) { writes.push_back({m, index, 't', {}, 0.0}); }
};

const qvn::kit::ModelDescriptor& DescriptorOf(const std::string& name)
{
    using namespace qvn::kit;
    const std::map<std::string, const ModelDescriptor*> models = {
        {"SPR01", &kSPR01}, {"SPR02", &kSPR02}, {"SPR03", &kSPR03}, {"SPR04", &kSPR04},
        {"SPR05", &kSPR05}, {"SPR06", &kSPR06}, {"NTX01", &kNTX01}, {"NTX02", &kNTX02},
    };
    return *models.at(name);
}

TEST(SprNtxGridPoint, OneCallMakesTheGivenWritesInMemberAndIndexOrder)
{
    struct Count {
        const char* name;
        size_t total, reals, integers;
    };
    // Reals and integers of the diodes; the block adds one text and one real.
    const Count counts[] = {{"SPR01", 570, 512, 56}, {"SPR04", 570, 512, 56},
                            {"NTX01", 2984, 2688, 294}, {"NTX02", 3339, 3008, 329}};
    for (const Count& n : counts) {
        SCOPED_TRACE(n.name);
        const Sheet& s = SheetOf(n.name);
        Recorder rec;
        qvn::kit::WriteGridPoint(DescriptorOf(n.name), KSweepIndex(2, 1), rec);
        ASSERT_EQ(rec.writes.size(), n.total);
        size_t reals = 0, integers = 0, w = 0;
        for (size_t m = 0; m < static_cast<size_t>(s.diodes); ++m)
            for (int32_t k = 1; k <= 71; ++k, ++w) {
                const Write& x = rec.writes[w];
                EXPECT_EQ(x.member, m);
                EXPECT_EQ(x.index, k);
                EXPECT_EQ(x.setter, kIntegerIndices.count(k) ? 'i' : 'r');
                EXPECT_EQ(x.at.i, 2);
                EXPECT_EQ(x.at.j, 1);
                reals += x.setter == 'r';
                integers += x.setter == 'i';
            }
        EXPECT_EQ(reals, n.reals);
        EXPECT_EQ(integers, n.integers);
        EXPECT_EQ(rec.writes[w].member, static_cast<size_t>(s.diodes));
        EXPECT_EQ(rec.writes[w].index, 1);
        EXPECT_EQ(rec.writes[w].setter, 't');
        EXPECT_EQ(rec.writes[w + 1].index, 2);
        EXPECT_EQ(rec.writes[w + 1].setter, 'r');

        // The point of structure building receives the same doubles.
        Recorder origin;
        qvn::kit::WriteGridPoint(DescriptorOf(n.name), KSweepIndex(0, 0), origin);
        ASSERT_EQ(origin.writes.size(), rec.writes.size());
        for (size_t i = 0; i < rec.writes.size(); ++i)
            EXPECT_TRUE(SameDouble(origin.writes[i].value, rec.writes[i].value));
    }
}

}  // namespace
