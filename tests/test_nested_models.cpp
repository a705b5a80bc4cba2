// The nested crestaligne models: doublers and mixers of one data block and one quad, the
// quads of four single-diode blocks. Their netlists as the host receives them (worked out here
// from the data sheets' quad arms and block diodes, not from the model files), the values
// that reach every diode, a write plan per grid point, one initialisation of every leaf per
// initialisation of the model, nothing held after release, and the catalogue they close.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "instance_params.h"
#include "model_fixture.h"
#ifndef _WIN32
#include "qvnhost_runner.h"
#endif

namespace {

using namespace modeltest;
using qvn::kit::ModelDescriptor;

// ---------------------------------------------------------------------------------------
// The data sheets

// A quad: its block element, the quad nodes of blocks A to D, and whether it hands its own
// "R" and "C" down.
struct QuadSheet {
    const char* name;
    const char* block;
    std::array<std::pair<int32_t, int32_t>, 4> arms;
    bool ownRc;
};

constexpr std::array<std::pair<int32_t, int32_t>, 4> kBridge = {{{1, 3}, {3, 2}, {1, 4}, {4, 2}}};
constexpr std::array<std::pair<int32_t, int32_t>, 4> kRing = {{{1, 3}, {3, 2}, {2, 4}, {4, 1}}};
constexpr std::array<std::pair<int32_t, int32_t>, 4> kRingCD = {{{1, 3}, {3, 2}, {4, 1}, {2, 4}}};

const QuadSheet kQuads[] = {
    {"DBQ01", "DIC02", kBridge, true}, {"DBQ02", "DIC04", kBridge, false}, {"DRQ01", "DIC01", kRing, true},
    {"DRQ02", "DIC02", kRing, true},   {"DRQ03", "DIC03", kRing, false},   {"DRQ04", "DIC04", kRingCD, false},
};

const QuadSheet& QuadOf(std::string_view name)
{
    for (const QuadSheet& q : kQuads)
        if (name == q.name) return q;
    throw std::logic_error(std::string(name));
}

bool IsPair(std::string_view block) { return block == "DIC01" || block == "DIC02"; }

// What a single-diode block writes as parameters 6 and 9 of its one diode.
std::pair<double, double> FixedRc(std::string_view block)
{
    return block == "DIC03" ? std::pair{6.0, 2e-13} : std::pair{7.0, 1.4e-13};
}

// A doubler or mixer: its quad, data file and what it writes to the quad ("R" 0: nothing).
struct NestedSheet {
    const char* name;
    const char* quad;
    const char* file;
    double r;
    double c;
    bool quadFirst = false;  // declared before the data block
};

const NestedSheet kNested[] = {
    {"FDC01", "DBQ02", "argdev13.s6p", 0.0, 0.0},   {"FDC02", "DBQ01", "argdev14.s6p", 10.0, 8e-14},
    {"FDC03", "DBQ01", "argdev15.s6p", 10.0, 8e-14},
    {"BMC01", "DRQ01", "argdev1.s7p", 8.0, 1e-13},  {"BMC02", "DRQ01", "argdev2.s7p", 6.0, 1.1e-13},
    {"BMC03", "DRQ01", "argdev4.s7p", 11.0, 8e-14}, {"BMC04", "DRQ01", "argdev12.s7p", 11.0, 8e-14},
    {"BMC05", "DRQ01", "argdev16.s7p", 5.0, 1.2e-13}, {"BMC06", "DRQ01", "argdev6.s7p", 10.0, 8e-14},
    {"BMC07", "DRQ01", "argdev6.s7p", 10.0, 8e-14}, {"BMC08", "DRQ01", "argdev7.s7p", 4.0, 1.1e-13},
    {"BMC09", "DRQ01", "argdev8.s7p", 8.0, 1e-13},
    {"BMC10", "DRQ02", "argdev1.s7p", 16.0, 9e-14}, {"BMC11", "DRQ02", "argdev10.s7p", 11.0, 1.3e-13},
    {"BMC12", "DRQ02", "argdev2.s7p", 10.0, 1e-13}, {"BMC13", "DRQ02", "argdev4.s7p", 10.0, 1e-13},
    {"BMC14", "DRQ02", "argdev12.s7p", 10.0, 9e-14}, {"BMC15", "DRQ02", "argdev16.s7p", 10.0, 9e-14},
    {"BMC16", "DRQ02", "argdev6.s7p", 11.0, 9e-14}, {"BMC17", "DRQ02", "argdev6.s7p", 11.0, 9e-14},
    {"BMC18", "DRQ02", "argdev7.s7p", 6.0, 7e-14},  {"BMC19", "DRQ02", "argdev8.s7p", 12.0, 6e-14},
    {"BMC20", "DRQ03", "argdev9.s7p", 0.0, 0.0},    {"BMC21", "DRQ04", "argdev9.s7p", 0.0, 0.0, true},
    {"BMC22", "DRQ01", "argdev10.s7p", 12.0, 1.1e-13},
};

void PrintTo(const NestedSheet& s, std::ostream* os) { *os << s.name; }
void PrintTo(const QuadSheet& s, std::ostream* os) { *os << s.name; }

bool IsDoubler(const NestedSheet& s) { return std::string_view(s.name).starts_with("FDC"); }

// The data block's node of each port, and the outer nodes of quad terminals 1 to 4.
std::vector<int32_t> BlockNodes(const NestedSheet& s)
{
    return IsDoubler(s) ? std::vector<int32_t>{2, 3, 4, 1, 6, 5} : std::vector<int32_t>{2, 7, 6, 3, 4, 5, 1};
}
std::vector<int32_t> QuadNodes(const NestedSheet& s)
{
    return IsDoubler(s) ? std::vector<int32_t>{6, 5, 4, 3} : std::vector<int32_t>{7, 6, 5, 4};
}

// One diode as the host receives it.
struct Leaf {
    std::string path;  // "C.B", or "C" for a single-diode block
    std::vector<int32_t> nodes;
    bool forward;      // diode A of a pair, or the one diode of a single block
};

// The diodes of a quad on the given nodes of its terminals, in the order of the host's walk:
// every list runs from its newest member, so blocks D to A and in each pair B before A.
std::vector<Leaf> QuadLeaves(const QuadSheet& q, const std::vector<int32_t>& terminals)
{
    std::vector<Leaf> leaves;
    for (int b = 3; b >= 0; --b) {
        const auto [first, second] = q.arms[static_cast<size_t>(b)];
        const int32_t n1 = terminals[static_cast<size_t>(first - 1)];
        const int32_t n2 = terminals[static_cast<size_t>(second - 1)];
        const std::string block(1, static_cast<char>('A' + b));
        if (IsPair(q.block)) {
            leaves.push_back({block + ".B", {n2, n1}, false});
            leaves.push_back({block + ".A", {n1, n2}, true});
        } else {
            leaves.push_back({block, {n1, n2}, true});
        }
    }
    return leaves;
}

// ---------------------------------------------------------------------------------------
// Through the host

class NestedHostTest : public ModelHostTest {
protected:
    // A component's parameter values at every point of the sweep, as the host reads them.
    static std::vector<standin::CapturedParam> ParamsOf(IKModelComponent* c, int32_t points)
    {
        std::vector<standin::CapturedParam> out;
        IKEnumParamData* list = nullptr;
        int32_t n = 0;
        if (c->GetParamList(&list) != S_OK || !list || list->Count(&n) != S_OK) return out;
        for (int32_t k = 0; k < n; ++k) {
            IKParameterData* p = nullptr;
            list->Item(k, &p);
            out.push_back(standin::CaptureParam(p, points, 1));
        }
        return out;
    }

    standin::LeafModel* LeafOf(IKModelComponent* c) const
    {
        IKElectModel* model = nullptr;
        c->GetModel(&model);
        for (const auto& l : m_Leaves.All())
            if (static_cast<IKElectModel*>(l.get()) == model) return l.get();
        return nullptr;
    }

    static std::vector<IKModelComponent*> Walk(IKNLAgregateModelEx* a, bool flattened)
    {
        std::vector<IKModelComponent*> out;
        IKModelComponent* c = nullptr;
        while ((flattened ? a->GetNextComponent(&c) : a->GetNextTopLevel(&c)) == S_OK && c && out.size() < 1000)
            out.push_back(c);
        return out;
    }

    // The diodes of the flattened walk against the expected ones: nodes, one initialisation per
    // initialisation of the model, parameters 1 to 61 set at every point and the rest not, and
    // the forward diodes' parameters 6 and 9 at each point.
    void ExpectDiodes(const std::vector<IKModelComponent*>& walk, const std::vector<Leaf>& expected, size_t first,
                      int initialisations, const std::vector<double>& r, const std::vector<double>& c)
    {
        ASSERT_GE(walk.size(), first + expected.size());
        std::map<bool, const std::vector<standin::CapturedParam>*> bySide;
        for (size_t k = 0; k < expected.size(); ++k) {
            const Leaf& e = expected[k];
            SCOPED_TRACE("diode " + e.path);
            IKModelComponent* comp = walk[first + k];
            EXPECT_EQ(standin::ComponentName(comp), L"SDIODE");
            EXPECT_EQ(standin::ComponentNodes(comp), e.nodes);
            standin::LeafModel* leaf = LeafOf(comp);
            ASSERT_NE(leaf, nullptr);
            ASSERT_EQ(leaf->Captures().size(), static_cast<size_t>(initialisations));
            const standin::Capture& cap = leaf->Captures().back();
            ASSERT_EQ(cap.points1, static_cast<int32_t>(r.size()));
            ASSERT_EQ(cap.params.size(), 72u);
            EXPECT_TRUE(standin::IsUnsetAt(cap.params[0], 0));  // "ID" is never written
            for (size_t p = 0; p < r.size(); ++p) {
                // Written at every point: the same set at each, the first entry never the marker.
                EXPECT_FALSE(standin::IsUnsetAt(cap.params[1], p));
                for (size_t i = 1; i <= 61; ++i) {
                    if (i == 6 || i == 9) continue;
                    EXPECT_TRUE(SameDouble(cap.params[i].reals[p], cap.params[i].reals[0])) << i;
                }
                for (size_t i = 62; i <= 71; ++i) EXPECT_TRUE(standin::IsUnsetAt(cap.params[i], p)) << i;
                if (e.forward) {
                    EXPECT_TRUE(SameDouble(cap.params[6].reals[p], r[p])) << p;
                    EXPECT_TRUE(SameDouble(cap.params[9].reals[p], c[p])) << p;
                }
            }
            // Diodes of one side take the same values but where R and C differ.
            if (!bySide[e.forward]) {
                bySide[e.forward] = &cap.params;
                continue;
            }
            for (size_t i = 1; i <= 61; ++i)
                for (size_t p = 0; p < r.size(); ++p) {
                    EXPECT_TRUE(SameDouble(cap.params[i].reals[p], (*bySide[e.forward])[i].reals[p])) << i;
                }
        }
    }

    // The block of every diode block component in the walk: its "R" and "C" at each point.
    void ExpectBlockRc(IKNLAgregateModelEx* quad, int32_t points, const std::vector<double>& r,
                       const std::vector<double>& c, bool written)
    {
        for (IKModelComponent* block : Walk(quad, false)) {
            const auto params = ParamsOf(block, points);
            ASSERT_EQ(params.size(), written ? 3u : 1u);
            EXPECT_TRUE(standin::IsUnsetAt(params[0], 0));
            if (!written) continue;
            for (size_t p = 0; p < r.size(); ++p) {
                EXPECT_TRUE(SameDouble(params[1].reals[p], r[p]));
                EXPECT_TRUE(SameDouble(params[2].reals[p], c[p]));
            }
        }
    }
};

class NestedModelTest : public NestedHostTest, public ::testing::WithParamInterface<NestedSheet> {};

// The two members on their nodes, the data block's values, the quad's R and C, the diodes on
// the outer nodes with the values that flowed down; a second initialisation initialises every
// leaf once more; nothing is held after release.
TEST_P(NestedModelTest, TheHostReceivesOneConnectedCircuitWithTheValuesOfTheDataSheet)
{
    const NestedSheet& s = GetParam();
    const QuadSheet& q = QuadOf(s.quad);
    const std::vector<double> frequencies = {1e9, 2e9, 3e9};
    const auto points = static_cast<int32_t>(frequencies.size());

    IKElectModel* model = Create(s.name);
    ASSERT_NE(model, nullptr);
    auto* aggregate = standin::Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_EQ(aggregate->InitStructure(&m_Params), S_OK);
    const auto sweep = standin::MakeSweep(frequencies);
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);

    // The top level: the newest member first.
    const auto top = Walk(aggregate, false);
    ASSERT_EQ(top.size(), 2u);
    IKModelComponent* quad = top[s.quadFirst ? 1 : 0];
    IKModelComponent* data = top[s.quadFirst ? 0 : 1];
    EXPECT_EQ(standin::ComponentName(quad), Wide(s.quad));
    EXPECT_EQ(standin::ComponentNodes(quad), QuadNodes(s));
    EXPECT_EQ(standin::ComponentName(data), L"NPORT_F");
    EXPECT_EQ(standin::ComponentNodes(data), BlockNodes(s));

    // What the model writes at the top level, at every point: nine data-block values and,
    // when it has them, the quad's R and C.
    standin::LeafModel* dataLeaf = LeafOf(data);
    ASSERT_NE(dataLeaf, nullptr);
    ASSERT_EQ(dataLeaf->Captures().size(), 1u);
    const auto& block = dataLeaf->Captures().back().params;
    ASSERT_EQ(block.size(), 10u);
    EXPECT_EQ(block[2].text, L"C:\\QVN\\Model_Data\\" + Wide(s.file));
    const double fixed[] = {static_cast<double>(BlockNodes(s).size()), 0, 0, 1, 1, 0, 0, 290, 0};
    for (size_t k = 1; k <= 9; ++k) {
        if (k == 2) continue;
        for (size_t p = 0; p < frequencies.size(); ++p) EXPECT_TRUE(SameDouble(block[k].reals[p], fixed[k - 1])) << k;
    }
    const bool writesRc = s.r != 0.0;
    EXPECT_EQ(writesRc, q.ownRc);  // a quad with R and C is always given them
    const auto quadParams = ParamsOf(quad, points);
    ASSERT_EQ(quadParams.size(), writesRc ? 3u : 1u);
    for (size_t p = 0; writesRc && p < frequencies.size(); ++p) {
        EXPECT_TRUE(SameDouble(quadParams[1].reals[p], s.r));
        EXPECT_TRUE(SameDouble(quadParams[2].reals[p], s.c));
    }

    // The flattened walk: the quad's diodes where the quad stands in the list, then the data block.
    const auto expected = QuadLeaves(q, QuadNodes(s));
    const auto walk = Walk(aggregate, true);
    ASSERT_EQ(walk.size(), expected.size() + 1);
    const size_t firstDiode = s.quadFirst ? 1 : 0;
    EXPECT_EQ(walk[s.quadFirst ? 0 : expected.size()], data);
    const auto [fixedR, fixedC] = FixedRc(q.block);
    const std::vector<double> r(frequencies.size(), writesRc ? s.r : fixedR);
    const std::vector<double> c(frequencies.size(), writesRc ? s.c : fixedC);
    ExpectDiodes(walk, expected, firstDiode, 1, r, c);

    // The quad's blocks hold what the quad handed down.
    IKNLAgregateModel* nested = nullptr;
    ASSERT_EQ(quad->GetNLAggregate(&nested), S_OK);
    auto* quadModel = standin::Query<IKNLAgregateModelEx>(nested, qvn::kIID_IKNLAgregateModelEx);
    ASSERT_NE(quadModel, nullptr);
    ExpectBlockRc(quadModel, points, r, c, writesRc);
    quadModel->Release();

    // Initialised again: every leaf once more, on the same nodes.
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);
    EXPECT_EQ(dataLeaf->Captures().size(), 2u);
    ExpectDiodes(Walk(aggregate, true), expected, firstDiode, 2, r, c);
    EXPECT_EQ(m_Leaves.All().size(), expected.size() + 1);  // no leaf made twice

    EXPECT_TRUE(m_Host.UserMessages().empty());
    EXPECT_TRUE(m_Host.Asserts().empty());
    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

INSTANTIATE_TEST_SUITE_P(Models, NestedModelTest, ::testing::ValuesIn(kNested), ModelName());

class QuadModelTest : public NestedHostTest, public ::testing::WithParamInterface<QuadSheet> {};

// A quad placed by itself: its blocks on its own four nodes, its own R and C at each point
// (different at each) reaching the blocks and their forward diodes at that point only.
TEST_P(QuadModelTest, ItsOwnRAndCReachEachBlockAtTheirPoint)
{
    const QuadSheet& q = GetParam();
    const std::vector<double> ownR = {12.0, 20.0, 33.0};
    const std::vector<double> ownC = {1.1e-13, 2e-13, 4.5e-14};
    if (q.ownRc) {
        m_Params.Add(L"R", IKParamDef::Real, 3).Vector(ownR);
        m_Params.Add(L"C", IKParamDef::Real, 1).Vector(ownC);
    }
    IKElectModel* model = Create(q.name);
    ASSERT_NE(model, nullptr);
    auto* aggregate = standin::Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_EQ(aggregate->InitStructure(&m_Params), S_OK);
    const auto sweep = standin::MakeSweep({1e9, 2e9, 3e9});
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);

    const auto top = Walk(aggregate, false);
    ASSERT_EQ(top.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(standin::ComponentName(top[k]), Wide(q.block));
        const auto [first, second] = q.arms[3 - k];  // D first
        EXPECT_EQ(standin::ComponentNodes(top[k]), (std::vector<int32_t>{first, second}));
    }
    const auto [fixedR, fixedC] = FixedRc(q.block);
    const std::vector<double> r = q.ownRc ? ownR : std::vector<double>(3, fixedR);
    const std::vector<double> c = q.ownRc ? ownC : std::vector<double>(3, fixedC);
    ExpectBlockRc(aggregate, 3, r, c, q.ownRc);
    ExpectDiodes(Walk(aggregate, true), QuadLeaves(q, {1, 2, 3, 4}), 0, 1, r, c);

    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

INSTANTIATE_TEST_SUITE_P(Quads, QuadModelTest, ::testing::ValuesIn(kQuads), ModelName());

// The ring of the first mixer with its diodes as the data sheet lists them.
TEST_F(NestedHostTest, Bmc01sDiodesLieOnTheMixersNodes)
{
    const std::map<std::string, std::vector<int32_t>> sheet = {
        {"A.A", {7, 5}}, {"A.B", {5, 7}}, {"B.A", {5, 6}}, {"B.B", {6, 5}},
        {"C.A", {6, 4}}, {"C.B", {4, 6}}, {"D.A", {4, 7}}, {"D.B", {7, 4}},
    };
    for (const Leaf& l : QuadLeaves(QuadOf("DRQ01"), {7, 6, 5, 4})) EXPECT_EQ(l.nodes, sheet.at(l.path)) << l.path;
    const std::map<std::string, std::vector<int32_t>> doubler = {{"A", {6, 4}}, {"B", {4, 5}}, {"C", {6, 3}},
                                                                 {"D", {3, 5}}};
    for (const Leaf& l : QuadLeaves(QuadOf("DBQ02"), {6, 5, 4, 3})) EXPECT_EQ(l.nodes, doubler.at(l.path)) << l.path;
}

// With the host's "AliasFlags" bit 0x80 each nested model gets its own numbering back after
// the initialisation: the ring's blocks on the ring's nodes, each block's diodes on its own.
TEST_F(NestedHostTest, AliasFlagsGiveBmc01sRingAndBlocksTheirOwnNumbering)
{
    m_Element.SetProperty("AliasFlags", 0x80);
    IKElectModel* model = Create("BMC01");
    ASSERT_NE(model, nullptr);
    auto* aggregate = standin::Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_EQ(aggregate->InitStructure(&m_Params), S_OK);
    const auto sweep = standin::MakeSweep({1e9});
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);

    const auto top = Walk(aggregate, false);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(standin::ComponentNodes(top[0]), (std::vector<int32_t>{7, 6, 5, 4}));
    IKNLAgregateModel* ring = nullptr;
    ASSERT_EQ(top[0]->GetNLAggregate(&ring), S_OK);
    auto* ringModel = standin::Query<IKNLAgregateModelEx>(ring, qvn::kIID_IKNLAgregateModelEx);
    ASSERT_NE(ringModel, nullptr);
    const auto blocks = Walk(ringModel, false);
    ASSERT_EQ(blocks.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        const auto [first, second] = kRing[3 - k];
        EXPECT_EQ(standin::ComponentNodes(blocks[k]), (std::vector<int32_t>{first, second}));
        IKNLAgregateModel* block = nullptr;
        ASSERT_EQ(blocks[k]->GetNLAggregate(&block), S_OK);
        auto* blockModel = standin::Query<IKNLAgregateModelEx>(block, qvn::kIID_IKNLAgregateModelEx);
        ASSERT_NE(blockModel, nullptr);
        const auto diodes = Walk(blockModel, false);
        ASSERT_EQ(diodes.size(), 2u);
        EXPECT_EQ(standin::ComponentNodes(diodes[0]), (std::vector<int32_t>{2, 1}));  // B
        EXPECT_EQ(standin::ComponentNodes(diodes[1]), (std::vector<int32_t>{1, 2}));  // A
        blockModel->Release();
    }
    ringModel->Release();
    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
}

// A block the host does not know is reported by its member, once per member; the quad is
// still made and initialised, its other members as ever.
TEST_F(NestedHostTest, AnUnknownBlockIsReportedAndTheQuadGoesOn)
{
    IKElementRecord* dic01 = m_Host.Find(L"DIC01");
    ASSERT_NE(dic01, nullptr);
    m_Host.Remove(dic01);
    m_Params.Add(L"R", IKParamDef::Real, 3).Value(12.0);
    m_Params.Add(L"C", IKParamDef::Real, 1).Value(1.1e-13);
    IKElectModel* model = Create("DRQ01");
    m_Host.Attach(dic01);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(m_Host.UserMessages().size(), 4u);
    for (const auto& m : m_Host.UserMessages()) {
        EXPECT_EQ(m.text, L"Unable to locate the component named 'DIC01'");
        EXPECT_EQ(m.caption, L"Error Creating Component in Aggregate Model");
    }
    auto* aggregate = standin::Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    EXPECT_EQ(aggregate->InitStructure(&m_Params), S_OK);
    const auto sweep = standin::MakeSweep({1e9});
    EXPECT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);
    for (IKModelComponent* block : Walk(aggregate, false)) EXPECT_TRUE(ParamsOf(block, 1).empty());
    EXPECT_TRUE(m_Leaves.All().empty());
    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
}

// Nothing resolves a nested element at load: the records are looked up only when a model is made.
TEST_F(NestedHostTest, TheCatalogueHoldsAll108ModelsInTheirOrderAndLooksNothingUpAtLoad)
{
    EXPECT_EQ(m_Host.CallCounts()["QVN_GetEleRecord"], 0);
    const std::pair<const wchar_t*, int> families[] = {
        {L"IQC", 6}, {L"BMX", 32}, {L"FDX", 7}, {L"IQX", 16}, {L"SPR", 6}, {L"TBX", 4},
        {L"NTX", 2}, {L"FDC", 3},  {L"BMC", 22}, {L"DIC", 4}, {L"DBQ", 2}, {L"DRQ", 4},
    };
    std::vector<std::wstring> expected;
    for (const auto& [prefix, count] : families)
        for (int k = 1; k <= count; ++k) expected.push_back(prefix + std::wstring(k < 10 ? L"0" : L"") + std::to_wstring(k));
    ASSERT_EQ(expected.size(), 108u);
    EXPECT_EQ(AttachedNames(true), expected);
    EXPECT_EQ(m_Host.CallCounts()["QVN_GetEleRecord"], 0);

    // Making a mixer looks each member up once: its data block, its ring, the ring's four
    // blocks and their eight diodes.
    IKElectModel* model = Create("BMC01");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(m_Host.CallCounts()["QVN_GetEleRecord"], 1 + 1 + 4 + 8);
    EXPECT_EQ(model->Release(), 0u);
}

// The first mixer and the two-level mixer name their eight diodes' points alike.
TEST_F(NestedHostTest, Bmc01ReportsItsRingAndBmc22ItsDiodes)
{
    IKElementRecord3* bmc01 = Record("BMC01");
    IKElementRecord3* bmc22 = Record("BMC22");
    ASSERT_NE(bmc01, nullptr);
    ASSERT_NE(bmc22, nullptr);
    const HostDiodePoints sdiode = DiodePoints();
    int32_t n01 = 0, n22 = 0;
    ASSERT_EQ(bmc01->GetNumbOpPoints(&n01), S_OK);
    ASSERT_EQ(bmc22->GetNumbOpPoints(&n22), S_OK);
    EXPECT_EQ(n22, 8 * (1 + sdiode.count));
    EXPECT_EQ(n01, 1 + n22);
    const wchar_t* name = nullptr;
    int32_t flags = 0;
    bmc01->GetOpPointName(0, &name);
    bmc01->GetOpPointFlags(0, &flags);
    EXPECT_EQ(Text(name), L"DRQ01");
    EXPECT_EQ(flags, 8);
    for (int32_t k = 0; k < n22; ++k) {
        const wchar_t* a = nullptr;
        const wchar_t* b = nullptr;
        bmc01->GetOpPointName(k + 1, &a);
        bmc22->GetOpPointName(k, &b);
        EXPECT_EQ(Text(a), Text(b)) << k;
    }
    bmc22->GetOpPointName(8, &name);
    EXPECT_EQ(Text(name), L"A.A." + Text(sdiode.first));
}

// The records as the catalogue lists them.
struct RecordSheet {
    const char* name;
    int32_t nodes;
    const wchar_t* symbol;
    const wchar_t* description;
    const wchar_t* vendor;
    int32_t auxKind;
    const wchar_t* rDefault;  // null: "ID" alone
    const wchar_t* cDefault;
    const char* ops;  // "1": four one-level paths, "2": eight two-level ones, else the quad named bare
};

const wchar_t* const kDoubler = L"crestaligne_doubler@tovel.syf";
const wchar_t* const kMixer = L"crestaligne_mixer@tovel.syf";
const wchar_t* const kTovel = L"Tovel Ruvivover";

const RecordSheet kRecords[] = {
    {"FDC01", 2, L"crestaligne_doubler@tovel.SYF", L"Doubler with 2-8 GHz input, 4-16 GHz output", kTovel, 1, nullptr,
     nullptr, "1"},
    {"FDC02", 2, kDoubler, L"Doubler with 3-16 GHz input, 6-32 GHz output", kTovel, 1, nullptr, nullptr, "2"},
    {"FDC03", 2, kDoubler, L"Doubler with 8-20 GHz input, 16-40 GHz output", kTovel, 1, nullptr, nullptr, "2"},
    {"BMC01", 3, kMixer, L"Mixer with 1.5-13 GHz RF/LO, DC-1.5 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ01"},
    {"BMC02", 3, kMixer, L"Mixer with 2-20 GHz RF/LO, DC-4 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ01"},
    {"BMC03", 3, kMixer, L"Mixer with 7-32 GHz RF/LO, DC-8 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ01"},
    {"BMC04", 3, kMixer, L"Mixer with 8-32 GHz RF/LO, DC-8 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ01"},
    {"BMC05", 3, kMixer, L"Mixer with 9-36 GHz RF/LO, DC-12 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ01"},
    {"BMC06", 3, kMixer, L"Mixer with 10-40 GHz RF/LO, DC-16 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ01"},
    {"BMC07", 3, kMixer, L"Mixer with 10-50 GHz RF/LO, DC-16 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ01"},
    {"BMC08", 3, kMixer, L"Mixer with 16-44 GHz RF/LO, DC-21 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ01"},
    {"BMC09", 3, kMixer, L"Mixer with 18-50 GHz RF/LO, DC-24 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ01"},
    {"BMC10", 3, kMixer, L"Mixer with 1.5-13 GHz RF/LO, DC-1.5 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ02"},
    {"BMC11", 3, kMixer, L"Mixer with 2-18 GHz RF/LO, DC-4 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ02"},
    {"BMC12", 3, kMixer, L"Mixer with 2-20 GHz RF/LO, DC-4 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ02"},
    {"BMC13", 3, kMixer, L"Mixer with 7-32 GHz RF/LO, DC-8 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ02"},
    {"BMC14", 3, kMixer, L"Mixer with 8-32 GHz RF/LO, DC-10 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ02"},
    {"BMC15", 3, kMixer, L"Mixer with 9-36 GHz RF/LO, DC-12 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ02"},
    {"BMC16", 3, kMixer, L"Mixer with 10-40 GHz RF/LO, DC-16 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ02"},
    {"BMC17", 3, kMixer, L"Mixer with 10-50 GHz RF/LO, DC-16 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ02"},
    {"BMC18", 3, kMixer, L"Mixer with 16-44 GHz RF/LO, DC-21 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ02"},
    {"BMC19", 3, kMixer, L"Mixer with 18-50 GHz RF/LO, DC-24 GHz IF", kTovel, 1, nullptr, nullptr, "DRQ02"},
    {"BMC20", 3, kMixer, L"Mixer with 1.5-10 GHz RF/LO, DC- 2GHz IF", kTovel, 1, nullptr, nullptr, "1"},
    {"BMC21", 3, kMixer, L"Mixer with 1.5-10 GHz RF/LO, DC-2 GHz IF", kTovel, 1, nullptr, nullptr, "1"},
    {"BMC22", 3, kMixer, L"Mixer with 2-18 GHz RF/LO, DC-4GHz IF", kTovel, 1, nullptr, nullptr, "2"},
    {"DBQ01", 4, L"SYMBNAME@SYSTEM.SYF", L"", kTovel, 1, L"13", L"0.08e-12", "2"},
    {"DBQ02", 4, L"", L"", L"", 0, nullptr, nullptr, "1"},
    {"DRQ01", 4, L"", L"", L"", 0, L"12", L"0.11e-12", "2"},
    {"DRQ02", 4, L"", L"", L"", 0, L"10", L"0.1e-12", "2"},
    {"DRQ03", 4, L"", L"", L"", 0, nullptr, nullptr, "1"},
    {"DRQ04", 4, L"", L"", L"", 0, nullptr, nullptr, "1"},
};

void PrintTo(const RecordSheet& s, std::ostream* os) { *os << s.name; }

class NestedRecordTest : public NestedHostTest, public ::testing::WithParamInterface<RecordSheet> {};

// Two internal names per leaf diode, "_bt_" and "_sw_" with its positions innermost first (a
// trailing "_" for the unnamed quad of a doubler or mixer); the sub-element table as its form
// says, each entry expanded through the host's record.
TEST_P(NestedRecordTest, ValuesTablesAndInternalNames)
{
    const RecordSheet& s = GetParam();
    IKElementRecord3* r = Record(s.name);
    ASSERT_NE(r, nullptr);
    const std::string_view name(s.name);
    const std::wstring kind = name.starts_with("FDC")   ? L"doubler"
                              : name.starts_with("BMC") ? L"mixer"
                              : name.starts_with("DBQ") ? L"diode_bridge_quad"
                                                        : L"diode_ring_quad";
    const wchar_t* text = nullptr;
    const std::wstring levels[] = {L"crestaligne", kind, Wide(name), L""};
    for (int level = 0; level < 4; ++level) {
        ASSERT_EQ(r->GetCategory(level, &text), S_OK);
        EXPECT_EQ(Text(text), levels[level]);
    }
    const std::pair<HRESULT (QVN_STDCALL IKElementRecord::*)(const wchar_t**), const wchar_t*> texts[] = {
        {&IKElementRecord::GetSymbolName, s.symbol},
        {&IKElementRecord::GetDescription, s.description},
        {&IKElementRecord::GetVendor, s.vendor},
    };
    for (const auto& [getter, expected] : texts) {
        text = nullptr;
        EXPECT_EQ((r->*getter)(&text), S_OK);
        ASSERT_NE(text, nullptr);  // empty, never null
        EXPECT_EQ(Text(text), expected);
    }
    const bool quad = !name.starts_with("FDC") && !name.starts_with("BMC");
    const bool twoLevel = std::string_view(s.ops) != "1";  // the bare rings hold pairs too
    const int32_t diodes = twoLevel ? 8 : 4;
    const std::pair<HRESULT (QVN_STDCALL IKElementRecord::*)(int32_t*), int32_t> counts[] = {
        {&IKElementRecord::GetNumbNodes, s.nodes},       {&IKElementRecord::GetElementType, 6},
        {&IKElementRecord::GetElementFlags, 0x804},      {&IKElementRecord::GetAuxKind, s.auxKind},
        {&IKElementRecord::GetAuxValue, 1},              {&IKElementRecord::GetNumbParamDefs, s.rDefault ? 3 : 1},
        {&IKElementRecord::GetNumbInternalNames, 2 * diodes},
    };
    for (const auto& [getter, expected] : counts) {
        int32_t v = -1;
        EXPECT_EQ((r->*getter)(&v), S_OK);
        EXPECT_EQ(v, expected);
    }
    if (s.rDefault) {
        if (name == "DRQ01") ExpectRcParamDefs(r, s.rDefault, s.cDefault, L"Description", L"Description");
        else ExpectRcParamDefs(r, s.rDefault, s.cDefault);
    }
    const std::wstring tail = quad ? L"" : L"_";
    for (int32_t block = 1; block <= 4; ++block)
        for (int32_t diode = 1; diode <= (twoLevel ? 2 : 1); ++diode) {
            const std::wstring path =
                (twoLevel ? std::to_wstring(diode) : L"") + L"_" + std::to_wstring(block) + tail;
            const int32_t k = twoLevel ? 4 * (block - 1) + 2 * diode - 1 : 2 * block - 1;
            ASSERT_EQ(r->GetInternalName(k, &text), S_OK);
            EXPECT_EQ(Text(text), L"_bt_" + path) << k;
            ASSERT_EQ(r->GetInternalName(k + 1, &text), S_OK);
            EXPECT_EQ(Text(text), L"_sw_" + path) << k + 1;
        }

    const HostDiodePoints sdiode = DiodePoints();
    int32_t n = 0, flags = 0;
    ASSERT_EQ(r->GetNumbOpPoints(&n), S_OK);
    const bool bare = std::string_view(s.ops).starts_with("DRQ");
    EXPECT_EQ(n, (bare ? 1 : 0) + diodes * (1 + sdiode.count));
    std::vector<std::wstring> entries;
    if (bare) {
        entries.push_back(Wide(s.ops));
    } else {
        for (int32_t k = 0; k < diodes; ++k) {
            const std::wstring block(1, static_cast<wchar_t>(L'A' + (twoLevel ? k / 2 : k)));
            entries.push_back(twoLevel ? block + L"." + std::wstring(1, static_cast<wchar_t>(L'A' + k % 2)) + L"^SDIODE"
                                       : block + L"^SDIODE");
        }
    }
    for (size_t k = 0; k < entries.size(); ++k) {
        ASSERT_EQ(r->GetOpPointName(static_cast<int32_t>(k), &text), S_OK);
        EXPECT_EQ(Text(text), entries[k]);
        r->GetOpPointFlags(static_cast<int32_t>(k), &flags);
        EXPECT_EQ(flags, 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, NestedRecordTest, ::testing::ValuesIn(kRecords), ModelName());

// ---------------------------------------------------------------------------------------
// One grid point, call by call

using NestedWrites = ::testing::TestWithParam<NestedSheet>;

// Eleven values per call with R and C (nine to the data block, ascending, then R and C to the
// quad), nine without; each index of each member once.
TEST_P(NestedWrites, TheDataBlockThenTheQuad)
{
    const NestedSheet& s = GetParam();
    const ModelDescriptor& d = DescriptorOf(s.name);
    const std::wstring path = L"X:\\Model_Data\\" + Wide(s.file);
    Recorder rec;
    qvn::kit::WriteGridPoint(d, KSweepIndex(1, 0), qvn::kit::GridInputs{{99.0, 99.0}, path}, rec);
    const bool writesRc = s.r != 0.0;
    ASSERT_EQ(rec.writes.size(), writesRc ? 11u : 9u);
    const size_t dataMember = s.quadFirst ? 1 : 0;
    const std::pair<char, double> block[] = {{'i', static_cast<double>(BlockNodes(s).size())},
                                             {'t', 0.0}, {'i', 0.0}, {'i', 1.0}, {'i', 1.0}, {'i', 0.0},
                                             {'i', 0.0}, {'r', 290.0}, {'i', 0.0}};
    for (size_t k = 0; k < 9; ++k) {
        const Write& w = rec.writes[k];
        EXPECT_EQ(w.member, dataMember);
        EXPECT_EQ(w.index, static_cast<int32_t>(k + 1));
        EXPECT_EQ(w.setter, block[k].first);
        if (w.setter == 't') {
            EXPECT_EQ(w.text, path);
            continue;
        }
        EXPECT_EQ(w.at.i, 1);
        EXPECT_TRUE(SameDouble(w.value, block[k].second)) << k + 1;
    }
    if (!writesRc) return;
    for (size_t k = 9; k < 11; ++k) {
        const Write& w = rec.writes[k];
        EXPECT_EQ(w.member, 1 - dataMember);
        EXPECT_EQ(w.index, static_cast<int32_t>(k - 8));
        EXPECT_EQ(w.setter, 'r');
        EXPECT_EQ(w.at.i, 1);
        EXPECT_TRUE(SameDouble(w.value, k == 9 ? s.r : s.c));  // not the model's own 99
    }
}

INSTANTIATE_TEST_SUITE_P(Models, NestedWrites, ::testing::ValuesIn(kNested), ModelName());

// A quad hands its own R and C to its four blocks, A to D; one without writes nothing.
TEST(QuadWrites, OwnRAndCToEveryBlockOrNothing)
{
    for (const QuadSheet& q : kQuads) {
        SCOPED_TRACE(q.name);
        Recorder rec;
        qvn::kit::WriteGridPoint(DescriptorOf(q.name), KSweepIndex(0, 1), qvn::kit::GridInputs{{13.0, 8e-14}, L""},
                                 rec);
        ASSERT_EQ(rec.writes.size(), q.ownRc ? 8u : 0u);
        for (size_t w = 0; w < rec.writes.size(); ++w) {
            EXPECT_EQ(rec.writes[w].member, w / 2);
            EXPECT_EQ(rec.writes[w].index, static_cast<int32_t>(w % 2 + 1));
            EXPECT_EQ(rec.writes[w].at.j, 1);
            EXPECT_TRUE(SameDouble(rec.writes[w].value, w % 2 ? 8e-14 : 13.0));
        }
    }
}

// ---------------------------------------------------------------------------------------
// qvnhost, native only: it runs the native driver as a user runs it
#ifndef _WIN32

bool Holds(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The block that the walk enters under this header holds these "R" and "C".
void ExpectBlockRc(const qvnhosttest::Outcome& out, const std::string& header, const std::string& r,
                   const std::string& c)
{
    const auto b = out.Block(header);
    EXPECT_TRUE(Holds(b, "  [1] R = " + r)) << header << "\n" << out.Text();
    EXPECT_TRUE(Holds(b, "  [2] C = " + c)) << header;
}

TEST(QvnHostNested, RunBmc01ShowsTheRingItsBlocksAndTheDiodesOnTheMixersNodes)
{
    const auto out = qvnhosttest::RunHost(QVN_PRODUCT_LIBRARY, "run BMC01");
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    // The ring as the walk enters it, with the R and C the mixer wrote at the three points.
    ExpectBlockRc(out, "block DRQ01 nodes 7 6 5 4 (depth 1)", "8 8 8", "1e-13 1e-13 1e-13");
    // Its blocks D to A on the mixer's nodes, each with the ring's R and C.
    for (const char* header : {"block DIC01 nodes 4 7 (depth 2)", "block DIC01 nodes 6 4 (depth 2)",
                               "block DIC01 nodes 5 6 (depth 2)", "block DIC01 nodes 7 5 (depth 2)"})
        ExpectBlockRc(out, header, "8 8 8", "1e-13 1e-13 1e-13");
    // The eight diodes as the host receives them, D.B first; the forward ones with R 8 and C 1e-13.
    const std::pair<const char*, bool> diodes[] = {
        {"component 0: SDIODE nodes 7 4 prefixes D ^", false}, {"component 1: SDIODE nodes 4 7 prefixes D ^", true},
        {"component 2: SDIODE nodes 4 6 prefixes C ^", false}, {"component 3: SDIODE nodes 6 4 prefixes C ^", true},
        {"component 4: SDIODE nodes 6 5 prefixes B ^", false}, {"component 5: SDIODE nodes 5 6 prefixes B ^", true},
        {"component 6: SDIODE nodes 5 7 prefixes A ^", false}, {"component 7: SDIODE nodes 7 5 prefixes A ^", true},
    };
    for (const auto& [header, forward] : diodes) {
        const auto d = out.Block(header);
        ASSERT_FALSE(d.empty()) << header << "\n" << out.Text();
        EXPECT_EQ(Holds(d, "  [6] P6 = 8 8 8"), forward) << header;
        EXPECT_EQ(Holds(d, "  [9] P9 = 1e-13 1e-13 1e-13"), forward) << header;
    }
    // The data block last, its nine values at the top level beside the ring's two.
    const auto block = out.Block("component 8: NPORT_F nodes 2 7 6 3 4 5 1");
    EXPECT_TRUE(Holds(block, "  [1] NPORTS = 7 7 7")) << out.Text();
    EXPECT_TRUE(Holds(block, "  [2] FILE = \"C:\\QVN\\Model_Data\\argdev1.s7p\""));
    EXPECT_TRUE(Holds(block, "  [8] TEMP = 290 290 290"));
    EXPECT_TRUE(Holds(block, "  unset parameters: 1"));
    EXPECT_EQ(block.size(), 10u);
    EXPECT_TRUE(out.Has("9 components"));
    EXPECT_TRUE(out.Has("released: 0 references left, leaf models still referenced: 0"));
}

TEST(QvnHostNested, RunFdc02AndBmc21)
{
    const auto fdc = qvnhosttest::RunHost(QVN_PRODUCT_LIBRARY, "run FDC02 --sweep 1e9,2e9");
    ASSERT_EQ(fdc.exitCode, 0) << fdc.Text();
    ExpectBlockRc(fdc, "block DBQ01 nodes 6 5 4 3 (depth 1)", "10 10", "8e-14 8e-14");
    // Block A of the bridge on 6 and 4, entered last; its forward diode is the last leaf before
    // the data block.
    ExpectBlockRc(fdc, "block DIC02 nodes 6 4 (depth 2)", "10 10", "8e-14 8e-14");
    const auto a = fdc.Block("component 7: SDIODE nodes 6 4 prefixes A ^");
    EXPECT_TRUE(Holds(a, "  [6] P6 = 10 10")) << fdc.Text();
    EXPECT_TRUE(Holds(a, "  [9] P9 = 8e-14 8e-14"));
    EXPECT_TRUE(Holds(fdc.Block("component 8: NPORT_F nodes 2 3 4 1 6 5"),
                      "  [2] FILE = \"C:\\QVN\\Model_Data\\argdev14.s6p\""));

    const auto bmc = qvnhosttest::RunHost(QVN_PRODUCT_LIBRARY, "run BMC21 --sweep 1e9");
    ASSERT_EQ(bmc.exitCode, 0) << bmc.Text();
    // The data block is the newest member: the walk takes it before the ring.
    const auto first = std::find_if(bmc.lines.begin(), bmc.lines.end(),
                                    [](const std::string& l) { return l.rfind("component 0: ", 0) == 0; });
    ASSERT_NE(first, bmc.lines.end()) << bmc.Text();
    EXPECT_EQ(*first, "component 0: NPORT_F nodes 2 7 6 3 4 5 1");
    const auto ring = std::find(bmc.lines.begin(), bmc.lines.end(), "block DRQ04 nodes 7 6 5 4 (depth 1)");
    ASSERT_NE(ring, bmc.lines.end()) << bmc.Text();
    EXPECT_LT(first, ring);
    // Nothing goes down to DRQ04: its blocks hold "ID" alone, its diodes their fixed set.
    EXPECT_EQ(bmc.Block("block DRQ04 nodes 7 6 5 4 (depth 1)"), (std::vector<std::string>{"  unset parameters: 1"}));
    const auto c = bmc.Block("component 1: SDIODE nodes 6 4 prefixes D ^");
    EXPECT_TRUE(Holds(c, "  [6] P6 = 7")) << bmc.Text();
    EXPECT_TRUE(Holds(c, "  [9] P9 = 1.4e-13"));
    EXPECT_TRUE(bmc.Has("5 components"));
}

TEST(QvnHostNested, ShowBmc01ListsTheRingAndItsExpandedEntries)
{
    const auto out = qvnhosttest::RunHost(QVN_PRODUCT_LIBRARY, "show BMC01");
    ASSERT_EQ(out.exitCode, 0) << out.Text();
    const auto points = out.Block("operating points: 33");
    ASSERT_EQ(points.size(), 33u) << out.Text();
    EXPECT_EQ(points[0], "  [0] \"DRQ01\" value 0 flags 0x8");
    EXPECT_EQ(points[1].rfind("  [1] \"A.A^SDIODE\" value 0 flags 0x", 0), 0u) << points[1];
    EXPECT_TRUE(out.Has("internal names: 16"));
    EXPECT_TRUE(out.Has("  [16] \"_sw_2_4_\""));
}

#endif

}  // namespace
