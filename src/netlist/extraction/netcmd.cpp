/*
 * Splits element-netlisting command files into tokens and builds two tables. One holds each
 * element name's list of commands, each with the number pair given before it. The other is a
 * multimap from a command's text to the texts its "$contain" lines name. Read fills both in one
 * pass and resets the contained-text cursor; SelectContained then picks one command's range and
 * NextContained walks it. The tokenizer works in place in its own buffer, so a returned token
 * lasts only until the next NextLine.
 */
#include "netlist/extraction/netcmd.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "foundation/textfile.h"

namespace qvn {

namespace {
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool SameWord(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}
}  // namespace

int32_t ReadClampedInt(const char* text)
{
    while (IsBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // The value is capped one past INT32_MAX while reading, so long digit runs cannot overflow
        // and a negated cap is still INT32_MIN. "-2147483649" gives INT32_MIN, and "3000000000"
        // gives INT32_MAX.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

LineTokenizer::LineTokenizer(std::istream& in, size_t bufferSize)
    : m_Buffer(bufferSize + 1, '\0'), m_In(in), m_Size(bufferSize)
{
}

void LineTokenizer::SetBufferSize(size_t size)
{
    m_Buffer.resize(size + 1, '\0');
    m_Buffer[size] = '\0';
    m_Size = size;
    if (m_End > size) m_End = size;
    if (m_Pos > m_End) m_Pos = m_End;
}

bool LineTokenizer::NextLine()
{
    m_InQuotes = false;
    m_CommaAfter = false;
    ++m_Line;
    m_Pos = m_End = 0;
    m_Buffer[0] = '\0';
    if (!m_In.good() || m_Size < 1) return false;
    // getline keeps at most m_Size-1 characters. A longer line, or the end of the stream, leaves
    // the stream not good, so the following call returns false.
    m_In.getline(m_Buffer.data(), static_cast<std::streamsize>(m_Size));
    m_End = std::strlen(m_Buffer.data());
    return true;
}

char* LineTokenizer::Cased(char* text, int caseMode)
{
    if (caseMode == 1 || caseMode == 2)
        for (char* p = text; *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            *p = static_cast<char>(caseMode == 1 ? std::tolower(c) : std::toupper(c));
        }
    return text;
}

const char* LineTokenizer::NextToken(int caseMode)
{
    // A comma that ended the previous token was overwritten by its terminator, so it is carried
    // over here rather than seen by the skip loop.
    m_CommaBefore = m_CommaAfter;
    m_CommaAfter = false;
    char* b = m_Buffer.data();
    for (;;) {
        while (m_Pos < m_End && (IsBlank(b[m_Pos]) || b[m_Pos] == ',')) {
            if (b[m_Pos] == ',') m_CommaBefore = true;
            ++m_Pos;
        }
        if (m_Pos >= m_End) return nullptr;
        if (b[m_Pos] == '!') {
            m_Pos = m_End;
            return nullptr;
        }
        // An empty quoted text where a token would start is skipped.
        if (b[m_Pos] == '"' && m_Pos + 1 < m_End && b[m_Pos + 1] == '"') {
            m_Pos += 2;
            continue;
        }
        break;
    }
    size_t start = m_Pos;
    // Quoted text runs to the closing quote and may hold blanks and commas. Without a closing
    // quote it runs to the line end, and m_InQuotes stays set.
    if (b[m_Pos] == '"') {
        m_InQuotes = true;
        start = ++m_Pos;
        while (m_Pos < m_End && b[m_Pos] != '"') ++m_Pos;
        if (m_Pos < m_End) {
            m_InQuotes = !m_InQuotes;
            b[m_Pos++] = '\0';
        }
        return Cased(b + start, caseMode);
    }
    while (m_Pos < m_End && !IsBlank(b[m_Pos]) && b[m_Pos] != ',') ++m_Pos;
    if (m_Pos < m_End) {
        // Example: in "E1,4#2" the token "E1" ends at the comma, so the next token "4#2" reports
        // CommaBefore.
        if (b[m_Pos] == ',') m_CommaAfter = true;
        b[m_Pos++] = '\0';
    }
    return Cased(b + start, caseMode);
}

const char* LineTokenizer::Rest(int caseMode)
{
    m_CommaBefore = m_CommaAfter;
    m_CommaAfter = false;
    char* b = m_Buffer.data();
    while (m_Pos < m_End && IsBlank(b[m_Pos])) ++m_Pos;
    if (m_Pos >= m_End) return nullptr;
    return Cased(b + m_Pos, caseMode);
}

ElementNetlistInfoManager::ElementNetlistInfoManager()
    : m_Current(m_Contained.begin()), m_RangeEnd(m_Contained.begin())
{
}

ElementNetlistInfoManager::~ElementNetlistInfoManager()
{
    for (auto& [name, info] : m_Elements) delete info;
}

bool ElementNetlistInfoManager::Read(const char* path)
{
    std::string text;
    if (!ReadTextFile(path, text)) return true;
    std::istringstream in(text);
    return Read(in);
}

bool ElementNetlistInfoManager::Read(std::istream& in)
{
    LineTokenizer tokens(in, 2048);
    KElementNetlistInfo* current = nullptr;
    std::string lastCommand;
    ElementNetlistCommand pending;
    while (tokens.NextLine()) {
        while (const char* token = tokens.NextToken(0)) {
            if (token[0] == '$') {
                // The rest of a $command line, lower-cased, becomes the command and takes the
                // pending numbers, which persist until the next pair or element; an element resets
                // only numbered. Example: lines "E1", ",4#2", "$command Foo" give E1 the command
                // "foo" with numbered 1, first 4, second 2.
                if (current && SameWord(token + 1, "command")) {
                    const char* rest = tokens.Rest(1);
                    lastCommand = rest ? rest : "";
                    pending.text = lastCommand;
                    current->push_back(pending);
                    break;
                }
                // A $contain line is filed under the most recent command text read, whichever
                // element that command came from.
                if (current && SameWord(token + 1, "contain")) {
                    const char* rest = tokens.Rest(1);
                    m_Contained.emplace(lastCommand, rest ? rest : "");
                }
            } else if (tokens.CommaBefore()) {
                // A token after a comma is a "first#second" pair, cut to 63 characters; without
                // '#', second is 0.
                char pair[64];
                std::strncpy(pair, token, sizeof pair - 1);
                pair[sizeof pair - 1] = '\0';
                char* hash = std::strchr(pair, '#');
                if (hash) *hash = '\0';
                pending.first = ReadClampedInt(pair);
                pending.second = hash ? ReadClampedInt(hash + 1) : 0;
                pending.numbered = 1;
            } else {
                // Any other token names an element; a repeated name adds to its earlier list.
                KElementNetlistInfo*& info = m_Elements[token];
                if (!info) info = new KElementNetlistInfo;
                current = info;
                pending.numbered = 0;
            }
        }
    }
    // The multimap may have grown, so the cursor restarts as an empty range until SelectContained
    // is called.
    m_Current = m_RangeEnd = m_Contained.begin();
    return true;
}

const KElementNetlistInfo* ElementNetlistInfoManager::Find(const std::string& element) const
{
    auto it = m_Elements.find(element);
    return it != m_Elements.end() ? it->second : nullptr;
}

bool ElementNetlistInfoManager::SelectContained(const std::string& command)
{
    auto range = m_Contained.equal_range(command);
    m_Current = range.first;
    m_RangeEnd = range.second;
    return m_Current != m_RangeEnd;
}

bool ElementNetlistInfoManager::NextContained(const char** text)
{
    if (m_Current == m_RangeEnd) return false;
    if (text) *text = m_Current->second.c_str();
    ++m_Current;
    return true;
}

}  // namespace qvn
