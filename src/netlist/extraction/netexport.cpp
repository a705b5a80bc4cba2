/*
 * Writes a list of model components into a netlist builder as one network, taking one of three
 * paths for each component. Its own model may extract itself into a sub-network; a net extractor
 * picked by the extractor map may fit a circuit to its Y matrices; or it is written as a plain
 * element with its parameters. The extractor holder and map are built on the first export and kept
 * afterwards. KModelComponentEleAlias wraps a component so the builder's info source can give the
 * kind and text of its element.
 */
#include "netlist/extraction/netexport.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/comptr.h"
#include "foundation/matrix.h"
#include "foundation/numeric.h"
#include "framework/component.h"
#include "framework/electmodel.h"
#include "framework/paramdata.h"
#include "netlist/extraction/extractors.h"
#include "qvn/netbuilder.h"

namespace qvn {

HRESULT QVN_STDCALL KModelComponentEleAlias::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    // Only the alias interface and IUnknown are given, each with a reference added.
    if (riid == kIID_IKElementAlias || riid == kIID_IUnknown) {
        *out = static_cast<IKElementAlias*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT QVN_STDCALL KModelComponentEleAlias::GetElementRecord(IKElementRecord** record)
{
    IKElementRecord* r = m_pComponent ? m_pComponent->GetRecord() : nullptr;
    // The record is written out whether or not it is null; S_FALSE tells that there was none.
    if (record) *record = r;
    return r ? S_OK : S_FALSE;
}

HRESULT QVN_STDCALL KModelComponentEleAlias::GetModel(IKElectModel** model)
{
    if (!m_pComponent) {
        if (model) *model = nullptr;
        return S_FALSE;
    }
    return m_pComponent->GetModel(model);
}

namespace {

double BuilderScale(IKNetlistBuilder* builder)
{
    double s = 1.0;
    // A failed scale read counts as a scale of 1.
    if (FAILED(builder->GetScale(&s))) s = 1.0;
    return s;
}

// The component's own model extracts itself into the same builder, with the builder's scale
// multiplied by the component's for the time of it.
bool ExtractNested(IKNetlistBuilder* builder, int32_t level, IUnknown* callback, IKElectModel* model,
                   const std::vector<int32_t>& nodes, double compScale)
{
    KComPtr<IKExtract_Model> extract;
    if (FAILED(model->QueryInterface(kIID_IKExtract_Model, reinterpret_cast<void**>(&extract))) || !extract)
        return false;
    // When the plain check declines, a builder that offers extract options gets a second check
    // through the model's extended interface.
    bool can = extract->CanExtract() == S_OK;
    if (!can) {
        KComPtr<IUnknown> option;
        if (SUCCEEDED(builder->QueryInterface(kIID_IKExtractOption, reinterpret_cast<void**>(&option))) && option) {
            KComPtr<IKExtract_ModelEx> extractEx;
            if (SUCCEEDED(model->QueryInterface(kIID_IKExtract_ModelEx, reinterpret_cast<void**>(&extractEx))) &&
                extractEx)
                can = extractEx->CanExtractEx(option) == S_OK;
        }
    }
    if (!can) return false;
    builder->BeginSubNetwork(static_cast<int32_t>(nodes.size()), nodes.data());
    double s = BuilderScale(builder);
    // Example: builder scale 2 and component scale 0.5 give 1 during the nested extraction, and
    // the old scale is put back before any throw.
    builder->SetScale(s * compScale);
    HRESULT hr = extract->ExtractModel(builder, level, callback);
    builder->SetScale(s);
    // The nested model has reported its own failure; the outer extraction fails with it.
    if (FAILED(hr)) throw std::runtime_error(kKeepErrorText);
    return true;
}

// A circuit fitted by the extractor to the component's Y matrices at the sweep points up to
// the map's limit frequency.
void ExtractFitted(IKNetlistBuilder* builder, int32_t level, IKNetworkExtractor* extractor, double maxFreq,
                   int32_t nFreq, const double* freqs, IKElectModel* model, const std::vector<int32_t>& nodes)
{
    int32_t m = nFreq;
    // Only the leading points up to maxFreq are used. With sweep 1e9, 5e9, 12e9 and limit 1e10, m
    // is 2, because the first point above the limit ends the count.
    for (int32_t i = 0; i < nFreq; ++i) {
        if (freqs[i] > maxFreq) {
            m = i;
            break;
        }
    }
    extractor->SetFrequencies(m, freqs);
    // Scaled in copies, since the model's own matrix may be its cached result; each point's
    // copy stays until the extractor has written its circuit, which may read them only then.
    std::vector<std::unique_ptr<KCmplxMtxData>> copies;
    copies.reserve(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) {
        complex** rows = nullptr;
        // The model's matrix is read from index 1 to k in each direction, and the copy is filled
        // the same way.
        int32_t k = 0;
        KSweepIndex point(i, 0);
        HRESULT hr = model->GetYMatrix(&point, &rows, &k);
        if (FAILED(hr) || !rows || k < 1) throw std::runtime_error("Element failed to calculate Y matrix ");
        double b = BuilderScale(builder);
        // The builder's scale multiplies every entry unless it equals 1 within the default
        // tolerance.
        bool scale = !NearlyEqual(b, 1.0, kDefaultTolerance);
        auto& y = *copies.emplace_back(std::make_unique<KCmplxMtxData>(k, k, true));
        for (int32_t r = 1; r <= k; ++r)
            for (int32_t c = 1; c <= k; ++c) y(r, c) = scale ? rows[r][c] * b : rows[r][c];
        complex** copy = nullptr;
        y.GetData(&copy);
        extractor->SetPointData(i, copy, k);
    }
    // The sub-network is opened only after all points are set, so a Y-matrix failure throws before
    // anything is written for this component.
    builder->BeginSubNetwork(static_cast<int32_t>(nodes.size()), nodes.data());
    extractor->WriteNetlist(builder, level);
}

void WritePlain(IKNetlistBuilder* builder, const char* name, KModelComponent* c, const std::vector<int32_t>& nodes,
                double compScale, int32_t kind, const char* text)
{
    builder->BeginElement(name, static_cast<int32_t>(nodes.size()), nodes.data());
    builder->SetElementScale(BuilderScale(builder) * compScale);
    int32_t nParams = c->GetNumbParams();
    // Parameter 0 is not passed, and null parameters are skipped.
    for (int32_t i = 1; i < nParams; ++i)
        if (KParameterData* p = c->GetParam(i)) builder->AddParam(p);
    if (kind == kExtractNetlister && text && *text) {
        builder->SetElementKind(kind);
        builder->SetElementText(text);
    }
    builder->SetElementRecord(c->GetRecord());
    builder->EndElement();
}

}  // namespace

bool ExportAggregateNetlist(IKNetlistBuilder* builder, int32_t level, int32_t nTerm, const int32_t* termNodes,
                            int32_t nFreq, const double* freqs, KModelComponent* components, IUnknown* callback)
{
    // Both are built once, on the first call. The manager resolves class names through the holder,
    // which is declared first, so it is built before the manager and destroyed after it.
    static ExtractorsHolder holder;
    static ExtractorsManager manager(&holder);

    IKExtractorInfoSource* source = nullptr;
    builder->GetExtractorInfoSource(&source);
    builder->BeginNetwork(nTerm, termNodes);

    for (KModelComponent* c = components; c; c = c->GetNextInList()) {
        const wchar_t* wideName = nullptr;
        c->GetName(&wideName);
        char name[128] = {};
        // The name is at most 127 bytes; a name that cannot be converted becomes empty and so
        // matches no map element.
        if (wideName && std::wcstombs(name, wideName, sizeof name - 1) == static_cast<size_t>(-1)) name[0] = '\0';

        int32_t kind = kExtractDefault;
        const char* text = nullptr;
        if (source) {
            KModelComponentEleAlias alias(c);
            IKExtractorInfo* info = nullptr;
            source->GetExtractorInfo(&alias, &info);
            if (info) {
                info->GetKind(&kind);
                info->GetText(&text);
            }
        }

        int32_t n = 0;
        c->GetNumbNodes(&n);
        // Components without nodes or without a model are left out of the network entirely.
        if (n <= 0) continue;
        double compScale = 1.0;
        if (FAILED(c->GetScale(&compScale))) compScale = 1.0;
        IKElectModel* model = nullptr;
        c->GetModel(&model);
        if (!model) continue;
        std::vector<int32_t> nodes(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) c->GetNode(i, &nodes[static_cast<size_t>(i)]);

        // Netlister elements skip both extraction paths. Other elements try nested extraction
        // first, then the map, and are written as plain elements when neither applies.
        if (kind != kExtractNetlister) {
            if (ExtractNested(builder, level, callback, model, nodes, compScale)) continue;
            double maxFreq = 0.0;
            if (IKNetworkExtractor* extractor = manager.FindExtractor(name, level, &maxFreq)) {
                ExtractFitted(builder, level, extractor, maxFreq, nFreq, freqs, model, nodes);
                continue;
            }
        }
        WritePlain(builder, name, c, nodes, compScale, kind, text);
    }
    builder->EndNetwork();
    // Returns true whenever it returns; extraction failures leave by exception.
    return true;
}

constinit const PFN_ExportAggregateNetlist g_pfnExportAggregateNetlist = &ExportAggregateNetlist;

}  // namespace qvn
