// The host's netlist builder: the object a model's extraction writes its netlist into, and
// that the host's net extractors write their fitted circuits into. Nodes are 32-bit numbers,
// 0 the ground; inside a network the ports are numbered from 1. The aggregate export knows
// several slots by the role they play there, given in the comments.
#pragma once

#include "qvn/base.h"

struct IKElementRecord;
struct IKParameterData;
struct IKExtractorInfoSource;

#define QVN_BUILDER_SLOT(n) virtual HRESULT QVN_STDCALL BuilderReserved##n() = 0;

struct IKNetlistBuilder : IUnknown {
    // The aggregate export: SetTerminals, once and first.
    virtual HRESULT QVN_STDCALL BeginNetwork(int32_t n, const int32_t* nodes) = 0;  // 3
    // The aggregate export: AddElement, which starts a plain element.
    virtual HRESULT QVN_STDCALL BeginElement(const char* name, int32_t n, const int32_t* nodes) = 0;  // 4
    virtual HRESULT QVN_STDCALL SetRealVectorParam(const char* name, const double* values, int32_t count) = 0;  // 5
    QVN_BUILDER_SLOT(6)
    virtual HRESULT QVN_STDCALL SetIntParam(const char* name, int32_t value) = 0;  // 7
    QVN_BUILDER_SLOT(8)
    virtual HRESULT QVN_STDCALL SetRealParam(const char* name, double value) = 0;  // 9
    virtual HRESULT QVN_STDCALL EndElement() = 0;                                  // 10
    // The aggregate export: SetConnectionNodes, where the next nested or fitted netlist connects.
    virtual HRESULT QVN_STDCALL BeginSubNetwork(int32_t n, const int32_t* nodes) = 0;  // 11
    virtual HRESULT QVN_STDCALL AddShort(int32_t n1, int32_t n2) = 0;                   // 12
    virtual HRESULT QVN_STDCALL AddCapacitor(int32_t n1, int32_t n2, double c) = 0;     // 13
    virtual HRESULT QVN_STDCALL AddInductor(int32_t n1, int32_t n2, double l) = 0;      // 14
    virtual HRESULT QVN_STDCALL AddResistor(int32_t n1, int32_t n2, double r) = 0;      // 15
    virtual HRESULT QVN_STDCALL AddIdealLine(int32_t n1, int32_t n2, double z0, double electricalLength,
                                             double frequency) = 0;  // 16
    QVN_BUILDER_SLOT(17) QVN_BUILDER_SLOT(18)
    virtual HRESULT QVN_STDCALL BeginTabulatedLine(int32_t conductors, const int32_t* nodes, double length,
                                                   int32_t reserved) = 0;  // 19
    virtual HRESULT QVN_STDCALL AddLinePoint(double frequency, double** r, double** l, double** c,
                                             double** g) = 0;  // 20
    virtual HRESULT QVN_STDCALL EndTabulatedLine() = 0;        // 21
    QVN_BUILDER_SLOT(22) QVN_BUILDER_SLOT(23)
    // The aggregate export: EndNetlist, once and last.
    virtual HRESULT QVN_STDCALL EndNetwork() = 0;                      // 24
    virtual HRESULT QVN_STDCALL ReportMessage(const char* text) = 0;  // 25
    QVN_BUILDER_SLOT(26) QVN_BUILDER_SLOT(27) QVN_BUILDER_SLOT(28) QVN_BUILDER_SLOT(29) QVN_BUILDER_SLOT(30)
    QVN_BUILDER_SLOT(31)
    virtual HRESULT QVN_STDCALL SetElementText(const char* text) = 0;                          // 32
    virtual HRESULT QVN_STDCALL SetElementKind(int32_t kind) = 0;                              // 33
    virtual HRESULT QVN_STDCALL SetElementRecord(IKElementRecord* record) = 0;                 // 34
    virtual HRESULT QVN_STDCALL GetExtractorInfoSource(IKExtractorInfoSource** source) = 0;    // 35: borrowed
    virtual HRESULT QVN_STDCALL AddParam(IKParameterData* param) = 0;                          // 36
    virtual HRESULT QVN_STDCALL SetElementScale(double scale) = 0;                             // 37
    virtual HRESULT QVN_STDCALL GetScale(double* scale) = 0;                                   // 38
    virtual HRESULT QVN_STDCALL SetScale(double scale) = 0;                                    // 39
};

#undef QVN_BUILDER_SLOT

namespace qvn {
// The builder's extraction option, handed to a model's CanExtractEx.
inline constexpr GUID kIID_IKExtractOption = MakeGuid(0xEDF2B1CD, 0x7274, 0x4B18, 0x9214DBAB3B68D482ull);
}  // namespace qvn
