// Failed checks, program errors and fatal errors, reported to the debug runtime and to the
// host's common object; the library's exception classes.
#pragma once

#include <stdexcept>
#include <string>

#include "win32/win32.h"

namespace qvn {

// A place that checks an assumption: the expression text, the source file as the host is
// told it, the line and the tag. Every site lives in check_sites.h.
struct CheckSite {
    const char* expression;
    const char* file;
    int line;
    const char* kind;
};

HRESULT SendAssertToHost(const char* text, const char* kind, const char* file, int line);
HRESULT AssertFailed(const char* expression, const char* file, int line, const char* kind);
HRESULT AssertFailedW(const wchar_t* expression, const char* file, int line, const char* kind);
HRESULT ReportProgramError(const char* message, const char* file, int line, const char* kind = nullptr);
bool ReportMessageAt(const char* text, const char* file, int line);

// The debug runtime's half of a check: "(expression)" to the report, a break on Retry.
void DebugReportCheck(const char* expression, const char* file, int line);

// A check whose report reaches the host. Returns the condition so that callers can go on
// along their own path.
inline bool Check(bool condition, const CheckSite& site)
{
    if (!condition) {
        DebugReportCheck(site.expression, site.file, site.line);
        AssertFailed(site.expression, site.file, site.line, site.kind);
    }
    return condition;
}

// A check of a header helper: the debug runtime alone.
inline bool DebugCheck(bool condition, const CheckSite& site)
{
    if (!condition) DebugReportCheck(site.expression, site.file, site.line);
    return condition;
}

const char* HResultText(HRESULT hr);
void ThrowIfFailed(HRESULT hr);
void ReportIfFailed(HRESULT hr);
void ShowFatalError(const char* text);
int ShowUserMessage(const char* text, unsigned flags);
void EnableFloatTraps();
void ResetFloatingPoint();
// A hook of the error utilities that does nothing.
void ErrorUtilitiesHook();

}  // namespace qvn

class TBaseException : public std::runtime_error {
public:
    explicit TBaseException(const std::string& text) : std::runtime_error(text) {}
    explicit TBaseException(const char* text) : std::runtime_error(text) {}
    ~TBaseException() override;
};

class TEvalError : public TBaseException {
public:
    explicit TEvalError(const std::string& text) : TBaseException(text) {}
    explicit TEvalError(const char* text) : TBaseException(text) {}
    ~TEvalError() override;
};
