// Text buffers, bounded formatting, and the C runtime's formatting as the library relies on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/textbuf.h"
#include "win32/host_control.h"

namespace {

using qvn::KTextBuffer;

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

TEST(TextBufferTest, StaysInlineUpToNMinusOneCharacters)
{
    KTextBuffer<char, 128> b(true);
    b.Format("%s", Repeat('a', 127).c_str());
    EXPECT_TRUE(b.IsInline());
    EXPECT_EQ(b.Capacity(), 128);
    EXPECT_EQ(b.Length(), 127);
    b.Format("%s", Repeat('a', 128).c_str());
    EXPECT_FALSE(b.IsInline());
    EXPECT_EQ(b.Capacity(), 256);
    EXPECT_EQ(std::string(b), Repeat('a', 128));
}

struct GrowCase {
    int initial;  // length of the text already there
    int added;
    int capacity;  // first power-of-two multiple of 256 above initial + added + 1
};

TEST(TextBufferTest, OverflowingAppendDoublesUntilTheWholeTextFits)
{
    const GrowCase cases[] = {{100, 200, 512}, {0, 600, 1024}, {255, 1, 512}, {10, 1100, 2048}, {200, 311, 1024}};
    for (const auto& c : cases) {
        KTextBuffer<wchar_t, 256> b(true);
        b.Format(L"%hs", Repeat('x', c.initial).c_str());
        std::wstring added(static_cast<size_t>(c.added), L'y');
        auto append = [&](const wchar_t* f, ...) {
            va_list a;
            va_start(a, f);
            b.AppendFormatV(f, a);
            va_end(a);
        };
        append(L"%s", added.c_str());
        EXPECT_EQ(b.Capacity(), c.capacity) << c.initial << "+" << c.added;
        EXPECT_EQ(std::wstring(b), std::wstring(static_cast<size_t>(c.initial), L'x') + added);
        EXPECT_EQ(b.Length(), c.initial + c.added);
    }
}

TEST(TextBufferTest, FormatAfterGrowthStartsAgainInline)
{
    KTextBuffer<char, 256> b(true);
    b.Format("%s", Repeat('z', 1000).c_str());
    EXPECT_FALSE(b.IsInline());
    b.Format("%d", 42);
    EXPECT_TRUE(b.IsInline());
    EXPECT_STREQ(b, "42");
}

TEST(TextBufferTest, AppendFormatAddsToTheTextAlsoWhenItGrows)
{
    KTextBuffer<char, 128> b(true);
    b.Format("%s", "NMOS");
    b.AppendFormat("_L%d", 49);
    EXPECT_STREQ(b, "NMOS_L49");
    EXPECT_TRUE(b.IsInline());
    b.AppendFormat("%s%c", Repeat('w', 200).c_str(), '!');
    EXPECT_EQ(std::string(b), "NMOS_L49" + Repeat('w', 200) + "!");
    EXPECT_EQ(b.Capacity(), 256);
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(TextBufferTest, OverflowWarnsOnlyWithoutTheNoWarnFlag)
{
    qvnw::ClearDebugReports();
    KTextBuffer<char, 128> quiet(true);
    quiet.Format("%s", Repeat('q', 200).c_str());
    EXPECT_TRUE(qvnw::DebugReports().empty());
    qvn::KFormattedText<char> loud("%s", Repeat('l', 300).c_str());
    auto reports = qvnw::DebugReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, L"(m_bNoWarn)");
    EXPECT_EQ(reports[0].line, 296);
    EXPECT_EQ(std::string(loud), Repeat('l', 300));
    qvnw::ClearDebugReports();
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(TextBufferTest, FailedAllocationLeavesAnEmptyInlineText)
{
    KTextBuffer<char, 128> b(true);
    b.Format("%s", "kept");
    qvnw::FailDebugHeapAfter(0);
    b.Format("%s", Repeat('f', 500).c_str());
    qvnw::FailDebugHeapAfter(-1);
    EXPECT_TRUE(b.IsInline());
    EXPECT_EQ(b.Capacity(), 128);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_STREQ(b, "");
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(TextBufferTest, FailedReallocationKeepsNothingAndLeaksNothing)
{
    KTextBuffer<char, 128> b(true);
    b.Format("%s", Repeat('a', 200).c_str());  // on the heap now
    qvnw::FailDebugHeapAfter(0);
    auto append = [&](const char* f, ...) {
        va_list a;
        va_start(a, f);
        b.AppendFormatV(f, a);
        va_end(a);
    };
    append("%s", Repeat('b', 400).c_str());
    qvnw::FailDebugHeapAfter(-1);
    EXPECT_TRUE(b.IsInline());
    EXPECT_STREQ(b, "");
}
#endif

#ifndef _WIN32  // native only: the project's Win32 layer's debug heap fills new blocks
// The debug heap fills new blocks with 0xCD: a byte still holding it was not copied.
TEST(TextBufferTest, GrowFromAnEmptyInlineTextCopiesNothing)
{
    KTextBuffer<char, 128> empty(true);
    char* block = empty.Grow(512);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<unsigned char>(block[0]), 0xCDu);
    _free_dbg(block, _NORMAL_BLOCK);

    KTextBuffer<char, 128> text(true);
    text.Format("%s", "ab");
    block = text.Grow(512);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "ab");  // the text and its terminator, nothing more
    EXPECT_EQ(static_cast<unsigned char>(block[3]), 0xCDu);
    _free_dbg(block, _NORMAL_BLOCK);
}
#endif

int Safe(char* dest, int capacity, const char* format, ...)
{
    va_list a;
    va_start(a, format);
    int r = qvn::SafeVsnprintf(dest, capacity, format, a);
    va_end(a);
    return r;
}

TEST(SafeVsnprintfTest, TextThatDoesNotFitWithItsTerminatorFails)
{
    char dest[8] = "junk";
    EXPECT_EQ(Safe(dest, 5, "%s", "abcde"), -1);
    EXPECT_STREQ(dest, "");
    EXPECT_EQ(Safe(dest, 5, "%s", "abcd"), 4);
    EXPECT_STREQ(dest, "abcd");
    EXPECT_EQ(Safe(dest, 5, nullptr), 0);  // a null format counts as empty
}

TEST(CaseTest, UpperAndLowerInPlace)
{
    char narrow[] = "Mixer_bmx01";
    wchar_t wide[] = L"Mixer_bmx01";
    EXPECT_STREQ(qvn::MakeUpper(narrow), "MIXER_BMX01");
    EXPECT_STREQ(qvn::MakeLower(wide), L"mixer_bmx01");
}

}  // namespace

// The Microsoft meaning of the conversions, which the library's formats are written for; called
// from the library's namespace, as the library calls them (on Windows its own formatter).
namespace qvn {
namespace {

TEST(RuntimeFormatTest, StringConversionsFollowTheFormatWidth)
{
    wchar_t w[64];
    _snwprintf(w, 63, L"%s|%hs|%ls|%S", L"wide", "narrow", L"wide", "narrow");
    EXPECT_STREQ(w, L"wide|narrow|wide|narrow");
    char n[64];
    _snprintf(n, 63, "%s|%hs|%ls|%S|%-4s|%3s", "narrow", "narrow", L"wide", L"wide", "ab", "c");
    EXPECT_STREQ(n, "narrow|narrow|wide|wide|ab  |  c");
    _snprintf(n, 63, "%I64d %d %lX %5.2f %%", -5000000000LL, -7, 0xABCu, 3.14159);
    EXPECT_STREQ(n, "-5000000000 -7 ABC  3.14 %");
    _snwprintf(w, 63, L"%hs\u00e9", "\xe9");
    EXPECT_EQ(w[0], L'\u00e9');  // bytes pass through widened, whatever the locale
}

TEST(RuntimeFormatTest, NegativeStarPrecisionCountsAsNone)
{
    char n[64];
    _snprintf(n, 63, "%.*d|%.*f|%.*s|%.*d", -1, 42, -3, 1.5, -1, "text", 0, 0);
    EXPECT_STREQ(n, "42|1.500000|text|");
    wchar_t w[32];
    _snwprintf(w, 31, L"%.*d", -2, 7);
    EXPECT_STREQ(w, L"7");
}

TEST(CaseTest, SingleCharactersComeBackWithoutSignExtension)
{
    struct Case {
        uintptr_t in, upper, lower;
    };
    const Case cases[] = {{'a', 'A', 'a'}, {'Q', 'Q', 'q'}, {0xE9, 0xE9, 0xE9}, {0x80, 0x80, 0x80}, {0xFF, 0xFF, 0xFF}};
    for (const Case& c : cases) {
        const auto upper = reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(c.in)));
        const auto lower = reinterpret_cast<uintptr_t>(CharLowerA(reinterpret_cast<LPSTR>(c.in)));
#ifdef _WIN32
        // Letters above 0x7F follow the system's code page (Wine's 1252 makes 0xE9 0xC9):
        // only that the byte comes back unsigned is the same everywhere.
        if (c.in > 0x7F) {
            EXPECT_LT(upper, 0x100u) << c.in;
            EXPECT_LT(lower, 0x100u) << c.in;
            continue;
        }
#endif
        EXPECT_EQ(upper, c.upper) << c.in;
        EXPECT_EQ(lower, c.lower) << c.in;
    }
}

TEST(RuntimeFormatTest, SnprintfTruncationFollowsTheMicrosoftRules)
{
    char n[8];
    std::memset(n, '#', sizeof n);
    EXPECT_EQ(_snprintf(n, 4, "%s", "abc"), 3);
    EXPECT_STREQ(n, "abc");
    std::memset(n, '#', sizeof n);
    EXPECT_EQ(_snprintf(n, 4, "%s", "abcd"), 4);  // exactly full: no terminator
    EXPECT_EQ(n[4], '#');
    EXPECT_EQ(_snprintf(n, 4, "%s", "abcdef"), -1);
    EXPECT_EQ(std::string(n, 4), "abcd");
}

// C99's exponents of at least two digits, where msvcrt writes three.
TEST(RuntimeFormatTest, ExponentsHaveAtLeastTwoDigits)
{
    char n[64];
    _snprintf(n, 63, "%g %e %G %g", 1e-20, 2.5e5, 1e300, 1e-5);
    EXPECT_STREQ(n, "1e-20 2.500000e+05 1E+300 1e-05");
    wchar_t w[64];
    _snwprintf(w, 63, L"%g", 1e-20);
    EXPECT_STREQ(w, L"1e-20");
    char g[23];
    EXPECT_EQ(_gcvt_s(g, sizeof g, -1.23456789012345e-20, 15), 0);
    EXPECT_STREQ(g, "-1.23456789012345e-20");
}

}  // namespace
}  // namespace qvn
