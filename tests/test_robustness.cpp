// What the host can do to the library besides using it well, seen through its interfaces on a
// device model of the product: null out-pointers, a report operation that throws and host
// callbacks that throw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host_exceptions.h"
#include "model_fixture.h"

namespace {

using modeltest::ModelHostTest;

// One operation called with a null pointer where it writes its answer (or reads its input).
struct NullCase {
    // Prefixed with "block " or "diode " when the case comes from a component, and shown through
    // SCOPED_TRACE so a failing expectation names the operation.
    std::string label;
    // Makes exactly one call and hands back its HRESULT, which each test compares with the answer
    // it expects (E_POINTER or E_FAIL here).
    std::function<HRESULT()> call;
};

// Each test calls Build first. The pointer fields start null, so TearDown's release loop and its
// model check are skipped for anything Build never obtained.
class RobustnessTest : public ModelHostTest {
protected:
    // BMX01 built and initialised, with its interfaces and the two kinds of its components.
    void Build()
    {
        // The record for "BMX01" is fetched before the model is created under the same name.
        m_Record = Record("BMX01");
        ASSERT_NE(m_Record, nullptr);
        m_Model = Create("BMX01");
        ASSERT_NE(m_Model, nullptr);
        m_Aggregate = standin::Query<IKNLAgregateModelEx4>(m_Model, qvn::kIID_IKNLAgregateModelEx4);
        m_Extract = standin::Query<IKExtract_ModelEx>(m_Model, qvn::kIID_IKExtract_ModelEx);
        m_Flags = standin::Query<IKLNLAgregateModel>(m_Model, qvn::kIID_IKLNLAgregateModel);
        m_Report = standin::Query<IKReportOpPoint>(m_Model, qvn::kIID_IKReportOpPoint);
        m_Shell = standin::Query<IKQuerryShell>(m_Model, qvn::kIID_IKQuerryShell);
        ASSERT_TRUE(m_Aggregate && m_Extract && m_Flags && m_Report && m_Shell);
        // The structure is set up with m_Params before Initialize receives the two-point sweep,
        // the same params and the element.
        ASSERT_EQ(m_Aggregate->InitStructure(&m_Params), S_OK);
        ASSERT_EQ(m_Model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);
        IKModelComponent* c = nullptr;
        // The walk ends on the first answer other than S_OK or on a null component. If two
        // top-level components share a name, the later one is kept.
        while (m_Aggregate->GetNextTopLevel(&c) == S_OK && c) {
            const std::wstring name = standin::ComponentName(c);
            if (name == L"SUBCKT") m_Block = c;
            if (name == L"SDIODE") m_Diode = c;
        }
        // Both components must exist, because every component test runs on each of them.
        ASSERT_TRUE(m_Block && m_Diode);
    }
    void TearDown() override
    {
        // The five queried interfaces are released before the model, so that the model's own
        // Release, which must return 0, is the last one.
        for (IUnknown* i : std::initializer_list<IUnknown*>{m_Aggregate, m_Extract, m_Flags, m_Report, m_Shell})
            if (i) i->Release();
        if (m_Model) {
            EXPECT_EQ(m_Model->Release(), 0u);
        }
        // Once the model is gone, no leaf model may still be referenced and the element's count
        // must be back to 0.
        EXPECT_EQ(m_Leaves.Referenced(), 0);
        EXPECT_EQ(m_Element.RefCount(), 0);
        ModelHostTest::TearDown();
    }

    // Builds the 14 per-component cases. GetParamList is reached through a static_cast of c to
    // IKModelComponentEx3.
    static std::vector<NullCase> ComponentCases(IKModelComponent* c)
    {
        // Each lambda gets its own copy of value. The AssignNumbers lambda is mutable, so it
        // passes the address of its own copy for the two non-null arguments.
        int32_t value = 0;
        auto* ex = static_cast<IKModelComponentEx3*>(c);
        return {
            {"QueryInterface", [=] { return c->QueryInterface(qvn::kIID_IKModelComponentEx, nullptr); }},
            {"GetNode", [=] { return c->GetNode(0, nullptr); }},
            {"GetNumbNodes", [=] { return c->GetNumbNodes(nullptr); }},
            {"GetName", [=] { return c->GetName(nullptr); }},
            {"GetModel", [=] { return c->GetModel(nullptr); }},
            {"GetElementType", [=] { return c->GetElementType(nullptr); }},
            {"GetNumbBranches", [=] { return c->GetNumbBranches(nullptr); }},
            {"GetNext", [=] { return c->GetNext(nullptr); }},
            {"GetNLAggregate", [=] { return c->GetNLAggregate(nullptr); }},
            {"AssignNumbers nodes", [=]() mutable { return c->AssignNumbers(nullptr, &value, &value); }},
            {"SetNodes", [=] { return c->SetNodes(nullptr, true); }},
            {"AreNodesSet", [=] { return c->AreNodesSet(nullptr); }},
            {"GetScale", [=] { return c->GetScale(nullptr); }},
            {"GetParamList", [=] { return ex->GetParamList(nullptr); }},
        };
    }

    IKElementRecord3* m_Record = nullptr;
    IKElectModel* m_Model = nullptr;
    IKNLAgregateModelEx4* m_Aggregate = nullptr;
    IKExtract_ModelEx* m_Extract = nullptr;
    IKLNLAgregateModel* m_Flags = nullptr;
    IKReportOpPoint* m_Report = nullptr;
    IKQuerryShell* m_Shell = nullptr;
    // Found by name during the top-level walk in Build and not queried for, so TearDown does not
    // release them.
    IKModelComponent* m_Block = nullptr;
    IKModelComponent* m_Diode = nullptr;
    // A sweep of two points, 1e9 and 2e9, passed to every Initialize call.
    std::unique_ptr<standin::HostParam> m_Sweep = standin::MakeSweep({1e9, 2e9});
};

// Every null out-pointer on the record, the model's interfaces and both components must be
// answered with E_POINTER, without a model posting anything.
TEST_F(RobustnessTest, EveryNullOutPointerIsAnsweredWithEPointer)
{
    Build();
    // Local copies let the [=] lambdas hold the pointers themselves rather than reaching them
    // through the fixture.
    IKElementRecord3* r = m_Record;
    IKElectModel* model = m_Model;
    IKExtract_ModelEx* extract = m_Extract;
    IKNLAgregateModelEx4* aggregate = m_Aggregate;
    IKLNLAgregateModel* flags = m_Flags;
    // A sentinel of -7 lets the checks after the loop prove that no call wrote through the half of
    // a pair that was given.
    int32_t first = -7;
    int32_t second = -7;
    // Sweep point (0, 0), passed by address to both matrix calls.
    const KSweepIndex point(0, 0);
    qvn::complex** rows = nullptr;
    int32_t size = -7;
    std::vector<NullCase> cases = {
        // The record.
        {"record QueryInterface", [=] { return r->QueryInterface(qvn::kIID_IKElementRecord, nullptr); }},
        {"CreateInstance", [=] { return r->CreateInstance(nullptr, qvn::kIID_IKElectModel, nullptr); }},
        {"GetElementType", [=] { return r->GetElementType(nullptr); }},
        {"GetNumbNodes", [=] { return r->GetNumbNodes(nullptr); }},
        {"GetName", [=] { return r->GetName(nullptr); }},
        {"GetCategory", [=] { return r->GetCategory(0, nullptr); }},
        {"GetSymbolName", [=] { return r->GetSymbolName(nullptr); }},
        {"GetDescription", [=] { return r->GetDescription(nullptr); }},
        {"GetAuxPair second", [&] { return r->GetAuxPair(&first, nullptr); }},
        {"GetAuxPair first", [&] { return r->GetAuxPair(nullptr, &second); }},
        {"GetNumbParamDefs", [=] { return r->GetNumbParamDefs(nullptr); }},
        {"GetParamDef", [=] { return r->GetParamDef(0, nullptr); }},
        {"GetCategoryDepth", [=] { return r->GetCategoryDepth(nullptr); }},
        {"IsSameCategory", [=] { return r->IsSameCategory(nullptr); }},
        {"IsCategoryBefore", [=] { return r->IsCategoryBefore(nullptr); }},
        {"GetNumbInternalNames", [=] { return r->GetNumbInternalNames(nullptr); }},
        {"GetInternalName", [=] { return r->GetInternalName(1, nullptr); }},
        {"GetAuxValue", [=] { return r->GetAuxValue(nullptr); }},
        {"GetAuxKind", [=] { return r->GetAuxKind(nullptr); }},
        {"GetVendor", [=] { return r->GetVendor(nullptr); }},
        {"GetElementFlags", [=] { return r->GetElementFlags(nullptr); }},
        {"SetName", [=] { return r->SetName(nullptr); }},
        {"GetTag", [=] { return r->GetTag(nullptr); }},
        {"SetTag", [=] { return r->SetTag(nullptr); }},
        {"GetDelegateObject", [=] { return r->GetDelegateObject(nullptr); }},
        {"GetComment", [=] { return r->GetComment(nullptr); }},
        {"GetNumbOpPoints", [=] { return r->GetNumbOpPoints(nullptr); }},
        {"GetOpPointName", [=] { return r->GetOpPointName(0, nullptr); }},
        {"GetOpPointValue", [=] { return r->GetOpPointValue(0, nullptr); }},
        {"GetOpPointFlags", [=] { return r->GetOpPointFlags(0, nullptr); }},
        // The model and its further interfaces.
        {"model QueryInterface", [=] { return model->QueryInterface(qvn::kIID_IKElectModel, nullptr); }},
        {"GetYMatrix rows", [&] { return model->GetYMatrix(&point, nullptr, &size); }},
        {"GetYMatrix size", [&] { return model->GetYMatrix(&point, &rows, nullptr); }},
        {"GetNoiseMatrix rows", [&] { return model->GetNoiseMatrix(&point, nullptr, &size); }},
        {"GetNoiseMatrix size", [&] { return model->GetNoiseMatrix(&point, &rows, nullptr); }},
        {"GetNumbLevels", [=] { return extract->GetNumbLevels(nullptr); }},
        {"GetLevelName", [=] { return extract->GetLevelName(1, nullptr); }},
        {"GetNumbBranches", [=] { return aggregate->GetNumbBranches(nullptr); }},
        {"GetNextComponent", [=] { return aggregate->GetNextComponent(nullptr); }},
        {"GetNextTopLevel", [=] { return aggregate->GetNextTopLevel(nullptr); }},
        {"GetFlag", [=] { return flags->GetFlag(0, nullptr); }},
    };
    // kind is a C string and c.label a std::string, so kind + c.label builds labels such as "block
    // GetNode". This adds 2 × 14 = 28 cases.
    for (auto [kind, component] : {std::pair{"block ", m_Block}, std::pair{"diode ", m_Diode}})
        for (NullCase& c : ComponentCases(component)) cases.push_back({kind + c.label, c.call});

    for (const NullCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Records are cleared before each case, so the checks below see only that one call.
        m_Host.ClearRecords();
        m_Element.ClearRecords();
        EXPECT_EQ(c.call(), E_POINTER);
        // Only the interfaces' own query check reports; no model posts anything.
        EXPECT_TRUE(m_Element.Posted().empty());
        // A case may raise at most one host report, and its text must be "ppvObject".
        EXPECT_LE(m_Host.Asserts().size(), 1u);
        if (!m_Host.Asserts().empty()) {
            EXPECT_EQ(m_Host.Asserts()[0].text, "ppvObject");
        }
    }
    // The other half of a pair and the matrix outputs were left as they were.
    EXPECT_EQ(first, -7);
    EXPECT_EQ(second, -7);
    // rows and size were given to the matrix calls only as the non-null half.
    EXPECT_EQ(rows, nullptr);
    EXPECT_EQ(size, -7);
    // A guard on the table itself: 41 record and model cases plus 28 component cases makes 69.
    EXPECT_EQ(cases.size(), 41u + 2 * 14u);
}

// An operation answers as it always does when an argument it does not use is null; only a
// pointer that it writes through (or reads) is refused.
TEST_F(RobustnessTest, ArgumentsAComponentDoesNotUseMayBeNull)
{
    Build();
    // Each case carries a separate expected answer for the data block and for the diode, since the
    // two components answer some operations differently.
    struct UnusedCase {
        std::string label;
        std::function<HRESULT(IKModelComponent*)> call;
        HRESULT block;  // the data block
        HRESULT diode;  // a leaf that could hold a nested model
    };
    // 64 numbers, 1 to 64, so either component can take as many as it needs.
    std::vector<int32_t> numbers(64);  // more than either component has
    for (size_t k = 0; k < numbers.size(); ++k) numbers[k] = int32_t(k) + 1;
    int32_t* nodes = numbers.data();
    int32_t value = -7;
    const UnusedCase cases[] = {
        {"GetBranch", [](IKModelComponent* c) { return c->GetBranch(1, nullptr); }, E_NOTIMPL, E_FAIL},
        {"GetInitDcGuess", [](IKModelComponent* c) { return c->GetInitDcGuess(nullptr); }, E_NOTIMPL, E_FAIL},
        {"GetControlModel", [](IKModelComponent* c) { return c->GetControlModel(nullptr); }, E_POINTER, E_FAIL},
        {"AssignNumbers next", [&](IKModelComponent* c) { return c->AssignNumbers(nodes, nullptr, &value); }, S_OK,
         S_OK},
        {"AssignNumbers branch", [&](IKModelComponent* c) { return c->AssignNumbers(nodes, &value, nullptr); }, S_OK,
         S_OK},
        {"AssignNumbers both", [&](IKModelComponent* c) { return c->AssignNumbers(nodes, nullptr, nullptr); }, S_OK,
         S_OK},
        {"NumberNested all",
         [](IKModelComponent* c) { return c->NumberNested(nullptr, nullptr, nullptr, nullptr); }, S_OK, S_OK},
        {"NumberNested branch", [&](IKModelComponent* c) { return c->NumberNested(nodes, nodes, &value, nullptr); },
         S_OK, S_OK},
    };
    // Each of the eight cases runs on both components, making 16 calls, and none may raise a host
    // report.
    for (const UnusedCase& c : cases) {
        for (auto [component, expected] : {std::pair{m_Block, c.block}, std::pair{m_Diode, c.diode}}) {
            // The trace label adds " block" or " diode" to the case name, so a failure shows which
            // component it came from.
            SCOPED_TRACE(c.label + (component == m_Block ? " block" : " diode"));
            m_Host.ClearRecords();
            EXPECT_EQ(c.call(component), expected);
            EXPECT_TRUE(m_Host.Asserts().empty());
        }
    }
    EXPECT_EQ(value, -7);  // not used, so not written
    // The numbers were taken, as with every argument given.
    for (IKModelComponent* component : {m_Block, m_Diode}) {
        // Each component must have taken a prefix of the numbers it was given. For example, with
        // three nodes it holds {1, 2, 3}.
        const std::vector<int32_t> taken = standin::ComponentNodes(component);
        ASSERT_LE(taken.size(), numbers.size());
        EXPECT_EQ(taken, std::vector<int32_t>(numbers.begin(), numbers.begin() + std::ptrdiff_t(taken.size())));
        bool set = false;
        // AreNodesSet must answer S_OK with true, so the node numbers count as set even though
        // some of the calls had null arguments.
        EXPECT_EQ(component->AreNodesSet(&set), S_OK);
        EXPECT_TRUE(set);
    }
    EXPECT_TRUE(m_Element.Posted().empty());
}

// When the host's report operation throws, each call must still answer E_FAIL, with exactly one
// report recorded and no output written.
TEST_F(RobustnessTest, AReportOperationThatThrowsDoesNotCrossTheInterfaces)
{
    // Skipped where a host exception cannot reach the library.
    SKIP_UNLESS_HOST_EXCEPTIONS_REACH_THE_LIBRARY();
    Build();
    // From here on, every report the library makes to the host throws after it is recorded.
    m_Host.SetReportAssertThrows(true);
    // Sentinels checked at the end. None of them may change when the call fails.
    const wchar_t* text = L"untouched";
    int32_t value = -7;
    IKParamDef* def = nullptr;
    // Every case either passes a null query pointer or uses an index that the calls reject, such
    // as -1, 6, 1 << 20 (1048576) or 99.
    const NullCase cases[] = {
        {"record QueryInterface", [&] { return m_Record->QueryInterface(qvn::kIID_IKElementRecord, nullptr); }},
        {"GetParamDef", [&] { return m_Record->GetParamDef(-1, &def); }},
        {"GetInternalName", [&] { return m_Record->GetInternalName(0, &text); }},
        {"GetCategory", [&] { return m_Record->GetCategory(6, &text); }},
        {"GetOpPointName", [&] { return m_Record->GetOpPointName(1 << 20, &text); }},
        {"GetOpPointValue", [&] { return m_Record->GetOpPointValue(-1, &value); }},
        {"GetOpPointFlags", [&] { return m_Record->GetOpPointFlags(-1, &value); }},
        {"component QueryInterface", [&] { return m_Diode->QueryInterface(qvn::kIID_IKModelComponentEx, nullptr); }},
        {"GetNode", [&] { return m_Diode->GetNode(99, &value); }},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(c.label);
        m_Host.ClearRecords();
        // E_FAIL instead of the usual answer shows the host's exception was caught inside the
        // interface.
        EXPECT_EQ(c.call(), E_FAIL);
        EXPECT_EQ(m_Host.Asserts().size(), 1u);  // the report reached the host before it threw
    }
    EXPECT_EQ(def, nullptr);
    EXPECT_STREQ(text, L"untouched");
    EXPECT_EQ(value, -7);
    // Switched back before TearDown releases the interfaces.
    m_Host.SetReportAssertThrows(false);
}

// Host callbacks that throw must leave reference counts unchanged, and the failure must come back
// as E_FAIL with at most one posted message.
TEST_F(RobustnessTest, HostCallbacksThatThrowLeakNoReferenceAndStayInside)
{
    SKIP_UNLESS_HOST_EXCEPTIONS_REACH_THE_LIBRARY();
    Build();
    // The sub-elements' models throw from their operating-point prefix and their shell query.
    for (standin::LeafModel* leaf : m_Leaves.OfElement(L"SDIODE")) leaf->SetThrowing(true);
    // The SDIODE leaves now throw, so both calls must fail with E_FAIL rather than let the
    // exception out.
    EXPECT_EQ(m_Report->SetOpPointPrefix("X1"), E_FAIL);
    EXPECT_EQ(m_Shell->QueryShell(), E_FAIL);
    // Each leaf's count stays at 1, so the exceptions neither leaked nor dropped a reference.
    for (standin::LeafModel* leaf : m_Leaves.OfElement(L"SDIODE")) EXPECT_EQ(leaf->RefCount(), 1);

    // The element's properties throw the host's fatal error during the initialisation.
    m_Element.ClearRecords();
    m_Element.ThrowOnProperty(true);
    // The count is taken before the failing Initialize. Anything the model still holds from
    // Build's initialisation is part of it.
    const int32_t held = m_Element.RefCount();  // the settings the model keeps from before
    EXPECT_EQ(m_Model->Initialize(m_Sweep.get(), &m_Params, &m_Element), E_FAIL);
    // A failed Initialize must leave the element's count where it was, with no extra reference
    // kept.
    EXPECT_EQ(m_Element.RefCount(), held);
    // The host's fatal error turns into exactly one posted message with a fixed text.
    ASSERT_EQ(m_Element.Posted().size(), 1u);
    EXPECT_EQ(m_Element.Posted()[0].text, L"The element lost its properties while initializing the model");
    // Reset so that TearDown's release of the model meets an element that no longer throws.
    m_Element.ThrowOnProperty(false);
}

}  // namespace
