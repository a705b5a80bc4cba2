// What the device-model tests share: the product library loaded into the stand-in host, the
// exact comparison of doubles, the diode sets' rules and spot values, and the checks that run
// the same way over every family's records, models and grid-point writes.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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

namespace modeltest {

inline constexpr double kLargest = std::numeric_limits<double>::max();

inline ::testing::AssertionResult SameDouble(double actual, double expected)
{
    if (std::bit_cast<uint64_t>(actual) == std::bit_cast<uint64_t>(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected << std::defaultfloat
                                         << " (" << actual << ")";
}

inline std::wstring Text(const wchar_t* p) { return p ? p : L"<null>"; }
inline std::wstring Wide(std::string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::wstring Numbered(const wchar_t* prefix, int k) { return prefix + std::to_wstring(k); }
inline std::wstring DataPath(std::string_view file) { return L"$DLLDIR/../Model_Data/" + Wide(file) + L"\\"; }

// The diode letters in member order: A to Z, then a on.
inline wchar_t DiodeLetter(int k) { return static_cast<wchar_t>(k < 26 ? L'A' + k : L'a' + (k - 26)); }
inline int LetterIndex(wchar_t c) { return c >= L'a' ? 26 + (c - L'a') : c - L'A'; }

// The cubic from its cubic term on, the powers through pow.
inline double Cubic(double x, double c3, double c2, double c1, double c0)
{
    double t = std::pow(x, 3.0) * c3 + std::pow(x, 2.0) * c2;
    t = t + c1 * x;
    return t + c0;
}

// The value-dependent diode entries by the data sheets' rules: for the H set the product with
// s first and 1e-15 last, index 6 as given; for the L set the cubics in x.
inline std::map<int, double> FormulaEntries(bool lSet, double v, double six = 3.0)
{
    if (!lSet) return {{1, (v * 93.0) * 1e-15}, {6, six}, {9, (v * 22.0) * 1e-15}, {57, (v * 36.0) * 1e-15}};
    return {
        {1, Cubic(v, 21.4, 288.5, 533.8, 66.2) * 1e-15},
        {6, Cubic(v, -0.6880952381, 5.163, -11.92033333, 10.64542857)},
        {9, Cubic(v, -0.57, 3.765, 18.0, 5.11) * 1e-15},
        {17, Cubic(v, -0.0092714286, 0.1230166667, -0.872, 2.703104762)},
        {57, Cubic(v, -2.05, 13.62, 13.14, 11.3) * 1e-15},
    };
}

// The same for a data sheet's row with one set and one scale (or size) for all its diodes.
template <class Sheet>
    requires requires(const Sheet& s) {
        s.lSet;
        s.constant;
    }
std::map<int, double> FormulaEntries(const Sheet& s)
{
    return FormulaEntries(s.lSet, s.constant);
}

// Spot values of the data sheets: entries of both sets, then those of H and of L alone.
inline const std::map<int, double> kShared = {{2, 0.0},      {3, 1.0},     {8, 5e-14},    {14, 0.33},
                                              {16, 0.5},     {22, 0.01},   {23, 298.15},  {24, 298.15},
                                              {37, 0.000702}, {38, 1108.0}, {47, 1.0},    {61, 2.0},
                                              {71, 1.0}};
inline const std::map<int, double> kHOnly = {{7, 1.15},    {11, 1.75}, {13, 2.52}, {15, 0.5}, {17, 6.0},
                                             {18, 9.4e-8}, {21, 0.89}, {53, 0.0},  {60, 0.0}};
inline const std::map<int, double> kLOnly = {{7, 1.35},    {11, 1.65},   {13, 2.6},   {15, 500.0},
                                             {18, 5.4e-5}, {21, 0.5162}, {53, 5e-11}, {60, 1e-17}};
inline const std::set<int> kIntegerIndices = {31, 32, 33, 34, 48, 58, 59};
inline const std::set<int> kMarkerIndices = {49, 50, 51, 54, 63, 64, 65, 66, 68};
inline const std::set<int> kSetsDiffer = {1, 6, 7, 9, 11, 13, 15, 17, 18, 21, 53, 57, 60};

// The indices (1 to 71) at which two diodes' values are not the same double.
inline std::set<int> Differ(const std::vector<double>& a, const std::vector<double>& b)
{
    std::set<int> out;
    for (int k = 1; k <= 71; ++k)
        if (!SameDouble(a[static_cast<size_t>(k - 1)], b[static_cast<size_t>(k - 1)])) out.insert(k);
    return out;
}

// A model's descriptor by its element name, for every model of the catalogue.
inline const qvn::kit::ModelDescriptor& DescriptorOf(std::string_view name)
{
#define QVN_TEST_DESCRIPTOR(n) {#n, &qvn::kit::k##n},
    static const std::map<std::string_view, const qvn::kit::ModelDescriptor*> all = {
        QVN_CATALOGUE(QVN_TEST_DESCRIPTOR)};
#undef QVN_TEST_DESCRIPTOR
    return *all.at(name);
}

// A grid-point writer that records every call.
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

// The diodes' 71 writes each, in member order, indices ascending, each through its setter at
// the given point. Gives the place of the first write after them.
inline size_t ExpectDiodeWrites(const Recorder& rec, size_t diodes, int32_t i, int32_t j)
{
    size_t w = 0;
    for (size_t m = 0; m < diodes; ++m)
        for (int32_t k = 1; k <= 71; ++k, ++w) {
            const Write& x = rec.writes[w];
            EXPECT_EQ(x.member, m);
            EXPECT_EQ(x.index, k);
            EXPECT_EQ(x.setter, kIntegerIndices.count(k) ? 'i' : 'r') << k;
            EXPECT_EQ(x.at.i, i);
            EXPECT_EQ(x.at.j, j);
        }
    return w;
}

// The data block's two writes at place w: its file's path, then the scale 1.
inline void ExpectBlockWrites(const Recorder& rec, size_t w, size_t member, const std::wstring& path)
{
    const Write& file = rec.writes[w];
    const Write& scale = rec.writes[w + 1];
    EXPECT_EQ(file.member, member);
    EXPECT_EQ(file.index, 1);
    EXPECT_EQ(file.setter, 't');
    EXPECT_EQ(file.text, path);
    EXPECT_EQ(scale.member, member);
    EXPECT_EQ(scale.index, 2);
    EXPECT_EQ(scale.setter, 'r');
    EXPECT_TRUE(SameDouble(scale.value, 1.0));
}

// Two calls gave the same doubles (and, when asked, the same texts).
inline void ExpectSameWrites(const Recorder& again, const Recorder& rec, bool texts = false)
{
    ASSERT_EQ(again.writes.size(), rec.writes.size());
    for (size_t i = 0; i < rec.writes.size(); ++i) {
        EXPECT_TRUE(SameDouble(again.writes[i].value, rec.writes[i].value));
        if (texts) {
            EXPECT_EQ(again.writes[i].text, rec.writes[i].text);
        }
    }
}

// A request the class factory refuses with a null model.
struct Refusal {
    IUnknown* outer;
    GUID iid;
    HRESULT expected;
};

inline void ExpectRefusals(IKElementRecord3* r, std::initializer_list<Refusal> cases)
{
    int sentinel = 0;
    for (const Refusal& c : cases) {
        void* out = &sentinel;
        EXPECT_EQ(r->CreateInstance(c.outer, c.iid, &out), c.expected);
        EXPECT_EQ(out, nullptr);
    }
}

// An internal-name index and what it gives; null: refused.
struct NameCase {
    int32_t index;
    const wchar_t* expected;
};

// What the host's SDIODE record gives for the points every diode entry expands to.
struct HostDiodePoints {
    IKElementRecord3* record = nullptr;
    int32_t count = 0;
    const wchar_t* first = nullptr;
    int32_t firstFlags = 0;
};

// What a built and initialised model shows: its interfaces and the host's leaves of it.
struct BuiltModel {
    IKElectModel* model = nullptr;
    IKNLAgregateModelEx4* aggregate = nullptr;
    std::vector<standin::LeafModel*> diodes;  // in member order
    std::vector<standin::LeafModel*> blocks;
};

// How the diodes' captured values are checked.
struct DiodeRules {
    std::function<std::map<int, double>(size_t diode)> formula;  // value-dependent entries
    const std::map<int, double>* own = nullptr;     // the set's spots, where no formula entry
    const std::map<int, double>* shared = nullptr;  // spots of both sets
    const std::map<int, double>* golden = nullptr;  // the data sheet's figures
    bool markers = true;              // the marker indices, and "ID" never written
    bool scaledPerDiode = false;      // formula entries may differ from diode A's
};

// The product library in the stand-in host, with the element and parameters a model needs.
class ModelHostTest : public ::testing::Test {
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

    IKElementRecord3* Record(std::string_view name)
    {
        IKElementRecord* r = m_Host.Find(Wide(name));
        EXPECT_NE(r, nullptr) << name;
        return r ? standin::Query<IKElementRecord3>(r, qvn::kIID_IKElementRecord3) : nullptr;
    }

    IKElectModel* Create(std::string_view name)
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

    HostDiodePoints DiodePoints()
    {
        HostDiodePoints p;
        p.record = standin::Query<IKElementRecord3>(m_Host.Find(L"SDIODE"), qvn::kIID_IKElementRecord3);
        if (!p.record) return p;
        EXPECT_EQ(p.record->GetNumbOpPoints(&p.count), S_OK);
        p.record->GetOpPointName(0, &p.first);
        p.record->GetOpPointFlags(0, &p.firstFlags);
        return p;
    }

    // Index k (1 to 71) of every diode of a model initialised over two points, diode by diode.
    std::vector<std::vector<double>> DiodeValuesOf(std::string_view name)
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

    // The names the catalogue attached, in order; every event an attachment when asked.
    std::vector<std::wstring> AttachedNames(bool expectAttached)
    {
        std::vector<std::wstring> attached;
        for (const auto& e : m_Host.CatalogueEvents()) {
            if (expectAttached) {
                EXPECT_TRUE(e.attached);
            }
            attached.push_back(e.name);
        }
        return attached;
    }

    // Unloading removes every record, in the reverse of the order they attached in.
    void ExpectRemovedInReverse(const std::vector<std::wstring>& attached, bool catalogueEmpty)
    {
        m_Host.ClearRecords();
        Unload();
        if (catalogueEmpty) {
            EXPECT_TRUE(m_Host.Catalogue().empty());
        }
        std::vector<std::wstring> removed;
        for (const auto& e : m_Host.CatalogueEvents()) {
            EXPECT_FALSE(e.attached);
            removed.push_back(e.name);
        }
        EXPECT_EQ(removed, std::vector<std::wstring>(attached.rbegin(), attached.rend()));
    }

    // Two calls give two models of one reference each, with their leaves; all released to zero.
    void ExpectTwoModels(IKElementRecord3* r, size_t leaves)
    {
        void* a = nullptr;
        void* b = nullptr;
        ASSERT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &a), S_OK);
        ASSERT_EQ(r->CreateInstance(nullptr, qvn::kIID_IKElectModel, &b), S_OK);
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(m_Leaves.All().size(), leaves);
        EXPECT_EQ(static_cast<IKElectModel*>(a)->Release(), 0u);
        EXPECT_EQ(static_cast<IKElectModel*>(b)->Release(), 0u);
        EXPECT_EQ(m_Leaves.Referenced(), 0);
    }

    // The given internal names come back; the others are refused, reported and leave the out
    // value; so are parameter definitions other than the first.
    void ExpectIndexChecks(IKElementRecord3* r, std::initializer_list<NameCase> cases)
    {
        const wchar_t kSentinel[] = L"untouched";
        for (const NameCase& c : cases) {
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

    // The record's counts, its empty aux pair and its one "ID" parameter.
    static void ExpectRecordShape(IKElementRecord3* r, int32_t nodes, int32_t internalNames, bool paramFlags,
                                  int auxCalls = 1)
    {
        const wchar_t* text = nullptr;
        int32_t v = -1, w = -1;
        const std::pair<HRESULT (QVN_STDCALL IKElementRecord::*)(int32_t*), int32_t> counts[] = {
            {&IKElementRecord::GetNumbNodes, nodes},    {&IKElementRecord::GetElementType, 6},
            {&IKElementRecord::GetElementFlags, 4},     {&IKElementRecord::GetAuxKind, 4},
            {&IKElementRecord::GetAuxValue, 1},         {&IKElementRecord::GetNumbParamDefs, 1},
            {&IKElementRecord::GetNumbInternalNames, internalNames},
        };
        for (const auto& [getter, expected] : counts) {
            v = -1;
            EXPECT_EQ((r->*getter)(&v), S_OK);
            EXPECT_EQ(v, expected);
        }
        for (int call = 0; call < auxCalls; ++call) {
            v = w = -1;
            EXPECT_EQ(r->GetAuxPair(&v, &w), S_OK);
            EXPECT_EQ(v, 0);
            EXPECT_EQ(w, 0);
        }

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
        if (paramFlags) {
            def->GetFlags(&v);
            EXPECT_EQ(v, 0);
        }
    }

    // Definitions 1 and 2: the real "R" (resistance) and "C" (capacitance) of a diode block.
    static void ExpectRcParamDefs(IKElementRecord3* r, const wchar_t* rDefault, const wchar_t* cDefault,
                                  const wchar_t* rDescription = L"Series Resistance",
                                  const wchar_t* cDescription = L"Zero-Bias Capacitance")
    {
        const wchar_t* const expected[2][3] = {{L"R", rDefault, rDescription}, {L"C", cDefault, cDescription}};
        const int32_t units[] = {3, 1};
        for (int32_t k = 1; k <= 2; ++k) {
            SCOPED_TRACE(k);
            IKParamDef* def = nullptr;
            ASSERT_EQ(r->GetParamDef(k, &def), S_OK);
            const wchar_t* text = nullptr;
            int32_t v = -1;
            def->GetName(&text);
            EXPECT_EQ(Text(text), expected[k - 1][0]);
            def->GetDefault(&text);
            EXPECT_EQ(Text(text), expected[k - 1][1]);
            def->GetDescription(&text);
            EXPECT_EQ(Text(text), expected[k - 1][2]);
            def->GetType(&v);
            EXPECT_EQ(v, 0);
            def->GetUnitType(&v);
            EXPECT_EQ(v, units[k - 1]);
        }
    }

    // The record's name and its category levels under Tovel/MMIC.
    static void ExpectNameAndCategory(IKElementRecord3* r, std::string_view name, const std::wstring& family)
    {
        const wchar_t* text = nullptr;
        int32_t v = -1;
        EXPECT_EQ(r->GetName(&text), S_OK);
        EXPECT_EQ(Text(text), Wide(name));
        const std::wstring levels[6] = {L"Tovel", L"MMIC", family, Wide(name), L"", L""};
        for (int level = 0; level < 6; ++level) {
            EXPECT_EQ(r->GetCategory(level, &text), S_OK);
            EXPECT_EQ(Text(text), levels[level]) << level;
        }
        EXPECT_EQ(r->GetCategoryDepth(&v), S_OK);
        EXPECT_EQ(v, 3);
    }

    // The symbol, description, vendor and empty comment.
    static void ExpectTexts(IKElementRecord3* r, const wchar_t* symbol, const wchar_t* description)
    {
        const std::pair<HRESULT (QVN_STDCALL IKElementRecord::*)(const wchar_t**), std::wstring> texts[] = {
            {&IKElementRecord::GetSymbolName, symbol},
            {&IKElementRecord::GetDescription, description},
            {&IKElementRecord::GetVendor, L"Tovel Ruvivover"},
        };
        const wchar_t* text = nullptr;
        for (const auto& [getter, expected] : texts) {
            text = nullptr;
            EXPECT_EQ((r->*getter)(&text), S_OK);
            EXPECT_EQ(Text(text), expected);
        }
        EXPECT_EQ(r->GetComment(&text), S_OK);
        EXPECT_EQ(Text(text), L"");
    }

    // "_bt_" and "_sw_" with the diode's number, two per diode; the second asked for from the
    // end when negative.
    static void ExpectInternalNames(IKElementRecord3* r, int diodes, bool swFromEnd = false)
    {
        const wchar_t* text = nullptr;
        for (int k = 1; k <= diodes; ++k) {
            EXPECT_EQ(r->GetInternalName(2 * k - 1, &text), S_OK);
            EXPECT_EQ(Text(text), Numbered(L"_bt_", k));
            EXPECT_EQ(r->GetInternalName(swFromEnd ? -2 * k : 2 * k, &text), S_OK);
            EXPECT_EQ(Text(text), Numbered(L"_sw_", k));
        }
    }

    // The diodes in letter order, then each diode's points through the host's record; the
    // data block has no entry.
    static void ExpectOpPoints(IKElementRecord3* r, int diodes, const HostDiodePoints& host, bool values,
                               bool expandedFlags)
    {
        const wchar_t* text = nullptr;
        int32_t v = -1;
        int32_t n = -1;
        ASSERT_EQ(r->GetNumbOpPoints(&n), S_OK);
        ASSERT_EQ(n, diodes * (1 + host.count));
        for (int k = 0; k < diodes; ++k) {
            const std::wstring letter(1, DiodeLetter(k));
            EXPECT_EQ(r->GetOpPointName(k, &text), S_OK);
            EXPECT_EQ(Text(text), letter + L"^SDIODE");
            if (values) {
                EXPECT_EQ(r->GetOpPointValue(k, &v), S_OK);
                EXPECT_EQ(v, 0);
            }
            EXPECT_EQ(r->GetOpPointFlags(k, &v), S_OK);
            EXPECT_EQ(v, 8);
            const int32_t expanded = diodes + k * host.count;
            EXPECT_EQ(r->GetOpPointName(expanded, &text), S_OK);
            EXPECT_EQ(Text(text), letter + L"." + Text(host.first));
            if (expandedFlags) {
                EXPECT_EQ(r->GetOpPointFlags(expanded, &v), S_OK);
                EXPECT_EQ(v & ~0x20, host.firstFlags | 0x10);
            }
        }
    }

    // Builds the model, initialises it over the frequencies and checks the walk (the data
    // block first, then the diodes from the last declared to A) and the block's captured values.
    void BuildAndWalk(std::string_view name, const std::vector<double>& frequencies,
                      const std::vector<std::pair<int32_t, int32_t>>& diodeNodes, const std::vector<int32_t>& blockNodes,
                      const std::wstring& dataPath, BuiltModel& out)
    {
        out.model = Create(name);
        ASSERT_NE(out.model, nullptr);
        out.aggregate = standin::Query<IKNLAgregateModelEx4>(out.model, qvn::kIID_IKNLAgregateModelEx4);
        ASSERT_NE(out.aggregate, nullptr);
        ASSERT_EQ(out.aggregate->InitStructure(&m_Params), S_OK);
        const auto sweep = standin::MakeSweep(frequencies);
        ASSERT_EQ(out.model->Initialize(sweep.get(), &m_Params, &m_Element), S_OK);

        const size_t count = diodeNodes.size();
        std::vector<IKModelComponent*> walk;
        IKModelComponent* c = nullptr;
        while (out.aggregate->GetNextTopLevel(&c) == S_OK && c) walk.push_back(c);
        ASSERT_EQ(walk.size(), count + 1);
        EXPECT_EQ(standin::ComponentName(walk[0]), L"SUBCKT");
        EXPECT_EQ(standin::ComponentNodes(walk[0]), blockNodes);
        for (size_t k = 0; k < count; ++k) {
            IKModelComponent* diode = walk[count - k];
            EXPECT_EQ(standin::ComponentName(diode), L"SDIODE");
            const auto& [first, second] = diodeNodes[k];
            EXPECT_EQ(standin::ComponentNodes(diode), (std::vector<int32_t>{first, second})) << "diode " << k + 1;
        }

        out.diodes = m_Leaves.OfElement(L"SDIODE");
        out.blocks = m_Leaves.OfElement(L"SUBCKT");
        ASSERT_EQ(out.diodes.size(), count);
        ASSERT_EQ(out.blocks.size(), 1u);
        const size_t points = frequencies.size();

        const standin::Capture& block = out.blocks[0]->Captures().back();
        ASSERT_EQ(block.params.size(), 3u);
        EXPECT_EQ(block.params[1].text, dataPath);
        ASSERT_EQ(block.params[2].reals.size(), points);
        for (double v : block.params[2].reals) EXPECT_TRUE(SameDouble(v, 1.0));
    }

    // Every diode's 71 values at every grid point against the rules.
    static void ExpectDiodeValues(const BuiltModel& built, size_t points, const DiodeRules& rules)
    {
        const auto& inA = built.diodes[0]->Captures().back().params;
        for (size_t d = 0; d < built.diodes.size(); ++d) {
            SCOPED_TRACE("diode " + std::to_string(d + 1));
            const auto formula = rules.formula(d);
            const standin::Capture& cap = built.diodes[d]->Captures().back();
            ASSERT_EQ(cap.points1, static_cast<int32_t>(points));
            ASSERT_EQ(cap.params.size(), 72u);
            if (rules.markers) {
                EXPECT_FALSE(cap.params[0].hasText && !cap.params[0].text.empty());  // "ID" is never written
            }
            for (int k = 1; k <= 71; ++k) {
                SCOPED_TRACE("index " + std::to_string(k));
                const auto& values = cap.params[static_cast<size_t>(k)].reals;
                ASSERT_EQ(values.size(), points);
                // The same double at every grid point, and but for scaled entries as in diode A.
                for (size_t p = 0; p < points; ++p) {
                    EXPECT_TRUE(SameDouble(values[p], values[0]));
                    if (!rules.scaledPerDiode || !formula.count(k)) {
                        EXPECT_TRUE(SameDouble(values[p], inA[static_cast<size_t>(k)].reals[p]));
                    }
                }
                const double v = values[0];
                if (rules.markers) {
                    EXPECT_EQ(v == kLargest, kMarkerIndices.count(k) == 1);  // nothing is left unset
                }
                if (const auto f = formula.find(k); f != formula.end()) {
                    EXPECT_TRUE(SameDouble(v, f->second));
                } else if (const auto o = rules.own->find(k); o != rules.own->end()) {
                    EXPECT_TRUE(SameDouble(v, o->second));
                }
                for (const auto* figures : {rules.shared, rules.golden}) {
                    if (!figures) continue;
                    if (const auto f = figures->find(k); f != figures->end()) {
                        EXPECT_TRUE(SameDouble(v, f->second));
                    }
                }
                if (kIntegerIndices.count(k)) {
                    EXPECT_TRUE(SameDouble(v, k == 48 ? 1.0 : 0.0));
                }
            }
        }
    }

    // Nothing failed or asked the user; the model's references go back to zero.
    void ExpectCleanRelease(const BuiltModel& built)
    {
        EXPECT_TRUE(m_Host.Asserts().empty());
        EXPECT_TRUE(m_Host.UserMessages().empty());
        built.aggregate->Release();
        EXPECT_EQ(built.model->Release(), 0u);
        EXPECT_EQ(m_Leaves.Referenced(), 0);
    }

    standin::LeafModels m_Leaves;  // outlives the host, which makes leaves through it
    standin::Host m_Host;
    standin::HostElement m_Element;
    standin::HostParamList m_Params;
    HMODULE m_Module = nullptr;
};

// The parameterised model tests name each case after its model.
struct ModelName {
    template <class Sheet>
    std::string operator()(const ::testing::TestParamInfo<Sheet>& info) const
    {
        return std::string(info.param.name);
    }
};

}  // namespace modeltest
