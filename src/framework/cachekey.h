// The key of a data-cache entry: every parameter value of a model written into a memory
// stream, whose bytes name the entry together with the model's cache tag. Wide texts are
// written as 16-bit units on every platform, so that a key means the same everywhere.
#pragma once

#include <cstdint>

#include "foundation/comptr.h"
#include "foundation/complex.h"
#include "foundation/datacache.h"

namespace qvn {

class KCacheKey : public CCachedData {
public:
    explicit KCacheKey(const char* tag);
    ~KCacheKey() override;

    void AddInt(const int32_t* value);
    void AddDouble(const double* value);
    void AddComplex(const complex* value);
    void AddString(const char* text);
    void AddWString(const wchar_t* text);
    void AddDoubleArray(const double* values, int32_t count);

    // 0 for an existing entry, 1 for a new one, -1 on failure (also without a key).
    int OpenOrCreateByKey();
    // 0 when the entry was opened, else -1.
    int OpenByKey();
    // 1 when a new entry was created, else -1.
    int CreateByKey();
    int RemoveByKey();

    uint32_t GetKeySize() const;
    const char* GetTag() const { return m_Tag; }
    IStream* GetKeyStream() const { return m_Stream; }

private:
    void Put(const void* data, uint32_t size);
    template <class Operation>
    int WithKey(Operation operation);

    char* m_Tag = nullptr;
    KComPtr<IStorage> m_Storage;
    KComPtr<IStream> m_Stream;
};

}  // namespace qvn
