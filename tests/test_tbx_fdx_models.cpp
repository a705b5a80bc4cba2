// The triple-balanced mixers TBX01 to TBX04 and the output doublers FDX01 to FDX07 of the
// product library as the host sees them: their records in their catalogue places, every
// catalogue value, the index checks and the class factory; each model built, initialised
// over a sweep and walked, with every diode and data-block value the host's leaf models
// captured at every grid point. The netlists are checked by invariants worked out here from
// the members alone, and the values against rules worked out here and the data sheets'
// figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <new>
#include <ostream>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "components.h"
#include "host_element.h"
#include "host_params.h"
#include "leaf_models.h"
#include "models/kit/catalogue.h"
#include "models/kit/descriptor.h"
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
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::wstring Numbered(const wchar_t* prefix, int k) { return prefix + std::to_wstring(k); }

// What the catalogue and the data sheets give for each model.
struct Sheet {
    const char* name;
    bool doubler;
    const wchar_t* description;
    bool lSet;        // SDiode71L with size x, else SDiode71H with scale s
    double constant;  // s or x
    const char* file;
    std::vector<int32_t> second;   // each diode's second node, in member order
    const wchar_t* pairs;          // the diodes on the block's port pairs, in port order
    bool crossed;                  // the doubler's ports on the block in the order 2, 1
    bool oneByOne;                 // the block's nodes passed one by one
    std::map<int, double> golden;  // the figures the data sheet gives
};

const std::map<int, double> kH175 = {{1, 1.6275000000000001e-13}, {9, 3.85e-14}, {57, 6.300000000000001e-14}};
const std::map<int, double> kL175 = {{1, 1.998571875e-12},     {6, 1.9087723258078153}, {9, 4.508546875000001e-14},
                                     {17, 1.504154241115625}, {57, 6.501953125e-14}};
const std::vector<int32_t> kTbxHSecond = {18, 17, 13, 15, 19, 16, 14, 12};
const std::vector<int32_t> kTbxLSecond = {19, 18, 17, 16, 15, 14, 13, 12};

const Sheet kSheets[] = {
    {"TBX01", false, L"MMIC Zeta 1-13GHz triple balanced mixer, H diode", false, 1.75, "TBXD01.s19p", kTbxHSecond,
     L"EABFCHGD", false, false, kH175},
    {"TBX02", false, L"MMIC Zeta 1-13GHz triple balanced mixer, L diode", true, 1.75, "TBXD01.s19p", kTbxLSecond,
     L"ABCDEFGH", false, false, kL175},
    {"TBX03", false, L"MMIC Zeta 1-13GHz triple balanced mixer, H diode", false, 1.75, "TBXD02.s19p", kTbxHSecond,
     L"EABFCHGD", false, false, kH175},
    {"TBX04", false, L"MMIC Zeta 1-13GHz triple balanced mixer, L diode", true, 1.75, "TBXD02.s19p", kTbxLSecond,
     L"ABCDEFGH", false, false, kL175},
    {"FDX01", true, L"MMIC 10-30GHz output doubler, H diode", false, 0.75, "FDXD01.s10p", {10, 9, 8, 7}, L"ABCD",
     false, false, {{1, 6.975e-14}, {6, 3.0}, {9, 1.6500000000000002e-14}, {57, 2.7000000000000002e-14}}},
    {"FDX02", true, L"MMIC 16-48GHz output doubler, H diode", false, 0.625, "FDXD02.s18p",
     {18, 16, 14, 12, 17, 15, 13, 11}, L"AEBFCGDH", true, false,
     {{1, 5.8125e-14}, {9, 1.3750000000000001e-14}, {57, 2.2500000000000002e-14}}},
    {"FDX03", true, L"MMIC 16-48GHz output doubler", true, 0.625, "FDXD02.s18p", {18, 17, 14, 13, 15, 16, 12, 11},
     L"ABCDGHEF", true, false,
     {{1, 5.177449218750001e-13}, {6, 5.0440251122607425}, {9, 1.7691542968750002e-14}, {17, 2.2038946150566407},
      {57, 2.4332324218750006e-14}, {7, 1.35}, {15, 500.0}, {48, 1.0}, {53, 5e-11}, {60, 1e-17}}},
    {"FDX04", true, L"MMIC 20-60GHz output doubler", false, 0.5, "FDXD03.s6p", {6, 5}, L"AB", false, true,
     {{1, 4.6500000000000004e-14}, {9, 1.1e-14}, {57, 1.8000000000000002e-14}}},
    {"FDX05", true, L"MMIC 20-60GHz output doubler, L diode", true, 0.5, "FDXD03.s6p", {5, 6}, L"AB", false, true,
     {{1, 4.079e-13}, {6, 5.8900000002374995}, {9, 1.4980000000000003e-14}, {17, 2.2967000001},
      {57, 2.1018750000000003e-14}, {15, 500.0}, {53, 5e-11}, {60, 1e-17}}},
    {"FDX06", true, L"MMIC 35-80GHz output doubler, H diode", false, 0.1875, "FDXD04.s10p", {10, 9, 8, 7}, L"ABCD",
     true, false, {{1, 1.74375e-14}, {6, 3.0}, {9, 4.1250000000000006e-15}, {57, 6.7500000000000004e-15}}},
    {"FDX07", true, L"MMIC 35-80GHz output doubler", true, 0.1875, "FDXD04.s10p", {10, 7, 8, 9}, L"ABCD", true, false,
     {{1, 1.76571142578125e-13}, {6, 8.58734200533479}, {9, 8.613605957031251e-15}, {17, 2.5438684513145997},
      {57, 1.4229064941406253e-14}}},
};

void PrintTo(const Sheet& s, std::ostream* os) { *os << s.name; }

const Sheet& SheetOf(const std::string& name)
{
    for (const Sheet& s : kSheets)
        if (name == s.name) return s;
    throw std::logic_error(name);
}

int32_t Ports(const Sheet& s) { return s.doubler ? 2 : 3; }
int Diodes(const Sheet& s) { return static_cast<int>(s.second.size()); }

// First terminals run down from ports + diodes (diode A) to the first internal node.
std::vector<std::pair<int32_t, int32_t>> DiodeNodes(const Sheet& s)
{
    std::vector<std::pair<int32_t, int32_t>> nodes;
    for (int k = 1; k <= Diodes(s); ++k)
        nodes.emplace_back(Ports(s) + Diodes(s) + 1 - k, s.second[static_cast<size_t>(k - 1)]);
    return nodes;
}

// The external ports, then one pair per diode in the sheet's order, first terminal low.
std::vector<int32_t> BlockNodes(const Sheet& s)
{
    std::vector<int32_t> ports;
    if (s.doubler) ports = s.crossed ? std::vector<int32_t>{2, 1} : std::vector<int32_t>{1, 2};
    else ports = {1, 2, 3};
    const auto diodes = DiodeNodes(s);
    for (const wchar_t* p = s.pairs; *p; ++p) {
        const auto& [first, second] = diodes[static_cast<size_t>(*p - L'A')];
        ports.push_back(first);
        ports.push_back(second);
    }
    return ports;
}

std::wstring DataPath(const Sheet& s) { return L"$DLLDIR/../Model_Data/" + Wide(s.file) + L"\\"; }

// The value-dependent entries by the data sheets' rules: the scale times the whole number
// first and 1e-15 last; the cubic from its cubic term on, the powers through pow.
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

// Spot values of the data sheets: entries of both sets, then those of H and of L alone.
const std::map<int, double> kShared = {{2, 0.0},      {3, 1.0},     {8, 5e-14},     {14, 0.33},    {16, 0.5},
                                       {22, 0.01},    {23, 298.15}, {24, 298.15},   {37, 0.000702}, {38, 1108.0},
                                       {47, 1.0},     {61, 2.0},    {71, 1.0}};
const std::map<int, double> kHOnly = {{7, 1.15},    {11, 1.75}, {13, 2.52}, {15, 0.5}, {17, 6.0},
                                      {18, 9.4e-8}, {21, 0.89}, {53, 0.0},  {60, 0.0}};
const std::map<int, double> kLOnly = {{7, 1.35},    {11, 1.65},   {13, 2.6},   {15, 500.0},
                                      {18, 5.4e-5}, {21, 0.5162}, {53, 5e-11}, {60, 1e-17}};
const std::set<int> kIntegerIndices = {31, 32, 33, 34, 48, 58, 59};
const std::set<int> kMarkerIndices = {49, 50, 51, 54, 63, 64, 65, 66, 68};
const std::set<int> kSetsDiffer = {1, 6, 7, 9, 11, 13, 15, 17, 18, 21, 53, 57, 60};

using standin::ComponentName;
using standin::ComponentNodes;
using standin::Query;

class TbxFdxTest : public ::testing::Test {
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

    IKElementRecord3* Record(const std::string& name)
    {
        IKElementRecord* r = m_Host.Find(Wide(name));
        EXPECT_NE(r, nullptr) << name;
        return r ? Query<IKElementRecord3>(r, qvn::kIID_IKElementRecord3) : nullptr;
    }

    IKElectModel* Create(const std::string& name)
    {
        IKElementRecord3* r = Record(name);
        void* out = nullptr;
        if (!r || r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out) != S_OK) return nullptr;
        return static_cast<IKElectModel*>(out);
    }

    // Index k (1 to 71) of every diode of a model initialised over two points, diode by diode.
    std::vector<std::vector<double>> DiodeValuesOf(const std::string& name)
    {
        std::vector<std::vector<double>> out;
        const size_t before = m_Leaves.OfElement(L"SDIODE").size();
        IKElectModel* model = Create(name);
        EXPECT_NE(model, nullptr);
        if (!model) return out;
        const auto sweep = standin::MakeSweep({1e9, 2e9});
        EXPECT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);
        const auto diodes = m_Leaves.OfElement(L"SDIODE");
        for (size_t d = before; d < diodes.size(); ++d) {
            const standin::Capture& cap = diodes[d]->Captures().back();
            std::vector<double> values;
            for (int k = 1; k <= 71; ++k) values.push_back(cap.params.at(static_cast<size_t>(k)).reals.at(1));
            out.push_back(values);
        }
        EXPECT_EQ(model->Release(), 0u);
        return out;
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

TEST_F(TbxFdxTest, RecordsAttachInTheirCataloguePlacesAndAreRemovedInReverse)
{
    std::vector<std::wstring> attached;
    for (const auto& e : m_Host.CatalogueEvents()) {
        EXPECT_TRUE(e.attached);
        attached.push_back(e.name);
    }
    // Whatever else is present attaches in the catalogue's order.
    std::vector<int32_t> places;
    for (const auto& name : attached) places.push_back(qvn::kit::CatalogueIndex(name));
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    EXPECT_EQ(std::set<int32_t>(places.begin(), places.end()).size(), places.size());

    // The doublers stand together after BMX32, the Zeta mixers together after them.
    const auto fdx = std::find(attached.begin(), attached.end(), L"FDX01");
    const auto tbx = std::find(attached.begin(), attached.end(), L"TBX01");
    ASSERT_NE(fdx, attached.end());
    ASSERT_NE(tbx, attached.end());
    ASSERT_GE(attached.end() - fdx, 7);
    ASSERT_GE(attached.end() - tbx, 4);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(fdx[k], Numbered(L"FDX0", k + 1));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tbx[k], Numbered(L"TBX0", k + 1));
    EXPECT_LT(fdx, tbx);
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"FDX01"), qvn::kit::CatalogueIndex(L"BMX32") + 1);
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"FDX07") + 1, qvn::kit::CatalogueIndex(L"IQX01"));
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"TBX01"), qvn::kit::CatalogueIndex(L"SPR06") + 1);
    EXPECT_EQ(qvn::kit::CatalogueIndex(L"TBX04") + 1, qvn::kit::CatalogueIndex(L"NTX01"));
    if (fdx != attached.begin() && *(fdx - 1) != L"BMX32") ADD_FAILURE() << "BMX32 is not right before FDX01";
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());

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

TEST_F(TbxFdxTest, EveryRecordShowsItsCatalogueValues)
{
    IKElementRecord3* sdiode = Query<IKElementRecord3>(m_Host.Find(L"SDIODE"), qvn::kIID_IKElementRecord3);
    ASSERT_NE(sdiode, nullptr);
    int32_t diodePoints = 0;
    ASSERT_EQ(sdiode->GetNumbOpPoints(&diodePoints), S_OK);
    ASSERT_GT(diodePoints, 0);
    const wchar_t* firstPoint = nullptr;
    sdiode->GetOpPointName(0, &firstPoint);

    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        IKElementRecord3* r = Record(s.name);
        ASSERT_NE(r, nullptr);
        const wchar_t* text = nullptr;
        int32_t v = -1, w = -1;

        EXPECT_EQ(r->GetName(&text), S_OK);
        EXPECT_EQ(Text(text), Wide(s.name));
        const std::wstring levels[6] = {L"Tovel", L"MMIC", s.doubler ? L"Doublers" : L"Mixers", Wide(s.name), L"", L""};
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
            {&IKElementRecord::GetNumbNodes, Ports(s)},   {&IKElementRecord::GetElementType, 6},
            {&IKElementRecord::GetElementFlags, 4},       {&IKElementRecord::GetAuxKind, 4},
            {&IKElementRecord::GetAuxValue, 1},           {&IKElementRecord::GetNumbParamDefs, 1},
            {&IKElementRecord::GetNumbInternalNames, 2 * Diodes(s)},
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

        for (int k = 1; k <= Diodes(s); ++k) {
            EXPECT_EQ(r->GetInternalName(2 * k - 1, &text), S_OK);
            EXPECT_EQ(Text(text), Numbered(L"_bt_", k));
            EXPECT_EQ(r->GetInternalName(2 * k, &text), S_OK);
            EXPECT_EQ(Text(text), Numbered(L"_sw_", k));
        }

        // The diodes in letter order, then each diode's points through the host's record;
        // the data block has no entry.
        int32_t n = 0;
        ASSERT_EQ(r->GetNumbOpPoints(&n), S_OK);
        ASSERT_EQ(n, Diodes(s) * (1 + diodePoints));
        for (int k = 0; k < Diodes(s); ++k) {
            const std::wstring letter(1, static_cast<wchar_t>(L'A' + k));
            EXPECT_EQ(r->GetOpPointName(k, &text), S_OK);
            EXPECT_EQ(Text(text), letter + L"^SDIODE");
            EXPECT_EQ(r->GetOpPointValue(k, &v), S_OK);
            EXPECT_EQ(v, 0);
            EXPECT_EQ(r->GetOpPointFlags(k, &v), S_OK);
            EXPECT_EQ(v, 8);
            EXPECT_EQ(r->GetOpPointName(Diodes(s) + k * diodePoints, &text), S_OK);
            EXPECT_EQ(Text(text), letter + L"." + Text(firstPoint));
        }
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
}

TEST_F(TbxFdxTest, IndexChecksReportAndLeaveTheOutValue)
{
    const wchar_t kSentinel[] = L"untouched";
    for (const char* name : {"TBX02", "FDX01", "FDX04"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        const int32_t n = 2 * Diodes(SheetOf(name));
        const std::wstring last = Numbered(L"_sw_", n / 2);
        struct Case {
            int32_t index;
            const wchar_t* expected;  // null: refused
        };
        const Case cases[] = {{1, L"_bt_1"},       {-3, L"_bt_2"},       {4, L"_sw_2"},  {-4, L"_sw_2"},
                              {n, last.c_str()},   {-n, last.c_str()},   {0, nullptr},   {n + 1, nullptr},
                              {-(n + 1), nullptr}, {INT32_MIN, nullptr}, {INT32_MAX, nullptr}};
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

TEST_F(TbxFdxTest, ClassFactoryRefusesWithANullModelAndOtherwiseHandsOutOneReference)
{
    for (const char* name : {"TBX01", "FDX04"}) {
        SCOPED_TRACE(name);
        IKElementRecord3* r = Record(name);
        ASSERT_NE(r, nullptr);
        const size_t before = m_Leaves.All().size();
        int outer = 0;
        auto* outerUnknown = reinterpret_cast<IUnknown*>(&outer);
        struct Case {
            IUnknown* outer;
            GUID iid;
            HRESULT expected;
        };
        const Case cases[] = {
            {outerUnknown, qvn::kIID_IKElectModel, CLASS_E_NOAGGREGATION},
            {nullptr, qvn::kIID_IUnknown, E_NOINTERFACE},
            {nullptr, qvn::kIID_IKElectModel2, E_NOINTERFACE},
        };
        for (const Case& c : cases) {
            void* out = &outer;
            EXPECT_EQ(r->CreateInstance(c.outer, c.iid, &out), c.expected);
            EXPECT_EQ(out, nullptr);
        }
        EXPECT_EQ(m_Leaves.All().size(), before);  // no model was begun

        void* a = nullptr;
        ASSERT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &a), S_OK);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(m_Leaves.All().size(), before + static_cast<size_t>(Diodes(SheetOf(name)) + 1));
        auto* model = static_cast<IKElectModel*>(a);
        EXPECT_EQ(model->AddRef(), 2u);  // the caller's one reference, and this one
        EXPECT_EQ(model->Release(), 1u);
        EXPECT_EQ(model->Release(), 0u);
        EXPECT_EQ(m_Leaves.Referenced(), 0);
    }
}

TEST_F(TbxFdxTest, AnExceptionWhileBuildingGivesFailAndNoModel)
{
    IKElementRecord3* r = Record("FDX02");
    ASSERT_NE(r, nullptr);
    // The host's data block, the last member, fails after all eight diodes are built.
    int calls = 0;
    standin::LeafModelFactory leaves = m_Leaves.Factory();
    m_Host.SetLeafModelFactory([&](standin::BuiltinRecord& record, REFIID riid, void** out) -> HRESULT {
        if (++calls == 9) throw std::bad_alloc();
        return leaves(record, riid, out);
    });
    void* out = &calls;
    EXPECT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(calls, 9);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());
}

// ---------------------------------------------------------------------------------------
// Each model built, initialised over a sweep and walked

class TbxFdxModelTest : public TbxFdxTest, public ::testing::WithParamInterface<Sheet> {};

TEST_P(TbxFdxModelTest, WritesEveryDiodeAndTheDataBlockAtEveryGridPoint)
{
    const Sheet& s = GetParam();
    const int diodeCount = Diodes(s);
    IKElectModel* model = Create(s.name);
    ASSERT_NE(model, nullptr);
    auto* aggregate = Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_EQ(aggregate->InitStructure(&m_Params), S_OK);
    const std::vector<double> frequencies = {1e9, 4e9, 13e9, 30e9, 80e9};
    const auto sweep = standin::MakeSweep(frequencies);
    ASSERT_EQ(model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);

    // The walk meets the data block first, then the diodes from the last declared to A.
    std::vector<IKModelComponent*> walk;
    IKModelComponent* c = nullptr;
    while (aggregate->GetNextTopLevel(&c) == S_OK && c) walk.push_back(c);
    ASSERT_EQ(walk.size(), static_cast<size_t>(diodeCount + 1));
    EXPECT_EQ(ComponentName(walk[0]), L"SUBCKT");
    EXPECT_EQ(ComponentNodes(walk[0]), BlockNodes(s));
    const auto diodeNodes = DiodeNodes(s);
    for (int k = 0; k < diodeCount; ++k) {
        IKModelComponent* diode = walk[static_cast<size_t>(diodeCount - k)];
        EXPECT_EQ(ComponentName(diode), L"SDIODE");
        const auto& [first, second] = diodeNodes[static_cast<size_t>(k)];
        EXPECT_EQ(ComponentNodes(diode), (std::vector<int32_t>{first, second})) << "diode " << k + 1;
    }

    const auto diodes = m_Leaves.OfElement(L"SDIODE");
    const auto blocks = m_Leaves.OfElement(L"SUBCKT");
    ASSERT_EQ(diodes.size(), static_cast<size_t>(diodeCount));
    ASSERT_EQ(blocks.size(), 1u);
    const size_t points = frequencies.size();

    const standin::Capture& block = blocks[0]->Captures().back();
    ASSERT_EQ(block.params.size(), 3u);
    EXPECT_EQ(block.params[1].text, DataPath(s));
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
        const auto& inA = diodes[0]->Captures().back().params;
        for (int k = 1; k <= 71; ++k) {
            SCOPED_TRACE("index " + std::to_string(k));
            const auto& values = cap.params[static_cast<size_t>(k)].reals;
            ASSERT_EQ(values.size(), points);
            for (size_t p = 0; p < points; ++p) {
                EXPECT_TRUE(SameDouble(values[p], values[0]));
                EXPECT_TRUE(SameDouble(values[p], inA[static_cast<size_t>(k)].reals[p]));
            }
            const double v = values[0];
            EXPECT_EQ(v == kLargest, kMarkerIndices.count(k) == 1);
            if (const auto f = formula.find(k); f != formula.end()) {
                EXPECT_TRUE(SameDouble(v, f->second));
            } else if (const auto o = own.find(k); o != own.end()) {
                EXPECT_TRUE(SameDouble(v, o->second));
            }
            if (const auto f = kShared.find(k); f != kShared.end()) {
                EXPECT_TRUE(SameDouble(v, f->second));
            }
            if (const auto g = s.golden.find(k); g != s.golden.end()) {
                EXPECT_TRUE(SameDouble(v, g->second));
            }
            if (kIntegerIndices.count(k)) {
                EXPECT_TRUE(SameDouble(v, k == 48 ? 1.0 : 0.0));
            }
        }
    }
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_TRUE(m_Host.UserMessages().empty());

    aggregate->Release();
    EXPECT_EQ(model->Release(), 0u);
    EXPECT_EQ(m_Leaves.Referenced(), 0);
}

INSTANTIATE_TEST_SUITE_P(TbxFdx, TbxFdxModelTest, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<Sheet>& info) { return std::string(info.param.name); });

TEST_F(TbxFdxTest, TwinsWriteTheSameDiodesAndHAndLDifferExactlyWhereTheirSetsDo)
{
    struct Pair {
        const char* a;
        const char* b;
        std::set<int> differ;
    };
    const Pair pairs[] = {
        {"TBX01", "TBX03", {}},         {"TBX02", "TBX04", {}},          {"FDX02", "FDX03", kSetsDiffer},
        {"FDX06", "FDX07", kSetsDiffer}, {"FDX01", "FDX06", {1, 9, 57}}, {"TBX01", "TBX02", kSetsDiffer},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " " + p.b);
        const auto a = DiodeValuesOf(p.a);
        const auto b = DiodeValuesOf(p.b);
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        std::set<int> differ;
        for (int k = 1; k <= 71; ++k)
            if (!SameDouble(a[0][static_cast<size_t>(k - 1)], b[0][static_cast<size_t>(k - 1)])) differ.insert(k);
        EXPECT_EQ(differ, p.differ);
    }
}

TEST(TbxFdxFigures, RulesGiveTheDataSheetFigures)
{
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        const auto formula = FormulaEntries(s);
        for (const auto& [index, value] : s.golden)
            if (formula.count(index)) {
                EXPECT_TRUE(SameDouble(formula.at(index), value)) << index;
            }
    }
    // The set's entries at x = 0.5, and the order that matters: the whole number first.
    const auto at05 = FormulaEntries(SheetOf("FDX05"));
    EXPECT_TRUE(SameDouble(at05.at(6), 5.8900000002374995));
    EXPECT_TRUE(SameDouble(at05.at(17), 2.2967000001));
    struct Folded {
        double s, whole, folded;
    };
    for (const Folded& f : {Folded{0.75, 93.0, 93e-15}, Folded{0.75, 22.0, 22e-15}, Folded{0.625, 93.0, 93e-15},
                            Folded{0.5, 36.0, 36e-15}, Folded{1.75, 93.0, 93e-15}})
        EXPECT_FALSE(SameDouble((f.s * f.whole) * 1e-15, f.s * f.folded)) << f.s << " " << f.whole;
}

// ---------------------------------------------------------------------------------------
// The data: netlists read from the members alone

const qvn::kit::ModelDescriptor& DescriptorOf(const std::string& name)
{
    using namespace qvn::kit;
    static const std::map<std::string, const ModelDescriptor*> models = {
        {"TBX01", &kTBX01}, {"TBX02", &kTBX02}, {"TBX03", &kTBX03}, {"TBX04", &kTBX04},
        {"FDX01", &kFDX01}, {"FDX02", &kFDX02}, {"FDX03", &kFDX03}, {"FDX04", &kFDX04},
        {"FDX05", &kFDX05}, {"FDX06", &kFDX06}, {"FDX07", &kFDX07},
    };
    return *models.at(name);
}

// The block's nodes as its constructor takes them: the array, or the leading given places.
std::vector<int32_t> BlockOf(const qvn::kit::MemberSpec& m)
{
    if (!m.nodeArray.empty()) return {m.nodeArray.begin(), m.nodeArray.end()};
    std::vector<int32_t> nodes;
    for (int32_t n : m.nodes) {
        if (n == qvn::kit::kNoNode) break;
        nodes.push_back(n);
    }
    return nodes;
}

TEST(TbxFdxData, EveryInternalNodeJoinsOneDiodeTerminalToOneBlockPort)
{
    using namespace qvn::kit;
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        const ModelDescriptor& d = DescriptorOf(s.name);
        const int32_t ports = d.record.numbNodes;
        const int32_t diodes = CountDiodes(d.members);
        ASSERT_EQ(d.members.size(), static_cast<size_t>(diodes + 1));
        ASSERT_EQ(d.members.back().kind, MemberKind::Subckt);
        EXPECT_EQ(std::wstring(d.members.back().name), L"SUBCKT");
        EXPECT_EQ(d.nodes, ports + 2 * diodes);
        EXPECT_EQ(d.members.back().nodeArray.empty(), s.oneByOne);

        const std::vector<int32_t> block = BlockOf(d.members.back());
        ASSERT_EQ(block.size(), static_cast<size_t>(d.nodes));
        // The external ports come first, each once.
        std::set<int32_t> external(block.begin(), block.begin() + ports);
        EXPECT_EQ(external.size(), static_cast<size_t>(ports));
        EXPECT_EQ(*external.begin(), 1);
        EXPECT_EQ(*external.rbegin(), ports);

        std::map<int32_t, int> onDiodes, onBlock;
        for (int32_t n : block) ++onBlock[n];
        for (int32_t k = 0; k < diodes; ++k) {
            const MemberSpec& m = d.members[static_cast<size_t>(k)];
            EXPECT_EQ(m.kind, MemberKind::Diode);
            EXPECT_EQ(m.name[0], static_cast<wchar_t>(L'A' + k));
            EXPECT_EQ(std::wstring(m.name + 1), L"^SDIODE");
            EXPECT_EQ(m.nodes[0], ports + diodes - k);  // first terminals run down to ports + 1
            for (size_t place = 2; place < m.nodes.size(); ++place) EXPECT_EQ(m.nodes[place], kNoNode);
            ++onDiodes[m.nodes[0]];
            ++onDiodes[m.nodes[1]];
            // Its two terminals sit on one pair of ports, the first on the lower one.
            const auto first = std::find(block.begin(), block.end(), m.nodes[0]);
            ASSERT_NE(first, block.end());
            ASSERT_NE(first + 1, block.end());
            EXPECT_EQ((first - block.begin() - ports) % 2, 0);
            EXPECT_EQ(first[1], m.nodes[1]);
        }
        for (int32_t n = 1; n <= d.nodes; ++n) {
            EXPECT_EQ(onBlock[n], 1) << n;
            EXPECT_EQ(onDiodes[n], n <= ports ? 0 : 1) << n;
        }
        // And the sheet's plan.
        EXPECT_EQ(block, BlockNodes(s));
        EXPECT_EQ(std::string(d.dataPath), "$DLLDIR/../Model_Data/" + std::string(s.file) + "\\");
        // The file's port count is in its name.
        EXPECT_NE(std::string(s.file).find(".s" + std::to_string(d.nodes) + "p"), std::string::npos);
    }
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

TEST(TbxFdxGridPoint, OneCallWritesMembersInOrderIndicesAscendingEachThroughItsSetter)
{
    const std::map<std::string, size_t> kWrites = {{"TBX01", 570}, {"TBX04", 570}, {"FDX01", 286}, {"FDX02", 570},
                                                   {"FDX04", 144}, {"FDX05", 144}, {"FDX07", 286}};
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        Recorder rec;
        const KSweepIndex at(4, 2);
        qvn::kit::WriteGridPoint(DescriptorOf(s.name), at, rec);
        const auto diodes = static_cast<size_t>(Diodes(s));
        ASSERT_EQ(rec.writes.size(), 71 * diodes + 2);
        if (kWrites.count(s.name)) {
            EXPECT_EQ(rec.writes.size(), kWrites.at(s.name));
        }

        size_t w = 0, integers = 0;
        for (size_t m = 0; m < diodes; ++m)
            for (int32_t k = 1; k <= 71; ++k, ++w) {
                const Write& x = rec.writes[w];
                EXPECT_EQ(x.member, m);
                EXPECT_EQ(x.index, k);
                EXPECT_EQ(x.setter, kIntegerIndices.count(k) ? 'i' : 'r') << k;
                integers += x.setter == 'i';
                EXPECT_EQ(x.at.i, 4);
                EXPECT_EQ(x.at.j, 2);
            }
        EXPECT_EQ(integers, 7 * diodes);
        const auto first = s.golden.find(1);
        ASSERT_NE(first, s.golden.end());
        EXPECT_TRUE(SameDouble(rec.writes.front().value, first->second));  // index 1 of diode A

        const Write& path = rec.writes[w];
        const Write& scale = rec.writes[w + 1];
        EXPECT_EQ(path.member, diodes);
        EXPECT_EQ(path.index, 1);
        EXPECT_EQ(path.setter, 't');
        EXPECT_EQ(path.text, DataPath(s));
        EXPECT_EQ(scale.member, diodes);
        EXPECT_EQ(scale.index, 2);
        EXPECT_EQ(scale.setter, 'r');
        EXPECT_EQ(scale.at.i, 4);
        EXPECT_TRUE(SameDouble(scale.value, 1.0));

        // Another point receives the same values; nothing is carried from call to call.
        Recorder again;
        qvn::kit::WriteGridPoint(DescriptorOf(s.name), KSweepIndex(0, 0), again);
        ASSERT_EQ(again.writes.size(), rec.writes.size());
        for (size_t i = 0; i < rec.writes.size(); ++i) {
            EXPECT_TRUE(SameDouble(again.writes[i].value, rec.writes[i].value));
            EXPECT_EQ(again.writes[i].text, rec.writes[i].text);
        }
    }
}

}  // namespace
