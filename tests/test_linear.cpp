// Linear models seen from the host: a branch computed per request, a memory cache, a model
// kept in the stand-in's data cache with its key and data bytes, and a linear aggregate whose
// Y matrix is its components' stamped and reduced.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "cmplxmath_object.h"
#include "components.h"
#include "data_cache.h"
#include "framework/linmodel.h"
#include "framework/record.h"
#include "host_params.h"
#include "linearlib/linearlib_api.h"
#include "netlist_builder.h"
#include "qvnmath.h"
#include "qvn/lnaggregate.h"
#include "standin.h"

namespace {

using Value = std::complex<double>;
using Matrix = std::vector<std::vector<Value>>;
using standin::Query;

// Each susceptance below is kTwoPi times frequency times capacitance: at 1 GHz and 1 pF that is
// about 6.283e-3 S.
constexpr double kTwoPi = 6.283185307179586;
// Sweep index i names kFreqs[i], so a model initialised over this sweep answers indices 0 to 2
// only; index 3 is the out-of-range request used below.
const std::vector<double> kFreqs = {1e9, 2e9, 3e9};

// The little-endian bytes of values, as the cache writes them on every platform.
struct Bytes {
    // Bytes accumulate in call order, so a key or data block is built field by field in the order
    // the cache is expected to lay them out.
    std::vector<uint8_t> data;
    // Put appends the object representation of any trivially copyable value and returns the same
    // Bytes, so calls chain: Put(50.0).Put(int32_t{2}) adds 8 then 4 bytes.
    template <class T>
    Bytes& Put(T value)
    {
        uint8_t raw[sizeof(T)];
        // memcpy reads the value's bytes without breaking aliasing rules, whatever T is.
        std::memcpy(raw, &value, sizeof(T));
        data.insert(data.end(), raw, raw + sizeof(T));
        return *this;
    }
};

class LinearTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both exports are registered before the library is loaded.
        m_Host.AddEleFactExport("GetDataCacheManager", standin::DataCache::Export());
        m_Host.AddEleFactExport("QVN_GetCmplxMathObj", standin::CmplxMathObject::Export());
        m_Module = m_Host.Load(QVN_LINEAR_LIBRARY);
        // If this assertion stops SetUp, m_Module stays null and TearDown skips the live-model
        // check and the unload.
        ASSERT_NE(m_Module, nullptr);
        // The entry point comes back as a generic procedure address and is converted through void*
        // to the library's entry type.
        auto entry = reinterpret_cast<PFN_LinearLibEntry>(
            reinterpret_cast<void*>(GetProcAddress(m_Module, "LinearLibEntry")));
        ASSERT_NE(entry, nullptr);
        m_Api = entry();
        // Compute counters restart here, so each test's computes() figures count only its own
        // work.
        m_Api->clear();
    }
    void TearDown() override
    {
        // Drops the reference that the factory handed out in Create; models a test released
        // earlier are no longer in m_Models.
        for (IKElectModel* m : m_Models) m->Release();
        if (m_Module) {
            // Every model must be gone before the library is unloaded.
            EXPECT_EQ(m_Api->liveModels(), 0);
            m_Host.Unload(m_Module);
        }
    }

    // Returns null when the host has no record of that name or the factory refuses. A model
    // created here stays in m_Models even if its Initialize later fails.
    IKElectModel* Create(const wchar_t* element)
    {
        IKElementRecord* record = m_Host.Find(element);
        void* out = nullptr;
        if (!record || record->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out) != S_OK) return nullptr;
        m_Models.push_back(static_cast<IKElectModel*>(out));
        return m_Models.back();
    }

    // A parameter list of ID, G and C. With G = 0.02 and C = 1e-12, the branch admittance at 2 GHz
    // is 0.02 + j0.01257 S.
    standin::HostParamList BranchParams(double g, double c)
    {
        standin::HostParamList list;
        list.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X1");
        list.Add(L"G", IKParamDef::Real, 4).Value(g);
        list.Add(L"C", IKParamDef::Real, 1).Value(c);
        return list;
    }

    // Reads the matrix at sweep point (i, 0). Rows and columns are indexed from 1, and element c
    // of a row starts at double 2c, so slot 0 is never read. On failure the result is an empty
    // matrix and the HRESULT goes to *hr when one is given.
    static Matrix YAt(IKElectModel* model, int i, HRESULT* hr = nullptr)
    {
        qvn::complex** rows = nullptr;
        int32_t n = 0;
        const KSweepIndex at(i, 0);
        // The model fills in both the row pointers and the size n; an n of 2 yields a 2 by 2
        // Matrix.
        const HRESULT result = model->GetYMatrix(&at, &rows, &n);
        if (hr) *hr = result;
        Matrix y;
        if (result != S_OK) return y;
        for (int r = 1; r <= n; ++r) {
            y.emplace_back();
            for (int c = 1; c <= n; ++c) {
                // The host reads a row as two doubles per element, real part first.
                const auto* parts = reinterpret_cast<const double*>(rows[r]) + 2 * c;
                y.back().emplace_back(parts[0], parts[1]);
            }
        }
        return y;
    }

    // The two-terminal stamp of admittance a: a on the diagonal and -a off it.
    static Matrix Branch(Value a) { return {{a, -a}, {-a, a}}; }
    // The three-branch aggregate's matrix at every frequency, against the circuit worked out here.
    static void ExpectAggregateAtEveryPoint(IKElectModel* model, double g, double c);

    // Texts posted to the element, oldest first, so back() is the latest report.
    std::vector<std::wstring> ReportTexts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& p : m_Element.Posted()) texts.push_back(p.text);
        return texts;
    }

    // The data cache whose entries, opens, fetches and failure switches the disk-cache tests
    // inspect and set.
    standin::DataCache m_Cache;
    standin::CmplxMathObject m_Math;
    standin::Host m_Host;
    // The element handed to every Initialize; its dirty and should-cache flags steer caching, and
    // it collects posted reports.
    standin::CacheElement m_Element;
    // A test may replace this sweep before its first Run; the key test uses two points.
    std::unique_ptr<standin::HostParam> m_Sweep = standin::MakeSweep(kFreqs);
    HMODULE m_Module = nullptr;
    const LinearLibApi* m_Api = nullptr;
    std::vector<IKElectModel*> m_Models;
};

TEST_F(LinearTest, ABranchIsComputedAtEveryRequest)
{
    IKElectModel* model = Create(L"LNBRANCH");
    ASSERT_NE(model, nullptr);
    auto params = BranchParams(0.02, 1e-12);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), S_OK);
    EXPECT_EQ(m_Api->computes(kLinBranch), 0);
    // No point is computed at Initialize; each request computes its own point: at 3 GHz the
    // imaginary part is 2π·3e9·1e-12 ≈ 0.01885.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(YAt(model, i), Branch(Value(0.02, kTwoPi * kFreqs[size_t(i)] * 1e-12)));
    // Three requests gave exactly three computations.
    EXPECT_EQ(m_Api->computes(kLinBranch), 3);
}

TEST_F(LinearTest, AShellModelHandsOutItsShellWhichCountsWithTheModel)
{
    IKElectModel* model = Create(L"LNSHELL");
    ASSERT_NE(model, nullptr);
    auto* shell = Query<IKQuerryShell>(model, qvn::kIID_IKQuerryShell);
    ASSERT_NE(shell, nullptr);
    // The shell is a different address from the model yet shares the model's reference count.
    EXPECT_NE(static_cast<void*>(shell), static_cast<void*>(model));  // a sub-object of its own
    EXPECT_EQ(shell->QueryShell(), kShellAnswer);
    EXPECT_EQ(shell->AddRef(), 3u);  // the factory's, the query's and this one, on the model
    // Releasing through the model lowers the same count the shell raised.
    EXPECT_EQ(model->Release(), 2u);
    auto* again = Query<IKElectModel>(shell, qvn::kIID_IKElectModel);
    EXPECT_EQ(again, model);
    EXPECT_EQ(again->Release(), 2u);
    // The remaining reference is the factory's, which TearDown releases.
    EXPECT_EQ(shell->Release(), 1u);
    // Other identifiers are the electrical model's.
    void* out = &out;
    EXPECT_EQ(model->QueryInterface(qvn::kIID_IKReportOpPoint, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    auto* extract = Query<IKExtract_ModelEx>(model, qvn::kIID_IKExtract_ModelEx);
    ASSERT_NE(extract, nullptr);
    extract->Release();
    EXPECT_TRUE(m_Host.Asserts().empty());
    // A null out pointer is refused with E_POINTER and raises exactly one host assertion naming
    // the argument.
    EXPECT_EQ(model->QueryInterface(qvn::kIID_IKQuerryShell, nullptr), E_POINTER);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "ppvObject");
    EXPECT_EQ(m_Host.Asserts()[0].kind, "CF");
    // With C = 0 the admittance has no imaginary part at any frequency.
    auto params = BranchParams(0.02, 0.0);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), S_OK);
    EXPECT_EQ(YAt(model, 1), Branch(Value(0.02, 0.0)));
}

TEST_F(LinearTest, AMemoryCacheComputesOncePerPreparationWhileTheElementIsClean)
{
    IKElectModel* model = Create(L"LNCACHE");
    ASSERT_NE(model, nullptr);
    auto params = BranchParams(0.01, 2e-12);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), S_OK);
    // Initialize fills all three sweep points at once.
    EXPECT_EQ(m_Api->computes(kLinCache), 3);
    // At 2 GHz: 0.01 + j·2π·2e9·2e-12 ≈ 0.01 + j0.02513.
    EXPECT_EQ(YAt(model, 1), Branch(Value(0.01, kTwoPi * 2e9 * 2e-12)));
    EXPECT_EQ(m_Api->computes(kLinCache), 3);  // answered from memory

    HRESULT hr = S_OK;
    // Index 3 lies past the three-point sweep, so the request fails and posts a program error.
    EXPECT_TRUE(YAt(model, 3, &hr).empty());
    EXPECT_EQ(hr, E_FAIL);
    ASSERT_FALSE(ReportTexts().empty());
    EXPECT_EQ(ReportTexts().back(), L"PROGRAM ERROR - Sweep point out of range in the models GetYMatrix function");

    // A clean element that asks for caching keeps the matrices already held.
    m_Element.SetDirty(false).SetShouldCache(true);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), S_OK);
    EXPECT_EQ(m_Api->computes(kLinCache), 3);  // clean and cached: nothing computed
    // Marking the element dirty makes the next Initialize compute all three points again, bringing
    // the count from 3 to 6.
    m_Element.SetDirty(true);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), S_OK);
    EXPECT_EQ(m_Api->computes(kLinCache), 6);
}

class DiskCacheTest : public LinearTest {
protected:
    // Parameters of three kinds, real, integer and string, so that the key holds one of each.
    standin::HostParamList DiskParams(double r, double n, const wchar_t* s)
    {
        standin::HostParamList list;
        list.Add(L"ID", IKParamDef::ElementName, 16).Text(L"X1");
        list.Add(L"R", IKParamDef::Real, 3).Value(r);
        list.Add(L"N", IKParamDef::Integer).Value(n);
        list.Add(L"S", IKParamDef::String, 16).Text(s);
        return list;
    }
    // Initialises a new model of the element and answers how many points it computed.
    int Run(standin::HostParamList& params, const wchar_t* element = L"LNDISK", LinearModelKind kind = kLinDisk)
    {
        // Counts are taken per model kind, so only this run's computations of that kind are
        // returned.
        const int before = m_Api->computes(kind);
        IKElectModel* model = Create(element);
        // -1 marks a failed creation or initialisation; m_Last then still points to the previous
        // model.
        if (!model || model->Initialize(m_Sweep.get(), &params, &m_Element) != S_OK) return -1;
        m_Last = model;
        return m_Api->computes(kind) - before;
    }
    // The data block the cache should hold: per frequency the four entries a, -a, -a, a, each as
    // real then imaginary double. With three frequencies that is 3 × 4 × 16 = 192 bytes.
    Bytes ExpectedData(double r, double n)
    {
        Bytes b;
        for (double f : kFreqs) {
            // R = 25 and N = 3 give 0.04 + j·2π·f·3e-12 at each f.
            const Value a(1.0 / r, kTwoPi * f * n * 1e-12);
            for (const Value& v : {a, -a, -a, a}) b.Put(v.real()).Put(v.imag());  // column by column
        }
        return b;
    }
    IKElectModel* m_Last = nullptr;
    // The trailing space is part of the entry name compared below.
    const std::wstring kTag = L"KLnDiskModel VERSION3 ";
};

TEST_F(DiskCacheTest, KeyAndDataBytesAreTheDocumentedLayout)
{
    // Two points shrink both the key's sweep part and the data to sizes that are easy to count.
    m_Sweep = standin::MakeSweep({1e9, 2e9});
    auto params = DiskParams(50.0, 2.0, L"ab");
    ASSERT_EQ(Run(params), 2);
    ASSERT_EQ(m_Cache.Entries().size(), 1u);
    const standin::CacheEntry& entry = m_Cache.Entries()[0];
    EXPECT_EQ(entry.name, kTag);
    // Real, integer, a text of two 16-bit units, then the sweep: 8 + 4 + (4 + 4) + (4 + 16).
    Bytes key;
    // The string is stored as its length of 2 followed by one 16-bit unit per character.
    key.Put(50.0).Put(int32_t{2}).Put(int32_t{2}).Put(uint16_t{'a'}).Put(uint16_t{'b'});
    key.Put(int32_t{2}).Put(1e9).Put(2e9);
    ASSERT_EQ(entry.key.size(), 40u);
    EXPECT_EQ(entry.key, key.data);
    // Two points times four entries times 16 bytes per complex value is 128 bytes.
    EXPECT_EQ(entry.data.size(), 2u * 4u * 16u);
}

TEST_F(DiskCacheTest, ASecondRunWithTheSameKeyReadsTheEntry)
{
    auto params = DiskParams(25.0, 3.0, L"first");
    ASSERT_EQ(Run(params), 3);
    ASSERT_EQ(m_Cache.Entries().size(), 1u);
    // The stored bytes are the computed values themselves, in the layout of ExpectedData.
    EXPECT_EQ(m_Cache.Entries()[0].data, ExpectedData(25.0, 3.0).data);
    const Matrix computed = YAt(m_Last, 2);

    // A second model with an identical key reads the stored entry instead of computing.
    EXPECT_EQ(Run(params), 0);  // a new model: served from the data cache
    EXPECT_EQ(YAt(m_Last, 2), computed);
    // Only the reading run opened the entry, and it closed every handle it opened.
    EXPECT_EQ(m_Cache.Opens(), 1);
    EXPECT_EQ(m_Cache.OpenHandles(), 0);

    auto changed = DiskParams(25.0, 4.0, L"first");
    // Changing N alone changes the key, so a second entry is added and the first one is kept.
    EXPECT_EQ(Run(changed), 3);  // another key: computed and stored beside
    EXPECT_EQ(m_Cache.Entries().size(), 2u);
    EXPECT_EQ(m_Cache.Entries()[1].data, ExpectedData(25.0, 4.0).data);
}

TEST_F(DiskCacheTest, AShortOrLongEntryIsComputedAndRewritten)
{
    auto params = DiskParams(10.0, 1.0, L"");
    ASSERT_EQ(Run(params), 3);
    const std::vector<uint8_t> good = m_Cache.Entries()[0].data;
    // Each change makes the entry 16 or 1 bytes short, or 1 or 48 bytes long, padding with 0xAB
    // when it grows.
    for (int change : {-16, -1, 1, 48}) {
        SCOPED_TRACE(change);
        std::vector<uint8_t>& data = m_Cache.Entries().at(0).data;
        // The resize acts on the cache's own entry, so the next Run meets the wrong-sized block.
        data.resize(size_t(int(good.size()) + change), 0xAB);
        EXPECT_EQ(Run(params), 3);
        ASSERT_EQ(m_Cache.Entries().size(), 1u);
        // The rewritten entry is byte for byte the first good one, whatever size it had before.
        EXPECT_EQ(m_Cache.Entries()[0].data, good);
        // R = 10 gives G = 0.1 at 1 GHz with N = 1 pF.
        EXPECT_EQ(YAt(m_Last, 0), Branch(Value(0.1, kTwoPi * 1e9 * 1e-12)));
    }
}

TEST_F(DiskCacheTest, AFailedWriteLeavesNoEntry)
{
    // Writing fails partway, so the partly written entry must be removed rather than left in the
    // cache.
    m_Cache.FailWritesAfter(100);
    auto params = DiskParams(10.0, 1.0, L"w");
    EXPECT_EQ(Run(params), 3);
    EXPECT_TRUE(m_Cache.Entries().empty());
    EXPECT_EQ(m_Cache.Removes(), 1);
    // -1 turns the write failure off; the next run stores an entry and the one after it reads that
    // entry.
    m_Cache.FailWritesAfter(-1);
    EXPECT_EQ(Run(params), 3);
    EXPECT_EQ(Run(params), 0);
}

TEST_F(DiskCacheTest, FailingCacheStepsOnlyCostAComputation)
{
    auto params = DiskParams(10.0, 1.0, L"s");
    // With no stream handed out the entry is created but stays empty and is removed again.
    m_Cache.GiveNoStream(true);
    EXPECT_EQ(Run(params), 3);  // created, but nothing could be written: removed again
    EXPECT_TRUE(m_Cache.Entries().empty());
    m_Cache.GiveNoStream(false);
    m_Cache.FailCreate(true);
    EXPECT_EQ(Run(params), 3);
    EXPECT_TRUE(m_Cache.Entries().empty());
    m_Cache.FailCreate(false);
    // Here the entry is stored normally.
    EXPECT_EQ(Run(params), 3);
    m_Cache.FailOpen(true);
    // A failed open costs a computation but adds no second entry beside the stored one.
    EXPECT_EQ(Run(params), 3);
    EXPECT_EQ(m_Cache.Entries().size(), 1u);
}

TEST_F(DiskCacheTest, AModelWithoutCacheVersionKeepsNoEntries)
{
    auto params = DiskParams(10.0, 1.0, L"v");
    // This element's class has no cache version, so both runs compute and nothing is stored.
    EXPECT_EQ(Run(params, L"LNDISK0", kLinDiskUnversioned), 3);
    EXPECT_EQ(Run(params, L"LNDISK0", kLinDiskUnversioned), 3);
    EXPECT_TRUE(m_Cache.Entries().empty());
}

TEST_F(DiskCacheTest, AParameterThatVariesOverTheSweepIsNeverStored)
{
    auto params = DiskParams(10.0, 1.0, L"v");
    // Entry 1 of the list is R; giving it a value per sweep point makes the result depend on more
    // than one key value.
    params[1].Vector({10.0, 20.0, 30.0});
    EXPECT_EQ(Run(params), 3);
    EXPECT_EQ(Run(params), 3);
    EXPECT_TRUE(m_Cache.Entries().empty());
}

// A key that cannot be built fails the preparation before anything is computed; the empty
// matrices are not kept as the model's.
TEST_F(DiskCacheTest, AFailedKeyLeavesNoMatricesToAnswer)
{
    auto params = DiskParams(20.0, 2.0, L"k");
    // The value 42 gives the extra parameter a kind that key building has no encoding for.
    params.Add(L"ODD", 42);  // a type the key has no form for
    EXPECT_EQ(Run(params), -1);
    // Run returned -1 after creating the model, so the model is the last one recorded by Create.
    IKElectModel* model = m_Models.back();
    ASSERT_FALSE(ReportTexts().empty());
    EXPECT_EQ(ReportTexts().back(),
              L"Parameter ODD has an unknown parameter type.  Could not add parameter to data cache key.");
    HRESULT hr = S_OK;
    EXPECT_TRUE(YAt(model, 0, &hr).empty());
    EXPECT_EQ(hr, E_FAIL);
    // Clean and cached would normally keep the held matrices, but the failed run left none, so
    // this Initialize must compute.
    m_Element.SetDirty(false).SetShouldCache(true);
    auto good = DiskParams(20.0, 2.0, L"k");
    // Earlier host records are cleared so that the empty-assertions check covers only this
    // initialisation.
    m_Host.ClearRecords();
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &good, &m_Element), S_OK);
    EXPECT_TRUE(m_Host.Asserts().empty());
    // R = 20 gives G = 0.05, and N = 2 gives 2π·2e9·2e-12 ≈ 0.02513 at 2 GHz.
    EXPECT_EQ(YAt(model, 1), Branch(Value(0.05, kTwoPi * 2e9 * 2e-12)));
}

TEST_F(DiskCacheTest, TwoClassesWithTheSameValuesKeepSeparateEntries)
{
    auto params = DiskParams(20.0, 2.0, L"same");
    ASSERT_EQ(Run(params), 3);
    const Matrix own = YAt(m_Last, 1);
    // The twin class produces the same key bytes but must not read LNDISK's entry, so it computes
    // its own.
    EXPECT_EQ(Run(params, L"LNTWIN", kLinDiskTwin), 3);  // not the other class's matrices
    ASSERT_EQ(m_Cache.Entries().size(), 2u);
    EXPECT_EQ(m_Cache.Entries()[0].name, kTag);
    EXPECT_EQ(m_Cache.Entries()[1].name, L"KLnTwinDiskModel VERSION3 ");
    // Identical keys under different names: the class name alone separates the entries.
    EXPECT_EQ(m_Cache.Entries()[0].key, m_Cache.Entries()[1].key);
    // Each class reads back its own entry.
    EXPECT_EQ(Run(params), 0);
    EXPECT_EQ(YAt(m_Last, 1), own);
    EXPECT_EQ(Run(params, L"LNTWIN", kLinDiskTwin), 0);
    EXPECT_EQ(m_Cache.Entries().size(), 2u);
}

namespace caching {
// A class that caches must name its entries: without a name of its own it cannot be made.
class Unnamed : public qvn::KCacheElectModel {
public:
    // Unnamed overrides ComputeYMatrix, yet the test below shows it is still abstract.
    Unnamed() : KCacheElectModel(2, true, true) {}
    void ComputeYMatrix(const KSweepIndex&, qvn::KCmplxMtxData&) override {}
};
class Named : public Unnamed {
public:
    // Giving an entry name is what makes the class concrete.
    const char* GetCacheClassName() override { return "Named"; }
};
// Inherits the name of its base, which its record refuses.
class Inheriting : public Named {};
class Renamed : public Named {
public:
    // Overriding the name again gives the class its own entries.
    const char* GetCacheClassName() override { return "Renamed"; }
};
}  // namespace caching

TEST(CacheNames, EveryCachingClassNamesItsOwnEntries)
{
    // The abstractness checks show that a caching class cannot be instantiated without a name.
    EXPECT_TRUE(std::is_abstract_v<caching::Unnamed>);
    EXPECT_FALSE(std::is_abstract_v<caching::Named>);
    EXPECT_TRUE(qvn::NamesItsOwnCacheEntries<caching::Named>());
    // Inheriting is concrete but reuses Named's name, which the check rejects.
    EXPECT_FALSE(qvn::NamesItsOwnCacheEntries<caching::Inheriting>());
    EXPECT_TRUE(qvn::NamesItsOwnCacheEntries<caching::Renamed>());
    EXPECT_TRUE(qvn::NamesItsOwnCacheEntries<qvn::KElectModel>());  // keeps no entries
}

TEST_F(DiskCacheTest, WithoutTheHostsCacheEveryRunComputes)
{
    // The host hands out no cache, so nothing can be read or stored.
    m_Cache.HandOutNothing(true);
    auto params = DiskParams(10.0, 1.0, L"n");
    EXPECT_EQ(Run(params), 3);
    const int fetches = m_Cache.Fetches();
    EXPECT_EQ(Run(params), 3);
    // Each run asks the host for a cache again instead of remembering the refusal.
    EXPECT_GT(m_Cache.Fetches(), fetches);  // every key asks again
    EXPECT_TRUE(m_Cache.Entries().empty());
}

// The aggregate's circuit, stamped and reduced here: terminals on the nodes 2 and 3.
Matrix ExpectedAggregate(double g, double c, double f)
{
    const double w = kTwoPi * f;
    const Value a(g, w * c), b(0.5 * g, w * 3.0 * c), k(2.0 * g, 0.0);
    // Indexed by node number; node 0 is ground, and the stamp never touches its row or column.
    Value y[4][4] = {};
    auto stamp = [&](int n1, int n2, Value v) {
        if (n1) y[n1][n1] += v;
        if (n2) y[n2][n2] += v;
        if (n1 && n2) {
            y[n1][n2] -= v;
            y[n2][n1] -= v;
        }
    };
    stamp(2, 1, a);
    stamp(1, 0, b);
    stamp(1, 3, k);
    Matrix reduced(2, std::vector<Value>(2));
    for (int r = 0; r < 2; ++r)
        for (int s = 0; s < 2; ++s) reduced[r][s] = y[r + 2][s + 2] - y[r + 2][1] * y[1][s + 2] / y[1][1];
    return reduced;
}

void LinearTest::ExpectAggregateAtEveryPoint(IKElectModel* model, double g, double c)
{
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Matrix y = YAt(model, i);
        const Matrix expected = ExpectedAggregate(g, c, kFreqs[size_t(i)]);
        ASSERT_EQ(y.size(), 2u);
        for (int r = 0; r < 2; ++r)
            for (int s = 0; s < 2; ++s) EXPECT_LT(std::abs(y[r][s] - expected[r][s]), 1e-15) << r << s;
    }
}

TEST_F(LinearTest, AnAggregatesMatrixIsItsComponentsStampedAndReduced)
{
    IKElectModel* model = Create(L"LNAGG");
    ASSERT_NE(model, nullptr);
    auto params = BranchParams(0.02, 1e-12);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), S_OK);
    // All three points are computed at Initialize; the matrix checks that follow leave the count
    // unchanged.
    EXPECT_EQ(m_Api->computes(kLinAggregate), 3);
    ExpectAggregateAtEveryPoint(model, 0.02, 1e-12);
    EXPECT_EQ(m_Api->computes(kLinAggregate), 3);
    ASSERT_FALSE(m_Math.Calls().empty());
    // The math object's last call took the three-node matrix and kept two terminals.
    EXPECT_EQ(m_Math.Calls().back().n, 3);
    EXPECT_EQ(m_Math.Calls().back().nRes, 2);
}

TEST_F(LinearTest, AFailedReductionFailsTheInitialisation)
{
    IKElectModel* model = Create(L"LNAGG");
    ASSERT_NE(model, nullptr);
    m_Math.SetAnswer(E_FAIL);
    auto params = BranchParams(0.02, 1e-12);
    EXPECT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), E_FAIL);
    ASSERT_FALSE(ReportTexts().empty());
    EXPECT_EQ(ReportTexts().back(), L"The Y matrix of the aggregate model could not be reduced");
    HRESULT hr = S_OK;
    // A failed Initialize must not leave matrices that a later request would answer.
    EXPECT_TRUE(YAt(model, 0, &hr).empty());  // no stale matrix is answered
    EXPECT_EQ(hr, E_FAIL);
}

// The failed filling dropped the cache: a clean element that wants caching then finds it
// empty, which is no fault of the host's, and every point is computed again.
TEST_F(LinearTest, AfterAFailedFillingACleanInitialisationComputesWithoutAReport)
{
    IKElectModel* model = Create(L"LNAGG");
    ASSERT_NE(model, nullptr);
    auto params = BranchParams(0.02, 1e-12);
    m_Math.SetAnswer(E_FAIL);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), E_FAIL);
    m_Math.SetAnswer(S_OK);
    m_Element.SetDirty(false).SetShouldCache(true);
    // Counters restart so that the 3 below counts only the clean initialisation.
    m_Api->clear();
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), S_OK);
    // An empty cache after a failure raises no assertion, unlike the fresh model at the end.
    EXPECT_TRUE(m_Host.Asserts().empty());
    EXPECT_EQ(m_Api->computes(kLinAggregate), 3);
    ExpectAggregateAtEveryPoint(model, 0.02, 1e-12);
    // Kept from now on as before.
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), S_OK);
    // The third Initialize keeps the now filled matrices and computes nothing.
    EXPECT_EQ(m_Api->computes(kLinAggregate), 3);
    // A clean element with a cache that never was filled is still reported.
    IKElectModel* fresh = Create(L"LNCACHE");
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(fresh->Initialize(m_Sweep.get(), &params, &m_Element), S_OK);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    // The fresh model's cache was never filled, so a clean should-cache element is reported.
    EXPECT_EQ(m_Host.Asserts()[0].text, "!shouldCache || isDirty");
}

TEST_F(LinearTest, AnAggregateIsWalkedNewestFirstAndAnswersItsFlags)
{
    IKElectModel* model = Create(L"LNAGG");
    ASSERT_NE(model, nullptr);
    auto* aggregate = Query<IKAgregateModel>(model, qvn::kIID_IKAgregateModel);
    auto* flags = Query<IKLNLAgregateModel>(model, qvn::kIID_IKLNLAgregateModel);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_NE(flags, nullptr);
    std::vector<std::wstring> top, flat;
    // A walk starts from a null component and ends at the first failure or null result.
    IKModelComponent* c = nullptr;
    while (aggregate->GetNextTopLevel(&c) == S_OK && c) top.push_back(standin::ComponentName(c));
    c = nullptr;
    while (aggregate->GetNextComponent(&c) == S_OK && c) flat.push_back(standin::ComponentName(c));
    EXPECT_EQ(c, nullptr);  // the end of the top level hands out no component
    const std::vector<std::wstring> expected = {L"LNBRANCH", L"LNBRANCH", L"LNCACHE"};
    EXPECT_EQ(top, expected);
    EXPECT_EQ(flat, expected);
    // Indices 0, 1 and 7 all answer S_OK with the value false.
    for (int32_t index : {0, 1, 7}) {
        bool value = true;
        EXPECT_EQ(flags->GetFlag(index, &value), S_OK);
        EXPECT_FALSE(value);
    }
    auto* extract = Query<IKExtract_Model>(model, qvn::kIID_IKExtract_Model);
    ASSERT_NE(extract, nullptr);
    // The aggregate declares itself extractable.
    EXPECT_EQ(extract->CanExtract(), S_OK);
    extract->Release();
    flags->Release();
    aggregate->Release();
}

TEST_F(LinearTest, NestedAggregatesAreWalkedInPlaceOfTheirComponents)
{
    IKElectModel* model = Create(L"LNNEST");
    ASSERT_NE(model, nullptr);
    auto* aggregate = Query<IKAgregateModel>(model, qvn::kIID_IKAgregateModel);
    ASSERT_NE(aggregate, nullptr);
    std::vector<std::wstring> top, flat;
    IKModelComponent* c = nullptr;
    while (aggregate->GetNextTopLevel(&c) == S_OK && c) top.push_back(standin::ComponentName(c));
    // LNAGG appears once at top level but is expanded in the flat walk.
    EXPECT_EQ(top, (std::vector<std::wstring>{L"LNEMPTY", L"LNBRANCH", L"LNAGG"}));
    c = nullptr;
    HRESULT hr = S_OK;
    while ((hr = aggregate->GetNextComponent(&c)) == S_OK && c) flat.push_back(standin::ComponentName(c));
    // The empty aggregate is its own component; the nested one's come in its place.
    EXPECT_EQ(flat, (std::vector<std::wstring>{L"LNEMPTY", L"LNBRANCH", L"LNBRANCH", L"LNBRANCH", L"LNCACHE"}));
    // Leaving the nested aggregate at the end answers S_FALSE rather than S_OK with null.
    EXPECT_EQ(hr, S_FALSE);
    ASSERT_NE(c, nullptr);  // climbing out of the nested aggregate leaves the last component
    EXPECT_EQ(standin::ComponentName(c), L"LNCACHE");

    standin::CountedObject stranger;  // not a component
    // An object that is not a component of this aggregate is handed in as the walk position.
    IKModelComponent* foreign = reinterpret_cast<IKModelComponent*>(static_cast<IUnknown*>(&stranger));
    c = foreign;
    // The foreign position is refused and the out pointer keeps the value passed in.
    EXPECT_EQ(aggregate->GetNextComponent(&c), E_FAIL);
    EXPECT_EQ(c, foreign);
    aggregate->Release();
}

TEST_F(LinearTest, AWalkStartedAgainAfterAnAbandonedOneHandsOutEveryComponentOnce)
{
    IKElectModel* model = Create(L"LNWRAP");
    ASSERT_NE(model, nullptr);
    auto* aggregate = Query<IKAgregateModel>(model, qvn::kIID_IKAgregateModel);
    ASSERT_NE(aggregate, nullptr);
    // Each walk starts from a null component, which restarts the traversal.
    auto walk = [&] {
        std::vector<IKModelComponent*> flat;
        IKModelComponent* c = nullptr;
        while (aggregate->GetNextComponent(&c) == S_OK && c) flat.push_back(c);
        return flat;
    };
    const auto full = walk();
    ASSERT_EQ(full.size(), 4u);  // the nested aggregate's three, then the branch after it
    EXPECT_EQ(standin::ComponentName(full[3]), L"LNBRANCH");
    for (size_t stop : {1u, 2u, 3u}) {  // left inside the nested aggregate
        SCOPED_TRACE(stop);
        IKModelComponent* c = nullptr;
        // Stopping after 1 to 3 steps abandons the walk inside the nested aggregate.
        for (size_t k = 0; k < stop; ++k) ASSERT_EQ(aggregate->GetNextComponent(&c), S_OK);
        EXPECT_EQ(c, full[stop - 1]);
        // Restarting from null after the abandoned walk still yields the same four components in
        // order.
        EXPECT_EQ(walk(), full);
    }
    aggregate->Release();
}

#ifndef _WIN32  // native only: the extractor map is a file of the project's Win32 layer
TEST_F(LinearTest, AnAggregateExtractsItsComponentsBetweenItsTerminals)
{
    standin::MathLibrary math;
    math.Install();
    // The map file names LNCACHE's extractor, so only that component is fitted; the other
    // components are written as plain elements.
    qvnw::DefineFile("C:\\QVN\\bin\\Extract_map.txt", "LNCACHE KExtract_MatrixFit 0 1e12\n");
    IKElectModel* model = Create(L"LNAGG");
    ASSERT_NE(model, nullptr);
    auto params = BranchParams(0.02, 1e-12);
    ASSERT_EQ(model->Initialize(m_Sweep.get(), &params, &m_Element), S_OK);
    standin::RecordingBuilder builder;
    standin::CountedObject callback;
    auto* extract = Query<IKExtract_Model>(model, qvn::kIID_IKExtract_Model);
    ASSERT_NE(extract, nullptr);
    // The callback is kept by the model, as its count of 1 below shows.
    EXPECT_EQ(extract->ExtractModel(&builder, 0, &callback), S_OK);
    extract->Release();

    // The terminals are the last two of the three nodes; the branches are written plain and
    // the cached one fitted over every sweep frequency.
    const auto& log = builder.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "BeginNetwork 2: 2 3");
    EXPECT_EQ(log.back(), "EndNetwork");
    // The two plain branches sit between nodes 1 and 3 and between node 1 and ground, as in
    // ExpectedAggregate.
    EXPECT_NE(std::find(log.begin(), log.end(), "BeginElement \"LNBRANCH\" 2: 1 3"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "BeginElement \"LNBRANCH\" 2: 1 0"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "BeginSubNetwork 2: 2 1"), log.end());
    const standin::RecordingExtractor* fit = math.OfKind(10);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->Frequencies(), kFreqs);
    ASSERT_EQ(fit->Points().size(), kFreqs.size());
    for (size_t i = 0; i < kFreqs.size(); ++i) {
        const Value a(0.02, kTwoPi * kFreqs[i] * 1e-12);
        // The fit receives the cached component's matrix at each sweep frequency with the same G
        // and C as the aggregate.
        EXPECT_EQ(fit->Points()[i].values, (std::vector<Value>{a, -a, -a, a})) << i;
    }
    EXPECT_EQ(callback.RefCount(), 1);  // kept by the model until it goes
    // Releasing the models here, not in TearDown, lets the callback's count be checked once they
    // are gone.
    for (IKElectModel* m : m_Models) m->Release();
    m_Models.clear();
    EXPECT_EQ(callback.RefCount(), 0);
    EXPECT_EQ(m_Api->liveModels(), 0);
    m_Host.Unload(m_Module);  // before the math library goes
    m_Module = nullptr;
    // After the unload the builder holds no references from the library, and the math library
    // holds none either.
    EXPECT_EQ(builder.RefCount(), 0);
    EXPECT_EQ(math.Referenced(), 0);
}
#endif

}  // namespace
