/*
 * Routes failed checks, program errors and messages to the host's common object, and shows errors
 * to the user. The assert-style entry points all funnel into SendAssertToHost, which adds this
 * module's path; when GetCommonObject gives null, the report is dropped with E_FAIL. HResultText
 * keeps its text in one static buffer that each call overwrites. The floating-point helpers unmask
 * divide-by-zero and overflow.
 */
#include "foundation/report.h"

#include "foundation/hostmodule.h"
#include "foundation/module.h"
#include "foundation/textbuf.h"
#include "foundation/convert.h"
#include "qvn/host.h"

#include <exception>

TBaseException::~TBaseException() = default;
TEvalError::~TEvalError() = default;

namespace qvn {

namespace {
const char kErrorUtilityFile[] = "..\\utility\\qvn_xcep";
}

void DebugReportCheck(const char* expression, const char* file, int line)
{
#if QVN_HAS_DEBUG_RUNTIME
    // The debug runtime takes a wide file name. The expression goes into a buffer made with
    // noWarn, so growing it raises no check of its own.
    KWideFromNarrow wideFile(file);
    KTextBuffer<wchar_t, 256> text(true);
    text.Format(L"(%hs)", expression);
    // _CrtDbgReportW returns 1 when Retry is chosen, which breaks into the debugger.
    if (_CrtDbgReportW(_CRT_ASSERT, wideFile, line, nullptr, L"%s", static_cast<const wchar_t*>(text)) == 1)
        DebugBreak();
#else
    (void)expression;
    (void)file;
    (void)line;
#endif
}

HRESULT SendAssertToHost(const char* text, const char* kind, const char* file, int line)
{
    wchar_t path[MAX_PATH] = {};
    // path is zeroed and given one character less than its size, so it stays terminated even when
    // the path is cut short.
    GetModuleFileNameW(ThisModule(), path, MAX_PATH - 1);
    ICommonObject* common = GetCommonObject();
    if (!common) return E_FAIL;  // the report has no other way to go
    return common->ReportAssert(text, file, line, kind, path);
}

HRESULT AssertFailed(const char* expression, const char* file, int line, const char* kind)
{
    return SendAssertToHost(expression, kind, file, line);
}

HRESULT AssertFailedW(const wchar_t* expression, const char* file, int line, const char* kind)
{
    KNarrowFromWide text(expression);
    return SendAssertToHost(text, kind, file, line);
}

HRESULT ReportProgramError(const char* message, const char* file, int line, const char* kind)
{
    return SendAssertToHost(message, kind, file, line);
}

bool ReportMessageAt(const char* text, const char* file, int line)
{
    char buffer[1024] = {};
    // _snprintf gets 1023 of the 1024 zeroed bytes, so the last byte keeps a cut-short text
    // terminated.
    _snprintf(buffer, 1023, "File: %s    Line: %d\n%s", file, line, text);
    ICommonObject* common = GetCommonObject();
    return common && SUCCEEDED(common->ReportMessage(buffer));
}

const char* HResultText(HRESULT hr)
{
    static KTextBuffer<char, 128> s_Text(false);
    char* system = nullptr;
    // The system allocates the text, and LocalFree releases it below. A trailing newline, then a
    // carriage return, is stripped.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM,
                             nullptr, static_cast<DWORD>(hr), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<LPSTR>(&system), 0, nullptr);
    if (n != 0 && system) {
        size_t len = std::strlen(system);
        if (len > 1 && system[len - 1] == '\n') {
            system[--len] = 0;
            if (len > 0 && system[len - 1] == '\r') system[--len] = 0;
        }
        s_Text.Format("%s", system);
        LocalFree(system);
    } else {
        s_Text.Format("Unknown error 0x%lX", static_cast<uint32_t>(hr));
    }
    // The pointer stays valid only until the next call.
    return s_Text;
}

void ThrowIfFailed(HRESULT hr)
{
    if (FAILED(hr)) throw std::runtime_error(HResultText(hr));
}

void ReportIfFailed(HRESULT hr)
{
    if (FAILED(hr)) SendAssertToHost(HResultText(hr), "Failed COM method", kErrorUtilityFile, 105);
}

int ShowUserMessage(const char* text, unsigned flags)
{
    KWideFromNarrow wide(text);
    int32_t answer = 0;
    // Without a user IO object nothing is shown and 0 is returned.
    if (IQvnUserIO* io = GetUserIO()) io->ShowMessage(wide, nullptr, flags, &answer);
    return answer;
}

void ShowFatalError(const char* text)
{
    static const char kFatal[] = "Fatal Error";
    KTextBuffer<char, 256> message(false);
    // A text already starting with "Fatal Error", in any case, is not given the title twice.
    // Choosing Cancel terminates the process.
    if (_strnicmp(text, kFatal, sizeof kFatal - 1) == 0)
        message.Format("%s\n\n%s", text, "Press Cancel to Abort");
    else
        message.Format("%s\n\n%s\n\n%s", kFatal, text, "Press Cancel to Abort");
    if (ShowUserMessage(message, MB_OKCANCEL | MB_ICONERROR) == IDCANCEL) std::terminate();
}

void EnableFloatTraps()
{
    // _controlfp(0, 0) reads the control word without changing it. Clearing these two mask bits
    // turns zero-divide and overflow into raised exceptions, and the other masks stay as they
    // were.
    unsigned int word = _controlfp(0, 0);
    _controlfp(word & ~(_EM_ZERODIVIDE | _EM_OVERFLOW), _MCW_EM);
}

void ResetFloatingPoint()
{
    // _fpreset restores the default control word with exceptions masked, so the traps are turned
    // on again afterwards.
    _fpreset();
    EnableFloatTraps();
}

void ErrorUtilitiesHook() {}

}  // namespace qvn
