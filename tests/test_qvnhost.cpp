// The qvnhost driver as a user runs it: its list, show and run output on the test libraries,
// its exit codes, and the reals it prints, which read back to the very doubles the host got.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "netlist_log.h"
#include "qvnhost_runner.h"

namespace {

using qvnhosttest::Outcome;
using qvnhosttest::RunHost;

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(QvnHost, ListNamesEveryRecordTheLibraryAttached)
{
    const Outcome out = RunHost(QVN_AGGREGATE_LIBRARY, "list");
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    EXPECT_TRUE(out.Has("5 records")) << out.Text();
    const auto flat =
        std::find_if(out.lines.begin(), out.lines.end(), [](const auto& l) { return l.rfind("AGFLAT ", 0) == 0; });
    ASSERT_NE(flat, out.lines.end());
    EXPECT_NE(flat->find("Tovel\\Test\\Mixers"), std::string::npos);
    EXPECT_NE(flat->find("Test flat mixer"), std::string::npos);
}

struct ShowCase {
    const char* label;
    const char* library;
    const char* element;
    std::vector<std::string> lines;
};
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.label; }

class QvnHostShow : public ::testing::TestWithParam<ShowCase> {};

TEST_P(QvnHostShow, PrintsRecordValuesDefinitionsOperatingPointsAndInternalNames)
{
    const ShowCase& c = GetParam();
    const Outcome out = RunHost(c.library, std::string("show ") + c.element);
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    for (const auto& line : c.lines) EXPECT_TRUE(out.Has(line)) << line << "\n" << out.Text();
}

INSTANTIATE_TEST_SUITE_P(
    QvnHost, QvnHostShow,
    ::testing::Values(
        ShowCase{"flat", QVN_AGGREGATE_LIBRARY, "AGFLAT",
                 {"record AGFLAT", "  name: \"AGFLAT\"", "  category depth: 3", "  category 2: \"Mixers\"",
                  "  category 3: \"AGFLAT\"", "  category 5: \"\"", "  description: \"Test flat mixer\"",
                  "  vendor: \"Tovel Ruvivover\"", "  nodes: 2", "  element type: 6", "  aux kind: 4",
                  "  aux pair: 0 0", "parameter definitions: 4",
                  "  [0] \"ID\" type 4 (ElementName) unit 16 flags 0x0 default \"X\" description \"Element ID\" "
                  "enums 0",
                  "  [2] \"N\" type 2 (Integer) unit 15 flags 0x0 default \"1\" description \"Ideality\" enums 0",
                  // The two sub-elements, then the host diode's three points under each instance.
                  "operating points: 8", "  [0] \"A^SDIODE\" value 0 flags 0x8", "  [7] \"B.Cd\" value 3 flags 0x34",
                  "internal names: 1", "  [1] \"_int_\""}},
        ShowCase{"enumeration", QVN_RECORD_LIBRARY, "RLMIX",
                 {"  symbol: \"user@example.com\"",
                  "  [2] \"MODE\" type 8 (Enumeration) unit 15 flags 0x400000 default \"1\" description \"Mixer mode\" "
                  "enums 3",
                  "    enum 0: \"A\"", "    enum 2: \"C\"", "  [2] \"Pout\" value 5 flags 0x1", "internal names: 4",
                  "  [4] \"_sw_2\""}},
        ShowCase{"comment", QVN_RECORD_LIBRARY, "RLQUAD",
                 {"  comment: \"A ring of test diodes\"", "  aux pair: 3 7", "  element flags: 0x804",
                  "  category 0: \"crestaligne\""}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(QvnHost, RunWalksTheNestedStructureInTheHostsNumbering)
{
    const Outcome out = RunHost(QVN_AGGREGATE_LIBRARY, "run AGMIXER");
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    EXPECT_TRUE(out.Has("model AGMIXER over 3 points of _FREQ: 1e+09 2e+09 3e+09"));
    EXPECT_TRUE(out.Has("  [1] R = 1"));  // the definition's default
    EXPECT_TRUE(out.Has("structure built: S_OK"));
    EXPECT_TRUE(out.Has("initialised: S_OK"));
    // The quad's internal node 5 is the mixer's first fresh node 12; the blocks inside it
    // name themselves and then the quad to their leaves.
    EXPECT_TRUE(out.Has("component 0: NPORT_F nodes 1 2 8 9 10 11"));
    EXPECT_TRUE(out.Has("component 2: SUBCKT nodes 9 10 12 0 prefixes Q"));
    EXPECT_TRUE(out.Has("component 7: SDIODE nodes 1 7"));
    // The quad's R is the mixer's 1 plus f in GHz; S1 takes it, S2 twice it.
    // Each block's diode lies on the mixer's nodes: S1 from 7 to its block's node 14, S2 from
    // the quad's node 12 to its block's node 13.
    const auto s1 = out.Block("component 6: SDIODE nodes 7 14 prefixes S1 Q");
    EXPECT_TRUE(Contains(s1, "  [1] P1 = 2 3 4")) << out.Text();
    EXPECT_TRUE(Contains(s1, "  unset parameters: 70"));
    EXPECT_TRUE(Contains(out.Block("component 4: SDIODE nodes 12 13 prefixes S2 Q"), "  [1] P1 = 4 6 8"));
    EXPECT_TRUE(out.Has("component 5: NPORT_F nodes 14 12 prefixes S1 Q"));
    EXPECT_TRUE(Contains(out.Block("component 2: SUBCKT nodes 9 10 12 0 prefixes Q"), "  [1] NET = \"quad.net\""));
    // The empty block is handed out as a leaf; its values come from the component itself.
    EXPECT_TRUE(
        Contains(out.Block("component 1: AGEMPTY nodes 1 2"), "  (no leaf model; values read from the component)"));
    EXPECT_TRUE(out.Has("8 components"));
    EXPECT_TRUE(out.Has("released: 0 references left, leaf models still referenced: 0"));
}

double ReadBack(const std::string& text)
{
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_TRUE(ec == std::errc() && ptr == text.data() + text.size()) << text;
    return v;
}

TEST(QvnHost, RunPrintsTheShortestRealsThatReadBackBitForBit)
{
    const Outcome out = RunHost(QVN_AGGREGATE_LIBRARY, "run AGFLAT --sweep 3e8,2.3e9");
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    EXPECT_TRUE(out.Has("model AGFLAT over 2 points of _FREQ: 3e+08 2.3e+09"));
    // Diode A gets f * 1e-9 at each point.
    const auto a = out.Block("component 2: SDIODE nodes 1 3");
    const std::string prefix = "  [2] P2 = ";
    const auto p2 = std::find_if(a.begin(), a.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; });
    ASSERT_NE(p2, a.end()) << out.Text();
    EXPECT_EQ(*p2, prefix + "0.30000000000000004 2.3000000000000003");
    const std::string values = p2->substr(prefix.size());
    const size_t gap = values.find(' ');
    const double expected[2] = {3e8 * 1e-9, 2.3e9 * 1e-9};
    EXPECT_EQ(std::bit_cast<uint64_t>(ReadBack(values.substr(0, gap))), std::bit_cast<uint64_t>(expected[0]));
    EXPECT_EQ(std::bit_cast<uint64_t>(ReadBack(values.substr(gap + 1))), std::bit_cast<uint64_t>(expected[1]));
    // Integers written through the truncating setter, and a text, at every point.
    EXPECT_TRUE(Contains(a, "  [31] P31 = 1 1"));
    EXPECT_TRUE(Contains(out.Block("component 1: SDIODE nodes 3 2"), "  [32] P32 = -2 -2"));
    EXPECT_TRUE(Contains(out.Block("component 0: NPORT_F nodes 1 2 3"), "  [2] FILE = \"flat.s3p\""));
}

struct SweepCase {
    const char* label;
    const char* sweep;
    const char* header;
};
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.label; }

class QvnHostSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(QvnHostSweep, ReadsTheSweepAsGiven)
{
    const Outcome out = RunHost(QVN_AGGREGATE_LIBRARY, std::string("run AGDIODE --sweep ") + GetParam().sweep);
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    EXPECT_TRUE(out.Has(GetParam().header)) << out.Text();
}

INSTANTIATE_TEST_SUITE_P(
    QvnHost, QvnHostSweep,
    ::testing::Values(SweepCase{"range", "1e9:2e9:5",
                                "model AGDIODE over 5 points of _FREQ: 1e+09 1.25e+09 1.5e+09 1.75e+09 2e+09"},
                      SweepCase{"one_point_range", "4e9:8e9:1", "model AGDIODE over 1 points of _FREQ: 4e+09"},
                      SweepCase{"list", "0.5e9,7e9", "model AGDIODE over 2 points of _FREQ: 5e+08 7e+09"}),
    [](const auto& info) { return std::string(info.param.label); });

struct ErrorCase {
    const char* label;
    const char* library;
    const char* arguments;
    int exitCode;
    const char* line;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.label; }

class QvnHostError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(QvnHostError, SaysWhatWentWrongAndExitsNonZero)
{
    const ErrorCase& c = GetParam();
    const Outcome out = RunHost(c.library, c.arguments);
    EXPECT_EQ(out.exitCode, c.exitCode) << out.Text();
    EXPECT_TRUE(out.Has(c.line)) << out.Text();
}

INSTANTIATE_TEST_SUITE_P(
    QvnHost, QvnHostError,
    ::testing::Values(
        ErrorCase{"unknown_show", QVN_AGGREGATE_LIBRARY, "show NOSUCH", 1, "no element NOSUCH in the library"},
        ErrorCase{"unknown_run", QVN_AGGREGATE_LIBRARY, "run SDIODE", 1, "no element SDIODE in the library"},
        ErrorCase{"no_library", "/nonexistent/TovelNone.dll", "list", 1, "cannot load /nonexistent/TovelNone.dll"},
        // The test model answers E_NOTIMPL to its initialisation.
        ErrorCase{"model_fails", QVN_RECORD_LIBRARY, "run RLMIX", 1, "initialised: 0x80004001"},
        ErrorCase{"zero_points", QVN_AGGREGATE_LIBRARY, "run AGFLAT --sweep 1e9:2e9:0", 2,
                  "cannot read the sweep 1e9:2e9:0"},
        ErrorCase{"bad_number", QVN_AGGREGATE_LIBRARY, "run AGFLAT --sweep 1e9,,2e9", 2,
                  "cannot read the sweep 1e9,,2e9"},
        ErrorCase{"negative_list", QVN_AGGREGATE_LIBRARY, "run AGFLAT --sweep 1e9,-2e9", 2,
                  "cannot read the sweep 1e9,-2e9"},
        ErrorCase{"negative_range", QVN_AGGREGATE_LIBRARY, "run AGFLAT --sweep -1e9:2e9:3", 2,
                  "cannot read the sweep -1e9:2e9:3"},
        ErrorCase{"missing_name", QVN_AGGREGATE_LIBRARY, "show", 2,
                  "usage: qvnhost [--library FILE] [load | list | show NAME |"},
        ErrorCase{"sweep_without_run", QVN_AGGREGATE_LIBRARY, "list --sweep 1e9", 2,
                  "usage: qvnhost [--library FILE] [load | list | show NAME |"},
        ErrorCase{"alias_flags_without_extract", QVN_AGGREGATE_LIBRARY, "run AGMIXER --alias-flags 0x80", 2,
                  "usage: qvnhost [--library FILE] [load | list | show NAME |"},
        ErrorCase{"alias_flags_not_a_number", QVN_AGGREGATE_LIBRARY, "extract AGMIXER --alias-flags 0x8g", 2,
                  "usage: qvnhost [--library FILE] [load | list | show NAME |"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(QvnHost, RunsTheProductsFirstMixer)
{
    const Outcome out = RunHost(QVN_PRODUCT_LIBRARY, "run BMX01");
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    // The data block is the newest member: the three ports, then the diodes' port pairs.
    EXPECT_TRUE(Contains(out.Block("component 0: SUBCKT nodes 1 2 3 7 11 6 10 5 9 4 8"),
                         "  [1] NET = \"$DLLDIR/../Model_Data/BMXD01.s11p\\\"")) << out.Text();
}

// A log that the driver printed before, word for word; empty when there is none.
std::string Golden(const char* file)
{
    std::ifstream golden(std::string(QVN_GOLDEN_DIR "/") + file);
    std::ostringstream text;
    text << golden.rdbuf();
    return text.str();
}

// The whole call sequence of the first mixer's extraction: terminals, the data block on its
// eleven nodes with its two parameters, each diode newest first with its 71 parameters and its
// record, the end of the netlist, and nothing left referenced.
TEST(QvnHost, ExtractsTheProductsFirstMixerCallByCall)
{
    const Outcome out = RunHost(QVN_PRODUCT_LIBRARY, "extract BMX01");
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    const std::string expected = Golden("extract_bmx01.txt");
    ASSERT_FALSE(expected.empty()) << "golden log missing";
    EXPECT_EQ(out.Text(), expected);
}

// The crestaligne mixer whose element asks for nested numbering ("AliasFlags" bit 0x80): the
// ring on its own four ports, each of its diode blocks on its own two, the data block on the
// mixer's nodes; and the diodes' values, which the ring hands down from the mixer.
TEST(QvnHost, ExtractsTheRingMixerOnNestedNumberingCallByCall)
{
    const Outcome out = RunHost(QVN_PRODUCT_LIBRARY, "extract BMC01 --alias-flags 0x80");
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    const std::string expected = Golden("extract_bmc01_alias.txt");
    ASSERT_FALSE(expected.empty()) << "golden log missing";
    EXPECT_EQ(out.Text(), expected);
    EXPECT_TRUE(netlisttest::OffOwnNumbering(out.lines).empty());
}

// Without the bit the extraction and the run stay on the mixer's numbers.
TEST(QvnHost, WithoutTheAliasBitTheRingMixerKeepsItsOwnNumbers)
{
    const Outcome extracted = RunHost(QVN_PRODUCT_LIBRARY, "extract BMC01");
    ASSERT_EQ(extracted.exitCode, 0) << extracted.Text();
    EXPECT_TRUE(extracted.Has("BeginSubNetwork 2: 4 7")) << extracted.Text();
    EXPECT_TRUE(extracted.Has("BeginElement \"SDIODE\" 2: 7 4")) << extracted.Text();
    EXPECT_FALSE(netlisttest::OffOwnNumbering(extracted.lines).empty());
    const Outcome cleared = RunHost(QVN_PRODUCT_LIBRARY, "extract BMC01 --alias-flags 0x7f");
    EXPECT_EQ(cleared.Text(), extracted.Text());
    const Outcome run = RunHost(QVN_PRODUCT_LIBRARY, "run BMC01");
    ASSERT_EQ(run.exitCode, 0) << run.Text();
    EXPECT_TRUE(run.Has("block DIC01 nodes 4 7 (depth 2)")) << run.Text();
    EXPECT_TRUE(run.Has("component 0: SDIODE nodes 7 4 prefixes D ^")) << run.Text();
}

// A nested block with an internal node of its own: numbered after the block's ports.
TEST(QvnHost, TheAliasBitNumbersANestedBlocksInternalNodeAfterItsPorts)
{
    const Outcome out = RunHost(QVN_AGGREGATE_LIBRARY, "extract AGMIXER --alias-flags 128");
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    EXPECT_TRUE(out.Has("BeginElement \"SUBCKT\" 4: 3 4 5 0")) << out.Text();
    EXPECT_TRUE(netlisttest::OffOwnNumbering(out.lines).empty()) << out.Text();
}

// The level reaches the extraction: with an extractor map beside the program that lists the
// data block at level 3 only, level 3 fits it (the extractor writes at that level), level 1
// finds no extractor and writes it plain.
TEST(QvnHost, ExtractTakesALevelAndRefusesAWrongOne)
{
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "qvnhost-level-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const fs::path program = fs::path(folder) / "qvnhost";
    fs::copy_file(QVN_QVNHOST, program);
    std::ofstream(fs::path(folder) / "Extract_map.txt") << "SUBCKT KExtract_MatrixFit 3 0\n";

    const Outcome three = RunHost(QVN_PRODUCT_LIBRARY, "extract BMX01 --level 3", program.string());
    EXPECT_EQ(three.exitCode, 0) << three.Text();
    EXPECT_TRUE(three.Has("extracted at level 3: S_OK")) << three.Text();
    EXPECT_TRUE(three.Has("extractor kind 10: 0 frequencies, 0 points, written at level 3")) << three.Text();
    EXPECT_FALSE(three.Has("BeginElement \"SUBCKT\" 11: 1 2 3 7 11 6 10 5 9 4 8")) << three.Text();
    const Outcome one = RunHost(QVN_PRODUCT_LIBRARY, "extract BMX01 --level 1", program.string());
    EXPECT_EQ(one.exitCode, 0) << one.Text();
    EXPECT_TRUE(one.Has("BeginElement \"SUBCKT\" 11: 1 2 3 7 11 6 10 5 9 4 8")) << one.Text();
    EXPECT_FALSE(one.Has("extractor kind 10: 0 frequencies, 0 points, written at level 1")) << one.Text();
    fs::remove_all(folder);

    EXPECT_EQ(RunHost(QVN_PRODUCT_LIBRARY, "extract BMX01 --level x").exitCode, 2);
    EXPECT_EQ(RunHost(QVN_PRODUCT_LIBRARY, "run BMX01 --level 1").exitCode, 2);
}

}  // namespace
