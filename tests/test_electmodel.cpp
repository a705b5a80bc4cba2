// The electrical model base: initialisation against the host's sweep, parameter list and
// element, message routing, the passive noise matrix, the guarded operations, the typed
// getters and the range checks. The model lives in this process beside the stand-in host.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/electmodel.h"
#include "framework/paramutil.h"
#include "host_element.h"
#include "host_params.h"
#include "netlist_builder.h"
#include "qvn/aggregate.h"
#include "qvn/host.h"
#include "standin.h"

namespace {

using qvn::complex;
using standin::HostParamList;

class TestModel : public qvn::KElectModel {
public:
    // Counts the hooks the base calls, can throw from Prepare, and serves one fixed Y matrix; the
    // AddRef in the constructor is matched by TearDown's Release or by the explicit Release of
    // models a test creates itself.
    TestModel() : y(2, 2, true)
    {
        // Entries use 1-based indices, as the noise loops read them; Y(1,2) and Y(2,1) differ, so
        // Y plus its conjugate transpose differs from twice Y off the diagonal.
        y(1, 1) = complex(1.0, 2.0);
        y(1, 2) = complex(3.0, -1.0);
        y(2, 1) = complex(-5.0, 4.0);
        y(2, 2) = complex(0.5, 0.25);
        AddRef();
    }
    ~TestModel() override = default;

    // Counts calls so a test can tell an initialisation that only fetched parameters from one that
    // also prepared.
    void OnParamsFetched() override { ++fetched; }
    // Counts calls and, when asked, throws; the fatal-error test expects this text back with "
    // while initializing the model" appended.
    void Prepare(int32_t) override
    {
        ++prepared;
        if (fatalInPrepare) throw KFatalErrorExcept("Host lost the sweep");
    }
    // A value of -1 makes the noise matrix use the element's temperature; any other value names
    // the parameter that holds it.
    int32_t GetTempParamIndex() override { return tempIndex; }
    // Ignores the sweep point and always answers with the same two rows and a size of 2, so every
    // point gives the same noise.
    HRESULT QVN_STDCALL GetYMatrix(const KSweepIndex*, complex*** rows, int32_t* size) override
    {
        y.GetData(rows);
        *size = 2;
        return S_OK;
    }
    // With neither set, both IsPassive and IsNoiseless answer S_FALSE, which leaves GetNoiseMatrix
    // without any way to build a matrix.
    HRESULT QVN_STDCALL IsPassive() override { return neither ? S_FALSE : KElectModel::IsPassive(); }
    HRESULT QVN_STDCALL IsNoiseless() override { return neither ? S_FALSE : KElectModel::IsNoiseless(); }

    int fetched = 0;
    int prepared = 0;
    int32_t tempIndex = -1;
    bool neither = false;
    bool fatalInPrepare = false;
    // Public so the noise test can compute the expected matrix from the same entries the model
    // used.
    qvn::KCmplxMtxData y;
};

// A list whose entry at one index is missing although the list answers S_OK.
class GappyList : public IKEnumParamData {
public:
    GappyList(HostParamList& inner, int32_t gap) : m_Inner(inner), m_Gap(gap) {}
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override { return m_Inner.QueryInterface(riid, out); }
    // Fixed counts with no lifetime behind them: the list lives on the test's stack and must not
    // be freed through Release.
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    // Reports success while handing out null, so the model must check the pointer and not only the
    // HRESULT.
    HRESULT QVN_STDCALL Item(int32_t index, IKParameterData** out) override
    {
        if (index == m_Gap) {
            *out = nullptr;
            return S_OK;
        }
        return m_Inner.Item(index, out);
    }
    // Count is forwarded, so the gap still counts as an existing index.
    HRESULT QVN_STDCALL Count(int32_t* out) override { return m_Inner.Count(out); }
    HRESULT QVN_STDCALL ItemEx(int32_t index, IKParameterDataEx** out) override { return m_Inner.ItemEx(index, out); }

private:
    HostParamList& m_Inner;
    int32_t m_Gap;
};

// Every list starts with the element name ID at index 0, so parameters a test adds begin at index
// 1.
class ElectModelTest : public ::testing::Test {
protected:
    void SetUp() override { m_Params.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X1"); }
    // Gives back the reference TestModel took in its constructor.
    void TearDown() override { m_Model->Release(); }

    // Initialises against the seven-point sweep, the list and the element of this fixture.
    HRESULT Init() { return m_Model->Initialize(m_Sweep.get(), &m_Params, &m_Element); }
    // Keeps only the texts of the posted messages, in order; their kinds stay in
    // m_Element.Posted().
    std::vector<std::wstring> Posted() const
    {
        std::vector<std::wstring> texts;
        for (const auto& p : m_Element.Posted()) texts.push_back(p.text);
        return texts;
    }

    standin::Host m_Host;
    standin::HostElement m_Element;
    HostParamList m_Params;
    // Seven points from 1e9 to 7e9; the vector-length checks compare against this length of 7.
    std::unique_ptr<standin::HostParam> m_Sweep = standin::MakeSweep({1e9, 2e9, 3e9, 4e9, 5e9, 6e9, 7e9});
    TestModel* m_Model = new TestModel;
};

// With a null sweep the model reads its parameters but neither prepares nor keeps the element; a
// second call with a sweep completes the work.
TEST_F(ElectModelTest, WithoutASweepTheModelOnlyFetchesItsParameters)
{
    m_Params.Add(L"R", IKParamDef::Real).Value(5.0);
    ASSERT_EQ(m_Model->Initialize(nullptr, &m_Params, &m_Element), S_OK);
    EXPECT_EQ(m_Model->fetched, 1);
    EXPECT_EQ(m_Model->prepared, 0);
    // Two parameters: the fixture's ID at index 0 and R at index 1.
    EXPECT_EQ(m_Model->GetNumbParams(), 2);
    EXPECT_EQ(m_Model->GetElement(), nullptr);
    // With no sweep the sweep size is 1 by 1.
    EXPECT_EQ(m_Model->GetSweepSize().i, 1);
    EXPECT_EQ(m_Model->GetSweepSize().j, 1);
    EXPECT_EQ(m_Model->GetRealParam(1), 5.0);
    // No reference to the element was taken by the initialisation without a sweep.
    EXPECT_EQ(m_Element.RefCount(), 0);

    ASSERT_EQ(Init(), S_OK);
    EXPECT_EQ(m_Model->prepared, 1);
    EXPECT_EQ(m_Model->GetSweepSize().i, 7);
    EXPECT_EQ(m_Model->GetSweepSize().j, 1);
    // Index 2 on the first axis is the third point, 3e9.
    EXPECT_EQ(m_Model->GetFrequency(KSweepIndex(2, 0)), 3e9);
    EXPECT_STREQ(m_Model->GetElementName(), L"X1");
    EXPECT_STREQ(m_Model->GetElementNameA(), "X1");
}

// One row of the vector-length table: parameter type, value shape and flags, whether the vector
// sits inside a data-model list, and the expected result and posted text.
struct VectorCase {
    const char* label;
    int32_t type;
    int32_t rows;
    int32_t cols;
    int32_t flags;
    bool inDataModel;
    HRESULT result;
    std::wstring message;
};
// Makes gtest print the label instead of the raw bytes of the struct.
void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.label; }

class ElectModelVectorTest : public ElectModelTest, public ::testing::WithParamInterface<VectorCase> {};

// A failed check posts exactly one message and stops Initialize before Prepare; a passed check
// posts nothing and prepares once.
TEST_P(ElectModelVectorTest, LengthsAreCheckedAgainstTheSweep)
{
    const VectorCase& c = GetParam();
    HostParamList inner;
    HostParamList& target = c.inDataModel ? inner : m_Params;
    // rows * cols values, all 1.0; only the shape matters to the check.
    std::vector<double> values(static_cast<size_t>(c.rows * c.cols), 1.0);
    target.Add(L"V", c.type, 15, c.flags).Values(c.rows, c.cols, values);
    // Nesting puts V one level down, inside BLOCK's list.
    if (c.inDataModel) m_Params.Add(L"BLOCK", IKParamDef::DataModel).List(&inner);
    EXPECT_EQ(Init(), c.result);
    if (c.message.empty()) {
        EXPECT_TRUE(m_Element.Posted().empty());
        EXPECT_EQ(m_Model->prepared, 1);
    } else {
        EXPECT_EQ(Posted(), std::vector<std::wstring>{c.message});
        EXPECT_EQ(m_Model->prepared, 0);
    }
}

// Real, Integer and Complex vectors must have length 1 or 7 on the first axis and 1 on the second;
// the 0x2000 flags case passes at length 5, RealVector passes at any shape, and a nested Real
// vector is checked like a top-level one.
INSTANTIATE_TEST_SUITE_P(
    ElectModel, ElectModelVectorTest,
    ::testing::Values(
        VectorCase{"short", IKParamDef::Real, 5, 1, 0, false, E_FAIL,
                   L"The vector length of parameter V (len=5) must match the vector length of _FREQ (len=7)"},
        VectorCase{"free", IKParamDef::Real, 5, 1, 0x2000, false, S_OK, L""},
        VectorCase{"single", IKParamDef::Real, 1, 1, 0, false, S_OK, L""},
        VectorCase{"matching", IKParamDef::Integer, 7, 1, 0, false, S_OK, L""},
        VectorCase{"complexshort", IKParamDef::Complex, 5, 1, 0, false, E_FAIL,
                   L"The vector length of parameter V (len=5) must match the vector length of _FREQ (len=7)"},
        VectorCase{"complexmatching", IKParamDef::Complex, 7, 1, 0, false, S_OK, L""},
        VectorCase{"second", IKParamDef::Real, 1, 2, 0, false, E_FAIL,
                   L"The vector length of parameter V (len=2) must match the vector length of the second sweep (len=1)"},
        VectorCase{"vectortype", IKParamDef::RealVector, 5, 1, 0, false, S_OK, L""},
        VectorCase{"vectortypematching", IKParamDef::RealVector, 7, 1, 0, false, S_OK, L""},
        VectorCase{"vectortypecolumns", IKParamDef::RealVector, 1, 2, 0, false, S_OK, L""},
        VectorCase{"vectortypenested", IKParamDef::RealVector, 3, 1, 0, true, S_OK, L""},
        VectorCase{"nested", IKParamDef::Real, 3, 1, 0, true, E_FAIL,
                   L"The vector length of parameter V (len=3) must match the vector length of _FREQ (len=7)"}),
    [](const auto& info) { return std::string(info.param.label); });

// A data-model list that refers to itself is refused before Prepare, naming the parameter that
// closes the loop.
TEST_F(ElectModelTest, ADataModelListThatHoldsItselfIsRefused)
{
    HostParamList inner;
    inner.Add(L"R", IKParamDef::Real).Value(1.0);
    inner.Add(L"LOOP", IKParamDef::DataModel).List(&inner);
    m_Params.Add(L"BLOCK", IKParamDef::DataModel).List(&inner);
    EXPECT_EQ(Init(), E_FAIL);
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"The data model of parameter LOOP contains itself"});
    EXPECT_EQ(m_Model->prepared, 0);

    // Lists nested deeper than any model file nests them are refused as well.
    std::vector<std::unique_ptr<HostParamList>> chain;
    // chain[0] is empty; each new list holds a data model pointing at the previous one, so after
    // 100 rounds chain.back() is 100 levels deep.
    chain.push_back(std::make_unique<HostParamList>());
    for (int k = 0; k < 100; ++k) {
        auto outer = std::make_unique<HostParamList>();
        outer->Add(L"D" + std::to_wstring(k), IKParamDef::DataModel).List(chain.back().get());
        chain.push_back(std::move(outer));
    }
    HostParamList deep;
    deep.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X1");
    deep.Add(L"TOP", IKParamDef::DataModel).List(chain.back().get());
    // Clears the earlier report so the count below sees only the depth failure.
    m_Element.ClearRecords();
    EXPECT_EQ(m_Model->Initialize(m_Sweep.get(), &deep, &m_Element), E_FAIL);
    ASSERT_EQ(Posted().size(), 1u);
    // Only the fixed part of the text is checked; the rest names the parameter where the limit was
    // reached.
    EXPECT_NE(Posted()[0].find(L"is nested more than 64 deep"), std::wstring::npos) << Posted()[0];
}

TEST_F(ElectModelTest, ASweepWithoutPointsIsRefusedWithAReport)
{
    struct Case {
        const char* label;
        bool failRows;
    };
    // A sweep whose rows cannot be read and a sweep with zero points both produce the same report
    // and E_FAIL, and Prepare is not run.
    for (const Case& c : {Case{"unreadable", true}, Case{"empty", false}}) {
        SCOPED_TRACE(c.label);
        m_Element.ClearRecords();
        // The unreadable case still has one point, so it is the failing row read and not the
        // length that must cause the refusal.
        auto sweep = c.failRows ? standin::MakeSweep({1e9}) : standin::MakeSweep({});
        sweep->FailRows(c.failRows);
        EXPECT_EQ(m_Model->Initialize(sweep.get(), &m_Params, &m_Element), E_FAIL);
        EXPECT_EQ(Posted(), std::vector<std::wstring>{L"The frequency sweep has no points"});
        EXPECT_EQ(m_Model->prepared, 0);
    }
}

// When the list cannot give its count on a first initialisation, the model returns E_UNEXPECTED
// and still reaches the element with a message.
TEST_F(ElectModelTest, AFirstInitialisationThatCannotReadItsParametersTellsTheElement)
{
    m_Params.FailCount(true);
    EXPECT_EQ(Init(), E_UNEXPECTED);
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"Unexpected error"});
}

// A list that claims more entries than any model can need; it hands out none.
class HugeList : public IKEnumParamData {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL Item(int32_t, IKParameterData** out) override
    {
        ++items;
        *out = nullptr;
        return E_FAIL;
    }
    HRESULT QVN_STDCALL Count(int32_t* out) override
    {
        *out = INT32_MAX;
        return S_OK;
    }
    HRESULT QVN_STDCALL ItemEx(int32_t, IKParameterDataEx** out) override
    {
        *out = nullptr;
        return E_FAIL;
    }
    int items = 0;
};

// The model must refuse the count before reading a single item, and the report carries the
// std::bad_alloc text.
TEST_F(ElectModelTest, AParameterCountNoModelCanNeedIsRefusedAsMemoryExhaustion)
{
    HugeList huge;
    // A first successful Initialize gives the model an element to post the refusal to.
    ASSERT_EQ(Init(), S_OK);  // the element is known
    m_Element.ClearRecords();
    EXPECT_EQ(m_Model->Initialize(m_Sweep.get(), &huge, &m_Element), E_FAIL);
    EXPECT_EQ(huge.items, 0);
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"std::bad_alloc"});
}

// A missing ModVersion and a value of 0 both read as INT32_MAX; any other value is taken as given.
TEST_F(ElectModelTest, ModVersionComesFromTheElementsProperties)
{
    struct Case {
        bool offered;
        bool present;
        int32_t value;
        int32_t expected;
    };
    const Case cases[] = {{true, false, 0, 2147483647}, {true, true, 0, 2147483647}, {true, true, 3, 3}};
    for (const Case& c : cases) {
        // Each round resets the property, so an earlier round's value cannot leak into the next.
        m_Element.OfferProperties(c.offered).RemoveProperty("ModVersion");
        if (c.present) m_Element.SetProperty("ModVersion", c.value);
        ASSERT_EQ(Init(), S_OK);
        EXPECT_EQ(m_Model->GetModVersion(), c.expected) << c.value;
    }
    // An element without properties leaves the value as it was.
    m_Element.OfferProperties(false);
    ASSERT_EQ(Init(), S_OK);
    EXPECT_EQ(m_Model->GetModVersion(), 3);
    // A model never given properties reports 0, so the 3 above was kept from the earlier
    // successful reading, not defaulted.
    auto* fresh = new TestModel;
    ASSERT_EQ(fresh->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);
    EXPECT_EQ(fresh->GetModVersion(), 0);
    fresh->Release();
}

// The noise matrix is (T/290)(Y + Y^H)/2; the 1/2 is folded into each case's factor.
TEST_F(ElectModelTest, APassiveModelGivesTheThermalNoiseOfItsYMatrix)
{
    m_Params.Add(L"T", IKParamDef::Real).Value(435.0);
    struct Case {
        double temperature;
        int32_t tempIndex;
        double factor;
    };
    // Factors: 290/290 * 0.5 = 0.5 and 580/290 * 0.5 = 1.0; in the third case tempIndex 1 selects
    // parameter T, so 435/290 * 0.5 is used and the element's 100 is ignored.
    for (const Case& c : {Case{290.0, -1, 0.5}, Case{580.0, -1, 1.0}, Case{100.0, 1, 435.0 * 0.5 / 290.0}}) {
        m_Element.SetTemperature(c.temperature);
        m_Model->tempIndex = c.tempIndex;
        ASSERT_EQ(Init(), S_OK);
        complex** rows = nullptr;
        int32_t size = 0;
        const KSweepIndex point(0, 0);
        ASSERT_EQ(m_Model->GetNoiseMatrix(&point, &rows, &size), S_OK);
        ASSERT_EQ(size, 2);
        for (int r = 1; r <= 2; ++r)
            for (int k = 1; k <= 2; ++k) {
                // Y^H(r,k) is conj(Y(k,r)), hence the sum of real parts and difference of
                // imaginary parts; at 290 K entry (1,2) is ((3 + -5) * 0.5, (-1 - 4) * 0.5) = (-1,
                // -2.5).
                const complex& a = m_Model->y(r, k);
                const complex& b = m_Model->y(k, r);
                // (T / 290)(Y + Y^H) / 2, element by element
                EXPECT_EQ(std::bit_cast<uint64_t>(rows[r][k].real()),
                          std::bit_cast<uint64_t>((a.real() + b.real()) * c.factor));
                EXPECT_EQ(std::bit_cast<uint64_t>(rows[r][k].imag()),
                          std::bit_cast<uint64_t>((a.imag() - b.imag()) * c.factor));
            }
    }
}

// A non-passive model answers S_OK with an all-zero matrix; failures to read the temperature or to
// find any noise source give E_FAIL with a report.
TEST_F(ElectModelTest, NoiseMatrixFailuresAreReportedAndGiveEFail)
{
    ASSERT_EQ(Init(), S_OK);
    complex** rows = nullptr;
    int32_t size = 0;
    const KSweepIndex point(0, 0);

    m_Model->SetPassive(false);
    ASSERT_EQ(m_Model->GetNoiseMatrix(&point, &rows, &size), S_OK);
    ASSERT_EQ(size, 2);
    for (int r = 1; r <= 2; ++r)
        for (int k = 1; k <= 2; ++k) EXPECT_EQ(rows[r][k], complex(0.0, 0.0));

    m_Model->SetPassive(true);
    // With the element's temperature unreadable, the passive path fails and reports it.
    m_Element.SetTemperature(290.0, true);
    EXPECT_EQ(m_Model->GetNoiseMatrix(&point, &rows, &size), E_FAIL);
    // Neither passive nor noiseless takes a different branch, with its own message.
    m_Model->neither = true;  // neither passive nor noiseless, and no noise model of its own
    EXPECT_EQ(m_Model->GetNoiseMatrix(&point, &rows, &size), E_FAIL);
    EXPECT_EQ(Posted(), (std::vector<std::wstring>{L"Cannot get temperature from simulator", L"Error getting noise model"}));

    // An element that offers no settings also leaves the temperature unreadable, after a fresh
    // Initialize.
    m_Element.OfferSettings(false);
    m_Model->neither = false;
    ASSERT_EQ(Init(), S_OK);
    EXPECT_EQ(m_Model->GetNoiseMatrix(&point, &rows, &size), E_FAIL);
    EXPECT_EQ(Posted().back(), L"Cannot get temperature from simulator");
}

// A warning without a code posts once until ResetWarnings; coded warnings post once per code;
// errors post every time.
TEST_F(ElectModelTest, EachWarningCodeIsPostedOnceUntilTheWarningsAreReset)
{
    ASSERT_EQ(Init(), S_OK);
    // "second" is dropped because a warning without a code was already posted.
    m_Model->ReportWarning(L"first");
    m_Model->ReportWarning(L"second");
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"first"});
    EXPECT_EQ(m_Model->ResetWarnings(), S_OK);
    m_Model->ReportWarning(L"third");
    EXPECT_TRUE(m_Model->SendMessage(qvn::kMessageWarning, 5, L"code five"));
    EXPECT_TRUE(m_Model->SendMessage(qvn::kMessageWarning, 5, L"code five again"));
    // Code 40 is out of range: SendMessage still returns true, but the posted text is a range
    // error of kind error and the host records an assertion.
    EXPECT_TRUE(m_Model->SendMessage(qvn::kMessageWarning, 40, L"too far"));
    m_Model->ReportError(L"an error");
    m_Model->ReportError(L"an error");
    EXPECT_EQ(Posted(), (std::vector<std::wstring>{L"first", L"third", L"code five", L"Warning code out of range",
                                                   L"an error", L"an error"}));
    // Index 3 is the "Warning code out of range" entry.
    EXPECT_EQ(m_Element.Posted()[3].kind, qvn::kMessageError);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "code<WarningCount");
    EXPECT_EQ(m_Host.Asserts()[0].kind, "CF");
}

// Without a message service the element's own report calls are used; the repeated warning is
// reported twice on this path.
TEST_F(ElectModelTest, WithoutAMessageServiceTheElementsOwnReportsAreUsed)
{
    m_Element.OfferMessages(false);
    ASSERT_EQ(Init(), S_OK);
    m_Model->ReportWarning(L"w");
    m_Model->ReportWarning(L"w");
    m_Model->ReportError(L"e");
    m_Model->ReportFatalError(L"f");
    const auto& r = m_Element.Reports();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].warning && r[1].warning);
    EXPECT_FALSE(r[2].warning || r[2].fatal);
    EXPECT_TRUE(r[3].fatal);
    EXPECT_TRUE(m_Element.Posted().empty());
}

// A KFatalErrorExcept from Prepare first prompts the user through the host, then reaches the
// element as a fatal report, and Initialize returns E_FAIL.
TEST_F(ElectModelTest, AHostFatalErrorIsPromptedThenReportedAsFatal)
{
    m_Element.OfferMessages(false);
    m_Model->fatalInPrepare = true;
    EXPECT_EQ(Init(), E_FAIL);
    ASSERT_EQ(m_Host.UserMessages().size(), 1u);
    EXPECT_EQ(m_Host.UserMessages()[0].text,
              L"Fatal Error\n\nHost lost the sweep while initializing the model\n\nPress Cancel to Abort");
    ASSERT_EQ(m_Element.Reports().size(), 1u);
    EXPECT_EQ(m_Element.Reports()[0].text, L"Host lost the sweep while initializing the model");
    EXPECT_TRUE(m_Element.Reports()[0].fatal);
}

// The extraction interface is the same object seen through its IKExtract_ModelEx base, sharing the
// model's one reference count.
TEST_F(ElectModelTest, ExtractionInterfaceAnswersLevelsAndSharesTheReferenceCount)
{
    IKExtract_Model* extract = nullptr;
    ASSERT_EQ(m_Model->QueryInterface(qvn::kIID_IKExtract_Model, reinterpret_cast<void**>(&extract)), S_OK);
    EXPECT_EQ(static_cast<void*>(extract), static_cast<void*>(static_cast<IKExtract_ModelEx*>(m_Model)));
    // 1 is left because QueryInterface added a reference on top of the constructor's.
    EXPECT_EQ(extract->Release(), 1u);
    EXPECT_EQ(extract->CanExtract(), S_FALSE);
    // The base model writes nothing, but keeps the callback until it is replaced or the model
    // goes; without a builder it refuses before it keeps anything.
    standin::RecordingBuilder builder;
    standin::CountedObject callback;
    // A null builder is refused with E_POINTER before the callback gets any reference.
    EXPECT_EQ(extract->ExtractModel(nullptr, 0, &callback), E_POINTER);
    EXPECT_EQ(callback.RefCount(), 0);
    EXPECT_EQ(extract->ExtractModel(&builder, 0, nullptr), S_OK);
    EXPECT_TRUE(builder.Log().empty());

    const char* name = "unchanged";
    // Out-of-range levels return S_OK and leave the caller's pointer untouched.
    for (int32_t level : {5, -1}) {
        EXPECT_EQ(extract->GetLevelName(level, &name), S_OK);
        EXPECT_STREQ(name, "unchanged");
    }
    EXPECT_EQ(extract->GetLevelName(2, &name), S_OK);
    EXPECT_STREQ(name, "Level 2: 2nd order (lump./dist.)");
    // out starts non-null so the test can see the refusal write null into it.
    void* out = &out;
    EXPECT_EQ(m_Model->QueryInterface(qvn::kIID_IKNLAgregateModel, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // This successful query adds a reference, released below so TearDown's Release balances.
    EXPECT_EQ(m_Model->QueryInterface(qvn::kIID_IKElectModel2, &out), S_OK);
    m_Model->Release();
}

// Entry 2 (B) reads as missing; A at 1 and C at 3 stay reachable.
TEST_F(ElectModelTest, MissingParametersThrowTheirGettersTexts)
{
    m_Params.Add(L"A", IKParamDef::Real).Value(1.0);
    m_Params.Add(L"B", IKParamDef::Real).Value(2.0);
    m_Params.Add(L"C", IKParamDef::Integer).Value(3.0);
    GappyList list(m_Params, 2);
    ASSERT_EQ(m_Model->Initialize(m_Sweep.get(), &list, &m_Element), S_OK);

    auto what = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    };
    // The real and integer getters throw different texts for the same missing entry.
    EXPECT_EQ(what([&] { m_Model->GetRealParam(2, KSweepIndex(0, 0)); }), "Parameter evaluation failed");
    EXPECT_EQ(what([&] { m_Model->GetIntParam(2, KSweepIndex(0, 0)); }), "Parameter evaluation error");
    EXPECT_EQ(m_Model->GetIntParam(3), 3);
    EXPECT_EQ(m_Model->GetParamByIndex(2), nullptr);
    // GetParamByIndex reports the index one-based: index 2 is "number 3".
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"Parameter number 3 not found for element X1"});

    // An index outside the list is a failed check and reads nothing.
    EXPECT_EQ(what([&] { m_Model->GetRealParam(9, KSweepIndex(0, 0)); }), "Parameter evaluation failed");
    // The missing entry was also reported, and skipped, when its length was checked.
    ASSERT_EQ(m_Host.Asserts().size(), 2u);
    // The "param" assertion came from the length check that met the null entry; the range
    // assertion comes from index 9 against four parameters.
    EXPECT_EQ(m_Host.Asserts()[0].text, "param");
    EXPECT_EQ(m_Host.Asserts()[1].text, "param>=0 && param < m_nParams");
    EXPECT_EQ(m_Host.Asserts()[1].kind, "PF");
}

// R at 1, N at 2, Z at 3, G at 4 and S at 5; values equal to the largest finite double or
// INT32_MAX count as default, and a complex or ordinary value never does.
TEST_F(ElectModelTest, DefaultAndConstantParametersAreRecognised)
{
    m_Params.Add(L"R", IKParamDef::Real).Value(1.7976931348623157e308);
    m_Params.Add(L"N", IKParamDef::Integer).Value(2147483647.0);
    m_Params.Add(L"Z", IKParamDef::Complex).Complexes(1, 1, {{1.7976931348623157e308, 1.7976931348623157e308}});
    m_Params.Add(L"G", IKParamDef::Real).Value(1.0);
    // S has no value yet; its vector is set after Init and read through the same object, so each
    // assertion sees the latest values.
    auto& steps = m_Params.Add(L"S", IKParamDef::Real);
    ASSERT_EQ(Init(), S_OK);
    const KSweepIndex first(0, 0);
    EXPECT_TRUE(m_Model->IsDefaultParam(1, first));
    EXPECT_TRUE(m_Model->IsDefaultParam(2, first));
    EXPECT_FALSE(m_Model->IsDefaultParam(3, first));  // a complex value never counts as default
    EXPECT_FALSE(m_Model->IsDefaultParam(4, first));

    steps.Vector({1, 1, 2, 2, 2, 2, 2});
    EXPECT_FALSE(m_Model->IsParamConstant(qvn::KParamAccess(&steps)));
    steps.Vector({1, 1, 1, 1, 1, 1, 1});
    EXPECT_TRUE(m_Model->IsParamConstant(qvn::KParamAccess(&steps)));

    // Fills one value per sweep point, seven here.
    std::vector<double> values;
    m_Model->GetRealParam(5, first, values);
    EXPECT_EQ(values, (std::vector<double>(7, 1.0)));
}

// Lower and upper limits allow a tolerance of about one unit in the last place; beyond it a check
// throws, or in warning mode posts once per code.
TEST_F(ElectModelTest, RangeChecksThrowOrWarnWithTheirTexts)
{
    ASSERT_EQ(Init(), S_OK);
    auto thrown = [&](auto&& f) -> std::string {
        try {
            f();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    };
    const double huge = 1.7976931348623157e308;
    EXPECT_EQ(thrown([&] { m_Model->CheckRange("R", 0.5, 1.0, huge, false, 0, 0); }), "R=0.5, must be >= 1");
    // 1.0000000000000002 is 1 + 2^-52 and passes; the next value above it fails, and the text
    // shows it rounded to 1.
    EXPECT_EQ(thrown([&] { m_Model->CheckRange("R", 1.0000000000000002, 0.0, 1.0, false, 0, 0); }), "");
    EXPECT_EQ(thrown([&] { m_Model->CheckRange("R", 1.0000000000000004, 0.0, 1.0, false, 0, 0); }),
              "R=1, must be <= 1");
    // With both limits at the largest double even -huge passes, so such limits are not enforced.
    EXPECT_EQ(thrown([&] { m_Model->CheckRange("R", -huge, huge, huge, false, 0, 0); }), "");
    // Negative limits: a value equal to the limit passes, one beyond the tolerance fails.
    EXPECT_EQ(thrown([&] { m_Model->CheckRange("V", -1.0, -1.0, huge, false, 0, 0); }), "");
    EXPECT_EQ(thrown([&] { m_Model->CheckRange("V", -1.0000000000000002, -1.0, huge, false, 0, 0); }), "");
    EXPECT_EQ(thrown([&] { m_Model->CheckRange("V", -1.0000000000000004, -1.0, huge, false, 0, 0); }),
              "V=-1, must be >= -1");
    EXPECT_EQ(thrown([&] { m_Model->CheckRange("V", -2.0, -3.0, -2.0, false, 0, 0); }), "");
    EXPECT_EQ(thrown([&] { m_Model->CheckRange("V", -1.9999999999999993, -3.0, -2.0, false, 0, 0); }),
              "V=-2, must be <= -2");
    // Zero fails the positive check; the text uses ">" rather than ">=".
    EXPECT_EQ(thrown([&] { m_Model->CheckPositive("L", 0.0, 0); }), "L=0, must be > 0");

    // Warning mode posts instead of throwing and says "recommended"; the second call shares code 3
    // and is not posted.
    m_Model->CheckRange("R", 0.5, 1.0, huge, true, 3, 0);
    m_Model->CheckRange("R", 0.25, 1.0, huge, true, 3, 0);
    EXPECT_EQ(Posted(), std::vector<std::wstring>{L"R=0.5, recommended >= 1"});

    // With the host's unit display the values are shown in the user's unit.
    m_Element.OfferUnitDisplay(true).SetUnitDisplay(3, 1e-3, "kOhm");
    EXPECT_STREQ(m_Model->FormatRange("must be >=", "R", 500.0, 1000.0, 3), "R=0.5kOhm, must be >= 1kOhm");
}

// The port name is element name and ID joined by a dot, except that an element named PORT3 with P
// = 4 gives PORT_4, so the number comes from P.
TEST_F(ElectModelTest, PortNamesFollowTheElementAndItsID)
{
    ASSERT_EQ(Init(), S_OK);
    EXPECT_STREQ(m_Model->GetPortName(), "X1.X1");
    standin::HostElement port(L"PORT3");
    HostParamList params;
    params.Add(L"P", IKParamDef::Integer).Value(4.0);
    ASSERT_EQ(m_Model->Initialize(m_Sweep.get(), &params, &port), S_OK);
    EXPECT_STREQ(m_Model->GetPortName(), "PORT_4");
    // Re-initialising with the fixture's element makes the model drop the local port before it
    // goes out of scope.
    ASSERT_EQ(Init(), S_OK);  // the model lets go of the local element
}

// A model that keeps its parameters from index 10 on in the model block at its parameter 1.
class BlockModel : public TestModel {
public:
    // Indices below 10 map to themselves; 10 and on are read from the data model at parameter 1,
    // shifted down by 10, so 10 is IS and 11 is NF.
    int32_t MapModelParameter(int32_t index, bool* inBlock, int32_t* blockIndex) override
    {
        if (index < 10) return index;
        *inBlock = true;
        *blockIndex = 1;
        return index - 10;
    }
};

TEST_F(ElectModelTest, MappedParametersAreReadFromTheirModelBlock)
{
    HostParamList block;
    block.Add(L"IS", IKParamDef::Real).Value(1e-14);
    block.Add(L"NF", IKParamDef::Integer).Value(3.0);
    m_Params.Add(L"MODEL", IKParamDef::DataModel).List(&block);
    auto* model = new BlockModel;
    model->SetMappedParams(true);
    // SetMappedParams must come before Initialize for the mapping to take effect here.
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);
    EXPECT_EQ(model->GetRealParam(10, KSweepIndex(0, 0)), 1e-14);
    EXPECT_EQ(model->GetIntParam(11, KSweepIndex(0, 0)), 3);
    // Passing the top list directly makes the model find the block itself, and NF's integer 3
    // reads as the real 3.0.
    EXPECT_EQ(model->GetRealParam(11, &m_Params), 3.0);
    // With the second argument true, GetParam returns the block's own entry, not the top-level
    // one.
    EXPECT_EQ(model->GetParam(10, true), &block[0]);

    // A block parameter that is no data model cannot hold the block.
    HostParamList plain;
    plain.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X2");
    plain.Add(L"MODEL", IKParamDef::Real).Value(1.0);
    IKParameterData* out = nullptr;
    try {
        // Parameter 1 of this list, MODEL, is a Real, so the block cannot be reached and a
        // runtime_error is thrown.
        model->GetModelBlock(10, &plain, &out);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed accessing model block name.");
    }
    model->Release();

    // The base class has no mapping of its own.
    m_Model->SetMappedParams(true);
    // The base model's MapModelParameter only asserts, without a kind, when mapping is switched
    // on.
    ASSERT_EQ(Init(), S_OK);
    m_Model->GetParam(0, true);
    ASSERT_FALSE(m_Host.Asserts().empty());
    EXPECT_EQ(m_Host.Asserts().back().text, "Must implement MapModelParameter");
    EXPECT_FALSE(m_Host.Asserts().back().hasKind);
}

}  // namespace
