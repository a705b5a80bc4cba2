// Parameter definitions: what the host reads and changes through IKParamDef2 on a record's
// definition, and the constructors that only the library uses.
#include "recordlib/record_fixture.h"

#include "framework/paramdef.h"

namespace {

// Fixture for the tests: SetUp takes the "MODE" definition of the RLMIX record as IKParamDef2 in
// m_Mode, so each test starts from choices A, B and C, flags 0x400000 and default "1".
class ParamDefTest : public RecordLibTest {
protected:
    void SetUp() override
    {
        RecordLibTest::SetUp();
        IKElementRecord3* mix = Record(L"RLMIX");
        ASSERT_NE(mix, nullptr);
        IKParamDef* def = nullptr;
        ASSERT_EQ(mix->GetParamDef(2, &def), S_OK);  // "MODE": choices A, B, C
        // The first test expects AddRef to return 2, so the object holds one reference at this
        // point.
        ASSERT_EQ(def->QueryInterface(qvn::kIID_IKParamDef2, reinterpret_cast<void**>(&m_Mode)), S_OK);
    }

    // The index goes into the failure message. On a failing index the tests still get a text back,
    // which they compare with "?".
    std::wstring Name(int32_t index, HRESULT expected = S_OK)
    {
        const wchar_t* t = nullptr;
        EXPECT_EQ(m_Mode->GetEnumName(index, &t), expected) << index;
        return Text(t);
    }
    HRESULT Index(const wchar_t* text, int32_t* out) { return m_Mode->GetEnumIndex(text, out); }

    IKParamDef2* m_Mode = nullptr;
};

TEST_F(ParamDefTest, BothInterfacesAndIUnknownGiveTheSameObject)
{
    void* viaDef = nullptr;
    void* viaUnknown = nullptr;
    EXPECT_EQ(m_Mode->QueryInterface(qvn::kIID_IKParamDef, &viaDef), S_OK);
    EXPECT_EQ(m_Mode->QueryInterface(qvn::kIID_IUnknown, &viaUnknown), S_OK);
    EXPECT_EQ(viaDef, static_cast<void*>(m_Mode));
    EXPECT_EQ(viaUnknown, static_cast<void*>(m_Mode));
    // Pointing the out-value at itself first lets the test see that a refused interface sets it to
    // null.
    void* other = &other;
    EXPECT_EQ(m_Mode->QueryInterface(qvn::kIID_IKElementRecord, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(m_Mode->AddRef(), 2u);
    EXPECT_EQ(m_Mode->Release(), 1u);

    // Once the host's records are cleared, a null out-pointer gives E_POINTER and records one
    // assertion, which the next line checks.
    m_Host.ClearRecords();
    EXPECT_EQ(m_Mode->QueryInterface(qvn::kIID_IKParamDef, nullptr), E_POINTER);
    EXPECT_EQ(AssertsAt("ppvObject", "..\\Simulate\\paramdef", 63, "CF"), 1);
}

TEST_F(ParamDefTest, StaticChoicesByIndexAndByName)
{
    EXPECT_EQ(Name(0), L"A");
    EXPECT_EQ(Name(1), L"B");
    EXPECT_EQ(Name(3, E_FAIL), L"?");
    EXPECT_EQ(Name(-1, E_FAIL), L"?");
    // The -7 sentinels show that a failed lookup leaves the caller's index untouched.
    int32_t i = -7;
    EXPECT_EQ(Index(L"C", &i), S_OK);
    EXPECT_EQ(i, 2);
    i = -7;
    EXPECT_EQ(Index(L"c", &i), E_FAIL);  // case-sensitive
    EXPECT_EQ(i, -7);
}

// AddEnum on an existing index renames that choice. On a new index it adds one that GetEnumName
// can reach, but GetNumbEnums still says 3: index 7 sits beyond the count without raising it.
TEST_F(ParamDefTest, AddedChoicesRenameAndExtendWithoutCounting)
{
    ASSERT_EQ(m_Mode->AddEnum(1, L"Z"), S_OK);
    EXPECT_EQ(Name(1), L"Z");
    int32_t i = -7;
    EXPECT_EQ(Index(L"Z", &i), S_OK);
    EXPECT_EQ(i, 1);
    i = -7;
    EXPECT_EQ(Index(L"B", &i), E_FAIL);  // the scan sees Z at 1
    EXPECT_EQ(i, -7);

    // Index 7 leaves a gap at 3 to 6, yet the count stays 3.
    ASSERT_EQ(m_Mode->AddEnum(7, L"W"), S_OK);
    EXPECT_EQ(Name(7), L"W");
    int32_t n = 0;
    m_Mode->GetNumbEnums(&n);
    EXPECT_EQ(n, 3);

    // A name moved to another index keeps its old index in the name map.
    ASSERT_EQ(m_Mode->AddEnum(1, L"Y"), S_OK);
    EXPECT_EQ(Name(1), L"Y");
    EXPECT_EQ(Index(L"Z", &i), S_OK);
    EXPECT_EQ(i, 1);
}

TEST_F(ParamDefTest, SettersReplaceFlagsAndDefault)
{
    const wchar_t* fresh = L"2";
    EXPECT_EQ(m_Mode->SetFlags(0x2000), S_OK);
    EXPECT_EQ(m_Mode->SetDefault(fresh), S_OK);
    int32_t flags = 0;
    const wchar_t* t = nullptr;
    m_Mode->GetFlags(&flags);
    m_Mode->GetDefault(&t);
    EXPECT_EQ(flags, 0x2000);  // the whole word, the old 0x400000 gone
    EXPECT_EQ(t, fresh);       // the caller's pointer, not a copy
}

// Slots 0 to 2 are the IUnknown methods. Slots 3 to 14 are, in order: name, default, description,
// unit type, type, get flags, set flags, set default, enum count, enum name, enum index and add
// enum. A host calling by slot depends on this order.
TEST_F(ParamDefTest, SlotsAreTheHostsOrder)
{
    void* def = m_Mode;
    const wchar_t* t = nullptr;
    int32_t v = -1;
    CallSlot<HRESULT>(def, 3, &t);
    EXPECT_EQ(Text(t), L"MODE");
    CallSlot<HRESULT>(def, 4, &t);
    EXPECT_EQ(Text(t), L"1");
    CallSlot<HRESULT>(def, 5, &t);
    EXPECT_EQ(Text(t), L"Mixer mode");
    CallSlot<HRESULT>(def, 6, &v);
    EXPECT_EQ(v, 15);
    CallSlot<HRESULT>(def, 7, &v);
    EXPECT_EQ(v, IKParamDef::Enumeration);
    CallSlot<HRESULT>(def, 8, &v);
    EXPECT_EQ(v, 0x400000);
    // The extra parentheses keep the commas in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((CallSlot<HRESULT, int32_t>(def, 9, 0x800000)), S_OK);
    CallSlot<HRESULT>(def, 8, &v);
    EXPECT_EQ(v, 0x800000);
    EXPECT_EQ((CallSlot<HRESULT, const wchar_t*>(def, 10, L"0")), S_OK);
    CallSlot<HRESULT>(def, 4, &t);
    EXPECT_EQ(Text(t), L"0");
    CallSlot<HRESULT>(def, 11, &v);
    EXPECT_EQ(v, 3);
    EXPECT_EQ((CallSlot<HRESULT, int32_t, const wchar_t**>(def, 12, 2, &t)), S_OK);
    EXPECT_EQ(Text(t), L"C");
    EXPECT_EQ((CallSlot<HRESULT, const wchar_t*, int32_t*>(def, 13, L"B", &v)), S_OK);
    EXPECT_EQ(v, 1);
    // Slot 14 adds "D" at index 4, and slot 12 at index 4 then returns it.
    EXPECT_EQ((CallSlot<HRESULT, int32_t, const wchar_t*>(def, 14, 4, L"D")), S_OK);
    EXPECT_EQ((CallSlot<HRESULT, int32_t, const wchar_t**>(def, 12, 4, &t)), S_OK);
    EXPECT_EQ(Text(t), L"D");
}

// Static definitions need no start-up code: the host may read them while a record attaches.
constinit qvn::KParamDef g_Constant(L"C", IKParamDef::Real, 1, 0, L"0.1e-12", L"Zero-Bias Capacitance", 0, nullptr);
// Default construction gives name and description "default", default "1", unit 15, type Real,
// flags 0 and no choices, as the next test checks.
constinit qvn::KParamDef g_Default;

TEST(ParamDefUnitTest, TheDefaultDefinition)
{
    const wchar_t* t = nullptr;
    int32_t v = -1;
    g_Default.GetName(&t);
    EXPECT_EQ(Text(t), L"default");
    g_Default.GetDefault(&t);
    EXPECT_EQ(Text(t), L"1");
    g_Default.GetDescription(&t);
    EXPECT_EQ(Text(t), L"default");
    g_Default.GetUnitType(&v);
    EXPECT_EQ(v, 15);
    g_Default.GetType(&v);
    EXPECT_EQ(v, IKParamDef::Real);
    g_Default.GetFlags(&v);
    EXPECT_EQ(v, 0);
    g_Default.GetNumbEnums(&v);
    EXPECT_EQ(v, 0);
}

TEST(ParamDefUnitTest, BuiltFromAnotherDefinitionItSharesTheTexts)
{
    standin::Host host;
    IKParamDef* source = nullptr;
    ASSERT_EQ(host.Find(L"NPORT_F")->GetParamDef(8, &source), S_OK);
    // The copy returns the source's own text pointers and the same unit, type and flags. It takes
    // none of the source's choices, so its count is 0.
    qvn::KParamDef copy(source);
    using TextGetter = HRESULT (QVN_STDCALL IKParamDef::*)(const wchar_t**);
    for (TextGetter get : {&IKParamDef::GetName, &IKParamDef::GetDefault, &IKParamDef::GetDescription}) {
        const wchar_t* mine = nullptr;
        const wchar_t* theirs = nullptr;
        (copy.*get)(&mine);
        (source->*get)(&theirs);
        EXPECT_EQ(mine, theirs);  // the same pointer, not a copy
    }
    using IntGetter = HRESULT (QVN_STDCALL IKParamDef::*)(int32_t*);
    for (IntGetter get : {&IKParamDef::GetUnitType, &IKParamDef::GetType, &IKParamDef::GetFlags}) {
        int32_t mine = -1, theirs = -2;
        (copy.*get)(&mine);
        (source->*get)(&theirs);
        EXPECT_EQ(mine, theirs);
    }
    int32_t a = -1;
    copy.GetNumbEnums(&a);
    EXPECT_EQ(a, 0);

    copy.SetType(IKParamDef::Integer);  // the class's own member, not an interface slot
    copy.GetType(&a);
    EXPECT_EQ(a, IKParamDef::Integer);
    // The constant definition reports the 1 given to its constructor as its unit type, without any
    // start-up code running.
    EXPECT_EQ(g_Constant.UnitType(), 1);
}

}  // namespace
