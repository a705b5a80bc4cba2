// The library's item transformer, its extractor information and readers, and the transform
// objects, driven in-process with the stand-in host's factories behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

#include "netitems.h"
#include "sim_options.h"
#include "transformers.h"
#include "netlist/extinfo.h"
#include "netlist/itemtransformer.h"
#include "netlist/netmap.h"
#include "netlist/transform.h"
#include "standin.h"

namespace {

using qvn::KItemTransformer;

// Reads the kind an extractor info reports, or 0 if GetKind writes nothing. The interface's
// GetKind takes a non-const object, so the const pointer the transformer hands out is cast for the
// call. The tests use it for the kinds 32, 1 and 8 that GetExtractorInfo gives.
int32_t KindOf(const IKExtractorInfo* info)
{
    int32_t kind = 0;
    const_cast<IKExtractorInfo*>(info)->GetKind(&kind);
    return kind;
}

// Records the names it is asked for and answers with a fixed result.
class RecordingObject : public IKTransFormObject {
public:
    // Plain Transform always fails, so a case counts as reached only through TransformEx. That is
    // the path the transformer's TransformItem takes in the table below.
    HRESULT QVN_STDCALL Transform(IKNetlistItem*, IKNetlistItem**, IKTransformContext*) override { return E_FAIL; }
    HRESULT QVN_STDCALL GetErrorText(const char**) override { return S_FALSE; }
    HRESULT QVN_STDCALL TransformEx(IKNetlistItem*, IKNetlistItem**, IKNetlistItem*, int32_t, IKTransformContext*,
                                    ITransformClient*, const char*) override
    {
        // Each call is counted, so a table case can tell whether the look-up reached an object at
        // all, and which of the two registered ones. The method never writes the out item, which
        // lets the table see that TransformItem clears it itself.
        ++calls;
        return S_OK;
    }
    int calls = 0;
};

// Lists the header lines the transformer offers for the definitions and keys now in use.
// ResetHeaderLines rewinds the reading first, so each call lists from the start. The loop stops at
// the first answer other than S_OK, which is S_FALSE once the lines run out. Each line is copied
// into a std::string as it is read.
std::vector<std::string> HeaderLines(KItemTransformer& t)
{
    std::vector<std::string> lines;
    t.ResetHeaderLines();
    for (const char* l = nullptr; t.GetNextHeaderLine(&l) == S_OK;) lines.push_back(l);
    return lines;
}

// Each test gets its own host and transformer. m_Host is declared first, so it is built before m_T
// and outlives it. The transformer is already in the host's transformer factory right after
// construction, as the first test checks, so the host has to exist by then.
class TransformerTest : public ::testing::Test {
protected:
    std::vector<std::string> Lines() { return HeaderLines(m_T); }
    standin::Host m_Host;
    KItemTransformer m_T{"QDX_TO_TEST", 0};
};

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(TransformerTest, AttachesToTheHostFactoryAndAnswersAsARecord)
{
    EXPECT_EQ(m_Host.Transformers().Find("QDX_TO_TEST"), static_cast<IKItemTransformer*>(&m_T));
    // AddRef answering 2 shows that the count starts at one when the transformer is built.
    EXPECT_EQ(m_T.AddRef(), 2u);
    void* out = nullptr;
    // Even IUnknown is refused, and with E_FAIL rather than E_NOINTERFACE. No message box is shown
    // for it.
    EXPECT_EQ(m_T.QueryInterface(qvn::kIID_IUnknown, &out), E_FAIL);
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
    const std::string longName(200, 'n');
    // A name longer than 128 characters is cut when read back wide: 200 'n' give 128 L'n'.
    qvn::KItemTransformer longOne(longName.c_str(), 0);
    const wchar_t* wide = nullptr;
    longOne.GetName(&wide);
    EXPECT_EQ(std::wstring(wide), std::wstring(128, L'n'));
}
#endif

TEST_F(TransformerTest, FindsByNameAndFallsBackForVerilogA)
{
    RecordingObject a, ext, va;
    m_T.RegisterTransformObject("A", &a);
    m_T.RegisterTransformObject("VA_MODEL_EXT", &ext);
    m_T.RegisterTransformObject("VA_MODEL", &va);
    IKTransFormObject* found = nullptr;
    int32_t flag = -1;
    // Nothing is registered under MYLIB:VA:D1, so the look-up falls back to the object registered
    // as VA_MODEL_EXT. Flag 0 reads 1 after this look-up and 0 after the exact one on A, so each
    // look-up sets it anew.
    EXPECT_EQ(m_T.FindTransformObject("MYLIB:VA:D1", &found), S_OK);
    EXPECT_EQ(found, &ext);
    m_T.GetFlag(0, &flag);
    EXPECT_EQ(flag, 1);
    // A name of this form falls back to VA_MODEL instead.
    EXPECT_EQ(m_T.FindTransformObject("SDD:x", &found), S_OK);
    EXPECT_EQ(found, &va);
    // The fallback does not fold case: the lower-case va:x finds nothing and answers S_FALSE.
    EXPECT_EQ(m_T.FindTransformObject("va:x", &found), S_FALSE);
    EXPECT_EQ(m_T.FindTransformObject("A", &found), S_OK);
    m_T.GetFlag(0, &flag);
    EXPECT_EQ(flag, 0);
    // Only flag index 0 answers; index 1 gives S_FALSE.
    EXPECT_EQ(m_T.GetFlag(1, &flag), S_FALSE);
    // Registered again with null, a name is withdrawn.
    m_T.RegisterTransformObject("A", nullptr);
    EXPECT_EQ(m_T.FindTransformObject("A", &found), S_FALSE);
}

// One case of TransformItem's look-up. The item is always Dev with the given id, and a model item
// is passed only when withModel holds.
struct TransformCase {
    const char* label;
    // The simulator name as handed to TransformItem; one case passes null.
    const char* simulator;
    const char* id;
    bool withModel;
    // The value of the model's Level parameter. HSpice look-ups use it, so 49.7 reaches the object
    // registered as DEV_L49.
    double level;
    // The HRESULT TransformItem must answer.
    HRESULT result;
    // Whether exactly one of the two RecordingObjects is called.
    bool reachesObject;
    // The model's definition name, Dev unless a case names another.
    const char* modelDefinition = "Dev";
};
// Google Test prints a parameter through a PrintTo found for its type, so a failure shows the
// case's label rather than raw bytes.
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.label; }

class TransformItemTable : public TransformerTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformItemTable, LooksTheNameUpAsTheSimulatorWants)
{
    const TransformCase& c = GetParam();
    RecordingObject plain, hspice;
    m_T.RegisterTransformObject("Dev", &plain);
    m_T.RegisterTransformObject("DEV_L49", &hspice);
    auto* item = new standin::HostNetlistItem("Dev", c.id);
    auto* model = new standin::HostNetlistItem(c.modelDefinition, "");
    model->Param("Level", KVarData(c.level));
    // out starts non-null, and RecordingObject never writes it. The null seen after every call
    // therefore comes from TransformItem itself, on success and on failure alike.
    IKNetlistItem* out = reinterpret_cast<IKNetlistItem*>(8);
    EXPECT_EQ(m_T.TransformItem(item, &out, c.withModel ? model : nullptr, 0, nullptr, c.simulator), c.result);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(plain.calls + hspice.calls, c.reachesObject ? 1 : 0);
    // Only HSpice with a level of 49 or more is expected at DEV_L49. The other reached cases are
    // checked only through the sum above.
    if (c.reachesObject && c.simulator && std::string(c.simulator) == "hspice" && c.level >= 49) {
        EXPECT_EQ(hspice.calls, 1);
    }
    // Each item was made with new and is let go once here.
    item->Release();
    model->Release();
}

// The generator passed last turns each case's label into its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformItemTable,
    ::testing::Values(TransformCase{"VoranUnchanged", "VORAN", "U1", false, 0.0, S_OK, true},
                      TransformCase{"HSpiceLevelSuffix", "hspice", "M1", true, 49.7, S_OK, true},
                      TransformCase{"HSpiceLevelZeroUpperCaseNotFound", "HSpice", "M1", true, 0.0, E_INVALIDARG, false},
                      TransformCase{"HSpiceSubcircuitWithoutModel", "HSpice", "X1", false, 0.0, E_INVALIDARG, false},
                      TransformCase{"HSpiceLevelBeyondIntegers", "HSpice", "M1", true, 3e9, E_INVALIDARG, false},
                      // The model's definition is the one looked up, and nothing is registered under it.
                      TransformCase{"NoObject", "VORAN", "U1", true, 0.0, E_INVALIDARG, false, "Other"},
                      TransformCase{"NullSimulator", nullptr, "X1", false, 0.0, S_OK, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TransformerTest, HeaderLinesByDefinitionKeyAndLibrary)
{
    // A line is stored under a definition and, optionally, a key. A keyed line is offered only
    // once both its definition and its key are in use; a keyless one is offered once its
    // definition is.
    m_T.AddHeaderLine("a", "K", "t1");
    m_T.AddHeaderLine("a", nullptr, "t2");
    // Nothing is offered while no definition is in use.
    EXPECT_TRUE(Lines().empty());
    m_T.UseDefinition("a");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"t2"}));
    m_T.UseHeaderKey("K");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"t1", "t2"}));
    // A line under lib:* is offered once a definition of the same library, here lib:cell, is in
    // use.
    m_T.AddHeaderLine("lib:*", nullptr, "all");
    m_T.AddHeaderLine("lib:cell", nullptr, "one");
    m_T.UseDefinition("lib:cell");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"t1", "t2", "all", "one"}));  // byte order: '*' < 'c'
    m_T.ClearNameSets();
    const char* l = nullptr;
    EXPECT_EQ(m_T.GetNextHeaderLine(&l), S_FALSE);
    // After the sets are cleared only lib: is in use, and it brings neither the lib:* line nor any
    // other.
    m_T.UseDefinition("lib:");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TransformerTest, UniqueAndOnceLines)
{
    // The same definition, key and text added twice keep a single line. This keyed unique line is
    // offered without UseHeaderKey.
    m_T.AddUniqueHeaderLine("d", "#LOAD", "#load \"x\"");
    m_T.AddUniqueHeaderLine("d", "#LOAD", "#load \"x\"");
    m_T.UseDefinition("d");
    EXPECT_EQ(Lines().size(), 1u);
    m_T.AddGlobalHeaderLine("#Load everything");
    m_T.AddUniqueHeaderLine("e", "#LOAD", "#load \"y\"");
    m_T.UseDefinition("e");
    m_T.UseDefinition("*");
    EXPECT_EQ(Lines().size(), 2u);
    // AddHeaderLineOnce answers S_OK when it stores a line. It answers S_FALSE for a repeat and
    // for a null definition.
    EXPECT_EQ(m_T.AddHeaderLineOnce("o", nullptr, "once"), S_OK);
    EXPECT_EQ(m_T.AddHeaderLineOnce("o", nullptr, "once"), S_FALSE);
    EXPECT_EQ(m_T.AddHeaderLineOnce(nullptr, nullptr, "once"), S_FALSE);
    m_T.UseDefinition("o");
    EXPECT_EQ(Lines().size(), 3u);
    // The purge drops one of the three lines offered and leaves the other two.
    m_T.PurgeMarkedHeaderLines();
    EXPECT_EQ(Lines().size(), 2u);
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(TransformerTest, ModelFilesAsLocalAndNetworkPaths)
{
    // With the last argument true, GetNextModelFile writes each path in network form on this
    // computer name. The drive C: becomes the share //PC/C$ and backslashes become slashes.
    qvnw::SetComputerName("PC");
    m_T.AddModelFile("C:\\m\\");
    m_T.AddModelFile("C:\\m\\a.s2p");
    char path[KItemTransformer::kPathBuffer];
    const char* file = nullptr;
    // restart starts as true, so the reading begins at the first stored entry.
    bool restart = true;
    ASSERT_EQ(m_T.GetNextModelFile(path, &file, &restart, true), S_OK);
    // An entry ending in a backslash is a folder: it is written with * and hands out no file name.
    EXPECT_STREQ(path, "//PC/C$/m/*");
    EXPECT_EQ(file, nullptr);
    ASSERT_EQ(m_T.GetNextModelFile(path, &file, &restart, true), S_OK);
    EXPECT_STREQ(path, "//PC/C$/m/a.s2p");
    // A file hands out a pointer to its name after the last separator.
    EXPECT_STREQ(file, "a.s2p");
    EXPECT_EQ(m_T.GetNextModelFile(path, &file, &restart, true), S_FALSE);
    // A folder that fills the buffer keeps its terminator.
    const std::string longFolder = "C:\\" + std::string(300, 'f') + "\\";
    // A folder of 300 characters in network form does not fit kPathBuffer. The path is cut to
    // kPathBuffer - 1 characters and stays terminated.
    m_T.AddModelFilePair(longFolder.c_str(), "second");
    const char* second = nullptr;
    file = nullptr;
    restart = true;
    ASSERT_EQ(m_T.GetNextModelFilePair(path, &file, &second, &restart, true), S_OK);
    EXPECT_EQ(std::strlen(path), KItemTransformer::kPathBuffer - 1u);
    EXPECT_STREQ(second, "second");
    // The computer name is set back to QVNHOST, so later tests do not see PC.
    qvnw::SetComputerName("QVNHOST");
}
#endif

TEST_F(TransformerTest, DefaultExtractorInformationIsOneOfThreeFixedAnswers)
{
    const IKExtractorInfo* a = nullptr;
    const IKExtractorInfo* b = nullptr;
    // With no info added, the answer is one of three fixed objects chosen by the name. X:PROC
    // gives kind 32, a definition that has a header line gives kind 1, and any other name gives
    // kind 8.
    m_T.GetExtractorInfo("X:PROC", &a);
    EXPECT_EQ(KindOf(a), 32);
    m_T.AddHeaderLine("H", nullptr, "line");
    m_T.GetExtractorInfo("H", &b);
    EXPECT_EQ(KindOf(b), 1);
    EXPECT_EQ(KindOf(a), 32);  // an earlier answer keeps its kind
    m_T.GetExtractorInfo("plain", &b);
    EXPECT_EQ(KindOf(b), 8);
    qvn::KExtractorInfo mine;
    // AddExtractorInfoIfMissing keeps the first info stored under a name and ignores later ones;
    // SetExtractorInfo replaces it.
    m_T.AddExtractorInfoIfMissing("plain", &mine);
    qvn::KExtractorInfo other;
    m_T.AddExtractorInfoIfMissing("plain", &other);
    m_T.GetExtractorInfo("plain", &b);
    // The stored object itself is handed back, not a copy, so the test compares addresses.
    EXPECT_EQ(b, &mine);
    m_T.SetExtractorInfo("plain", &other);
    m_T.GetExtractorInfo("plain", &b);
    EXPECT_EQ(b, &other);
}

TEST(ExtractorInfo, SweepValuesAndOther)
{
    qvn::KExtractorInfo info;
    int32_t count = 0, word = 0;
    double first = 1, last = 1;
    // A fresh KExtractorInfo reports a sweep of two values with the word 0x4000000.
    info.GetSweep(&count, &first, &last, &word);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(word, 0x4000000);
    info.SetSweep(11, 1e9, 2e9, 5);
    info.GetSweep(&count, &first, &last, &word);
    EXPECT_EQ(count, 11);
    EXPECT_EQ(last, 2e9);
    void* other = &count;
    // GetOther has nothing to give. It answers S_FALSE and writes null over the pointer it was
    // handed, which started non-null.
    EXPECT_EQ(info.GetOther(&other), S_FALSE);
    EXPECT_EQ(other, nullptr);
    // SetValues with a count of 0 and no values leaves a sweep count of 0, so the count follows
    // the values set.
    info.SetValues(0, nullptr);
    info.GetSweep(&count, &first, &last, &word);
    EXPECT_EQ(count, 0);
}

struct MapCase {
    const char* label;
    const char* line;
    // The simulator type handed to the map; null takes the lines of any $SIM_TYPE.
    const char* type;
    const char* element;
    int kind;  // 0: nothing stored
    // The text expected to be stored with the info.
    const char* text;
};
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.label; }

class ExtractorMapFormat : public ::testing::TestWithParam<MapCase> {};

// Builds a map from the single line and looks the element up. A case of kind 0 expects Find to
// give null.
TEST_P(ExtractorMapFormat, ReadsOneLine)
{
    const MapCase& c = GetParam();
    std::istringstream in(c.line);
    qvn::KLoadExtractorInfoMap map(in, c.type);
    const qvn::KExtractorInfo* info = map.Find(c.element);
    if (!c.kind) {
        EXPECT_EQ(info, nullptr);
        return;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Kind(), c.kind);
    EXPECT_EQ(info->Text(), c.text);
}

// The $EXTRACTOR keyword and its kind word must be upper case. MODEL stores kind 4, and a quoted
// text stores kind 2 with the quotes removed. NETLISTER stores kind 1 with the word after the
// comma as its text, quotes kept. A name starting with a digit stores nothing, and $SIM_TYPE keeps
// a line only when the type asked for equals it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExtractorMapFormat,
    ::testing::Values(MapCase{"ModelKind", "R1 $EXTRACTOR{ MODEL }", nullptr, "R1", 4, ""},
                      MapCase{"QuotedTextIsLiteral", "C1 $EXTRACTOR{ \"C 1p\" }", nullptr, "C1", 2, "C 1p"},
                      MapCase{"NetlisterWithItsSubcircuit", "_N1 $EXTRACTOR{NETLISTER, sub1}", nullptr, "_N1", 1, "sub1"},
                      MapCase{"NetlisterKeepsTheQuotes", "_N1 $EXTRACTOR{NETLISTER, \"q\"}", nullptr, "_N1", 1, "\"q\""},
                      MapCase{"LowerCaseKindStoresNothing", "N2 $EXTRACTOR{netlister}", nullptr, "N2", 0, ""},
                      MapCase{"OtherKeywordStoresNothing", "N3 $X{MODEL}", nullptr, "N3", 0, ""},
                      MapCase{"NameStartingWithADigitStoresNothing", "9A $EXTRACTOR{MODEL}", nullptr, "9A", 0, ""},
                      MapCase{"SimulatorTypeThatMatches", "D1 $SIM_TYPE{VORAN} $EXTRACTOR{MODEL}", "VORAN", "D1", 4, ""},
                      MapCase{"SimulatorTypeThatDiffers", "D1 $SIM_TYPE{VORAN} $EXTRACTOR{MODEL}", "HSPICE", "D1", 0, ""},
                      MapCase{"NoTypeAskedTakesEveryLine", "D1 $SIM_TYPE{VORAN} $EXTRACTOR{MODEL}", nullptr, "D1", 4, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TransformerTest, SecondFormatRegistersEveryLine)
{
    // This format reads $level and $extractor in any case. The six non-empty lines give five
    // entries, and !L2 is not found under that name.
    std::istringstream in("L1 $level{2} $extractor{short}\n!L2 $level{3}\nL3 $LEVEL{x}\n"
                          "L4 $extractor{\"a,b\"}\nL5 $level{99999999999}\n\nL6 $Extractor{ShortPair}\n");
    qvn::KLoadExtractorInfo reader(in, &m_T);
    ASSERT_EQ(reader.Entries().size(), 5u);
    // FindExtractorInfo answers S_OK for each registered name. The interface pointer is cast back
    // to KExtractorInfo to read Index and Kind.
    auto info = [&](const char* name) {
        const IKExtractorInfo* i = nullptr;
        EXPECT_EQ(m_T.FindExtractorInfo(name, &i), S_OK) << name;
        return static_cast<const qvn::KExtractorInfo*>(i);
    };
    // The number in $level becomes the index. L3's x and L5's 99999999999, too large for an int,
    // both leave -1.
    EXPECT_EQ(info("L1")->Index(), 2);
    EXPECT_EQ(info("L1")->Kind(), 16);
    const IKExtractorInfo* none = nullptr;
    EXPECT_EQ(m_T.FindExtractorInfo("!L2", &none), S_FALSE);
    EXPECT_EQ(info("L3")->Index(), -1);
    // The quoted a,b stores kind 8, short stores kind 16 and ShortPair kind 64.
    EXPECT_EQ(info("L4")->Kind(), 8);
    EXPECT_EQ(info("L5")->Index(), -1);
    EXPECT_EQ(info("L6")->Kind(), 64);
}

TEST_F(TransformerTest, HeaderLineFile)
{
    // Each line holds a definition, then a key or * for none, then the text. DEF1's line is keyed
    // by #LOAD and appears only once that key is in use. DEF2's * line appears with its definition
    // alone.
    std::istringstream in("DEF1 #LOAD #load \"a\"\nDEF2 * plain text here\nDEF3\nDEF4 KEY\n");
    qvn::ReadHeaderLines(in, &m_T);
    m_T.UseDefinition("DEF1");
    m_T.UseDefinition("DEF2");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"plain text here"}));
    m_T.UseHeaderKey("#LOAD");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#load \"a\"", "plain text here"}));
    const IKExtractorInfo* info = nullptr;
    m_T.GetExtractorInfo("DEF3", &info);
    EXPECT_EQ(KindOf(info), 1);  // offered a line, even without text
}

// A transform that fails inside, to show what the host's client is told.
class Failing : public qvn::KTransformObjImp {
public:
    // Throws from the item step, so the base class's TransformEx has to catch it and report it.
    qvn::KNetlistItem* TransformItem(qvn::KNetlistItem&) override { throw std::runtime_error("no such model"); }
};

TEST_F(TransformerTest, AFailureInsideIsReportedAsErrorText)
{
    Failing f;
    standin::HostTransformClient client;
    auto* item = new standin::HostNetlistItem("F", "U1");
    IKNetlistItem* out = nullptr;
    // TransformEx catches the exception and answers E_FAIL, leaving the out item null. It passes
    // the client the exception's text after "error: ".
    EXPECT_EQ(f.TransformEx(item, &out, nullptr, 0, nullptr, &client, "VORAN"), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(client.errors, (std::vector<std::string>{"error: no such model"}));
    const char* text = nullptr;
    // The text goes to the client only, so GetErrorText answers S_FALSE afterwards.
    EXPECT_EQ(f.GetErrorText(&text), S_FALSE);
    // Through Transform without a context there is no sink: nothing is reported.
    EXPECT_EQ(f.Transform(item, &out, nullptr), E_FAIL);
    EXPECT_EQ(client.errors.size(), 1u);
    item->Release();
}

// VoranLoadLine turns the folder's backslashes into slashes and appends the library's file name.
// It then quotes the whole path, spaces included.
TEST(VoranLine, QuotesTheFolderWithForwardSlashes)
{
    EXPECT_EQ(qvn::VoranLoadLine("C:\\A B\\lib"),
              "#load \"C:/A B/lib/TovelPDK_VORAN.dll\" TYPE=MODEL INITFUNCTION=init_model_c");
}

TEST(MappingHelpers, PhasesAndReferences)
{
    struct Case {
        double phase, delay, phaseAfter;
    };
    // At 1 GHz a period is 1 ns, so a quarter period of 90 degrees is 0.25 ns. Each phase that
    // moves here (90, 270, -90 and 450) becomes a delay of 0.25 ns, and the phase left is 180 or
    // 0.
    const double f = 1e9;
    // A phase without a delay is left as it was: -360, 720 and 1e-13 tell that from a phase set to 0.
    for (const Case& c : {Case{90, 0.25e-9, 180}, Case{270, 0.25e-9, 0}, Case{-90, 0.25e-9, 0}, Case{0, 0, 0},
                          Case{450, 0.25e-9, 180}, Case{-360, 0, -360}, Case{720, 0, 720}, Case{1e-13, 0, 1e-13},
                          Case{360, 0, 360}}) {
        double phase = c.phase, delay = -1;
        // The delay starts at -1, so a case that left it unwritten would show.
        EXPECT_TRUE(qvn::PhaseToDelay(&f, &phase, &delay));
        EXPECT_NEAR(delay, c.delay, 1e-21) << c.phase;
        EXPECT_EQ(phase, c.phaseAfter) << c.phase;
    }
    int n = 0;
    // Spaces are allowed around V, the parentheses and the number; a lower-case v is refused.
    EXPECT_TRUE(qvn::ParseVoltageRef(" V ( 12 )", &n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(qvn::ParseVoltageRef("v(1)", &n));
    std::string name;
    // A current reference takes I, then a number, then the element's name in parentheses. An empty
    // name or a missing number is refused.
    EXPECT_TRUE(qvn::ParseCurrentRef("I3(R1)", &name, &n));
    EXPECT_EQ(name, "R1");
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(qvn::ParseCurrentRef("I3()", &name, &n));
    EXPECT_TRUE(qvn::ParseCurrentRef(" I 4 ( Q7 ) ", &name, &n));
    EXPECT_EQ(name, "Q7");
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(qvn::ParseCurrentRef("I(R1)", &name, &n));  // no number
    // A node number beyond int range is refused.
    EXPECT_FALSE(qvn::ParseVoltageRef("V(99999999999)", &n));
    EXPECT_EQ(n, 4);  // untouched by a refusal
}

// A transform whose item step is the test's, to reach the helpers a transform has during a call.
class Probe : public qvn::KTransformObjImp {
public:
    Probe() = default;
    // m_owner is the base class's owner transformer. The helper table passes the fixture's
    // transformer, so header lines and model files land on it.
    explicit Probe(IKItemTransformer* owner) { m_owner = owner; }
    // The step run for the item. It must be set before TransformEx, since calling an empty
    // std::function throws std::bad_function_call.
    std::function<qvn::KNetlistItem*(Probe&, qvn::KNetlistItem&)> body;
    qvn::KNetlistItem* TransformItem(qvn::KNetlistItem& source) override { return body(*this, source); }
};

// Lists an item's parameter names in order. A parameter without a name shows as an empty string,
// which is how a transform's trailing unnamed parameter appears.
std::vector<std::string> ParamNames(IKNetlistItem* item)
{
    std::vector<std::string> names;
    int32_t count = 0;
    item->GetParamCount(&count);
    for (int32_t i = 0; i < count; ++i) {
        IKNetlistParam* p = nullptr;
        const char* name = nullptr;
        item->GetParam(i, &p);
        p->GetName(&name);
        names.push_back(name ? name : "");
    }
    return names;
}

struct CompleteCase {
    const char* label;
    const char* simulator;
    // The name the level parameter is stored under; only LEVEL in upper case is taken.
    const char* levelName;
    // The level value; it is truncated, so 3.9 asks for Dev_L3.
    double level;
    const char* asked;  // the model name the simulator's defaults are asked for
};

void PrintTo(const CompleteCase& c, std::ostream* os) { *os << c.label; }

class CompleteModelTable : public TransformerTest, public ::testing::WithParamInterface<CompleteCase> {};

// The HSpice naming of a model, which no item reaches through the transformer's look-up.
TEST_P(CompleteModelTable, AsksTheDefaultsOfTheModelNamedAsTheSimulatorWants)
{
    const CompleteCase& c = GetParam();
    // The host's defaults service is found under the simulator's name as given.
    standin::HostSimulatorDefaults& defaults = m_Host.Transformers().Defaults(c.simulator);
    // Only the name the case expects has defaults. TOX therefore appears in the output only if
    // exactly that name was asked for.
    defaults.models.clear();
    defaults.models[c.asked] = {KVarParam("TOX", KVarData(4.1e-9)), KVarParam("W", KVarData(9.0))};
    // The object is built without an owner transformer, and the defaults are still found through
    // the host.
    qvn::KTransformObjImp_basic_VORAN object(nullptr, "Dev");
    auto* item = new standin::HostNetlistItem("Dev", "M1");
    item->Param(c.levelName, KVarData(c.level)).Param("W", KVarData(2.0));
    IKNetlistItem* out = nullptr;
    // No model and no context are passed, so the level comes from the item alone.
    ASSERT_EQ(object.TransformEx(item, &out, nullptr, 0, nullptr, nullptr, c.simulator), S_OK);
    // Exactly one look-up of defaults is made, under the definition name. The name gains _L and
    // the truncated level only when the simulator is HSpice in any case, the parameter is named
    // LEVEL and the level is above zero.
    EXPECT_EQ(defaults.asked, (std::vector<std::string>{c.asked}));
    // The default the item lacks is added; the one it has keeps the item's value.
    EXPECT_EQ(ParamNames(out), (std::vector<std::string>{c.levelName, "W", "TOX", ""}));
    IKNetlistParam* w = nullptr;
    double value = 0.0;
    out->GetParam(1, &w);
    w->GetDouble(0, &value);
    // W keeps the item's 2.0 rather than the default's 9.0.
    EXPECT_EQ(value, 2.0);
    // The output is released before the item it was made from.
    out->Release();
    item->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompleteModelTable,
    ::testing::Values(CompleteCase{"Level49", "HSpice", "LEVEL", 49.0, "Dev_L49"},
                      CompleteCase{"LevelTruncated", "HSpice", "LEVEL", 3.9, "Dev_L3"},
                      CompleteCase{"SimulatorNameInAnyCase", "hspice", "LEVEL", 3.0, "Dev_L3"},
                      CompleteCase{"LowerCaseLevelNotTaken", "HSpice", "level", 3.0, "Dev"},
                      CompleteCase{"LevelZeroNoSuffix", "HSpice", "LEVEL", 0.0, "Dev"},
                      CompleteCase{"NegativeLevelNoSuffix", "HSpice", "LEVEL", -2.0, "Dev"},
                      CompleteCase{"OtherSimulatorNoSuffix", "VORAN", "LEVEL", 3.0, "Dev"}),
    [](const auto& info) { return std::string(info.param.label); });

// The object of a sweep entry: no IUnknown part, the sweep's number in its second slot.
class SweepEntry : public IKSweepEntry {
public:
    // The first slot is reserved and answers E_NOTIMPL.
    HRESULT QVN_STDCALL SweepReserved1() override { return E_NOTIMPL; }
    // Always gives 7, the number the sweep tests look for in the texts they build.
    HRESULT QVN_STDCALL GetSweepNumber(int32_t* out) override
    {
        *out = 7;
        return S_OK;
    }
};
// With no IUnknown ahead of it, the class's virtual table starts with SweepReserved1, so
// GetSweepNumber sits in slot 1.
static_assert(!std::is_base_of_v<IUnknown, IKSweepEntry>);

TEST(SweepEntry, TheSweepsNumberIsTheSecondSlotOfTheTable)
{
    SweepEntry entry;
    // Read from the table itself, as the host's caller sees it, not through the declaration.
    void* const* table = nullptr;
    // On the usual ABIs the first pointer-sized bytes of a polymorphic object hold its
    // virtual-table pointer. memcpy reads it without an aliasing cast.
    std::memcpy(&table, static_cast<void*>(&entry), sizeof table);
    using Slot = HRESULT(QVN_STDCALL*)(IKSweepEntry*, int32_t*);
    Slot second = nullptr;
    // Slot 1 is called as a free function with the object as its first argument, the way a caller
    // outside C++ reaches it.
    std::memcpy(&second, &table[1], sizeof second);
    int32_t n = 0;
    EXPECT_EQ(second(&entry, &n), S_OK);
    EXPECT_EQ(n, 7);
}

// The text of a value's first element, empty when GetString gives none.
std::string Text(const KVarData& v)
{
    const char* text = nullptr;
    v.GetString(0, &text);
    return text ? text : "";
}

// The real of a value's first element, 0 when GetDouble writes nothing.
double Real(const KVarData& v)
{
    double d = 0.0;
    v.GetDouble(0, &d);
    return d;
}

TEST_F(TransformerTest, ASweepValueNamesTheSweepOfItsListEntry)
{
    SweepEntry entry;
    int tokens[3] = {};
    standin::HostTransformContext context;
    context.sweepObject = &entry;
    std::vector<KVarData> values;
    Probe probe;
    probe.body = [&](Probe& self, qvn::KNetlistItem&) {
        // Indices 2, 0, 4 and 1 are asked for in that order, so the results line up with values[0]
        // to values[3].
        for (int32_t index : {2, 0, 4, 1}) values.push_back(self.GetSweepValue(index));
        return nullptr;
    };
    auto* item = new standin::HostNetlistItem("D", "U1");
    IKNetlistItem* out = nullptr;
    // Without a sweep list: the context's frequency.
    probe.TransformEx(item, &out, nullptr, 0, &context, nullptr, nullptr);
    ASSERT_EQ(values.size(), 4u);
    for (const KVarData& v : values) EXPECT_EQ(Real(v), 2e9);
    EXPECT_TRUE(context.sweepEntriesAsked.empty());

    values.clear();
    context.hasSweepList = true;
    // The list holds three tokens, and index n names entry n - 1. Index 2 asks for tokens[1] and
    // index 1 for tokens[0], in the order asked. The sweep number 7 in the text comes from the
    // SweepEntry the context answers with.
    context.sweepList = {&tokens[0], &tokens[1], &tokens[2]};
    probe.TransformEx(item, &out, nullptr, 0, &context, nullptr, nullptr);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(Text(values[0]), "QVN_SWP_VAR_7[QVN_SWP_INDX]");
    EXPECT_EQ(Real(values[1]), 1e9);  // index 0 and an index past the list: no sweep
    EXPECT_EQ(Real(values[2]), 1e9);
    EXPECT_EQ(Text(values[3]), "QVN_SWP_VAR_7[QVN_SWP_INDX]");
    EXPECT_EQ(context.sweepEntriesAsked, (std::vector<void*>{&tokens[1], &tokens[0]}));
    // out is not released, since every body here returns null and no item is handed out.
    item->Release();
}

// What one case of the helper table has around its call.
struct HelperScene {
    // Binds the scene to the fixture's transformer, so the helpers and the checks on header lines
    // and model files see the same one.
    explicit HelperScene(KItemTransformer& t) : owner(t) {}
    KItemTransformer& owner;
    // Handed to the call only when the case has an arrange step. The arrange steps point its
    // reader and environment at the members below.
    standin::HostTransformContext context;
    standin::HostVariableReader reader;
    standin::HostEnvironment environment;
    standin::HostUnknown plain;  // an object that offers no environment
    IKNetlistItem* kept = nullptr;  // an item a maker handed out with a reference of its own
};

// A helper asked during a call over the source Dev U1 (nodes 3 and 5; W 1.5 and Tag "abc"; one
// child) for VORAN, whose defaults for Dev hold TOX. A case tells what the helper gave, or makes
// the item the call hands out, which is then told as the host sees it.
struct HelperCase {
    const char* label;
    void (*arrange)(HelperScene&) = nullptr;  // none: the call has no context
    std::string (*tell)(Probe&, HelperScene&) = nullptr;
    qvn::KNetlistItem* (*make)(Probe&, qvn::KNetlistItem& source, HelperScene&) = nullptr;
    const char* expected = "";
    bool duringCall = true;  // else told outside any call: no context and no current item
};
void PrintTo(const HelperCase& c, std::ostream* os) { *os << c.label; }

// The parts written one after the other, numbers as a stream writes them.
template <class... Parts>
std::string Cat(const Parts&... parts)
{
    // Writes each part in turn with a fold over <<, so doubles appear as a stream writes them by
    // default: 1e9 as 1e+09 and 4.1e-9 as 4.1e-09.
    std::ostringstream os;
    (os << ... << parts);
    return os.str();
}

// Joins with single spaces and answers none for an empty result. For example {"a", "b"} gives "a
// b", and an empty list, or one holding only empty texts, gives none.
std::string Join(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts) {
        if (!all.empty()) all += ' ';
        all += t;
    }
    return all.empty() ? "none" : all;
}

std::string Describe(const KVarData& v)
{
    // A value is told as invalid, as text, or, for any other type, as the real GetDouble reads.
    if (!v.IsValid()) return "invalid";
    if (v.GetType() == KVarData::kText) return Cat("text ", Text(v));
    return Cat("real ", Real(v));
}

std::string Describe(IKNetlistParam* p)
{
    // Writes name=value: a text value as text, and any other as the real it reads as.
    KVarData v;
    v.Assign(p);
    const char* name = nullptr;
    p->GetName(&name);
    if (v.GetType() == KVarData::kText) return Cat(name ? name : "", '=', Text(v));
    return Cat(name ? name : "", '=', Real(v));
}

// Writes the type, definition and id, then the node numbers, the parameters and the count of
// children. This is the form of the helper table's expected texts, such as type 1 'R' 'R1' nodes 0
// 0 params children 0.
std::string Describe(IKNetlistItem* item)
{
    int32_t type = 0, nodes = 0, params = 0, children = 0;
    const char* definition = nullptr;
    const char* id = nullptr;
    item->GetType(&type);
    item->GetDefinitionName(&definition);
    item->GetId(&id);
    item->GetNodeCount(&nodes);
    item->GetParamCount(&params);
    item->GetChildCount(&children);
    std::ostringstream os;
    os << "type " << type << " '" << (definition ? definition : "") << "' '" << (id ? id : "") << "' nodes";
    for (int32_t i = 0; i < nodes; ++i) {
        int32_t number = 0;
        item->GetNodeNumber(i, &number);
        os << ' ' << number;
    }
    os << " params";
    for (int32_t i = 0; i < params; ++i) {
        IKNetlistParam* p = nullptr;
        item->GetParam(i, &p);
        os << ' ' << Describe(p);
    }
    os << " children " << children;
    return os.str();
}

// The folder of the file that holds the library's code in this process.
std::string ExecutableFolder()
{
    // Zeroed, so a failed call leaves an empty path.
    char path[MAX_PATH] = {};
    // A null module handle asks for the file of the process's executable.
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file = path;
    // Keeps everything before the last backslash. A path without one is kept whole, since rfind
    // then gives npos.
    return file.substr(0, file.rfind('\\'));
}

// Replaces a leading folder and backslash with <lib>\, so the expected texts do not depend on
// where the tests run. Any other path passes unchanged.
std::string FolderShownAsLib(std::string path)
{
    std::string folder = ExecutableFolder();
    folder += '\\';
    if (path.rfind(folder, 0) == 0) path.replace(0, folder.size(), "<lib>\\");
    return path;
}

// Lists the owner's single model files, then its pairs with their second part. Each reading starts
// over with restart true, and paths come out local since the last argument is false.
std::string ModelFiles(KItemTransformer& t)
{
    std::vector<std::string> files;
    char path[KItemTransformer::kPathBuffer];
    bool restart = true;
    for (const char* file = nullptr; t.GetNextModelFile(path, &file, &restart, false) == S_OK; file = nullptr)
        files.push_back(FolderShownAsLib(path));
    restart = true;
    const char* second = nullptr;
    for (const char* file = nullptr; t.GetNextModelFilePair(path, &file, &second, &restart, false) == S_OK;
         file = nullptr)
        files.push_back(Cat(FolderShownAsLib(path), ' ', second));
    return Join(files);
}

// Reports the temperature, each variable the reader was asked for with its second part, and each
// temperature handed to the environment. It ends with the environment's reference count, which
// reads 1 in every case, so the helper leaves no reference behind.
std::string Kelvin(Probe& p, HelperScene& s)
{
    std::string text = Cat(p.GetKelvinTemperature());
    for (const auto& [name, one] : s.reader.asked) text = Cat(text, " asked ", name, '/', one);
    for (double u : s.environment.handedIn) text = Cat(text, " handed ", u);
    return Cat(text, " refs ", s.environment.References());
}

// The real the environment gives, or the helper's fallback, with the same reference count check.
std::string EnvironmentReal(Probe& p, HelperScene& s)
{
    const double v = p.GetEnvironmentReal();
    return Cat(v, " refs ", s.environment.References());
}

// Asks for flags 7 and 8; a context set up with {7} answers yes only for 7.
std::string Flags(Probe& p, HelperScene&)
{
    const bool seven = p.QueryContextFlag(7);
    return Cat(seven ? "yes" : "no", p.QueryContextFlag(8) ? " yes" : " no");
}

// Asks for the index of {1, 2}, then {1}, then {1, 2} again. With a context, each new list gets
// the next index and a repeated list keeps its old one, giving 1 2 1. Without a context every
// answer is 0.
std::string Indices(Probe& p, HelperScene&)
{
    const int32_t first = p.GetContextIndex({1.0, 2.0});
    const int32_t second = p.GetContextIndex({1.0});
    return Cat(first, ' ', second, ' ', p.GetContextIndex({1.0, 2.0}));
}

// Twice the same line, then the lines the owner writes with the key in use, and after the purge
// of marked lines.
std::string HeaderLineOnce(Probe& p, HelperScene& s)
{
    // HRESULTs print as numbers: S_OK as 0, S_FALSE as 1. During a call the second add of the same
    // line answers S_FALSE. Outside one both answer S_OK, yet no line is offered.
    const HRESULT first = p.AddHeaderLineOnceForItem("K", "line");
    const HRESULT second = p.AddHeaderLineOnceForItem("K", "line");
    // Definition Dev, the empty definition and key K are put in use before the listing.
    s.owner.UseDefinition("Dev");
    s.owner.UseDefinition("");
    s.owner.UseHeaderKey("K");
    const std::string lines = Join(HeaderLines(s.owner));
    // The line added for the item is marked, so none is left after the purge.
    s.owner.PurgeMarkedHeaderLines();
    return Cat(first, ' ', second, " lines ", lines, " purged ", Join(HeaderLines(s.owner)));
}

// The reader answers 300.5 for _TEMPK, the variable the Kelvin helper asks for.
void WithReader(HelperScene& s)
{
    s.reader.variables = {{"_TEMPK", 300.5}};
    s.context.reader = &s.reader;
}

// Adds an environment on top of the reader; its noise temperature of 77 wins over the reader's
// value.
void WithEnvironment(HelperScene& s)
{
    WithReader(s);
    s.environment.noiseTemperature = 77.0;
    s.environment.real = 0.25;
    s.context.environment = &s.environment;
}

// Both environment answers become S_FALSE. The temperature then falls back to the reader's 300.5,
// and the real to the default 1e-06.
void WithRefusingEnvironment(HelperScene& s)
{
    WithEnvironment(s);
    s.environment.noiseResult = S_FALSE;
    s.environment.realResult = S_FALSE;
}

// An object that offers no environment sits where the environment goes, so the helpers use their
// defaults.
void WithPlainObject(HelperScene& s) { s.context.environment = &s.plain; }
// Leaves the context empty, for cases that only need the call to have one.
void WithContext(HelperScene&) {}

class HelperTable : public TransformerTest, public ::testing::WithParamInterface<HelperCase> {};

TEST_P(HelperTable, AnswersFromTheContextAndTheOwnerDuringACall)
{
    const HelperCase& c = GetParam();
    HelperScene scene(m_T);
    // VORAN's defaults for Dev hold TOX, which NewTargetItemEx adds to its copy.
    m_Host.Transformers().Defaults("VORAN").models["Dev"] = {KVarParam("TOX", KVarData(4.1e-9))};
    if (c.arrange) c.arrange(scene);
    auto* child = new standin::HostNetlistItem("Sub", "S1");
    auto* source = new standin::HostNetlistItem("Dev", "U1");
    source->Node(3).Node(5).Param("W", KVarData(1.5)).Param("Tag", KVarData("abc")).Child(child);
    // The test's own reference to the child is given back here. The child lives on through the
    // source, as the outputs with one child show.
    child->Release();
    Probe probe(&m_T);
    std::string seen;
    probe.body = [&](Probe& self, qvn::KNetlistItem& item) -> qvn::KNetlistItem* {
        // A tell case reads a helper during the call; a make case builds the item the call hands
        // out.
        if (c.tell) seen = c.tell(self, scene);
        return c.make ? c.make(self, item, scene) : nullptr;
    };
    IKNetlistItem* out = nullptr;
    if (c.duringCall) {
        // Only cases with an arrange step get a context; the rest run with null.
        probe.TransformEx(source, &out, nullptr, 0, c.arrange ? &scene.context : nullptr, nullptr, "VORAN");
    } else {
        seen = c.tell(probe, scene);
    }
    ULONG left = 0;
    if (out) {
        seen = Describe(out);
        // A count left after the test's release means another reference is still out, and it is
        // written as "held N".
        left = out->Release();
        if (left) seen = Cat(seen, " held ", left);
    }
    if (scene.kept) {
        EXPECT_EQ(scene.kept, out);
        // The reference handed out through kept is given back only when it belongs to the same
        // item and is still held, so the item ends up freed.
        if (scene.kept == out && left) scene.kept->Release();
    }
    EXPECT_EQ(seen, c.expected);
    // The source ends at zero references, so neither the call nor any helper keeps one.
    EXPECT_EQ(source->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelperTable,
    ::testing::Values(
        HelperCase{.label = "TemperatureWithoutAContext",
                   .tell = [](Probe& p, HelperScene&) { return Cat(p.GetContextTemperature()); },
                   .expected = "298.15"},
        HelperCase{.label = "TemperatureOfTheContext",
                   .arrange = [](HelperScene& s) { s.context.temperature = 310.5; },
                   .tell = [](Probe& p, HelperScene&) { return Cat(p.GetContextTemperature()); },
                   .expected = "310.5"},
        HelperCase{.label = "FrequencyWithoutAContext",
                   .tell = [](Probe& p, HelperScene&) { return Cat(p.GetContextFrequency()); },
                   .expected = "1e+09"},
        HelperCase{.label = "FrequencyOfTheContext",
                   .arrange = [](HelperScene& s) { s.context.frequency = 3.5e9; },
                   .tell = [](Probe& p, HelperScene&) { return Cat(p.GetContextFrequency()); },
                   .expected = "3.5e+09"},
        HelperCase{.label = "KelvinWithoutAContext", .tell = Kelvin, .expected = "290 refs 1"},
        HelperCase{.label = "KelvinOfAContextWithoutReaderOrEnvironment",
                   .arrange = WithContext,
                   .tell = Kelvin,
                   .expected = "290 refs 1"},
        HelperCase{.label = "KelvinFromTheVariableReader",
                   .arrange = WithReader,
                   .tell = Kelvin,
                   .expected = "300.5 asked _TEMPK/1 refs 1"},
        HelperCase{.label = "KelvinOfAReaderWithoutTheVariable",
                   .arrange = [](HelperScene& s) { s.context.reader = &s.reader; },
                   .tell = Kelvin,
                   .expected = "290 asked _TEMPK/1 refs 1"},
        // The environment is asked with 290, not with what the reader gave.
        HelperCase{.label = "KelvinFromTheEnvironmentOverTheReader",
                   .arrange = WithEnvironment,
                   .tell = Kelvin,
                   .expected = "77 asked _TEMPK/1 handed 290 refs 1"},
        HelperCase{.label = "KelvinOfAnEnvironmentThatRefuses",
                   .arrange = WithRefusingEnvironment,
                   .tell = Kelvin,
                   .expected = "300.5 asked _TEMPK/1 handed 290 refs 1"},
        HelperCase{.label = "KelvinOfAnObjectWithoutTheEnvironment",
                   .arrange = WithPlainObject,
                   .tell = Kelvin,
                   .expected = "290 refs 1"},
        HelperCase{.label = "EnvironmentRealWithoutAContext", .tell = EnvironmentReal, .expected = "1e-06 refs 1"},
        HelperCase{.label = "EnvironmentRealOfTheEnvironment",
                   .arrange = WithEnvironment,
                   .tell = EnvironmentReal,
                   .expected = "0.25 refs 1"},
        HelperCase{.label = "EnvironmentRealOfAnEnvironmentThatRefuses",
                   .arrange = WithRefusingEnvironment,
                   .tell = EnvironmentReal,
                   .expected = "1e-06 refs 1"},
        HelperCase{.label = "EnvironmentRealOfAnObjectWithoutTheEnvironment",
                   .arrange = WithPlainObject,
                   .tell = EnvironmentReal,
                   .expected = "1e-06 refs 1"},
        HelperCase{.label = "CountWithoutAContext",
                   .tell = [](Probe& p, HelperScene&) { return Cat(p.GetContextCount()); },
                   .expected = "2147483647"},
        HelperCase{.label = "CountOfTheContext",
                   .arrange = [](HelperScene& s) { s.context.countAnswer = 5; },
                   .tell = [](Probe& p, HelperScene&) { return Cat(p.GetContextCount()); },
                   .expected = "5"},
        HelperCase{.label = "CountOfAContextThatFails",
                   .arrange = [](HelperScene& s) { s.context.countResult = E_FAIL; },
                   .tell = [](Probe& p, HelperScene&) { return Cat(p.GetContextCount()); },
                   .expected = "2147483647"},
        HelperCase{.label = "CountGivenWithSFalse",
                   .arrange =
                       [](HelperScene& s) {
                           // S_FALSE still counts as an answer, so its 0 is taken. A failing
                           // result falls back to 2147483647, the largest int32_t.
                           s.context.countResult = S_FALSE;
                           s.context.countAnswer = 0;
                       },
                   .tell = [](Probe& p, HelperScene&) { return Cat(p.GetContextCount()); },
                   .expected = "0"},
        HelperCase{.label = "FlagWithoutAContext", .tell = Flags, .expected = "no no"},
        HelperCase{.label = "FlagTheContextAnswers",
                   .arrange = [](HelperScene& s) { s.context.flags = {7}; },
                   .tell = Flags,
                   .expected = "yes no"},
        HelperCase{.label = "IndexWithoutAContext", .tell = Indices, .expected = "0 0 0"},
        HelperCase{.label = "IndexOfTheContextForEachList", .arrange = WithContext, .tell = Indices, .expected = "1 2 1"},
        HelperCase{.label = "VariableWithoutAContext",
                   .tell = [](Probe& p, HelperScene&) { return Describe(p.GetVariableValue("gain")); },
                   .expected = "invalid"},
        HelperCase{.label = "VariableOfTheContext",
                   .arrange = [](HelperScene& s) { s.context.variables = {{"Dev.U1.gain", 4.5}}; },
                   .tell = [](Probe& p, HelperScene&) { return Describe(p.GetVariableValue("gain")); },
                   .expected = "real 4.5"},
        HelperCase{.label = "VariableWithoutASuffix",
                   .arrange = [](HelperScene& s) { s.context.variables = {{"Dev.U1", 2.0}}; },
                   .tell = [](Probe& p, HelperScene&) { return Describe(p.GetVariableValue(nullptr)); },
                   .expected = "real 2"},
        HelperCase{.label = "VariableTheContextLacksIsItsNameAsText",
                   .arrange = WithContext,
                   .tell = [](Probe& p, HelperScene&) { return Describe(p.GetVariableValue("gain")); },
                   .expected = "text Dev_U1_gain"},
        HelperCase{.label = "HeaderLineOnceForTheCurrentItem",
                   .tell = HeaderLineOnce,
                   .expected = "0 1 lines line purged none"},
        HelperCase{.label = "HeaderLineOnceWithoutACurrentItem",
                   .tell = HeaderLineOnce,
                   .expected = "0 0 lines none purged none",
                   .duringCall = false},
        HelperCase{.label = "ModelFileBesideTheLibrary",
                   .tell =
                       [](Probe& p, HelperScene& s) {
                           // The file is stored in the library's folder and the call answers S_OK.
                           // ModelFiles shows that folder as <lib>.
                           const HRESULT result = p.AddModelFileBesideLibrary("m.s2p");
                           return Cat(result, ' ', ModelFiles(s.owner));
                       },
                   .expected = "0 <lib>\\m.s2p"},
        HelperCase{.label = "ModelFilePairBesideTheLibrary",
                   .tell =
                       [](Probe& p, HelperScene& s) {
                           // A pair is stored the same way, with its second part listed after the
                           // path.
                           const HRESULT result = p.AddModelFilePairBesideLibrary("a.s2p", "tag");
                           return Cat(result, ' ', ModelFiles(s.owner));
                       },
                   .expected = "0 <lib>\\a.s2p tag"},
        HelperCase{.label = "NewItem",
                   .make = [](Probe& p, qvn::KNetlistItem&, HelperScene&) { return p.NewItem("R", "R1", 2); },
                   .expected = "type 1 'R' 'R1' nodes 0 0 params children 0"},
        HelperCase{.label = "NewItemWithoutAnId",
                   .make = [](Probe& p, qvn::KNetlistItem&, HelperScene&) { return p.NewItem("R", nullptr, 0); },
                   .expected = "type 1 'R' '' nodes params children 0"},
        HelperCase{.label = "NewBlankItem",
                   .make = [](Probe& p, qvn::KNetlistItem&, HelperScene&) { return p.NewBlankItem(); },
                   .expected = "type 2 '' '' nodes params children 0"},
        HelperCase{.label = "NewType4Item",
                   .make = [](Probe& p, qvn::KNetlistItem&, HelperScene&) { return p.NewType4Item("X9", 2); },
                   .expected = "type 4 'X' 'X9' nodes 0 0 params children 0"},
        // Completed with the simulator's defaults; without children, text values in upper case.
        HelperCase{.label = "NewTargetItemEx",
                   .make = [](Probe& p, qvn::KNetlistItem& s, HelperScene&) { return p.NewTargetItemEx(s, 0x20, 0x40); },
                   .expected = "type 1 'Dev' 'U1' nodes 3 5 params W=1.5 Tag=ABC TOX=4.1e-09 children 0"},
        // The names are not added back: nothing to complete for a model without a name.
        HelperCase{.label = "NewTargetItemExWithoutNames",
                   .make = [](Probe& p, qvn::KNetlistItem& s, HelperScene&) { return p.NewTargetItemEx(s, 0x02, 0); },
                   .expected = "type 1 '' '' nodes 3 5 params W=1.5 Tag=abc children 1"},
        HelperCase{.label = "NewType2CopyHandsOutTheItem",
                   .make = [](Probe& p, qvn::KNetlistItem& s,
                              HelperScene& scene) { return p.NewType2Copy(s, &scene.kept, 0x04, 0x80); },
                   .expected = "type 2 'Dev' 'U1' nodes params W=1.5 TAG=abc children 1 held 1"},
        HelperCase{.label = "NewType2CopyWithoutOut",
                   .make = [](Probe& p, qvn::KNetlistItem& s, HelperScene&) { return p.NewType2Copy(s, nullptr, 0, 0); },
                   .expected = "type 2 'Dev' 'U1' nodes 3 5 params W=1.5 Tag=abc children 1"},
        HelperCase{.label = "NewXCopyAddsTheNames",
                   .make = [](Probe& p, qvn::KNetlistItem& s, HelperScene&) { return p.NewXCopy(s, 0x04); },
                   .expected = "type 4 'X' 'U1' nodes 3 5 params children 0"},
        HelperCase{.label = "NewXCopyOfTheParameters",
                   .make = [](Probe& p, qvn::KNetlistItem& s, HelperScene&) { return p.NewXCopy(s, 0x08); },
                   .expected = "type 4 'X' 'U1' nodes params W=1.5 Tag=abc children 0"},
        HelperCase{.label = "NewType4Copy",
                   .make = [](Probe& p, qvn::KNetlistItem& s, HelperScene&) { return p.NewType4Copy(s, 0x08, 0); },
                   .expected = "type 4 'Dev' 'U1' nodes 3 5 params children 1"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TransformerTest, OptionsComeFromTheCallsOptionSetByType)
{
    standin::OptionSet set;
    // One option of each type is set; the text is given wide and read back narrow.
    set.Bool("B", VARIANT_TRUE).Int("N", 12).Real("F", 2.5).Text("S", L"gear");
    standin::HostTransformContext context;
    context.optionSet = &set;
    Probe probe;
    bool b = false;
    int32_t n = 0;
    double f = 0.0;
    const char* first = nullptr;
    const char* second = "untouched";
    bool results[7] = {};
    probe.body = [&](Probe& self, qvn::KNetlistItem&) {
        results[0] = self.GetBoolOption("B", &b);
        results[1] = self.GetIntOption("N", &n);
        results[2] = self.GetRealOption("F", &f);
        results[3] = self.GetRealOption("N", &f);  // an integer is no real
        results[4] = self.GetStringOption("S", &first);
        // The text is checked right away, before the later getters run.
        EXPECT_STREQ(first, "gear");
        // A missing option answers false and leaves the pointer as it was.
        results[5] = self.GetStringOption("missing", &second);
        // B is a Boolean, so reading it as an integer fails; each getter takes only its own type.
        results[6] = self.GetIntOption("B", &n);
        return nullptr;
    };
    auto* item = new standin::HostNetlistItem("D", "U1");
    IKNetlistItem* out = nullptr;
    probe.TransformEx(item, &out, nullptr, 0, &context, nullptr, nullptr);
    EXPECT_TRUE(results[0] && results[1] && results[2] && results[4]);
    EXPECT_FALSE(results[3] || results[5] || results[6]);
    EXPECT_TRUE(b);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(f, 2.5);
    EXPECT_STREQ(second, "untouched");
    EXPECT_STREQ(first, "");  // the one shared text is emptied by every call
    // Outside a call there is no option set.
    EXPECT_FALSE(probe.GetIntOption("N", &n));
    item->Release();
}

TEST_F(TransformerTest, AnItemFromTheContextIsAnInstanceWithoutTheElementsConnectionParameters)
{
    auto* lent = new standin::HostNetlistItem("SUB", "X4", IKNetlistItem::IT_Subcircuit);
    // NCONN and PORT_NAME are the connection parameters the new item leaves out. The node number
    // and the named node are kept.
    lent->Node(3).NamedNode("gate").Param("NCONN", KVarData(2)).Param("W", KVarData(1.5));
    lent->Param("PORT_NAME", KVarData("p")).Param("L", KVarData(3.0));
    standin::HostTransformContext context;
    Probe probe;
    // The body builds its item from the item the context lends.
    probe.body = [](Probe& self, qvn::KNetlistItem&) { return self.NewItemFromContext(1, 2); };
    auto* item = new standin::HostNetlistItem("D", "U1");
    IKNetlistItem* out = nullptr;
    EXPECT_EQ(probe.TransformEx(item, &out, nullptr, 0, &context, nullptr, nullptr), E_FAIL);  // none lent
    context.item = lent;
    // With an item lent, the subcircuit comes back as an instance under the same definition and
    // id.
    ASSERT_EQ(probe.TransformEx(item, &out, nullptr, 0, &context, nullptr, nullptr), S_OK);
    ASSERT_NE(out, nullptr);
    int32_t type = 0, nodes = 0, number = 0;
    const char* definition = nullptr;
    const char* id = nullptr;
    const char* node = nullptr;
    out->GetType(&type);
    out->GetDefinitionName(&definition);
    out->GetId(&id);
    out->GetNodeCount(&nodes);
    EXPECT_EQ(type, IKNetlistItem::IT_Instance);
    EXPECT_STREQ(definition, "SUB");
    EXPECT_STREQ(id, "X4");
    ASSERT_EQ(nodes, 2);
    EXPECT_EQ(out->GetNodeNumber(0, &number), S_OK);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(out->GetNodeName(1, &node), S_OK);
    EXPECT_STREQ(node, "gate");
    // Only W and L remain, in their order.
    EXPECT_EQ(ParamNames(out), (std::vector<std::string>{"W", "L"}));
    // The test's release is the last one, so the new item holds no extra reference to itself.
    EXPECT_EQ(out->Release(), 0u);
    EXPECT_EQ(lent->References(), 1u);  // lent, not kept
    lent->Release();
    item->Release();
}

struct LentCase {
    const char* label;
    // The parameters given to the lent item, in order, with their values.
    std::vector<std::pair<const char*, KVarData>> lent;
    std::vector<const char*> kept;  // names of the new item's parameters, in order
};

void PrintTo(const LentCase& c, std::ostream* os) { *os << c.label; }

class LentItemTable : public TransformerTest, public ::testing::WithParamInterface<LentCase> {};

// Unset values and empty texts are parameters like any other: none is dropped or moved.
TEST_P(LentItemTable, KeepsEveryParameterInItsOrderButTheConnectionOnes)
{
    const LentCase& c = GetParam();
    auto* lent = new standin::HostNetlistItem("SUB", "X4");
    // Parameters are added in the case's order.
    for (const auto& [name, value] : c.lent) lent->Param(name, value);
    standin::HostTransformContext context;
    context.item = lent;
    Probe probe;
    probe.body = [](Probe& self, qvn::KNetlistItem&) { return self.NewItemFromContext(1, 2); };
    auto* item = new standin::HostNetlistItem("D", "U1");
    IKNetlistItem* out = nullptr;
    ASSERT_EQ(probe.TransformEx(item, &out, nullptr, 0, &context, nullptr, nullptr), S_OK);
    EXPECT_EQ(ParamNames(out), std::vector<std::string>(c.kept.begin(), c.kept.end()));
    int32_t count = 0;
    out->GetParamCount(&count);
    // Bounded by both counts, so an output with more parameters than expected, already caught
    // above, cannot index past kept.
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(c.kept.size()); ++i) {
        // Each kept parameter's value is looked up by name among the lent ones, so the check does
        // not depend on positions.
        const auto from = std::find_if(c.lent.begin(), c.lent.end(),
                                       [&](const auto& p) { return std::strcmp(p.first, c.kept[i]) == 0; });
        ASSERT_NE(from, c.lent.end());
        const KVarData& want = from->second;
        IKNetlistParam* p = nullptr;
        int32_t type = 0, n = 0;
        double real = 0.0;
        const char* text = nullptr;
        out->GetParam(i, &p);
        p->GetValueType(&type);
        // The value type must match the lent value's type: a real stays real, an integer stays
        // integer and a text stays text.
        EXPECT_EQ(static_cast<uint32_t>(type), want.GetType()) << c.kept[i];
        if (want.GetType() == KVarData::kText) {
            const char* wanted = nullptr;
            want.GetString(0, &wanted);
            p->GetString(0, &text);
            EXPECT_STREQ(text, wanted) << c.kept[i];
        } else if (want.GetType() == KVarData::kReal) {
            double wanted = 0.0;
            want.GetDouble(0, &wanted);
            p->GetDouble(0, &real);
            EXPECT_EQ(real, wanted) << c.kept[i];
        } else {
            int32_t wanted = 0;
            want.GetInt(0, &wanted);
            p->GetInt(0, &n);
            EXPECT_EQ(n, wanted) << c.kept[i];
        }
    }
    EXPECT_EQ(out->Release(), 0u);
    lent->Release();
    item->Release();
}

// 1.7976931348623157e308 is the largest double and 2147483647 the largest int32_t. The labels call
// them unset, and they are kept like any other value.
INSTANTIATE_TEST_SUITE_P(
    Cases, LentItemTable,
    ::testing::Values(LentCase{"UnsetReal",
                               {{"A", KVarData(1.0)},
                                {"U", KVarData(1.7976931348623157e308)},
                                {"B", KVarData(2.0)},
                                {"C", KVarData(3.0)}},
                               {"A", "U", "B", "C"}},
                      LentCase{"EmptyText", {{"A", KVarData(1.0)}, {"S", KVarData("")}, {"B", KVarData(2.0)}}, {"A", "S", "B"}},
                      LentCase{"UnsetRealAndEmptyTextTogetherLast",
                               {{"NCONN", KVarData(2)},
                                {"A", KVarData(1.0)},
                                {"U", KVarData(1.7976931348623157e308)},
                                {"S", KVarData("")}},
                               {"A", "U", "S"}},
                      LentCase{"UnsetIntegerBetweenTheConnectionOnes",
                               {{"PORT_NAME", KVarData("p")},
                                {"N", KVarData(2147483647)},
                                {"NCONN", KVarData(2)},
                                {"B", KVarData(2.0)}},
                               {"N", "B"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TransformerTest, AMergedPairIsTransformedAndLetGo)
{
    auto* source = new standin::HostNetlistItem("Inst", "U1");
    source->Param("W", KVarData(1.0));
    auto* model = new standin::HostNetlistItem("ModelDef", "");
    model->Param("L", KVarData(2.0));
    qvn::KTransformObjImp_basic_VORAN object(nullptr, "ModelDef");
    IKNetlistItem* out = nullptr;
    // The source and its model are merged and transformed. The result takes the model's definition
    // and holds W, then L, then an unnamed parameter.
    ASSERT_EQ(object.TransformEx(source, &out, model, 0, nullptr, nullptr, "VORAN"), S_OK);
    const char* definition = nullptr;
    out->GetDefinitionName(&definition);
    EXPECT_STREQ(definition, "ModelDef");
    EXPECT_EQ(ParamNames(out), (std::vector<std::string>{"W", "L", ""}));
    // All three counts reach zero, so the object keeps no reference to the pair or to its result.
    EXPECT_EQ(out->Release(), 0u);
    EXPECT_EQ(source->Release(), 0u);
    EXPECT_EQ(model->Release(), 0u);
}

TEST_F(TransformerTest, TheFileTagListAndTheValueHolderAnswerTheirOwnIdentifiers)
{
    qvn::CFileTagList tags;
    void* out = nullptr;
    // Asked for its own identifier, the tag list answers S_OK with its IUnknown pointer.
    EXPECT_EQ(tags.QueryInterface(qvn::kIID_CFileTagList, &out), S_OK);
    EXPECT_EQ(out, static_cast<IUnknown*>(&tags));
    // Any other identifier answers E_NOINTERFACE and nulls the out pointer.
    EXPECT_EQ(tags.QueryInterface(qvn::kIID_CValueHolder, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(m_Host.Asserts().empty());
    // A null out pointer answers E_POINTER and raises one host assertion naming ppvObject.
    EXPECT_EQ(tags.QueryInterface(qvn::kIID_IUnknown, nullptr), E_POINTER);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "ppvObject");
    EXPECT_EQ(m_Host.Asserts()[0].line, 689);
    // A null part of a tag is stored as an empty text, as GetTag(1) shows.
    tags.AppendTag("a.s2p", nullptr);
    tags.AppendTag(nullptr, "b");
    int32_t count = 0;
    EXPECT_EQ(tags.GetTagCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    const char* first = nullptr;
    const char* second = nullptr;
    EXPECT_EQ(tags.GetTag(1, &first, &second), S_OK);
    EXPECT_STREQ(first, "");
    EXPECT_STREQ(second, "b");
    // A null first out answers E_POINTER.
    EXPECT_EQ(tags.GetTag(0, nullptr, &second), E_POINTER);
    int32_t setting = 0;
    // Of the settings tried, only index 2 takes and gives a value; 3 and 0 answer S_FALSE.
    EXPECT_EQ(tags.SetSetting(2, 9), S_OK);
    EXPECT_EQ(tags.SetSetting(3, 9), S_FALSE);
    EXPECT_EQ(tags.GetSetting(2, &setting), S_OK);
    EXPECT_EQ(setting, 9);
    EXPECT_EQ(tags.GetSetting(0, &setting), S_FALSE);
    // RemoveAllTags empties the list.
    tags.RemoveAllTags();
    tags.GetTagCount(&count);
    EXPECT_EQ(count, 0);

    qvn::CValueHolder holder;
    EXPECT_EQ(holder.QueryInterface(qvn::kIID_CValueHolder, &out), S_OK);
    // After the QueryInterface above, AddRef answers 2.
    EXPECT_EQ(holder.AddRef(), 2u);
    double value = 0.0;
    EXPECT_EQ(holder.SetValue(0, 2.5), S_OK);
    // Only index 0 holds a value; index 1 answers S_FALSE for both setting and getting.
    EXPECT_EQ(holder.SetValue(1, 7.0), S_FALSE);
    EXPECT_EQ(holder.GetValue(0, &value), S_OK);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(holder.GetValue(1, &value), S_FALSE);
}

}  // namespace
