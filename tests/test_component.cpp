// Model components: names, records, node numbers, parameter setters and walks, matrices and
// synthesis, and the two nonlinear kinds. The components live in this process and find
// their elements through the stand-in host's record look-up.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "builtin_records.h"
#include "framework/component.h"
#include "framework/nlcomponent.h"
#include "framework/paramarray.h"
#include "framework/paramdata.h"
#include "host_element.h"
#include "leaf_models.h"
#include "standin.h"

namespace {

using qvn::complex;
using qvn::KModelComponent;
using standin::BuiltinData;

// A host model with a fixed 2 x 2 Y matrix, or one that cannot give it.
class YModel : public IKElectModel {
public:
    // The extreme entries exist for the stamping check: a 1e25 real, a -1e21 imaginary and a NaN.
    // Indices run from 1, as the (2, 2) entry of a 2 x 2 shows.
    explicit YModel(bool fails) : m_Y(2, 2, true), m_Fails(fails)
    {
        m_Y(1, 1) = complex(1e25, -3.0);
        m_Y(1, 2) = complex(2.0, -1e21);
        m_Y(2, 1) = complex(4.0, 5.0);
        m_Y(2, 2) = complex(std::numeric_limits<double>::quiet_NaN(), 6.0);
    }
    // Only the model and IUnknown interfaces are answered, and a successful query adds a
    // reference.
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        *out = riid == qvn::kIID_IKElectModel || riid == qvn::kIID_IUnknown ? this : nullptr;
        if (*out) AddRef();
        return *out ? S_OK : E_NOINTERFACE;
    }
    // m_Refs is public so the checks can see whether components release the model. Release never
    // frees the object, which lives in the fixture.
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL IsPassive() override { return S_OK; }
    HRESULT QVN_STDCALL IsNoiseless() override { return S_FALSE; }
    HRESULT QVN_STDCALL FinishConstruction() override { return 0; }
    HRESULT QVN_STDCALL Initialize(IKParameterData*, IKEnumParamData*, IKElectModInterface*) override { return S_OK; }
    // Hands out the rows of m_Y with size 2, or E_FAIL for the failing instance.
    HRESULT QVN_STDCALL GetYMatrix(const KSweepIndex*, complex*** rows, int32_t* size) override
    {
        if (m_Fails) return E_FAIL;
        m_Y.GetData(rows);
        *size = 2;
        return S_OK;
    }
    HRESULT QVN_STDCALL GetNoiseMatrix(const KSweepIndex*, complex***, int32_t*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL ResetWarnings() override { return S_OK; }
    int32_t m_Refs = 0;

private:
    qvn::KCmplxMtxData m_Y;
    bool m_Fails;
};

// The host's synthesis service: doubles every value when told to, or fails.
class Synthesis : public IKSynthesis {
public:
    enum Mode { Keep, Double, Fail } mode = Keep;
    HRESULT QVN_STDCALL QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    // In Double mode the caller's values are changed in place, while Keep returns success without
    // touching them.
    HRESULT QVN_STDCALL Synthesize(double* values, int32_t count) override
    {
        if (mode == Fail) return E_FAIL;
        if (mode == Double)
            for (int32_t k = 0; k < count; ++k) values[k] *= 2.0;
        return S_OK;
    }
};

standin::BuiltinParam P(const wchar_t* name, int32_t type, int32_t unit, int32_t flags, const wchar_t* def)
{
    return standin::BuiltinParam{name, type, unit, flags, def};
}

// The ID entry is inserted at index 0, so the listed parameters start at index 1. For QUAD4 that
// makes R = 1, N = 2, ONCE = 3, FILE = 4, MODE = 5 and Z = 6, seven in all.
BuiltinData Element(const wchar_t* name, int32_t nodes, int32_t flags, std::vector<standin::BuiltinParam> params)
{
    params.insert(params.begin(), P(L"ID", IKParamDef::ElementName, 16, 0, L"X"));
    return {std::wstring(L"Test\\") + name, nodes, flags, std::move(params), {}};
}

class ComponentTest : public ::testing::Test {
protected:
    // Attaching the records lets components find their elements by name through the host.
    void SetUp() override
    {
        m_Host.SetLeafModelFactory(m_LeafFactory);
        m_Host.Attach(&m_Quad);
        m_Host.Attach(&m_YElement);
        m_Host.Attach(&m_YFailing);
    }
    // Removes the records in the reverse order of attaching.
    void TearDown() override
    {
        m_Host.Remove(&m_YFailing);
        m_Host.Remove(&m_YElement);
        m_Host.Remove(&m_Quad);
    }

    // Reads the count first, then each position. GetNode's result is ignored, so a refused
    // position keeps its zero.
    std::vector<int32_t> Nodes(KModelComponent& c)
    {
        int32_t n = 0;
        c.GetNumbNodes(&n);
        std::vector<int32_t> nodes(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) c.GetNode(k, &nodes[static_cast<size_t>(k)]);
        return nodes;
    }
    // The sweep point defaults to (0, 0).
    double Real(KModelComponent& c, int32_t index, const KSweepIndex& at = KSweepIndex(0, 0))
    {
        double v = 0.0;
        c.GetParam(index)->GetReal(at, &v);
        return v;
    }
    int32_t Rows(KModelComponent& c, int32_t index)
    {
        int32_t rows = 0;
        c.GetParam(index)->GetNumbRows(&rows);
        return rows;
    }

    // Declared before the records, because members initialize in declaration order and m_Quad
    // copies m_LeafFactory.
    standin::LeafModels m_Leaves;
    standin::LeafModelFactory m_LeafFactory = m_Leaves.Factory();
    YModel m_Good{false};
    YModel m_Bad{true};
    // Gives the YELEM record the good model and any other record the failing one. It adds a
    // reference for the pointer it hands out.
    standin::LeafModelFactory m_YFactory = [this](standin::BuiltinRecord& record, REFIID, void** out) {
        YModel* model = record.Name() == L"YELEM" ? &m_Good : &m_Bad;
        model->AddRef();
        *out = static_cast<IKElectModel*>(model);
        return S_OK;
    };
    standin::BuiltinRecord m_Quad{Element(L"QUAD4", 4, 0,
                                          {P(L"R", IKParamDef::Real, 3, 0, L"1"), P(L"N", IKParamDef::Integer, 15, 0, L"1"),
                                           P(L"ONCE", IKParamDef::Real, 15, 0x400000, L"1"),
                                           P(L"FILE", IKParamDef::FileName, 16, 0, L""),
                                           P(L"MODE", IKParamDef::Enumeration, 15, 0, L"0"),
                                           P(L"Z", IKParamDef::Complex, 15, 0, L"0")}),
                                  m_LeafFactory};
    standin::BuiltinRecord m_YElement{Element(L"YELEM", 2, 0, {}), m_YFactory};
    standin::BuiltinRecord m_YFailing{Element(L"YFAIL", 2, 0, {}), m_YFactory};
    standin::Host m_Host;
    // Head of the component list. Each constructor below links its component in front of it.
    KModelComponent* m_Head = nullptr;
};

TEST_F(ComponentTest, NamesSplitIntoInstanceAndElement)
{
    struct Case {
        const wchar_t* name;
        bool aliased;
        const char* instance;  // null: none
        const wchar_t* element;
    };
    // Aliased names split at the caret into instance and element. An aliased name without a caret
    // has no instance, and a non-aliased name gets "^" as its instance.
    const Case cases[] = {
        {L"A^SDIODE", true, "A", L"SDIODE"},
        {L"^SDIODE", true, "^", L"SDIODE"},
        {L"NPORT_F", true, nullptr, L"NPORT_F"},
        {L"SDIODE", false, "^", L"SDIODE"},
    };
    for (const Case& c : cases) {
        // The eight trailing node numbers use -1 for positions a component does not take.
        KModelComponent component(c.name, &m_Head, 1, 2, -1, -1, -1, -1, -1, -1, c.aliased);
        const wchar_t* element = nullptr;
        component.GetName(&element);
        EXPECT_STREQ(element, c.element);
        if (c.instance)
            EXPECT_STREQ(component.GetInstanceId(), c.instance);
        else
            EXPECT_EQ(component.GetInstanceId(), nullptr);
        EXPECT_NE(component.GetRecord(), nullptr);
    }
    // None of the known names posts a user message.
    EXPECT_TRUE(m_Host.UserMessages().empty());

    // Not aliased, the caret belongs to the element name, which the host does not know.
    KModelComponent unknown(L"A^SDIODE", &m_Head, 1, 2, -1, -1, -1, -1, -1, -1, false);
    EXPECT_STREQ(unknown.GetInstanceId(), "^");
    // Only one message is posted for the unknown name.
    ASSERT_EQ(m_Host.UserMessages().size(), 1u);
    EXPECT_EQ(m_Host.UserMessages()[0].text, L"Unable to locate the component named 'A^SDIODE'");
    EXPECT_EQ(m_Host.UserMessages()[0].caption, L"Error Creating Component in Aggregate Model");
    EXPECT_EQ(m_Host.UserMessages()[0].flags, 16u);
}

TEST_F(ComponentTest, NodeNumbersAndDynamicNodeCounts)
{
    // A fixed four-node element keeps a -1 in the middle of its count without complaint.
    KModelComponent fixed(L"QUAD4", &m_Head, 3, 0, -1, 5, -1, -1, -1, -1, false);
    EXPECT_EQ(Nodes(fixed), (std::vector<int32_t>{3, 0, -1, 5}));
    EXPECT_TRUE(m_Host.Asserts().empty());

    // Counting stops at the first -1, so position 3 is outside the dynamic element's nodes.
    KModelComponent dynamic(L"SUBCKT", &m_Head, 3, 0, -1, 5, -1, -1, -1, -1, false);
    EXPECT_EQ(Nodes(dynamic), (std::vector<int32_t>{3, 0}));
    // Reading position 3 of the two-node component trips one host assertion.
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "node>=0 && node<nNodes");
    EXPECT_EQ(m_Host.Asserts()[0].kind, "PF");

    const int32_t six[6] = {1, 2, 8, 9, 10, 11};
    // A dynamic element takes the counted array whole, all six nodes.
    KModelComponent counted(L"NPORT_F", &m_Head, six, 6, false);
    EXPECT_EQ(Nodes(counted), (std::vector<int32_t>(six, six + 6)));
    // The array constructor without a count is refused for a dynamic element, leaving no nodes and
    // posting a message.
    KModelComponent refused(L"NPORT_F", &m_Head, six, false);
    EXPECT_TRUE(Nodes(refused).empty());
    EXPECT_EQ(m_Host.UserMessages().back().text, L"Invalid constructor for dynamic model 'NPORT_F'");

    // A counted array is read no further than its count.
    const int32_t two[2] = {7, 8};
    KModelComponent shortArray(L"QUAD4", &m_Head, two, 2, false);
    // QUAD4 has four nodes, so the positions past the two given read -1.
    EXPECT_EQ(Nodes(shortArray), (std::vector<int32_t>{7, 8, -1, -1}));

    int32_t node = 0;
    // A position past the last node returns S_OK with -1.
    EXPECT_EQ(fixed.GetNode(4, &node), S_OK);
    EXPECT_EQ(node, -1);
    // Setting a five-entry array resizes the node list to five.
    fixed.SetNodeArray(5, six);
    EXPECT_EQ(Nodes(fixed), (std::vector<int32_t>(six, six + 5)));
}

TEST_F(ComponentTest, AnUnknownElementLeavesAnEmptyComponentInTheList)
{
    KModelComponent older(L"SDIODE", &m_Head, 1, 2, -1, -1, -1, -1, -1, -1, true);
    const int32_t nodes[2] = {1, 2};
    KModelComponent unknown(L"NOSUCH", &m_Head, nodes, 2, true);
    EXPECT_EQ(m_Host.UserMessages().back().text, L"Unable to locate the component named NOSUCH");
    // The failed component is still linked, at the head in front of the older one. The older one
    // is last and reports S_FALSE with a null next.
    EXPECT_EQ(m_Head, &unknown);
    IKModelComponent* next = nullptr;
    EXPECT_EQ(unknown.GetNext(&next), S_OK);
    EXPECT_EQ(next, &older);
    EXPECT_EQ(older.GetNext(&next), S_FALSE);
    EXPECT_EQ(next, nullptr);

    // The empty component reports zero nodes, a null model, zero parameters and no record
    // interface. GetElementType fails but still zeroes its output.
    int32_t n = -1;
    EXPECT_EQ(unknown.GetNumbNodes(&n), S_OK);
    EXPECT_EQ(n, 0);
    IKElectModel* model = &m_Good;
    EXPECT_EQ(unknown.GetModel(&model), S_OK);
    EXPECT_EQ(model, nullptr);
    int32_t type = -1;
    EXPECT_EQ(unknown.GetElementType(&type), E_FAIL);
    EXPECT_EQ(type, 0);
    void* record = &record;
    EXPECT_EQ(unknown.QueryInterface(qvn::kIID_IKElementRecord, &record), E_NOINTERFACE);
    EXPECT_EQ(older.QueryInterface(qvn::kIID_IKElementRecord, &record), S_OK);
    EXPECT_EQ(record, m_Host.Find(L"SDIODE"));
    // The setters on an empty component do nothing and do not fail.
    unknown.SetRealParam(1, 5.0);
    unknown.SetStringParam(1, L"x");
    EXPECT_EQ(unknown.GetNumbParams(), 0);
    // InitModel succeeds with null arguments when there is nothing to initialize.
    EXPECT_TRUE(unknown.InitModel(nullptr, nullptr));
}

TEST_F(ComponentTest, TheIntegerSetterTruncatesTowardZero)
{
    KModelComponent c(L"QUAD4", &m_Head, 1, 2, 3, 4, -1, -1, -1, -1, false);
    struct Case {
        double value;
        int32_t stored;
    };
    // Truncation is toward zero. Values out of range and NaN store INT32_MIN, while 2147483647.9
    // truncates to INT32_MAX.
    const Case cases[] = {{2.9, 2},
                          {-2.9, -2},
                          {3e9, INT32_MIN},
                          {-3e9, INT32_MIN},
                          {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
                          {-2147483648.5, INT32_MIN},
                          {2147483647.9, 2147483647}};
    for (const Case& k : cases) {
        c.SetIntParam(2, k.value);
        int32_t v = 0;
        c.GetParam(2)->GetInt(KSweepIndex(0, 0), &v);
        EXPECT_EQ(v, k.stored) << k.value;
    }
    c.SetIntParam(5, KSweepIndex(0, 0), 1.7);  // an enumeration takes its index the same way
    int32_t mode = 0;
    c.GetParam(5)->GetInt(KSweepIndex(0, 0), &mode);
    EXPECT_EQ(mode, 1);
    // Indices outside the element, high or negative, are ignored without any host assertion.
    c.SetIntParam(99, 1.0);  // an index the element does not have
    c.SetRealParam(-1, 1.0);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(ComponentTest, SizingAndResettingKeepSingleValuedParameters)
{
    KModelComponent c(L"QUAD4", &m_Head, 1, 2, 3, 4, -1, -1, -1, -1, false);
    // With true, ONCE keeps one row while R grows to five. With false, ONCE grows as well.
    c.ResizeParams(5, 1, true);
    EXPECT_EQ(Rows(c, 1), 5);
    EXPECT_EQ(Rows(c, 3), 1);  // ONCE
    c.ResizeParams(5, 1, false);
    EXPECT_EQ(Rows(c, 3), 5);

    c.SetRealParam(1, KSweepIndex(2, 0), 7.0);
    c.SetStringParam(4, std::wstring(L"data.s2p"));
    c.SetCmplxParam(6, KSweepIndex(2, 0), complex(1.0, 2.0));
    // Resetting a point writes the unset marker DBL_MAX into reals and both complex parts,
    // INT32_MAX into integers and an empty string into the text.
    c.ResetParamsAt(KSweepIndex(2, 0), false);
    EXPECT_EQ(Real(c, 1, KSweepIndex(2, 0)), 1.7976931348623157e308);
    const wchar_t* text = nullptr;
    c.GetParam(4)->GetString(&text);
    EXPECT_STREQ(text, L"");
    complex z;
    c.GetParam(6)->GetCmplx(KSweepIndex(2, 0), &z);
    EXPECT_EQ(z, complex(1.7976931348623157e308, 1.7976931348623157e308));
    int32_t n = 0;
    c.GetParam(2)->GetInt(KSweepIndex(2, 0), &n);
    EXPECT_EQ(n, 2147483647);
}

// A planned fill over a run of grid points stores what the setter stores point by point, the
// change flag included, for each shape a value can have on the grid.
TEST_F(ComponentTest, AFillOverARunStoresWhatTheSetterStoresPointByPoint)
{
    // The unset value that resetting stores, used for the store-what-is-already-there case.
    constexpr double kUnset = 1.7976931348623157e308;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // first and last bound a half-open run of flat point numbers q over the grid, read as row q /
    // cols and column q % cols. With cols = 2, q = 5 is point (2, 1).
    struct Case {
        const char* what;
        int32_t index;  // 1: R, a real; 2: N, an integer
        bool integer;
        int32_t rows, cols;          // the grid
        int32_t sizeRows, sizeCols;  // the value's container
        bool cleared;                // its change flag cleared first
        double value;
        uint64_t first, last;
    };
    // The cases vary the value's container against the grid: a scalar, a vector or a full table,
    // plus NaN, re-stored values and integer truncation.
    const Case cases[] = {
        {"part of a sweep", 1, false, 6, 1, 6, 1, true, 2.5, 1, 4},
        {"what is stored already", 1, false, 6, 1, 6, 1, true, kUnset, 0, 6},
        {"a NaN", 1, false, 6, 1, 6, 1, true, nan, 2, 3},
        {"a table", 1, false, 3, 2, 3, 2, true, 4.0, 1, 5},
        {"a table over a vector", 1, false, 3, 2, 3, 1, true, 4.0, 0, 6},
        {"a table over a scalar", 1, false, 3, 2, 1, 1, true, 4.0, 2, 6},
        {"an integer", 2, true, 6, 1, 6, 1, true, 3.9, 0, 6},
        {"the integer stored already", 2, true, 6, 1, 6, 1, true, 2147483647.0, 0, 6},
        {"an integer, flag set", 2, true, 3, 2, 3, 1, false, -7.5, 1, 6},
        {"an integer into a real", 1, true, 6, 1, 6, 1, false, 3.9, 0, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        KModelComponent filled(L"QUAD4", &m_Head, 1, 2, 3, 4, -1, -1, -1, -1, false);
        KModelComponent set(L"QUAD4", &m_Head, 1, 2, 3, 4, -1, -1, -1, -1, false);
        // Both components get the same sizing and change-flag state, so they differ only in how
        // the run is written.
        for (KModelComponent* c : {&filled, &set}) {
            c->ResizeParams(k.sizeRows, k.sizeCols, false);
            if (k.cleared) c->ClearChangedAll();
        }
        // The order is plan, confirm with FillsParam, fill, then drop the plans. The reference
        // component gets the same run through the per-point setters.
        filled.PlanParamWrites();
        ASSERT_TRUE(filled.FillsParam(k.index, k.integer, k.rows, k.cols));
        filled.FillParam(k.index, k.integer, {k.cols, k.first, k.last}, k.value);
        filled.DropParamWritePlans();
        for (uint64_t q = k.first; q < k.last; ++q) {
            const KSweepIndex at(static_cast<int32_t>(q / static_cast<uint64_t>(k.cols)),
                                 static_cast<int32_t>(q % static_cast<uint64_t>(k.cols)));
            if (k.integer) set.SetIntParam(k.index, at, k.value);
            else set.SetRealParam(k.index, at, k.value);
        }
        // The change flag must end the same as after the point-by-point writes.
        EXPECT_EQ(filled.GetParam(k.index)->IsChanged(), set.GetParam(k.index)->IsChanged());
        // Every cell of the container is compared, reals by bits so that NaN and signed zeros
        // count.
        for (int32_t i = 0; i < k.sizeRows; ++i)
            for (int32_t j = 0; j < k.sizeCols; ++j) {
                const KSweepIndex at(i, j);
                if (k.index == 2) {
                    int32_t a = 0, b = 0;
                    filled.GetParam(2)->GetInt(at, &a);
                    set.GetParam(2)->GetInt(at, &b);
                    EXPECT_EQ(a, b) << i << "," << j;
                } else {
                    EXPECT_EQ(std::bit_cast<uint64_t>(Real(filled, 1, at)), std::bit_cast<uint64_t>(Real(set, 1, at)))
                        << i << "," << j;
                }
            }
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

// Where a point's store would need the full setter, the value cannot be filled.
TEST_F(ComponentTest, AValueIsNotFilledWhereAPointWouldNeedTheFullSetter)
{
    KModelComponent c(L"QUAD4", &m_Head, 1, 2, 3, 4, -1, -1, -1, -1, false);
    c.ResizeParams(4, 1, false);
    // This stores the out-of-range marker in N at point 1 and posts a report.
    c.SetRealParam(2, KSweepIndex(1, 0), 3e9);  // an integer given a real past 32 bits (reported)
    c.ClearChangedAll();
    c.PlanParamWrites();
    EXPECT_TRUE(c.FillsParam(1, false, 4, 1));
    EXPECT_FALSE(c.FillsParam(1, false, 5, 1));  // a point past the container
    EXPECT_TRUE(c.FillsParam(1, false, 4, 2));   // a vector answers every column
    EXPECT_FALSE(c.FillsParam(2, false, 4, 1));  // a real into an integer
    EXPECT_FALSE(c.FillsParam(1, true, 4, 1));   // the change flag would read the real as an integer
    EXPECT_FALSE(c.FillsParam(2, true, 4, 1));   // 3e9 does not read as an integer
    EXPECT_TRUE(c.FillsParam(5, true, 4, 1));    // MODE
    EXPECT_FALSE(c.FillsParam(99, false, 4, 1));
    EXPECT_TRUE(c.WritesTextQuietly(4));
    c.DropParamWritePlans();
    EXPECT_FALSE(c.FillsParam(1, false, 4, 1));  // no plans
    // Replacing the bad point with 2 makes N fillable as an integer, but only after new plans are
    // made.
    c.SetIntParam(2, KSweepIndex(1, 0), 2.0);
    c.PlanParamWrites();
    EXPECT_TRUE(c.FillsParam(2, true, 4, 1));
    c.ResizeParams(5, 1, false);  // the storage moves: the plans are stale
    EXPECT_FALSE(c.FillsParam(1, false, 4, 1));
    c.DropParamWritePlans();
}

TEST_F(ComponentTest, ArraySettersFillAlongTheFirstSweep)
{
    KModelComponent c(L"QUAD4", &m_Head, 1, 2, 3, 4, -1, -1, -1, -1, false);
    const double values[3] = {1.5, 2.5, 3.5};
    // The array setter resizes the parameter to the count and writes along the first sweep from
    // (0, 0).
    c.SetRealParam(1, KSweepIndex(0, 0), values, 3);
    EXPECT_EQ(Rows(c, 1), 3);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(Real(c, 1, KSweepIndex(k, 0)), values[k]);
    // Integer arrays truncate, so 3.5 is read back as 3.
    c.SetIntParam(2, KSweepIndex(0, 0), values, 3);
    int32_t v = 0;
    c.GetParam(2)->GetInt(KSweepIndex(2, 0), &v);
    EXPECT_EQ(v, 3);
    // A count of zero shrinks the parameter to one row holding 0.0.
    c.SetRealParam(1, KSweepIndex(0, 0), values, 0);
    EXPECT_EQ(Rows(c, 1), 1);
    EXPECT_EQ(Real(c, 1), 0.0);
}

TEST_F(ComponentTest, DumpWritesTheNameAndTheNodes)
{
    KModelComponent c(L"YELEM", &m_Head, 1, 2, -1, -1, -1, -1, -1, -1, false);
    std::ostringstream out;
    c.Dump(out);
    // Each node is followed by a tab, and then the line ends.
    EXPECT_EQ(out.str(), "YELEM\t1\t2\t\n");
}

TEST_F(ComponentTest, StampingSkipsGroundAndClampsLargeParts)
{
    // The global matrix is 3 x 3 and indexed from 1, matching the node numbers.
    qvn::KCmplxMtxData global(3, 3, true);
    {
        KModelComponent c(L"YELEM", &m_Head, 2, 0, -1, -1, -1, -1, -1, -1, false);
        // Binding the element takes one reference on the model, and leaving the scope releases
        // both.
        EXPECT_EQ(m_Good.m_Refs, 1);
        c.StampY(global, nullptr);
        KModelComponent d(L"YELEM", &m_Head, 1, 3, -1, -1, -1, -1, -1, -1, false);
        d.StampY(global, nullptr);
    }
    EXPECT_EQ(m_Good.m_Refs, 0);
    // Node 0 is ground, so of c's entries only Y(1, 1) lands, at (2, 2), with 1e25 clamped to
    // 1e20. d maps its nodes 1 and 3, clamping -1e21 to -1e20 at (1, 3).
    EXPECT_EQ(global(2, 2), complex(1e20, -3.0));  // only Y(1, 1) of the grounded component
    EXPECT_EQ(global(1, 1), complex(1e20, -3.0));
    EXPECT_EQ(global(1, 3), complex(2.0, -1e20));
    EXPECT_EQ(global(3, 1), complex(4.0, 5.0));
    EXPECT_TRUE(std::isnan(global(3, 3).real()));  // a NaN passes unchanged
    // (2, 1) stays zero because c's off-diagonal entries went to ground.
    EXPECT_EQ(global(2, 1), complex(0.0, 0.0));

    KModelComponent failing(L"YFAIL", &m_Head, 1, 2, -1, -1, -1, -1, -1, -1, false);
    try {
        // A model that cannot give its Y matrix makes StampY throw std::runtime_error.
        failing.StampY(global, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "KEEP_ERROR");
    }
}

TEST_F(ComponentTest, SynthesisWritesOnlyTheValuesItChanged)
{
    KModelComponent c(L"QUAD4", &m_Head, 1, 2, 3, 4, -1, -1, -1, -1, false);
    // R and N start at 4 and 3, so the Double mode's effect shows in both.
    c.SetRealParam(1, 4.0);
    c.SetIntParam(2, 3.0);
    Synthesis synth;
    // Success returns true. Keep leaves R at 4, while Double writes back 8 to R and 6 to N.
    EXPECT_TRUE(c.NeedsSynthesis(&synth));
    EXPECT_EQ(Real(c, 1), 4.0);
    synth.mode = Synthesis::Double;
    EXPECT_TRUE(c.NeedsSynthesis(&synth));
    EXPECT_EQ(Real(c, 1), 8.0);
    int32_t n = 0;
    c.GetParam(2)->GetInt(KSweepIndex(0, 0), &n);
    EXPECT_EQ(n, 6);
    synth.mode = Synthesis::Fail;
    // A failing service or a null one returns false. Together these two calls leave exactly one
    // host assertion.
    EXPECT_FALSE(c.NeedsSynthesis(&synth));
    EXPECT_FALSE(c.NeedsSynthesis(nullptr));
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "synth");
}

TEST_F(ComponentTest, ALeafDiodeIsNoNestedAggregate)
{
    qvn::KNLAgModelComponent diode(L"A^SDIODE", &m_Head, 4, 5);
    IKNLAgregateModel* nested = nullptr;
    // A leaf reports no nested aggregate and no branches, and it zeroes both outputs.
    EXPECT_EQ(diode.GetNLAggregate(&nested), S_FALSE);
    EXPECT_EQ(nested, nullptr);
    int32_t branches = -1;
    EXPECT_EQ(diode.GetNumbBranches(&branches), E_FAIL);
    EXPECT_EQ(branches, 0);
    // A leaf takes the numbers it is given and draws no fresh node.
    const int32_t outer[2] = {7, 8};
    int32_t next = 12, first = 1;
    EXPECT_EQ(diode.AssignNumbers(outer, &next, &first), S_OK);
    EXPECT_EQ(Nodes(diode), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(next, 12);
    EXPECT_EQ(first, 1);
    // Giving its nodes back with the keep-own flag leaves them; without it, it takes them.
    const int32_t own[2] = {1, 2};
    EXPECT_EQ(diode.SetNodes(own, true), S_OK);
    EXPECT_EQ(Nodes(diode), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(diode.SetNodes(own, false), S_OK);
    EXPECT_EQ(Nodes(diode), (std::vector<int32_t>{1, 2}));
    // A leaf's QualifyName returns the prefix as it is.
    EXPECT_STREQ(diode.QualifyName("X"), "X");
}

// A record that cannot give one of its parameter definitions.
class GappedRecord : public standin::BuiltinRecord {
public:
    GappedRecord(BuiltinData data, const standin::LeafModelFactory& factory, int32_t gap)
        : BuiltinRecord(std::move(data), factory), m_Gap(gap)
    {
    }
    // Only the gap index fails, returning E_FAIL and clearing the output. Every other index is
    // answered by the base record.
    HRESULT QVN_STDCALL GetParamDef(int32_t index, IKParamDef** out) override
    {
        if (index != m_Gap) return BuiltinRecord::GetParamDef(index, out);
        if (out) *out = nullptr;
        return E_FAIL;
    }

private:
    int32_t m_Gap;
};

TEST_F(ComponentTest, ADefinitionTheRecordCannotGiveKeepsItsPlace)
{
    // Index 2, LOST, is the gap. With ID the list holds five entries.
    GappedRecord gapped(Element(L"GAP2", 2, 0,
                                {P(L"R", IKParamDef::Real, 3, 0, L"1"), P(L"LOST", IKParamDef::Real, 15, 0, L"0"),
                                 P(L"N", IKParamDef::Integer, 15, 0, L"1"), P(L"L", IKParamDef::Real, 15, 0, L"0")}),
                        m_LeafFactory, 2);
    m_Host.Attach(&gapped);
    {
        KModelComponent c(L"GAP2", &m_Head, 1, 2, -1, -1, -1, -1, -1, -1, false);
        IKEnumParamData* list = nullptr;
        ASSERT_EQ(c.GetParamList(&list), S_OK);
        int32_t count = 0;
        list->Count(&count);
        ASSERT_EQ(count, 5);
        IKParameterData* lost = c.GetParam(1);  // non-null before the read
        // The list keeps a null entry at the gap instead of shifting later parameters down.
        EXPECT_EQ(list->Item(2, &lost), S_OK);
        EXPECT_EQ(lost, nullptr);

        // The walks step over the gap; the setters reach the host's indices after it.
        c.ResizeParams(2, 1, false);
        for (int32_t i = 0; i < 2; ++i) {
            const KSweepIndex at(i, 0);
            c.ResetParamsAt(at, false);
            c.SetRealParam(1, at, 50.0 + i);
            c.SetIntParam(3, at, 4.0 + i);
            c.SetRealParam(4, at, 1e-9 * (i + 1));
        }
        standin::HostElement element;
        const auto sweep = standin::MakeSweep({1e9, 2e9});
        ASSERT_TRUE(c.InitModel(sweep.get(), &element));
        const auto leaves = m_Leaves.OfElement(L"GAP2");
        ASSERT_EQ(leaves.size(), 1u);
        // The leaf model's first capture shows what the host read. Names and values line up with
        // the host's own indices, and the gap has an empty name.
        const auto& params = leaves[0]->Captures().at(0).params;
        ASSERT_EQ(params.size(), 5u);
        EXPECT_EQ(params[1].name, L"R");
        EXPECT_EQ(params[1].reals, (std::vector<double>{50.0, 51.0}));
        EXPECT_EQ(params[2].name, L"");  // the host reads nothing there
        EXPECT_EQ(params[3].name, L"N");
        EXPECT_EQ(params[3].reals, (std::vector<double>{4.0, 5.0}));
        EXPECT_EQ(params[4].name, L"L");
        EXPECT_EQ(params[4].reals, (std::vector<double>{1e-9, 2e-9}));
        ASSERT_FALSE(m_Host.Asserts().empty());
        // Each assertion raised comes from the null entry at the gap.
        for (const auto& a : m_Host.Asserts()) EXPECT_EQ(a.text, "Null KParameterData pointer");
    }
    // Detaches the record before it goes out of scope.
    m_Host.Remove(&gapped);
}

// Numbering without the arguments a kind does not use: the nodes are taken and marked set.
TEST_F(ComponentTest, NumberingNeedsOnlyTheArgumentsItUses)
{
    const int32_t outer[4] = {7, 8, 9, 10};
    KModelComponent block(L"QUAD4", &m_Head, 1, 2, 3, 4, -1, -1, -1, -1, false);
    qvn::KNLAgModelComponent diode(L"A^SDIODE", &m_Head, 4, 5);
    for (KModelComponent* c : {static_cast<KModelComponent*>(&block), static_cast<KModelComponent*>(&diode)}) {
        bool set = true;
        c->AreNodesSet(&set);
        EXPECT_FALSE(set);
        // With null next-node and first-branch pointers, numbering still takes the outer nodes,
        // because neither kind draws fresh nodes.
        EXPECT_EQ(c->AssignNumbers(outer, nullptr, nullptr), S_OK);
        c->AreNodesSet(&set);
        EXPECT_TRUE(set);
        EXPECT_EQ(c->NumberNested(nullptr, nullptr, nullptr, nullptr), S_OK);
        // The nodes array itself is required, and null gives E_POINTER.
        EXPECT_EQ(c->AssignNumbers(nullptr, nullptr, nullptr), E_POINTER);  // the nodes are read
    }
    EXPECT_EQ(Nodes(block), (std::vector<int32_t>{7, 8, 9, 10}));
    EXPECT_EQ(Nodes(diode), (std::vector<int32_t>{7, 8}));
    // A plain component has no branches or DC guess, and says so with E_NOTIMPL.
    EXPECT_EQ(block.GetBranch(1, nullptr), E_NOTIMPL);
    EXPECT_EQ(block.GetInitDcGuess(nullptr), E_NOTIMPL);

    // A component with control branches reads the first branch but draws no fresh node.
    qvn::KNLModelComponent branched(L"SDIODE", &m_Head, 1, 2, 3);
    int32_t first = 10;
    // The branch comes out as first + b - 1 = 10 + 3 - 1 = 12. Without first the call fails with
    // E_POINTER.
    EXPECT_EQ(branched.AssignNumbers(outer, nullptr, &first), S_OK);
    int32_t b = 0;
    branched.GetBranch(1, &b);
    EXPECT_EQ(b, 12);
    EXPECT_EQ(branched.AssignNumbers(outer, nullptr, nullptr), E_POINTER);
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(ComponentTest, ControlBranchesAreNumberedFromTheFirstBranch)
{
    qvn::KNLModelComponent c(L"SDIODE", &m_Head, 1, 2, 3, 4, 0, 7);
    int32_t n = 0;
    EXPECT_EQ(c.GetNumbBranches(&n), S_OK);
    // The branch values 3, 4, 0, 7 give two branches.
    EXPECT_EQ(n, 2);
    const int32_t nodes[2] = {5, 6};
    int32_t next = 10, first = 10;
    c.AssignNumbers(nodes, &next, &first);
    int32_t b = 0;
    c.GetBranch(1, &b);
    // The numbers fit first + b - 1: 10 + 3 - 1 = 12 and 10 + 4 - 1 = 13. first itself is not
    // advanced.
    EXPECT_EQ(b, 12);
    c.GetBranch(2, &b);
    EXPECT_EQ(b, 13);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(Nodes(c), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(c.GetBranch(21, &b), E_INVALIDARG);

    qvn::KNLModelComponent negative(L"SDIODE", &m_Head, 1, 2, -2);
    negative.AssignNumbers(nodes, &next, &first);
    negative.GetBranch(1, &b);
    // A negative value keeps its sign: -(10 + 2 - 1) = -11.
    EXPECT_EQ(b, -11);

    double guesses[2] = {0.0, 0.0};
    negative.SetInitDcGuess(0.7);
    // The guess set earlier is written to the first entry of the caller's array.
    EXPECT_EQ(negative.GetInitDcGuess(guesses), S_OK);
    EXPECT_EQ(guesses[0], 0.7);
}

TEST_F(ComponentTest, QualifiedNamesGrowInFront)
{
    qvn::KNLModelComponent c(L"SDIODE", &m_Head, 1, 2, 1);
    // Later prefixes go in front with a dot. A prefix starting with a caret leaves the name
    // unchanged, and null returns null.
    EXPECT_STREQ(c.QualifyName("A"), "A");  // no instance name yet: the prefix becomes it
    EXPECT_STREQ(c.QualifyName("X"), "X.A");
    EXPECT_STREQ(c.QualifyName("Y"), "Y.X.A");
    EXPECT_STREQ(c.QualifyName("^B"), "Y.X.A");
    EXPECT_EQ(c.QualifyName(nullptr), nullptr);
}

}  // namespace

namespace {

TEST_F(ComponentTest, ChangingTheElementRebindsOnlyWhenTheNodeCountsAgree)
{
    KModelComponent c(L"QUAD4", &m_Head, 1, 2, 3, 4, -1, -1, -1, -1, false);
    // Rebinding to the same element keeps the nodes and the seven parameters.
    EXPECT_TRUE(c.ChangeElement(L"QUAD4"));
    EXPECT_EQ(c.GetNumbParams(), 7);
    EXPECT_EQ(Nodes(c), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(m_Host.UserMessages().empty());

    // YELEM has two nodes against QUAD4's four, so the change fails. The parameters are cleared
    // while the new model stays bound.
    EXPECT_FALSE(c.ChangeElement(L"YELEM"));
    ASSERT_EQ(m_Host.UserMessages().size(), 1u);
    EXPECT_EQ(m_Host.UserMessages()[0].text, L"The number of nodes in the new model does not match the existing model");
    EXPECT_EQ(m_Host.UserMessages()[0].caption, L"Error Changing Component in Aggregate Model");
    EXPECT_EQ(m_Host.UserMessages()[0].flags, 16u);
    EXPECT_EQ(c.GetNumbParams(), 0);
    IKElectModel* model = nullptr;
    c.GetModel(&model);
    EXPECT_EQ(model, &m_Good);  // the new model stays in place

    // An unknown element releases the bound model, bringing its count back to 0, and leaves no
    // model.
    EXPECT_FALSE(c.ChangeElement(L"NOSUCH"));
    EXPECT_EQ(m_Host.UserMessages().back().text, L"Unable to locate the component named 'NOSUCH'");
    EXPECT_EQ(m_Good.m_Refs, 0);
    c.GetModel(&model);
    EXPECT_EQ(model, nullptr);
}

TEST_F(ComponentTest, ComponentsByRecordUseTheGivenRecordAndParameterList)
{
    qvn::KParamArray shared(0);
    {
        // The record constructor has no instance name and fills the given parameter list with the
        // record's seven entries.
        KModelComponent c(&m_Quad, &m_Head, 5, 6, -1, -1, -1, -1, -1, -1, &shared);
        EXPECT_EQ(c.GetInstanceId(), nullptr);
        EXPECT_EQ(c.GetRecord(), &m_Quad);
        EXPECT_EQ(c.GetParamArray(), &shared);
        EXPECT_EQ(c.GetNumbParams(), 7);
        EXPECT_EQ(Nodes(c), (std::vector<int32_t>{5, 6, -1, -1}));
        const wchar_t* name = nullptr;
        c.GetName(&name);
        EXPECT_STREQ(name, L"QUAD4");
    }
    int32_t count = 0;
    shared.Count(&count);
    // The list outlives the component with all seven entries, so it is cleared here.
    EXPECT_EQ(count, 7);  // not the component's to free
    shared.Clear();

    // A null record posts a message from either constructor, each with its own text, and the
    // component is still linked at the head.
    KModelComponent eight(static_cast<IKElementRecord*>(nullptr), &m_Head, 1, 2, -1, -1, -1, -1, -1, -1, nullptr);
    const int32_t nodes[2] = {1, 2};
    KModelComponent array(static_cast<IKElementRecord*>(nullptr), &m_Head, nodes, nullptr);
    ASSERT_EQ(m_Host.UserMessages().size(), 2u);
    EXPECT_EQ(m_Host.UserMessages()[0].text,
              L"Unable to create a component in the aggregate model, null element record passed to component");
    EXPECT_EQ(m_Host.UserMessages()[1].text, L"Unable to create a component in the aggregate model, null element record");
    EXPECT_EQ(m_Head, &array);
    EXPECT_EQ(eight.GetNumbParams(), 0);
}

}  // namespace
