// The spur terminators SPR01 to SPR06 and the nonlinear transmission lines NTX01 and NTX02 of
// the product library as the host sees them: their records in their catalogue places with
// every catalogue value, the index checks and the class factory; each model built,
// initialised over a sweep and walked, with every diode and data-block value the host's leaf
// models captured checked against rules worked out here and the data sheets' figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model_fixture.h"
#include "models/kit/catalogue.h"
#include "models/kit/diode_sets.h"

namespace {

using namespace modeltest;

using Pair = std::pair<int32_t, int32_t>;

// What the catalogue and the data sheets give for each model.
struct Sheet {
    // The model's name as the catalogue and the leaf models know it.
    const char* name;
    const wchar_t* level3;  // the family's category level
    const wchar_t* symbol;
    const wchar_t* description;
    int ports;
    // Ports plus two per diode: 3 + 2×8 = 19 for the spurs, 2 + 2×42 = 86 for NTX01 and 2 + 2×47 =
    // 96 for NTX02.
    int nodes;
    int diodes;
    bool lSet;  // SDiode71L with x = 0.5; else the H set, scaled
    // The data-block file, which SPR01 and SPR02 share, as do SPR03/SPR04 and SPR05/SPR06.
    const char* file;
};
// Lets gtest print a parameter by its model name.
void PrintTo(const Sheet& c, std::ostream* os) { *os << c.name; }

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

// An unknown name throws logic_error instead of returning an empty sheet.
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
    // SPR01 gives 0, SPR03 and SPR05 give 2, and every other spur gives 1. The result indexes the
    // wiring tables below.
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
        // Member k has first terminal 11 − k. For example, k = 7 (H) gets node 4, and the last
        // column makes its second terminal 12 in every wiring.
        for (int k = 0; k < 8; ++k) nodes.emplace_back(11 - k, second[Wiring(s)][k]);
        return nodes;
    }
    if (std::string(s.name) == "NTX01") {
        // Mostly from 86 down in pairs, the higher node first; L, g to j and p as listed.
        for (int k = 0; k < 42; ++k) nodes.emplace_back(86 - 2 * k, 85 - 2 * k);
        // The default here would be (64, 63), so L is the one default pair that is stored
        // low-first.
        nodes[11] = {63, 64};
        nodes[41] = {7, 8};
        const Pair gToK[] = {{6, 22}, {5, 21}, {4, 20}, {3, 19}, {18, 17}, {16, 15}, {14, 13}, {12, 11}, {10, 9}};
        // Members 32 to 40 replace their defaults, for example member 32 (g) moves from (22, 21)
        // to (6, 22).
        for (int k = 0; k < 9; ++k) nodes[static_cast<size_t>(32 + k)] = gToK[k];
        return nodes;
    }
    // NTX02 is listed member by member, 47 pairs.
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
    // Member order comes from DiodeLetter, and NTX01 uses it as it stands.
    for (int k = 0; k < s.diodes; ++k) order += DiodeLetter(k);
    // NTX02 does not use member order; it has its own literal sequence of all 47 letters.
    if (std::string(s.name) == "NTX02") return L"ABCDEFGHIJfKLMNOPgQRSTUVWXYZhijklmnabcdeopqrstu";
    return order;
}

// The block's nodes: the external ports in order, then each pair, first terminal on the lower port.
std::vector<int32_t> BlockNodes(const Sheet& s)
{
    std::vector<int32_t> ports;
    // Ports 1..ports come first. Each diode letter then appends its first and second terminals.
    for (int p = 1; p <= s.ports; ++p) ports.push_back(p);
    const auto diodes = DiodeNodes(s);
    // For example, SPR01 starts with H, member 7, whose pair (4, 12) follows the ports as 1, 2, 3,
    // 4, 12.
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
    // Every spur diode has the same value 0.5, so per-diode differences come only from the lines.
    if (IsSpur(s)) return 0.5;
    const wchar_t letter = DiodeLetter(k);
    if (std::string(s.name) == "NTX01") {
        const std::pair<int, double> groups[] = {{4, 8.4}, {8, 7.0},   {12, 6.3}, {16, 5.6},
                                                 {24, 3.5}, {30, 1.75}, {36, 1.4}, {42, 1.05}};
        // The first group whose end exceeds k wins. k = 3 gives 8.4, k = 4 gives 7.0 and k = 41
        // gives 1.05, and k of 42 or more throws.
        for (const auto& [end, scale] : groups)
            if (k < end) return scale;
        throw std::logic_error("NTX01 diode");
    }
    const std::pair<const wchar_t*, double> groups[] = {
        {L"ABCD", 3.5},    {L"EFGH", 3.0},  {L"IJKLf", 2.5},   {L"MNOPg", 2.0},    {L"QRSTU", 1.5},
        {L"VWXYZ", 1.0},   {L"hijkl", 0.75}, {L"abcdemn", 0.5}, {L"opqrstu", 0.35},
    };
    // The group containing the diode's letter gives its scale. A letter in no group throws.
    for (const auto& [letters, scale] : groups)
        if (std::wstring(letters).find(letter) != std::wstring::npos) return scale;
    throw std::logic_error("NTX02 diode");
}

// The value-dependent entries: the product with s first and 1e-15 last; on the lines index 6
// is s * 1.61.
std::map<int, double> FormulaEntries(const Sheet& s, int k)
{
    const double v = ScaleOf(s, k);
    // Entry 6 is 3.0 for the spurs and the scale times 1.61 on the lines, for example 8.4 × 1.61 =
    // 13.524 for NTX01's first diode.
    return modeltest::FormulaEntries(s.lSet, v, IsSpur(s) ? 3.0 : v * 1.61);
}

// Spot values of both sets, as far as these data sheets give them: index 24 is not among them.
std::map<int, double> SharedSpots()
{
    std::map<int, double> spots = kShared;
    spots.erase(24);
    return spots;
}

// ---------------------------------------------------------------------------------------
// The tables of the data sheets, checked against each other

TEST(SprNtxPlans, EveryInternalNodeJoinsOneDiodeTerminalAndOneBlockPort)
{
    // Each of nodes 1..nodes must appear exactly once on the block. Internal nodes must also sit
    // on exactly one diode terminal, and ports on none.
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
        // After sorting, unique moving nothing means no letter repeats, and the size check means
        // every diode is placed.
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
    // NTX01's block follows member order, so member 11 (L) fills positions 2 + 2×11 = 24 and 25,
    // and member 41 (p) fills 84 and 85.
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
        // Starts above any scale so that the first diode always passes.
        double last = 1e9;
        std::set<double> scales;
        for (wchar_t letter : PairOrder(s)) {
            const double v = ScaleOf(s, LetterIndex(letter));
            EXPECT_LE(v, last) << name << " " << static_cast<char>(letter);
            last = v;
            scales.insert(v);
        }
        // Every group appears along the block: 8 distinct scales for NTX01 and 9 for NTX02.
        EXPECT_EQ(scales.size(), std::string(name) == "NTX01" ? 8u : 9u);
    }
    // Group boundaries.
    const Sheet& n1 = SheetOf("NTX01");
    // Each pair is the last index of one group or the first of the next, so a table shifted by one
    // fails.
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
        // Data-sheet entries numbered from 1. The production values array counts from 0, so entry
        // 6 is values[5].
        double i1, i6, i9, i57;
    };
    // Within one model, the entries scale with the diode. NTX01 diode 0 (8.4) is eight times diode
    // 41 (1.05), for example 7.812000000000001e-13 against 9.765000000000002e-14.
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
        // The spurs are checked against the H set and the lines against the line set, each
        // evaluated at the diode's scale with zeros for the other two inputs.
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

    // SPR02 runs the L set at x = 0.5, and its entry 17 is checked as well, since the L set also
    // differs there.
    const auto l = FormulaEntries(SheetOf("SPR02"), 0);
    EXPECT_TRUE(SameDouble(l.at(1), 4.079e-13));
    EXPECT_TRUE(SameDouble(l.at(6), 5.8900000002374995));
    EXPECT_TRUE(SameDouble(l.at(9), 1.4980000000000003e-14));
    EXPECT_TRUE(SameDouble(l.at(17), 2.2967000001));
    EXPECT_TRUE(SameDouble(l.at(57), 2.1018750000000003e-14));
}

TEST(SprNtxFigures, TheLineSetIsTheHSetButForIndexSix)
{
    // Takes the largest and smallest line scales, plus 1.0, where s × 1.61 is exactly 1.61.
    for (double s : {8.4, 1.05, 0.35, 1.0}) {
        const auto h = qvn::kit::EvaluateDiodeSet(qvn::kit::SDiode71H, {s, 0.0, 0.0});
        const auto line = qvn::kit::EvaluateDiodeSet(qvn::kit::SDiode71HLine, {s, 0.0, 0.0});
        ASSERT_EQ(line.count, h.count);
        for (size_t i = 0; i < 71; ++i) {
            // Index 5 is entry 6: s × 1.61 on the line set against the constant 3.0 of the H set.
            // Every other value, and every setter, must match.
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

class SprNtxTest : public ModelHostTest {};

TEST_F(SprNtxTest, RecordsAttachInTheirCataloguePlacesAndGoInReverse)
{
    const std::vector<std::wstring> attached = AttachedNames(false);
    // Each of ours once, and everything attached in catalogue order.
    for (const Sheet& s : kSheets) EXPECT_EQ(std::count(attached.begin(), attached.end(), Wide(s.name)), 1) << s.name;
    // Catalogue indexes that rise strictly mean the whole attach sequence follows the fixed
    // catalogue order.
    for (size_t i = 1; i < attached.size(); ++i)
        EXPECT_LT(qvn::kit::CatalogueIndex(attached[i - 1]), qvn::kit::CatalogueIndex(attached[i]));
    const auto at = [&](const char* name) { return std::find(attached.begin(), attached.end(), Wide(name)); };
    // SPR01 to SPR06 attach back to back, as do NTX01 and NTX02.
    for (int k = 1; k < 6; ++k) EXPECT_EQ(at(("SPR0" + std::to_string(k)).c_str()) + 1, at(("SPR0" + std::to_string(k + 1)).c_str()));
    EXPECT_EQ(at("NTX01") + 1, at("NTX02"));
    // The 62nd and the 72nd of the fixed order.
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"SPR01"), 61);
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"NTX01"), 71);
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());

    ExpectRemovedInReverse(attached, false);
}

TEST_F(SprNtxTest, EveryRecordShowsItsCatalogueValues)
{
    // The host's diode record, whose operating points every model's record must carry.
    const HostDiodePoints host = DiodePoints();
    ASSERT_NE(host.record, nullptr);

    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        IKElementRecord3* r = Record(s.name);
        ASSERT_NE(r, nullptr);
        ExpectNameAndCategory(r, s.name, s.level3);
        ExpectTexts(r, s.symbol, s.description);
        const wchar_t* text = nullptr;
        const wchar_t* again = nullptr;
        r->GetSymbolName(&text);
        r->GetSymbolName(&again);
        EXPECT_EQ(again, text);  // handed out by address
        // Internal nodes number two per diode.
        ASSERT_NO_FATAL_FAILURE(ExpectRecordShape(r, s.ports, 2 * s.diodes, true, 2));
        ExpectInternalNames(r, s.diodes, true);
        ASSERT_NO_FATAL_FAILURE(ExpectOpPoints(r, s.diodes, host, true, false));
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(SprNtxTest, IndexChecksReportAndLeaveTheOutValue)
{
    for (const char* name : {"SPR03", "NTX01", "NTX02"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        // n counts the internal nodes. Odd index 2j − 1 names _bt_j and even 2j names _sw_j, with
        // either sign, so for NTX01 (n = 84), 84 gives _sw_42 and 83 gives _bt_42.
        const int32_t n = 2 * SheetOf(name).diodes;
        const std::wstring last = Numbered(L"_sw_", n / 2);
        const std::wstring lastBt = Numbered(L"_bt_", n / 2);
        // Zero, ±(n + 1) and the int32 extremes must report no name.
        ExpectIndexChecks(r, {{1, L"_bt_1"},     {-1, L"_bt_1"},         {-3, L"_bt_2"},        {2, L"_sw_1"},
                              {n, last.c_str()}, {-n, last.c_str()},     {n - 1, lastBt.c_str()}, {-(n - 1), lastBt.c_str()},
                              {0, nullptr},      {n + 1, nullptr},       {-(n + 1), nullptr},   {INT32_MIN, nullptr},
                              {INT32_MAX, nullptr}});
    }
}

TEST_F(SprNtxTest, ClassFactoryRefusesWithANullModelAndBuildsOneReference)
{
    for (const char* name : {"SPR06", "NTX01", "NTX02"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        int outer = 0;
        // A non-null outer pointer, used only to request aggregation, which must be refused.
        auto* outerUnknown = reinterpret_cast<IUnknown*>(&outer);
        const size_t before = m_Leaves.All().size();
        ExpectRefusals(r, {
                              {outerUnknown, qvn::kIID_IKElectModel, CLASS_E_NOAGGREGATION},
                              {outerUnknown, qvn::kIID_IUnknown, CLASS_E_NOAGGREGATION},
                              {nullptr, qvn::kIID_IUnknown, E_NOINTERFACE},
                              {nullptr, qvn::kIID_IKElectModel2, E_NOINTERFACE},
                          });
        // A refusal creates no leaf model.
        EXPECT_EQ(m_Leaves.All().size(), before);
        IKElectModel* model = Create(name);
        ASSERT_NE(model, nullptr);
        // One leaf model more than the diode count, for example 43 for NTX01.
        EXPECT_EQ(m_Leaves.All().size(), before + static_cast<size_t>(SheetOf(name).diodes + 1));
        // The test holds the model's only reference, so releasing it must reach zero and free
        // every leaf.
        EXPECT_EQ(model->Release(), 0u);
        EXPECT_EQ(m_Leaves.Referenced(), 0);
    }
}

// Runs once per data sheet, and ModelName() names each instance.
class SprNtxModelTest : public SprNtxTest, public ::testing::WithParamInterface<Sheet> {};

TEST_P(SprNtxModelTest, WritesEveryDiodeAndTheDataBlockAtEveryGridPoint)
{
    const Sheet& s = GetParam();
    const std::vector<double> frequencies = {0.7e9, 2e9, 5e9};
    BuiltModel built;
    // Builds the model, initialises it over the three frequencies and walks it, capturing what the
    // leaf models received.
    ASSERT_NO_FATAL_FAILURE(BuildAndWalk(s.name, frequencies, DiodeNodes(s), BlockNodes(s), DataPath(s.file), built));

    // Only the scaled entries differ from diode to diode.
    const auto shared = SharedSpots();
    DiodeRules rules;
    // Expected scale-dependent entries for diode d.
    rules.formula = [&](size_t d) { return FormulaEntries(s, static_cast<int>(d)); };
    // The L-only constants for L-set models, the H-only ones otherwise.
    rules.own = s.lSet ? &kLOnly : &kHOnly;
    rules.shared = &shared;
    rules.scaledPerDiode = true;
    ExpectDiodeValues(built, frequencies.size(), rules);
    ExpectCleanRelease(built);
}

INSTANTIATE_TEST_SUITE_P(SprNtx, SprNtxModelTest, ::testing::ValuesIn(kSheets), ModelName());

TEST_F(SprNtxTest, LinesTakeTheHConstantsOfTheTerminatorsAndSetsDifferWhereTheySay)
{
    // One diode of SPR01 (H), SPR02 (L) and the last diode of each line, as the host got them.
    std::map<std::string, std::vector<double>> got;
    for (const char* name : {"SPR01", "SPR02", "NTX01", "NTX02"}) {
        const auto values = DiodeValuesOf(name);
        ASSERT_FALSE(values.empty());
        // values.back() is the last diode, which is where each line's smallest scale is.
        got[name] = values.back();
    }
    // Indexes counted from 1. The lines differ from SPR01 only in the scale-dependent entries 1,
    // 6, 9 and 57.
    EXPECT_EQ(Differ(got["SPR01"], got["SPR02"]), (std::set<int>{1, 6, 7, 9, 11, 13, 15, 17, 18, 21, 53, 57, 60}));
    EXPECT_EQ(Differ(got["SPR01"], got["NTX01"]), (std::set<int>{1, 6, 9, 57}));
    EXPECT_EQ(Differ(got["SPR01"], got["NTX02"]), (std::set<int>{1, 6, 9, 57}));
}

// ---------------------------------------------------------------------------------------
// One grid point, call by call

const qvn::kit::ModelDescriptor& DescriptorOf(const std::string& name)
{
    using namespace qvn::kit;
    const std::map<std::string, const ModelDescriptor*> models = {
        {"SPR01", &kSPR01}, {"SPR02", &kSPR02}, {"SPR03", &kSPR03}, {"SPR04", &kSPR04},
        {"SPR05", &kSPR05}, {"SPR06", &kSPR06}, {"NTX01", &kNTX01}, {"NTX02", &kNTX02},
    };
    // An unknown name throws from at().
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
        // Returns the number of diode writes, so w indexes the first block write.
        const size_t w = ExpectDiodeWrites(rec, static_cast<size_t>(s.diodes), 2, 1);
        size_t reals = 0, integers = 0;
        for (size_t i = 0; i < w; ++i) {
            reals += rec.writes[i].setter == 'r';
            integers += rec.writes[i].setter == 'i';
        }
        EXPECT_EQ(reals, n.reals);
        EXPECT_EQ(integers, n.integers);
        // The block is the member after the last diode: a text at index 1, then a real at index 2.
        EXPECT_EQ(rec.writes[w].member, static_cast<size_t>(s.diodes));
        EXPECT_EQ(rec.writes[w].index, 1);
        EXPECT_EQ(rec.writes[w].setter, 't');
        EXPECT_EQ(rec.writes[w + 1].index, 2);
        EXPECT_EQ(rec.writes[w + 1].setter, 'r');

        // The point of structure building receives the same doubles.
        Recorder origin;
        // The grid origin must yield the same doubles as point (2, 1), so the written values do
        // not depend on the grid point.
        qvn::kit::WriteGridPoint(DescriptorOf(n.name), KSweepIndex(0, 0), origin);
        ASSERT_NO_FATAL_FAILURE(ExpectSameWrites(origin, rec));
    }
}

}  // namespace
