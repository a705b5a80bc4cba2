// What the host hands a model's extraction besides the builder: its extractor information
// (how an element is to be written) with the element-alias view it is asked through, the net
// extractors that fit a circuit to Y matrices, and the math library's service that makes them.
#pragma once

#include "qvn/base.h"
#include "qvn/extinfo.h"
#include "qvn/params.h"

struct IKElementRecord;
struct IKElectModel;
struct IKNetlistBuilder;

namespace qvn {
inline constexpr GUID kIID_IKElementAlias = MakeGuid(0x0E1F4985, 0xF02A, 0x11D3, 0x950D0080C82E7885ull);

// Extractor-information kinds.
inline constexpr int32_t kExtractNetlister = 1;
inline constexpr int32_t kExtractText = 2;
inline constexpr int32_t kExtractModel = 4;
inline constexpr int32_t kExtractDefault = 8;
inline constexpr int32_t kExtractShort = 16;
inline constexpr int32_t kExtractOpen = 32;
inline constexpr int32_t kExtractShortPair = 64;
inline constexpr int32_t kExtractShortSym = 128;
}  // namespace qvn

// The host's view of one element instance; a model's export shows its components through it.
struct IKElementAlias : IUnknown {
    virtual HRESULT QVN_STDCALL AliasReserved3(void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved4() = 0;
    virtual HRESULT QVN_STDCALL AliasReserved5(void*) = 0;
    virtual HRESULT QVN_STDCALL GetElementRecord(IKElementRecord** record) = 0;  // 6
    virtual HRESULT QVN_STDCALL AliasReserved7(void*, void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved8(void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved9(void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved10(void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved11(void*, void*) = 0;
    virtual HRESULT QVN_STDCALL GetModel(IKElectModel** model) = 0;  // 12: borrowed
    virtual HRESULT QVN_STDCALL AliasReserved13(void*, void*, void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved14(void*, void*, void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved15(void*, void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved16(void*, void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved17() = 0;
    virtual HRESULT QVN_STDCALL AliasReserved18(void*, void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved19(void*, void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved20(void*, void*, void*) = 0;
    virtual HRESULT QVN_STDCALL AliasReserved21() = 0;
    virtual HRESULT QVN_STDCALL AliasReserved22() = 0;
};

// The builder's source of extractor information; not reference counted.
struct IKExtractorInfoSource {
    virtual HRESULT QVN_STDCALL SourceReserved0() = 0;
    virtual HRESULT QVN_STDCALL SourceReserved1() = 0;
    // The information for the element the alias shows; null when there is none.
    virtual HRESULT QVN_STDCALL GetExtractorInfo(IKElementAlias* alias, IKExtractorInfo** info) = 0;  // 2
};

// One of the host's net extractors: fits a circuit to Y matrices over frequency.
struct IKNetworkExtractor : IUnknown {
    virtual HRESULT QVN_STDCALL ExtractorReserved3() = 0;
    virtual HRESULT QVN_STDCALL SetFrequencies(int32_t n, const double* freqs) = 0;                // 4
    // The n x n Y matrix of point i as a table of 1-based rows.
    virtual HRESULT QVN_STDCALL SetPointData(int32_t i, qvn::complex** rows, int32_t n) = 0;       // 5
    virtual HRESULT QVN_STDCALL ExtractorReserved6() = 0;
    virtual HRESULT QVN_STDCALL WriteNetlist(IKNetlistBuilder* builder, int32_t level) = 0;        // 7
};

// The math library's extractor service, from QvnMath.dll's "GetExtractorService"; never
// released. Only its first operation is used.
struct IKExtractorService {
    virtual HRESULT QVN_STDCALL CreateNetExtractor(int32_t kind, void** extractor) = 0;  // 0
    virtual HRESULT QVN_STDCALL Service2(int32_t a, int32_t b, int32_t c, double d, int32_t e) = 0;
    virtual HRESULT QVN_STDCALL Service3(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) = 0;
    virtual HRESULT QVN_STDCALL Service4(int32_t a, int32_t b, double c, int32_t d) = 0;
    virtual HRESULT QVN_STDCALL Service5(int32_t a, double b, int32_t c) = 0;
    virtual HRESULT QVN_STDCALL Service6(int32_t a, int32_t b, int32_t c, int32_t d) = 0;
    virtual HRESULT QVN_STDCALL Service7(int32_t a) = 0;
};
