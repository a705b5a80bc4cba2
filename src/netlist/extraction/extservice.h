// The host math library's extractor service (QvnMath.dll in the installation folder's
// "simulators" folder), which makes the host's net extractors, and the installation folder.
#pragma once

#include <cstdint>

#include "qvn/extract.h"

namespace qvn {

// Kept once obtained; while it cannot be had every call tries again and reports.
IKExtractorService* GetExtractorService();
// The service's result; out is left as it was when there is no service.
HRESULT CreateNetExtractor(int32_t kind, void** out);
HRESULT CallExtractorService2(int32_t a, int32_t b, int32_t c, double d, int32_t e);
HRESULT CallExtractorService3(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
HRESULT CallExtractorService4(int32_t a, int32_t b, double c, int32_t d);
HRESULT CallExtractorService5(int32_t a, double b, int32_t c);
HRESULT CallExtractorService6(int32_t a, int32_t b, int32_t c, int32_t d);
HRESULT CallExtractorService7(int32_t a);

// The host's folder of that kind (1: the installation folder) into a buffer of MAX_PATH
// characters; false when the host cannot give it.
bool GetInstallFolder(int32_t kind, char* buffer, int32_t reserved);

}  // namespace qvn
