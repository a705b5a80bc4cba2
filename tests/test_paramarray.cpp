// Parameter lists and the choice of binned parameter sets as the host sees them, the
// readers that model code uses on host parameters, and the host's own sweep and lists.
#include "paramlib/paramlib_fixture.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/paramarray.h"
#include "framework/paramdata.h"
#include "framework/paramdef.h"
#include "framework/paramutil.h"

namespace {

using ParamArrayTest = ParamLibTest;

// Given as the flags of every parameter these tests want counted for set selection; parameters
// added with flags 0 are left out of the count, as the cases with ONE and the unread VB show.
constexpr int32_t kBinning = 0x800000;

// A list of the library made of values the test describes; deleted with the test.
class Array {
public:
    // Keeps the library table so the destructor deletes the list through the same library that
    // made it; copying is deleted because two copies would delete one list twice.
    explicit Array(const ParamLibApi* api) : m_Api(api), m_List(api->newArray()) {}
    ~Array() { m_Api->deleteArray(m_List); }
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    // Builds one value through the library and appends it, returning the pointer so tests can
    // compare identities. The value is resized to values.size() rows by one column only for two or
    // more values, so one value stays a 1x1 single value and an empty vector leaves it holding its
    // unset marker. Each entry k is written at KSweepIndex(k, 0), the first index being the row.
    IKParameterDataEx* Add(const wchar_t* name, int32_t type, int32_t flags, const std::vector<double>& values)
    {
        IKParameterDataEx* v = m_Api->newValue(name, type, flags);
        if (values.size() > 1) m_Api->resize(v, static_cast<int32_t>(values.size()), 1);
        for (size_t k = 0; k < values.size(); ++k) m_Api->setReal(v, KSweepIndex(static_cast<int32_t>(k), 0), values[k]);
        m_Api->append(m_List, v);
        return v;
    }
    IKEnumParamData* operator->() const { return m_List; }
    IKEnumParamData* get() const { return m_List; }
    // Asks the list for its binned interface; out starts null so a refusal returns nullptr. No
    // Release follows: BothInterfacesLeadToTheSameList expects AddRef on the result to answer 2
    // right after this query.
    IKBinnedParameters* Binned() const
    {
        void* out = nullptr;
        m_List->QueryInterface(qvn::kIID_IKBinnedParameters, &out);
        return static_cast<IKBinnedParameters*>(out);
    }

private:
    const ParamLibApi* m_Api;
    IKEnumParamData* m_List;
};

// A null text becomes "(null)", so a missing text is never taken for an empty one and std::string
// is never built from a null pointer.
std::string ErrorText(IKBinnedParameters* b)
{
    const char* text = nullptr;
    b->GetErrorText(&text);
    return text ? text : "(null)";
}

// ---- the list ----

TEST_F(ParamArrayTest, ItemsAreFoundByIndexInsideTheList)
{
    // Items come back in append order as the same pointers Add returned. Out-of-range indices (-1,
    // the count 2, and 1000) give E_FAIL, and a null out pointer gives E_POINTER.
    Array a(m_Api);
    IKParameterDataEx* id = a.Add(L"ID", IKParamDef::ElementName, 0, {});
    IKParameterDataEx* r = a.Add(L"R", IKParamDef::Real, 0, {50.0});
    int32_t n = 0;
    ASSERT_EQ(a->Count(&n), S_OK);
    EXPECT_EQ(n, 2);
    IKParameterData* item = nullptr;
    ASSERT_EQ(a->Item(0, &item), S_OK);
    EXPECT_EQ(item, id);
    IKParameterDataEx* ex = nullptr;
    ASSERT_EQ(a->ItemEx(1, &ex), S_OK);
    EXPECT_EQ(ex, r);
    // Each output is preset to a valid pointer before the call, so the null check proves the
    // refused call cleared it.
    for (int32_t bad : {-1, 2, 1000}) {
        item = id;
        EXPECT_EQ(a->Item(bad, &item), E_FAIL) << bad;
        EXPECT_EQ(item, nullptr);
        ex = r;
        EXPECT_EQ(a->ItemEx(bad, &ex), E_FAIL) << bad;
        EXPECT_EQ(ex, nullptr);
    }
    EXPECT_EQ(a->Item(0, nullptr), E_POINTER);
    // The count starts at 1 for a list the test holds, so AddRef answers 2 and Release brings it
    // back to 1.
    EXPECT_EQ(a->AddRef(), 2u);
    EXPECT_EQ(a->Release(), 1u);
}

TEST_F(ParamArrayTest, BothInterfacesLeadToTheSameList)
{
    Array a(m_Api);
    // The binned interface has its own pointer, but querying it for IKEnumParamData or IUnknown
    // gives the list pointer back, so both interfaces share one IUnknown identity.
    IKBinnedParameters* b = a.Binned();
    ASSERT_NE(b, nullptr);
    EXPECT_NE(static_cast<void*>(b), static_cast<void*>(a.get()));
    void* back = nullptr;
    ASSERT_EQ(b->QueryInterface(qvn::kIID_IKEnumParamData, &back), S_OK);
    EXPECT_EQ(back, a.get());
    ASSERT_EQ(b->QueryInterface(qvn::kIID_IUnknown, &back), S_OK);
    EXPECT_EQ(back, a.get());
    EXPECT_EQ(b->AddRef(), 2u);
    EXPECT_EQ(b->Release(), 1u);
    // Preset so that the check below proves a refused query writes null.
    back = a.get();
    EXPECT_EQ(a->QueryInterface(qvn::kIID_IKParameterData, &back), E_NOINTERFACE);
    EXPECT_EQ(back, nullptr);
    // A null out pointer is refused with E_POINTER and raises exactly one assert record, whose
    // text names the argument.
    EXPECT_EQ(a->QueryInterface(qvn::kIID_IKEnumParamData, nullptr), E_POINTER);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "ppvObject");
    EXPECT_EQ(m_Host.Asserts()[0].file, "..\\Simulate\\par_data");
    EXPECT_EQ(m_Host.Asserts()[0].line, 1028);
}

// Reads the object's first word as its table of function pointers and takes the entry at index.
// Calling through the table checks the positions a host built against the interface layout relies
// on, not the C++ names. Entries 0 to 2 hold the IUnknown methods in a COM layout, so the tests
// start at 3.
template <class F>
F Slot(void* object, int index)
{
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<F>(table[index]);
}

TEST_F(ParamArrayTest, SlotsAreInTheHostsOrder)
{
    Array a(m_Api);
    IKParameterDataEx* lo = a.Add(L"LO", IKParamDef::RealVector, kBinning, {1, 2, 3});
    a.Add(L"HI", IKParamDef::RealVector, kBinning, {2, 3, 4});
    void* p = a.get();
    IKParameterData* item = nullptr;
    // List table: 3 is Item, 4 is Count and 5 is ItemEx, as the outputs show.
    EXPECT_EQ(Slot<HRESULT(QVN_STDCALL*)(void*, int32_t, IKParameterData**)>(p, 3)(p, 0, &item), S_OK);
    EXPECT_EQ(item, lo);
    int32_t n = 0;
    EXPECT_EQ(Slot<HRESULT(QVN_STDCALL*)(void*, int32_t*)>(p, 4)(p, &n), S_OK);
    EXPECT_EQ(n, 2);
    IKParameterDataEx* ex = nullptr;
    EXPECT_EQ(Slot<HRESULT(QVN_STDCALL*)(void*, int32_t, IKParameterDataEx**)>(p, 5)(p, 1, &ex), S_OK);
    EXPECT_NE(ex, nullptr);

    // Binned table: 3 sets the count of bin values, 4 sets one value, 5 selects, 6 reads the
    // selected set and 7 reads the error text. With LO {1,2,3} and HI {2,3,4}, the value 2.5 falls
    // in [2,3), so set 1 is chosen.
    void* b = a.Binned();
    EXPECT_EQ(Slot<HRESULT(QVN_STDCALL*)(void*, int32_t)>(b, 3)(b, 1), S_OK);
    EXPECT_EQ(Slot<HRESULT(QVN_STDCALL*)(void*, int32_t, double)>(b, 4)(b, 0, 2.5), S_OK);
    EXPECT_EQ(Slot<HRESULT(QVN_STDCALL*)(void*)>(b, 5)(b), S_OK);
    int32_t set = -1;
    EXPECT_EQ(Slot<HRESULT(QVN_STDCALL*)(void*, int32_t*)>(b, 6)(b, &set), S_OK);
    EXPECT_EQ(set, 1);
    // Index 5 lies beyond the single bin value; the refusal leaves the text that slot 7 reads.
    EXPECT_EQ(Slot<HRESULT(QVN_STDCALL*)(void*, int32_t, double)>(b, 4)(b, 5, 2.5), E_FAIL);
    const char* text = nullptr;
    EXPECT_EQ(Slot<HRESULT(QVN_STDCALL*)(void*, const char**)>(b, 7)(b, &text), S_OK);
    EXPECT_STREQ(text, "Binning parameter index out of range");
}

// ---- binning ----

TEST_F(ParamArrayTest, SetIsChosenByIntervalsClosedBelowAndOpenAbove)
{
    // LMIN {1,2,3} and LMAX {2,3,4} give sets [1,2), [2,3) and [3,4). 2.0 goes to set 1 because
    // lower bounds are closed and upper bounds open, and 3.999 goes to set 2. 4.0 and 0.5 fit no
    // set: SelectSet fails and a fresh list still reports set 0. ID and R, which have no binning
    // flags, sit between the pair without disturbing it.
    struct Case {
        double value;
        HRESULT hr;
        int32_t set;
    };
    const Case cases[] = {
        {2.5, S_OK, 1}, {2.0, S_OK, 1}, {1.0, S_OK, 0}, {3.999, S_OK, 2}, {4.0, E_FAIL, 0}, {0.5, E_FAIL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Array a(m_Api);
        a.Add(L"ID", IKParamDef::ElementName, 0, {});
        a.Add(L"LMIN", IKParamDef::RealVector, kBinning, {1, 2, 3});
        a.Add(L"R", IKParamDef::Real, 0, {7.0});
        a.Add(L"LMAX", IKParamDef::RealVector, kBinning, {2, 3, 4});
        IKBinnedParameters* b = a.Binned();
        ASSERT_EQ(b->SetNumbBinValues(1), S_OK);
        ASSERT_EQ(b->SetBinValue(0, c.value), S_OK);
        EXPECT_EQ(b->SelectSet(), c.hr);
        // The result is ignored. The set is preset to -1, so the check also shows that a failed
        // selection still writes the set.
        int32_t set = -1;
        b->GetSelectedSet(&set);
        EXPECT_EQ(set, c.set);
    }
}

TEST_F(ParamArrayTest, ScalarBinningParametersAnswerEverySet)
{
    // Binning parameters pair up in order, one pair per bin value: WMIN/WMAX for value 0 and
    // LMIN/LMAX for value 1. The scalar pair [5,6) holds 5.5 for every set, so the vector pair
    // decides: 25 lies in [20,30), which is set 2.
    Array a(m_Api);
    a.Add(L"WMIN", IKParamDef::RealVector, kBinning, {0, 10, 20});
    a.Add(L"WMAX", IKParamDef::RealVector, kBinning, {10, 20, 30});
    a.Add(L"LMIN", IKParamDef::Real, kBinning, {5});
    a.Add(L"LMAX", IKParamDef::Real, kBinning, {6});
    IKBinnedParameters* b = a.Binned();
    b->SetNumbBinValues(2);
    b->SetBinValue(0, 25.0);
    b->SetBinValue(1, 5.5);
    EXPECT_EQ(b->SelectSet(), S_OK);
    int32_t set = -1;
    b->GetSelectedSet(&set);
    EXPECT_EQ(set, 2);

    // Resizing to the same count keeps the values.
    EXPECT_EQ(b->SetNumbBinValues(2), S_OK);
    EXPECT_EQ(b->SelectSet(), S_OK);
    b->GetSelectedSet(&set);
    EXPECT_EQ(set, 2);

    // A count that no model can need is refused before allocating, as memory exhaustion, and
    // the values stay.
    EXPECT_EQ(b->SetNumbBinValues(INT32_MAX), E_OUTOFMEMORY);
    EXPECT_EQ(b->SelectSet(), S_OK);
    b->GetSelectedSet(&set);
    EXPECT_EQ(set, 2);
}

TEST_F(ParamArrayTest, BinningErrorsAreToldThroughTheErrorText)
{
    {
        // Three binning parameters with one bin value fail, because the expected count is two per
        // bin value. With one value stored, both index 1 and index -1 are out of range.
        Array a(m_Api);
        a.Add(L"A", IKParamDef::Real, kBinning, {1});
        a.Add(L"B", IKParamDef::Real, kBinning, {2});
        a.Add(L"C", IKParamDef::Real, kBinning, {3});
        IKBinnedParameters* b = a.Binned();
        b->SetNumbBinValues(1);
        b->SetBinValue(0, 1.5);
        EXPECT_EQ(b->SelectSet(), E_FAIL);
        EXPECT_EQ(ErrorText(b), "Found 3 binning parameters, expected 2");
        EXPECT_EQ(b->SetBinValue(1, 0.0), E_FAIL);
        EXPECT_EQ(ErrorText(b), "Binning parameter index out of range");
        EXPECT_EQ(b->SetBinValue(-1, 0.0), E_FAIL);
    }
    {
        Array a(m_Api);
        // ONE is not a binning parameter and is skipped. The first binning vector, VA with length
        // 3, fixes the set count, so VB with length 4 is named in the error.
        a.Add(L"ONE", IKParamDef::RealVector, 0, {9});
        a.Add(L"VA", IKParamDef::RealVector, kBinning, {1, 2, 3});
        a.Add(L"VB", IKParamDef::RealVector, kBinning, {1, 2, 3, 4});
        IKBinnedParameters* b = a.Binned();
        b->SetNumbBinValues(1);
        b->SetBinValue(0, 1.5);
        EXPECT_EQ(b->SelectSet(), E_FAIL);
        EXPECT_EQ(ErrorText(b), "Parameter 'VB' length is 4, must be 3");
    }
    {
        Array a(m_Api);
        // 15 lies in [10,20) for both pairs, so the first selection chooses set 1. Afterwards 1
        // fits only set 0 for A and 2e6 fits no set for B, so no set meets both; the text lists
        // the stored values as 1 and 2e+06.
        a.Add(L"AMIN", IKParamDef::RealVector, kBinning, {0, 10});
        a.Add(L"AMAX", IKParamDef::RealVector, kBinning, {10, 20});
        a.Add(L"BMIN", IKParamDef::RealVector, kBinning, {0, 10});
        a.Add(L"BMAX", IKParamDef::RealVector, kBinning, {10, 20});
        IKBinnedParameters* b = a.Binned();
        b->SetNumbBinValues(2);
        b->SetBinValue(0, 15);
        b->SetBinValue(1, 15);
        ASSERT_EQ(b->SelectSet(), S_OK);
        b->SetBinValue(0, 1);
        b->SetBinValue(1, 2e6);
        EXPECT_EQ(b->SelectSet(), E_FAIL);
        EXPECT_EQ(ErrorText(b), "No parameter sets match the constraints ( 1 2e+06 )");
        int32_t set = -1;
        b->GetSelectedSet(&set);
        EXPECT_EQ(set, 1);  // the last choice stays
    }
    // None of these failures raises an assert record; they are reported only through the error
    // text.
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(ParamArrayTest, WithoutBinningValuesAnySetIsFine)
{
    // With no bin values set, SelectSet succeeds without checking lengths. VB's length 2 against
    // VA's 3 goes unnoticed and the error text stays empty. A negative count is refused, and
    // selection keeps working afterwards.
    Array a(m_Api);
    a.Add(L"VA", IKParamDef::RealVector, kBinning, {1, 2, 3});
    a.Add(L"VB", IKParamDef::RealVector, 0, {1, 2});  // would be an error if the list were read
    IKBinnedParameters* b = a.Binned();
    EXPECT_EQ(b->SelectSet(), S_OK);
    EXPECT_EQ(ErrorText(b), "");
    EXPECT_EQ(b->SetNumbBinValues(-1), E_INVALIDARG);
    EXPECT_EQ(b->SelectSet(), S_OK);
}

// ---- the host's sweep and lists ----

class HostParamTest : public ::testing::Test {};

TEST_F(HostParamTest, SweepGivesItsPointCountAndFrequencies)
{
    // Three frequencies give three rows in one column. The point index 3 equals the row count, so
    // reading it is refused with E_INVALIDARG.
    auto sweep = standin::MakeSweep({1e9, 2e9, 3.5e9});
    int32_t rows = 0, cols = 0, type = -1, unit = -1;
    const wchar_t* name = nullptr;
    sweep->GetNumbRows(&rows);
    sweep->GetNumbCols(&cols);
    sweep->GetType(&type);
    sweep->GetUnitType(&unit);
    sweep->GetName(&name);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cols, 1);
    EXPECT_EQ(type, IKParamDef::Real);
    EXPECT_EQ(unit, 0);  // frequency
    EXPECT_EQ(std::wstring(name), L"_FREQ");
    double f = 0.0;
    ASSERT_EQ(sweep->GetReal(KSweepIndex(2, 0), &f), S_OK);
    EXPECT_EQ(Bits(f), Bits(3.5e9));
    EXPECT_EQ(sweep->GetReal(KSweepIndex(3, 0), &f), E_INVALIDARG);
}

TEST_F(HostParamTest, ListCanRefuseItsCountOrAnItem)
{
    standin::HostParamList list;
    list.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X1");
    list.Add(L"C", IKParamDef::Real, 1).Vector({1e-12, 2e-12});
    int32_t n = 0;
    ASSERT_EQ(list.Count(&n), S_OK);
    EXPECT_EQ(n, 2);
    IKParameterData* p = nullptr;
    // Querying item 1 for its definition adds a reference, which the count of 1 shows, and the
    // test gives that reference back. After FailItem and FailCount, the list refuses those calls,
    // and the refused Item clears its output.
    ASSERT_EQ(list.Item(1, &p), S_OK);
    void* def = nullptr;
    ASSERT_EQ(p->QueryInterface(qvn::kIID_IKParamDef, &def), S_OK);
    EXPECT_EQ(list[1].Def().RefCount(), 1);
    static_cast<IKParamDef*>(def)->Release();
    list.FailItem(1);
    EXPECT_EQ(list.Item(1, &p), E_FAIL);
    EXPECT_EQ(p, nullptr);
    list.FailCount(true);
    EXPECT_EQ(list.Count(&n), E_FAIL);
}

// ---- readers used by model code ----

class ParamAccessTest : public ::testing::Test {
protected:
    standin::Host m_Host;
};

TEST_F(ParamAccessTest, DataBlockGivesItsParametersOrThrows)
{
    standin::HostParamList inner;
    inner.Add(L"ID", IKParamDef::ElementName, 16).Text(L"B1");
    inner.Add(L"W", IKParamDef::Real, 5).Value(1e-5);
    standin::HostParamList outer;
    // MODEL holds inner as its list; EMPTY is a data model with no list.
    standin::HostParam& block = outer.Add(L"MODEL", IKParamDef::DataModel, 16).List(&inner);
    standin::HostParam& empty = outer.Add(L"EMPTY", IKParamDef::DataModel, 16);

    // GetParam returns the very item of the inner list, not a copy, so reading through it sees W's
    // 1e-5.
    qvn::KDataBlockAccess access(&block);
    EXPECT_EQ(access.GetParam(1), &inner[1]);
    EXPECT_EQ(qvn::KParamAccess(access.GetParam(1)).GetReal(KSweepIndex(0, 0)), 1e-5);

    struct Case {
        IKParameterData* block;
        int32_t index;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, 0, "Data block not found"},
        {&empty, 0, "Failed to retrieve parameter enumeration interface from data block"},
        {&block, 2, "Failed to retrieve parameter from data block"},
        {&block, -1, "Failed to retrieve parameter from data block"},
    };
    // Every failure throws std::runtime_error with its own text: a null block, a block without a
    // list, and an index out of range on either side. ADD_FAILURE is reached only when nothing was
    // thrown.
    for (const Case& c : cases) {
        try {
            qvn::KDataBlockAccess(c.block).GetParam(c.index);
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST_F(ParamAccessTest, BinnedSetReadsVectorsAtTheSelectedSetAndScalarsAtTheirValue)
{
    qvn::KParamDef lo(L"LMIN", IKParamDef::RealVector, 5, kBinning, L"", L"", 0, nullptr);
    qvn::KParamDef hi(L"LMAX", IKParamDef::RealVector, 5, kBinning, L"", L"", 0, nullptr);
    qvn::KParamDef rs(L"RS", IKParamDef::RealVector, 3, 0, L"", L"", 0, nullptr);
    qvn::KParamDef cj(L"CJ", IKParamDef::Real, 1, 0, L"", L"", 0, nullptr);
    qvn::KParamDef model(L"MODEL", IKParamDef::DataModel, 16, 0, L"", L"", 0, nullptr);
    auto vector = [](qvn::KParamDef& def, std::vector<double> values) {
        auto* v = new qvn::KParameterData(&def, nullptr, static_cast<qvn::KVarDimBase*>(nullptr), true);
        v->Resize(static_cast<int32_t>(values.size()), 1);
        for (size_t k = 0; k < values.size(); ++k) v->SetReal(KSweepIndex(static_cast<int32_t>(k), 0), values[k]);
        return v;
    };
    // Four parameters: a LMIN/LMAX binning pair, the vector RS, and the scalar CJ.
    auto* list = new qvn::KParamArray(4);
    list->Append(vector(lo, {1, 2, 3}));
    list->Append(vector(hi, {2, 3, 4}));
    list->Append(vector(rs, {10, 20, 30}));
    list->Append(vector(cj, {0.5}));
    qvn::KParameterData block(&model, nullptr, static_cast<IKEnumParamData*>(list), false);

    // 3.5 lies in [3,4), so set 2 is chosen. GetReal(i) reads list item i at that set: RS gives
    // 30, the scalar CJ gives 0.5 whatever the set, and index 9, past the four items, gives 0.0.
    // Then 9.0 fits no set, so SelectSet is false and set 2 stays.
    qvn::KBinnedSetAccess sets(&block);
    EXPECT_EQ(sets.SetNumbBinValues(1), S_OK);
    EXPECT_EQ(sets.SetBinValue(0, 3.5), S_OK);
    EXPECT_TRUE(sets.SelectSet());
    EXPECT_EQ(sets.GetSelectedSet(), 2);
    EXPECT_EQ(sets.GetReal(2), 30.0);
    EXPECT_EQ(sets.GetReal(3), 0.5);
    EXPECT_EQ(sets.GetReal(9), 0.0);
    EXPECT_EQ(sets.SetBinValue(0, 9.0), S_OK);
    EXPECT_FALSE(sets.SelectSet());
    EXPECT_EQ(sets.GetSelectedSet(), 2);

    // A block without a list, and a list without binning, are refused.
    qvn::KParameterData none(&model, nullptr, static_cast<qvn::KVarDimBase*>(nullptr), true);
    // A data model with no list is refused when the reader is constructed.
    EXPECT_THROW(qvn::KBinnedSetAccess{&none}, std::runtime_error);
    standin::HostParamList hostList;
    standin::HostParam hostBlock(L"B", IKParamDef::DataModel, 16);
    hostBlock.List(&hostList);
    try {
        // The host's list offers no binned interface, so construction throws with this text.
        qvn::KBinnedSetAccess{&hostBlock};
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Binned parameters interface not found.");
    }
    // The block refers to the list without owning it.
    list->Clear();
    delete list;
}

TEST_F(ParamAccessTest, RealWrittenAsTextUsesTheShortestForm)
{
    // The texts show six significant digits, with an exponent form where that is shorter:
    // 123456789 becomes 1.23457e+08. GetString reads back the last text written.
    standin::HostParam p(L"T", IKParamDef::String, 16);
    qvn::KParamAccess access(&p);
    EXPECT_EQ(access.SetRealAsText(0.5), S_OK);
    EXPECT_EQ(access.SetRealAsText(1e-20), S_OK);
    EXPECT_EQ(access.SetRealAsText(123456789.0), S_OK);
    ASSERT_EQ(p.WrittenTexts().size(), 3u);
    EXPECT_EQ(p.WrittenTexts()[0], L"0.5");
    EXPECT_EQ(p.WrittenTexts()[1], L"1e-20");
    EXPECT_EQ(p.WrittenTexts()[2], L"1.23457e+08");
    EXPECT_EQ(std::wstring(access.GetString()), L"1.23457e+08");
}

TEST_F(ParamAccessTest, ReadersGiveZeroWhenTheParameterGivesNothing)
{
    // On a string parameter, the real, integer and complex readers give zero instead of failing,
    // and an unwritten text reads null.
    standin::HostParam text(L"S", IKParamDef::String, 16);
    qvn::KParamAccess access(&text);
    EXPECT_EQ(access.GetReal(KSweepIndex(0, 0)), 0.0);
    EXPECT_EQ(access.GetInt(KSweepIndex(0, 0)), 0);
    qvn::complex z = access.GetCmplx(KSweepIndex(0, 0));
    EXPECT_EQ(z.real(), 0.0);
    EXPECT_EQ(z.imag(), 0.0);
    EXPECT_EQ(access.GetString(), nullptr);
    // A reader over no parameter reports zero rows and a null text, and refuses writes with
    // E_POINTER.
    qvn::KParamAccess none(nullptr);
    EXPECT_EQ(none.GetNumbRows(), 0);
    EXPECT_EQ(none.GetString(), nullptr);
    EXPECT_EQ(none.SetString(L"x"), E_POINTER);

    standin::HostParam c(L"Z", IKParamDef::Complex, 15);
    // Fills two rows in one column; row 1 holds (2, -2).
    c.Complexes(2, 1, {{1.0, -1.0}, {2.0, -2.0}});
    qvn::KParamAccess cz(&c);
    EXPECT_EQ(cz.GetNumbRows(), 2);
    EXPECT_EQ(cz.GetNumbCols(), 1);
    EXPECT_EQ(cz.GetCmplx(KSweepIndex(1, 0)).imag(), -2.0);
}

TEST_F(ParamAccessTest, DimHoldersOwnAScalarThatResizes)
{
    // An unsized holder reads 0.0 even at (4,4).
    qvn::KRealDimHolder r;
    EXPECT_EQ(r.At(KSweepIndex(4, 4)), 0.0);
    const int32_t sizes[2] = {3, 2};
    // After resizing to 3 by 2, (2,1) is the last element and can be written through the reference
    // At returns.
    r.Resize(sizes);
    r.At(KSweepIndex(2, 1)) = 8.0;
    EXPECT_EQ(r.At(KSweepIndex(2, 1)), 8.0);
    // The complex holder is never sized: a value written at (0,0) is read back at (7,7), so its
    // single element answers every index.
    qvn::KCmplxDimHolder c;
    c.At(KSweepIndex(0, 0)) = qvn::complex(1.0, 2.0);
    EXPECT_EQ(c.At(KSweepIndex(7, 7)).imag(), 2.0);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

}  // namespace
