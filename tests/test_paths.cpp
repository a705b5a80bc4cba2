// Path helpers beside the element-factory binding, and the file watcher.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/hostbind.h"
#include "standin.h"

namespace {

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(PathTest, ModelDataPathIsBesideTheModulesFolder)
{
    standin::Host host;
    qvnw::DefineModule("D:\\Tools\\Bin\\lib.dll", {});
    HMODULE m = LoadLibraryA("D:\\Tools\\Bin\\lib.dll");
    ASSERT_NE(m, nullptr);
    char out[256];
    qvn::ModelDataPath(out, 255, "argdev1.s12p", "lib.dll");
    EXPECT_STREQ(out, "D:\\Tools\\Model_Data\\argdev1.s12p");
    qvn::ModelDataPath(out, 20, "argdev1.s12p", "lib.dll");
    EXPECT_STREQ(out, "D:\\Tools\\Model_Data");  // cut to the size minus 1
    FreeLibrary(m);
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(PathTest, ModelDataPathOfAShortPathKeepsOnlyTheFirstCharacter)
{
    standin::Host host;
    qvnw::DefineModule("C:lib.dll", {});
    HMODULE m = LoadLibraryA("C:lib.dll");
    char out[64];
    qvn::ModelDataPath(out, 63, "f.s2p", "C:lib.dll");
    EXPECT_STREQ(out, "CModel_Data\\f.s2p");
    FreeLibrary(m);
}
#endif

struct DirCase {
    const char* path;
    const char* folder;
};

TEST(PathTest, CopyDirPathKeepsTheTrailingBackslash)
{
    const DirCase cases[] = {
        {"C:\\a\\b\\file.txt", "C:\\a\\b\\"}, {"file.txt", ""}, {"\\file", ""}, {"C:\\", "C:\\"}, {"", ""}};
    for (const auto& c : cases) {
        char out[64];
        qvn::CopyDirPath(out, 64, c.path);
        EXPECT_STREQ(out, c.folder) << c.path;
    }
}

struct JoinCase {
    const char* folder;
    const char* name;
    int size;
    const char* joined;
};

TEST(PathTest, AppendPathPartJoinsWithOneSeparator)
{
    const JoinCase cases[] = {
        {"C:\\a", "b.txt", 64, "C:\\a\\b.txt"},  {"C:\\a\\", "b.txt", 64, "C:\\a\\b.txt"},
        {"C:/a/", "b.txt", 64, "C:/a/b.txt"},    {"", "b.txt", 64, "b.txt"},
        {"C:\\a", "long_name.txt", 10, "C:\\a\\long"}, {"C:\\abcdefgh", "x", 10, "C:\\abcdef"},
    };
    for (const auto& c : cases) {
        char out[64];
        qvn::AppendPathPart(out, c.size, c.folder, c.name);
        EXPECT_STREQ(out, c.joined) << c.folder << " + " << c.name;
    }
    char in_place[32] = "C:\\dir";
    qvn::AppendPathPart(in_place, 32, in_place, "f");
    EXPECT_STREQ(in_place, "C:\\dir\\f");
}

// Before the other folder test: folders are kept by handle, and the handle of a module that
// test frees may come back here for another one.
#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(PathTest, ModuleFolderOfAHandleNotLoadedIsAskedAgain)
{
    standin::Host host;
    qvnw::DefineModule("D:\\Later\\bin\\late.dll", {});
    HMODULE late = LoadLibraryA("D:\\Later\\bin\\late.dll");
    ASSERT_NE(late, nullptr);
    FreeLibrary(late);  // the handle names no loaded module now
    EXPECT_STREQ(qvn::GetModuleFolder(late), "");
    ASSERT_EQ(LoadLibraryA("D:\\Later\\bin\\late.dll"), late);  // loaded again under the same handle
    EXPECT_STREQ(qvn::GetModuleFolder(late), "D:\\Later\\bin");
    EXPECT_STREQ(qvn::GetModuleFolder(late), "D:\\Later\\bin");
    FreeLibrary(late);
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(PathTest, ModuleFolderHasNoTrailingBackslashAndFollowsTheHandle)
{
    standin::Host host;
    qvnw::DefineModule("D:\\PDK\\bin\\lib.dll", {});
    qvnw::DefineModule("C:lib2.dll", {});
    const std::string deep = "E:\\" + std::string(2100, 'd') + "\\lib3.dll";
    qvnw::DefineModule(deep, {});
    HMODULE lib = LoadLibraryA("D:\\PDK\\bin\\lib.dll");
    HMODULE bare = LoadLibraryA("C:lib2.dll");
    HMODULE deepLib = LoadLibraryA(deep.c_str());
    ASSERT_NE(lib, nullptr);
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(deepLib, nullptr);
    EXPECT_STREQ(qvn::GetModuleFolder(lib), "D:\\PDK\\bin");
    EXPECT_STREQ(qvn::GetModuleFolder(lib), "D:\\PDK\\bin");
    // A null handle is the host executable, whatever was asked before.
    EXPECT_STREQ(qvn::GetModuleFolder(nullptr), "C:\\QVN\\bin");
    const char* first = qvn::GetModuleFolder(lib);
    EXPECT_STREQ(qvn::GetModuleFolder(bare), "C:lib2.dll");
    EXPECT_STREQ(first, "D:\\PDK\\bin");  // each module's folder has its own storage
    EXPECT_EQ(qvn::GetModuleFolder(lib), first);
    // A path cut at 2046 characters loses its file name, and its last backslash ends it.
    EXPECT_EQ(std::string(qvn::GetModuleFolder(deepLib)), "E:");
    FreeLibrary(lib);
    FreeLibrary(bare);
    FreeLibrary(deepLib);
}
#endif

TEST(FileWatcherTest, CheckAnswersTrueForANewPathAndForANewerFile)
{
    std::string path = ::testing::TempDir() + "watched.txt";
    std::ofstream(path) << "one";
    qvn::CFileWatcher w;
    EXPECT_FALSE(w.HasChanged(true));  // no path yet
    EXPECT_TRUE(w.Check(path.c_str()));
    EXPECT_FALSE(w.Check(path.c_str()));
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::hours(48));
    EXPECT_TRUE(w.Check(path.c_str()));
    EXPECT_FALSE(w.Check(path.c_str()));
    std::remove(path.c_str());
}

}  // namespace
