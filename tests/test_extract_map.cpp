// The extractor map read from a stream, with its level rules, and the element-netlisting
// command reader with its tokenizer.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "netlist/extraction/extract_map.h"
#include "netlist/extraction/netcmd.h"
#include "win32/host_control.h"

namespace {

// Knows two classes; the extractors are told apart by address only.
class TwoExtractors : public qvn::IKAvailableNetExtractors {
public:
    // Exact, case-sensitive class names; any other name yields null.
    IKNetworkExtractor* FindExtractor(const char* className) override
    {
        const std::string name = className;
        if (name == "KExtract_MatrixFit") return Fit();
        if (name == "KExtract_OpenShort") return Open();
        return nullptr;
    }
    // Addresses of two ints serve only as distinct pointers to compare; nothing calls through
    // them.
    IKNetworkExtractor* Fit() { return reinterpret_cast<IKNetworkExtractor*>(&m_Fit); }
    IKNetworkExtractor* Open() { return reinterpret_cast<IKNetworkExtractor*>(&m_Open); }

private:
    int m_Fit = 0;
    int m_Open = 0;
};

struct Lookup {
    IKNetworkExtractor* extractor;
    double limit;
};

class ExtractMapTest : public ::testing::Test {
protected:
    // Builds a fresh manager from the text on each call, replacing any earlier map.
    void Read(const std::string& text)
    {
        std::istringstream in(text);
        m_Map = std::make_unique<qvn::ExtractorsManager>(&m_List, in);
    }
    // The limit starts at the preset, so a test can see whether the lookup wrote to it.
    Lookup Find(const char* name, int32_t level, double preset = 0.0)
    {
        double limit = preset;
        IKNetworkExtractor* e = m_Map->FindExtractor(name, level, &limit);
        return {e, limit};
    }

    TwoExtractors m_List;
    std::unique_ptr<qvn::ExtractorsManager> m_Map;
};

// One entry at level 2 answers level 0, level 2, every higher level and negative levels; level 1
// finds nothing and the limit is written as 0.
TEST_F(ExtractMapTest, OneEntryAtLevelTwoAnswersEveryLevel)
{
    Read("NPORT_F KExtract_MatrixFit 2 2e10\n");
    struct Case {
        int32_t level;
        bool found;
        double limit;
    };
    for (const Case& c : {Case{0, true, 2e10}, Case{1, false, 0.0}, Case{2, true, 2e10}, Case{3, true, 2e10},
                          Case{INT_MAX, true, 2e10}, Case{-5, true, 2e10}}) {
        SCOPED_TRACE(c.level);
        const Lookup l = Find("NPORT_F", c.level, -1.0);
        EXPECT_EQ(l.extractor, c.found ? m_List.Fit() : nullptr);
        EXPECT_EQ(l.limit, c.limit);
    }
}

// Levels 1 and 2 take the level 0 entry, and 7 takes the level 3 entry.
TEST_F(ExtractMapTest, MissingLevelsTakeTheNearestLowerEntry)
{
    Read("SUBCKT KExtract_OpenShort 0 1e9\nSUBCKT KExtract_MatrixFit 3 3e9\n");
    EXPECT_EQ(Find("SUBCKT", 1).extractor, m_List.Open());
    EXPECT_EQ(Find("SUBCKT", 2).limit, 1e9);
    EXPECT_EQ(Find("SUBCKT", 7).extractor, m_List.Fit());
    EXPECT_EQ(Find("SUBCKT", 7).limit, 3e9);
}

// Level 2000000000 falls back to level 1, INT_MAX and -3 match exactly, and level 0 takes the
// INT_MAX entry, the first with an extractor.
TEST_F(ExtractMapTest, AHugeLevelIsAnsweredWithoutFillingItsGaps)
{
    Read("SDIODE KExtract_MatrixFit 2147483647 5e9\nSDIODE KExtract_OpenShort 1 1e9\nSDIODE KExtract_MatrixFit -3 7\n");
    EXPECT_EQ(Find("SDIODE", 2000000000).extractor, m_List.Open());
    EXPECT_EQ(Find("SDIODE", INT_MAX).limit, 5e9);
    EXPECT_EQ(Find("SDIODE", -3).limit, 7.0);
    EXPECT_EQ(Find("SDIODE", 0).extractor, m_List.Fit());  // the first entry with an extractor
    EXPECT_EQ(Find("SDIODE", 0).limit, 5e9);
}

TEST_F(ExtractMapTest, CommentsNamesAndUnknownClasses)
{
    // "!" and "*" each discard the whole line, entries included; the MLIN line carries two
    // entries, so an entry does not need a line of its own.
    Read("! all of this line\r\n* and this NPORT_F KExtract_MatrixFit 0 1\r\n"
         "NPORT_F ! 0 1\r\n"
         "MLIN KExtract_Misspelt 0 4e9 MLIN KExtract_MatrixFit 1 5e9\n");
    // NPORT_F and MLIN; the discarded lines add no element.
    EXPECT_EQ(m_Map->GetElementCount(), 2u);
    // The exclamation mark after a KEY is a class name the list does not know.
    EXPECT_EQ(Find("NPORT_F", 0).extractor, nullptr);
    EXPECT_EQ(Find("MLIN", 0).extractor, nullptr);  // its own entry has no extractor
    EXPECT_EQ(Find("MLIN", 0).limit, 4e9);
    EXPECT_EQ(Find("MLIN", -1).extractor, m_List.Fit());  // the fallback took the later entry
    EXPECT_EQ(Find("MLIN", -1).limit, 5e9);
    // Names are exact: unknown elements leave the limit as the caller set it.
    EXPECT_EQ(Find("nport_f", 0, 42.0).extractor, nullptr);
    EXPECT_EQ(Find("nport_f", 0, 42.0).limit, 42.0);
}

// Reading stops at the failed level, so only the element read before it, NPORT_F, remains.
TEST_F(ExtractMapTest, AMalformedEntryEndsTheReadingWithWhatWasRead)
{
    // A class name where a level should be fails the read, and the stream with it.
    Read("NPORT_F ! KExtract_MatrixFit 0 1\nSUBCKT KExtract_MatrixFit 0 1\n");
    EXPECT_EQ(m_Map->GetElementCount(), 1u);
    EXPECT_EQ(Find("SUBCKT", 0).extractor, nullptr);
}

// "oops" keeps B with a limit of 0, but reading stops there, so C is never read.
TEST_F(ExtractMapTest, AnUnreadableNumberKeepsTheEntry)
{
    Read("A KExtract_MatrixFit 0 1e9\nB KExtract_MatrixFit 2 oops\nC KExtract_MatrixFit 0 1e9\n");
    EXPECT_EQ(Find("A", 0).extractor, m_List.Fit());
    EXPECT_EQ(Find("B", 2).extractor, m_List.Fit());
    EXPECT_EQ(Find("B", 2).limit, 0.0);
    EXPECT_EQ(Find("C", 0).extractor, nullptr);
}

// The map's path follows the host program's path, whatever an earlier test made it.
TEST(ExtractMapPath, TheMapLiesBesideTheHostProgram)
{
#ifdef _WIN32
    const std::string path = qvn::ExtractorsManager::MapPath();
    const std::string name = "\\Extract_map.txt";
    ASSERT_GT(path.size(), name.size());
    EXPECT_EQ(path.substr(path.size() - name.size()), name);
#else
    char saved[2048] = {};
    GetModuleFileNameA(nullptr, saved, sizeof saved - 1);
    struct Case {
        const char* image;
        const char* map;
    };
    // The map takes the image's directory; an image with no directory, or an empty one, gives the
    // bare file name.
    for (const Case& c : {Case{"C:\\Host\\bin\\host.exe", "C:\\Host\\bin\\Extract_map.txt"},
                          Case{"D:\\host.exe", "D:\\Extract_map.txt"}, Case{"host.exe", "Extract_map.txt"},
                          Case{"", "Extract_map.txt"}}) {
        SCOPED_TRACE(c.image);
        qvnw::SetProcessImage(c.image);
        EXPECT_EQ(qvn::ExtractorsManager::MapPath(), c.map);
    }
    qvnw::SetProcessImage(saved);
#endif
}

// A record read entry by entry, as the manager reads it.
qvn::KNetExtLevelInfo Record(qvn::IKAvailableNetExtractors* list, const std::string& entries)
{
    qvn::KNetExtLevelInfo record(list);
    std::istringstream in(entries);
    while (record.ReadEntry(in)) {
    }
    return record;
}

TEST_F(ExtractMapTest, LevelCountsAndDescriptionsFollowTheFilledLevels)
{
    // Levels 1, 3 and -2 give a count of 4, one past the highest level; missing levels above 1
    // take the nearest lower entry, and the class name stands in where the class has no display
    // name.
    const qvn::KNetExtLevelInfo record =
        Record(&m_List, "KExtract_OpenShort 1 1e9\nKExtract_MatrixFit 3 3e9\nKExtract_RadialStub -2 0\n");
    EXPECT_EQ(record.GetLevelCount(), 4);
    struct Case {
        int32_t level;
        const char* description;  // null: the level has no entry
    };
    for (const Case& c : {Case{0, nullptr}, Case{1, "Open Short"}, Case{2, "Open Short"},
                          Case{3, "N-port Rational Approx."}, Case{9, "N-port Rational Approx."},
                          Case{-2, "KExtract_RadialStub"}, Case{-1, nullptr}}) {
        SCOPED_TRACE(c.level);
        const char* d = record.GetDescription(c.level);
        if (c.description)
            EXPECT_STREQ(d, c.description);
        else
            EXPECT_EQ(d, nullptr);
    }
    // A missing level below the lowest one read takes the default entry.
    EXPECT_STREQ(Record(&m_List, "KExtract_MatrixFit 2 2e10").GetDescription(1), "No Description");
    // No levels at all, and the largest level there is.
    EXPECT_EQ(Record(&m_List, "").GetLevelCount(), 0);
    // The count for level INT_MAX is INT_MAX itself, not one past it.
    EXPECT_EQ(Record(&m_List, "KExtract_MatrixFit 2147483647 1e9").GetLevelCount(), INT_MAX);
}

// The call returns false in every case here; only a known element that has entries appends
// descriptions, one per level from 0 up.
TEST_F(ExtractMapTest, LevelDescriptionsAreAppendedForAKnownElementOnly)
{
    Read("SUBCKT KExtract_OpenShort 1 1e9\nSUBCKT KExtract_MatrixFit 3 3e9\nNPORT_F KExtract_TJunction 0 1e9\n"
         "EMPTY\n");
    std::vector<std::string> texts = {"kept"};
    EXPECT_FALSE(m_Map->GetLevelDescriptions("SUBCKT", texts));
    // Level 0 has no entry and reads "No Description"; levels 1 and 2 share the OpenShort entry.
    EXPECT_EQ(texts, (std::vector<std::string>{"kept", "No Description", "Open Short", "Open Short",
                                               "N-port Rational Approx."}));
    texts.clear();
    EXPECT_FALSE(m_Map->GetLevelDescriptions("NPORT_F", texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"T Junction"}));
    texts = {"kept"};
    // EMPTY has no entries, lookup is case-sensitive and a null name is accepted, so none of these
    // touch the vector.
    EXPECT_FALSE(m_Map->GetLevelDescriptions("EMPTY", texts));
    EXPECT_FALSE(m_Map->GetLevelDescriptions("subckt", texts));
    EXPECT_FALSE(m_Map->GetLevelDescriptions(nullptr, texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"kept"}));

    // The list's answer for a class, or null without a list.
    EXPECT_EQ(m_Map->FindNetExtractor("KExtract_MatrixFit"), m_List.Fit());
    EXPECT_EQ(m_Map->FindNetExtractor("KExtract_Nothing"), nullptr);
    std::istringstream none("SUBCKT KExtract_MatrixFit 0 1e9\n");
    // Without a list no class is found, and FindExtractor accepts a null limit pointer.
    const qvn::ExtractorsManager unlisted(nullptr, none);
    EXPECT_EQ(unlisted.FindNetExtractor("KExtract_MatrixFit"), nullptr);
    EXPECT_EQ(unlisted.FindExtractor("SUBCKT", 0, nullptr), nullptr);
}

TEST_F(ExtractMapTest, DisplayNames)
{
    // Known classes map to display names; any other name is returned as given.
    EXPECT_STREQ(qvn::ExtractorDisplayName("KExtract_MatrixFit"), "N-port Rational Approx.");
    EXPECT_STREQ(qvn::ExtractorDisplayName("KExtract_3RLCGamma_ThreePort"), "Three Ports");
    const std::string other = "KExtract_RadialStub";
    EXPECT_EQ(qvn::ExtractorDisplayName(other), other);
}

TEST(NetlistCommands, ElementsCommandsPairsAndContainedTexts)
{
    // A line ",a#b" gives a pair, "$command" is matched in any case, text is lower-cased, and a
    // ",n" line sets the first number of the next command.
    std::istringstream in("MLIN ,3#4\n"
                          "$Command Write LINE\n"
                          "$contain R C\n"
                          "TLIN\n"
                          "$command short ! not a comment here\n"
                          "$other\n"
                          ",7\n"
                          "$COMMAND open\n");
    qvn::ElementNetlistInfoManager m;
    EXPECT_TRUE(m.Read(in));
    const qvn::KElementNetlistInfo* mlin = m.Find("MLIN");
    ASSERT_NE(mlin, nullptr);
    ASSERT_EQ(mlin->size(), 1u);
    // numbered is 1 when the element line carried a pair, 0 when none came.
    EXPECT_EQ((*mlin)[0].text, "write line");
    EXPECT_EQ((*mlin)[0].numbered, 1);
    EXPECT_EQ((*mlin)[0].first, 3);
    EXPECT_EQ((*mlin)[0].second, 4);
    const qvn::KElementNetlistInfo* tlin = m.Find("TLIN");
    ASSERT_NE(tlin, nullptr);
    ASSERT_EQ(tlin->size(), 2u);
    // Inside a command text "!" does not start a comment.
    EXPECT_EQ((*tlin)[0].text, "short ! not a comment here");
    EXPECT_EQ((*tlin)[0].numbered, 0);
    EXPECT_EQ((*tlin)[1].text, "open");
    EXPECT_EQ((*tlin)[1].first, 7);
    EXPECT_EQ((*tlin)[1].second, 0);
    // "$contain" keeps the rest of its line, lower-cased, and reads on in it: r and c are elements too.
    ASSERT_TRUE(m.SelectContained("write line"));
    const char* text = nullptr;
    ASSERT_TRUE(m.NextContained(&text));
    EXPECT_STREQ(text, "r c");
    EXPECT_FALSE(m.NextContained(&text));
    EXPECT_NE(m.Find("r"), nullptr);
    EXPECT_FALSE(m.SelectContained("short"));
    // A path that cannot be opened still returns true.
    EXPECT_TRUE(m.Read("C:\\nowhere\\commands.txt"));
}

TEST(NetlistCommands, NumbersAreClampedAndLongPairsCut)
{
    // Numbers beyond int clamp to INT_MAX and INT_MIN, whatever their length.
    std::istringstream in("R ,99999999999#-99999999999\n$command a\nC ," + std::string(100, '5') + "\n$command b\n");
    qvn::ElementNetlistInfoManager m;
    m.Read(in);
    ASSERT_NE(m.Find("R"), nullptr);
    EXPECT_EQ(m.Find("R")->at(0).first, INT_MAX);
    EXPECT_EQ(m.Find("R")->at(0).second, INT_MIN);
    ASSERT_NE(m.Find("C"), nullptr);
    EXPECT_EQ(m.Find("C")->at(0).first, INT_MAX);
    // Leading spaces are skipped and reading stops at the first non-digit.
    EXPECT_EQ(qvn::ReadClampedInt(" -12x"), -12);
}

TEST(NetlistCommands, TheTokenizerKnowsQuotesCommasCommentsAndCase)
{
    // Quotes keep a space inside one token; an empty pair of quotes yields no token; "!" ends the
    // line.
    std::istringstream in("Alpha, \"b c\",D \"\"e ! rest\n  Tail Of Line  \n");
    // Tokens read with 2 come back upper-cased and with 0 lower-cased, as asserted below.
    qvn::LineTokenizer t(in, 64);
    ASSERT_TRUE(t.NextLine());
    std::vector<std::string> tokens;
    std::vector<bool> commas;
    while (const char* token = t.NextToken(2)) {
        tokens.push_back(token);
        commas.push_back(t.CommaBefore());
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"ALPHA", "B C", "D", "E"}));
    // CommaBefore reports whether a comma stood before the token just returned.
    EXPECT_EQ(commas, (std::vector<bool>{false, true, true, false}));
    ASSERT_TRUE(t.NextLine());
    // Rest skips leading spaces, keeps trailing ones and consumes nothing, so the next token is
    // still "tail".
    EXPECT_STREQ(t.Rest(1), "tail of line  ");
    EXPECT_STREQ(t.NextToken(0), "tail");
    // The final newline counts as one more, empty line before the stream ends.
    EXPECT_TRUE(t.NextLine());  // the empty end of the stream
    EXPECT_EQ(t.NextToken(0), nullptr);
    EXPECT_FALSE(t.NextLine());
}

}  // namespace
