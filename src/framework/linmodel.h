// Linear models: a Y matrix per point of the sweep grid, computed at every request, for a
// two-terminal branch, or once per preparation into a memory cache that can also be kept in
// the host's data cache under a key of the model's class, version and parameter values.
#pragma once

#include <vector>

#include "foundation/matrix.h"
#include "framework/cachekey.h"
#include "framework/electmodel.h"
#include "qvn/aggregate.h"

namespace qvn {

class KNoCacheElectModel : public KElectModel {
public:
    explicit KNoCacheElectModel(int32_t n);
    ~KNoCacheElectModel() override;

    HRESULT QVN_STDCALL GetYMatrix(const KSweepIndex* point, complex*** rows, int32_t* size) override;
    virtual void ComputeYMatrix(const KSweepIndex& point, KCmplxMtxData& y) = 0;

    void SetNumbTerminals(int32_t n);
    int32_t GetNumbTerminals();

protected:
    KCmplxMtxData m_yParam;
};

// A model computed at every request that also answers IKQuerryShell, with a sub-object
// after the base's members; what the shell's operation answers is the derived model's.
class KNoCacheShellModel : public KNoCacheElectModel {
public:
    explicit KNoCacheShellModel(int32_t n) : KNoCacheElectModel(n), m_Shell(*this) {}
    ~KNoCacheShellModel() override;

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    virtual HRESULT QueryShell() = 0;

private:
    // Counts its references with the model's.
    class CShell : public IKQuerryShell {
    public:
        explicit CShell(KNoCacheShellModel& model) : m_Model(model) {}
        CShell(const CShell&) = delete;
        CShell& operator=(const CShell&) = delete;
        HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override { return m_Model.QueryInterface(riid, out); }
        ULONG QVN_STDCALL AddRef() override { return m_Model.AddRef(); }
        ULONG QVN_STDCALL Release() override { return m_Model.Release(); }
        HRESULT QVN_STDCALL QueryShell() override;

    private:
        KNoCacheShellModel& m_Model;
    };

    CShell m_Shell;
};

class KNoCacheBranchModel : public KNoCacheElectModel {
public:
    KNoCacheBranchModel() : KNoCacheElectModel(2) {}
    ~KNoCacheBranchModel() override;

    void ComputeYMatrix(const KSweepIndex& point, KCmplxMtxData& ymtx) override;
    virtual complex ComputeBranchAdmittance(const KSweepIndex& point) = 0;
};

class KCacheElectModel : public KElectModel {
public:
    KCacheElectModel(int32_t numbTerminals, bool bCache, bool bDiskCacheYParams);
    ~KCacheElectModel() override;

    HRESULT QVN_STDCALL GetYMatrix(const KSweepIndex* point, complex*** rows, int32_t* size) override;
    void Prepare(int32_t unused) override;

    virtual void ComputeYMatrix(const KSweepIndex& point, KCmplxMtxData& y) = 0;
    virtual void SetNumbTerminals(int32_t n);
    // Every matrix of the cache from the entry's stream, or into it; false when the entry has
    // no stream, holds other than exactly the cache's bytes, or a read or write fails.
    virtual bool LoadCache(KCacheKey* key);
    virtual bool SaveCache(KCacheKey* key);
    // Every class that caches spells out the name of its entries; its element record checks
    // that the class itself does, not a base (NamesItsOwnCacheEntries).
    const char* GetCacheClassName() override = 0;
    static constexpr bool kKeepsCacheEntries = true;

    int32_t GetNumbTerminals() const { return numbTerminals; }
    size_t CachedMatrices() const { return m_YCache.size(); }

protected:
    void ClearCache();

    bool bCache;
    bool bDiskCacheYParams;
    int32_t numbTerminals;
    std::vector<KCmplxMtxData*> m_YCache;

private:
    bool m_bCacheDropped = false;  // the last filling failed and emptied the cache

    KCmplxMtxData& WorkMatrix();
    void FillCache();
    bool UsesDataCache();
    bool LoadFromDataCache(const std::string& tag);
    void SaveToDataCache(const std::string& tag);
};

class KDiskCacheElectModelBase : public KCacheElectModel {
public:
    KDiskCacheElectModelBase(int32_t n, bool cache, bool diskCacheYParams)
        : KCacheElectModel(n, cache, diskCacheYParams)
    {
    }
    ~KDiskCacheElectModelBase() override;

    int32_t GetCacheVersion() override { return GetDiskCacheVersion(); }
    virtual int32_t GetDiskCacheVersion() = 0;
};

class KDiskCacheElectModelYPars : public KDiskCacheElectModelBase {
public:
    explicit KDiskCacheElectModelYPars(int32_t n) : KDiskCacheElectModelBase(n, true, true) {}
    ~KDiskCacheElectModelYPars() override;
};

class KDiskCacheElectModelCustom : public KDiskCacheElectModelBase {
public:
    KDiskCacheElectModelCustom(int32_t n, bool cache) : KDiskCacheElectModelBase(n, cache, false) {}
    ~KDiskCacheElectModelCustom() override;
};

// The matrices of a data-cache entry, each column by column, 16 bytes a value; false unless
// the stream holds exactly their bytes and every read succeeds.
bool ReadCachedMatrices(CCachedData& entry, const std::vector<KCmplxMtxData*>& matrices);
bool WriteCachedMatrices(CCachedData& entry, const std::vector<KCmplxMtxData*>& matrices);

}  // namespace qvn
