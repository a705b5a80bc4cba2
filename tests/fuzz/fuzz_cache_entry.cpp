// A data-cache entry's stream is read back from bytes that outlived the process: texts and
// matrices must never be read past what the stream holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/comptr.h"
#include "framework/linmodel.h"

namespace {
// An entry whose stream is the fuzzer's bytes.
class FuzzEntry : public qvn::CCachedData {
public:
    explicit FuzzEntry(IStream* stream) { m_pStream = stream; }
    ~FuzzEntry() override { m_pStream = nullptr; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvn::KComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) return 0;
  if (size > 0) stream->Write(data, static_cast<ULONG>(size), nullptr);
  qvn::SeekStreamTo(stream, 0);
  FuzzEntry entry(stream);
  for (int k = 0; k < 4; ++k) {
    std::string text;
    entry.ReadString(text);
  }
  // The first byte chooses the cache's shape; the whole stream is then read as its matrices.
  const int n = size > 0 ? 1 + data[0] % 3 : 1;
  const int points = size > 1 ? 1 + data[1] % 4 : 1;
  std::vector<qvn::KCmplxMtxData*> matrices;
  for (int p = 0; p < points; ++p) matrices.push_back(new qvn::KCmplxMtxData(n, n, true));
  qvn::ReadCachedMatrices(entry, matrices);
  for (qvn::KCmplxMtxData* m : matrices) delete m;
  return 0;
}
