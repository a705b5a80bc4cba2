// The MMIC mixers BMX01 to BMX16 of the product library as the host sees them: their records
// in the catalogue, in its fixed order at load and in reverse at unload, every catalogue value,
// the index checks and the class factory; and each model built, initialised over a sweep and
// walked, with what the host's leaf models captured of every diode and data-block parameter.
// Expected figures are the data sheets' and rules worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "components.h"
#include "host_element.h"
#include "host_params.h"
#include "leaf_models.h"
#include "models/kit/catalogue.h"
#include "models/kit/model.h"
#include "qvn/aggregate.h"
#include "qvn/model.h"
#include "standin.h"

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

::testing::AssertionResult SameDouble(double actual, double expected)
{
    if (std::bit_cast<uint64_t>(actual) == std::bit_cast<uint64_t>(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected << std::defaultfloat
                                         << " (" << actual << ")";
}

std::wstring Text(const wchar_t* p) { return p ? p : L"<null>"; }

std::wstring Padded(const wchar_t* prefix, int k) { return prefix + std::to_wstring(k); }

// What the catalogue and the data sheets give for each mixer.
struct Sheet {
    const char* name;
    const wchar_t* description;
    int diodes;
    bool lSet;        // SDiode71L with size x, else SDiode71H with scale s
    double constant;  // s or x
    const char* file;
    bool crossed;     // external nodes 3 and 2 on the block's ports 2 and 3
};

const Sheet kSheets[] = {
    {"BMX01", L"MMIC 2-12GHz double balanced mixer, H diode", 4, true, 2.0, "BMXD01.s11p", false},
    {"BMX02", L"MMIC 2-12GHz double balanced mixer, L diode", 4, true, 2.0, "BMXD01.s11p", false},
    {"BMX03", L"MMIC 2-12GHz double balanced mixer, S diode", 8, false, 4.0, "BMXD02.s19p", false},
    {"BMX04", L"MMIC 2-20GHz double balanced mixer, H diode", 4, false, 2.0, "BMXD03.s11p", false},
    {"BMX05", L"MMIC 2-20GHz double balanced mxier, L diode", 4, true, 1.0, "BMXD03.s11p", false},
    {"BMX06", L"MMIC 3-12GHz double balanced mxier, H diode", 4, false, 2.0, "BMXD04.s11p", false},
    {"BMX07", L"MMIC 3-12GHz double balanced mixer, S diode", 8, false, 4.0, "BMXD04.s11p", false},
    {"BMX08", L"MMIC 3-20GHz double balanced mixer, H diode", 4, false, 1.25, "BMXD05.s11p", false},
    {"BMX09", L"MMIC 3-20GHz double balanced mixer, L diode", 4, true, 1.25, "BMXD05.s11p", false},
    {"BMX10", L"MMIC 4-24GHz double balanced mixer, S diode", 8, false, 1.25, "BMXD06.s19p", false},
    {"BMX11", L"MMIC 6-26GHz double balanced mixer, H diode", 4, false, 1.125, "BMXD07.s11p", false},
    {"BMX12", L"MMIC 6-26GHz double balanced mxier, S diode", 8, false, 2.25, "BMXD07.s19p", false},
    {"BMX13", L"MMIC 7-26GHz double balanced mxier, H diode", 4, false, 0.5, "BMXD08.s11p", true},
    {"BMX14", L"MMIC 8-32 double balance mixer, H diode", 4, false, 0.6, "BMXD09.s11p", true},
    {"BMX15", L"MMIC 8-32GHz double balanced mixer, L diode", 4, true, 0.6, "BMXD09.s11p", true},
    {"BMX16", L"MMIC 10-44GHz double balanced mixer, H diode", 4, false, 0.5, "BMXD10.s11p", false},
};

std::wstring Wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

const Sheet& SheetOf(const char* name)
{
    for (const Sheet& s : kSheets)
        if (std::string(s.name) == name) return s;
    throw std::logic_error(name);
}

// The diodes' terminals in member order (A first), by the node plans of the data sheets.
std::vector<std::pair<int32_t, int32_t>> DiodeNodes(const Sheet& s)
{
    std::vector<std::pair<int32_t, int32_t>> nodes;
    if (s.diodes == 4) {
        // First terminals from 7 (A) down to 4 (D); BMX04 and BMX06 number the second ones up.
        const bool up = std::string(s.name) == "BMX04" || std::string(s.name) == "BMX06";
        for (int k = 1; k <= 4; ++k) nodes.emplace_back(8 - k, up ? 7 + k : 12 - k);
        return nodes;
    }
    // Eight diodes: first terminals from 11 (A) down to 4 (H); the second ones as listed.
    const std::vector<int32_t> second = std::string(s.name) == "BMX07"
                                            ? std::vector<int32_t>{14, 16, 17, 13, 12, 19, 15, 18}
                                            : std::vector<int32_t>{18, 17, 13, 15, 19, 16, 14, 12};
    for (int k = 1; k <= 8; ++k) nodes.emplace_back(12 - k, second[static_cast<size_t>(k - 1)]);
    return nodes;
}

// The data block's nodes: the external ports, then one pair per diode, first terminal low;
// the pairs in member order with four diodes, in the order E A B F C H G D with eight.
std::vector<int32_t> BlockNodes(const Sheet& s)
{
    std::vector<int32_t> ports = {1, s.crossed ? 3 : 2, s.crossed ? 2 : 3};
    const auto diodes = DiodeNodes(s);
    const std::wstring order = s.diodes == 4 ? L"ABCD" : L"EABFCHGD";
    for (wchar_t letter : order) {
        const auto& [first, second] = diodes[static_cast<size_t>(letter - L'A')];
        ports.push_back(first);
        ports.push_back(second);
    }
    return ports;
}

// The value-dependent diode entries by the data sheets' rules: the product with s first and
// 1e-15 last; the cubic from its cubic term on, the powers through pow.
double Cubic(double x, double c3, double c2, double c1, double c0)
{
    double t = std::pow(x, 3.0) * c3 + std::pow(x, 2.0) * c2;
    t = t + c1 * x;
    return t + c0;
}

std::map<int, double> FormulaEntries(const Sheet& s)
{
    const double v = s.constant;
    if (!s.lSet) return {{1, (v * 93.0) * 1e-15}, {6, 3.0}, {9, (v * 22.0) * 1e-15}, {57, (v * 36.0) * 1e-15}};
    return {
        {1, Cubic(v, 21.4, 288.5, 533.8, 66.2) * 1e-15},
        {6, Cubic(v, -0.6880952381, 5.163, -11.92033333, 10.64542857)},
        {9, Cubic(v, -0.57, 3.765, 18.0, 5.11) * 1e-15},
        {17, Cubic(v, -0.0092714286, 0.1230166667, -0.872, 2.703104762)},
        {57, Cubic(v, -2.05, 13.62, 13.14, 11.3) * 1e-15},
    };
}

// Spot values of the data sheets: entries of both sets, then those of H and of L.
const std::map<int, double> kShared = {{2, 0.0},     {3, 1.0},    {8, 5e-14},    {14, 0.33},   {16, 0.5},
                                       {22, 0.01},   {23, 298.15}, {24, 298.15}, {37, 0.000702}, {38, 1108.0},
                                       {47, 1.0},    {61, 2.0},    {71, 1.0}};
const std::map<int, double> kHOnly = {{7, 1.15}, {11, 1.75}, {13, 2.52}, {15, 0.5},   {17, 6.0},
                                      {18, 9.4e-8}, {21, 0.89}, {53, 0.0}, {60, 0.0}};
const std::map<int, double> kLOnly = {{7, 1.35}, {11, 1.65}, {13, 2.6}, {15, 500.0},
                                      {18, 5.4e-5}, {21, 0.5162}, {53, 5e-11}, {60, 1e-17}};
const std::set<int> kIntegerIndices = {31, 32, 33, 34, 48, 58, 59};
const std::set<int> kMarkerIndices = {49, 50, 51, 54, 63, 64, 65, 66, 68};
const std::set<int> kSetsDiffer = {1, 6, 7, 9, 11, 13, 15, 17, 18, 21, 53, 57, 60};

using standin::ComponentName;
using standin::ComponentNodes;
using standin::Query;

class BmxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Host.SetLeafModelFactory(m_Leaves.Factory());
        m_Module = m_Host.Load(QVN_PRODUCT_LIBRARY);
        ASSERT_NE(m_Module, nullptr);
        m_Params.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X1");
    }
    void TearDown() override { Unload(); }
    void Unload()
    {
        if (m_Module) m_Host.Unload(m_Module);
        m_Module = nullptr;
    }

    IKElementRecord3* Record(const char* name)
    {
        IKElementRecord* r = m_Host.Find(Wide(name));
        EXPECT_NE(r, nullptr) << name;
        return r ? Query<IKElementRecord3>(r, qvn::kIID_IKElementRecord3) : nullptr;
    }

    IKElectModel* Create(const char* name)
    {
        IKElementRecord3* r = Record(name);
        void* out = nullptr;
        if (!r || r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out) != S_OK) return nullptr;
        return static_cast<IKElectModel*>(out);
    }

    int AssertsAt(int line) const
    {
        int n = 0;
        for (const auto& a : m_Host.Asserts()) n += a.text == "bValidIndex" && a.line == line && a.kind == "PF";
        return n;
    }

    standin::LeafModels m_Leaves;  // outlives the host, which makes leaves through it
    standin::Host m_Host;
    standin::HostElement m_Element;
    standin::HostParamList m_Params;
    HMODULE m_Module = nullptr;
};

// ---------------------------------------------------------------------------------------
// The catalogue

TEST_F(BmxTest, MixersAttachInTheFixedOrderAndAreRemovedInReverse)
{
    std::vector<std::wstring> attached;
    for (const auto& e : m_Host.CatalogueEvents()) {
        EXPECT_TRUE(e.attached);
        attached.push_back(e.name);
    }
    ASSERT_EQ(attached.size(), m_Host.Catalogue().size());
    // The sixteen stand together, BMX01 to BMX16, and each record is listed once.
    const auto first = std::find(attached.begin(), attached.end(), L"BMX01");
    ASSERT_NE(first, attached.end());
    ASSERT_GE(attached.end() - first, 16);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(first[k], Padded(k < 9 ? L"BMX0" : L"BMX", k + 1));
    EXPECT_EQ(std::set<std::wstring>(attached.begin(), attached.end()).size(), attached.size());
    // Nothing failed or asked the user while they attached.
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());
    EXPECT_TRUE(qvnw::MessageBoxes().empty());

    m_Host.ClearRecords();
    Unload();
    EXPECT_TRUE(m_Host.Catalogue().empty());
    std::vector<std::wstring> removed;
    for (const auto& e : m_Host.CatalogueEvents()) {
        EXPECT_FALSE(e.attached);
        removed.push_back(e.name);
    }
    EXPECT_EQ(removed, std::vector<std::wstring>(attached.rbegin(), attached.rend()));
}

TEST_F(BmxTest, AReloadedLibraryAttachesTheSameRecordsAgain)
{
    std::vector<std::wstring> before;
    for (const auto& e : m_Host.CatalogueEvents()) before.push_back(e.name);
    Unload();
    m_Host.ClearRecords();
    m_Module = m_Host.Load(QVN_PRODUCT_LIBRARY);
    ASSERT_NE(m_Module, nullptr);
    std::vector<std::wstring> after;
    for (const auto& e : m_Host.CatalogueEvents()) after.push_back(e.name);
    EXPECT_EQ(after, before);
    EXPECT_NE(m_Host.Find(L"BMX16"), nullptr);
}

TEST_F(BmxTest, EveryRecordShowsItsCatalogueValues)
{
    // The host's SDIODE record, whose points every diode entry expands to.
    IKElementRecord3* sdiode = Query<IKElementRecord3>(m_Host.Find(L"SDIODE"), qvn::kIID_IKElementRecord3);
    ASSERT_NE(sdiode, nullptr);
    int32_t diodePoints = 0;
    ASSERT_EQ(sdiode->GetNumbOpPoints(&diodePoints), S_OK);
    ASSERT_GT(diodePoints, 0);
    const wchar_t* firstPoint = nullptr;
    int32_t firstFlags = 0;
    sdiode->GetOpPointName(0, &firstPoint);
    sdiode->GetOpPointFlags(0, &firstFlags);

    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        IKElementRecord3* r = Record(s.name);
        ASSERT_NE(r, nullptr);
        const wchar_t* text = nullptr;
        int32_t v = -1, w = -1;

        EXPECT_EQ(r->GetName(&text), S_OK);
        EXPECT_EQ(Text(text), Wide(s.name));
        const std::wstring levels[6] = {L"Tovel", L"MMIC", L"Mixers", Wide(s.name), L"", L""};
        for (int level = 0; level < 6; ++level) {
            EXPECT_EQ(r->GetCategory(level, &text), S_OK);
            EXPECT_EQ(Text(text), levels[level]) << level;
        }
        EXPECT_EQ(r->GetCategoryDepth(&v), S_OK);
        EXPECT_EQ(v, 3);
        EXPECT_EQ(r->GetSymbolName(&text), S_OK);
        EXPECT_EQ(Text(text), L"user@example.com");
        EXPECT_EQ(r->GetDescription(&text), S_OK);
        EXPECT_EQ(Text(text), s.description);
        EXPECT_EQ(r->GetVendor(&text), S_OK);
        EXPECT_EQ(Text(text), L"Tovel Ruvivover");
        EXPECT_EQ(r->GetComment(&text), S_OK);
        EXPECT_EQ(Text(text), L"");

        const std::pair<HRESULT (QVN_STDCALL IKElementRecord::*)(int32_t*), int32_t> counts[] = {
            {&IKElementRecord::GetNumbNodes, 3},     {&IKElementRecord::GetElementType, 6},
            {&IKElementRecord::GetElementFlags, 4},  {&IKElementRecord::GetAuxKind, 4},
            {&IKElementRecord::GetAuxValue, 1},      {&IKElementRecord::GetNumbParamDefs, 1},
            {&IKElementRecord::GetNumbInternalNames, 2 * s.diodes},
        };
        for (const auto& [getter, expected] : counts) {
            v = -1;
            EXPECT_EQ((r->*getter)(&v), S_OK);
            EXPECT_EQ(v, expected);
        }
        EXPECT_EQ(r->GetAuxPair(&v, &w), S_OK);
        EXPECT_EQ(v, 0);
        EXPECT_EQ(w, 0);

        IKParamDef* def = nullptr;
        ASSERT_EQ(r->GetParamDef(0, &def), S_OK);
        ASSERT_NE(def, nullptr);
        def->GetName(&text);
        EXPECT_EQ(Text(text), L"ID");
        def->GetDefault(&text);
        EXPECT_EQ(Text(text), L"X");
        def->GetDescription(&text);
        EXPECT_EQ(Text(text), L"Element ID");
        def->GetType(&v);
        EXPECT_EQ(v, IKParamDef::ElementName);
        def->GetUnitType(&v);
        EXPECT_EQ(v, 16);
        def->GetFlags(&v);
        EXPECT_EQ(v, 0);

        // Internal names: "_bt_" and "_sw_" with the diode's number, two per diode.
        for (int k = 1; k <= s.diodes; ++k) {
            EXPECT_EQ(r->GetInternalName(2 * k - 1, &text), S_OK);
            EXPECT_EQ(Text(text), Padded(L"_bt_", k));
            EXPECT_EQ(r->GetInternalName(2 * k, &text), S_OK);
            EXPECT_EQ(Text(text), Padded(L"_sw_", k));
        }

        // The diodes in letter order, then each diode's points through the host's record.
        int32_t n = 0;
        ASSERT_EQ(r->GetNumbOpPoints(&n), S_OK);
        ASSERT_EQ(n, s.diodes * (1 + diodePoints));
        for (int k = 0; k < s.diodes; ++k) {
            const std::wstring letter(1, static_cast<wchar_t>(L'A' + k));
            EXPECT_EQ(r->GetOpPointName(k, &text), S_OK);
            EXPECT_EQ(Text(text), letter + L"^SDIODE");
            EXPECT_EQ(r->GetOpPointValue(k, &v), S_OK);
            EXPECT_EQ(v, 0);
            EXPECT_EQ(r->GetOpPointFlags(k, &v), S_OK);
            EXPECT_EQ(v, 8);
            const int32_t expanded = s.diodes + k * diodePoints;
            EXPECT_EQ(r->GetOpPointName(expanded, &text), S_OK);
            EXPECT_EQ(Text(text), letter + L"." + Text(firstPoint));
            EXPECT_EQ(r->GetOpPointFlags(expanded, &v), S_OK);
            EXPECT_EQ(v & ~0x20, firstFlags | 0x10);
        }
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(BmxTest, IndexChecksReportAndLeaveTheOutValue)
{
    const wchar_t kSentinel[] = L"untouched";
    for (const char* name : {"BMX01", "BMX03"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        const int32_t n = 2 * SheetOf(name).diodes;
        const std::wstring last = Padded(L"_sw_", n / 2);
        struct Case {
            int32_t index;
            const wchar_t* expected;  // null: refused
        };
        const Case cases[] = {{1, L"_bt_1"}, {-1, L"_bt_1"},  {2, L"_sw_1"}, {-2, L"_sw_1"}, {n, last.c_str()},
                              {-n, last.c_str()}, {0, nullptr}, {n + 1, nullptr}, {-(n + 1), nullptr},
                              {INT32_MIN, nullptr}, {INT32_MAX, nullptr}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index);
            m_Host.ClearRecords();
            const wchar_t* out = kSentinel;
            const HRESULT hr = r->GetInternalName(c.index, &out);
            if (c.expected) {
                EXPECT_EQ(hr, S_OK);
                EXPECT_EQ(Text(out), c.expected);
                EXPECT_TRUE(m_Host.Asserts().empty());
            } else {
                EXPECT_EQ(hr, E_INVALIDARG);
                EXPECT_EQ(out, kSentinel);
                EXPECT_EQ(AssertsAt(238), 1);
                EXPECT_EQ(m_Host.Asserts().size(), 1u);
            }
        }
        for (int32_t index : {1, -1, INT32_MIN}) {
            SCOPED_TRACE(index);
            m_Host.ClearRecords();
            IKParamDef* sentinel = reinterpret_cast<IKParamDef*>(r);
            IKParamDef* def = sentinel;
            EXPECT_EQ(r->GetParamDef(index, &def), E_INVALIDARG);
            EXPECT_EQ(def, sentinel);
            EXPECT_EQ(AssertsAt(216), 1);
            EXPECT_EQ(m_Host.Asserts().size(), 1u);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Creation

TEST_F(BmxTest, ClassFactoryRefusesWithANullModel)
{
    IKElementRecord3* r = Record("BMX05");
    ASSERT_NE(r, nullptr);
    int outer = 0;
    auto* outerUnknown = reinterpret_cast<IUnknown*>(&outer);
    struct Case {
        IUnknown* outer;
        GUID iid;
        HRESULT expected;
    };
    const Case cases[] = {
        {outerUnknown, qvn::kIID_IKElectModel, CLASS_E_NOAGGREGATION},
        {outerUnknown, qvn::kIID_IUnknown, CLASS_E_NOAGGREGATION},
        {nullptr, qvn::kIID_IUnknown, E_NOINTERFACE},
        {nullptr, qvn::kIID_IKElectModel2, E_NOINTERFACE},
        {nullptr, qvn::kIID_IKNLAgregateModelEx4, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        void* out = &outer;
        EXPECT_EQ(r->CreateInstance(c.outer, c.iid, &out), c.expected);
        EXPECT_EQ(out, nullptr);
    }
    // No model was begun: the host made no sub-element for any of them.
    EXPECT_TRUE(m_Leaves.All().empty());

    // Success: one reference, released to zero; two calls give two models.
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &a), S_OK);
    ASSERT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &b), S_OK);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(m_Leaves.All().size(), 10u);  // four diodes and a block each
    EXPECT_EQ(static_cast<IKElectModel*>(a)->Release(), 0u);
    EXPECT_EQ(static_cast<IKElectModel*>(b)->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

TEST_F(BmxTest, AnExceptionWhileBuildingGivesFailAndNoModel)
{
    IKElementRecord3* r = Record("BMX05");
    ASSERT_NE(r, nullptr);
    enum class Throw { BadAlloc, Runtime, Other };
    for (Throw what : {Throw::BadAlloc, Throw::Runtime, Throw::Other}) {
        SCOPED_TRACE(static_cast<int>(what));
        // The host's third diode fails while the model builds its members.
        int calls = 0;
        standin::LeafModelFactory leaves = m_Leaves.Factory();
        m_Host.SetLeafModelFactory([&](standin::BuiltinRecord& record, REFIID riid, void** out) -> HRESULT {
            if (++calls == 3) {
                if (what == Throw::BadAlloc) throw std::bad_alloc();
                if (what == Throw::Runtime) throw std::runtime_error("the host gave up");
                throw 42;
            }
            return leaves(record, riid, out);
        });
        void* out = &calls;
        EXPECT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out), E_FAIL);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(calls, 3);
        // The members built before the failure gave their sub-element models back.
        EXPECT_EQ(m_Leaves.Referenced(), 0);
        m_Host.SetLeafModelFactory(m_Leaves.Factory());
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());
}

// ---------------------------------------------------------------------------------------
// Each model built, initialised over a sweep and walked

class BmxModelTest : public BmxTest, public ::testing::WithParamInterface<Sheet> {};

TEST_P(BmxModelTest, WritesEveryDiodeAndTheDataBlockAtEveryGridPoint)
{
    const Sheet& s = GetParam();
    IKElectModel* model = Create(s.name);
    ASSERT_NE(model, nullptr);
    auto* aggregate = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_EQ(aggregate->InitStructure(&m_Params), S_OK);
    const std::vector<double> frequencies = {1e9, 2.5e9, 7e9, 12e9};
    const auto sweep = standin::MakeSweep(frequencies);
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);

    // The walk meets the data block first, then the diodes from the last declared to A.
    std::vector<IKModelComponent*> walk;
    IKModelComponent* c = nullptr;
    while (aggregate->GetNextTopLevel(&c) == S_OK && c) walk.push_back(c);
    ASSERT_EQ(walk.size(), static_cast<size_t>(s.diodes + 1));
    EXPECT_EQ(ComponentName(walk[0]), L"SUBCKT");
    EXPECT_EQ(ComponentNodes(walk[0]), BlockNodes(s));
    const auto diodeNodes = DiodeNodes(s);
    for (int k = 0; k < s.diodes; ++k) {
        IKModelComponent* diode = walk[static_cast<size_t>(s.diodes - k)];
        EXPECT_EQ(ComponentName(diode), L"SDIODE");
        const auto& [first, second] = diodeNodes[static_cast<size_t>(k)];
        EXPECT_EQ(ComponentNodes(diode), (std::vector<int32_t>{first, second})) << "diode " << k + 1;
    }

    // What the leaves captured at their initialisation, diodes in member order.
    const auto diodes = m_Leaves.OfElement(L"SDIODE");
    const auto blocks = m_Leaves.OfElement(L"SUBCKT");
    ASSERT_EQ(diodes.size(), static_cast<size_t>(s.diodes));
    ASSERT_EQ(blocks.size(), 1u);
    const size_t points = frequencies.size();

    const standin::Capture& block = blocks[0]->Captures().back();
    ASSERT_EQ(block.params.size(), 3u);
    EXPECT_EQ(block.params[1].text, L"$DLLDIR/../Model_Data/" + Wide(s.file) + L"\\");
    ASSERT_EQ(block.params[2].reals.size(), points);
    for (double v : block.params[2].reals) EXPECT_TRUE(SameDouble(v, 1.0));

    const auto formula = FormulaEntries(s);
    const auto& own = s.lSet ? kLOnly : kHOnly;
    for (size_t d = 0; d < diodes.size(); ++d) {
        SCOPED_TRACE("diode " + std::to_string(d + 1));
        const standin::Capture& cap = diodes[d]->Captures().back();
        ASSERT_EQ(cap.points1, static_cast<int32_t>(points));
        ASSERT_EQ(cap.params.size(), 72u);
        EXPECT_FALSE(cap.params[0].hasText && !cap.params[0].text.empty());  // "ID" is never written
        for (int k = 1; k <= 71; ++k) {
            SCOPED_TRACE("index " + std::to_string(k));
            const auto& values = cap.params[static_cast<size_t>(k)].reals;
            ASSERT_EQ(values.size(), points);
            // The same double at every grid point, and in every diode the same as in diode A.
            const auto& inA = diodes[0]->Captures().back().params[static_cast<size_t>(k)].reals;
            for (size_t p = 0; p < points; ++p) {
                EXPECT_TRUE(SameDouble(values[p], values[0]));
                EXPECT_TRUE(SameDouble(values[p], inA[p]));
            }
            const double v = values[0];
            EXPECT_EQ(v == kLargest, kMarkerIndices.count(k) == 1);  // the marker is written, nothing is left unset
            for (const auto* figures : {&formula, &kShared, &own}) {
                const auto f = figures->find(k);
                if (f == figures->end() || (figures == &own && formula.count(k))) continue;
                EXPECT_TRUE(SameDouble(v, f->second));
            }
            if (kIntegerIndices.count(k)) {
                EXPECT_TRUE(SameDouble(v, k == 48 ? 1.0 : 0.0));
            }
        }
    }
    // Every write went through the setter of its parameter's kind: no type check failed.
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());

    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

INSTANTIATE_TEST_SUITE_P(Mixers, BmxModelTest, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<Sheet>& info) { return std::string(info.param.name); });

TEST(BmxFigures, RulesGiveTheDataSheetFigures)
{
    // The figures that the data sheets give for some models, against the rules above.
    struct Golden {
        const char* model;
        int index;
        double value;
    };
    const Golden golden[] = {
        {"BMX14", 1, 5.58e-14},          {"BMX14", 9, 1.32e-14},          {"BMX14", 57, 2.16e-14},
        {"BMX15", 1, 4.949624e-13},      {"BMX15", 6, 5.2032800005704},   {"BMX15", 9, 1.714228e-14},
        {"BMX15", 17, 2.2221881334344},  {"BMX15", 57, 2.3644400000000004e-14},
        {"BMX12", 1, 2.0925000000000002e-13}, {"BMX12", 9, 4.9500000000000004e-14},
        {"BMX12", 57, 8.100000000000001e-14}, {"BMX07", 1, 3.7200000000000003e-13},
        {"BMX16", 1, 4.6500000000000004e-14},
    };
    for (const Golden& g : golden)
        EXPECT_TRUE(SameDouble(FormulaEntries(SheetOf(g.model)).at(g.index), g.value)) << g.model << " " << g.index;
}

TEST_F(BmxTest, HAndLModelsDifferExactlyWhereTheirSetsDo)
{
    // BMX04 (H, s = 2) and BMX05 (L, x = 1) as the host receives them.
    std::vector<double> h, l;
    for (const char* name : {"BMX04", "BMX05"}) {
        IKElectModel* model = Create(name);
        ASSERT_NE(model, nullptr);
        const auto sweep = standin::MakeSweep({1e9, 2e9});
        ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);
        const standin::Capture& cap = m_Leaves.OfElement(L"SDIODE").back()->Captures().back();
        auto& out = std::string(name) == "BMX04" ? h : l;
        for (int k = 1; k <= 71; ++k) out.push_back(cap.params[static_cast<size_t>(k)].reals.at(1));
        EXPECT_EQ(model->Release(), 0u);
    }
    std::set<int> differ;
    for (int k = 1; k <= 71; ++k)
        if (!SameDouble(h[static_cast<size_t>(k - 1)], l[static_cast<size_t>(k - 1)])) differ.insert(k);
    EXPECT_EQ(differ, kSetsDiffer);
}

// ---------------------------------------------------------------------------------------
// One grid point, call by call (the host sees only the values)

struct Write {
    size_t member;
    int32_t index;
    char setter;  // 'r' real, 'i' integer, 't' text
    KSweepIndex at;
    double value;
    std::wstring text;
};

struct Recorder {
    std::vector<Write> writes;
    void Real(size_t m, int32_t index, const KSweepIndex& at, double v) { writes.push_back({m, index, 'r', at, v, {}}); }
    void Integer(size_t m, int32_t index, const KSweepIndex& at, double v)
    {
        writes.push_back({m, index, 'i', at, v, {}});
    }
    void Text(size_t m, int32_t index, const std::wstring& text) { writes.push_back({m, index, 't', {}, 0.0, text}); }
};

const qvn::kit::ModelDescriptor* DescriptorOf(const char* name)
{
    using namespace qvn::kit;
    const std::map<std::string, const ModelDescriptor*> models = {
        {"BMX01", &kBMX01}, {"BMX02", &kBMX02}, {"BMX03", &kBMX03}, {"BMX04", &kBMX04},
        {"BMX05", &kBMX05}, {"BMX06", &kBMX06}, {"BMX07", &kBMX07}, {"BMX08", &kBMX08},
        {"BMX09", &kBMX09}, {"BMX10", &kBMX10}, {"BMX11", &kBMX11}, {"BMX12", &kBMX12},
        {"BMX13", &kBMX13}, {"BMX14", &kBMX14}, {"BMX15", &kBMX15}, {"BMX16", &kBMX16},
    };
    return models.at(name);
}

TEST(BmxGridPoint, OneCallWritesMembersInOrderIndicesAscendingEachThroughItsSetter)
{
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        Recorder rec;
        const KSweepIndex at(3, 1);
        qvn::kit::WriteGridPoint(*DescriptorOf(s.name), at, rec);

        // 71 writes per diode and two for the block: 286 or 570 in all.
        ASSERT_EQ(rec.writes.size(), static_cast<size_t>(71 * s.diodes + 2));
        size_t w = 0;
        for (size_t m = 0; m < static_cast<size_t>(s.diodes); ++m)
            for (int32_t k = 1; k <= 71; ++k, ++w) {
                const Write& x = rec.writes[w];
                EXPECT_EQ(x.member, m);
                EXPECT_EQ(x.index, k);
                EXPECT_EQ(x.setter, kIntegerIndices.count(k) ? 'i' : 'r') << k;
                EXPECT_EQ(x.at.i, 3);
                EXPECT_EQ(x.at.j, 1);
            }
        const Write& path = rec.writes[w];
        const Write& scale = rec.writes[w + 1];
        EXPECT_EQ(path.member, static_cast<size_t>(s.diodes));
        EXPECT_EQ(path.index, 1);
        EXPECT_EQ(path.setter, 't');
        EXPECT_EQ(path.text, L"$DLLDIR/../Model_Data/" + Wide(s.file) + L"\\");
        EXPECT_EQ(scale.member, static_cast<size_t>(s.diodes));
        EXPECT_EQ(scale.index, 2);
        EXPECT_EQ(scale.setter, 'r');
        EXPECT_TRUE(SameDouble(scale.value, 1.0));

        // Another point receives the same doubles; nothing is carried from call to call.
        Recorder again;
        qvn::kit::WriteGridPoint(*DescriptorOf(s.name), KSweepIndex(0, 0), again);
        ASSERT_EQ(again.writes.size(), rec.writes.size());
        for (size_t i = 0; i < rec.writes.size(); ++i) EXPECT_TRUE(SameDouble(again.writes[i].value, rec.writes[i].value));
    }
}

}  // namespace
