// The debug runtime's report and heap, system message texts, and the case-blind compares.
#include "win32/state.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <cctype>

namespace qvnw {

std::vector<DebugReport> DebugReports()
{
    // Returns a copy taken under the lock, so callers may read it while reports keep arriving.
    std::lock_guard g(state().lock);
    return state().reports;
}

void ClearDebugReports()
{
    std::lock_guard g(state().lock);
    state().reports.clear();
    // The break count is reset along with the reports.
    state().breaks = 0;
}

void ScriptDebugReportAnswers(const std::vector<int>& answers)
{
    std::lock_guard g(state().lock);
    // A queue of return values, handed out one per report in order.
    state().reportAnswers = answers;
}

int DebugBreaks()
{
    std::lock_guard g(state().lock);
    return state().breaks;
}

void FailDebugHeapAfter(int n)
{
    std::lock_guard g(state().lock);
    // Shares its countdown rules with the COM layer's but has a separate counter, consulted only
    // by _malloc_dbg and _realloc_dbg.
    state().heapCountdown = n;
}

}  // namespace qvnw

using namespace qvnw;

// Records the report and returns the next scripted answer, or 0 once the queue is empty; the
// module is ignored. With answers {1, 0}, the reports return 1, 0, then 0.
int _CrtDbgReportW(int reportType, const wchar_t* file, int line, const wchar_t* module, const wchar_t* format, ...)
{
    wchar_t text[1024] = {};
    va_list a;
    va_start(a, format);
    // The count of 1023 leaves the last element as its initial zero, since _vsnwprintf writes no
    // terminator when the text fills the count.
    _vsnwprintf(text, 1023, format ? format : L"", a);
    va_end(a);
    auto& s = state();
    std::lock_guard g(s.lock);
    s.reports.push_back({reportType, file ? file : L"", line, text});
    if (s.reportAnswers.empty()) return 0;
    int answer = s.reportAnswers.front();
    s.reportAnswers.erase(s.reportAnswers.begin());
    return answer;
}

void DebugBreak()
{
    std::lock_guard g(state().lock);
    ++state().breaks;
}

namespace {
bool TakeAllocation()
{
    auto& s = state();
    std::lock_guard g(s.lock);
    // Same countdown as the COM layer: negative means no failure, and zero fails once and then
    // resets to -1.
    if (s.heapCountdown < 0) return true;
    if (s.heapCountdown == 0) {
        s.heapCountdown = -1;
        return false;
    }
    --s.heapCountdown;
    return true;
}
}  // namespace

// New blocks are filled with 0xCD, as the debug heap does, so reading unwritten bytes shows.
void* _malloc_dbg(size_t size, int, const char*, int)
{
    void* block = TakeAllocation() ? std::malloc(size) : nullptr;
    if (block) std::memset(block, 0xCD, size);
    return block;
}
void* _realloc_dbg(void* block, size_t size, int, const char*, int)
{
    // On an injected failure the original block is left as it was.
    return TakeAllocation() ? std::realloc(block, size) : nullptr;
}
void _free_dbg(void* block, int) { std::free(block); }

namespace {
struct SystemText {
    uint32_t code;
    const char* text;
};
// The few system texts the layer knows; every other code has none.
constexpr SystemText kSystemTexts[] = {
    {0x00000000u, "The operation completed successfully.\r\n"},
    {0x80004001u, "Not implemented\r\n"},
    {0x80004002u, "No such interface supported\r\n"},
    {0x80004003u, "Invalid pointer\r\n"},
    {0x80004005u, "Unspecified error\r\n"},
    {0x8000FFFFu, "Catastrophic failure\r\n"},
    {0x80070057u, "The parameter is incorrect.\r\n"},
    {0x8007000Eu, "Not enough memory resources are available to complete this operation.\r\n"},
};
}  // namespace

// Answers only system texts; source, language and arguments are ignored. Returns the length
// without the terminator, and zero when there is no text.
DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, LPSTR buffer, DWORD size, va_list*)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM)) return 0;
    const char* text = nullptr;
    for (const auto& t : kSystemTexts)
        if (t.code == messageId) text = t.text;
    if (!text) return 0;
    size_t n = std::strlen(text);
    // With this flag, buffer actually receives a char* to a malloc block, which LocalFree
    // releases.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        char* block = static_cast<char*>(std::malloc(n + 1));
        if (!block) return 0;
        std::memcpy(block, text, n + 1);
        *reinterpret_cast<char**>(buffer) = block;
        return static_cast<DWORD>(n);
    }
    // The buffer must hold the text and its terminator.
    if (!buffer || size <= n) return 0;
    std::memcpy(buffer, text, n + 1);
    return static_cast<DWORD>(n);
}

HLOCAL LocalFree(HLOCAL memory)
{
    std::free(memory);
    return nullptr;
}

// Compares lowercased bytes as unsigned char and returns their difference: "abc" against "ABD"
// gives 'c' - 'd' = -1.
int _stricmp(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        int x = std::tolower(static_cast<unsigned char>(*a)), y = std::tolower(static_cast<unsigned char>(*b));
        if (x != y || !x) return x - y;
    }
}

int _strnicmp(const char* a, const char* b, size_t n)
{
    // Stops after n characters or at a shared terminator; n of zero answers 0.
    for (; n; --n, ++a, ++b) {
        int x = std::tolower(static_cast<unsigned char>(*a)), y = std::tolower(static_cast<unsigned char>(*b));
        if (x != y || !x) return x - y;
    }
    return 0;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b)
{
    for (;; ++a, ++b) {
        auto x = std::towlower(static_cast<wint_t>(*a)), y = std::towlower(static_cast<wint_t>(*b));
        if (x != y || !x) return static_cast<int>(x) - static_cast<int>(y);
    }
}

namespace {
unsigned int g_ControlWord = 0x0009001Fu;  // the runtime's default: every exception masked
}

unsigned int _controlfp(unsigned int newValue, unsigned int mask)
{
    std::lock_guard g(state().lock);
    // Bits inside mask take newValue's bits and the rest stay. The new word is returned, so a mask
    // of 0 just reads it.
    g_ControlWord = (g_ControlWord & ~mask) | (newValue & mask);
    return g_ControlWord;
}

void _fpreset()
{
    std::lock_guard g(state().lock);
    g_ControlWord = 0x0009001Fu;
}
