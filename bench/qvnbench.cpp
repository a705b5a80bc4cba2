// qvnbench: creates, builds and initialises every model that a library attaches, over sweeps of
// 11, 101 and 1001 points, as the stand-in host does. For each it prints the time per written
// parameter value beside storing as many doubles into a ready array, their ratio, and the peak
// heap of one instance beside the bytes its component parameters need. A closing line sums up
// the largest sweep over all models; the time of loading the library into the stand-in host
// (every record attaching) and of unloading it follows. It measures; it sets no limit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "components.h"
#include "host_element.h"
#include "host_params.h"
#include "instance_params.h"
#include "leaf_models.h"
#include "qvn/aggregate.h"
#include "standin.h"

// ---- heap accounting: every operator new of the process, the loaded library's included ----

namespace {

size_t g_InUse = 0;
size_t g_Peak = 0;
// Keeps the block behind it aligned as malloc aligns.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t n)
{
    void* block = std::malloc(n + kHeader);
    if (!block) return nullptr;
    *static_cast<size_t*>(block) = n;
    g_InUse += n;
    g_Peak = std::max(g_Peak, g_InUse);
    return static_cast<char*>(block) + kHeader;
}

void Free(void* p) noexcept
{
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    g_InUse -= *static_cast<size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(size_t n)
{
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSweepSizes[] = {11, 101, 1001};
// Each measurement repeats until it has run this long, at least kMinRuns times; the fastest run counts.
constexpr double kMinSeconds = 0.1;
constexpr int kMinRuns = 5;
constexpr int kMaxRuns = 100000;
constexpr size_t kLeafPool = 1 << 16;

// A host leaf model that simulates nothing, so that only the library's work is timed.
class NullLeaf : public IKElectModel {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid != qvn::kIID_IKElectModel && riid != qvn::kIID_IUnknown) return E_NOINTERFACE;
        *out = static_cast<IKElectModel*>(this);
        AddRef();
        return S_OK;
    }
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL IsPassive() override { return S_FALSE; }
    HRESULT QVN_STDCALL IsNoiseless() override { return S_OK; }
    HRESULT QVN_STDCALL FinishConstruction() override { return 0; }
    HRESULT QVN_STDCALL Initialize(IKParameterData*, IKEnumParamData*, IKElectModInterface*) override { return S_OK; }
    HRESULT QVN_STDCALL GetYMatrix(const KSweepIndex*, qvn::complex***, int32_t*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetNoiseMatrix(const KSweepIndex*, qvn::complex***, int32_t*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL ResetWarnings() override { return S_OK; }

private:
    int32_t m_Refs = 0;
};

// Allocated before any measurement, so that leaves add nothing to an instance's heap.
class LeafPool {
public:
    LeafPool() : m_Leaves(kLeafPool) {}
    standin::LeafModelFactory Factory()
    {
        return [this](standin::BuiltinRecord&, REFIID, void** out) -> HRESULT {
            if (m_Next == m_Leaves.size()) return E_OUTOFMEMORY;
            NullLeaf& leaf = m_Leaves[m_Next++];
            leaf.AddRef();
            *out = static_cast<IKElectModel*>(&leaf);
            return S_OK;
        };
    }
    void Reset() { m_Next = 0; }

private:
    std::vector<NullLeaf> m_Leaves;
    size_t m_Next = 0;
};

// What the component parameters of an initialised model hold, at every level of nesting.
struct Storage {
    size_t written = 0;  // values set: each point of a number, each text once
    size_t bytes = 0;    // what holding every value needs
};

void Measure(IKNLAgregateModelEx* model, Storage& s, int depth = 0)
{
    IKModelComponent* c = nullptr;
    while (model->GetNextTopLevel(&c) == S_OK && c) {
        IKEnumParamData* list = nullptr;
        int32_t count = 0;
        if (c->GetParamList(&list) == S_OK && list && SUCCEEDED(list->Count(&count))) {
            for (int32_t k = 0; k < count; ++k) {
                IKParameterData* p = nullptr;
                if (FAILED(list->Item(k, &p)) || !p) continue;
                int32_t rows = 1, cols = 1;
                p->GetNumbRows(&rows);
                p->GetNumbCols(&cols);
                const auto v = standin::CaptureParam(p, rows, cols);
                if (standin::IsTextType(v.type)) {
                    s.bytes += (v.text.size() + 1) * sizeof(wchar_t);
                    s.written += !standin::IsUnsetAt(v, 0);
                    continue;
                }
                const size_t n = v.type == IKParamDef::Complex ? v.complexes.size() : v.reals.size();
                s.bytes += n * (v.type == IKParamDef::Complex ? 2 * sizeof(double) : sizeof(double));
                for (size_t i = 0; i < n; ++i) s.written += !standin::IsUnsetAt(v, i);
            }
        }
        IKNLAgregateModel* nested = nullptr;
        if (depth < 16 && c->GetNLAggregate(&nested) == S_OK) {
            if (auto* ex = standin::Query<IKNLAgregateModelEx>(nested, qvn::kIID_IKNLAgregateModelEx)) {
                Measure(ex, s, depth + 1);
                ex->Release();
            }
        }
    }
}

struct Instance {
    standin::HostParamList params;
    std::unique_ptr<standin::HostParam> sweep;
    standin::HostElement element;
};

// Creates, builds and initialises one model; null after a failure, which `error` names.
IKElectModel* Make(IKElementRecord* record, Instance& in, std::string& error)
{
    void* out = nullptr;
    HRESULT hr = record->CreateInstance(nullptr, qvn::kIID_IKElectModel, &out);
    if (hr != S_OK || !out) {
        error = "CreateInstance " + std::to_string(hr);
        return nullptr;
    }
    auto* model = static_cast<IKElectModel*>(out);
    if (auto* ex4 = standin::Query<IKNLAgregateModelEx4>(model, qvn::kIID_IKNLAgregateModelEx4)) {
        hr = ex4->InitStructure(&in.params);
        ex4->Release();
        if (hr != S_OK) error = "InitStructure " + std::to_string(hr);
    }
    if (error.empty() && (hr = model->Initialize(in.sweep.get(), &in.params, &in.element)) != S_OK)
        error = "Initialize " + std::to_string(hr);
    if (error.empty()) return model;
    model->Release();
    return nullptr;
}

// The fastest of repeated runs, in seconds.
template <class F>
double Fastest(F run)
{
    double best = 1e300, total = 0.0;
    for (int n = 0; n < kMaxRuns && (n < kMinRuns || total < kMinSeconds); ++n) {
        const double t = run();
        best = std::min(best, t);
        total += t;
    }
    return best;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double StoreBaseline(size_t n)
{
    std::vector<double> array(std::max<size_t>(n, 1));
    return Fastest([&] {
        double* p = array.data();
        const auto t0 = Clock::now();
        for (size_t k = 0; k < n; ++k) p[k] = static_cast<double>(k) * 0.5;
        asm volatile("" : : "r"(p) : "memory");  // the stores must happen
        return Seconds(t0, Clock::now());
    });
}

std::string Nanoseconds(double seconds, size_t values)
{
    if (values == 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds * 1e9 / static_cast<double>(values));
    return text;
}

// The figures of one model at the largest sweep, for the closing line.
struct Result {
    double timeRatio;  // time per written value over the baseline's
    double heapRatio;  // peak heap over parameter bytes
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void Bench(IKElementRecord* record, const std::string& name, int points, LeafPool& leaves,
           std::vector<Result>& largest)
{
    Instance in;
    std::string error;
    const wchar_t* instance = nullptr;
    in.element.GetName(&instance);
    if (!standin::FillDefaultParams(record, instance, in.params, error)) {
        std::printf("%-8s %6d  %s\n", name.c_str(), points, error.c_str());
        return;
    }
    std::vector<double> frequencies;
    for (int k = 0; k < points; ++k) frequencies.push_back(1e9 + 9e9 * k / (points - 1));
    in.sweep = standin::MakeSweep(frequencies);

    // One instance for its heap and its parameter storage.
    leaves.Reset();
    const size_t base = g_InUse;
    g_Peak = g_InUse;
    IKElectModel* model = Make(record, in, error);
    const size_t peak = g_Peak - base;
    Storage storage;
    if (model) {
        if (auto* ex = standin::Query<IKNLAgregateModelEx>(model, qvn::kIID_IKNLAgregateModelEx)) {
            Measure(ex, storage);
            ex->Release();
        }
        model->Release();
    }
    if (!model) {
        std::printf("%-8s %6d  failed: %s\n", name.c_str(), points, error.c_str());
        return;
    }

    const double made = Fastest([&] {
        leaves.Reset();
        std::string ignored;
        const auto t0 = Clock::now();
        IKElectModel* m = Make(record, in, ignored);
        const double t = Seconds(t0, Clock::now());
        if (m) m->Release();
        return t;
    });
    const double stored = StoreBaseline(storage.written);
    const double ratio = stored > 0.0 ? made / stored : 0.0;
    std::printf("%-8s %6d %10zu %12s %12s %8.1f %12zu %12zu\n", name.c_str(), points, storage.written,
                Nanoseconds(made, storage.written).c_str(), Nanoseconds(stored, storage.written).c_str(), ratio, peak,
                storage.bytes);
    if (points == kSweepSizes[std::size(kSweepSizes) - 1] && storage.written > 0 && storage.bytes > 0)
        largest.push_back({ratio, static_cast<double>(peak) / static_cast<double>(storage.bytes)});
}

// Loading the library with every record attaching, and unloading it, the fastest of repeated cycles.
void BenchLoading(standin::Host& host, const std::string& library)
{
    double unloaded = 1e300;
    size_t records = 0;
    bool failed = false;
    const double loaded = Fastest([&] {
        const auto t0 = Clock::now();
        HMODULE module = host.Load(library);
        const double t = Seconds(t0, Clock::now());
        if (!module) {
            failed = true;
            return t;
        }
        records = host.Catalogue().size();
        const auto t1 = Clock::now();
        host.Unload(module);
        unloaded = std::min(unloaded, Seconds(t1, Clock::now()));
        return t;
    });
    if (failed) {
        std::printf("load: failed\n");
        return;
    }
    std::printf("load: %.1f us with %zu records attaching; unload: %.1f us; per cycle\n", loaded * 1e6, records,
                unloaded * 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // The heap keeps what it was given, as the baseline's array is ready: otherwise every run
    // after the first would pay the system for faulting freed pages back in, not the library.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the most it takes
#endif
    std::string library = QVN_DEFAULT_LIBRARY;
    std::string only;
    int onlyPoints = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--library") && i + 1 < argc) {
            library = argv[++i];
        } else if (!std::strcmp(argv[i], "--model") && i + 1 < argc) {
            only = argv[++i];
        } else if (!std::strcmp(argv[i], "--points") && i + 1 < argc) {
            onlyPoints = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: qvnbench [--library FILE] [--model NAME] [--points N]\n");
            return 2;
        }
    }
    LeafPool leaves;
    standin::Host host;
    host.SetLeafModelFactory(leaves.Factory());
    HMODULE module = host.Load(library);
    if (!module) {
        std::fprintf(stderr, "cannot load %s\n", library.c_str());
        return 1;
    }
    std::printf("library %s\n", library.c_str());
    std::printf("time: create, build and initialise one instance, the fastest of repeated runs, per value\n"
                "written into its components; baseline: storing as many doubles into a ready array.\n"
                "peak: heap in use at most while one instance is made, beyond what was in use before;\n"
                "parameters: bytes that every component parameter value at every point needs.\n");
    std::printf("ratio: ns/value over baseline.\n");
    std::printf("%-8s %6s %10s %12s %12s %8s %12s %12s\n", "model", "points", "values", "ns/value", "baseline", "ratio",
                "peak B", "parameters B");
    const std::vector<IKElementRecord*> records = host.Catalogue();
    std::vector<Result> largest;
    for (IKElementRecord* r : records) {
        const wchar_t* name = nullptr;
        r->GetName(&name);
        if (!only.empty() && standin::Utf8(name) != only) continue;
        for (int points : kSweepSizes)
            if (onlyPoints == 0 || points == onlyPoints) Bench(r, standin::Utf8(name), points, leaves, largest);
    }
    if (records.empty()) std::printf("the library attached no records\n");
    host.Unload(module);

    if (!largest.empty()) {
        std::vector<double> ratios;
        double heap = 0.0;
        for (const Result& r : largest) {
            ratios.push_back(r.timeRatio);
            heap = std::max(heap, r.heapRatio);
        }
        std::printf("at %d points over %zu models: largest ratio %.1f, median ratio %.1f, largest peak/parameters %.3f\n",
                    kSweepSizes[std::size(kSweepSizes) - 1], largest.size(),
                    *std::max_element(ratios.begin(), ratios.end()), Median(ratios), heap);
    }
    BenchLoading(host, library);
    return 0;
}
