// Message boxes are recorded and answered as the host's script says; case conversion works
// on the text in place, or on a single character passed in the pointer's low word.
#include "win32/state.h"

#include <cwctype>
#include <cctype>
#include <type_traits>

namespace qvnw {

std::vector<MessageBoxRecord> MessageBoxes()
{
    std::lock_guard g(state().lock);
    return state().boxes;
}

void ClearMessageBoxes()
{
    std::lock_guard g(state().lock);
    state().boxes.clear();
}

void ScriptMessageBoxAnswers(const std::vector<int>& answers)
{
    std::lock_guard g(state().lock);
    state().boxAnswers = answers;
}

void SetActiveWindow(HWND window)
{
    std::lock_guard g(state().lock);
    state().activeWindow = window;
}

}  // namespace qvnw

using namespace qvnw;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags)
{
    auto& s = state();
    std::lock_guard g(s.lock);
    s.boxes.push_back({owner, text ? text : "", caption ? caption : "Error", flags});
    if (s.boxAnswers.empty()) return IDOK;
    int answer = s.boxAnswers.front();
    s.boxAnswers.erase(s.boxAnswers.begin());
    return answer;
}

HWND GetActiveWindow() { return state().activeWindow; }

namespace {
template <class C, class F>
C* Convert(C* text, F f)
{
    auto v = reinterpret_cast<uintptr_t>(text);
    // The character comes back in the low word as an unsigned value: byte 0xE9 is 0xE9.
    using U = std::make_unsigned_t<C>;
    if (v < 0x10000) return reinterpret_cast<C*>(static_cast<uintptr_t>(static_cast<U>(f(static_cast<C>(v)))));
    for (C* p = text; *p; ++p) *p = f(*p);
    return text;
}
char Up(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char Low(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
wchar_t WUp(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }
wchar_t WLow(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }
}  // namespace

LPSTR CharUpperA(LPSTR text) { return Convert(text, Up); }
LPWSTR CharUpperW(LPWSTR text) { return Convert(text, WUp); }
LPSTR CharLowerA(LPSTR text) { return Convert(text, Low); }
LPWSTR CharLowerW(LPWSTR text) { return Convert(text, WLow); }
