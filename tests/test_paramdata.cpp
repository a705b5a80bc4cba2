// Parameter values as the host reads them: a test library makes component values with its
// own framework copy, the tests read them through IKParameterData and IKEnumParamData.
#include "paramlib/paramlib_fixture.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/complex.h"
#include "framework/agparam.h"
#include "framework/paramdata.h"
#include "framework/paramdef.h"
#include "host_exceptions.h"

namespace {

using qvn::complex;
using ParamValueTest = ParamLibTest;

// The unset marker of reals and of both parts of complexes, as
// NewValuesHoldTheUnsetMarkerOfTheirType shows.
constexpr double kMax = DBL_MAX;

// One expected assert record. When hasKind is false, the record must carry no kind and kind is not
// compared.
struct AssertSeen {
    std::string text;
    std::string file;
    int line;
    bool hasKind;
    std::string kind;
};

// True when any record matches every field; kind is compared only when one is expected. Other
// records and their order are ignored, so tests that need exactly one record also check the count.
bool Reported(const standin::Host& host, const AssertSeen& want)
{
    for (const auto& a : host.Asserts())
        if (a.text == want.text && a.file == want.file && a.line == want.line && a.hasKind == want.hasKind &&
            (!want.hasKind || a.kind == want.kind))
            return true;
    return false;
}

// The expected file field of the assert records raised by the value object.
const char kParData[] = "..\\Simulate\\par_data";

// ---- unset markers, grid addressing, broadcasting ----

TEST_F(ParamValueTest, NewValuesHoldTheUnsetMarkerOfTheirType)
{
    const int32_t types[] = {IKParamDef::Real,    IKParamDef::RealVector, IKParamDef::Integer, IKParamDef::Enumeration,
                             IKParamDef::Complex, IKParamDef::String,     IKParamDef::FileName};
    // Each new value is 1x1. Texts read null until sized and then read empty. Numbers read their
    // marker both at (0,0) and at (9,4), outside the grid, because a single value answers every
    // point: DBL_MAX for reals and 2147483647 for integers and enumerations.
    for (int32_t type : types) {
        SCOPED_TRACE(type);
        Value v = Make(type);
        int32_t rows = 0, cols = 0;
        EXPECT_EQ(v->GetNumbRows(&rows), S_OK);
        EXPECT_EQ(v->GetNumbCols(&cols), S_OK);
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(cols, 1);
        if (type == IKParamDef::String || type == IKParamDef::FileName) {
            // A text that was never written is no text at all; after sizing it is empty.
            const wchar_t* text = L"x";
            ASSERT_EQ(v->GetString(&text), S_OK);
            EXPECT_EQ(text, nullptr);
            m_Api->resize(v.get(), 3, 1);
            ASSERT_EQ(v->GetString(&text), S_OK);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::wstring(text), L"");
            continue;
        }
        for (KSweepIndex at : {KSweepIndex(0, 0), KSweepIndex(9, 4)}) {
            if (type == IKParamDef::Real || type == IKParamDef::RealVector) {
                double d = 0.0;
                ASSERT_EQ(v->GetReal(at, &d), S_OK);
                EXPECT_EQ(Bits(d), Bits(1.7976931348623157e308));
            } else if (type == IKParamDef::Integer || type == IKParamDef::Enumeration) {
                int32_t k = 0;
                ASSERT_EQ(v->GetInt(at, &k), S_OK);
                EXPECT_EQ(k, 2147483647);
            } else {
                complex z;
                ASSERT_EQ(v->GetCmplx(at, &z), S_OK);
                EXPECT_EQ(Bits(z.real()), Bits(kMax));
                EXPECT_EQ(Bits(z.imag()), Bits(kMax));
            }
        }
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(ParamValueTest, TableIsAddressedByBothIndicesWithTheFirstFastest)
{
    Value v = Make(IKParamDef::Integer);
    // Resizing fills every element with the unset marker, so (2,1) reads 2147483647 before any
    // write. Each element then gets 10*i+j, so the values read back tell the row i (0..2) and the
    // column j (0..1).
    m_Api->resize(v.get(), 3, 2);
    int32_t rows = 0, cols = 0;
    v->GetNumbRows(&rows);
    v->GetNumbCols(&cols);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cols, 2);
    int32_t k = 0;
    ASSERT_EQ(v->GetInt(KSweepIndex(2, 1), &k), S_OK);
    EXPECT_EQ(k, 2147483647);
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t i = 0; i < 3; ++i) m_Api->setInt(v.get(), KSweepIndex(i, j), 10 * i + j);
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t i = 0; i < 3; ++i) {
            ASSERT_EQ(v->GetInt(KSweepIndex(i, j), &k), S_OK);
            EXPECT_EQ(k, 10 * i + j) << i << "," << j;
        }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(ParamValueTest, VectorIgnoresTheSecondIndexAndOneRowOfColumnsIsATable)
{
    // A vector ignores the column, so (3,9) reads what was written at (3,0).
    Value v = Make(IKParamDef::RealVector);
    m_Api->resize(v.get(), 4, 1);
    m_Api->setReal(v.get(), KSweepIndex(3, 0), 0.25);
    double d = 0.0;
    ASSERT_EQ(v->GetReal(KSweepIndex(3, 9), &d), S_OK);
    EXPECT_EQ(Bits(d), Bits(0.25));

    Value row = Make(IKParamDef::Real);
    // A Real sized 1 by 3 keeps its columns; (0,1) was never written and reads kMax.
    m_Api->resize(row.get(), 1, 3);
    m_Api->setReal(row.get(), KSweepIndex(0, 2), 3.5);
    int32_t rows = 0, cols = 0;
    row->GetNumbRows(&rows);
    row->GetNumbCols(&cols);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cols, 3);
    ASSERT_EQ(row->GetReal(KSweepIndex(0, 2), &d), S_OK);
    EXPECT_EQ(Bits(d), Bits(3.5));
    ASSERT_EQ(row->GetReal(KSweepIndex(0, 1), &d), S_OK);
    EXPECT_EQ(Bits(d), Bits(kMax));
}

TEST_F(ParamValueTest, PointOutsideTheGridIsReportedAndStaysInsideTheValue)
{
    // Both the row 4 on four rows and the row -1 are caught by range asserts. No element is
    // written, so all four still read kMax.
    Value v = Make(IKParamDef::Real);
    m_Api->resize(v.get(), 4, 1);
    double d = 0.0;
    v->GetReal(KSweepIndex(4, 0), &d);
    m_Api->setReal(v.get(), KSweepIndex(-1, 0), 1.0);
    EXPECT_TRUE(Reported(m_Host, {"(unsigned)v1<m_Size", "..\\math\\var_dim", 252, true, "PF"}));
    EXPECT_TRUE(Reported(m_Host, {"v1>=0", "..\\math\\var_dim", 243, true, "PF"}));
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_EQ(v->GetReal(KSweepIndex(i, 0), &d), S_OK);
        EXPECT_EQ(Bits(d), Bits(kMax)) << i;  // no element was written
    }

    // Column 2 on a two-column value fails the column check.
    Value t = Make(IKParamDef::Real);
    m_Api->resize(t.get(), 3, 2);
    m_Api->setReal(t.get(), KSweepIndex(0, 2), 1.0);
    EXPECT_TRUE(Reported(m_Host, {"v2<dimSizes[1]", "..\\math\\var_dim", 258, true, "PF"}));
}

TEST_F(ParamValueTest, SingleValueAnswersEveryPoint)
{
    // Each 1x1 value answers any point, even (100,3).
    Value r = Make(IKParamDef::Real);
    m_Api->setReal(r.get(), KSweepIndex(0, 0), 2.5);
    Value n = Make(IKParamDef::Integer);
    m_Api->setInt(n.get(), KSweepIndex(0, 0), -4);
    Value c = Make(IKParamDef::Complex);
    m_Api->setCmplx(c.get(), KSweepIndex(0, 0), 1.5, -0.5);
    for (KSweepIndex at : {KSweepIndex(0, 0), KSweepIndex(5, 7), KSweepIndex(100, 3)}) {
        double d = 0.0;
        ASSERT_EQ(r->GetReal(at, &d), S_OK);
        EXPECT_EQ(Bits(d), Bits(2.5));
        int32_t k = 0;
        ASSERT_EQ(n->GetInt(at, &k), S_OK);
        EXPECT_EQ(k, -4);
        complex z;
        ASSERT_EQ(c->GetCmplx(at, &z), S_OK);
        EXPECT_EQ(Bits(z.real()), Bits(1.5));
        EXPECT_EQ(Bits(z.imag()), Bits(-0.5));
    }
    // Sizing to the grid discards the single value.
    m_Api->resize(r.get(), 2, 1);
    double d = 0.0;
    r->GetReal(KSweepIndex(1, 0), &d);
    EXPECT_EQ(Bits(d), Bits(kMax));
    EXPECT_TRUE(m_Host.Asserts().empty());
}

// ---- integers ----

TEST_F(ParamValueTest, IntegersRoundHalfAwayFromZero)
{
    struct Case {
        double stored;
        HRESULT hr;
        int32_t expected;
    };
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3 and -0.5 gives -1. 2147483647.4
    // rounds to INT_MAX. ±3e9 are outside the int32 range and are refused with E_FAIL; the output
    // is checked only on success.
    const Case cases[] = {
        {2.5, S_OK, 3},           {-2.5, S_OK, -3},   {2.4999, S_OK, 2}, {-0.5, S_OK, -1},
        {2147483647.4, S_OK, INT_MAX}, {3e9, E_FAIL, 0}, {-3e9, E_FAIL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Value v = Make(IKParamDef::Integer);
        // A real written into an integer value is reported and stored all the same.
        m_Api->setReal(v.get(), KSweepIndex(0, 0), c.stored);
        int32_t k = 0;
        EXPECT_EQ(v->GetInt(KSweepIndex(0, 0), &k), c.hr);
        if (c.hr == S_OK) {
            EXPECT_EQ(k, c.expected);
        }
    }
    // Each case raises this type check; Reported needs only one match.
    EXPECT_TRUE(Reported(m_Host,
                         {"qvn_CheckType(m_ParamDef, IKParamDef::Real) || qvn_CheckType(m_ParamDef, "
                          "IKParamDef::RealVector)",
                          kParData, 767, true, "CF"}));
}

// ---- type tests ----

enum class Getter { Real, Int, Cmplx, String, Model };

TEST_F(ParamValueTest, GettersAcceptOnlyRelatedTypes)
{
    struct Case {
        int32_t type;
        Getter getter;
        HRESULT hr;
    };
    // Reals accept Real and RealVector; integers accept Integer and Enumeration; texts accept the
    // four text kinds. A DataModel with no list also fails.
    const Case cases[] = {
        {IKParamDef::Real, Getter::Real, S_OK},          {IKParamDef::RealVector, Getter::Real, S_OK},
        {IKParamDef::Integer, Getter::Real, E_FAIL},     {IKParamDef::Complex, Getter::Real, E_FAIL},
        {IKParamDef::Integer, Getter::Int, S_OK},        {IKParamDef::Enumeration, Getter::Int, S_OK},
        {IKParamDef::Real, Getter::Int, E_FAIL},         {IKParamDef::Complex, Getter::Cmplx, S_OK},
        {IKParamDef::Real, Getter::Cmplx, E_FAIL},       {IKParamDef::String, Getter::String, S_OK},
        {IKParamDef::FileName, Getter::String, S_OK},    {IKParamDef::ElementName, Getter::String, S_OK},
        {IKParamDef::InfoString, Getter::String, S_OK},  {IKParamDef::Real, Getter::String, E_FAIL},
        {IKParamDef::String, Getter::Real, E_FAIL},      {IKParamDef::Real, Getter::Model, E_FAIL},
        {IKParamDef::DataModel, Getter::Model, E_FAIL},  // no list yet: "No data found"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " getter " << static_cast<int>(c.getter));
        Value v = Make(c.type);
        HRESULT hr = E_UNEXPECTED;
        const KSweepIndex at(0, 0);
        double d;
        int32_t k;
        complex z;
        const wchar_t* text;
        IKEnumParamData* list;
        switch (c.getter) {
        case Getter::Real: hr = v->GetReal(at, &d); break;
        case Getter::Int: hr = v->GetInt(at, &k); break;
        case Getter::Cmplx: hr = v->GetCmplx(at, &z); break;
        case Getter::String: hr = v->GetString(&text); break;
        case Getter::Model: hr = v->GetModelData(&list); break;
        }
        EXPECT_EQ(hr, c.hr);
    }
}

// The exact list pointer comes back, and its count stays 0, so the caller must not Release it.
TEST_F(ParamValueTest, DataModelValueHandsOutItsListWithoutAReference)
{
    standin::HostParamList list;
    list.Add(L"X", IKParamDef::Real).Value(1.0);
    Value v = Make(IKParamDef::DataModel);
    m_Api->setModelData(v.get(), &list);
    IKEnumParamData* got = nullptr;
    ASSERT_EQ(v->GetModelData(&got), S_OK);
    EXPECT_EQ(got, &list);
    EXPECT_EQ(list.RefCount(), 0);

    // Only a data-model value takes a list: another one is refused and keeps its own data.
    Value r = Make(IKParamDef::Real);
    m_Api->setReal(r.get(), KSweepIndex(0, 0), 4.0);
    m_Api->setModelData(r.get(), &list);
    EXPECT_TRUE(Reported(m_Host, {"qvn_CheckType(m_ParamDef, IKParamDef::DataModel)", kParData, 794, true, "CF"}));
    double d = 0.0;
    ASSERT_EQ(r->GetReal(KSweepIndex(0, 0), &d), S_OK);
    EXPECT_EQ(Bits(d), Bits(4.0));
}

// ---- texts ----

TEST_F(ParamValueTest, TextsAreCopiedAndReadBack)
{
    Value v = Make(IKParamDef::String);
    std::wstring source = L"hello";
    // The text is copied, so changing source afterwards does not touch the stored text.
    ASSERT_EQ(v->SetString(source.c_str()), S_OK);
    source = L"HELLO";
    const wchar_t* text = nullptr;
    ASSERT_EQ(v->GetString(&text), S_OK);
    EXPECT_EQ(std::wstring(text), L"hello");

    // A text that fits keeps the buffer.
    ASSERT_EQ(v->SetString(L"twenty characters..."), S_OK);
    const wchar_t* again = nullptr;
    v->GetString(&again);
    EXPECT_EQ(again, text);
    EXPECT_EQ(std::wstring(again), L"twenty characters...");

    Value id = Make(IKParamDef::ElementName, 0, L"ID");
    m_Api->setText(id.get(), "D1\xe9");
    ASSERT_EQ(id->GetString(&text), S_OK);
    EXPECT_EQ(std::wstring(text), std::wstring(L"D1\u00e9"));  // bytes widened one by one

    // A null narrow text stores an empty text, not a null one.
    m_Api->setText(v.get(), nullptr);
    v->GetString(&text);
    EXPECT_EQ(std::wstring(text), L"");
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(ParamValueTest, TextsAreRefusedByValuesOfOtherTypes)
{
    Value r = Make(IKParamDef::Real);
    // SetString on a Real returns E_FAIL. setText gives no result but raises the text type check;
    // either way the real stays unset.
    EXPECT_EQ(r->SetString(L"1.5"), E_FAIL);
    m_Api->setText(r.get(), "1.5");
    EXPECT_TRUE(Reported(m_Host, {"qvn_CheckType(m_ParamDef, IKParamDef::String) || qvn_CheckType(m_ParamDef, "
                                  "IKParamDef::ElementName) || qvn_CheckType(m_ParamDef, IKParamDef::InfoString) || "
                                  "qvn_CheckType(m_ParamDef, IKParamDef::FileName)",
                                  kParData, 698, true, "CF"}));
    double d = 0.0;
    ASSERT_EQ(r->GetReal(KSweepIndex(0, 0), &d), S_OK);
    EXPECT_EQ(Bits(d), Bits(kMax));
}

// ---- change tracking ----

TEST_F(ParamValueTest, ChangedUntilClearedAndThenOnlyByADifferentValue)
{
    // Trace: a new value is changed. Clearing resets it. Writing the stored kMax again is no
    // change, 1.0 is a change, and the mark outlives a write of the old value. NaN never compares
    // equal, so rewriting NaN marks a change.
    Value r = Make(IKParamDef::Real);
    EXPECT_EQ(r->IsChanged(), S_OK);  // new
    m_Api->clearChanged(r.get());
    EXPECT_EQ(r->IsChanged(), S_FALSE);
    m_Api->setReal(r.get(), KSweepIndex(0, 0), kMax);  // the unset marker already stored
    EXPECT_EQ(r->IsChanged(), S_FALSE);
    m_Api->setReal(r.get(), KSweepIndex(0, 0), 1.0);
    EXPECT_EQ(r->IsChanged(), S_OK);
    m_Api->setReal(r.get(), KSweepIndex(0, 0), kMax);
    EXPECT_EQ(r->IsChanged(), S_OK);  // a mark stays until cleared
    m_Api->clearChanged(r.get());
    m_Api->setReal(r.get(), KSweepIndex(0, 0), kMax);
    EXPECT_EQ(r->IsChanged(), S_FALSE);
    m_Api->setReal(r.get(), KSweepIndex(0, 0), std::nan(""));
    m_Api->clearChanged(r.get());
    m_Api->setReal(r.get(), KSweepIndex(0, 0), std::nan(""));
    EXPECT_EQ(r->IsChanged(), S_OK);  // a NaN never equals the stored one

    Value n = Make(IKParamDef::Integer);
    // Rewriting 5 at row 1 is no change. Writing 5 at row 0 is one, because that row held
    // 2147483647.
    m_Api->resize(n.get(), 2, 1);
    m_Api->setInt(n.get(), KSweepIndex(1, 0), 5);
    m_Api->clearChanged(n.get());
    m_Api->setInt(n.get(), KSweepIndex(1, 0), 5);
    EXPECT_EQ(n->IsChanged(), S_FALSE);
    m_Api->setInt(n.get(), KSweepIndex(0, 0), 5);  // another point held the unset marker
    EXPECT_EQ(n->IsChanged(), S_OK);
}

TEST_F(ParamValueTest, UntrackedKindsAlwaysAnswerChanged)
{
    // These kinds answer S_OK even right after clearChanged.
    for (int32_t type : {IKParamDef::Complex, IKParamDef::String, IKParamDef::Enumeration, IKParamDef::RealVector,
                         IKParamDef::FileName, IKParamDef::ElementName, IKParamDef::DataModel}) {
        Value v = Make(type);
        m_Api->clearChanged(v.get());
        EXPECT_EQ(v->IsChanged(), S_OK) << type;
    }
}

TEST_F(ParamValueTest, DataModelIsChangedWhenAnItemOfItsListIs)
{
    IKEnumParamData* array = m_Api->newArray();
    IKParameterDataEx* a = m_Api->newValue(L"A", IKParamDef::Real, 0);
    IKParameterDataEx* b = m_Api->newValue(L"B", IKParamDef::Real, 0);
    m_Api->append(array, a);
    m_Api->append(array, b);
    m_Api->clearChanged(a);
    m_Api->clearChanged(b);

    // The block reports a change when any item of its list does: both items start cleared, then
    // writing 3.0 into B marks the block.
    Value block = Make(IKParamDef::DataModel);
    m_Api->setModelData(block.get(), array);
    EXPECT_EQ(block->IsChanged(), S_FALSE);
    m_Api->setReal(b, KSweepIndex(0, 0), 3.0);
    EXPECT_EQ(block->IsChanged(), S_OK);

    // The same over the host's list.
    standin::HostParamList host;
    // The host's list is read the same way, through each item's Changed state.
    host.Add(L"X", IKParamDef::Real).Changed(false);
    host.Add(L"Y", IKParamDef::Real).Changed(false);
    m_Api->setModelData(block.get(), &host);
    EXPECT_EQ(block->IsChanged(), S_FALSE);
    host[1].Changed(true);
    EXPECT_EQ(block->IsChanged(), S_OK);
    m_Api->deleteArray(array);
}

// ---- identity and definition ----

TEST_F(ParamValueTest, QueryInterfaceGivesTheValueOrItsDefinition)
{
    standin::HostParamDef def(L"W", IKParamDef::Real, 5, 0x2000);
    // A value made over a host definition holds one reference to it for its life.
    IKParameterDataEx* raw = m_Api->newValueOver(&def);
    EXPECT_EQ(def.RefCount(), 1);  // the value holds one reference
    {
        Value v(m_Api, raw);
        void* out = nullptr;
        // Asking for the definition gives the host's object and adds a reference, which the test
        // gives back. The three value interfaces return the value's own pointer. An unrelated
        // interface is refused and clears the output, and a null output raises one assert.
        ASSERT_EQ(v->QueryInterface(qvn::kIID_IKParamDef, &out), S_OK);
        EXPECT_EQ(out, static_cast<IKParamDef*>(&def));
        EXPECT_EQ(def.RefCount(), 2);
        def.Release();
        for (const GUID& iid : {qvn::kIID_IKParameterData, qvn::kIID_IKParameterDataEx, qvn::kIID_IUnknown}) {
            ASSERT_EQ(v->QueryInterface(iid, &out), S_OK);
            EXPECT_EQ(out, static_cast<void*>(raw));
        }
        out = &def;
        EXPECT_EQ(v->QueryInterface(qvn::kIID_IKEnumParamData, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(v->QueryInterface(qvn::kIID_IKParameterData, nullptr), E_POINTER);
        EXPECT_TRUE(Reported(m_Host, {"ppvObject", kParData, 408, true, "CF"}));
        EXPECT_EQ(v->AddRef(), 2u);
        EXPECT_EQ(v->Release(), 1u);

        // Unit, flags and name come from the definition: 5, 0x2000 and "W".
        int32_t unit = 0, flags = 0;
        const wchar_t* name = nullptr;
        EXPECT_EQ(v->GetUnitType(&unit), S_OK);
        EXPECT_EQ(v->GetFlags(&flags), S_OK);
        EXPECT_EQ(v->GetName(&name), S_OK);
        EXPECT_EQ(unit, 5);
        EXPECT_EQ(flags, 0x2000);
        EXPECT_EQ(std::wstring(name), L"W");
    }
    EXPECT_EQ(def.RefCount(), 0);  // given back at destruction
}

TEST_F(ParamValueTest, ValuesWithoutOwnerHaveNoLinks)
{
    // With no owner, the link questions fail, IsLinkFree answers S_OK and the user word is 0.
    // Option 8 fails here; with an owner it succeeds.
    Value v = Make(IKParamDef::Real);
    uint32_t word = 7;
    int32_t option = 7;
    IUnknown* unknown = nullptr;
    EXPECT_EQ(v->GetLinkValue(&word), E_FAIL);
    EXPECT_EQ(v->GetLinkOption(8, &option), E_FAIL);
    EXPECT_EQ(v->GetLinkOption(7, &option), E_FAIL);
    EXPECT_EQ(v->IsLinkFree(), S_OK);
    EXPECT_EQ(v->GetUserWord(&word), S_OK);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(v->GetInterfaceValue(&unknown), E_FAIL);
}

// ---- validity and exceptions ----

TEST_F(ParamValueTest, ObjectWithoutItsValidityWordIsReportedAndRefused)
{
    struct Case {
        const char* what;
        int32_t type;
        bool reads;
        int line;
    };
    // One call per case on a value whose validity word was spoiled by spoil. Reads and SetString
    // return E_FAIL. Each case raises one record with no kind, "const" for reads, at the line
    // given.
    const Case cases[] = {
        {"GetUnitType", IKParamDef::Real, true, 441}, {"GetType", IKParamDef::Real, true, 451},
        {"GetFlags", IKParamDef::Real, true, 460},    {"GetName", IKParamDef::Real, true, 479},
        {"GetNumbRows", IKParamDef::Real, true, 489}, {"SetString", IKParamDef::String, false, 629},
        {"SetText", IKParamDef::String, false, 694},  {"Resize", IKParamDef::Real, false, 735},
        {"SetReal", IKParamDef::Real, false, 765},    {"SetCmplx", IKParamDef::Complex, false, 774},
        {"SetInt", IKParamDef::Integer, false, 783},  {"SetModelData", IKParamDef::DataModel, false, 793},
    };
    standin::HostParamList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that each case counts only its own record.
        m_Host.ClearRecords();
        Value v = Make(c.type);
        // Preset contents, so the later reads can show the failed call left them alone.
        if (c.type == IKParamDef::Real) m_Api->setReal(v.get(), KSweepIndex(0, 0), 4.0);
        if (c.type == IKParamDef::Integer) m_Api->setInt(v.get(), KSweepIndex(0, 0), 4);
        if (c.type == IKParamDef::Complex) m_Api->setCmplx(v.get(), KSweepIndex(0, 0), 4.0, 0.0);
        m_Api->spoil(v.get());
        const std::string what = c.what;
        int32_t out = 0;
        const wchar_t* name = nullptr;
        HRESULT hr = S_OK;
        if (what == "GetUnitType") hr = v->GetUnitType(&out);
        if (what == "GetType") hr = v->GetType(&out);
        if (what == "GetFlags") hr = v->GetFlags(&out);
        if (what == "GetName") hr = v->GetName(&name);
        if (what == "GetNumbRows") hr = v->GetNumbRows(&out);
        if (what == "SetString") hr = v->SetString(L"abc");
        if (what == "SetText") m_Api->setText(v.get(), "abc");
        if (what == "Resize") m_Api->resize(v.get(), 3, 1);
        if (what == "SetReal") m_Api->setReal(v.get(), KSweepIndex(0, 0), 1.0);
        if (what == "SetCmplx") m_Api->setCmplx(v.get(), KSweepIndex(0, 0), 1.0, 1.0);
        if (what == "SetInt") m_Api->setInt(v.get(), KSweepIndex(0, 0), 1);
        if (what == "SetModelData") m_Api->setModelData(v.get(), &list);
        // The other setters are driven through the library table and give no result to check.
        if (c.reads || what == "SetString") {
            EXPECT_EQ(hr, E_FAIL);
        }
        EXPECT_TRUE(Reported(m_Host, {c.reads ? "Bad const KParameterData Object" : "Bad KParameterData Object",
                                      kParData, c.line, false, ""}));
        EXPECT_EQ(m_Host.Asserts().size(), 1u);

        // Nothing was changed: the reads that take no validity test see the old content.
        double d = 0.0;
        const wchar_t* text = L"x";
        int32_t k = 0;
        complex z;
        IKEnumParamData* got = nullptr;
        switch (c.type) {
        case IKParamDef::Real:
            // The single value answers row 2, so 4.0 shows it stayed intact.
            EXPECT_EQ(v->GetReal(KSweepIndex(2, 0), &d), S_OK);
            EXPECT_EQ(Bits(d), Bits(4.0));
            break;
        case IKParamDef::Integer:
            v->GetInt(KSweepIndex(0, 0), &k);
            EXPECT_EQ(k, 4);
            break;
        case IKParamDef::Complex:
            v->GetCmplx(KSweepIndex(0, 0), &z);
            EXPECT_EQ(Bits(z.real()), Bits(4.0));
            break;
        case IKParamDef::String:
            v->GetString(&text);
            // The spoiled SetString or setText wrote nothing, so the text is still unwritten.
            EXPECT_EQ(text, nullptr);
            break;
        case IKParamDef::DataModel: EXPECT_EQ(v->GetModelData(&got), E_FAIL); break;
        }
    }
}

TEST_F(ParamValueTest, DestroyingAnObjectWithoutItsValidityWordIsReported)
{
    // Deleting a value whose validity word was spoiled reports once, with no kind.
    IKParameterDataEx* v = m_Api->newValue(L"P", IKParamDef::Real, 0);
    m_Api->spoil(v);
    m_Api->deleteValue(v);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_TRUE(Reported(m_Host, {"KParameterData Object Already Deleted", kParData, 313, false, ""}));
}

TEST_F(ParamValueTest, ExceptionsFromTheDefinitionEndInEFail)
{
    // Skipped where host exceptions cannot reach the library.
    SKIP_UNLESS_HOST_EXCEPTIONS_REACH_THE_LIBRARY();
    struct Case {
        standin::HostThrow what;
        bool prompt;
    };
    const Case cases[] = {{standin::HostThrow::Fatal, true},
                          {standin::HostThrow::OutOfMemory, false},
                          {standin::HostThrow::Standard, false},
                          {standin::HostThrow::Other, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.what));
        m_Host.ClearRecords();
        standin::HostParamDef def(L"T", IKParamDef::Real, 15, 0);
        Value v(m_Api, m_Api->newValueOver(&def));
        def.ThrowOnRead(c.what);
        int32_t out = 0;
        const wchar_t* name = nullptr;
        double d = 0.0;
        // Every getter that reads the throwing definition returns E_FAIL. Only the Fatal kind
        // shows a message, one per call, so four in all; the other kinds stay silent.
        EXPECT_EQ(v->GetType(&out), E_FAIL);
        EXPECT_EQ(v->GetUnitType(&out), E_FAIL);
        EXPECT_EQ(v->GetName(&name), E_FAIL);
        EXPECT_EQ(v->GetReal(KSweepIndex(0, 0), &d), E_FAIL);
        if (c.prompt) {
            ASSERT_EQ(m_Host.UserMessages().size(), 4u);
            EXPECT_EQ(m_Host.UserMessages()[0].text,
                      L"Fatal Error\n\nThe host lost its definition in COM interface\n\nPress Cancel to Abort");
            EXPECT_EQ(m_Host.UserMessages()[0].flags, 17u);
        } else {
            EXPECT_TRUE(m_Host.UserMessages().empty());
        }
        // Reading is restored before def and v are destroyed at the end of the iteration.
        def.ThrowOnRead(standin::HostThrow::None);
    }
}

// ---- the operation table as the host calls it ----

template <class F>
F Slot(void* object, int index)
{
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<F>(table[index]);
}

TEST_F(ParamValueTest, SlotsAreInTheHostsOrder)
{
    using GetIntFn = HRESULT(QVN_STDCALL*)(void*, int32_t*);
    using GetTextFn = HRESULT(QVN_STDCALL*)(void*, const wchar_t**);
    using GetRealAtFn = HRESULT(QVN_STDCALL*)(void*, const KSweepIndex&, double*);
    using GetCmplxAtFn = HRESULT(QVN_STDCALL*)(void*, const KSweepIndex&, complex*);
    using GetIntAtFn = HRESULT(QVN_STDCALL*)(void*, const KSweepIndex&, int32_t*);
    using GetListFn = HRESULT(QVN_STDCALL*)(void*, IKEnumParamData**);
    using NoArgFn = HRESULT(QVN_STDCALL*)(void*);
    using SetTextFn = HRESULT(QVN_STDCALL*)(void*, const wchar_t*);
    using GetWordFn = HRESULT(QVN_STDCALL*)(void*, uint32_t*);
    using LinkOptionFn = HRESULT(QVN_STDCALL*)(void*, int32_t, int32_t*);
    using GetUnknownFn = HRESULT(QVN_STDCALL*)(void*, IUnknown**);

    // Value table: 3 unit type (7), 4 type, 5 name, 6 rows (3), 7 columns (2), 10 integer at a
    // point, and 18 flags (0x2000). 15 link value and 17 link option fail without an owner. 13 and
    // 16 take no argument and answer S_OK. 19 gives user word 0, and 20, the interface value,
    // fails.
    standin::HostParamDef def(L"N", IKParamDef::Integer, 7, 0x2000);
    Value n(m_Api, m_Api->newValueOver(&def));
    m_Api->resize(n.get(), 3, 2);
    m_Api->setInt(n.get(), KSweepIndex(2, 1), 42);
    void* p = n.get();
    int32_t k = 0;
    EXPECT_EQ(Slot<GetIntFn>(p, 3)(p, &k), S_OK);
    EXPECT_EQ(k, 7);
    EXPECT_EQ(Slot<GetIntFn>(p, 4)(p, &k), S_OK);
    EXPECT_EQ(k, IKParamDef::Integer);
    const wchar_t* text = nullptr;
    EXPECT_EQ(Slot<GetTextFn>(p, 5)(p, &text), S_OK);
    EXPECT_EQ(std::wstring(text), L"N");
    EXPECT_EQ(Slot<GetIntFn>(p, 6)(p, &k), S_OK);
    EXPECT_EQ(k, 3);
    EXPECT_EQ(Slot<GetIntFn>(p, 7)(p, &k), S_OK);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(Slot<GetIntAtFn>(p, 10)(p, KSweepIndex(2, 1), &k), S_OK);
    EXPECT_EQ(k, 42);
    EXPECT_EQ(Slot<NoArgFn>(p, 13)(p), S_OK);
    EXPECT_EQ(Slot<GetIntFn>(p, 18)(p, &k), S_OK);
    EXPECT_EQ(k, 0x2000);
    uint32_t word = 9;
    EXPECT_EQ(Slot<GetWordFn>(p, 15)(p, &word), E_FAIL);
    EXPECT_EQ(Slot<NoArgFn>(p, 16)(p), S_OK);
    EXPECT_EQ(Slot<LinkOptionFn>(p, 17)(p, 8, &k), E_FAIL);
    EXPECT_EQ(Slot<GetWordFn>(p, 19)(p, &word), S_OK);
    EXPECT_EQ(word, 0u);
    IUnknown* unknown = nullptr;
    EXPECT_EQ(Slot<GetUnknownFn>(p, 20)(p, &unknown), E_FAIL);

    // 8 reads a real at a point; the single value answers row 4.
    Value r = Make(IKParamDef::Real);
    m_Api->setReal(r.get(), KSweepIndex(0, 0), 0.125);
    p = r.get();
    double d = 0.0;
    EXPECT_EQ(Slot<GetRealAtFn>(p, 8)(p, KSweepIndex(4, 0), &d), S_OK);
    EXPECT_EQ(Bits(d), Bits(0.125));

    // 9 reads a complex at a point.
    Value c = Make(IKParamDef::Complex);
    m_Api->setCmplx(c.get(), KSweepIndex(0, 0), 1.0, 2.0);
    p = c.get();
    complex z;
    EXPECT_EQ(Slot<GetCmplxAtFn>(p, 9)(p, KSweepIndex(0, 0), &z), S_OK);
    EXPECT_EQ(Bits(z.imag()), Bits(2.0));

    // 14 writes a text and 11 reads it back.
    Value s = Make(IKParamDef::String);
    p = s.get();
    EXPECT_EQ(Slot<SetTextFn>(p, 14)(p, L"slot"), S_OK);
    EXPECT_EQ(Slot<GetTextFn>(p, 11)(p, &text), S_OK);
    EXPECT_EQ(std::wstring(text), L"slot");

    // 12 hands out the list of a data model.
    standin::HostParamList list;
    Value m = Make(IKParamDef::DataModel);
    m_Api->setModelData(m.get(), &list);
    p = m.get();
    IKEnumParamData* got = nullptr;
    EXPECT_EQ(Slot<GetListFn>(p, 12)(p, &got), S_OK);
    EXPECT_EQ(got, &list);
}

// ---- what the host cannot see: an owner, the text buffer, shared containers ----

class RecordingOwner : public qvn::KParamDataOwner {
public:
    void Reserved0() override {}
    bool IsModified() override { return modified; }
    void Reserved2() override {}
    void Reserved3() override {}
    void SetInfoText(const char* text) override { infoTexts.push_back(text); }
    void ReportMessage(const char* text, int32_t kind) override { messages.push_back({text, kind}); }
    bool IsLinkFree() override { return false; }
    uint32_t GetLinkValue() override { return 77; }
    qvn::KRealParameter* GetRealData() override { return &shared; }
    qvn::KCmplxParameter* GetCmplxData() override { return nullptr; }
    bool GetLinkOption() override { return true; }

    bool modified = false;
    std::vector<std::string> infoTexts;
    std::vector<std::pair<std::string, int32_t>> messages;
    // Two rows by one column, the container values over this owner read.
    qvn::KRealParameter shared{2, 1};
};

class ParamValueUnitTest : public ::testing::Test {
protected:
    standin::Host m_Host;
};

TEST_F(ParamValueUnitTest, TypeMismatchIsToldToTheOwner)
{
    // With an owner, a type mismatch is sent to it as a message of kind 3 in place of an assert. A
    // data model with no list reports "No data found".
    qvn::KParamDef def(L"Npar", IKParamDef::Integer, 15, 0, L"", L"", 0, nullptr);
    RecordingOwner owner;
    qvn::KParameterData v(&def, &owner, static_cast<qvn::KVarDimBase*>(nullptr), true);
    double d = 0.0;
    EXPECT_EQ(v.GetReal(KSweepIndex(0, 0), &d), E_FAIL);
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].first, "Parameter Npar must be real");
    EXPECT_EQ(owner.messages[0].second, 3);
    IKEnumParamData* list = nullptr;
    EXPECT_EQ(v.GetModelData(&list), E_FAIL);
    EXPECT_EQ(owner.messages.back().first, "Parameter Npar must be a data model");

    qvn::KParamDef model(L"Block", IKParamDef::DataModel, 15, 0, L"", L"", 0, nullptr);
    qvn::KParameterData m(&model, &owner, static_cast<qvn::KVarDimBase*>(nullptr), true);
    EXPECT_EQ(m.GetModelData(&list), E_FAIL);
    EXPECT_EQ(owner.messages.back().first, "No data found for parameter Block");
    int32_t k = 0;
    EXPECT_EQ(m.GetInt(KSweepIndex(0, 0), &k), E_FAIL);
    EXPECT_EQ(owner.messages.back().first, "Parameter Block must be an integer");
}

TEST_F(ParamValueUnitTest, OwnerAnswersLinksAndChanges)
{
    qvn::KParamDef def(L"L", IKParamDef::Real, 15, 0, L"", L"", 0, nullptr);
    RecordingOwner owner;
    // Link answers come from the owner: 77 as the word, option 8 gives 1 and option 7 still fails.
    // IsChanged follows the owner's modified flag.
    qvn::KParameterData v(&def, &owner, static_cast<qvn::KVarDimBase*>(nullptr), true);
    uint32_t word = 0;
    int32_t option = 0;
    EXPECT_EQ(v.GetLinkValue(&word), S_OK);
    EXPECT_EQ(word, 77u);
    EXPECT_EQ(v.GetLinkOption(8, &option), S_OK);
    EXPECT_EQ(option, 1);
    EXPECT_EQ(v.GetLinkOption(7, &option), E_FAIL);
    EXPECT_EQ(v.IsLinkFree(), S_FALSE);
    EXPECT_EQ(v.IsChanged(), S_FALSE);
    owner.modified = true;
    EXPECT_EQ(v.IsChanged(), S_OK);
}

TEST_F(ParamValueUnitTest, ContainerFromTheOwnerIsReadButNeverWritten)
{
    qvn::KParamDef def(L"F", IKParamDef::Real, 15, 0, L"", L"", 0, nullptr);
    RecordingOwner owner;
    owner.shared.At(1, 0) = 6.0;
    // Built over the owner without a container of its own, the value reads the owner's shared
    // data: 6.0 at row 1, two rows.
    qvn::KParameterData v(&def, &owner);
    double d = 0.0;
    ASSERT_EQ(v.GetReal(KSweepIndex(1, 0), &d), S_OK);
    EXPECT_EQ(d, 6.0);
    int32_t rows = 0;
    v.GetNumbRows(&rows);
    EXPECT_EQ(rows, 2);
    // The container is the owner's: setters and sizing refuse it after their report.
    v.SetReal(KSweepIndex(1, 0), 1.0);
    v.Resize(5, 1);
    EXPECT_EQ(owner.shared.At(1, 0), 6.0);
    EXPECT_EQ(owner.shared.GetSize1(), 2);
    ASSERT_EQ(m_Host.Asserts().size(), 2u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "m_OwnsData");
    EXPECT_EQ(m_Host.Asserts()[0].line, 766);
    EXPECT_EQ(m_Host.Asserts()[1].line, 743);
}

TEST_F(ParamValueUnitTest, TextBufferGrowsOnlyWhenATextOutgrowsIt)
{
    qvn::KParamDef def(L"S", IKParamDef::String, 16, 0, L"", L"", 0, nullptr);
    qvn::KAgParameterData v(&def);
    struct Step {
        size_t length;
        uint32_t capacity;
    };
    // Capacity per step: 5 characters give 20, 20 still fit, 21 grow it to 36, and 3 keep 36, so
    // the buffer never shrinks.
    for (Step s : {Step{5, 20}, Step{20, 20}, Step{21, 36}, Step{3, 36}}) {
        std::wstring text(s.length, L'a');
        ASSERT_EQ(v.SetString(text.c_str()), S_OK);
        EXPECT_EQ(v.GetCapacity(), s.capacity) << s.length;
        const wchar_t* back = nullptr;
        v.GetString(&back);
        EXPECT_EQ(std::wstring(back), text);
    }
}

TEST_F(ParamValueUnitTest, InfoTextReachesTheOwnerUnlessTheDefinitionSilencesIt)
{
    RecordingOwner owner;
    qvn::KParamDef loud(L"I", IKParamDef::InfoString, 16, 0, L"", L"", 0, nullptr);
    qvn::KParamDef quiet(L"Q", IKParamDef::InfoString, 16, qvn::kParamFlagQuietInfoText, L"", L"", 0, nullptr);
    // A value made from narrow text tells an InfoString's text to the owner once. The quiet flag
    // stops the telling but the text is still stored, widened.
    qvn::KParameterData a(&loud, &owner, "made from narrow text", false);
    qvn::KParameterData b(&quiet, &owner, "not told", false);
    ASSERT_EQ(owner.infoTexts.size(), 1u);
    EXPECT_EQ(owner.infoTexts[0], "made from narrow text");
    const wchar_t* text = nullptr;
    b.GetString(&text);
    EXPECT_EQ(std::wstring(text), L"not told");
}

TEST_F(ParamValueUnitTest, CopiesOwnTheirDataAndKeepTheDefinitionCounted)
{
    standin::HostParamDef def(L"C", IKParamDef::Real, 15, 0);
    {
        // The copy b takes its own elements: a later write to a leaves b at 9.0. Each copy holds a
        // definition reference, so the count is 2, and 3 after assigning to the default-made c.
        // All are given back at the end of the scope.
        qvn::KParameterData a(&def, nullptr, static_cast<qvn::KVarDimBase*>(nullptr), true);
        a.Resize(2, 1);
        a.SetReal(KSweepIndex(1, 0), 9.0);
        qvn::KParameterData b(a);
        a.SetReal(KSweepIndex(1, 0), 1.0);
        double d = 0.0;
        b.GetReal(KSweepIndex(1, 0), &d);
        EXPECT_EQ(d, 9.0);
        EXPECT_EQ(def.RefCount(), 2);
        qvn::KParameterData c;
        c = b;
        c.GetReal(KSweepIndex(1, 0), &d);
        EXPECT_EQ(d, 9.0);
        EXPECT_EQ(def.RefCount(), 3);
    }
    EXPECT_EQ(def.RefCount(), 0);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(ParamValueUnitTest, ComplexValueOverARealArrayReadsItWithAZeroImaginaryPart)
{
    qvn::KParamDef def(L"Z", IKParamDef::Complex, 15, 0, L"", L"", 0, nullptr);
    qvn::KRealParameter real(1, 1);
    real.At(0, 0) = 2.0;
    // A complex over a real container reads the real with an imaginary part of +0.0. The single
    // element answers row 3.
    qvn::KParameterData v(&def, nullptr, &real, false);
    complex z;
    ASSERT_EQ(v.GetCmplx(KSweepIndex(3, 0), &z), S_OK);
    EXPECT_EQ(z.real(), 2.0);
    EXPECT_EQ(Bits(z.imag()), Bits(0.0));
}

TEST_F(ParamValueUnitTest, OwnCopyIsTakenOnlyOfDataThatCanBeCopied)
{
    qvn::KParamDef def(L"R", IKParamDef::Real, 15, 0, L"", L"", 0, nullptr);
    qvn::KRealParameter shared(2, 1);
    shared.At(1, 0) = 5.0;
    // MakeOwnCopy copies the shared elements, so the later 6.0 is not seen.
    qvn::KParameterData r(&def, nullptr, &shared, false);
    r.MakeOwnCopy();
    EXPECT_TRUE(r.OwnsData());
    shared.At(1, 0) = 6.0;
    double d = 0.0;
    r.GetReal(KSweepIndex(1, 0), &d);
    EXPECT_EQ(d, 5.0);

    // An element name shared with someone else stays shared: owning it would free their text.
    qvn::KParamDef idDef(L"ID", IKParamDef::ElementName, 16, 0, L"", L"", 0, nullptr);
    qvn::KParameterData id(&idDef, nullptr, static_cast<qvn::KVarDimBase*>(nullptr), false);
    const wchar_t text[] = L"X1";
    id.SetString(text);
    // For the element name the call raises the scalar assert with no kind, and the value still
    // does not own the text.
    id.MakeOwnCopy();
    EXPECT_FALSE(id.OwnsData());
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "Must be a scalar data type");
    EXPECT_EQ(m_Host.Asserts()[0].line, 934);
    EXPECT_FALSE(m_Host.Asserts()[0].hasKind);
}

TEST_F(ParamValueUnitTest, TypeChangesOnlyWhereTheDefinitionAllowsIt)
{
    qvn::KParamDef fixed(L"F", IKParamDef::Real, 15, 0, L"", L"", 0, nullptr);
    // Without the changeable flag, ChangeType leaves the type as Real and raises no assert, since
    // only one record exists at the end.
    qvn::KParameterData f(&fixed, nullptr, static_cast<qvn::KVarDimBase*>(nullptr), true);
    f.ChangeType(IKParamDef::String);
    int32_t type = -1;
    f.GetType(&type);
    EXPECT_EQ(type, IKParamDef::Real);

    qvn::KParamDef open(L"O", IKParamDef::Real, 15, qvn::kParamFlagTypeChangeable, L"", L"", 0, nullptr);
    qvn::KParameterData v(&open, nullptr, static_cast<qvn::KVarDimBase*>(nullptr), true);
    // With the flag, Real becomes Complex. The new value reads 0 rather than the preset 9, only
    // the complex container exists, and a change to Integer is refused with one assert.
    v.ChangeType(IKParamDef::Complex);
    v.GetType(&type);
    EXPECT_EQ(type, IKParamDef::Complex);
    qvn::complex z(9.0, 9.0);
    ASSERT_EQ(v.GetCmplx(KSweepIndex(0, 0), &z), S_OK);
    EXPECT_EQ(z.real(), 0.0);
    EXPECT_THROW(v.GetRealContainer(), std::runtime_error);
    EXPECT_NE(v.GetCmplxContainer(), nullptr);
    v.ChangeType(IKParamDef::Integer);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "Can only be changed to real, complex, or string");
}

}  // namespace
