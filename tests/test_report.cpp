// Failed checks, program errors and the fatal-error prompt, seen from the stand-in host.
#include "probe_fixture.h"

#include <exception>

#include "foundation/report.h"
#include "qvn/host.h"

namespace {

using ReportTest = ProbeTest;

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(ReportTest, FailedCheckReachesTheDebugRuntimeAndTheHost)
{
    LoadProbe();
    m_Api->failCheck("param>=0", "..\\Simulate\\model2", 123, "PF");
    auto debug = qvnw::DebugReports();
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_EQ(debug[0].type, 2);  // assertion report
    EXPECT_EQ(debug[0].text, L"(param>=0)");
    EXPECT_EQ(debug[0].file, L"..\\Simulate\\model2");
    EXPECT_EQ(debug[0].line, 123);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    const auto& a = m_Host.Asserts()[0];
    EXPECT_EQ(a.text, "param>=0");
    EXPECT_EQ(a.file, "..\\Simulate\\model2");
    EXPECT_EQ(a.line, 123);
    ASSERT_TRUE(a.hasKind);
    EXPECT_EQ(a.kind, "PF");
    EXPECT_EQ(a.libraryPath, L"C:\\QVN\\models\\TovelProbe.dll");
    EXPECT_EQ(qvnw::DebugBreaks(), 0);
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(ReportTest, RetryBreaksIntoTheDebuggerAndTheReportStillReachesTheHost)
{
    LoadProbe();
    qvnw::ScriptDebugReportAnswers({1});
    m_Api->failCheck("x", "f", 1, "CF");
    EXPECT_EQ(qvnw::DebugBreaks(), 1);
    EXPECT_EQ(m_Host.Asserts().size(), 1u);
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(ReportTest, ProgramErrorHasNoKind)
{
    LoadProbe();
    m_Api->programError("unreachable", "..\\Simulate\\aggmodel", 77);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_FALSE(m_Host.Asserts()[0].hasKind);
    EXPECT_EQ(m_Host.Asserts()[0].text, "unreachable");
    EXPECT_TRUE(qvnw::DebugReports().empty());
}
#endif

struct FatalCase {
    const char* text;
    const wchar_t* shown;
};

TEST_F(ReportTest, FatalErrorPromptPutsFatalErrorInFrontOnlyOnce)
{
    const FatalCase cases[] = {
        {"disk gone in COM interface", L"Fatal Error\n\ndisk gone in COM interface\n\nPress Cancel to Abort"},
        {"fatal error: disk gone", L"fatal error: disk gone\n\nPress Cancel to Abort"},
        {"FATAL ERRORS", L"FATAL ERRORS\n\nPress Cancel to Abort"},
    };
    LoadProbe();
    for (const auto& c : cases) m_Api->showFatalError(c.text);  // OK: the call returns
    ASSERT_EQ(m_Host.UserMessages().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& m = m_Host.UserMessages()[i];
        EXPECT_EQ(m.text, cases[i].shown) << i;
        EXPECT_FALSE(m.hasCaption);
        EXPECT_EQ(m.flags, 17u);
    }
}

TEST(ReportDeathTest, CancelInTheFatalErrorPromptEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            standin::Host host;
            host.ScriptUserAnswers({IDCANCEL});
            std::set_terminate([] {
                std::fputs("terminated by the prompt", stderr);
                std::abort();
            });
            qvn::ShowFatalError("boom");
        },
        "terminated by the prompt");
}

// The system's text for a code. Under Wine it is Wine's own ("Call failed." for E_FAIL), a
// difference of Wine's that the library does not mend.
std::string SystemText(const char* windows, const char* wine)
{
#ifdef _WIN32
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) return wine;
#else
    (void)wine;
#endif
    return windows;
}

TEST(ErrorUtilityTest, HResultText)
{
    standin::Host host;
    EXPECT_EQ(qvn::HResultText(E_FAIL), SystemText("Unspecified error", "Call failed."));
    EXPECT_STREQ(qvn::HResultText(static_cast<HRESULT>(0x8ABC0001u)), "Unknown error 0x8ABC0001");
    EXPECT_STREQ(qvn::HResultText(static_cast<HRESULT>(0x00000ABCu)), "Unknown error 0xABC");
}

TEST(ErrorUtilityTest, ThrowAndReportOnlyForFailures)
{
    standin::Host host;
    EXPECT_NO_THROW(qvn::ThrowIfFailed(S_OK));
    EXPECT_NO_THROW(qvn::ThrowIfFailed(S_FALSE));
    qvn::ReportIfFailed(S_OK);
    qvn::ReportIfFailed(S_FALSE);
    EXPECT_TRUE(host.Asserts().empty());
    try {
        qvn::ThrowIfFailed(E_INVALIDARG);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), SystemText("The parameter is incorrect.", "Invalid parameter."));
    }
    qvn::ReportIfFailed(E_FAIL);
    ASSERT_EQ(host.Asserts().size(), 1u);
    EXPECT_EQ(host.Asserts()[0].kind, "Failed COM method");
    EXPECT_EQ(host.Asserts()[0].text, SystemText("Unspecified error", "Call failed."));
    EXPECT_EQ(host.Asserts()[0].line, 105);
}

TEST(ErrorUtilityTest, FloatTrapsUnmaskZeroDivideAndOverflowOnly)
{
    const unsigned saved = _controlfp(0, 0);
    qvn::ResetFloatingPoint();
    unsigned word = _controlfp(0, 0);
    EXPECT_EQ(word & _MCW_EM, 0x0008001Fu & ~0xCu);
    // _fpreset leaves the SSE unit's traps on under msvcrt: the saved mask is put back.
    _controlfp(saved, _MCW_EM);
    EXPECT_EQ(_controlfp(0, 0) & _MCW_EM, saved & _MCW_EM);
}

// A virtual operation called through its slot as the compilers call it. On 32-bit Windows the
// object comes in ECX (thiscall); for an operation without further arguments that is fastcall's
// layout, which gcc lets a plain function pointer carry. Elsewhere it is the first argument.
#if defined(_WIN32) && defined(__i386__)
#define QVN_TEST_THISCALL __attribute__((fastcall))
#else
#define QVN_TEST_THISCALL
#endif

// The library reads the host's text through the exception's second virtual operation, as
// the host's compiler lays the call out.
TEST(ExceptionTest, HostFatalErrorTextIsTheSecondVirtualOperation)
{
    KFatalErrorExcept e("Host lost its way");
    using Operation = const char*(QVN_TEST_THISCALL*)(const KFatalErrorExcept*);
    const Operation* table = *reinterpret_cast<const Operation* const*>(&e);
    EXPECT_STREQ(table[1](&e), "Host lost its way");
    try {
        throw KFatalErrorExcept("thrown");
    } catch (KFatalErrorExcept& caught) {
        EXPECT_STREQ(caught.GetText(), "thrown");
    }
    auto* onHeap = new KFatalErrorExcept("freed by slot 0");
    onHeap->Destroy(1);  // the sanitizer build checks that it is freed
}

TEST(ExceptionTest, LibraryExceptionsAreStandardRuntimeErrors)
{
    try {
        throw TEvalError("bad column");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "bad column");
    }
}

}  // namespace
