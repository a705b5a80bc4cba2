// The host's math library QvnMath.dll at C:\QVN\simulators\QvnMath.dll: its extractor
// service and the recording net extractors it makes. A net extractor copies what it is given,
// keeps the row tables themselves too, reads them again when it is asked to write, and then
// writes one conductance to ground per port from the last matrix.
#pragma once

#include <complex>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "qvn/extract.h"

namespace standin {

inline constexpr const char* kQvnMathPath = "C:\\QVN\\simulators\\QvnMath.dll";

class RecordingExtractor : public IKNetworkExtractor {
public:
    explicit RecordingExtractor(int32_t kind) : m_Kind(kind) {}

    int32_t Kind() const { return m_Kind; }
    int32_t RefCount() const { return m_Refs; }
    const std::vector<double>& Frequencies() const { return m_Frequencies; }
    // The matrices given, in order, each with its point index, row after row.
    struct Point {
        int32_t index;
        int32_t size;
        std::vector<std::complex<double>> values;
    };
    const std::vector<Point>& Points() const { return m_Points; }
    // The same matrices as they read at the last write, from the tables they were given in.
    const std::vector<Point>& PointsAtWrite() const { return m_AtWrite; }
    int Writes() const { return m_Writes; }
    const std::vector<int32_t>& WriteLevels() const { return m_WriteLevels; }

    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override;
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++m_Refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--m_Refs); }
    HRESULT QVN_STDCALL ExtractorReserved3() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL SetFrequencies(int32_t n, const double* freqs) override;
    HRESULT QVN_STDCALL SetPointData(int32_t i, qvn::complex** rows, int32_t n) override;
    HRESULT QVN_STDCALL ExtractorReserved6() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL WriteNetlist(IKNetlistBuilder* builder, int32_t level) override;

private:
    int32_t m_Kind;
    int32_t m_Refs = 0;
    std::vector<double> m_Frequencies;
    std::vector<Point> m_Points;
    std::vector<qvn::complex**> m_Tables;
    std::vector<Point> m_AtWrite;
    int m_Writes = 0;
    std::vector<int32_t> m_WriteLevels;
};

class MathLibrary : public IKExtractorService {
public:
    // The stand-in host starts without the library; Install places it (with its export) in
    // the installation, after the host is made. The set must outlive the model library.
    MathLibrary();
    void Install();
    ~MathLibrary();
    MathLibrary(const MathLibrary&) = delete;
    MathLibrary& operator=(const MathLibrary&) = delete;

    void Remove();
    // The export is there but hands out no service.
    void AnswerNull(bool on) { m_Null = on; }
    // Kinds the service refuses (E_FAIL, nothing made).
    void Refuse(int32_t kind) { m_Refused.insert(kind); }
    // The success code the service answers with the extractors of a kind (S_OK otherwise).
    void AnswerWith(int32_t kind, HRESULT success) { m_Answers[kind] = success; }

    const std::vector<int32_t>& Requests() const { return m_Requests; }
    int ServiceFetches() const { return m_Fetches; }
    const std::vector<std::unique_ptr<RecordingExtractor>>& Extractors() const { return m_Extractors; }
    RecordingExtractor* OfKind(int32_t kind) const;
    int Referenced() const;  // extractors still holding a reference

    HRESULT QVN_STDCALL CreateNetExtractor(int32_t kind, void** extractor) override;
    HRESULT QVN_STDCALL Service2(int32_t, int32_t, int32_t, double, int32_t) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Service3(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Service4(int32_t, int32_t, double, int32_t) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Service5(int32_t, double, int32_t) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Service6(int32_t, int32_t, int32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Service7(int32_t) override { return E_NOTIMPL; }

    void* Fetch();

private:
    bool m_Null = false;
    int m_Fetches = 0;
    std::set<int32_t> m_Refused;
    std::map<int32_t, HRESULT> m_Answers;
    std::vector<int32_t> m_Requests;
    std::vector<std::unique_ptr<RecordingExtractor>> m_Extractors;
};

}  // namespace standin
