#include "netlist/extraction/extractors.h"

#include "netlist/extraction/extservice.h"

namespace qvn {

const NetExtractorKind kNetExtractorKinds[13] = {
    {0, "KExtract_OpenShort"},
    {1, "KExtract_RLC_Pi_TwoPort"},
    {3, "KExtract_3C_Pi_TwoPort"},
    {4, "KExtract_3LCGamma_ThreePort"},
    {5, "KExtract_3RCGamma_ThreePort"},
    {6, "KExtract_3RLCGamma_ThreePort"},
    {21, "KExtract_TJunction"},
    {8, "KExtract_PoleResidueApprox"},
    {10, "KExtract_MatrixFit"},
    {9, "KExtract_RadialStub"},
    {13, "KExtract_LargeMatrixFitDC"},
    {11, "KExtract_MatrixFitDC"},
    {15, "KExtract_SmatrixFitDC"},
};

ExtractorsHolder::ExtractorsHolder()
{
    for (const NetExtractorKind& row : kNetExtractorKinds) {
        // Each row starts from null and keeps what any success code hands over, whose
        // reference is then the holder's; a failed call leaves no pointer under this name.
        void* p = nullptr;
        HRESULT hr = CreateNetExtractor(row.kind, &p);
        m_Extractors[row.className] = SUCCEEDED(hr) && p ? static_cast<IKNetworkExtractor*>(p) : nullptr;
    }
}

ExtractorsHolder::~ExtractorsHolder()
{
    for (auto& [name, extractor] : m_Extractors)
        if (extractor) extractor->Release();
    m_Extractors.clear();
}

IKNetworkExtractor* ExtractorsHolder::FindExtractor(const char* className)
{
    auto it = m_Extractors.find(className ? className : "");
    return it != m_Extractors.end() ? it->second : nullptr;
}

}  // namespace qvn
