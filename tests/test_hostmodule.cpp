// Loading the host's service libraries, seen from the stand-in host.
#include "probe_fixture.h"

#include <string>

#include "foundation/hostmodule.h"

namespace {

using HostModuleTest = ProbeTest;

// The folder where the common library is placed and, in the first test, the QVN directory as well;
// a retried load is logged as made from it.
const char kCommonInInstall[] = "C:\\QVN\\common";

#ifndef _WIN32  // native only: observes the project's Win32 layer
// The bare name fails where it is first looked for and is loaded on a later attempt from the QVN
// folder. The directory read before the call must be the current one again after it, and no box
// may be shown.
TEST_F(HostModuleTest, BareNameIsRetriedInTheQvndirFolderAndTheDirectoryRestored)
{
    m_Host.PlaceCommonLibrary(kCommonInInstall);
    m_Host.SetQvnDir(kCommonInInstall);
    LoadProbe();
    const std::string before = qvnw::CurrentDirectory();
    EXPECT_NE(m_Api->loadHostModuleProc("QVN_Common.dll", "QVN_GetCommonObject", false), nullptr);
    EXPECT_EQ(qvnw::CurrentDirectory(), before);
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
    auto attempts = qvnw::LoadAttempts();
    ASSERT_GE(attempts.size(), 2u);
    EXPECT_EQ(attempts.back(), std::string("QVN_Common.dll @ ") + kCommonInInstall);
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
// The library is placed but no QVN directory is set, so a failed bare name is not retried
// elsewhere. One box names the module exactly as it was given.
TEST_F(HostModuleTest, WithoutQvndirABareNameThatFailsShowsTheMissingModuleBox)
{
    m_Host.PlaceCommonLibrary(kCommonInInstall);
    LoadProbe();
    EXPECT_EQ(m_Api->loadHostModuleProc("QVN_Common.dll", "QVN_GetCommonObject", false), nullptr);
    auto boxes = qvnw::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to load the required module: QVN_Common.dll.");
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
// A name with a folder is tried exactly once even when a QVN directory is set: the count of load
// attempts grows by one, and the box gives the full path.
TEST_F(HostModuleTest, AFullPathIsNeverRetried)
{
    m_Host.SetQvnDir(kCommonInInstall);
    LoadProbe();
    size_t before = qvnw::LoadAttempts().size();
    EXPECT_EQ(m_Api->loadHostModuleProc("D:\\nowhere\\QVN_Common.dll", "QVN_GetCommonObject", false), nullptr);
    EXPECT_EQ(qvnw::LoadAttempts().size(), before + 1);
    auto boxes = qvnw::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to load the required module: D:\\nowhere\\QVN_Common.dll.");
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(HostModuleTest, MissingProcedureNamesTheProcedureFirstAndTheModuleSecond)
{
    // Any nonzero value serves as the active window here; it must come back as the box's owner.
    HWND window = reinterpret_cast<HWND>(0x77);
    qvnw::SetActiveWindow(window);
    LoadProbe();
    EXPECT_EQ(m_Api->loadHostModuleProc("QVN_Common.dll", "NoSuchGetter", false), nullptr);
    // Cleared right after the call, so the owner recorded in the box can only have been read while
    // the load ran.
    qvnw::SetActiveWindow(nullptr);
    auto boxes = qvnw::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to find NoSuchGetter in QVN_Common.dll.\nTry repairing your installation.");
    // The caption is "QVN - " followed by the probe library's file name.
    EXPECT_EQ(boxes[0].caption, "QVN - TovelProbe.dll");
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_EQ(boxes[0].flags, 0x10u);
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
// With the quiet flag, a missing procedure and a missing module each still give null, but neither
// shows a box.
TEST_F(HostModuleTest, QuietFlagSuppressesBothBoxes)
{
    LoadProbe();
    EXPECT_EQ(m_Api->loadHostModuleProc("QVN_Common.dll", "NoSuchGetter", true), nullptr);
    EXPECT_EQ(m_Api->loadHostModuleProc("Missing.dll", "Anything", true), nullptr);
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
}
#endif

// Only a non-null answer is kept. Two null answers cost two getter calls; the first object costs a
// third, and the next commonObject returns the same pointer without a fourth.
TEST_F(HostModuleTest, AGetterThatGaveNullIsAskedAgainAndOneThatGaveAnObjectIsNot)
{
    m_Host.SetGetterAnswersNull("QVN_GetCommonObject", true);
    LoadProbe();
    EXPECT_EQ(m_Api->commonObject(), nullptr);
    EXPECT_EQ(m_Api->commonObject(), nullptr);
    EXPECT_EQ(m_Host.GetterCalls("QVN_GetCommonObject"), 2);
    m_Host.SetGetterAnswersNull("QVN_GetCommonObject", false);
    void* common = m_Api->commonObject();
    EXPECT_NE(common, nullptr);
    EXPECT_EQ(m_Api->commonObject(), common);
    EXPECT_EQ(m_Host.GetterCalls("QVN_GetCommonObject"), 3);
}

// A handle that the layer never gave out is refused, not read.
#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(ModuleHandleTest, UnknownHandlesAreRefused)
{
    standin::Host host;
    // Memory owned by the test, never handed out by the layer, stands as the unknown handle.
    alignas(64) static unsigned char junk[512] = {};
    const auto bogus = reinterpret_cast<HMODULE>(junk);
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(bogus));
    EXPECT_EQ(GetProcAddress(bogus, "QVN_GetCommonObject"), nullptr);
    // 6 is the Win32 invalid-handle error, which the refusal must set.
    EXPECT_EQ(GetLastError(), 6u);
    // Only the returned length of 0 is checked, not the buffer's contents.
    char name[16] = "#";
    EXPECT_EQ(GetModuleFileNameA(bogus, name, sizeof name), 0u);
    // A handle the layer gave out still works.
    HMODULE common = LoadLibraryA("C:\\QVN\\bin\\QVN_Common.dll");
    ASSERT_NE(common, nullptr);
    EXPECT_NE(GetProcAddress(common, "QVN_GetCommonObject"), nullptr);
    EXPECT_TRUE(FreeLibrary(common));
}
#endif

// The check holds for the host's default query state and for 0, and fails for 3.
TEST(CommonQueryTest, TrueExactlyWhenTheCommonObjectAnswersZero)
{
    standin::Host host;
    EXPECT_TRUE(qvn::IsCommonQueryClear());
    host.SetQueryState(3);
    EXPECT_FALSE(qvn::IsCommonQueryClear());
    host.SetQueryState(0);
    EXPECT_TRUE(qvn::IsCommonQueryClear());
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(HostModuleTest, CaptionOfALibraryPathWithoutBackslashIsTheWholePath)
{
    // The path has a drive but no backslash, so the caption takes the whole path rather than a
    // file name after a last separator.
    qvnw::DefineModuleFile("C:TovelProbe.dll", QVN_PROBE_LIBRARY);
    HMODULE module = LoadLibraryA("C:TovelProbe.dll");
    ASSERT_NE(module, nullptr);
    auto entry = reinterpret_cast<PFN_ProbeEntry>(reinterpret_cast<void*>(GetProcAddress(module, "ProbeEntry")));
    EXPECT_STREQ(entry()->messageCaption(), "QVN - C:TovelProbe.dll");
    FreeLibrary(module);
}
#endif

}  // namespace
