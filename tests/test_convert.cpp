// Narrow and wide copies of texts.
#include <gtest/gtest.h>

#include <string>

#include "foundation/convert.h"
#include "win32/win32.h"
#include "standin.h"

namespace {

using qvn::KNarrowFromWide;
using qvn::KWideFromNarrow;

// The inline storage ends between 31 and 32 wide characters, so these two lengths sit on either
// side of it, and both copies must still hold the same text.
TEST(ConvertTest, NarrowFromWideStaysInlineUpTo31Characters)
{
    std::wstring w31(31, L'a'), w32(32, L'b');
    KNarrowFromWide a(w31.c_str()), b(w32.c_str());
    EXPECT_TRUE(a.IsInline());
    EXPECT_FALSE(b.IsInline());
    EXPECT_EQ(std::string(a), std::string(31, 'a'));
    EXPECT_EQ(std::string(b), std::string(32, 'b'));
}

// For the widening copy the boundary lies between 127 and 128 narrow characters; only the longer
// copy's text is compared here.
TEST(ConvertTest, WideFromNarrowStaysInlineUpTo127Characters)
{
    std::string n127(127, 'c'), n128(128, 'd');
    KWideFromNarrow a(n127.c_str()), b(n128.c_str());
    EXPECT_TRUE(a.IsInline());
    EXPECT_FALSE(b.IsInline());
    EXPECT_EQ(std::wstring(b), std::wstring(128, L'd'));
}

// A null source gives a null pointer rather than an empty text, so a caller can tell no text from
// an empty one.
TEST(ConvertTest, NullSourceGivesNullText)
{
    KNarrowFromWide a(nullptr);
    KWideFromNarrow b(nullptr);
    EXPECT_EQ(static_cast<const char*>(a), nullptr);
    EXPECT_EQ(static_cast<const wchar_t*>(b), nullptr);
}

TEST(ConvertTest, TextsSurviveBothWaysInTheAnsiCodePage)
{
    EXPECT_EQ(std::wstring(KWideFromNarrow("caf\xe9")), L"caf\u00e9");
    EXPECT_EQ(std::string(KNarrowFromWide(L"caf\u00e9")), "caf\xe9");
    // 200 characters push both copies past their inline limits, so the high bytes at the end also
    // go through the outside storage.
    const std::string longNarrow = std::string(200, 'x') + "\xe9\xff";
    const std::wstring longWide = std::wstring(200, L'x') + L"\u00e9\u00ff";
    EXPECT_EQ(std::wstring(KWideFromNarrow(longNarrow.c_str())), longWide);
    EXPECT_EQ(std::string(KNarrowFromWide(longWide.c_str())), longNarrow);
    // A character that the code page cannot hold becomes the default character; the rest stays.
    EXPECT_EQ(std::string(KNarrowFromWide(L"a\u4e2db\u00e9")), "a?b\xe9");
    // Unlike the null source in NullSourceGivesNullText, an empty source yields an empty text, not
    // a null pointer.
    EXPECT_EQ(std::string(KNarrowFromWide(L"")), "");
}

TEST(ConvertTest, CodePageFunctionsMeasureAndRefuseShortBuffers)
{
    // With a length of -1 the terminator is counted, so three bytes plus it give 4; with an
    // explicit length of 2 no terminator is added.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab\xe9", -1, nullptr, 0), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"ab", 2, nullptr, 0, nullptr, nullptr), 2);
    wchar_t wide[2];
    // "abc" with its terminator needs 4 characters, so a buffer of 2 is refused with 0.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 2), 0);
    char narrow[4] = "###";
    BOOL usedDefault = FALSE;
    const char star = '*';
    // A character without a best-fit form in any Latin code page: Windows maps U+0100 to 'A'.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u4e00z", -1, narrow, 4, &star, &usedDefault), 3);
    EXPECT_STREQ(narrow, "*z");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 2), 0);
}

TEST(ConvertTest, CopyNarrowToWideTakesANullSourceForAnEmptyText)
{
    // With no destination the length of the empty text, 0, is returned; with a destination a
    // terminator is still written.
    EXPECT_EQ(qvn::CopyNarrowToWide(nullptr, nullptr, 5), 0u);
    wchar_t out[2] = {L'#', L'#'};
    EXPECT_EQ(qvn::CopyNarrowToWide(out, nullptr, 2), 0u);
    EXPECT_EQ(out[0], L'\0');
}

TEST(ConvertTest, CopyNarrowToWideWidensBytesWithoutSignExtension)
{
    wchar_t out[4] = {L'#', L'#', L'#', L'#'};
    // The byte 0xE9 becomes U+00E9, not a negative value; the count 2 leaves out the terminator
    // written at out[2].
    EXPECT_EQ(qvn::CopyNarrowToWide(out, "\xe9" "a", 8), 2u);
    EXPECT_EQ(out[0], L'\u00e9');
    EXPECT_EQ(out[2], L'\0');
    // Without a destination the full source length, 6, is returned whatever the maximum.
    EXPECT_EQ(qvn::CopyNarrowToWide(nullptr, "abcdef", 2), 6u);
    wchar_t cut[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(qvn::CopyNarrowToWide(cut, "abcdef", 3), 3u);
    EXPECT_EQ(cut[3], L'#');  // no terminator at the maximum
}

TEST(ConvertTest, ArrayCopyKeepsInsideTheArrayAndChecksItsArguments)
{
    standin::Host host;
    wchar_t array[256];
    std::string source(300, 'p');
    // 255 of the 300 characters are copied; the caller terminates the array itself.
    EXPECT_EQ(qvn::CopyNarrowToWideArray(array, source.c_str(), 255), 255u);
    array[255] = 0;
    EXPECT_EQ(std::wstring(array), std::wstring(255, L'p'));
    EXPECT_TRUE(host.Asserts().empty());

    // This call already trips the assertion, since its condition also demands a non-null source,
    // yet it still returns 0 and writes an empty text; the oversized call below adds the second
    // record.
    EXPECT_EQ(qvn::CopyNarrowToWideArray(array, nullptr, 255), 0u);
    EXPECT_STREQ(array, L"");
    wchar_t small[129];
    qvn::CopyNarrowToWideArray(small, source.c_str(), 200);  // more than it holds: 129 at most
    ASSERT_EQ(host.Asserts().size(), 2u);
    for (const auto& a : host.Asserts()) {
        EXPECT_EQ(a.text, "cStr != NULL && CCH >= cchMaxToConvert");
        EXPECT_EQ(a.line, 25);
        EXPECT_EQ(a.kind, "CF");
    }
    EXPECT_EQ(small[128], L'p');
}

}  // namespace
