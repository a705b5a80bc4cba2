/*
 * Finds the host math library's extractor service through the host's installation folder, keeps it
 * in s_pIntf, and forwards extractor creation and the numbered service calls to it. Every wrapper
 * first calls GetExtractorService, so the library is sought on first use. While the service cannot
 * be had, each call seeks it again, reports the failure and returns E_FAIL.
 */
#include "netlist/extraction/extservice.h"

#include <string>

#include "foundation/hostmodule.h"
#include "netlist/extraction/extract_sites.h"

namespace qvn {

namespace {
struct ExtractorServiceTag;
IKExtractorService* s_pIntf = nullptr;
}  // namespace

bool GetInstallFolder(int32_t kind, char* buffer, int32_t reserved)
{
    IQvnFilesAndFolders* folders = GetFilesAndFolders();
    if (!folders || !buffer) return false;
    return SUCCEEDED(folders->GetFolder(kind, buffer, reserved));
}

IKExtractorService* GetExtractorService()
{
    if (s_pIntf) return s_pIntf;
    char folder[MAX_PATH + 1] = {};
    if (GetInstallFolder(1, folder, 0)) {
        // The last byte is set to a terminator in case the host filled all MAX_PATH characters.
        folder[MAX_PATH] = '\0';
        std::string path = std::string(folder) + "\\simulators\\QvnMath.dll";
        // The library is loaded by full path under the installation folder's simulators folder,
        // asking for the export named GetExtractorService.
        s_pIntf = static_cast<IKExtractorService*>(
            GetCachedHostInterface<ExtractorServiceTag>(path.c_str(), "GetExtractorService", false));
    }
    // The failure is reported on each failed attempt, whether the folder is missing or the library
    // gives no service; the null is still returned.
    if (!s_pIntf) {
        DebugReportCheck(sites::kExtractorService.expression, sites::kExtractorService.file,
                         sites::kExtractorService.line);
        AssertFailed(sites::kExtractorServiceText, sites::kExtractorService.file, sites::kExtractorService.line,
                     sites::kExtractorService.kind);
    }
    return s_pIntf;
}

HRESULT CreateNetExtractor(int32_t kind, void** out)
{
    IKExtractorService* service = GetExtractorService();
    return service ? service->CreateNetExtractor(kind, out) : E_FAIL;
}

HRESULT CallExtractorService2(int32_t a, int32_t b, int32_t c, double d, int32_t e)
{
    IKExtractorService* service = GetExtractorService();
    return service ? service->Service2(a, b, c, d, e) : E_FAIL;
}

HRESULT CallExtractorService3(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f)
{
    IKExtractorService* service = GetExtractorService();
    return service ? service->Service3(a, b, c, d, e, f) : E_FAIL;
}

HRESULT CallExtractorService4(int32_t a, int32_t b, double c, int32_t d)
{
    IKExtractorService* service = GetExtractorService();
    return service ? service->Service4(a, b, c, d) : E_FAIL;
}

HRESULT CallExtractorService5(int32_t a, double b, int32_t c)
{
    IKExtractorService* service = GetExtractorService();
    return service ? service->Service5(a, b, c) : E_FAIL;
}

HRESULT CallExtractorService6(int32_t a, int32_t b, int32_t c, int32_t d)
{
    IKExtractorService* service = GetExtractorService();
    return service ? service->Service6(a, b, c, d) : E_FAIL;
}

HRESULT CallExtractorService7(int32_t a)
{
    IKExtractorService* service = GetExtractorService();
    return service ? service->Service7(a) : E_FAIL;
}

}  // namespace qvn
