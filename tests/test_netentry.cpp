// The reader of one element of a netlist entry, its ID builder, its reports to the element
// and the entry-value query: host interfaces that no operation of the library reaches, so
// they are driven here with small stand-ins of the element and the entry's description.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_params.h"
#include "netlist/nethelpers.h"
#include "qvn/model.h"

namespace {

using qvn::KNetlisterEntry;

// Records each warning text, and each error text with its fatal flag, in arrival order, and gives
// back `answer` from both calls so a test can make the sink refuse a report. The reference counts
// are fixed values because the object lives on the test's stack.
class Sink : public IKNetlistMessageSink {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL Warning(const wchar_t* text) override
    {
        warnings.push_back(text);
        return answer;
    }
    HRESULT QVN_STDCALL Error(const wchar_t* text, int32_t fatal) override
    {
        errors.push_back(text);
        fatals.push_back(fatal);
        return answer;
    }
    std::vector<std::wstring> warnings, errors;
    std::vector<int32_t> fatals;
    HRESULT answer = S_OK;
};

// The element's noise temperature, offered under its settings identifier.
class Settings : public IKSimSettings {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--refs); }
    HRESULT QVN_STDCALL GetSimValue1(double*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetSimValue2(double*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetSimFlags(int32_t*) override { return E_NOTIMPL; }
    // Saves the value the caller already put in *kelvin before overwriting it with 310, so a test
    // can check that starting value. 310 is written even when `answer` is a failure code, so a
    // caller that falls back on failure is shown to check the result rather than the number.
    HRESULT QVN_STDCALL GetTemperature(double* kelvin) override
    {
        seen = *kelvin;
        *kelvin = 310.0;
        return answer;
    }
    // Counts AddRef minus Release, so a value of 0 after a call shows that every reference taken
    // was given back.
    int refs = 0;
    double seen = 0.0;
    HRESULT answer = S_OK;
};

// Holds what the entry reads from one element: the parameter list, the node numbers, the ID text,
// the message sink and optional settings. Each field can be changed between calls to steer the
// entry.
class Element : public IKNetlistElement {
public:
    // Hands out the settings object only when one is attached and the settings identifier is asked
    // for. It adds a reference as a COM caller expects, and it clears *out first so a refusal
    // leaves a null pointer.
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        *out = nullptr;
        if (riid == qvn::kIID_IKSimSettings && settings) {
            settings->AddRef();
            *out = static_cast<IKSimSettings*>(settings);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL GetParamList(IKEnumParamData** out) override
    {
        *out = &params;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetNodeCount(int32_t* out) override
    {
        *out = static_cast<int32_t>(nodes.size());
        return S_OK;
    }
    HRESULT QVN_STDCALL GetNodeNumber(int32_t index, int32_t* out) override
    {
        // Both ends are checked, so index -1 and index equal to the count are refused;
        // NodesByIndex relies on this.
        if (index < 0 || index >= static_cast<int32_t>(nodes.size())) return E_INVALIDARG;
        *out = nodes[static_cast<size_t>(index)];
        return S_OK;
    }
    HRESULT QVN_STDCALL GetIdText(const char** out) override
    {
        *out = idText;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetMessageSink(IKNetlistMessageSink** out) override
    {
        *out = sink;
        // A missing sink is reported as E_NOINTERFACE, which is how ReportToElement meets its "no
        // sink" case.
        return sink ? S_OK : E_NOINTERFACE;
    }
    standin::HostParamList params;
    std::vector<int32_t> nodes;
    // Null by default; BuildIdString's NoText case relies on that.
    const char* idText = nullptr;
    Sink* sink = nullptr;
    Settings* settings = nullptr;
};

class Values : public IKNetlistValueList {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    // The lookup is by exact, case-sensitive key. A null name becomes the empty key because
    // std::string cannot be built from null. An unknown name gives E_FAIL and leaves *out
    // untouched.
    HRESULT QVN_STDCALL GetValue(const char* name, double* out) override
    {
        auto it = values.find(name ? name : "");
        if (it == values.end()) return E_FAIL;
        *out = it->second;
        return S_OK;
    }
    std::map<std::string, double> values;
};

// Gives fixed answers: simulation type 3, source frequency 5e9, entry number 7 (the source of
// "QVN7"), first text "first" and a null second text. Only the type and frequency calls return
// `answer`, so E_FAIL makes those two fail while the entry number still succeeds.
class Desc : public IKNetlistEntryDesc {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL GetSimulationType(int32_t* out) override
    {
        *out = 3;
        return answer;
    }
    HRESULT QVN_STDCALL GetSourceFrequency(double* out) override
    {
        *out = 5e9;
        return answer;
    }
    HRESULT QVN_STDCALL GetEntryNumber(int32_t* out) override
    {
        *out = 7;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetValueList(IKNetlistValueList** out) override
    {
        *out = &values;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetText1(const char** out) override
    {
        *out = "first";
        return S_OK;
    }
    HRESULT QVN_STDCALL GetText2(const char** out) override
    {
        *out = nullptr;
        return S_OK;
    }
    HRESULT QVN_STDCALL Ask(int32_t value) override { return Told("Ask", value, 0); }
    HRESULT QVN_STDCALL AskPair(int32_t first, int32_t second) override { return Told("AskPair", first, second); }
    HRESULT QVN_STDCALL Allows(int32_t value) override { return Told("Allows", value, 0); }
    HRESULT QVN_STDCALL Tell(int32_t first, int32_t second) override { return Told("Tell", first, second); }

    // The four query and tell calls all pass through here: the call's name and both arguments (0
    // for one-argument calls) are logged in call order, and `answer` is returned.
    HRESULT Told(const char* what, int32_t a, int32_t b)
    {
        calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
        return answer;
    }
    Values values;
    std::vector<std::string> calls;
    HRESULT answer = S_OK;
};

// Returns what() of a thrown std::runtime_error, or a fixed marker when nothing is thrown, so a
// test checks a message with one comparison. Other exception types are not caught and fail the
// test.
template <class Call>
std::string ThrownText(Call call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

struct IdCase {
    const char* label;
    const char* text;
    // The ID expected from `text`; text may be null.
    const char* id;
};

// Makes gtest name a failing case by its label instead of printing raw pointers.
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.label; }

class BuildIdStringTable : public ::testing::TestWithParam<IdCase> {};

TEST_P(BuildIdStringTable, MakesTheIdFromTheElementsText)
{
    Element element;
    element.idText = GetParam().text;
    EXPECT_EQ(qvn::BuildIdString(&element), GetParam().id);
}

// Read from the table: "A\B\R1.X" gives "_A_B_X", and "D.R1.S" gives "R1.S", everything after the
// first dot. A text with no dot, or no text at all, gives an empty ID. A leading PORT keeps its
// prefix with an underscore even when nothing follows it. PORT inside a folder gets no such
// treatment.
INSTANTIATE_TEST_SUITE_P(
    Texts, BuildIdStringTable,
    ::testing::Values(IdCase{"FoldersAndName", "A\\B\\R1.X", "_A_B_X"}, IdCase{"Port", "PORT.P1", "PORT_P1"},
                      IdCase{"PortAlone", "PORT", "PORT_"}, IdCase{"PortWithEmptyName", "PORT.", "PORT_"},
                      IdCase{"NameAfterFirstDot", "D.R1.S", "R1.S"}, IdCase{"NoDot", "R1", ""},
                      IdCase{"PortInAFolderIsNoPort", "A\\PORT.P2", "_A_P2"}, IdCase{"NoText", nullptr, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BuildIdString, RefusesABlankAndANullElement)
{
    Element element;
    element.idText = "D.R 1";
    // A blank inside the text throws; a null element only gives an empty ID.
    EXPECT_EQ(ThrownText([&] { qvn::BuildIdString(&element); }), "Remove all white space characters from ID string");
    EXPECT_EQ(qvn::BuildIdString(nullptr), "");
}

TEST(ReportToElement, GoesToTheSinkAsWarningOrAsAnErrorThatIsNotFatal)
{
    Sink sink;
    Element element;
    // A report fails without touching any sink when the element is null, the element has no sink,
    // or the text is null.
    EXPECT_FALSE(qvn::ReportToElement(nullptr, "x", true));
    EXPECT_FALSE(qvn::ReportToElement(&element, "x", true));  // no sink
    element.sink = &sink;
    EXPECT_FALSE(qvn::ReportToElement(&element, nullptr, true));
    EXPECT_TRUE(qvn::ReportToElement(&element, "careful", true));
    // The flag chooses the kind: true sends a warning, false sends an error. The 300-character
    // text reaches the sink cut to 255 characters, and the error is always sent with a fatal flag
    // of 0.
    EXPECT_TRUE(qvn::ReportToElement(&element, std::string(300, 'e').c_str(), false));
    EXPECT_EQ(sink.warnings, (std::vector<std::wstring>{L"careful"}));
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0], std::wstring(255, L'e'));
    EXPECT_EQ(sink.fatals, (std::vector<int32_t>{0}));
    // A sink that refuses the report makes the call return false.
    sink.answer = E_FAIL;
    EXPECT_FALSE(qvn::ReportToElement(&element, "refused", true));
    // The entry's own report is a warning.
    KNetlisterEntry entry;
    // The entry's ReportWarning reaches the sink through the element it was given.
    entry.SetElement(&element);
    sink.answer = S_OK;
    EXPECT_TRUE(entry.ReportWarning("from the entry"));
    EXPECT_EQ(sink.warnings.back(), L"from the entry");
}

TEST(QueryEntryValue, AsksForTheValueAndGivesTheReferenceBack)
{
    // Answers only the entry-value identifier, adds a reference on each successful query and
    // counts references, so the test can see whether QueryEntryValue releases what it took.
    class Offering : public IKEntryValue {
    public:
        HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
        {
            *out = nullptr;
            if (riid != qvn::kIID_IKEntryValue) return E_NOINTERFACE;
            AddRef();
            *out = static_cast<IKEntryValue*>(this);
            return S_OK;
        }
        ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++refs); }
        ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--refs); }
        HRESULT QVN_STDCALL GetValue(int32_t* out) override
        {
            // Saves the value already in *out so the test can check what the caller started with.
            seen = *out;
            *out = 42;
            return S_OK;
        }
        int refs = 0;
        int32_t seen = -1;
    } offering;
    EXPECT_EQ(qvn::QueryEntryValue(&offering), 42);
    EXPECT_EQ(offering.seen, 0);  // the out-value starts at 0
    // QueryEntryValue gave back the reference that QueryInterface added.
    EXPECT_EQ(offering.refs, 0);
    Sink other;
    // An object that does not offer the interface gives 0, the same as null.
    EXPECT_EQ(qvn::QueryEntryValue(&other), 0);
    EXPECT_EQ(qvn::QueryEntryValue(nullptr), 0);
}

// Before each test the element gets nine parameters of different types at positions 0 to 8, nodes
// {1, 0, 4} and ID text "D.R1", and the entry is given the element and the description.
class NetlisterEntryTest : public ::testing::Test {
protected:
    NetlisterEntryTest()
    {
        m_Element.params.Add(L"ID", IKParamDef::ElementName, 16).Text(L"R1");
        m_Element.params.Add(L"r", IKParamDef::Real, 4).Value(50.0);
        // Unset and Mode hold the library's unset markers, which is why WriteParamLine writes
        // nothing for them.
        m_Element.params.Add(L"Unset", IKParamDef::Real, 4).Value(qvn::kUnsetReal);
        m_Element.params.Add(L"N", IKParamDef::Integer, 15).Value(3.0);
        m_Element.params.Add(L"Mode", IKParamDef::Enumeration, 15).Value(qvn::kUnsetInt);
        m_Element.params.Add(L"Z", IKParamDef::Complex, 4).Complexes(1, 1, {{1.0, -2.0}});
        m_Element.params.Add(L"File", IKParamDef::FileName, 16).Text(L"a.s2p");
        m_Element.params.Add(L"V", IKParamDef::RealVector, 15).Vector({1.0, 2.0, 4.0});
        m_Element.params.Add(L"R", IKParamDef::Real, 4).Value(75.0);  // the later "R" wins
        m_Element.nodes = {1, 0, 4};
        m_Element.idText = "D.R1";
        m_Entry.SetElement(&m_Element);
        m_Entry.SetEntryDesc(&m_Desc);
    }
    Element m_Element;
    Desc m_Desc;
    KNetlisterEntry m_Entry;
};

TEST_F(NetlisterEntryTest, NamesAreFoundInAnyCaseAndWalkedInOrder)
{
    // Lookup ignores case, so "r" finds position 8, the later of "r" and "R".
    EXPECT_EQ(m_Entry.FindEntryParamIndex("r"), 8);
    EXPECT_EQ(m_Entry.FindEntryParamIndex("mode"), 4);
    EXPECT_EQ(m_Entry.FindEntryParamIndex("nothing"), -1);
    EXPECT_EQ(m_Entry.FindEntryParamIndex(nullptr), -1);
    std::vector<std::string> names;
    // Iteration starts after ResetParamIteration and gives each name once, in upper case and in
    // alphabetical order; "r" and "R" come out as the single name "R".
    m_Entry.ResetParamIteration();
    for (const char* n = nullptr; m_Entry.GetNextParamName(&n);) names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"FILE", "ID", "MODE", "N", "R", "UNSET", "V", "Z"}));
    // Built once: a name added later is found only after a rebuild.
    m_Element.params.Add(L"Late", IKParamDef::Real, 4).Value(1.0);
    EXPECT_EQ(m_Entry.FindEntryParamIndex("LATE"), -1);
    m_Entry.RebuildEntryParamIndex();
    // Position 9 is where "Late" was appended.
    EXPECT_EQ(m_Entry.FindEntryParamIndex("LATE"), 9);
    KNetlisterEntry alone;
    // With no element the lookups give -1 and null rather than throwing.
    EXPECT_EQ(alone.FindEntryParamIndex("R"), -1);
    EXPECT_EQ(alone.FindParamData("R"), nullptr);
}

TEST_F(NetlisterEntryTest, TypedReadsThrowForAMissingOrOtherParameter)
{
    // 75 comes from the later "R" parameter, not the earlier "r" holding 50.
    EXPECT_EQ(m_Entry.GetRealByName("R"), 75.0);
    EXPECT_EQ(m_Entry.GetIntByName("n"), 3);
    const qvn::complex z = m_Entry.GetComplexByName("Z");
    EXPECT_EQ(z.real(), 1.0);
    EXPECT_EQ(z.imag(), -2.0);
    EXPECT_EQ(m_Entry.GetStringByName("FILE"), "a.s2p");
    EXPECT_EQ(m_Entry.GetRealVectorByName("V"), (std::vector<double>{1.0, 2.0, 4.0}));
    // The type is checked before the read, and each wrong type throws its own message.
    EXPECT_EQ(ThrownText([&] { m_Entry.GetIntByName("R"); }), "specified parameter is not an integer number");
    EXPECT_EQ(ThrownText([&] { m_Entry.GetRealByName("N"); }), "specified parameter is not a real number");
    EXPECT_EQ(ThrownText([&] { m_Entry.GetComplexByName("R"); }), "specified parameter is not a complex number");
    EXPECT_EQ(ThrownText([&] { m_Entry.GetStringByName("R"); }), "specified parameter is not a string");
    EXPECT_EQ(ThrownText([&] { m_Entry.GetRealVectorByName("R"); }), "specified parameter is not a real vector");
    // An unknown name throws a message quoting the name; a null name is quoted as a placeholder.
    EXPECT_EQ(ThrownText([&] { m_Entry.GetRealByName("Q"); }), "Netlister could not find parameter 'Q'");
    EXPECT_EQ(qvn::ParamNotFoundMessage(nullptr), "Netlister could not find parameter '<NULL name>'");
}

// The text read by the parameter's type: every text type gives its text, the element's own
// name among them; any other type is refused.
struct TextReadCase {
    const char* label;
    const char* name;
    const char* text;  // null: refused
};

void PrintTo(const TextReadCase& c, std::ostream* os) { *os << c.label; }

// Adds a String and an InfoString parameter, so all four text types are present. They are added
// after the base constructor called SetElement and are still found, so SetElement alone does not
// fix the name index.
class NetlisterEntryTextRead : public NetlisterEntryTest, public ::testing::WithParamInterface<TextReadCase> {
protected:
    NetlisterEntryTextRead()
    {
        m_Element.params.Add(L"Title", IKParamDef::String, 16).Text(L"mixer");
        m_Element.params.Add(L"Note", IKParamDef::InfoString, 16).Text(L"see sheet");
    }
};

TEST_P(NetlisterEntryTextRead, GivesTheTextOfEveryTextType)
{
    const TextReadCase& c = GetParam();
    if (c.text) {
        EXPECT_EQ(m_Entry.GetStringByName(c.name), c.text);
    } else {
        EXPECT_EQ(ThrownText([&] { m_Entry.GetStringByName(c.name); }), "specified parameter is not a string");
    }
}

// Names are given in mixed case ("TITLE", "Note"), so these cases also go through the
// case-insensitive lookup.
INSTANTIATE_TEST_SUITE_P(
    Types, NetlisterEntryTextRead,
    ::testing::Values(TextReadCase{"ElementName", "ID", "R1"}, TextReadCase{"String", "TITLE", "mixer"},
                      TextReadCase{"InfoString", "Note", "see sheet"}, TextReadCase{"FileName", "File", "a.s2p"},
                      TextReadCase{"Real", "R", nullptr}, TextReadCase{"Integer", "N", nullptr},
                      TextReadCase{"Enumeration", "Mode", nullptr}, TextReadCase{"Complex", "Z", nullptr},
                      TextReadCase{"RealVector", "V", nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NetlisterEntryTest, ParameterLinesOnlyForGivenRealsAndIntegers)
{
    std::ostringstream out;
    // Of the six names only R and N produce lines. The unset reals and integers are skipped
    // without an error, and so are the complex and file-name parameters.
    for (const char* name : {"R", "Unset", "N", "Mode", "Z", "File"}) m_Entry.WriteParamLine(name, out);
    // The three-argument form reads N but writes the line under the name COUNT. Each line has the
    // form "+ NAME=value", and 75 is written as "75".
    m_Entry.WriteParamLine("N", "COUNT", out);
    EXPECT_EQ(out.str(), "+ R=75\n+ N=3\n+ COUNT=3\n");
    // Only a name that is not found throws.
    EXPECT_EQ(ThrownText([&] { m_Entry.WriteParamLine("Q", out); }), "Could not evaluate parameter 'Q'");
}

TEST_F(NetlisterEntryTest, NodesByIndex)
{
    EXPECT_EQ(m_Entry.GetNodeCount(), 3);
    // Starts at -5 so the test shows that GetNode wrote the node number.
    int32_t node = -5;
    EXPECT_TRUE(m_Entry.GetNode(2, &node));
    EXPECT_EQ(node, 4);
    // Index 3 (the count) and index -1 are refused. GetNodeOrThrow instead throws a message
    // carrying the index, with a trailing space.
    EXPECT_FALSE(m_Entry.GetNode(3, &node));
    EXPECT_FALSE(m_Entry.GetNode(-1, &node));
    EXPECT_EQ(m_Entry.GetNodeOrThrow(0), 1);
    EXPECT_EQ(ThrownText([&] { m_Entry.GetNodeOrThrow(5); }), "Cannot get node 5 ");
}

TEST_F(NetlisterEntryTest, TheIdIsBuiltOnceOrNumberedByTheEntry)
{
    EXPECT_EQ(m_Entry.GetId(), "R1");
    m_Element.idText = "D.R2";
    EXPECT_EQ(m_Entry.GetId(), "R1");  // computed once
    // Reset clears the cached ID and the element, so the element is set again before the next
    // GetId.
    m_Entry.Reset();
    m_Entry.SetElement(&m_Element);
    m_Element.idText = "R2";  // nothing after a dot: the entry's number
    EXPECT_EQ(m_Entry.GetId(), "QVN7");
    KNetlisterEntry alone;
    // With no description, GetId throws a message that names the method.
    EXPECT_EQ(ThrownText([&] { alone.GetId(); }), "no netlist entry description interface in GetId()");
}

TEST_F(NetlisterEntryTest, TheEntryDescriptionAnswersOrTheCallThrows)
{
    EXPECT_EQ(m_Entry.GetSimulationType(), 3);
    EXPECT_EQ(m_Entry.GetSourceFrequency(), 5e9);
    // Text1 is empty until FetchText1 copies it from the description. A null second text is kept
    // as an empty string.
    EXPECT_STREQ(m_Entry.GetText1(), "");
    EXPECT_TRUE(m_Entry.FetchText1());
    EXPECT_TRUE(m_Entry.FetchText2());
    EXPECT_STREQ(m_Entry.GetText1(), "first");
    EXPECT_STREQ(m_Entry.GetText2(), "");
    EXPECT_TRUE(m_Entry.AskEntry(1));
    EXPECT_TRUE(m_Entry.AskEntryPair(2, 3));
    EXPECT_TRUE(m_Entry.EntryAllows(4));
    EXPECT_EQ(m_Entry.TellEntry(5, 6), S_OK);
    EXPECT_EQ(m_Desc.calls, (std::vector<std::string>{"Ask 1 0", "AskPair 2 3", "Allows 4 0", "Tell 5 6"}));
    // S_FALSE counts as "no" for the three yes/no calls, while TellEntry hands the result back
    // unchanged.
    m_Desc.answer = S_FALSE;
    EXPECT_FALSE(m_Entry.AskEntry(1));
    EXPECT_FALSE(m_Entry.AskEntryPair(1, 1));
    EXPECT_FALSE(m_Entry.EntryAllows(1));
    EXPECT_EQ(m_Entry.TellEntry(1, 1), S_FALSE);
    // A failing description gives the same "no ... interface" message as a missing one.
    m_Desc.answer = E_FAIL;
    EXPECT_EQ(ThrownText([&] { m_Entry.GetSimulationType(); }),
              "no netlist entry description interface in GetSimulationType()");
    EXPECT_EQ(ThrownText([&] { m_Entry.GetSourceFrequency(); }),
              "no netlist entry description interface in GetSourceFrequency()");
    // Without a description, AskEntry and AskEntryPair say no, EntryAllows says yes and TellEntry
    // gives E_FAIL. Throw raises a runtime_error carrying the given text.
    KNetlisterEntry alone;
    EXPECT_FALSE(alone.AskEntry(1));
    EXPECT_FALSE(alone.AskEntryPair(1, 1));
    EXPECT_TRUE(alone.EntryAllows(1));
    EXPECT_EQ(alone.TellEntry(1, 1), E_FAIL);
    EXPECT_FALSE(alone.FetchText1());
    EXPECT_FALSE(alone.GetOption());
    EXPECT_EQ(ThrownText([&] { alone.Throw("stop"); }), "stop");
}

TEST_F(NetlisterEntryTest, TemperaturesFromTheElementOrTheEntrysValues)
{
    // GetGlobalTempValue reads "_TEMP_K". GetGlobalNoiseTemp falls back to "_TEMPK" when the
    // element offers no temperature.
    m_Desc.values.values = {{"_TEMP_K", 300.0}, {"_TEMPK", 295.0}};
    double t = 0.0;
    EXPECT_TRUE(m_Entry.GetGlobalTempValue(&t));
    EXPECT_EQ(t, 300.0);
    EXPECT_TRUE(m_Entry.GetGlobalNoiseTemp(&t));
    EXPECT_EQ(t, 295.0);  // the element offers no temperature
    Settings settings;
    m_Element.settings = &settings;
    // With settings attached, the noise temperature comes from the element. The caller puts 290 in
    // before asking, and the reference it took is released.
    EXPECT_TRUE(m_Entry.GetGlobalNoiseTemp(&t));
    EXPECT_EQ(t, 310.0);
    EXPECT_EQ(settings.seen, 290.0);
    EXPECT_EQ(settings.refs, 0);
    // A failing element answer is ignored even though 310 was written, and the value list's 295 is
    // used.
    settings.answer = E_FAIL;
    EXPECT_TRUE(m_Entry.GetGlobalNoiseTemp(&t));
    EXPECT_EQ(t, 295.0);
    m_Desc.values.values.clear();
    // An empty value list makes the read return false instead of throwing.
    EXPECT_FALSE(m_Entry.GetGlobalTempValue(&t));
    // Both temperature reads throw when the entry has no description.
    KNetlisterEntry alone;
    EXPECT_EQ(ThrownText([&] { alone.GetGlobalTempValue(&t); }),
              "no netlist entry description interface in GetGlobalTempValue()");
    EXPECT_EQ(ThrownText([&] { alone.GetGlobalNoiseTemp(&t); }),
              "no netlist entry description interface in GetGlobalNoiseTemp()");
}

}  // namespace
