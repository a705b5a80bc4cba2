// Nonlinear aggregate models seen from the host: created through their records' class
// factories, built, initialised over a sweep, walked and numbered through the host's
// interfaces, with what the host's leaf models captured of every component parameter.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aggregatelib/aggregatelib_api.h"
#include "components.h"
#include "host_element.h"
#include "host_exceptions.h"
#include "host_params.h"
#include "leaf_models.h"
#include "qvn/aggregate.h"
#include "standin.h"

namespace {

using standin::LeafFailure;
using standin::LeafModel;
using standin::Query;

constexpr double kUnset = 1.7976931348623157e308;

std::vector<IKModelComponent*> TopLevel(IKNLAgregateModelEx* model)
{
    std::vector<IKModelComponent*> list;
    IKModelComponent* c = nullptr;
    while (model->GetNextTopLevel(&c) == S_OK && c) list.push_back(c);
    return list;
}

std::vector<IKModelComponent*> Flattened(IKNLAgregateModel* model)
{
    std::vector<IKModelComponent*> list;
    IKModelComponent* c = nullptr;
    while (model->GetNextComponent(&c) == S_OK && c) list.push_back(c);
    return list;
}

// The nested model of a component, or null for a leaf; the reference is given back at once,
// the component holds the model.
IKNLAgregateModelEx* NestedOf(IKModelComponent* c)
{
    IKNLAgregateModel* nested = nullptr;
    if (c->GetNLAggregate(&nested) != S_OK) return nullptr;
    auto* ex = Query<IKNLAgregateModelEx>(nested, qvn::kIID_IKNLAgregateModelEx);
    if (ex) ex->Release();
    return ex;
}

class AggregateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Host.SetLeafModelFactory(m_Leaves.Factory());
        m_Module = m_Host.Load(QVN_AGGREGATE_LIBRARY);
        ASSERT_NE(m_Module, nullptr);
        auto entry = reinterpret_cast<PFN_AggregateLibEntry>(
            reinterpret_cast<void*>(GetProcAddress(m_Module, "AggregateLibEntry")));
        ASSERT_NE(entry, nullptr);
        m_Api = entry();
        m_Api->clearLog();
        m_Api->setThrow(kThrowNone);
        m_Api->setReshape(kReshapeNone);
        m_Params.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X1");
        m_Params.Add(L"R", IKParamDef::Real, 3).Value(50.0);
    }
    void TearDown() override
    {
        if (m_Api) m_Api->setReshape(kReshapeNone);
        if (m_Module) m_Host.Unload(m_Module);
    }

    IKElectModel* Create(const wchar_t* element)
    {
        IKElementRecord* record = m_Host.Find(element);
        if (!record) return nullptr;
        void* out = nullptr;
        if (record->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out) != S_OK) return nullptr;
        return static_cast<IKElectModel*>(out);
    }

    // The flat model's own parameters after ID and R.
    void AddFlatParams()
    {
        m_Params.Add(L"N", IKParamDef::Integer).Value(2.0);
        m_Params.Add(L"CJ", IKParamDef::Real, 1).Value(1e-12);
    }
    void AddMixerParams() { m_Params.Add(L"C", IKParamDef::Real, 1).Value(2e-12); }

    std::vector<std::wstring> LoggedModels() const
    {
        std::vector<std::wstring> names;
        for (int k = 0; k < m_Api->logSize(); ++k) names.push_back(m_Api->logEntry(k).model);
        return names;
    }

    std::vector<std::wstring> PostedTexts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& p : m_Element.Posted()) texts.push_back(p.text);
        return texts;
    }

    standin::LeafModels m_Leaves;  // outlives the host, which makes leaves through it
    standin::Host m_Host;
    standin::HostElement m_Element;
    standin::HostParamList m_Params;
    std::unique_ptr<standin::HostParam> m_Sweep = standin::MakeSweep({1e9, 2e9, 3e9});
    HMODULE m_Module = nullptr;
    const AggregateLibApi* m_Api = nullptr;
};

TEST_F(AggregateTest, FlatModelWritesEveryGridPointIntoWhatTheLeavesCapture)
{
    AddFlatParams();
    IKElectModel* model = Create(L"AGFLAT");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);

    const auto diodes = m_Leaves.OfElement(L"SDIODE");
    const auto blocks = m_Leaves.OfElement(L"NPORT_F");
    ASSERT_EQ(diodes.size(), 2u);  // A then B, in construction order
    ASSERT_EQ(blocks.size(), 1u);
    const standin::Capture& a = diodes[0]->Captures().at(0);
    const standin::Capture& b = diodes[1]->Captures().at(0);
    const standin::Capture& block = blocks[0]->Captures().at(0);
    ASSERT_EQ(a.points1, 3);
    EXPECT_EQ(a.element, static_cast<IKElectModInterface*>(&m_Element));
    ASSERT_EQ(a.params.size(), 72u);

    const double freqs[3] = {1e9, 2e9, 3e9};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const size_t k = static_cast<size_t>(i);
        EXPECT_EQ(std::bit_cast<uint64_t>(a.params[1].reals.at(k)), std::bit_cast<uint64_t>(50.0));
        EXPECT_EQ(std::bit_cast<uint64_t>(a.params[2].reals.at(k)), std::bit_cast<uint64_t>(freqs[i] * 1e-9));
        EXPECT_EQ(a.params[31].reals.at(k), 2.0);  // 2 + 0.9 truncated
        EXPECT_EQ(a.params[5].reals.at(k), kUnset);  // never written
        EXPECT_EQ(b.params[1].reals.at(k), 100.0);
        EXPECT_EQ(b.params[3].reals.at(k), 1e-12);
        EXPECT_EQ(b.params[32].reals.at(k), -2.0);  // -2.9 truncated toward zero
        EXPECT_EQ(block.params[1].reals.at(k), 3.0);
        EXPECT_EQ(block.params[8].reals.at(k), 300.0);
    }
    EXPECT_EQ(a.params[1].rows, 3);
    EXPECT_TRUE(a.params[1].changed);
    EXPECT_EQ(block.params[2].text, L"flat.s3p");
    EXPECT_EQ(block.params[2].name, L"FILE");

    // The grid points of the parameter pass, then the component models newest first.
    ASSERT_EQ(m_Api->logSize(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(m_Api->logEntry(k).point.i, k);
        EXPECT_EQ(m_Api->logEntry(k).point.j, 0);
    }
    EXPECT_LT(block.sequence, b.sequence);
    EXPECT_LT(b.sequence, a.sequence);

    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
    EXPECT_EQ(m_Api->liveModels(), 0);
}

TEST_F(AggregateTest, WalksRunNewestFirstAndAFlatModelFlattensToItsOwnList)
{
    AddFlatParams();
    IKElectModel* model = Create(L"AGFLAT");
    ASSERT_NE(model, nullptr);
    auto* ex = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(ex, nullptr);

    const auto top = TopLevel(ex);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(standin::ComponentName(top[0]), L"NPORT_F");
    EXPECT_EQ(standin::ComponentNodes(top[0]), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(standin::ComponentNodes(top[1]), (std::vector<int32_t>{3, 2}));  // B
    EXPECT_EQ(standin::ComponentNodes(top[2]), (std::vector<int32_t>{1, 3}));  // A
    EXPECT_EQ(Flattened(ex), top);

    IKModelComponent* oldest = top[2];
    IKModelComponent* next = top[2];
    EXPECT_EQ(oldest->GetNext(&next), S_FALSE);
    EXPECT_EQ(next, nullptr);

    int32_t branches = -1;
    EXPECT_EQ(ex->GetNumbBranches(&branches), S_OK);
    EXPECT_EQ(branches, 0);
    ex->Release();
    EXPECT_EQ(model->Release(), 0u);
}

TEST_F(AggregateTest, NestedStructureIsBuiltThroughTheHostsRecordsAndNumbered)
{
    AddMixerParams();
    IKElectModel* model = Create(L"AGMIXER");
    ASSERT_NE(model, nullptr);
    auto* mixer = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(mixer->InitStructure(&m_Params), S_OK);

    // Structure building runs each model's parameter pass once at (0, 0), parents first.
    EXPECT_EQ(LoggedModels(),
              (std::vector<std::wstring>{L"AGMIXER", L"AGEMPTY", L"AGQUAD", L"AGDIODE", L"AGDIODE"}));

    const auto top = TopLevel(mixer);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(standin::ComponentName(top[0]), L"NPORT_F");
    EXPECT_EQ(standin::ComponentName(top[1]), L"AGEMPTY");
    EXPECT_EQ(standin::ComponentName(top[2]), L"AGQUAD");
    EXPECT_EQ(standin::ComponentName(top[3]), L"SDIODE");
    EXPECT_EQ(standin::ComponentNodes(top[2]), (std::vector<int32_t>{7, 8, 9, 10}));

    // The quad's ports 1 to 4 map onto 7 to 10, its internal node 5 takes the first fresh
    // number 12 (the mixer has 11 nodes); the blocks' internal nodes follow, newest first.
    IKNLAgregateModelEx* quad = NestedOf(top[2]);
    ASSERT_NE(quad, nullptr);
    const auto inQuad = TopLevel(quad);
    ASSERT_EQ(inQuad.size(), 3u);
    EXPECT_EQ(standin::ComponentName(inQuad[0]), L"SUBCKT");
    EXPECT_EQ(standin::ComponentNodes(inQuad[0]), (std::vector<int32_t>{9, 10, 12, 0}));
    EXPECT_EQ(standin::ComponentNodes(inQuad[1]), (std::vector<int32_t>{12, 8}));  // S2
    EXPECT_EQ(standin::ComponentNodes(inQuad[2]), (std::vector<int32_t>{7, 12}));  // S1
    IKNLAgregateModelEx* s2 = NestedOf(inQuad[1]);
    IKNLAgregateModelEx* s1 = NestedOf(inQuad[2]);
    ASSERT_NE(s2, nullptr);
    ASSERT_NE(s1, nullptr);
    const auto inS2 = TopLevel(s2);
    const auto inS1 = TopLevel(s1);
    ASSERT_EQ(inS2.size(), 2u);
    ASSERT_EQ(inS1.size(), 2u);
    EXPECT_EQ(standin::ComponentNodes(inS2[0]), (std::vector<int32_t>{13, 8}));
    EXPECT_EQ(standin::ComponentNodes(inS1[0]), (std::vector<int32_t>{14, 12}));
    // A leaf inside a nested model takes the parent's numbers like its block's other
    // components: each diode runs from its block's first terminal to the block's internal node.
    EXPECT_EQ(standin::ComponentNodes(inS2[1]), (std::vector<int32_t>{12, 13}));
    EXPECT_EQ(standin::ComponentNodes(inS1[1]), (std::vector<int32_t>{7, 14}));
    EXPECT_EQ(NestedOf(inS2[1]), nullptr);
    // The empty block is numbered on its own ports and keeps them.
    EXPECT_EQ(standin::ComponentNodes(top[1]), (std::vector<int32_t>{1, 2}));

    // The flattened walk descends depth first; the empty block is handed out as a leaf.
    const auto flat = Flattened(mixer);
    const std::vector<IKModelComponent*> expected = {top[0], top[1], inQuad[0], inS2[0], inS2[1],
                                                     inS1[0], inS1[1], top[3]};
    EXPECT_EQ(flat, expected);

    // Operating-point prefixes: each block names its components, then the quad its own.
    const auto diodes = m_Leaves.OfElement(L"SDIODE");  // M, S1.D, S2.D in construction order
    ASSERT_EQ(diodes.size(), 3u);
    EXPECT_EQ(diodes[2]->Prefixes(), (std::vector<std::string>{"S2", "Q"}));
    EXPECT_EQ(diodes[1]->Prefixes(), (std::vector<std::string>{"S1", "Q"}));
    EXPECT_TRUE(diodes[0]->Prefixes().empty());

    mixer->Release();
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Api->liveModels(), 0);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

TEST_F(AggregateTest, AWalkStartedAgainAfterAnAbandonedOneHandsOutEveryLeafOnce)
{
    AddMixerParams();
    IKElectModel* model = Create(L"AGMIXER");
    ASSERT_NE(model, nullptr);
    auto* mixer = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(mixer, nullptr);
    ASSERT_EQ(mixer->InitStructure(&m_Params), S_OK);
    const auto full = Flattened(mixer);
    ASSERT_EQ(full.size(), 8u);

    // Stopped inside the quad's first block, and again on its last leaf: deepest and just
    // before climbing out of two levels.
    for (size_t stop : {3u, 5u, 7u}) {
        SCOPED_TRACE(stop);
        IKModelComponent* c = nullptr;
        for (size_t k = 0; k < stop; ++k) ASSERT_EQ(mixer->GetNextComponent(&c), S_OK);
        EXPECT_EQ(c, full[stop - 1]);
        EXPECT_EQ(Flattened(mixer), full);
    }

    mixer->Release();
    EXPECT_EQ(model->Release(), 0u);
}

TEST_F(AggregateTest, NestedBlocksAreInitialisedWithTheValuesTheirParentWrote)
{
    AddMixerParams();
    IKElectModel* model = Create(L"AGMIXER");
    ASSERT_NE(model, nullptr);
    auto* mixer = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_EQ(mixer->InitStructure(&m_Params), S_OK);
    m_Api->clearLog();
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);

    // Each model's pass covers the grid; a nested one runs inside its parent's component
    // initialisation, the quad's blocks newest first.
    EXPECT_EQ(LoggedModels(), (std::vector<std::wstring>{L"AGMIXER", L"AGMIXER", L"AGMIXER", L"AGEMPTY", L"AGEMPTY",
                                                         L"AGEMPTY", L"AGQUAD", L"AGQUAD", L"AGQUAD", L"AGDIODE",
                                                         L"AGDIODE", L"AGDIODE", L"AGDIODE", L"AGDIODE", L"AGDIODE"}));

    const auto diodes = m_Leaves.OfElement(L"SDIODE");  // M, S1.D, S2.D
    const auto blocks = m_Leaves.OfElement(L"NPORT_F");  // S1.S, S2.S, F
    const auto nets = m_Leaves.OfElement(L"SUBCKT");
    ASSERT_EQ(diodes.size(), 3u);
    ASSERT_EQ(blocks.size(), 3u);
    ASSERT_EQ(nets.size(), 1u);
    const double freqs[3] = {1e9, 2e9, 3e9};
    const standin::Capture& s1d = diodes[1]->Captures().back();
    const standin::Capture& s2d = diodes[2]->Captures().back();
    const standin::Capture& net = nets[0]->Captures().back();
    ASSERT_EQ(s1d.points1, 3);
    EXPECT_EQ(s1d.element, static_cast<IKElectModInterface*>(&m_Element));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const size_t k = static_cast<size_t>(i);
        const double quadR = 50.0 + freqs[i] * 1e-9;
        EXPECT_EQ(std::bit_cast<uint64_t>(s1d.params[1].reals.at(k)), std::bit_cast<uint64_t>(quadR));
        EXPECT_EQ(std::bit_cast<uint64_t>(s2d.params[1].reals.at(k)), std::bit_cast<uint64_t>(quadR * 2.0));
        EXPECT_EQ(s1d.params[4].reals.at(k), 2e-12);
        EXPECT_EQ(std::bit_cast<uint64_t>(net.params[2].reals.at(k)), std::bit_cast<uint64_t>(quadR * 2e-12));
    }
    EXPECT_EQ(net.params[1].text, L"quad.net");

    // Component models are initialised newest first at every level.
    const int f = blocks[2]->Captures().back().sequence;
    const int n = net.sequence;
    const int s2s = blocks[1]->Captures().back().sequence;
    const int s1s = blocks[0]->Captures().back().sequence;
    const int m = diodes[0]->Captures().back().sequence;
    EXPECT_LT(f, n);
    EXPECT_LT(n, s2s);
    EXPECT_LT(s2s, s2d.sequence);
    EXPECT_LT(s2d.sequence, s1s);
    EXPECT_LT(s1s, s1d.sequence);
    EXPECT_LT(s1d.sequence, m);

    // The block's "C" is single-valued: sized once and kept at one value over the grid.
    const auto top = TopLevel(mixer);
    const auto inQuad = TopLevel(NestedOf(top[2]));
    IKEnumParamData* s1Params = nullptr;
    ASSERT_EQ(inQuad[2]->GetParamList(&s1Params), S_OK);
    IKParameterData* r = nullptr;
    IKParameterData* c = nullptr;
    ASSERT_EQ(s1Params->Item(1, &r), S_OK);
    ASSERT_EQ(s1Params->Item(2, &c), S_OK);
    int32_t rows = 0;
    r->GetNumbRows(&rows);
    EXPECT_EQ(rows, 3);
    c->GetNumbRows(&rows);
    EXPECT_EQ(rows, 1);

    mixer->Release();
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
    EXPECT_EQ(m_Api->liveModels(), 0);
    EXPECT_EQ(m_Element.RefCount(), 0);
}

TEST_F(AggregateTest, AliasFlagsRenumberNestedModelsInTheirOwnTerms)
{
    AddMixerParams();
    m_Element.SetProperty("AliasFlags", 0x01);
    IKElectModel* model = Create(L"AGMIXER");
    auto* mixer = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_EQ(mixer->InitStructure(&m_Params), S_OK);
    const auto top = TopLevel(mixer);
    const auto inQuad = TopLevel(NestedOf(top[2]));
    const auto inBlock1 = TopLevel(NestedOf(inQuad[1]));
    const auto inBlock2 = TopLevel(NestedOf(inQuad[2]));
    // The quad, its three components, each block's two, and the mixer's own diode.
    auto nodes = [&] {
        std::vector<std::vector<int32_t>> all;
        for (IKModelComponent* c : {top[2], inQuad[0], inQuad[1], inQuad[2], inBlock1[0], inBlock1[1], inBlock2[0],
                                    inBlock2[1], top[3]})
            all.push_back(standin::ComponentNodes(c));
        return all;
    };

    // Without the bit nothing is written back and the nested networks keep the parent's
    // numbers: the quad's internal node is the mixer's 12, the blocks' internal nodes 13 and 14.
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);
    EXPECT_TRUE(m_Element.PropertyWrites().empty());
    EXPECT_EQ(nodes(), (std::vector<std::vector<int32_t>>{{7, 8, 9, 10}, {9, 10, 12, 0}, {12, 8}, {7, 12}, {13, 8},
                                                          {12, 13}, {14, 12}, {7, 14}, {1, 7}}));

    // With it the bit is written back cleared and each nested network is numbered in its own
    // terms, ports first: the blocks' diodes are back on their blocks' own nodes, the mixer's
    // own diode untouched.
    m_Element.SetProperty("AliasFlags", 0x81);
    m_Element.ClearRecords();
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);
    ASSERT_FALSE(m_Element.PropertyWrites().empty());
    EXPECT_EQ(m_Element.PropertyWrites()[0], (std::pair<std::string, int32_t>{"AliasFlags", 0x01}));
    EXPECT_EQ(nodes(), (std::vector<std::vector<int32_t>>{{7, 8, 9, 10}, {3, 4, 5, 0}, {5, 2}, {1, 5}, {3, 2},
                                                          {1, 3}, {3, 2}, {1, 3}, {1, 7}}));

    mixer->Release();
    EXPECT_EQ(model->Release(), 0u);
}

struct InitFailure {
    const char* label;
    const wchar_t* leaf;        // the leaf that fails, or null
    LeafFailure failure;
    int throwHow;               // the flat model's own pass
    std::wstring posted;        // the error the element receives
};
void PrintTo(const InitFailure& c, std::ostream* os) { *os << c.label; }

class AggregateFailureTest : public AggregateTest, public ::testing::WithParamInterface<InitFailure> {};

TEST_P(AggregateFailureTest, EndsInitialisationWithItsTextAndEFail)
{
    const InitFailure& c = GetParam();
    if (c.failure == LeafFailure::Fatal) SKIP_UNLESS_HOST_EXCEPTIONS_REACH_THE_LIBRARY();
    AddFlatParams();
    if (c.leaf) m_Leaves.FailNext(c.leaf, c.failure);
    m_Api->setThrow(c.throwHow);
    IKElectModel* model = Create(L"AGFLAT");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), E_FAIL);
    ASSERT_EQ(m_Element.Posted().size(), 1u);
    EXPECT_EQ(m_Element.Posted()[0].kind, 0);
    EXPECT_EQ(m_Element.Posted()[0].text, c.posted);
    if (c.failure == LeafFailure::Fatal) {
        // The user saw the fatal-error prompt first.
        ASSERT_FALSE(m_Host.UserMessages().empty());
        EXPECT_NE(m_Host.UserMessages().back().text.find(c.posted), std::wstring::npos);
    }
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    AggregateInit, AggregateFailureTest,
    ::testing::Values(
        InitFailure{"component", L"SDIODE", LeafFailure::Fail, kThrowNone,
                    L"Error initializing a component of this aggregate model"},
        InitFailure{"fatal", L"NPORT_F", LeafFailure::Fatal, kThrowNone,
                    L"The simulator ran out of patience while initializing the model"},
        InitFailure{"standard", nullptr, LeafFailure::None, kThrowStandard, L"The flat model refused the point"},
        InitFailure{"other", nullptr, LeafFailure::None, kThrowOther,
                    L"Unexpected exception while initializing the model"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AggregateTest, AnUnreadableParameterListGivesEUnexpected)
{
    AddFlatParams();
    IKElectModel* model = Create(L"AGFLAT");
    m_Params.FailCount(true);
    // A new model tells the element it was given.
    EXPECT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), E_UNEXPECTED);
    EXPECT_EQ(PostedTexts(), (std::vector<std::wstring>{L"Unexpected error"}));
    m_Element.ClearRecords();

    m_Params.FailCount(false);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);
    m_Params.FailItem(2);
    EXPECT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), E_UNEXPECTED);
    EXPECT_EQ(PostedTexts(), (std::vector<std::wstring>{L"Unexpected error"}));
    EXPECT_EQ(model->Release(), 0u);
}

TEST_F(AggregateTest, AVectorThatDoesNotMatchTheSweepIsRefused)
{
    m_Params.Add(L"N", IKParamDef::Integer).Value(2.0);
    m_Params.Add(L"CJ", IKParamDef::Real, 1).Vector({1e-12, 2e-12});
    IKElectModel* model = Create(L"AGFLAT");
    EXPECT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), E_FAIL);
    EXPECT_EQ(PostedTexts(), (std::vector<std::wstring>{
                                 L"The vector length of parameter CJ (len=2) must match the vector length of _FREQ (len=3)"}));
    EXPECT_EQ(m_Api->logSize(), 0);  // no parameter pass ran
    EXPECT_EQ(model->Release(), 0u);
}

TEST_F(AggregateTest, TheModelAnswersItsInterfacesAndRefusesTheYMatrix)
{
    AddFlatParams();
    IKElectModel* model = Create(L"AGFLAT");
    ASSERT_NE(model, nullptr);
    void* out = &out;
    EXPECT_EQ(model->QueryInterface(qvn::kIID_IKElectModel2, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    for (const GUID* iid : {&qvn::kIID_IKNLAgregateModel, &qvn::kIID_IKNLAgregateModelEx3, &qvn::kIID_IKLNLAgregateModel,
                            &qvn::kIID_IKExtract_Model, &qvn::kIID_IKReportOpPoint, &qvn::kIID_IKQuerryShell}) {
        auto* itf = Query<IUnknown>(model, *iid);
        ASSERT_NE(itf, nullptr);
        EXPECT_EQ(itf->Release(), 1u);  // back to the factory's one reference
    }
    EXPECT_EQ(model->QueryInterface(qvn::kIID_IKElectModel, nullptr), E_POINTER);

    auto* flags = Query<IKLNLAgregateModel>(model, qvn::kIID_IKLNLAgregateModel);
    bool value = true;
    EXPECT_EQ(flags->GetFlag(2, &value), S_OK);
    EXPECT_FALSE(value);
    flags->Release();

    ASSERT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);
    qvn::complex** rows = nullptr;
    int32_t size = 0;
    const KSweepIndex point(0, 0);
    EXPECT_EQ(model->GetYMatrix(&point, &rows, &size), E_NOTIMPL);
    EXPECT_EQ(PostedTexts(), (std::vector<std::wstring>{L"GetYMatrix not implemented"}));

    // Nested aggregates extract nested; the export itself is tested with the stand-in's builder.
    auto* extract = Query<IKExtract_ModelEx>(model, qvn::kIID_IKExtract_ModelEx);
    EXPECT_EQ(extract->CanExtract(), S_OK);
    int32_t levels = 0;
    EXPECT_EQ(extract->GetNumbLevels(&levels), S_OK);
    EXPECT_EQ(levels, 5);
    extract->Release();

    auto* shell = Query<IKQuerryShell>(model, qvn::kIID_IKQuerryShell);
    EXPECT_EQ(shell->QueryShell(), S_FALSE);  // no leaf is a shell
    shell->Release();
    EXPECT_EQ(model->Release(), 0u);
}

TEST_F(AggregateTest, TheOperatingPointContextIsHeldUntilTheModelGoes)
{
    AddFlatParams();
    IKElectModel* model = Create(L"AGFLAT");
    auto* report = Query<IKReportOpPoint>(model, qvn::kIID_IKReportOpPoint);
    ASSERT_NE(report, nullptr);
    standin::HostElement context(L"CTX");
    EXPECT_EQ(report->SetOpPointContext(static_cast<IKElectModInterface*>(&context), nullptr, 0), S_OK);
    EXPECT_EQ(context.RefCount(), 1);
    EXPECT_EQ(report->SetOpPointPrefix("X1"), S_OK);
    const auto diodes = m_Leaves.OfElement(L"SDIODE");
    ASSERT_FALSE(diodes.empty());
    for (LeafModel* leaf : diodes)
        EXPECT_EQ(leaf->Prefixes(), (std::vector<std::string>{"X1"}));
    report->Release();
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(context.RefCount(), 0);
}

// The host calls by position: the slots it relies on, read from the tables themselves.
TEST_F(AggregateTest, TheHostsSlotPositionsReachTheOperations)
{
    AddFlatParams();
    IKElectModel* model = Create(L"AGFLAT");
    auto slot = [](void* object, int index) { return (*reinterpret_cast<void***>(object))[index]; };

    using FinishFn = HRESULT(QVN_STDCALL*)(void*);
    EXPECT_EQ(reinterpret_cast<FinishFn>(slot(model, 5))(model), 0);
    using InitFn = HRESULT(QVN_STDCALL*)(void*, IKParameterData*, IKEnumParamData*, IKElectModInterface*);
    EXPECT_EQ(reinterpret_cast<InitFn>(slot(model, 6))(model, m_Sweep.get(), &m_Params, &m_Element), S_OK);

    auto* ex4 = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    using WalkFn = HRESULT(QVN_STDCALL*)(void*, IKModelComponent**);
    IKModelComponent* first = nullptr;
    EXPECT_EQ(reinterpret_cast<WalkFn>(slot(ex4, 5))(ex4, &first), S_OK);
    ASSERT_NE(first, nullptr);
    using NextFn = HRESULT(QVN_STDCALL*)(void*, IKModelComponent**);
    IKModelComponent* second = nullptr;
    EXPECT_EQ(reinterpret_cast<NextFn>(slot(first, 12))(first, &second), S_OK);
    EXPECT_EQ(standin::ComponentNodes(second), (std::vector<int32_t>{3, 2}));
    using CountFn = HRESULT(QVN_STDCALL*)(void*, int32_t*);
    int32_t nodes = 0;
    EXPECT_EQ(reinterpret_cast<CountFn>(slot(first, 4))(first, &nodes), S_OK);
    EXPECT_EQ(nodes, 3);
    using StructureFn = HRESULT(QVN_STDCALL*)(void*, IKEnumParamData*);
    m_Api->clearLog();
    EXPECT_EQ(reinterpret_cast<StructureFn>(slot(ex4, 9))(ex4, &m_Params), S_OK);
    EXPECT_EQ(LoggedModels(), (std::vector<std::wstring>{L"AGFLAT"}));
    ex4->Release();
    EXPECT_EQ(model->Release(), 0u);
}

}  // namespace

// ---- a parameter changed between points or initialisations ----

// Diode A's parameter 1 of the newest flat model (A then B) at its last initialisation.
standin::CapturedParam DiodeAParam1(standin::LeafModels& leaves)
{
    const auto diodes = leaves.OfElement(L"SDIODE");
    if (diodes.size() < 2 || diodes[diodes.size() - 2]->Captures().empty()) return {};
    const auto& params = diodes[diodes.size() - 2]->Captures().back().params;
    return params.size() > 1 ? params[1] : standin::CapturedParam{};
}

TEST_F(AggregateTest, AParameterResizedOrGivenANewContainerBetweenPointsIsWrittenAsItNowIs)
{
    AddFlatParams();
    struct Case {
        int reshape;
        int32_t rows;
        std::vector<double> values;
        size_t reports;
    };
    // Two rows: the write at point 2, and the leaf's read there, land on the scalar with a
    // report each. One new scalar: it answers every point.
    const Case cases[] = {
        {kReshapeResize, 2, {kUnset, 50.0, 50.0}, 2},
        {kReshapeReplace, 1, {50.0, 50.0, 50.0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reshape);
        m_Host.ClearRecords();
        m_Api->setReshape(c.reshape);
        IKElectModel* model = Create(L"AGFLAT");
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);
        const standin::CapturedParam p = DiodeAParam1(m_Leaves);
        EXPECT_EQ(p.rows, c.rows);
        ASSERT_EQ(p.reals.size(), c.values.size());
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(std::bit_cast<uint64_t>(p.reals[k]), std::bit_cast<uint64_t>(c.values[k])) << k;
        ASSERT_EQ(m_Host.Asserts().size(), c.reports);
        for (const auto& a : m_Host.Asserts()) {
            EXPECT_EQ(a.text, "(unsigned)v1<m_Size");
            EXPECT_EQ(a.line, 252);
        }
        EXPECT_EQ(model->Release(), 0u);
    }
}

TEST_F(AggregateTest, AParameterRetypedBetweenInitialisationsIsCheckedAsItNowIs)
{
    AddFlatParams();
    IKElementRecord* diode = m_Host.Find(L"SDIODE");
    ASSERT_NE(diode, nullptr);
    IKParamDef* def = nullptr;
    ASSERT_EQ(diode->GetParamDef(1, &def), S_OK);
    auto* hostDef = static_cast<standin::HostParamDef*>(def);

    IKElectModel* model = Create(L"AGFLAT");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);
    EXPECT_TRUE(m_Host.Asserts().empty());

    // As an integer the real writes of both diodes fail the setter's type check at each point
    // and still store their value; the reset before them stores the integer marker.
    hostDef->Retype(IKParamDef::Integer);
    const auto sweep = standin::MakeSweep({1e9, 2e9, 3e9, 4e9});
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);
    hostDef->Retype(IKParamDef::Real);
    ASSERT_EQ(m_Host.Asserts().size(), 8u);
    for (const auto& a : m_Host.Asserts())
        EXPECT_EQ(a.text, "qvn_CheckType(m_ParamDef, IKParamDef::Real) || qvn_CheckType(m_ParamDef, IKParamDef::RealVector)");
    const standin::CapturedParam p = DiodeAParam1(m_Leaves);
    EXPECT_EQ(p.type, IKParamDef::Integer);
    ASSERT_EQ(p.reals.size(), 4u);
    for (double v : p.reals) EXPECT_EQ(v, 50.0);

    // Back to a real: checked as a real again, without a report.
    m_Host.ClearRecords();
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &m_Params, &m_Element), S_OK);
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_EQ(DiodeAParam1(m_Leaves).type, IKParamDef::Real);
    EXPECT_EQ(model->Release(), 0u);
}
