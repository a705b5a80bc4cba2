// Extractor information: how an element is extracted into the other simulator's netlist,
// and the two readers of the files that register it.
#pragma once

#include <fstream>
#include <istream>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "qvn/transformer.h"
#include "win32/win32.h"

namespace qvn {

class KExtractorInfo final : public IKExtractorInfo {
public:
    KExtractorInfo() = default;
    KExtractorInfo(const char* name, int32_t kind, int32_t index, const char* text, IKItemTransformer* transformer);

    HRESULT QVN_STDCALL GetKind(int32_t* out) override;
    HRESULT QVN_STDCALL GetIndex(int32_t* out) override;
    HRESULT QVN_STDCALL GetText(const char** out) override;
    HRESULT QVN_STDCALL GetOther(void** out) override;
    HRESULT QVN_STDCALL GetFlags(int32_t* out) override;
    HRESULT QVN_STDCALL GetSweep(int32_t* count, double* first, double* last, int32_t* sweepWord) override;
    HRESULT QVN_STDCALL GetValues(int32_t* count, const double** values) override;

    void SetKind(int32_t kind) { m_kind = kind; }
    void SetIndex(int32_t index) { m_index = index; }
    void SetText(const char* text) { m_text = text ? text : ""; }
    void SetExtra(int32_t extra) { m_extra = extra; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    void SetSweep(int32_t count, double first, double last, int32_t sweepWord);
    void SetValues(int32_t count, const double* values);
    int32_t Kind() const { return m_kind; }
    int32_t Index() const { return m_index; }
    const std::string& Text() const { return m_text; }

private:
    int32_t m_kind = kExtractDefault;
    int32_t m_flags = 0x100000;
    std::string m_text;
    std::vector<double> m_values{0.0, 0.0};
    int32_t m_sweepWord = 0x4000000;
    int32_t m_index = -1;
    int32_t m_pointCount = 2;
    int32_t m_extra = 0;
};

// Reads a file line by line.
class KLineReader {
public:
    explicit KLineReader(const char* path);
    explicit KLineReader(std::istream& in) : m_in(&in) {}
    bool ReadLine();
    const std::string& GetLine() const { return m_line; }
    int32_t LineNumber() const { return m_lineNumber; }

private:
    std::string m_line;
    std::unique_ptr<std::ifstream> m_file;
    std::istream* m_in;
    int32_t m_lineNumber = 0;
};

// The first format: NAME $STATEMENT{ARG, ...} ... per line.
class KLoadExtractorInfoMap {
public:
    KLoadExtractorInfoMap(const char* fileName, const char* simulatorType, HMODULE module);
    KLoadExtractorInfoMap(std::istream& in, const char* simulatorType);
    virtual ~KLoadExtractorInfoMap();
    const KExtractorInfo* Find(const char* name) const;
    size_t Size() const { return m_map.size(); }

private:
    void Read(KLineReader& reader, const char* simulatorType);
    std::map<std::string, KExtractorInfo> m_map;
};

// The second format: NAME $level{N} $extractor{KIND} ... per line; each entry registered
// with the transformer and owned by the reader.
class KLoadExtractorInfo {
public:
    KLoadExtractorInfo(const char* fileName, IKItemTransformer* transformer, HMODULE module);
    KLoadExtractorInfo(std::istream& in, IKItemTransformer* transformer);
    virtual ~KLoadExtractorInfo();
    KLoadExtractorInfo(const KLoadExtractorInfo&) = delete;
    KLoadExtractorInfo& operator=(const KLoadExtractorInfo&) = delete;
    const std::vector<KExtractorInfo*>& Entries() const { return m_entries; }

private:
    void Read(std::istream& in, IKItemTransformer* transformer);
    std::vector<KExtractorInfo*> m_entries;
};

// A whole decimal number: at least one digit, nothing after it, within 32 bits.
bool ParseWholeInt(const std::string& text, int32_t& out);

}  // namespace qvn
