// The crestaligne IQ mixers IQC01 to IQC06 and single-diode blocks DIC01 to DIC04: their
// netlists checked as invariants of the data sheets' rings, their grid-point writes call by
// call, the data path for every placement of the library (the pure rule, the library in the
// stand-in host, and qvnhost --place), and the records and models as the host sees them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "model_fixture.h"
#include "models/kit/catalogue.h"
#include "models/kit/crestaligne.h"
#include "instance_params.h"
#include "models/kit/datapath.h"
#ifndef _WIN32
#include "qvnhost_runner.h"
#endif

namespace {

using namespace modeltest;
using qvn::kit::ModelDescriptor;

// One row per IQ mixer data sheet: blockFirst puts the data block first among the members,
// otherwise last; lSet makes every diode's index 1 get 2.5e-08 instead of its forward or reverse
// value; r and c are written at indices 6 and 9 of each forward diode, while reverse diodes get 0
// there; file is the expected data file name.
struct IqcSheet {
    const char* name;
    const wchar_t* symbol;
    const wchar_t* description;
    bool blockFirst;
    bool lSet;
    double r;
    double c;  // farads
    const char* file;
};

// IQC01 and IQC02 share one data file, as do IQC03 with IQC04 and IQC05 with IQC06; within each
// pair lSet and R differ.
const IqcSheet kIqc[] = {
    {"IQC01", L"crestaligne_iq_mixer@tovel.syf", L"IQ Mixer with 2-18 GHz RF/LO and DC-3.5 GHz IF", true, false, 12.0,
     1.1e-13, "argdev31.s12p"},
    {"IQC02", L"crestaligne_iq_mixer@tovel.SYF", L"IQ Mixer with 2-18 GHz RF/LO and DC-3.5 GHz IF", false, true, 11.0,
     1.3e-13, "argdev31.s12p"},
    {"IQC03", L"crestaligne_iq_mixer@tovel.syf", L"IQ Mixer with 4-16 GHz RF/LO, DC-3.5GHz IF", false, false, 12.0,
     1.1e-13, "argdev32.s12p"},
    {"IQC04", L"crestaligne_iq_mixer@tovel.syf", L"IQ Mixer with 4-16 GHz RF/LO and DC-3.5 GHz IF", false, true, 11.0,
     1.3e-13, "argdev32.s12p"},
    {"IQC05", L"crestaligne_iq_mixer@tovel.syf", L"IQ Mixer with 18-45 GHz RF/LO, DC-20 GHz IF", true, false, 12.0,
     6e-14, "argdev33.s12p"},
    {"IQC06", L"crestaligne_iq_mixer@tovel.syf", L"IQ Mixer with 18-45 GHz RF/LO, DC-20 GHz IF", false, true, 15.0,
     6e-14, "argdev33.s12p"},
};

// Lets gtest name a failing parameter by its model name instead of dumping the struct's bytes.
void PrintTo(const IqcSheet& s, std::ostream* os) { *os << s.name; }

// The forward diodes of the data sheet; the others take the reverse set.
const std::wstring kForward = L"ACEGIJLO";
// Forward diodes take diode use 0, with the sheet's R and C; every other letter takes use 1.
bool IsForward(wchar_t letter) { return kForward.find(letter) != std::wstring::npos; }

std::vector<const qvn::kit::MemberSpec*> DiodesOf(const ModelDescriptor& d)
{
    // Collected in member order with the block skipped, so entry k is diode letter 'A' + k whether
    // the block comes first or last.
    std::vector<const qvn::kit::MemberSpec*> diodes;
    for (const auto& m : d.members)
        if (m.kind == qvn::kit::MemberKind::Diode) diodes.push_back(&m);
    return diodes;
}

const qvn::kit::MemberSpec& BlockOf(const ModelDescriptor& d)
{
    // Returns the first NportF member; the throw makes a test fail at once when a descriptor has
    // no block.
    for (const auto& m : d.members)
        if (m.kind == qvn::kit::MemberKind::NportF) return m;
    throw std::logic_error("no data block");
}

// Every grid write here gets this path, so a block's text write can be compared with it directly.
const std::wstring kPath = L"X:\\Model_Data\\file";

// One call's writes with a fixed path and, for a block, its own R and C.
Recorder WritesOf(std::string_view name, KSweepIndex at, qvn::kit::OwnRC own = {})
{
    // A fresh recorder for each call, returned by value, so writes from earlier calls never mix
    // in.
    Recorder rec;
    qvn::kit::WriteGridPoint(DescriptorOf(name), at, qvn::kit::GridInputs{own, kPath}, rec);
    return rec;
}

// ---------------------------------------------------------------------------------------
// The netlists

using IqcData = ::testing::TestWithParam<IqcSheet>;

TEST_P(IqcData, TwoRingsOfAntiParallelPairsOnTheBlocksInnerPorts)
{
    const ModelDescriptor& d = DescriptorOf(GetParam().name);
    // Twelve nodes and seventeen members: one data block and sixteen diodes.
    ASSERT_EQ(d.nodes, 12);
    ASSERT_EQ(d.members.size(), 17u);
    const auto& block = BlockOf(d);
    ASSERT_EQ(block.nodeArray.size(), 12u);
    EXPECT_EQ(std::wstring_view(block.name), L"NPORT_F");
    EXPECT_EQ(qvn::kit::MemberNodeCount(block), 12);
    // The port of each node; every node carries exactly one port, ports 1 to 4 on nodes 1 to 4.
    std::map<int32_t, int32_t> portOf;
    // emplace fails on a node already seen, so no node carries two ports; the count check below
    // then requires every node from 1 to 12 to appear.
    for (size_t k = 0; k < 12; ++k) EXPECT_TRUE(portOf.emplace(block.nodeArray[k], static_cast<int32_t>(k + 1)).second);
    for (int32_t n = 1; n <= 12; ++n) EXPECT_EQ(portOf.count(n), 1u) << n;
    // The outer ports 1 to 4 sit on nodes 1 to 4, the nodes that no diode touches.
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(portOf[n], n);

    const auto diodes = DiodesOf(d);
    ASSERT_EQ(diodes.size(), 16u);
    std::map<int32_t, int> terminals;
    std::map<std::pair<int32_t, int32_t>, std::wstring> forwardArcs, reverseArcs;
    for (size_t k = 0; k < diodes.size(); ++k) {
        const auto& m = *diodes[k];
        // Diode k carries letter 'A' + k, and its name must be that letter followed by ^SDIODE.
        const wchar_t letter = static_cast<wchar_t>(L'A' + k);
        EXPECT_EQ(std::wstring(m.name), std::wstring(1, letter) + L"^SDIODE");
        // A diode uses only its first two node slots; the other six stay kNoNode.
        for (size_t i = 2; i < 8; ++i) EXPECT_EQ(m.nodes[i], qvn::kit::kNoNode);
        ++terminals[m.nodes[0]];
        ++terminals[m.nodes[1]];
        // The arc is taken in port numbers, so one ring check fits each model's node numbering:
        // IQC05's diode A joins nodes 11 and 12, which are ports 9 and 11, and IQC01's diode A
        // joins nodes 7 and 11, the same ports, so both give the ring arc (9, 11).
        const std::pair<int32_t, int32_t> arc{portOf[m.nodes[0]], portOf[m.nodes[1]]};
        (IsForward(letter) ? forwardArcs : reverseArcs)[arc] = std::wstring(1, letter);
        EXPECT_EQ(d.diodeUses[static_cast<size_t>(m.use)].rc, qvn::kit::RcFrom::Given);
        // The use index selects the entry of diodeUses checked just above, 0 for forward letters
        // and 1 for the rest.
        EXPECT_EQ(m.use, IsForward(letter) ? 0 : 1) << static_cast<char>(letter);
    }
    // No diode on the terminals; each inner node joins four diode terminals.
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(terminals[n], 0);
    // Eight inner nodes times four terminals is 32, the two terminals of each of the sixteen
    // diodes.
    for (int32_t n = 5; n <= 12; ++n) EXPECT_EQ(terminals[n], 4) << n;
    // The forward diodes run head to tail around each ring; each reverse diode is one of them
    // turned round.
    const std::vector<std::vector<int32_t>> rings = {{9, 11, 10, 12}, {5, 7, 6, 8}};
    std::set<std::pair<int32_t, int32_t>> ringArcs;
    for (const auto& ring : rings)
        for (size_t i = 0; i < ring.size(); ++i) ringArcs.insert({ring[i], ring[(i + 1) % ring.size()]});
    std::set<std::pair<int32_t, int32_t>> forward, reversed;
    for (const auto& [arc, letter] : forwardArcs) forward.insert(arc);
    // Reverse arcs are flipped before the comparison, so a reverse diode matches the ring only by
    // running against a forward one.
    for (const auto& [arc, letter] : reverseArcs) reversed.insert({arc.second, arc.first});
    // The maps are keyed by arc, so a shared arc would leave fewer than eight entries; equality
    // with the eight ring arcs therefore puts exactly one forward and one reverse diode on each
    // arc.
    EXPECT_EQ(forward, ringArcs);
    EXPECT_EQ(reversed, ringArcs);
    // The data sheet's pairs.
    const std::map<std::wstring, std::wstring> partner = {{L"A", L"B"}, {L"C", L"D"}, {L"E", L"F"}, {L"G", L"H"},
                                                          {L"I", L"M"}, {L"J", L"K"}, {L"L", L"N"}, {L"O", L"P"}};
    // For each forward arc, the reverse diode on the same two ports must be the sheet's partner;
    // operator[] yields an empty letter when none is there, which fails the comparison.
    for (const auto& [arc, letter] : forwardArcs) {
        const std::pair<int32_t, int32_t> back{arc.second, arc.first};
        EXPECT_EQ(reverseArcs[back], partner.at(letter));
    }
}

TEST_P(IqcData, MemberOrderAndTables)
{
    const IqcSheet& s = GetParam();
    const ModelDescriptor& d = DescriptorOf(s.name);
    // Exactly one end of the member list is the block, and blockFirst chooses which.
    EXPECT_EQ(d.members.front().kind == qvn::kit::MemberKind::NportF, s.blockFirst);
    EXPECT_EQ(d.members.back().kind == qvn::kit::MemberKind::NportF, !s.blockFirst);
    EXPECT_EQ(d.pathRule, qvn::kit::DataPathRule::LibraryRelative);
    EXPECT_EQ(std::string_view(d.dataPath), s.file);
    ASSERT_EQ(d.subElements.size(), 16u);
    // 33 internal names: slot 0 is null, then a _bt_ and a _sw_ name for each diode, so diode 16
    // ends at slots 31 and 32.
    ASSERT_EQ(d.internalNames.size(), 33u);
    EXPECT_EQ(d.internalNames[0], nullptr);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(Text(d.subElements[static_cast<size_t>(k)]), std::wstring(1, static_cast<wchar_t>(L'A' + k)) + L"^SDIODE");
        EXPECT_EQ(Text(d.internalNames[static_cast<size_t>(2 * k + 1)]), Numbered(L"_bt_", k + 1));
        EXPECT_EQ(Text(d.internalNames[static_cast<size_t>(2 * k + 2)]), Numbered(L"_sw_", k + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Models, IqcData, ::testing::ValuesIn(kIqc), ModelName());

TEST(IqcData, NodeSpotsOfTheDataSheet)
{
    // Returns the two node numbers of a model's diode, chosen by its index among the diodes.
    const auto node = [](std::string_view model, size_t diode) {
        const auto& m = *DiodesOf(DescriptorOf(model))[diode];
        return std::pair{m.nodes[0], m.nodes[1]};
    };
    EXPECT_EQ(node("IQC01", 0), (std::pair{7, 11}));
    EXPECT_EQ(node("IQC01", 15), (std::pair{10, 6}));
    EXPECT_EQ(node("IQC04", 8), (std::pair{10, 5}));
    EXPECT_EQ(node("IQC05", 0), (std::pair{11, 12}));
    EXPECT_EQ(node("IQC05", 12), (std::pair{6, 7}));
    EXPECT_EQ(node("IQC05", 14), (std::pair{5, 7}));
    // IQC05's block maps its ports to a different node order than the other five models, which
    // share one order; the port-based ring check covers both.
    const auto ports = BlockOf(DescriptorOf("IQC05")).nodeArray;
    EXPECT_EQ(std::vector<int32_t>(ports.begin(), ports.end()),
              (std::vector<int32_t>{1, 2, 3, 4, 7, 8, 6, 5, 11, 10, 12, 9}));
    for (const char* m : {"IQC01", "IQC02", "IQC03", "IQC04", "IQC06"}) {
        const auto p = BlockOf(DescriptorOf(m)).nodeArray;
        EXPECT_EQ(std::vector<int32_t>(p.begin(), p.end()),
                  (std::vector<int32_t>{1, 2, 3, 4, 10, 8, 5, 6, 7, 9, 11, 12}));
    }
}

// ---------------------------------------------------------------------------------------
// One grid point, call by call

TEST_P(IqcData, NineBlockWritesAndSixtyOnePerDiodeInMemberOrder)
{
    const IqcSheet& s = GetParam();
    const Recorder rec = WritesOf(s.name, KSweepIndex(2, 0));
    // 9 block writes plus 61 for each of 16 diodes: 9 + 976 = 985.
    ASSERT_EQ(rec.writes.size(), 985u);
    // With the block last it is member 16, after all sixteen diodes.
    const size_t blockMember = s.blockFirst ? 0 : 16;
    // The block's nine writes in index order, as setter kind and value; the 't' write at index 2
    // carries the path text instead of a number.
    const std::vector<std::pair<char, double>> block = {{'i', 12.0}, {'t', 0.0}, {'i', 0.0}, {'i', 1.0}, {'i', 1.0},
                                                        {'i', 0.0},  {'i', 0.0}, {'r', 290.0}, {'i', 0.0}};
    size_t w = 0;
    // w walks the recorded writes while m walks the members, so the writes must come member by
    // member, in member order, with no gaps.
    for (size_t m = 0; m < 17; ++m) {
        SCOPED_TRACE("member " + std::to_string(m));
        if (m == blockMember) {
            for (size_t k = 0; k < block.size(); ++k, ++w) {
                const Write& x = rec.writes[w];
                EXPECT_EQ(x.member, m);
                EXPECT_EQ(x.index, static_cast<int32_t>(k + 1));
                EXPECT_EQ(x.setter, block[k].first);
                if (x.setter == 't') {
                    EXPECT_EQ(x.text, kPath);
                } else {
                    EXPECT_TRUE(SameDouble(x.value, block[k].second));
                }
            }
            continue;
        }
        // When the block is member 0, every diode sits one member later than its letter.
        const size_t diode = s.blockFirst ? m - 1 : m;
        const bool forward = IsForward(static_cast<wchar_t>(L'A' + diode));
        for (int32_t k = 1; k <= 61; ++k, ++w) {
            const Write& x = rec.writes[w];
            EXPECT_EQ(x.member, m);
            EXPECT_EQ(x.index, k);
            // kIntegerIndices decides which of the 61 indices go through the integer setter; all
            // others go through the real one.
            EXPECT_EQ(x.setter, kIntegerIndices.count(k) ? 'i' : 'r') << k;
            EXPECT_EQ(x.at.i, 2);
            EXPECT_EQ(x.at.j, 0);
            if (k == 6) { EXPECT_TRUE(SameDouble(x.value, forward ? s.r : 0.0)); }
            if (k == 9) { EXPECT_TRUE(SameDouble(x.value, forward ? s.c : 0.0)); }
            if (k == 48) { EXPECT_TRUE(SameDouble(x.value, 1.0)); }
            if (k == 17) { EXPECT_TRUE(SameDouble(x.value, forward ? 10000.0 : 100000.0)); }
            // Index 1 depends on lSet first: IQC02 writes 2.5e-08 to every diode, while IQC01
            // writes 1.5e-12 to forward diodes and 1e-14 to reverse ones.
            if (k == 1) { EXPECT_TRUE(SameDouble(x.value, s.lSet ? 2.5e-08 : forward ? 1.5e-12 : 1e-14)); }
        }
    }
    ExpectSameWrites(WritesOf(s.name, KSweepIndex(0, 0)), rec, true);
}

TEST(IqcWrites, FirstAndLastWritesOfTheTwoMemberOrders)
{
    const Recorder first = WritesOf("IQC01", KSweepIndex(0, 0));
    // IQC01 has the block first, so its first write is the block's index 1, the node count 12, and
    // its last write is index 61 of diode P.
    EXPECT_EQ(first.writes.front().member, 0u);
    EXPECT_EQ(first.writes.front().index, 1);
    EXPECT_EQ(first.writes.front().setter, 'i');
    EXPECT_TRUE(SameDouble(first.writes.front().value, 12.0));
    EXPECT_EQ(first.writes.back().member, 16u);  // diode P
    EXPECT_EQ(first.writes.back().index, 61);
    const Recorder second = WritesOf("IQC02", KSweepIndex(0, 0));
    // IQC02 has the block last, so writing starts at diode A and ends with the block's ninth
    // write, an integer 0.
    EXPECT_EQ(second.writes.front().member, 0u);  // diode A
    EXPECT_EQ(second.writes.front().index, 1);
    EXPECT_EQ(second.writes.back().member, 16u);
    EXPECT_EQ(second.writes.back().index, 9);
    EXPECT_EQ(second.writes.back().setter, 'i');
    EXPECT_TRUE(SameDouble(second.writes.back().value, 0.0));
}

TEST(DicWrites, PairsTakeTheBlocksOwnRAndCSingleDiodesTheirFixedSets)
{
    const qvn::kit::OwnRC own{33.0, 4.5e-14};
    // Two diodes with 61 writes each give 122; write w belongs to member w / 61 at index w % 61 +
    // 1, so write 66 is index 6 of diode B.
    const Recorder pair = WritesOf("DIC02", KSweepIndex(1, 0), own);
    ASSERT_EQ(pair.writes.size(), 122u);
    for (size_t w = 0; w < pair.writes.size(); ++w) {
        const Write& x = pair.writes[w];
        EXPECT_EQ(x.member, w / 61);
        EXPECT_EQ(x.index, static_cast<int32_t>(w % 61 + 1));
    }
    // Diode A, the forward one, receives the block's own R and C at indices 6 and 9, while diode B
    // gets 0 at index 6.
    EXPECT_TRUE(SameDouble(pair.writes[5].value, 33.0));
    EXPECT_TRUE(SameDouble(pair.writes[8].value, 4.5e-14));
    EXPECT_TRUE(SameDouble(pair.writes[61 + 5].value, 0.0));
    EXPECT_TRUE(SameDouble(pair.writes[61 + 6].value, 35.0));  // SDiode61LRev
    // DIC01's forward set with the sheet's R and C is SDiode61I as the IQ mixers write it.
    const Recorder dic = WritesOf("DIC01", KSweepIndex(0, 0), {12.0, 1.1e-13});
    const Recorder iqc = WritesOf("IQC01", KSweepIndex(0, 0));
    ASSERT_EQ(dic.writes.size(), 122u);
    for (size_t k = 0; k < 61; ++k) {
        EXPECT_TRUE(SameDouble(dic.writes[k].value, iqc.writes[9 + k].value)) << k + 1;        // A
        EXPECT_TRUE(SameDouble(dic.writes[61 + k].value, iqc.writes[70 + k].value)) << k + 1;  // B
    }
    for (const auto& [name, six, nine] : {std::tuple{"DIC03", 6.0, 2e-13}, std::tuple{"DIC04", 7.0, 1.4e-13}}) {
        // The own R and C of 99 must be ignored: DIC03 and DIC04 write their fixed values at
        // indices 6 and 9.
        const Recorder one = WritesOf(name, KSweepIndex(0, 0), {99.0, 99.0});
        ASSERT_EQ(one.writes.size(), 61u) << name;
        EXPECT_TRUE(SameDouble(one.writes[5].value, six));
        EXPECT_TRUE(SameDouble(one.writes[8].value, nine));
        EXPECT_TRUE(SameDouble(one.writes[52].value, 0.0));  // index 53
    }
    // Of the three models checked, only DIC01 reads its own R and C.
    EXPECT_TRUE(qvn::kit::ReadsOwnRC(DescriptorOf("DIC01")));
    EXPECT_FALSE(qvn::kit::ReadsOwnRC(DescriptorOf("DIC03")));
    EXPECT_FALSE(qvn::kit::ReadsOwnRC(DescriptorOf("IQC01")));
}

TEST(NportFMember, EightNodeFormCountsTheNodesGiven)
{
    using namespace qvn::kit;
    // The eighth slot is kNoNode, so seven nodes count; the next form has two kNoNode slots and
    // counts six.
    const MemberSpec m = NportFNodes({2, 7, 6, 3, 4, 5, 1, kNoNode});
    EXPECT_EQ(MemberNodeCount(m), 7);
    EXPECT_EQ(MemberNodeCount(NportFNodes({2, 3, 4, 1, 6, 5, kNoNode, kNoNode})), 6);
    const MemberSpec members[] = {m};
    ModelDescriptor d{};
    d.members = members;
    Recorder rec;
    // A descriptor with only the block still produces the nine block writes, and the first of them
    // is the node count: 7 here, just as it is 12 for the mixers' twelve-node block.
    WriteGridPoint(d, KSweepIndex(0, 0), GridInputs{{}, kPath}, rec);
    ASSERT_EQ(rec.writes.size(), 9u);
    EXPECT_TRUE(SameDouble(rec.writes[0].value, 7.0));
}

// ---------------------------------------------------------------------------------------
// The data path for every placement of the library

struct Placement {
    const char* label;
    std::wstring place;  // the library's Windows path, as the system holds it
    std::wstring path;   // what IQC04 hands its data block; empty: the path cannot be made
};

// Two 150-character folder names push the last placement past 255 characters, which the pure-rule
// test checks.
const std::wstring kLongA(150, L'a');
const std::wstring kLongB(150, L'b');

// The expected path swaps the library's folder for Model_Data in that folder's parent, so
// D:\Sim\Lib\TovelPDK_Models.dll gives D:\Sim\Model_Data\argdev32.s12p, keeping any long-path
// prefix; the library's file name plays no part, and the path is empty where the folder has no
// parent inside the drive or share.
const std::vector<Placement> kPlacements = {
    {"sim_lib", L"D:\\Sim\\Lib\\TovelPDK_Models.dll", L"D:\\Sim\\Model_Data\\argdev32.s12p"},
    {"below_root", L"D:\\Lib\\TovelPDK_Models.dll", L"D:\\Model_Data\\argdev32.s12p"},
    {"drive_root", L"D:\\TovelPDK_Models.dll", L""},
    {"unc_folder", L"\\\\srv\\share\\Lib\\TovelPDK_Models.dll", L"\\\\srv\\share\\Model_Data\\argdev32.s12p"},
    {"unc_share_root", L"\\\\srv\\share\\TovelPDK_Models.dll", L""},  // no folder above a share
    {"long_prefix_lib", L"\\\\?\\D:\\Sim\\Lib\\TovelPDK_Models.dll", L"\\\\?\\D:\\Sim\\Model_Data\\argdev32.s12p"},
    {"long_prefix_below_root", L"\\\\?\\D:\\Lib\\TovelPDK_Models.dll", L"\\\\?\\D:\\Model_Data\\argdev32.s12p"},
    {"long_prefix_drive_root", L"\\\\?\\D:\\TovelPDK_Models.dll", L""},
    {"long_prefix_unc_folder", L"\\\\?\\UNC\\srv\\share\\Lib\\TovelPDK_Models.dll",
     L"\\\\?\\UNC\\srv\\share\\Model_Data\\argdev32.s12p"},
    {"long_prefix_unc_share_root", L"\\\\?\\UNC\\srv\\share\\TovelPDK_Models.dll", L""},
    {"renamed", L"D:\\Sim\\Lib\\Renamed.dll", L"D:\\Sim\\Model_Data\\argdev32.s12p"},
    {"high_byte", L"D:\\Prix\u00E9\\Lib\\TovelPDK_Models.dll", L"D:\\Prix\u00E9\\Model_Data\\argdev32.s12p"},
    // A folder name that the ANSI code page cannot hold.
    {"outside_code_page", L"D:\\\u0417\u0430\u0432\u043E\u0434\\Lib\\TovelPDK_Models.dll",
     L"D:\\\u0417\u0430\u0432\u043E\u0434\\Model_Data\\argdev32.s12p"},
    {"long", L"D:\\" + kLongA + L"\\" + kLongB + L"\\TovelPDK_Models.dll", L"D:\\" + kLongA + L"\\Model_Data\\argdev32.s12p"},
};

TEST(DataPath, ThePureRuleForEveryPlacement)
{
    // Confirms that the long placement really exceeds 255 characters before it is used.
    EXPECT_GT(kPlacements.back().place.size(), 255u);
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.label);
        if (p.path.empty()) {
            // An empty expected path means LibraryDataPath throws std::out_of_range; the message
            // is checked because the host posts that same text when initialisation fails.
            try {
                qvn::kit::LibraryDataPath(p.place, "argdev32.s12p");
                ADD_FAILURE() << "no exception";
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "invalid string position");
            }
        } else {
            EXPECT_EQ(qvn::kit::LibraryDataPath(p.place, "argdev32.s12p"), p.path);
        }
    }
    // Too few backslashes: an empty path, a bare name, one in the first character only, a
    // server without a share.
    for (const wchar_t* bad : {L"", L"TovelPDK_Models.dll", L"\\TovelPDK_Models.dll", L"D:\\", L"\\\\srv\\x.dll",
                               L"\\\\?\\UNC\\srv\\x.dll"})
        EXPECT_THROW(qvn::kit::LibraryDataPath(bad, "f"), std::out_of_range) << Text(bad);
}

#ifndef _WIN32  // native only: libraries placed outside the installation, and the native qvnhost
void PrintTo(const Placement& p, std::ostream* os) { *os << p.label; }

// Loads the library as if it lived at the parameter's place; the leaf factory must be set first so
// that the NPORT_F and SDIODE leaves the library creates are recorded by m_Leaves.
class PlacedLibraryTest : public ModelHostTest, public ::testing::WithParamInterface<Placement> {
protected:
    void SetUp() override
    {
        m_Host.SetLeafModelFactory(m_Leaves.Factory());
        m_Module = m_Host.Load(QVN_PRODUCT_LIBRARY, GetParam().place);
        ASSERT_NE(m_Module, nullptr);
        // Gives every model instance the element name X1.
        m_Params.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X1");
    }
};

TEST_P(PlacedLibraryTest, TheDataBlockGetsThePathOfThePlacement)
{
    const Placement& p = GetParam();
    IKElectModel* model = Create("IQC04");
    ASSERT_NE(model, nullptr);
    const auto sweep = standin::MakeSweep({1e9, 2e9});
    const HRESULT hr = model->Initialize(sweep.get(), &m_Params, &m_Element);
    const auto blocks = m_Leaves.OfElement(L"NPORT_F");
    ASSERT_EQ(blocks.size(), 1u);
    // With no path the initialisation fails with E_FAIL and posts the exception's text; the block
    // was created but never received parameters.
    if (p.path.empty()) {
        EXPECT_EQ(hr, E_FAIL);
        ASSERT_FALSE(m_Element.Posted().empty());
        EXPECT_EQ(m_Element.Posted().back().text, L"invalid string position");
        EXPECT_TRUE(blocks[0]->Captures().empty());  // nothing initialised
    } else {
        EXPECT_EQ(hr, S_OK);
        ASSERT_FALSE(blocks[0]->Captures().empty());
        // The block's parameter at index 2 holds the FILE text.
        EXPECT_EQ(blocks[0]->Captures().back().params[2].text, p.path);
    }
    // Releasing must drop the last reference, leaving the count at 0.
    EXPECT_EQ(model->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacedLibraryTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.label); });

// The wide path as qvnhost prints it, in UTF-8.
std::string Utf8(const std::wstring& text)
{
    // Encodes each UTF-16 unit as one to three bytes: U+00E9 gives 0xC3 0xA9, since 0xE9 >> 6 is 3
    // and 0xE9 & 0x3F is 0x29; only units below 0x10000 are expected in these paths.
    std::string out;
    for (wchar_t c : text) {
        const auto u = static_cast<uint32_t>(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

TEST(DataPath, QvnhostPlaceGivesThePathOfEveryPlacement)
{
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.label);
        // qvnhost takes the place in the ANSI code page, whose characters end at 0xFF here.
        if (std::any_of(p.place.begin(), p.place.end(), [](wchar_t c) { return static_cast<uint32_t>(c) > 0xFF; }))
            continue;
        std::string place;
        // Every remaining character is at most 0xFF, so narrowing it to one byte keeps it; for
        // example, é becomes 0xE9.
        for (wchar_t c : p.place) place += static_cast<char>(c);
        const auto out = qvnhosttest::RunHost(QVN_PRODUCT_LIBRARY, "--place '" + place + "' run IQC04 --sweep 1e9");
        if (p.path.empty()) {
            EXPECT_EQ(out.exitCode, 1);
            // 0x80004005 is E_FAIL, the same result that the in-process placement test expects.
            EXPECT_TRUE(out.Has("initialised: 0x80004005")) << out.Text();
            EXPECT_TRUE(out.Has("posted kind 0 code 0: invalid string position")) << out.Text();
        } else {
            EXPECT_EQ(out.exitCode, 0) << out.Text();
            // qvnhost prints the block's FILE parameter as its index 2 in UTF-8, hence the
            // conversion of the expected path.
            EXPECT_TRUE(out.Has("  [2] FILE = \"" + Utf8(p.path) + "\"")) << out.Text();
        }
    }
    // The load report echoes the place given, including the renamed file name.
    const auto load = qvnhosttest::RunHost(QVN_PRODUCT_LIBRARY, "--place 'D:\\Lib\\Renamed.dll' load");
    EXPECT_TRUE(load.Has("loaded as D:\\Lib\\Renamed.dll: yes")) << load.Text();
}
#endif

// ---------------------------------------------------------------------------------------
// Through the host

class CrestalignHostTest : public ModelHostTest {};

TEST_F(CrestalignHostTest, IqMixersAttachFirstAndTheBlocksInTheirPlaces)
{
    // 108 records attach in catalogue order, with the IQ mixers first.
    const auto attached = AttachedNames(true);
    ASSERT_EQ(attached.size(), 108u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(attached[static_cast<size_t>(k)], Numbered(L"IQC0", k + 1));
    std::vector<int32_t> places;
    for (const auto& n : attached) places.push_back(qvn::kit::CatalogueIndex(n));
    // Catalogue indices must rise strictly, so no record attaches twice or out of order.
    for (size_t k = 1; k < places.size(); ++k) EXPECT_LT(places[k - 1], places[k]);
    // After NTX02, the doublers, the mixers and then the blocks they nest: 99th to 102nd.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(attached[static_cast<size_t>(97 + k)], Numbered(L"DIC0", k));
    EXPECT_EQ(attached[72], L"NTX02");
    EXPECT_EQ(attached.back(), L"DRQ04");
}

TEST_F(CrestalignHostTest, IqMixerRecordValues)
{
    for (const IqcSheet& s : kIqc) {
        SCOPED_TRACE(s.name);
        IKElementRecord3* r = Record(s.name);
        ASSERT_NE(r, nullptr);
        const wchar_t* text = nullptr;
        int32_t v = -1, w = -1;
        r->GetSymbolName(&text);
        EXPECT_EQ(Text(text), s.symbol);
        r->GetDescription(&text);
        EXPECT_EQ(Text(text), s.description);
        r->GetVendor(&text);
        EXPECT_EQ(Text(text), L"Tovel Ruvivover");
        r->GetCategory(0, &text);
        EXPECT_EQ(Text(text), L"crestaligne");
        r->GetCategory(1, &text);
        EXPECT_EQ(Text(text), L"iq_mixer");
        r->GetCategory(2, &text);
        EXPECT_EQ(Text(text), Wide(s.name));
        r->GetCategoryDepth(&v);
        EXPECT_EQ(v, 2);
        // Each pair holds an integer getter of the record and the value it must give; the loop
        // calls each getter through its member pointer.
        const std::pair<HRESULT (QVN_STDCALL IKElementRecord::*)(int32_t*), int32_t> counts[] = {
            {&IKElementRecord::GetNumbNodes, 4},         {&IKElementRecord::GetElementType, 6},
            {&IKElementRecord::GetElementFlags, 0x804},  {&IKElementRecord::GetAuxKind, 1},
            {&IKElementRecord::GetAuxValue, 1},          {&IKElementRecord::GetNumbParamDefs, 1},
            {&IKElementRecord::GetNumbInternalNames, 32}};
        for (const auto& [getter, expected] : counts) {
            EXPECT_EQ((r->*getter)(&v), S_OK);
            EXPECT_EQ(v, expected);
        }
        EXPECT_EQ(r->GetAuxPair(&v, &w), S_OK);
        EXPECT_EQ(v, 0);
        EXPECT_EQ(w, 0);
        r->GetComment(&text);
        EXPECT_EQ(Text(text), L"");
    }
    IKElementRecord3* r = Record("IQC01");
    // Internal names are looked up by absolute index: 1 and -1 both give _bt_1, 32 and -32 give
    // _sw_16, while 0 and plus or minus 33 give no name.
    ExpectIndexChecks(r, {{1, L"_bt_1"}, {-1, L"_bt_1"}, {2, L"_sw_1"}, {32, L"_sw_16"}, {-32, L"_sw_16"}, {0, nullptr},
                          {33, nullptr}, {-33, nullptr}});
    ExpectOpPoints(r, 16, DiodePoints(), true, true);
}

TEST_F(CrestalignHostTest, BlockRecordValues)
{
    struct Block {
        const char* name;
        const wchar_t* vendor;
        int32_t paramDefs;
        int32_t internalNames;
        const wchar_t* rDefault;
        const wchar_t* cDefault;
    };
    // DIC01 and DIC02 carry R and C parameter definitions with defaults; DIC01's defaults, 12 and
    // 0.11e-12, equal IQC01's sheet values.
    for (const Block& b : {Block{"DIC01", L"", 3, 4, L"12", L"0.11e-12"}, Block{"DIC02", L"", 3, 4, L"16", L"0.09e-12"},
                           Block{"DIC03", L"Tovel Ruvivover", 1, 2, nullptr, nullptr},
                           Block{"DIC04", L"", 1, 2, nullptr, nullptr}}) {
        SCOPED_TRACE(b.name);
        IKElementRecord3* r = Record(b.name);
        ASSERT_NE(r, nullptr);
        const wchar_t* text = nullptr;
        int32_t v = -1;
        for (auto getter : {&IKElementRecord::GetSymbolName, &IKElementRecord::GetDescription}) {
            text = nullptr;
            EXPECT_EQ((r->*getter)(&text), S_OK);
            // The symbol name and description must be empty strings, never null.
            ASSERT_NE(text, nullptr);  // empty, not null
            EXPECT_EQ(Text(text), L"");
        }
        r->GetVendor(&text);
        EXPECT_EQ(Text(text), b.vendor);
        r->GetCategory(1, &text);
        EXPECT_EQ(Text(text), L"diode");
        const std::pair<HRESULT (QVN_STDCALL IKElementRecord::*)(int32_t*), int32_t> counts[] = {
            {&IKElementRecord::GetNumbNodes, 2},        {&IKElementRecord::GetElementFlags, 0x804},
            {&IKElementRecord::GetAuxKind, 0},          {&IKElementRecord::GetAuxValue, 1},
            {&IKElementRecord::GetNumbParamDefs, b.paramDefs}, {&IKElementRecord::GetNumbInternalNames, b.internalNames}};
        for (const auto& [getter, expected] : counts) {
            EXPECT_EQ((r->*getter)(&v), S_OK);
            EXPECT_EQ(v, expected);
        }
        if (b.rDefault) ExpectRcParamDefs(r, b.rDefault, b.cDefault);
        r->GetOpPointName(0, &text);
        // Two-diode blocks name their diodes by letter, as A^SDIODE and _bt_1; single-diode blocks
        // use the bare SDIODE and _bt_.
        EXPECT_EQ(Text(text), b.paramDefs == 3 ? L"A^SDIODE" : L"SDIODE");
        r->GetInternalName(1, &text);
        EXPECT_EQ(Text(text), b.paramDefs == 3 ? L"_bt_1" : L"_bt_");
    }
}

TEST_F(CrestalignHostTest, NullOutPointersAreRefused)
{
    IKElementRecord3* r = Record("DIC01");
    ASSERT_NE(r, nullptr);
    // Each call refuses a null out pointer with E_POINTER; the refused CreateInstance must leave
    // no leaf model behind, as the last check shows.
    EXPECT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, nullptr), E_POINTER);
    EXPECT_EQ(r->GetName(nullptr), E_POINTER);
    EXPECT_EQ(r->GetNumbNodes(nullptr), E_POINTER);
    EXPECT_EQ(r->GetSymbolName(nullptr), E_POINTER);
    EXPECT_EQ(r->GetParamDef(0, nullptr), E_POINTER);
    EXPECT_EQ(r->GetInternalName(1, nullptr), E_POINTER);
    EXPECT_EQ(r->GetCategory(0, nullptr), E_POINTER);
    EXPECT_EQ(r->GetOpPointName(0, nullptr), E_POINTER);
    int32_t v = 0;
    EXPECT_EQ(r->GetAuxPair(&v, nullptr), E_POINTER);
    EXPECT_EQ(m_Leaves.All().size(), 0u);
}

TEST_F(CrestalignHostTest, Iqc04OnItsBlockWithEveryDiodeOfItsSet)
{
    IKElectModel* model = Create("IQC04");
    ASSERT_NE(model, nullptr);
    auto* aggregate = standin::Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_EQ(aggregate->InitStructure(&m_Params), S_OK);
    const auto sweep = standin::MakeSweep({1e9, 2e9, 3e9});
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);
    std::vector<IKModelComponent*> walk;
    IKModelComponent* c = nullptr;
    while (aggregate->GetNextTopLevel(&c) == S_OK && c) walk.push_back(c);
    ASSERT_EQ(walk.size(), 17u);
    // The walk runs from the newest member back, so IQC04's block, its last member, comes first
    // and diode A, its first member, comes last.
    EXPECT_EQ(standin::ComponentName(walk[0]), L"NPORT_F");  // the newest member
    EXPECT_EQ(standin::ComponentNodes(walk[0]), (std::vector<int32_t>{1, 2, 3, 4, 10, 8, 5, 6, 7, 9, 11, 12}));
    EXPECT_EQ(standin::ComponentNodes(walk[16]), (std::vector<int32_t>{7, 11}));  // A

    const auto blocks = m_Leaves.OfElement(L"NPORT_F");
    ASSERT_EQ(blocks.size(), 1u);
    const auto& bp = blocks[0]->Captures().back().params;
    // This is the same data path that qvnhost prints for IQC04 in RunDic01AndIqc04.
    EXPECT_EQ(bp[2].text, L"C:\\QVN\\Model_Data\\argdev32.s12p");
    const double block[] = {12, 0, 0, 1, 1, 0, 0, 290, 0};
    // Indices 1 to 9 of the block, with text index 2 skipped, each hold one real per sweep point,
    // three here, equal to the expected block writes.
    for (size_t k = 1; k <= 9; ++k) {
        if (k == 2) continue;
        ASSERT_EQ(bp[k].reals.size(), 3u);
        for (double v : bp[k].reals) EXPECT_TRUE(SameDouble(v, block[k - 1])) << k;
    }
    const auto diodes = m_Leaves.OfElement(L"SDIODE");
    ASSERT_EQ(diodes.size(), 16u);
    for (size_t d = 0; d < 16; ++d) {
        SCOPED_TRACE(d);
        const bool forward = IsForward(static_cast<wchar_t>(L'A' + d));
        const auto& p = diodes[d]->Captures().back().params;
        // 72 entries per diode: the 61 written indices leave 62 to 71 unset at every point.
        ASSERT_EQ(p.size(), 72u);
        for (size_t pt = 0; pt < 3; ++pt) {
            EXPECT_TRUE(SameDouble(p[6].reals[pt], forward ? 11.0 : 0.0));
            EXPECT_TRUE(SameDouble(p[9].reals[pt], forward ? 1.3e-13 : 0.0));
            for (size_t k = 62; k <= 71; ++k) EXPECT_TRUE(standin::IsUnsetAt(p[k], pt)) << k;
        }
    }
    EXPECT_TRUE(m_Host.UserMessages().empty());
    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
    // Every leaf reference the model took must be released along with it.
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

TEST_F(CrestalignHostTest, Dic01HandsItsOwnRAndCToDiodeA)
{
    // R varies with the sweep, 12 then 20, while C is a single value, and both reach diode A point
    // by point.
    m_Params.Add(L"R", IKParamDef::Real, 3).Vector({12.0, 20.0});
    m_Params.Add(L"C", IKParamDef::Real, 1).Value(1.1e-13);
    IKElectModel* model = Create("DIC01");
    ASSERT_NE(model, nullptr);
    auto* aggregate = standin::Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    const auto sweep = standin::MakeSweep({1e9, 2e9});
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);
    IKModelComponent* c = nullptr;
    ASSERT_EQ(aggregate->GetNextTopLevel(&c), S_OK);
    // B, the newer member, comes first, and its nodes 2 and 1 run opposite to A's.
    EXPECT_EQ(standin::ComponentNodes(c), (std::vector<int32_t>{2, 1}));  // B, the newest
    const auto diodes = m_Leaves.OfElement(L"SDIODE");
    ASSERT_EQ(diodes.size(), 2u);
    const auto& a = diodes[0]->Captures().back().params;
    const auto& b = diodes[1]->Captures().back().params;
    EXPECT_TRUE(SameDouble(a[6].reals[0], 12.0));
    EXPECT_TRUE(SameDouble(a[6].reals[1], 20.0));
    EXPECT_TRUE(SameDouble(a[9].reals[1], 1.1e-13));
    EXPECT_TRUE(SameDouble(b[6].reals[1], 0.0));
    EXPECT_TRUE(SameDouble(b[12].reals[0], kLargest));  // written, from the reverse set
    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
}

TEST_F(CrestalignHostTest, AnUnreadableRFailsTheInitialisation)
{
    // A text that cannot be read as a number fails the evaluation before any diode receives
    // parameters.
    m_Params.Add(L"R", IKParamDef::String, 16).Text(L"twelve");
    m_Params.Add(L"C", IKParamDef::Real, 1).Value(1.1e-13);
    IKElectModel* model = Create("DIC01");
    ASSERT_NE(model, nullptr);
    const auto sweep = standin::MakeSweep({1e9});
    EXPECT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), E_FAIL);
    ASSERT_FALSE(m_Element.Posted().empty());
    EXPECT_EQ(m_Element.Posted().back().text, L"Parameter evaluation failed");
    for (const auto* d : m_Leaves.OfElement(L"SDIODE")) EXPECT_TRUE(d->Captures().empty());
    EXPECT_EQ(model->Release(), 0u);
}

// "R" cannot be evaluated from the fourth point of five on, and changes after the first: the
// points before the read that fails are written with their own "R", the others keep the reset
// marker.
TEST_F(CrestalignHostTest, AReadFailingInTheSweepLeavesThePointsBeforeItWritten)
{
    // FailReadsFrom(3) lets points 0 to 2 read and fails from point 3, the fourth, onward.
    m_Params.Add(L"R", IKParamDef::Real, 3).Vector({12.0, 20.0, 20.0, 20.0, 20.0}).FailReadsFrom(3);
    m_Params.Add(L"C", IKParamDef::Real, 1).Value(1.1e-13);
    IKElectModel* model = Create("DIC01");
    ASSERT_NE(model, nullptr);
    auto* aggregate = standin::Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    const auto sweep = standin::MakeSweep({1e9, 2e9, 3e9, 4e9, 5e9});
    EXPECT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), E_FAIL);
    ASSERT_FALSE(m_Element.Posted().empty());
    EXPECT_EQ(m_Element.Posted().back().text, L"Parameter evaluation failed");
    IKModelComponent* c = nullptr;
    // The first call yields B, the newest member; the second yields A, whose index 6 is R.
    ASSERT_EQ(aggregate->GetNextTopLevel(&c), S_OK);  // B
    ASSERT_EQ(aggregate->GetNextTopLevel(&c), S_OK);  // A, the forward diode
    IKEnumParamData* list = nullptr;
    ASSERT_EQ(c->GetParamList(&list), S_OK);
    IKParameterData* r = nullptr;
    ASSERT_EQ(list->Item(6, &r), S_OK);
    // Points 0 to 2 hold the values read, while points 3 and 4 keep kLargest.
    const double expected[] = {12.0, 20.0, 20.0, kLargest, kLargest};
    for (int32_t k = 0; k < 5; ++k) {
        double v = 0.0;
        EXPECT_EQ(r->GetReal(KSweepIndex(k, 0), &v), S_OK);
        EXPECT_TRUE(SameDouble(v, expected[k])) << k << ": " << v;
    }
    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
}

#ifndef _WIN32  // native only: runs the native qvnhost; scripts/wine.sh compares qvnhost.exe with it
TEST(QvnHostCrestalign, RunDic01AndIqc04)
{
    const auto dic = qvnhosttest::RunHost(QVN_PRODUCT_LIBRARY, "run DIC01");
    ASSERT_EQ(dic.exitCode, 0) << dic.Text();
    // Block gathers the printed lines under that heading; the default sweep has three points,
    // hence three values on each line.
    const auto a = dic.Block("component 1: SDIODE nodes 1 2");
    EXPECT_NE(std::find(a.begin(), a.end(), "  [6] P6 = 12 12 12"), a.end()) << dic.Text();
    EXPECT_NE(std::find(a.begin(), a.end(), "  [9] P9 = 1.1e-13 1.1e-13 1.1e-13"), a.end()) << dic.Text();
    // 1e9:3e9:3 gives three points from 1e9 to 3e9.
    const auto iqc = qvnhosttest::RunHost(QVN_PRODUCT_LIBRARY, "run IQC04 --sweep 1e9:3e9:3");
    ASSERT_EQ(iqc.exitCode, 0) << iqc.Text();
    const auto block = iqc.Block("component 0: NPORT_F nodes 1 2 3 4 10 8 5 6 7 9 11 12");
    EXPECT_NE(std::find(block.begin(), block.end(), "  [2] FILE = \"C:\\QVN\\Model_Data\\argdev32.s12p\""), block.end())
        << iqc.Text();
    // Seventeen components: the block and sixteen diodes.
    EXPECT_TRUE(iqc.Has("17 components"));
    const auto list = qvnhosttest::RunHost(QVN_PRODUCT_LIBRARY, "list");
    ASSERT_EQ(list.lines.size(), 110u) << list.Text();  // a heading, 108 records, the count
    // rfind at position 0 checks that the line begins with the name.
    EXPECT_EQ(list.lines[1].rfind("IQC01 ", 0), 0u);
    EXPECT_EQ(list.lines[6].rfind("IQC06 ", 0), 0u);
    EXPECT_EQ(list.lines[108].rfind("DRQ04 ", 0), 0u);
    EXPECT_EQ(list.lines[109], "108 records");
}
#endif

}  // namespace
