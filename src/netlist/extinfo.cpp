/*
 * Keeps extractor records (a kind, an index, a text, flags and a sweep or value list) that callers
 * read through HRESULT getters, and loads them from two text formats. KLoadExtractorInfoMap reads
 * lines that open with an element name followed by $NAME{args} statements, filters them by
 * SIM_TYPE, and keeps each EXTRACTOR result by value in a map. KLoadExtractorInfo reads an element
 * and its $key{value} pairs on each line, hands every new record to a transformer, and keeps
 * ownership, deleting the records when it is destroyed. Both resolve a file name beside a module
 * before reading.
 */
#include "netlist/extinfo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "netlist/item_sites.h"
#include "netlist/itemtransformer.h"
#include "netlist/scanner.h"

namespace qvn {

// Fields are set before the record is passed to the transformer, so it is registered already
// filled; without a transformer it only holds the values.
KExtractorInfo::KExtractorInfo(const char* name, int32_t kind, int32_t index, const char* text,
                               IKItemTransformer* transformer)
{
    SetKind(kind);
    SetIndex(index);
    SetText(text);
    if (transformer) transformer->SetExtractorInfo(name, this);
}

HRESULT KExtractorInfo::GetKind(int32_t* out)
{
    *out = m_kind;
    return S_OK;
}

HRESULT KExtractorInfo::GetIndex(int32_t* out)
{
    *out = m_index;
    return S_OK;
}

// The pointer refers to m_text's own buffer, so it stays valid only while m_text is unchanged and
// the record lives.
HRESULT KExtractorInfo::GetText(const char** out)
{
    *out = m_text.c_str();
    return S_OK;
}

// No extra object is kept, so this reports null with S_FALSE, which lets callers tell nothing
// apart from a success.
HRESULT KExtractorInfo::GetOther(void** out)
{
    *out = nullptr;
    return S_FALSE;
}

HRESULT KExtractorInfo::GetFlags(int32_t* out)
{
    *out = m_flags;
    return S_OK;
}

// After SetSweep(11, 1.0, 2.0, w) the list is {1.0, 2.0}, so this gives 11 points from 1.0 to 2.0;
// after SetValues it gives that list's ends with the older point count.
HRESULT KExtractorInfo::GetSweep(int32_t* count, double* first, double* last, int32_t* sweepWord)
{
    // Without values there is no range: no points from 0 to 0.
    *count = m_values.empty() ? 0 : m_pointCount;
    *first = m_values.empty() ? 0.0 : m_values.front();
    *last = m_values.empty() ? 0.0 : m_values.back();
    *sweepWord = m_sweepWord;
    return S_OK;
}

HRESULT KExtractorInfo::GetValues(int32_t* count, const double** values)
{
    *count = static_cast<int32_t>(m_values.size());
    *values = m_values.empty() ? nullptr : m_values.data();
    return S_OK;
}

// Only the ends are stored, so GetValues afterwards reports two values, not count points.
void KExtractorInfo::SetSweep(int32_t count, double first, double last, int32_t sweepWord)
{
    m_pointCount = count;
    m_values = {first, last};
    m_sweepWord = sweepWord;
}

// A null list or a count of zero or less leaves the list empty, which GetSweep then reads as zero
// points; the stored point count is left alone.
void KExtractorInfo::SetValues(int32_t count, const double* values)
{
    m_values.clear();
    if (values && count > 0) m_values.assign(values, values + count);
}

// A null path becomes an empty name, whose open fails, so the first ReadLine returns false.
KLineReader::KLineReader(const char* path) : m_file(std::make_unique<std::ifstream>(path ? path : "")), m_in(m_file.get())
{
}

bool KLineReader::ReadLine()
{
    m_line.clear();
    if (!m_in->good() || m_in->eof()) return false;
    if (!std::getline(*m_in, m_line)) return false;
    // Dropping a trailing carriage return makes files with CRLF endings read the same as LF files.
    if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
    // Counts only lines actually delivered, so the number matches the current line.
    ++m_lineNumber;
    return true;
}

bool ParseWholeInt(const std::string& text, int32_t& out)
{
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno only on failure, so it is cleared first to make the ERANGE test refer to
    // this call.
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    // The whole text must be used: " 42" parses to 42 because strtoll skips leading spaces, but
    // "42 " fails on the trailing space and "3000000000" fails the int32 range.
    if (end == begin || *end != 0 || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    bool digit = false;
    for (const char* c = begin; c < end; ++c) digit = digit || std::isdigit(static_cast<unsigned char>(*c));
    if (!digit) return false;
    out = static_cast<int32_t>(v);
    return true;
}

namespace {

using scan::AcceptChar;
using scan::IsSpace;
using scan::SkipSpaces;

// The quotes stay in out; there is no escape, so the next quote closes the string, and without one
// p is left unchanged.
bool ReadQuoted(const char*& p, std::string& out)
{
    if (*p != '"') return false;
    const char* close = std::strchr(p + 1, '"');
    if (!close) return false;
    out.assign(p, close + 1);
    p = close + 1;
    return true;
}

// A name starts with a letter or underscore and runs to the next whitespace, so
// "R1$EXTRACTOR{MODEL}" with no space is read as one name.
bool ReadName(const char*& p, std::string& out)
{
    if (!(std::isalpha(static_cast<unsigned char>(*p)) || *p == '_')) return false;
    const char* q = p;
    while (*q && !IsSpace(*q)) ++q;
    out.assign(p, q);
    p = q;
    return true;
}

// Arguments are split by commas or spaces; unquoted ones stop at whitespace, ',' or '}'. A '}' not
// preceded by a comma ends the list, but "{a,}" yields "a" and then an empty argument.
bool ReadArgument(const char*& pos, std::string& out)
{
    const char* p = pos;
    if (!*p) return false;
    SkipSpaces(p);
    if (AcceptChar(p, ',')) SkipSpaces(p);
    else if (*p == '}') return false;
    if (!ReadQuoted(p, out)) {
        const char* q = p;
        while (*q && !IsSpace(*q) && *q != ',' && *q != '}') ++q;
        out.assign(p, q);
        p = q;
    }
    pos = p;
    return true;
}

// Example: "$SIM_TYPE{ADS, SPICE}" gives the name SIM_TYPE and the arguments ADS and SPICE. A
// missing '$' or a name shorter than two characters returns false with pos unchanged; braces are
// optional and a missing '}' is accepted.
bool ReadStatement(const char*& pos, std::string& name, std::vector<std::string>& arguments)
{
    arguments.clear();
    const char* p = pos;
    if (!AcceptChar(p, '$')) return false;
    SkipSpaces(p);
    const char* q = p;
    while (*q && !IsSpace(*q) && *q != '{') ++q;
    if (q - p < 2) return false;
    name.assign(p, q);
    p = q;
    SkipSpaces(p);
    if (AcceptChar(p, '{')) {
        std::string argument;
        while (ReadArgument(p, argument)) arguments.push_back(argument);
        SkipSpaces(p);
        AcceptChar(p, '}');
    }
    pos = p;
    return true;
}

bool IsQuoted(const std::string& text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

// Only spaces are removed; tabs stay part of the text.
std::string Trim(const std::string& text)
{
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// _stricmp compares case-insensitively, so "Level" and "LEVEL" both match "level".
bool SameText(const std::string& a, const char* b) { return _stricmp(a.c_str(), b) == 0; }

}  // namespace

KLoadExtractorInfoMap::KLoadExtractorInfoMap(const char* fileName, const char* simulatorType, HMODULE module)
{
    KLineReader reader(PathBesideModule(module, fileName).c_str());
    Read(reader, simulatorType);
}

KLoadExtractorInfoMap::KLoadExtractorInfoMap(std::istream& in, const char* simulatorType)
{
    KLineReader reader(in);
    Read(reader, simulatorType);
}

KLoadExtractorInfoMap::~KLoadExtractorInfoMap() { m_map.clear(); }

// A null name is looked up as the empty key; the returned pointer lasts while the map is
// unchanged.
const KExtractorInfo* KLoadExtractorInfoMap::Find(const char* name) const
{
    auto it = m_map.find(name ? name : "");
    return it == m_map.end() ? nullptr : &it->second;
}

void KLoadExtractorInfoMap::Read(KLineReader& reader, const char* simulatorType)
{
    while (reader.ReadLine()) {
        const std::string& line = reader.GetLine();
        const char* p = line.c_str();
        SkipSpaces(p);
        std::string element;
        // Lines that do not open with a letter or underscore, such as blank lines, are skipped.
        if (!ReadName(p, element)) continue;
        SkipSpaces(p);
        // Simulator types stay in force for the rest of their line.
        std::vector<std::string> types;
        std::string name;
        std::vector<std::string> args;
        // Parsing stops at the first text that is not a statement, and anything after it on the
        // line is ignored.
        while (ReadStatement(p, name, args)) {
            SkipSpaces(p);
            if (name == "SIM_TYPE") {
                if (simulatorType) types.insert(types.end(), args.begin(), args.end());
                continue;
            }
            // With simulatorType "SPICE", "R $SIM_TYPE{ADS} $EXTRACTOR{MODEL}" is dropped, while
            // "ADS" or a null type keeps it; statements before any SIM_TYPE are kept for every
            // simulator, and the match is case-sensitive.
            const bool taken = types.empty() || !simulatorType ||
                               std::find(types.begin(), types.end(), simulatorType) != types.end();
            if (!taken || name != "EXTRACTOR" || args.empty()) continue;
            KExtractorInfo info;
            const std::string& kind = args[0];
            if (IsQuoted(kind)) {
                info.SetKind(kExtractText);
                info.SetText(kind.substr(1, kind.size() - 2).c_str());
            } else if (kind == "NETLISTER") {
                info.SetKind(kExtractNetlister);
                // The netlister text is kept only when exactly one argument follows the kind.
                if (args.size() == 2) info.SetText(args[1].c_str());
            } else if (kind == "MODEL") {
                info.SetKind(kExtractModel);
            } else if (kind == "SHORT") {
                info.SetKind(kExtractShort);
            } else if (kind == "OPEN") {
                info.SetKind(kExtractOpen);
            } else if (kind == "DEFAULT") {
                info.SetKind(kExtractDefault);
            } else {
                continue;
            }
            // A later EXTRACTOR for the same element replaces the earlier one.
            m_map[element] = info;
        }
    }
}

KLoadExtractorInfo::KLoadExtractorInfo(const char* fileName, IKItemTransformer* transformer, HMODULE module)
{
    // A file that fails to open leaves the stream not good, so Read adds no records.
    std::ifstream in(PathBesideModule(module, fileName));
    Read(in, transformer);
}

KLoadExtractorInfo::KLoadExtractorInfo(std::istream& in, IKItemTransformer* transformer) { Read(in, transformer); }

KLoadExtractorInfo::~KLoadExtractorInfo()
{
    // The transformer was given these same pointers, so it must not use them after this object is
    // gone.
    for (KExtractorInfo* e : m_entries) delete e;
}

void KLoadExtractorInfo::Read(std::istream& in, IKItemTransformer* transformer)
{
    // Without a transformer nothing is read, since each record is handed to one.
    if (!Check(transformer != nullptr, sites::kExtractorInfoTransformer)) return;
    std::string element, rest;
    while (in.good() && !in.eof()) {
        element.clear();
        in >> element;
        std::getline(in, rest);
        if (element.empty() || element[0] == '!') continue;
        auto info = std::make_unique<KExtractorInfo>();
        // Each "$key{items}" is split at commas up to '}', every piece trimmed, so "$level{ 3 }"
        // gives {"level", "3"}; a '$' with no later '{' ends parsing of the line.
        for (size_t at = rest.find('$'); at != std::string::npos; at = rest.find('$', at)) {
            const size_t open = rest.find('{', at + 1);
            if (open == std::string::npos) break;
            std::vector<std::string> items{Trim(rest.substr(at + 1, open - at - 1))};
            size_t p = open + 1;
            for (;;) {
                const size_t stop = rest.find_first_of(",}", p);
                items.push_back(Trim(rest.substr(p, stop == std::string::npos ? std::string::npos : stop - p)));
                if (stop == std::string::npos || rest[stop] == '}') {
                    p = stop == std::string::npos ? rest.size() : stop + 1;
                    break;
                }
                p = stop + 1;
            }
            // Searching resumes after the closing brace, so a '$' inside the braces is not taken
            // as a new key.
            at = p;
            // Only a key with exactly one value is used; "$extractor{short, x}" is ignored.
            if (items.size() != 2) continue;
            const std::string& value = items[1];
            if (SameText(items[0], "level")) {
                int32_t level = 0;
                // An unparsable level leaves the index as it was.
                if (ParseWholeInt(value, level)) info->SetIndex(level);
            } else if (SameText(items[0], "extractor")) {
                // Values are matched case-insensitively, and an unknown value leaves the kind
                // unchanged.
                if (IsQuoted(value)) {
                    info->SetKind(kExtractText);
                    info->SetText(value.substr(1, value.size() - 2).c_str());
                } else if (SameText(value, "netlister")) {
                    info->SetKind(kExtractNetlister);
                } else if (SameText(value, "model")) {
                    info->SetKind(kExtractModel);
                } else if (SameText(value, "short")) {
                    info->SetKind(kExtractShort);
                } else if (SameText(value, "shortpair")) {
                    info->SetKind(kExtractShortPair);
                } else if (SameText(value, "shortsym")) {
                    info->SetKind(kExtractShortSym);
                } else if (SameText(value, "open")) {
                    info->SetKind(kExtractOpen);
                }
            }
        }
        // Every non-comment element is registered, even when none of its keys was recognised;
        // ownership then moves to m_entries.
        transformer->SetExtractorInfo(element.c_str(), info.get());
        m_entries.push_back(info.release());
    }
}

}  // namespace qvn
