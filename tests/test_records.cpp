// Element records seen from the stand-in host: attaching and removal, every catalogue value,
// the index checks, the operating-point list expanded through the host's records, the class
// factory, and the host's own built-in records.
#include "recordlib/record_fixture.h"
#include "recordlib/test_model.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <climits>
#include <thread>
#include <vector>

#include "framework/record.h"
#include "qvn/model.h"

namespace {

using recordtest::ModelMode;

// One operating-point entry as read back through a record: its name, value and flag word. The
// defaulted equality lets whole lists be compared with a single EXPECT_EQ.
struct Point {
    std::wstring name;
    int32_t value;
    int32_t flags;
    bool operator==(const Point&) const = default;
};

// Prints a Point as name/value/0xflags for failure messages. The name is narrowed one character at
// a time, so only plain ASCII names print faithfully. std::dec is restored at the end so later
// output on the same stream is not in hex.
std::ostream& operator<<(std::ostream& os, const Point& p)
{
    return os << std::string(p.name.begin(), p.name.end()) << "/" << p.value << "/0x" << std::hex << p.flags
              << std::dec;
}

// Reads a record's whole operating-point list. It takes the count first, then name, value and
// flags for each index from 0 to n-1. If the count call fails without writing, n stays -1, the
// loop runs zero times and the list is empty. A failing getter records a test failure, but reading
// goes on. Names are copied through Text, so the result does not depend on the record's buffers.
std::vector<Point> ReadPoints(IKElementRecord3* r)
{
    std::vector<Point> points;
    int32_t n = -1;
    EXPECT_EQ(r->GetNumbOpPoints(&n), S_OK);
    for (int32_t i = 0; i < n; ++i) {
        const wchar_t* name = nullptr;
        int32_t value = -1, flags = -1;
        EXPECT_EQ(r->GetOpPointName(i, &name), S_OK);
        EXPECT_EQ(r->GetOpPointValue(i, &value), S_OK);
        EXPECT_EQ(r->GetOpPointFlags(i, &flags), S_OK);
        points.push_back({Text(name), value, flags});
    }
    return points;
}

// Returns the level's text pointer exactly as the record hands it out, not a copy. It stays null
// if the call fails without writing.
const wchar_t* Category(IKElementRecord* r, int level)
{
    const wchar_t* text = nullptr;
    EXPECT_EQ(r->GetCategory(level, &text), S_OK);
    return text;
}

using RecordTest = RecordLibTest;

#ifndef _WIN32  // native only: observes the project's Win32 layer
// The fixture loads the library before the test, so the catalogue and its event log already hold
// one attach event per record.
TEST_F(RecordTest, RecordsAttachAtLoadInFileOrderAndAreRemovedInReverse)
{
    // Registration order of the library's records. Catalogue index i must hold the record that
    // Find returns for the name at index i of this list.
    const std::vector<std::wstring> order = {L"RLMIX",   L"RLQUAD",  L"RLPLAIN", L"RLUNKNOWN",
                                             L"RLDELEG", L"RLCYCA", L"RLCYCB"};
    ASSERT_EQ(m_Host.Catalogue().size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_TRUE(m_Host.CatalogueEvents()[i].attached);
        EXPECT_EQ(m_Host.CatalogueEvents()[i].name, order[i]);
        EXPECT_EQ(m_Host.Find(order[i]), m_Host.Catalogue()[i]);
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(qvnw::MessageBoxes().empty());

    // The host's logs are cleared first, so after Unload the event list holds only the removals.
    // There is one per record, in reverse: event 0 names RLCYCB, the last attached, and event 6
    // names RLMIX.
    m_Host.ClearRecords();
    Unload();
    EXPECT_TRUE(m_Host.Catalogue().empty());
    ASSERT_EQ(m_Host.CatalogueEvents().size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_FALSE(m_Host.CatalogueEvents()[i].attached);
        EXPECT_EQ(m_Host.CatalogueEvents()[i].name, order[order.size() - 1 - i]);
    }
    // The built-in elements stay with the host.
    EXPECT_NE(m_Host.Find(L"SDIODE"), nullptr);
}
#endif

using IntGetter = HRESULT (QVN_STDCALL IKElementRecord::*)(int32_t*);
using TextGetter = HRESULT (QVN_STDCALL IKElementRecord::*)(const wchar_t**);

// Pairs a label with a pointer to an integer getter and the value it must yield. ExpectValues
// calls through the pointer, so one table covers any number of getters.
struct IntValue {
    const char* what;
    IntGetter get;
    int32_t expected;
};

// The text counterpart of IntValue, for getters that hand out a wide text pointer.
struct TextValue {
    const char* what;
    TextGetter get;
    const wchar_t* expected;
};

// Calls each getter on r through its member pointer and compares the result. The out value starts
// at -99 or null, so a getter that returns S_OK without writing shows up as a mismatch. Every
// failure carries the row's label.
void ExpectValues(IKElementRecord* r, std::initializer_list<IntValue> ints, std::initializer_list<TextValue> texts)
{
    for (const auto& c : ints) {
        int32_t v = -99;
        EXPECT_EQ((r->*c.get)(&v), S_OK) << c.what;
        EXPECT_EQ(v, c.expected) << c.what;
    }
    // The ASSERT below leaves only this helper, not the calling test, so the remaining text rows
    // are skipped after a null text.
    for (const auto& c : texts) {
        const wchar_t* t = nullptr;
        EXPECT_EQ((r->*c.get)(&t), S_OK) << c.what;
        ASSERT_NE(t, nullptr) << c.what;  // empty values are texts, never null
        EXPECT_EQ(Text(t), c.expected) << c.what;
    }
}

// Every value the catalogue entry of RLMIX and RLQUAD exposes, read through the named getters.
TEST_F(RecordTest, HostReadsEveryCatalogueValue)
{
    IKElementRecord3* mix = Record(L"RLMIX");
    ASSERT_NE(mix, nullptr);
    // Depth is the zero-based index of the last category level. RLMIX's path has four levels
    // (Tovel, Test, Mixers, RLMIX), so depth is 3. An empty tag reads as an empty text.
    ExpectValues(mix,
                 {{"depth", &IKElementRecord::GetCategoryDepth, 3},
                  {"type", &IKElementRecord::GetElementType, 6},
                  {"nodes", &IKElementRecord::GetNumbNodes, 3},
                  {"aux value", &IKElementRecord::GetAuxValue, 1},
                  {"aux kind", &IKElementRecord::GetAuxKind, 4},
                  {"flags", &IKElementRecord::GetElementFlags, 4},
                  {"definitions", &IKElementRecord::GetNumbParamDefs, 3},
                  {"internal names", &IKElementRecord::GetNumbInternalNames, 4}},
                 {{"name", &IKElementRecord::GetName, L"RLMIX"},
                  {"symbol", &IKElementRecord::GetSymbolName, L"user@example.com"},
                  {"description", &IKElementRecord::GetDescription, L"Record test mixer"},
                  {"vendor", &IKElementRecord::GetVendor, L"Tovel Ruvivover"},
                  {"tag", &IKElementRecord::GetTag, L""}});
    const wchar_t* t = nullptr;
    EXPECT_EQ(mix->GetComment(&t), S_OK);
    EXPECT_EQ(Text(t), L"");  // a null comment becomes an empty text
    // Levels up to the depth hold the path pieces, the last being the element name. Levels past
    // it, up to the sixth, are empty texts.
    const wchar_t* levels[] = {L"Tovel", L"Test", L"Mixers", L"RLMIX", L"", L""};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(Category(mix, i)), levels[i]) << i;
    // Internal names count from 1: index 1 yields names[0], index 4 yields names[3]. Index 0 is
    // refused, as the index test below shows.
    const wchar_t* names[] = {L"_bt_1", L"_sw_1", L"_bt_2", L"_sw_2"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(mix->GetInternalName(i, &t), S_OK);
        EXPECT_EQ(Text(t), names[i - 1]);
    }
    // RLMIX's model table has a zero auxiliary pair.
    int32_t v = -1, w = -1;
    EXPECT_EQ(mix->GetAuxPair(&v, &w), S_OK);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(w, 0);
    // The delegate pointer starts as non-null junk, so the test sees GetDelegateObject actually
    // write null when the record has no delegate.
    IUnknown* delegate = reinterpret_cast<IUnknown*>(&v);
    EXPECT_EQ(mix->GetDelegateObject(&delegate), S_OK);
    EXPECT_EQ(delegate, nullptr);
    // The AddRef/Release pair returns 2 and then 1, so the record sits at one reference outside
    // these calls, and the pair leaves it there.
    EXPECT_EQ(mix->LockServer(TRUE), S_OK);
    EXPECT_EQ(mix->AddRef(), 2u);
    EXPECT_EQ(mix->Release(), 1u);

    // A diode-block style record with its own auxiliary pair and a comment.
    IKElementRecord3* quad = Record(L"RLQUAD");
    // RLQUAD reads its comment and a non-zero auxiliary pair from its own tables. Its symbol,
    // description and vendor are empty texts.
    ASSERT_NE(quad, nullptr);
    ExpectValues(quad,
                 {{"depth", &IKElementRecord::GetCategoryDepth, 2},
                  {"flags", &IKElementRecord::GetElementFlags, 0x804}},
                 {{"symbol", &IKElementRecord::GetSymbolName, L""},
                  {"description", &IKElementRecord::GetDescription, L""},
                  {"vendor", &IKElementRecord::GetVendor, L""}});
    EXPECT_EQ(quad->GetComment(&t), S_OK);
    EXPECT_EQ(Text(t), L"A ring of test diodes");
    // The pair 3/7 comes straight from RLQUAD's table.
    EXPECT_EQ(quad->GetAuxPair(&v, &w), S_OK);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(w, 7);
}

// The three parameter definitions of RLMIX, checked field by field against its model table.
TEST_F(RecordTest, ParameterDefinitionsComeFromTheModelsTable)
{
    IKElementRecord3* mix = Record(L"RLMIX");
    ASSERT_NE(mix, nullptr);
    struct Expected {
        const wchar_t* name;
        int32_t type;
        int32_t unit;
        int32_t flags;
        const wchar_t* def;
        const wchar_t* description;
        int32_t enums;
    };
    // RLMIX's definitions in table order. Index 3 is the end marker and is not a definition. MODE
    // is an enumeration with three choices.
    const Expected defs[] = {
        {L"ID", IKParamDef::ElementName, 16, 0, L"X", L"Element ID", 0},
        {L"R", IKParamDef::Real, 3, 0, L"12", L"Series Resistance", 0},
        {L"MODE", IKParamDef::Enumeration, 15, 0x400000, L"1", L"Mixer mode", 3},
    };
    for (int i = 0; i < 3; ++i) {
        IKParamDef* d = nullptr;
        ASSERT_EQ(mix->GetParamDef(i, &d), S_OK);
        ASSERT_NE(d, nullptr);
        const wchar_t* t = nullptr;
        int32_t v = -1;
        d->GetName(&t);
        EXPECT_EQ(Text(t), defs[i].name);
        d->GetDefault(&t);
        EXPECT_EQ(Text(t), defs[i].def);
        d->GetDescription(&t);
        EXPECT_EQ(Text(t), defs[i].description);
        d->GetType(&v);
        EXPECT_EQ(v, defs[i].type);
        d->GetUnitType(&v);
        EXPECT_EQ(v, defs[i].unit);
        d->GetFlags(&v);
        EXPECT_EQ(v, defs[i].flags);
        d->GetNumbEnums(&v);
        EXPECT_EQ(v, defs[i].enums);
    }
    // The same definition object on every call: static, handed out without a reference.
    IKParamDef* a = nullptr;
    IKParamDef* b = nullptr;
    // Asking twice for index 1 yields the identical pointer, so definitions are shared objects,
    // not built per call.
    mix->GetParamDef(1, &a);
    mix->GetParamDef(1, &b);
    EXPECT_EQ(a, b);
    // AddRef and Release answer 2 and 1 on the definition, so asking for it added no reference the
    // caller must give back.
    EXPECT_EQ(a->AddRef(), 2u);
    EXPECT_EQ(a->Release(), 1u);
}

// One refused index: which getter, the index, and the source line the library's check reports for
// it.
struct IndexCase {
    const char* what;
    int32_t index;
    int line;
};

#ifndef _WIN32  // native only: observes the project's Win32 layer
// Each bad index must return E_INVALIDARG, leave both out values alone, and raise exactly one "PF"
// assertion that also reaches the debug runtime once.
TEST_F(RecordTest, InvalidIndicesAreReportedAsBValidIndexAndLeaveTheOutValue)
{
    IKElementRecord3* mix = Record(L"RLMIX");
    ASSERT_NE(mix, nullptr);
    // Valid definition indexes are 0..2. Valid internal-name indexes are 1..4 and -1..-4. INT_MIN
    // is listed for both because its negation does not fit in int32_t, so it has no positive
    // counterpart.
    const IndexCase cases[] = {
        {"param", -1, 216},        {"param", 3, 216},  // 3 is the end marker's index
        {"param", INT_MIN, 216},   {"internal", 0, 238},
        {"internal", 5, 238},      {"internal", INT_MIN, 238},
        {"internal", -5, 238},
    };
    for (const auto& c : cases) {
        // Clears the logs for each case, so each case must produce exactly one assertion and one
        // debug report of its own.
        m_Host.ClearRecords();
        const wchar_t* const untouched = L"untouched";
        // The host's address, cast, serves only as a sentinel to compare against. It is never used
        // as a definition.
        auto* const noDef = reinterpret_cast<IKParamDef*>(&m_Host);
        const wchar_t* text = untouched;
        IKParamDef* def = noDef;
        // Only one of the two out values is passed per case. The other trivially keeps its
        // sentinel; the one passed must keep its sentinel as well.
        const HRESULT hr = std::string(c.what) == "param" ? mix->GetParamDef(c.index, &def)
                                                         : mix->GetInternalName(c.index, &text);
        EXPECT_EQ(hr, E_INVALIDARG) << c.what << " " << c.index;
        EXPECT_EQ(text, untouched) << c.what << " " << c.index;
        EXPECT_EQ(def, noDef) << c.what << " " << c.index;
        ASSERT_EQ(m_Host.Asserts().size(), 1u) << c.what << " " << c.index;
        // The assertion must name the bValidIndex expression, the library's source file, the line
        // for this getter and the kind "PF".
        EXPECT_EQ(AssertsAt("bValidIndex", "..\\include\\usercode\\ele_rimp", c.line, "PF"), 1);
        EXPECT_EQ(m_Host.Asserts()[0].libraryPath, L"C:\\QVN\\models\\TovelRecords.dll");
        ASSERT_EQ(qvnw::DebugReports().size(), 1u);
        EXPECT_EQ(qvnw::DebugReports()[0].text, L"(bValidIndex)");
        EXPECT_EQ(qvnw::DebugReports()[0].line, c.line);
    }
}
#endif

// A negative internal-name index -i is accepted and treated as i, without any assertion.
TEST_F(RecordTest, ANegativeInternalNameIndexNamesThePositiveOne)
{
    IKElementRecord3* mix = Record(L"RLMIX");
    ASSERT_NE(mix, nullptr);
    // The comparison is on pointers, not texts, so -i must reach the very entry that i reaches.
    for (int32_t i = 1; i <= 4; ++i) {
        const wchar_t* positive = nullptr;
        const wchar_t* negative = nullptr;
        EXPECT_EQ(mix->GetInternalName(i, &positive), S_OK);
        EXPECT_EQ(mix->GetInternalName(-i, &negative), S_OK);
        EXPECT_EQ(positive, negative);
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

// The category and operating-point getters refuse bad indexes with E_INVALIDARG, write nothing,
// and report the failed range check once.
TEST_F(RecordTest, OtherRangeChecksRefuseWithoutReadingOutside)
{
    IKElementRecord3* mix = Record(L"RLMIX");
    ASSERT_NE(mix, nullptr);
    // The count is read from the list, so the first index past the end is tested whatever the
    // list's size. For RLMIX the count is 12.
    int32_t count = 0;
    mix->GetNumbOpPoints(&count);
    struct Case {
        const char* what;
        int32_t index;
        const char* expression;
        int line;
    };
    // Category levels 0..5 are valid, so 6 is the first refused. Operating points are valid from 0
    // to count-1.
    const Case cases[] = {
        {"category", -1, "levelZB>=0 && levelZB<MAX_DEPTH", 159},
        {"category", 6, "levelZB>=0 && levelZB<MAX_DEPTH", 159},
        {"name", -1, "indexZB>=0 && indexZB<m_numb_op_points", 366},
        {"name", count, "indexZB>=0 && indexZB<m_numb_op_points", 366},
        {"value", count, "indexZB>=0 && indexZB<m_numb_op_points", 374},
        {"flags", INT_MIN, "indexZB>=0 && indexZB<m_numb_op_points", 382},
    };
    for (const auto& c : cases) {
        m_Host.ClearRecords();
        const wchar_t* text = L"untouched";
        int32_t word = 77;
        HRESULT hr = S_OK;
        const std::string what = c.what;
        // Exactly one branch matches each label. hr starts at S_OK, so a label that matched
        // nothing would fail the E_INVALIDARG check.
        if (what == "category") hr = mix->GetCategory(c.index, &text);
        if (what == "name") hr = mix->GetOpPointName(c.index, &text);
        if (what == "value") hr = mix->GetOpPointValue(c.index, &word);
        if (what == "flags") hr = mix->GetOpPointFlags(c.index, &word);
        EXPECT_EQ(hr, E_INVALIDARG) << what << " " << c.index;
        EXPECT_EQ(Text(text), L"untouched");
        EXPECT_EQ(word, 77);
        EXPECT_EQ(AssertsAt(c.expression, "..\\Simulate\\ele_rcrd", c.line, "PF"), 1) << what << " " << c.index;
    }
}

// The record answers its three record interfaces and IUnknown with itself. Other identifiers are
// refused with a null out value, and a null out pointer gives E_POINTER.
TEST_F(RecordTest, QueryInterfaceAnswersTheRecordChainOnly)
{
    IKElementRecord* mix = m_Host.Find(L"RLMIX");
    ASSERT_NE(mix, nullptr);
    // Every identifier in the chain yields the record's own address.
    for (const GUID& id : {qvn::kIID_IKElementRecord, qvn::kIID_IUnknown, qvn::kIID_IKElementRecord2,
                           qvn::kIID_IKElementRecord3}) {
        void* out = nullptr;
        EXPECT_EQ(mix->QueryInterface(id, &out), S_OK);
        EXPECT_EQ(out, static_cast<void*>(mix));
    }
    // The out pointer is preset to its own address, so the test sees a refused query write null.
    void* out = &out;
    EXPECT_EQ(mix->QueryInterface(qvn::kIID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    out = &out;
    EXPECT_EQ(mix->QueryInterface(qvn::kIID_IKElectModel, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    m_Host.ClearRecords();
    // Passing no out pointer must return E_POINTER and raise one "CF" assertion naming ppvObject.
    EXPECT_EQ(mix->QueryInterface(qvn::kIID_IKElementRecord, nullptr), E_POINTER);
    EXPECT_EQ(AssertsAt("ppvObject", "..\\Simulate\\ele_rcrd", 95, "CF"), 1);
}

// Renaming and tagging a record, and what a null or an over-long name does.
TEST_F(RecordTest, SetNameAndSetTag)
{
    IKElementRecord3* plain = Record(L"RLPLAIN");
    ASSERT_NE(plain, nullptr);
    const wchar_t* t = nullptr;
    // Null texts are refused with E_POINTER for both setters.
    EXPECT_EQ(plain->SetName(nullptr), E_POINTER);
    EXPECT_EQ(plain->SetTag(nullptr), E_POINTER);

    EXPECT_EQ(plain->SetName(L"RENAMED"), S_OK);
    plain->GetName(&t);
    EXPECT_EQ(Text(t), L"RENAMED");
    EXPECT_EQ(Text(Category(plain, 2)), L"RLPLAIN");  // the levels keep the path

    EXPECT_EQ(plain->SetTag(L"tagged"), S_OK);
    plain->GetTag(&t);
    EXPECT_EQ(Text(t), L"tagged");

    m_Host.ClearRecords();
    // 70 characters pass the 64 limit of the name check. The name is still stored in full, so the
    // limit only raises one "CF" assertion and does not shorten the name.
    const std::wstring longName(70, L'N');
    EXPECT_EQ(plain->SetName(longName.c_str()), S_OK);
    plain->GetName(&t);
    EXPECT_EQ(Text(t), longName);  // kept, but reported
    EXPECT_EQ(AssertsAt("m_ElementName.size() < 64", "..\\Simulate\\ele_rcrd", 176, "CF"), 1);
}

// IsSameCategory and IsCategoryBefore compare the level lists of two records, including the host's
// built-in diode.
TEST_F(RecordTest, CategoriesCompareLevelByLevelAcrossTheHostsRecords)
{
    IKElementRecord3* mix = Record(L"RLMIX");
    IKElementRecord3* plain = Record(L"RLPLAIN");
    IKElementRecord* diode = m_Host.Find(L"SDIODE");
    ASSERT_TRUE(mix && plain && diode);
    struct Case {
        IKElementRecord* a;
        IKElementRecord* b;
        HRESULT same;
        HRESULT before;
    };
    // RLMIX and RLPLAIN share levels 0 and 1 and first differ at level 2, "Mixers" against
    // "RLPLAIN". So mix is before plain, not the reverse. Against the diode, level 0 already
    // differs: "Nonlinear" sorts before "Tovel". Before is S_OK or S_FALSE, never an error.
    const Case cases[] = {
        {mix, mix, S_OK, S_FALSE},       // equal levels are not before each other
        {mix, plain, S_FALSE, S_OK},     // "Mixers" sorts before "RLPLAIN"
        {plain, mix, S_FALSE, S_FALSE},
        {mix, diode, S_FALSE, S_FALSE},  // "Tovel" after "Nonlinear"
        {diode, mix, S_FALSE, S_OK},
    };
    // Each pair is checked in the given order only; the reverse order has its own row.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].a->IsSameCategory(cases[i].b), cases[i].same) << i;
        EXPECT_EQ(cases[i].a->IsCategoryBefore(cases[i].b), cases[i].before) << i;
    }
}

// RLMIX's list holds its own table entries, then each sub-element's points, found through the
// host's records.
TEST_F(RecordTest, SubElementsExpandThroughTheHostsBuiltInRecords)
{
    IKElementRecord3* mix = Record(L"RLMIX");
    ASSERT_NE(mix, nullptr);
    // The table names A and B on SDIODE and N on SUBCKT with flag 0x8, plus its own point Pout.
    // The sub-records' points follow with the entry's name and a dot prefixed and 0x30 added to
    // their flags. For example, SDIODE's Vd (value 1, flags 0x1) becomes A.Vd with flags 0x31.
    const std::vector<Point> expected = {
        {L"A^SDIODE", 0, 0x8}, {L"B^SDIODE", 0, 0x8}, {L"Pout", 5, 0x1}, {L"N^SUBCKT", 0, 0x8},
        {L"A.Vd", 1, 0x31},    {L"A.Id", 2, 0x32},    {L"A.Cd", 3, 0x34}, {L"B.Vd", 1, 0x31},
        {L"B.Id", 2, 0x32},    {L"B.Cd", 3, 0x34},    {L"N.Pin", 0, 0x30}, {L"N.Pout", 0, 0x30},
    };
    EXPECT_EQ(ReadPoints(mix), expected);
    // One host lookup per sub-element entry: A, B and N make 3, even though A and B name the same
    // element.
    EXPECT_EQ(m_Host.CallCounts()["QVN_GetEleRecord"], 3);
    // Built once: asking again looks nothing up.
    ReadPoints(mix);
    // The second read adds no lookups, so the expanded list is kept after its first build.
    EXPECT_EQ(m_Host.CallCounts()["QVN_GetEleRecord"], 3);
}

// A nested path expands like any other entry, while a bare element name brings the sub-record's
// whole list with only 0x10 added.
TEST_F(RecordTest, NestedAndBareEntriesTakeTheSubRecordsWholeList)
{
    IKElementRecord3* quad = Record(L"RLQUAD");
    IKElementRecord3* diode = nullptr;
    // Takes the record-3 view of the host's diode so its operating points can be read directly.
    ASSERT_EQ(m_Host.Find(L"SDIODE")->QueryInterface(qvn::kIID_IKElementRecord3, reinterpret_cast<void**>(&diode)),
              S_OK);
    ASSERT_NE(quad, nullptr);
    const std::vector<Point> points = ReadPoints(quad);  // builds RLMIX's list in turn

    // "A.B^SDIODE" is a nested entry: the diode's points follow as A.B.* with 0x30 added. "SDIODE"
    // and "RLMIX" are bare entries with flag 0x8, and their whole lists are appended after
    // RLQUAD's own six.
    std::vector<Point> expected = {
        {L"A.B^SDIODE", 0, 0x8}, {L"SDIODE", 0, 0x8}, {L"RLMIX", 0, 0x8},
        {L"A.B.Vd", 1, 0x31},    {L"A.B.Id", 2, 0x32}, {L"A.B.Cd", 3, 0x34},
    };
    // A bare host element: its points unchanged but for 0x10.
    for (Point p : ReadPoints(diode)) expected.push_back({p.name, p.value, p.flags | 0x10});
    // A bare record of this library: its own expanded list, each entry marked 0x10.
    for (Point p : ReadPoints(Record(L"RLMIX"))) expected.push_back({p.name, p.value, p.flags | 0x10});
    EXPECT_EQ(points, expected);
    // Six entries of RLQUAD's own list, the diode's three, and RLMIX's full twelve.
    EXPECT_EQ(points.size(), 6u + 3u + 12u);

    // Entries that own no copy point at the sub-record's own text.
    const wchar_t* fromQuad = nullptr;
    const wchar_t* fromDiode = nullptr;
    // Index 6 is the first appended diode entry. Its flags lack 0x20, the owned-copy bit (see the
    // entry test at the end), so its name is the diode's own pointer at index 0.
    quad->GetOpPointName(6, &fromQuad);
    diode->GetOpPointName(0, &fromDiode);
    EXPECT_EQ(fromQuad, fromDiode);
}

// Tables whose entries expand to nothing keep exactly their own rows.
TEST_F(RecordTest, TablesWithoutKnownSubElements)
{
    // RLPLAIN has no sub-element entries, so its list is its table unchanged. RLUNKNOWN's entry
    // names an element the host does not know: it stays as a row with 0x8, adds no points, and
    // raises no assertion.
    const std::vector<Point> plain = {{L"Vd", 0, 0}, {L"Id", 1, 0}};
    EXPECT_EQ(ReadPoints(Record(L"RLPLAIN")), plain);
    const std::vector<Point> unknown = {{L"X^NOSUCH", 0, 0x8}};
    EXPECT_EQ(ReadPoints(Record(L"RLUNKNOWN")), unknown);
    EXPECT_TRUE(m_Host.Asserts().empty());
    // The lists are freed at unload; the sanitizer build checks that nothing leaks or is freed twice.
    Unload();
}

// Each record is built while the other asks for it: the inner request finds the list not
// ready and contributes nothing, and nothing waits on a lock.
TEST_F(RecordTest, TablesThatNameEachOtherBuildWithoutWaiting)
{
    // RLCYCA names RLCYCB as a sub-element, and RLCYCB names RLCYCA.
    IKElementRecord3* a = Record(L"RLCYCA");
    IKElementRecord3* b = Record(L"RLCYCB");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The read runs on a detached thread, so a deadlock shows as a timed-out wait instead of a
    // hung test run.
    std::promise<std::vector<Point>> done;
    std::future<std::vector<Point>> result = done.get_future();
    std::thread([&] { done.set_value(ReadPoints(a)); }).detach();
    // After 30 seconds without a result the process ends at once. Returning would destroy done and
    // a while the detached thread still refers to them by reference.
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the operating-point list of RLCYCA never came";
        std::_Exit(1);  // the thread still waits inside the library
    }
    // A's own Va, its entry for B, then B's points under X: B's own Vb (0 | 0x30) and B's entry
    // for A (0x8 | 0x30 = 0x38). That last entry expands no further, because A's list was still
    // being built when B asked for it.
    const std::vector<Point> expectedA = {
        {L"Va", 0, 0}, {L"X^RLCYCB", 0, 0x8}, {L"X.Vb", 0, 0x30}, {L"X.Y^RLCYCA", 0, 0x38}};
    EXPECT_EQ(result.get(), expectedA);
    // B's list was built during A's build, with A's list not ready. It holds only its two table
    // rows, and since it is kept it still reads that way now.
    const std::vector<Point> expectedB = {{L"Vb", 0, 0}, {L"Y^RLCYCA", 0, 0x8}};
    EXPECT_EQ(ReadPoints(b), expectedB);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

// Eight threads make their first queries on RLMIX at once, and all must see the same finished
// list.
TEST_F(RecordTest, ConcurrentFirstQueriesBuildTheListOnce)
{
    IKElementRecord3* mix = Record(L"RLMIX");
    ASSERT_NE(mix, nullptr);
    // Clearing the logs makes the lookup count below cover only these threads.
    m_Host.ClearRecords();
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<int32_t> counts(kThreads, -1);
    std::vector<const wchar_t*> lastNames(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread checks in, then spins until all eight have, so the first queries overlap
            // as closely as possible.
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            mix->GetNumbOpPoints(&counts[t]);
            // counts[t] - 1 is the last index: 11, which must be N.Pout.
            mix->GetOpPointName(counts[t] - 1, &lastNames[t]);
        });
    for (auto& th : threads) th.join();
    // Threads that ask together may each build a list; one is kept and every thread sees it.
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(counts[t], 12) << t;
        EXPECT_EQ(Text(lastNames[t]), L"N.Pout") << t;
        // The identical pointer in every thread shows they all read one kept list.
        EXPECT_EQ(lastNames[t], lastNames[0]) << t;
    }
    // Each build of RLMIX's list costs three lookups, one per sub-element entry. The total is
    // therefore 3 if one thread built it, 6 if two raced, and so on, never a non-multiple of 3.
    const int lookups = m_Host.CallCounts()["QVN_GetEleRecord"];
    EXPECT_GE(lookups, 3);
    EXPECT_EQ(lookups % 3, 0);
    // After clearing, a further query looks nothing up, so the kept list is reused.
    m_Host.ClearRecords();
    int32_t again = 0;
    mix->GetNumbOpPoints(&again);
    EXPECT_EQ(again, 12);
    EXPECT_EQ(m_Host.CallCounts()["QVN_GetEleRecord"], 0);  // built once, then kept
}

// One CreateInstance case: label, whether an outer object is passed, the requested identifier, the
// test model's behaviour, and the expected result.
struct FactoryCase {
    const char* what;
    bool outer;
    GUID iid;
    int mode;
    HRESULT expected;
};

// CreateInstance must refuse aggregation and any identifier except IKElectModel. Failures while
// building or finishing a model must come back as results, with nothing left alive.
TEST_F(RecordTest, ClassFactoryMatrix)
{
    IKElementRecord3* mix = Record(L"RLMIX");
    ASSERT_NE(mix, nullptr);
    IUnknown* outer = mix;  // any object will do as the aggregating one
    // The "finishing" rows reach a built model whose completion gives 1 or throws. The result is
    // S_FALSE or E_FAIL, and the model must still be gone.
    const FactoryCase cases[] = {
        {"aggregation", true, qvn::kIID_IKElectModel, recordtest::kNormal, CLASS_E_NOAGGREGATION},
        {"IUnknown", false, qvn::kIID_IUnknown, recordtest::kNormal, E_NOINTERFACE},
        {"IKElectModel2", false, qvn::kIID_IKElectModel2, recordtest::kNormal, E_NOINTERFACE},
        {"record id", false, qvn::kIID_IKElementRecord, recordtest::kNormal, E_NOINTERFACE},
        {"finishing gives 1", false, qvn::kIID_IKElectModel, recordtest::kFinishWithOne, S_FALSE},
        {"standard exception", false, qvn::kIID_IKElectModel, recordtest::kThrowStandard, E_FAIL},
        {"memory exhaustion", false, qvn::kIID_IKElectModel, recordtest::kThrowBadAlloc, E_FAIL},
        {"other exception", false, qvn::kIID_IKElectModel, recordtest::kThrowOther, E_FAIL},
        {"finishing throws", false, qvn::kIID_IKElectModel, recordtest::kFinishThrows, E_FAIL},
    };
    // Only the two finishing rows get as far as building a model, which is what the count after
    // the loop checks.
    for (const auto& c : cases) {
        m_Host.ClearRecords();
        // Sets how the test model behaves when the next CreateInstance builds it.
        m_Api->setModelMode(c.mode);
        // The out pointer starts non-null, so each row proves the failing path writes null.
        void* out = &out;
        EXPECT_EQ(mix->CreateInstance(c.outer ? outer : nullptr, c.iid, &out), c.expected) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
        // No row may leave a model alive, whether it was refused before building or failed after.
        EXPECT_EQ(m_Api->liveModels(), 0) << c.what;
        EXPECT_TRUE(m_Host.Asserts().empty()) << c.what;
    }
    EXPECT_EQ(m_Api->modelsMade(), 2);  // only the two whose finishing failed were ever built

    m_Api->setModelMode(recordtest::kNormal);
    void* first = nullptr;
    void* second = nullptr;
    // With normal behaviour, two calls give two distinct models, each alive until its last
    // Release.
    ASSERT_EQ(mix->CreateInstance(nullptr, qvn::kIID_IKElectModel, &first), S_OK);
    ASSERT_EQ(mix->CreateInstance(nullptr, qvn::kIID_IKElectModel, &second), S_OK);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(m_Api->liveModels(), 2);
    auto* model = static_cast<IKElectModel*>(first);
    EXPECT_EQ(model->AddRef(), 2u);  // handed out with one reference
    EXPECT_EQ(model->Release(), 1u);
    // The final Release destroys the model, so the live count drops from 2 to 1.
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Api->liveModels(), 1);
    static_cast<IKElectModel*>(second)->Release();
    EXPECT_EQ(m_Api->liveModels(), 0);
}

// A delegate that answers one identifier; as the third delegate's interface it hands out
// itself as the delegate object.
class FakeDelegate : public IKElementDelegate {
public:
    // Answers only the identifier it is built with.
    explicit FakeDelegate(const GUID& answers) : m_Answers(answers) {}
    // Counts every query. It hands out itself only for its own identifier; otherwise it writes
    // null and returns E_NOINTERFACE.
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        ++queries;
        if (riid == m_Answers) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed because the object lives on the test's stack and is never freed by
    // counting. Release only tallies calls, so the test can see the record give back what it
    // queried.
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override
    {
        ++releases;
        return 1;
    }
    // Hands out itself with S_FALSE. That result differs from the record's own S_OK, so the test
    // can tell the delegate's result was passed through.
    HRESULT QVN_STDCALL GetDelegateObject(IUnknown** out) override
    {
        if (out) *out = this;
        return S_FALSE;
    }
    // Public tallies that the test reads directly.
    int queries = 0;
    int releases = 0;

private:
    GUID m_Answers;
};

// A record with delegates routes each further identifier to the delegate installed in its slot.
// The delegate-interface slot also supplies the delegate object.
TEST_F(RecordTest, FurtherInterfacesGoToTheirDelegates)
{
    IKElementRecord3* deleg = Record(L"RLDELEG");
    ASSERT_NE(deleg, nullptr);
    const GUID first = qvn::MakeGuid(0x83B92349, 0xEA3C, 0x4514, 0xA0BD6EE08B1F7C6Cull);
    const GUID second = qvn::MakeGuid(0x7587AC22, 0x5F3A, 0x4F5D, 0x802DBABD3B195223ull);
    // The third identifier is the delegate interface itself, so d3 is the one the record asks for
    // the delegate object.
    const GUID third = qvn::kIID_IKElementDelegate;
    const GUID fourth = qvn::MakeGuid(0x1AD9E58C, 0x0FA7, 0x416E, 0x977874C196954A02ull);

    void* out = &out;
    EXPECT_EQ(deleg->QueryInterface(first, &out), E_NOINTERFACE);  // no delegate yet
    EXPECT_EQ(out, nullptr);
    IUnknown* object = reinterpret_cast<IUnknown*>(&out);
    // With no delegate installed, the record writes null and returns S_OK.
    EXPECT_EQ(deleg->GetDelegateObject(&object), S_OK);
    EXPECT_EQ(object, nullptr);

    FakeDelegate d1(first), d2(second), d3(third), d4(fourth);
    const GUID ids[] = {first, second, third, fourth};
    FakeDelegate* delegates[] = {&d1, &d2, &d3, &d4};
    // Slot i receives the delegate that answers ids[i].
    for (int i = 0; i < 4; ++i) m_Api->setDelegate(i, delegates[i]);
    // Each identifier reaches its own delegate, which answers with itself.
    for (int i = 0; i < 4; ++i) {
        out = nullptr;
        EXPECT_EQ(deleg->QueryInterface(ids[i], &out), S_OK) << i;
        EXPECT_EQ(out, delegates[i]) << i;
    }
    // The second delegate is not asked for the first one's identifiers.
    m_Api->setDelegate(0, nullptr);
    // Once slot 0 is emptied, the first identifier is refused and d2 is not asked at all. So
    // identifiers go to their own slot rather than to every delegate in turn.
    const int asked = d2.queries;
    EXPECT_EQ(deleg->QueryInterface(first, &out), E_NOINTERFACE);
    EXPECT_EQ(d2.queries, asked);

    // The record queries d3 for the delegate interface, returns d3's own result and object, and
    // releases the queried interface exactly once.
    object = nullptr;
    EXPECT_EQ(deleg->GetDelegateObject(&object), S_FALSE);  // the delegate's own result
    EXPECT_EQ(object, &d3);
    EXPECT_EQ(d3.releases, 1);  // the queried interface is given back
    // Emptying every slot leaves the record holding no pointer to these stack objects after the
    // test.
    for (int i = 0; i < 4; ++i) m_Api->setDelegate(i, nullptr);
}

// The record and the host's built-in record called by slot number, as the host's code calls them.
TEST_F(RecordTest, SlotsAreTheHostsOrder)
{
    // Both records are driven through raw slot indexes, so a change in the order of the
    // interface's functions fails here even if the named calls still pass.
    IKElementRecord* records[] = {m_Host.Find(L"RLMIX"), m_Host.Find(L"SDIODE")};
    const wchar_t* names[] = {L"RLMIX", L"SDIODE"};
    // RLMIX has 3 nodes and 3 definitions; SDIODE has 2 nodes and 72 definitions.
    const int32_t nodes[] = {3, 2};
    const int32_t paramDefs[] = {3, 72};
    for (int r = 0; r < 2; ++r) {
        void* rec = records[r];
        ASSERT_NE(rec, nullptr);
        const wchar_t* t = nullptr;
        int32_t v = -1, w = -1;
        void* out = nullptr;
        // Slots 0 to 2 are QueryInterface, AddRef and Release. Slot 3 refuses IUnknown with a null
        // out value, and slot 4 takes TRUE and succeeds.
        EXPECT_EQ((CallSlot<HRESULT, REFIID, void**>(rec, 0, qvn::kIID_IKElementRecord3, &out)), S_OK);
        EXPECT_EQ(out, rec);
        EXPECT_EQ(CallSlot<ULONG>(rec, 1), 2u);
        EXPECT_EQ(CallSlot<ULONG>(rec, 2), 1u);
        out = &out;
        EXPECT_EQ((CallSlot<HRESULT, IUnknown*, REFIID, void**>(rec, 3, nullptr, qvn::kIID_IUnknown, &out)),
                  E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ((CallSlot<HRESULT, BOOL>(rec, 4, TRUE)), S_OK);
        CallSlot<HRESULT>(rec, 6, &v);
        EXPECT_EQ(v, nodes[r]);
        CallSlot<HRESULT>(rec, 7, &t);
        EXPECT_EQ(Text(t), names[r]);
        // Slot 8 takes a level index: level 0 is "Tovel" for RLMIX and "Nonlinear" for the diode.
        CallSlot<HRESULT, int32_t, const wchar_t**>(rec, 8, 0, &t);
        EXPECT_EQ(Text(t), r == 0 ? L"Tovel" : L"Nonlinear");
        CallSlot<HRESULT>(rec, 11, &v, &w);
        EXPECT_EQ(v, 0);
        EXPECT_EQ(w, 0);
        CallSlot<HRESULT>(rec, 12, &v);
        EXPECT_EQ(v, paramDefs[r]);
        IKParamDef* def = nullptr;
        // Definition 0 of both records is the ID entry. Its slots 3 to 7 give name, default,
        // description, unit and type, and only the description differs between the two.
        EXPECT_EQ((CallSlot<HRESULT, int32_t, IKParamDef**>(rec, 13, 0, &def)), S_OK);
        ASSERT_NE(def, nullptr);
        CallSlot<HRESULT>(def, 3, &t);
        EXPECT_EQ(Text(t), L"ID");
        CallSlot<HRESULT>(def, 4, &t);
        EXPECT_EQ(Text(t), L"X");
        CallSlot<HRESULT>(def, 5, &t);
        EXPECT_EQ(Text(t), r == 0 ? L"Element ID" : L"ID");
        CallSlot<HRESULT>(def, 6, &v);
        EXPECT_EQ(v, 16);
        CallSlot<HRESULT>(def, 7, &v);
        EXPECT_EQ(v, IKParamDef::ElementName);
        CallSlot<HRESULT>(rec, 14, &v);
        EXPECT_EQ(v, r == 0 ? 3 : 2);
        CallSlot<HRESULT>(rec, 22, &v);
        EXPECT_EQ(v, r == 0 ? 4 : 0);
        // The tag written through slot 25 reads back through slot 24. This also changes the tag of
        // the fixture host's diode.
        EXPECT_EQ((CallSlot<HRESULT, const wchar_t*>(rec, 25, L"slot tag")), S_OK);
        CallSlot<HRESULT>(rec, 24, &t);
        EXPECT_EQ(Text(t), L"slot tag");
        CallSlot<HRESULT>(rec, 28, &v);
        EXPECT_EQ(v, r == 0 ? 12 : 3);
        // Index 4 of RLMIX's list is A.Vd (1, 0x31). Index 0 of the diode's list is its own Vd (1,
        // 0x1), the same point before the 0x30 mark.
        CallSlot<HRESULT, int32_t, const wchar_t**>(rec, 29, r == 0 ? 4 : 0, &t);
        EXPECT_EQ(Text(t), r == 0 ? L"A.Vd" : L"Vd");
        CallSlot<HRESULT, int32_t, int32_t*>(rec, 30, r == 0 ? 4 : 0, &v);
        EXPECT_EQ(v, 1);
        CallSlot<HRESULT, int32_t, int32_t*>(rec, 31, r == 0 ? 4 : 0, &v);
        EXPECT_EQ(v, r == 0 ? 0x31 : 0x1);
    }
    // Slots only the library's record fills with model data.
    void* mix = records[0];
    // Each value matches the named getter checked for RLMIX earlier. Slot 18 with index 2 gives
    // "_sw_1" because internal names count from 1.
    const wchar_t* t = nullptr;
    int32_t v = -1;
    CallSlot<HRESULT>(mix, 5, &v);
    EXPECT_EQ(v, 6);
    CallSlot<HRESULT>(mix, 9, &t);
    EXPECT_EQ(Text(t), L"user@example.com");
    CallSlot<HRESULT>(mix, 10, &t);
    EXPECT_EQ(Text(t), L"Record test mixer");
    CallSlot<HRESULT>(mix, 17, &v);
    EXPECT_EQ(v, 4);
    CallSlot<HRESULT, int32_t, const wchar_t**>(mix, 18, 2, &t);
    EXPECT_EQ(Text(t), L"_sw_1");
    CallSlot<HRESULT>(mix, 19, &v);
    EXPECT_EQ(v, 1);
    CallSlot<HRESULT>(mix, 20, &v);
    EXPECT_EQ(v, 4);
    CallSlot<HRESULT>(mix, 21, &t);
    EXPECT_EQ(Text(t), L"Tovel Ruvivover");
    CallSlot<HRESULT>(mix, 27, &t);
    EXPECT_EQ(Text(t), L"");
}

// A host built here, without the library, looks up its three built-ins by name. Each answers
// through Find, has ID as definition 0, and does not yet make models.
TEST(BuiltinRecordTest, TheHostsOwnElementsAreFoundByName)
{
    standin::Host host;
    struct Case {
        const wchar_t* name;
        int32_t paramDefs;
        int32_t flags;
    };
    // Definition counts and flag words of the three built-ins. Both data-block elements carry
    // 0x20000.
    const Case cases[] = {{L"SDIODE", 72, 0}, {L"NPORT_F", 10, 0x20000}, {L"SUBCKT", 3, 0x20000}};
    ASSERT_EQ(host.BuiltIns().size(), std::size(cases));
    for (const auto& c : cases) {
        IKElementRecord* r = host.Find(c.name);
        ASSERT_NE(r, nullptr);
        IKElementRecord* viaHost = nullptr;
        qvn::GetEleRecord(c.name, &viaHost);  // through ele_fact.dll's QVN_GetEleRecord
        EXPECT_EQ(viaHost, r);
        int32_t v = -1;
        r->GetNumbParamDefs(&v);
        EXPECT_EQ(v, c.paramDefs);
        r->GetElementFlags(&v);
        EXPECT_EQ(v, c.flags);
        auto* r3 = static_cast<IKElementRecord3*>(r);
        r3->GetNumbOpPoints(&v);
        EXPECT_GE(v, 2);
        // "ID" first, then values of the kinds that the device models write.
        IKParamDef* def = nullptr;
        ASSERT_EQ(r->GetParamDef(0, &def), S_OK);
        const wchar_t* t = nullptr;
        def->GetName(&t);
        EXPECT_EQ(Text(t), L"ID");
        // An index equal to the count is the first refused, so valid definitions run from 0 to
        // count-1.
        EXPECT_EQ(r->GetParamDef(c.paramDefs, &def), E_INVALIDARG);
        void* model = &model;
        EXPECT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &model), E_NOTIMPL);  // no leaf models yet
        EXPECT_EQ(model, nullptr);
    }
    // A name the host does not know yields a null record.
    IKElementRecord* unknown = nullptr;
    qvn::GetEleRecord(L"NOSUCH", &unknown);
    EXPECT_EQ(unknown, nullptr);
}

// The diode's definitions after ID are Real or Integer, with exactly seven integers.
TEST(BuiltinRecordTest, DiodeValuesAreIntegersWhereTheDiodeSetsWriteIntegers)
{
    standin::Host host;
    IKElementRecord* diode = host.Find(L"SDIODE");
    ASSERT_NE(diode, nullptr);
    int integers = 0;
    // Definitions 1 to 71 follow ID at index 0. Each must be one of the two numeric types.
    for (int32_t i = 1; i <= 71; ++i) {
        IKParamDef* def = nullptr;
        ASSERT_EQ(diode->GetParamDef(i, &def), S_OK);
        int32_t type = -1;
        def->GetType(&type);
        ASSERT_TRUE(type == IKParamDef::Real || type == IKParamDef::Integer) << i;
        integers += type == IKParamDef::Integer;
    }
    EXPECT_EQ(integers, 7);
    // Reads the type of diode definition i.
    auto typeAt = [&](int32_t i) {
        IKParamDef* def = nullptr;
        diode->GetParamDef(i, &def);
        int32_t type = -1;
        def->GetType(&type);
        return type;
    };
    // Spot checks on both sides of the split: three integer indexes and three real ones, including
    // the last.
    EXPECT_EQ(typeAt(31), IKParamDef::Integer);
    EXPECT_EQ(typeAt(48), IKParamDef::Integer);
    EXPECT_EQ(typeAt(59), IKParamDef::Integer);
    EXPECT_EQ(typeAt(1), IKParamDef::Real);
    EXPECT_EQ(typeAt(35), IKParamDef::Real);
    EXPECT_EQ(typeAt(71), IKParamDef::Real);

    // The data blocks: a text path and a real scale (SUBCKT); the n-port's path, temperature and integers.
    auto defType = [&](const wchar_t* element, int32_t i) {
        // Reads the type of definition i of any built-in, looked up by name.
        IKParamDef* def = nullptr;
        host.Find(element)->GetParamDef(i, &def);
        int32_t type = -1;
        def->GetType(&type);
        return type;
    };
    EXPECT_EQ(defType(L"SUBCKT", 1), IKParamDef::FileName);
    EXPECT_EQ(defType(L"SUBCKT", 2), IKParamDef::Real);
    EXPECT_EQ(defType(L"NPORT_F", 1), IKParamDef::Integer);
    EXPECT_EQ(defType(L"NPORT_F", 2), IKParamDef::FileName);
    EXPECT_EQ(defType(L"NPORT_F", 8), IKParamDef::Real);
    EXPECT_EQ(defType(L"NPORT_F", 9), IKParamDef::Integer);
}

// With a leaf-model hook installed, CreateInstance on a built-in asks the hook and returns its
// result. Aggregation is still refused before the hook runs.
TEST(BuiltinRecordTest, LeafModelHookMakesTheBuiltInsModels)
{
    standin::Host host;
    std::vector<std::wstring> asked;
    int token = 0;
    // Records each record name it is asked for and hands back a token address as the model.
    host.SetLeafModelFactory([&](standin::BuiltinRecord& r, REFIID, void** out) {
        asked.push_back(r.Name());
        *out = &token;
        return S_OK;
    });
    void* model = nullptr;
    EXPECT_EQ(host.Find(L"SDIODE")->CreateInstance(nullptr, qvn::kIID_IKElectModel, &model), S_OK);
    EXPECT_EQ(model, &token);
    model = &model;
    // Passing the first built-in as an outer object gets CLASS_E_NOAGGREGATION and a null out
    // value. The hook is not called, so asked lists only SDIODE.
    EXPECT_EQ(host.Find(L"SUBCKT")->CreateInstance(host.BuiltIns()[0], qvn::kIID_IKElectModel, &model),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(asked, std::vector<std::wstring>{L"SDIODE"});
}

// Records built in this program: how the constructor reads a catalogue path.
using PathModel = recordtest::TestModelOf<100>;
// The smallest table the record template accepts: the ID definition, then the end marker.
qvn::KParamDef g_PathDefs[] = {
    {L"ID", IKParamDef::ElementName, 16, 0, L"X", L"Element ID", 0, nullptr},
    {L"", qvn::kParamTypeEndMarker, 15, 0, L"", L"", 0, nullptr},
};
// A list that is only the end entry: null name, zero value and flags.
qvn::KOpPntRegister g_PathOpPoints[] = {{nullptr, 0, 0}};
const wchar_t* const g_PathNames[] = {nullptr, nullptr};
// A zero auxiliary pair for the test model.
const int32_t g_PathAux[2] = {0, 0};

}  // namespace

// Supplies PathModel's tables to the record template, which reads all of its table data through
// these four functions.
template <>
struct qvn::KModelTables<PathModel> {
    static KParamDef* ParamDefs() { return g_PathDefs; }
    static const KOpPntRegister* OpPointTable() { return g_PathOpPoints; }
    static const wchar_t* const* InternalNames() { return g_PathNames; }
    static const int32_t* AuxPair() { return g_PathAux; }
};

namespace {

// One category path, with the name, depth and six levels expected from it, plus how many debug
// reports and name-length assertions it must raise.
struct PathCase {
    const wchar_t* path;
    const wchar_t* name;
    int32_t depth;
    std::vector<std::wstring> levels;  // all six
    int debugReports;
    int nameReports;
};

#ifndef _WIN32  // native only: observes the project's Win32 layer
// The constructor splits a backslash path into at most six levels. The last kept level is the
// name, and depth is its zero-based index.
TEST(RecordPathTest, CategoryPathsSplitIntoAtMostSixLevels)
{
    const std::wstring longName(64, L'L');
    const std::wstring longPath = L"Tovel\\" + longName;
    // A null path gives "Name_Not_Found" with depth -1. A trailing backslash leaves an empty name
    // at depth 2. Eight levels keep A to F with depth 5 and one debug report. A 64-character name
    // is kept whole but raises the name assertion, which also reaches the debug runtime.
    const PathCase cases[] = {
        {L"Tovel\\MMIC\\Mixers\\BMX01", L"BMX01", 3, {L"Tovel", L"MMIC", L"Mixers", L"BMX01", L"", L""}, 0, 0},
        {nullptr, L"Name_Not_Found", -1, {L"", L"", L"", L"", L"", L""}, 0, 0},
        {L"Single", L"Single", 0, {L"Single", L"", L"", L"", L"", L""}, 0, 0},
        {L"Tovel\\Trailing\\", L"", 2, {L"Tovel", L"Trailing", L"", L"", L"", L""}, 0, 0},
        {L"A\\B\\C\\D\\E\\F\\G\\H", L"F", 5, {L"A", L"B", L"C", L"D", L"E", L"F"}, 1, 0},
        {longPath.c_str(), longName.c_str(), 1, {L"Tovel", longName, L"", L"", L"", L""}, 1, 1},
    };
    for (const auto& c : cases) {
        standin::Host host;
        {
            // Constructing the record registers it with the host just created. Its destruction at
            // the end of the scope removes it again.
            qvn::KConcreteEleRecord<PathModel> record(2, 1, 6, c.path, L"", L"", L"", 0, 0, 0, 1, nullptr);
            ASSERT_EQ(host.Catalogue().size(), 1u);
            IKElementRecord* r = host.Catalogue()[0];
            const wchar_t* t = nullptr;
            r->GetName(&t);
            EXPECT_EQ(Text(t), c.name);
            int32_t depth = 99;
            r->GetCategoryDepth(&depth);
            EXPECT_EQ(depth, c.depth) << Text(c.name);
            for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(Category(r, i)), c.levels[i]) << Text(c.name) << " " << i;
            EXPECT_EQ(static_cast<int>(qvnw::DebugReports().size()), c.debugReports) << Text(c.name);
            int nameReports = 0;
            // Counts only the name-length assertion that the constructor raises as "CF".
            for (const auto& a : host.Asserts())
                nameReports += a.text == "m_ElementName.size() < 64" && a.line == 78 && a.kind == "CF";
            EXPECT_EQ(nameReports, c.nameReports) << Text(c.name);
        }
        // The record has gone out of scope, so it must have removed itself from the host's
        // catalogue.
        EXPECT_TRUE(host.Catalogue().empty());
    }
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
// Seven levels produce one debug report and no assertion.
TEST(RecordPathTest, TheSeventhLevelIsReportedToTheDebugRuntimeOnly)
{
    standin::Host host;
    qvn::KConcreteEleRecord<PathModel> record(2, 1, 6, L"1\\2\\3\\4\\5\\6\\7", L"", L"", L"", 0, 0, 0, 1,
                                              nullptr);
    // Exactly one report, raised by the constructor.
    ASSERT_EQ(qvnw::DebugReports().size(), 1u);
    EXPECT_EQ(qvnw::DebugReports()[0].text,
              L"(Maximum number of categories (6) in element registration exceeded, be reasonable fool.\n)");
    EXPECT_EQ(qvnw::DebugReports()[0].line, 56);
    EXPECT_TRUE(host.Asserts().empty());
}
#endif

// An entry keeps a borrowed name as the same pointer, while one with 0x20 holds its own copy.
// Copying and assigning keep that rule, so no two entries share an owned buffer.
TEST(OpPointEntryTest, EntriesThatOwnTheirNameCopyIt)
{
    wchar_t text[] = L"P1";
    // Flags 0x8 without 0x20 keep the caller's pointer. 0x20 makes a copy, which the later change
    // to text does not reach.
    qvn::KOpPntRegister borrowed(text, 1, 0x8);
    qvn::KOpPntRegister owned(text, 2, 0x20);
    EXPECT_EQ(borrowed.name, text);
    EXPECT_NE(owned.name, text);
    text[1] = L'9';
    EXPECT_EQ(Text(owned.name), L"P1");

    // Copying an owning entry makes a fresh copy, not a shared pointer.
    qvn::KOpPntRegister copy(owned);
    EXPECT_NE(copy.name, owned.name);
    EXPECT_EQ(Text(copy.name), L"P1");
    copy = borrowed;  // frees its own copy, shares the borrowed text
    EXPECT_EQ(copy.name, text);
    EXPECT_EQ(copy.flags, 0x8u);
    // Self-assignment leaves the borrowed pointer in place.
    copy = copy;
    EXPECT_EQ(copy.name, text);

    // SetName makes the entry own a copy and adds 0x20 to its flags: 0x8 | 0x20 = 0x28.
    copy.SetName(L"Q");
    EXPECT_EQ(copy.flags, 0x28u);
    EXPECT_EQ(Text(copy.name), L"Q");
    // Assigning from an owning entry copies the name again, so each entry frees only its own
    // buffer.
    borrowed = copy;
    EXPECT_NE(borrowed.name, copy.name);

    // A default entry is the end marker used in the tables above: null name, zero value and zero
    // flags.
    const qvn::KOpPntRegister end;
    EXPECT_EQ(end.name, nullptr);
    EXPECT_EQ(end.value, 0);
    EXPECT_EQ(end.flags, 0u);
}

}  // namespace
