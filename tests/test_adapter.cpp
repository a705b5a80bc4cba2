// The element a linear aggregate gives its components' models: queries reach the aggregate's
// own element, reports go to the aggregate model. And the component that carries its own
// parameter list as one data-model parameter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/adapter.h"
#include "framework/lnaggregate.h"
#include "host_element.h"
#include "host_params.h"
#include "standin.h"

namespace {

using qvn::KElectModAdapter;

class EmptyAggregate : public qvn::KAgregateModel {
public:
    EmptyAggregate() : KAgregateModel(2, 2, true) { AddRef(); }
    const char* GetCacheClassName() override { return "EmptyAggregate"; }
    void SetComponentParameters(const KSweepIndex&) override {}
};

class AdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Params.Add(L"ID", IKParamDef::ElementName, 16).Text(L"A1");
        // Initialising the owner over the one-point sweep is what hands its adapter the owner's
        // element, so every later query through the owner's adapter answers for A1; the records
        // are cleared afterwards so each test sees only its own posts.
        ASSERT_EQ(m_Owner.Initialize(m_Sweep.get(), &m_Params, &m_OwnerElement), S_OK);
        m_OwnerElement.ClearRecords();
    }
    // Only the texts of the messages the owner's element received, in arrival order.
    std::vector<std::wstring> Posted() const
    {
        std::vector<std::wstring> texts;
        for (const auto& p : m_OwnerElement.Posted()) texts.push_back(p.text);
        return texts;
    }
    // The host is declared first, so it is built before the aggregate and destroyed after it.
    standin::Host m_Host;
    standin::HostParamList m_Params;
    std::unique_ptr<standin::HostParam> m_Sweep = standin::MakeSweep({1e9});
    standin::HostElement m_OwnerElement{L"A1"};
    EmptyAggregate m_Owner;
};

TEST_F(AdapterTest, WithoutAnElementQueriesFailButReportsReachTheOwner)
{
    // SetElement is never called, so this adapter has no element of its own.
    KElectModAdapter adapter(&m_Owner);
    const wchar_t* name = nullptr;
    void* out = nullptr;
    double value = 0.0;
    EXPECT_EQ(adapter.GetName(&name), E_FAIL);
    EXPECT_EQ(adapter.IsDirty(), E_FAIL);
    EXPECT_EQ(adapter.ShouldCache(), E_FAIL);
    EXPECT_EQ(adapter.GetValue(&value), E_FAIL);
    EXPECT_EQ(adapter.QueryInterface(qvn::kIID_IUnknown, &out), E_FAIL);
    // With no element, reference counting answers 0 rather than failing.
    EXPECT_EQ(adapter.AddRef(), 0u);
    EXPECT_EQ(adapter.Release(), 0u);
    EXPECT_EQ(adapter.ReportWarning(L"a warning"), S_OK);
    EXPECT_EQ(adapter.ReportError(L"an error", false), S_OK);
    // Both reports arrive at the owner's element even though the adapter has no element.
    EXPECT_EQ(Posted(), (std::vector<std::wstring>{L"a warning", L"an error"}));
}

TEST_F(AdapterTest, TheElementIsAskedUntilTheAdapterIsReleased)
{
    standin::HostElement element(L"C7");
    KElectModAdapter adapter(&m_Owner);
    adapter.SetElement(&element);
    const wchar_t* name = nullptr;
    ASSERT_EQ(adapter.GetName(&name), S_OK);
    EXPECT_EQ(std::wstring(name), L"C7");
    // The adapter's AddRef is passed on to the element, so the element's own count rises to 1.
    EXPECT_EQ(adapter.AddRef(), 1u);
    EXPECT_EQ(element.RefCount(), 1);
    // The Release that brings the count to zero also drops the adapter's element pointer.
    EXPECT_EQ(adapter.Release(), 0u);
    EXPECT_EQ(adapter.Element(), nullptr);  // forgotten until the next preparation
    EXPECT_EQ(adapter.GetName(&name), E_FAIL);
    EXPECT_EQ(adapter.ReportWarning(L"still the owner's"), S_OK);
    EXPECT_EQ(Posted(), (std::vector<std::wstring>{L"still the owner's"}));
    // Element C7 never received a report; warnings always go to the owner.
    EXPECT_TRUE(element.Posted().empty());
}

TEST_F(AdapterTest, MessagesAreCheckedAndNotPassedOn)
{
    KElectModAdapter adapter(&m_Owner);
    // Types 0 to 2 are accepted silently. Out-of-range types raise a host assertion but still
    // return S_OK, and nothing is forwarded as a post.
    EXPECT_EQ(adapter.PostMessage(2, nullptr, nullptr), S_OK);
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_EQ(adapter.PostMessage(3, nullptr, nullptr), S_OK);
    EXPECT_EQ(adapter.PostMessage(-1, nullptr, nullptr), S_OK);
    ASSERT_EQ(m_Host.Asserts().size(), 2u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "type<3");
    EXPECT_EQ(m_Host.Asserts()[1].text, "type>=0");
    EXPECT_EQ(m_Host.Asserts()[0].kind, "CF");
    EXPECT_TRUE(Posted().empty());

    // An adapter built without an owner fails every message and report with E_FAIL.
    KElectModAdapter orphan(nullptr);
    EXPECT_EQ(orphan.PostMessage(0, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(orphan.ReportWarning(L"lost"), E_FAIL);
    EXPECT_EQ(orphan.ReportError(L"lost", true), E_FAIL);
}

// A component's model holds the adapter as its element and posts through slot 10.
TEST_F(AdapterTest, SlotTenIsPostMessage)
{
    IKElectModInterface* element = m_Owner.GetAdapter();
    ASSERT_NE(element, nullptr);
    using PostFn = HRESULT(QVN_STDCALL*)(void*, int32_t, void*, void*);
    // Reads entry 10 of the object's function table directly and calls it with the object as its
    // first argument, as a caller using positions would.
    auto post = reinterpret_cast<PostFn>((*reinterpret_cast<void***>(element))[10]);
    EXPECT_EQ(post(element, 1, nullptr, nullptr), S_OK);
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_EQ(post(element, 3, nullptr, nullptr), S_OK);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "type<3");
    // The adapter is still there and still reaches the owner's element.
    const wchar_t* name = nullptr;
    // Answers A1 because SetUp's Initialize gave this adapter the owner's element.
    ASSERT_EQ(element->GetName(&name), S_OK);
    EXPECT_EQ(std::wstring(name), L"A1");
}

TEST_F(AdapterTest, TheOwnersAdapterGetsItsElementAtPreparation)
{
    ASSERT_NE(m_Owner.GetAdapter(), nullptr);
    EXPECT_EQ(m_Owner.GetAdapter()->Element(), &m_OwnerElement);
}

TEST(SubstrateTest, CarriesItsOwnParameterListAsParamSet)
{
    standin::Host host;
    qvn::KModelComponent* head = nullptr;
    {
        // Construction links the substrate in as the new head of the list whose head pointer is
        // passed in.
        qvn::KModelSubstrate substrate(L"S^SDIODE", &head);
        EXPECT_EQ(head, &substrate);
        IKParamDef* def = substrate.SubstrateDef();
        ASSERT_NE(def, nullptr);
        const wchar_t* text = nullptr;
        int32_t type = 0, unit = 0, flags = 0;
        def->GetName(&text);
        EXPECT_EQ(std::wstring(text), L"ParamSet");
        def->GetDescription(&text);
        EXPECT_EQ(std::wstring(text), L"A set of parameters for a model");
        def->GetType(&type);
        def->GetUnitType(&unit);
        def->GetFlags(&flags);
        EXPECT_EQ(type, IKParamDef::DataModel);
        EXPECT_EQ(unit, 16);
        EXPECT_EQ(flags, 0x22);
        IKEnumParamData* own = nullptr;
        IKEnumParamData* carried = nullptr;
        substrate.GetParamList(&own);
        ASSERT_EQ(substrate.SubstrateData()->GetModelData(&carried), S_OK);
        EXPECT_NE(own, nullptr);
        // The data-model value the substrate carries is the very same list object as its own
        // parameter list.
        EXPECT_EQ(carried, own);
        int32_t nodes = 0;
        substrate.GetNumbNodes(&nodes);
        EXPECT_EQ(nodes, 0);
    }
    // Checked after the scope ends, so destroying the substrate must raise no host assertion
    // either.
    EXPECT_TRUE(host.Asserts().empty());
}

}  // namespace
