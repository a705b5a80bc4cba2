// The in-memory storage: streams and storages created, opened, copied, renamed, destroyed
// and described, ordered by name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/comptr.h"
#include "foundation/memstorage.h"
#include "qvn/iids.h"
#include "standin.h"

namespace {

using qvn::CMemStorage;
using qvn::KComPtr;

// Create or replace, exclusive sharing, read and write, used for every element created here.
constexpr DWORD kMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Rewinds first, then reads 64-byte chunks until a read fails or returns nothing. It returns the
// whole content wherever the stream stood, and leaves the stream at its end.
std::string ReadAll(IStream* stream)
{
    qvn::RewindStream(stream);
    std::string bytes;
    char buffer[64];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) bytes.append(buffer, got);
    return bytes;
}

// Writes the text without its terminator at the current position; the result is ignored.
void Write(IStream* stream, const char* text) { stream->Write(text, static_cast<ULONG>(std::strlen(text)), nullptr); }

class MemStorageTest : public ::testing::Test {
protected:
    // Every test starts from a fresh storage named root; a failed creation stops the test.
    void SetUp() override { ASSERT_EQ(qvn::CreateMemStorage("root", &m_Root), S_OK); }
    standin::Host m_Host;
    KComPtr<IStorage> m_Root;
};

TEST_F(MemStorageTest, CreatingAnExistingStreamEmptiesAndReusesIt)
{
    KComPtr<IStream> first, second, opened;
    ASSERT_EQ(m_Root->CreateStream(L"k", kMode, 0, 0, &first), S_OK);
    Write(first, "abc");
    // Creating an existing name hands back the same stream, emptied and at position 0, so the
    // bytes written through first are gone.
    ASSERT_EQ(m_Root->CreateStream(L"k", kMode, 0, 0, &second), S_OK);
    EXPECT_EQ(static_cast<IStream*>(first), static_cast<IStream*>(second));
    EXPECT_EQ(qvn::GetStreamSize(second), 0u);
    EXPECT_EQ(qvn::GetStreamPos(second), 0u);
    Write(second, "xy");
    ASSERT_EQ(m_Root->OpenStream(L"k", nullptr, 0, 0, &opened), S_OK);
    EXPECT_EQ(qvn::GetStreamPos(opened), 0u);  // opening rewinds
    EXPECT_EQ(ReadAll(opened), "xy");
}

TEST_F(MemStorageTest, StreamsAndStoragesAreFoundOnlyAsWhatTheyAre)
{
    KComPtr<IStream> stream;
    KComPtr<IStorage> child, again, wrong;
    ASSERT_EQ(m_Root->CreateStream(L"s", kMode, 0, 0, &stream), S_OK);
    ASSERT_EQ(m_Root->CreateStorage(L"d", kMode, 0, 0, &child), S_OK);
    KComPtr<IStream> inner;
    ASSERT_EQ(child->CreateStream(L"inner", kMode, 0, 0, &inner), S_OK);

    // Non-null markers show that a failed open writes null to the out pointer.
    IStream* missing = reinterpret_cast<IStream*>(1);
    // A storage name asked for as a stream is not found, and the reverse also holds.
    EXPECT_EQ(m_Root->OpenStream(L"d", nullptr, 0, 0, &missing), STG_E_FILENOTFOUND);
    EXPECT_EQ(missing, nullptr);
    IStorage* notStorage = reinterpret_cast<IStorage*>(1);
    EXPECT_EQ(m_Root->OpenStorage(L"s", nullptr, 0, nullptr, 0, &notStorage), STG_E_FILENOTFOUND);
    EXPECT_EQ(notStorage, nullptr);

    // Creating an existing storage name returns the same child with its content kept.
    ASSERT_EQ(m_Root->CreateStorage(L"d", kMode, 0, 0, &again), S_OK);  // the existing child
    EXPECT_EQ(static_cast<IStorage*>(again), static_cast<IStorage*>(child));
    KComPtr<IStream> found;
    EXPECT_EQ(again->OpenStream(L"inner", nullptr, 0, 0, &found), S_OK);
}

TEST_F(MemStorageTest, DestroyAndRenameWorkByName)
{
    KComPtr<IStream> a, b;
    ASSERT_EQ(m_Root->CreateStream(L"a", kMode, 0, 0, &a), S_OK);
    ASSERT_EQ(m_Root->CreateStream(L"b", kMode, 0, 0, &b), S_OK);
    Write(a, "from a");
    Write(b, "from b");
    // Renaming to the same name succeeds; renaming onto an existing name replaces that element.
    EXPECT_EQ(m_Root->RenameElement(L"a", L"a"), S_OK);
    EXPECT_EQ(m_Root->RenameElement(L"missing", L"x"), STG_E_FILENOTFOUND);
    EXPECT_EQ(m_Root->RenameElement(L"a", L"b"), S_OK);  // replaces b
    KComPtr<IStream> renamed;
    ASSERT_EQ(m_Root->OpenStream(L"b", nullptr, 0, 0, &renamed), S_OK);
    EXPECT_EQ(ReadAll(renamed), "from a");
    IStream* gone = nullptr;
    EXPECT_EQ(m_Root->OpenStream(L"a", nullptr, 0, 0, &gone), STG_E_FILENOTFOUND);

    EXPECT_EQ(m_Root->DestroyElement(L"nothing"), STG_E_FILENOTFOUND);
    EXPECT_EQ(m_Root->DestroyElement(L"b"), S_OK);
    EXPECT_EQ(m_Root->OpenStream(L"b", nullptr, 0, 0, &gone), STG_E_FILENOTFOUND);
}

TEST_F(MemStorageTest, StatGivesTheNameUnlessAskedNotTo)
{
    STATSTG stat;
    // With no-name the name is null; by default it is a copy that the caller frees with
    // CoTaskMemFree. A storage reports size 0.
    ASSERT_EQ(m_Root->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STORAGE));
    ASSERT_EQ(m_Root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    ASSERT_NE(stat.pwcsName, nullptr);
    EXPECT_STREQ(stat.pwcsName, L"root");
    EXPECT_EQ(stat.cbSize.QuadPart, 0u);
    CoTaskMemFree(stat.pwcsName);
}

TEST_F(MemStorageTest, CopyReproducesTheTreeAndKeepsTheSourcePosition)
{
    KComPtr<IStream> s;
    KComPtr<IStorage> child;
    ASSERT_EQ(m_Root->CreateStream(L"zeta", kMode, 0, 0, &s), S_OK);
    Write(s, "payload");
    // The position is moved before the copy to show that CopyTo restores it.
    qvn::SeekStreamTo(s, 3);
    ASSERT_EQ(m_Root->CreateStorage(L"alpha", kMode, 0, 0, &child), S_OK);
    KComPtr<IStream> nested;
    ASSERT_EQ(child->CreateStream(L"n", kMode, 0, 0, &nested), S_OK);
    Write(nested, "deep");

    KComPtr<IStorage> copy;
    ASSERT_EQ(qvn::CreateMemStorage(L"copy", &copy), S_OK);
    ASSERT_EQ(m_Root->CopyTo(0, nullptr, nullptr, copy), S_OK);
    EXPECT_EQ(qvn::GetStreamPos(s), 3u);
    KComPtr<IStream> copied, deep;
    KComPtr<IStorage> copiedChild;
    ASSERT_EQ(copy->OpenStream(L"zeta", nullptr, 0, 0, &copied), S_OK);
    EXPECT_EQ(ReadAll(copied), "payload");
    ASSERT_EQ(copy->OpenStorage(L"alpha", nullptr, 0, nullptr, 0, &copiedChild), S_OK);
    ASSERT_EQ(copiedChild->OpenStream(L"n", nullptr, 0, 0, &deep), S_OK);
    EXPECT_EQ(ReadAll(deep), "deep");

    // The element statistics run in name order.
    auto* storage = static_cast<CMemStorage*>(static_cast<IStorage*>(copy));
    int32_t count = 0;
    STATSTG* stats = nullptr;
    ASSERT_EQ(storage->GetElementStats(&count, &stats), S_OK);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(stats[0].pwcsName, L"alpha");
    EXPECT_EQ(stats[0].type, static_cast<DWORD>(STGTY_STORAGE));
    EXPECT_STREQ(stats[1].pwcsName, L"zeta");
    EXPECT_EQ(stats[1].type, static_cast<DWORD>(STGTY_STREAM));
    EXPECT_EQ(stats[1].cbSize.QuadPart, 7u);
    for (int32_t k = 0; k < count; ++k) CoTaskMemFree(stats[k].pwcsName);
    delete[] stats;
}

TEST_F(MemStorageTest, CopyOntoItselfChangesNothing)
{
    KComPtr<IStream> s, nested;
    KComPtr<IStorage> child;
    ASSERT_EQ(m_Root->CreateStream(L"zeta", kMode, 0, 0, &s), S_OK);
    Write(s, "payload");
    qvn::SeekStreamTo(s, 3);
    ASSERT_EQ(m_Root->CreateStorage(L"alpha", kMode, 0, 0, &child), S_OK);
    ASSERT_EQ(child->CreateStream(L"n", kMode, 0, 0, &nested), S_OK);
    Write(nested, "deep");

    // Copying or loading a storage onto itself returns S_OK and changes no content, position or
    // element count.
    EXPECT_EQ(m_Root->CopyTo(0, nullptr, nullptr, m_Root), S_OK);
    EXPECT_EQ(child->CopyTo(0, nullptr, nullptr, child), S_OK);
    auto* storage = static_cast<CMemStorage*>(static_cast<IStorage*>(m_Root));
    EXPECT_EQ(storage->LoadFrom(m_Root), S_OK);
    EXPECT_EQ(storage->SaveTo(m_Root, 0), S_OK);

    EXPECT_EQ(qvn::GetStreamPos(s), 3u);
    EXPECT_EQ(ReadAll(s), "payload");
    EXPECT_EQ(ReadAll(nested), "deep");
    int32_t count = 0;
    STATSTG* stats = nullptr;
    ASSERT_EQ(storage->GetElementStats(&count, &stats), S_OK);
    EXPECT_EQ(count, 2);  // nothing added
    for (int32_t k = 0; k < count; ++k) CoTaskMemFree(stats[k].pwcsName);
    delete[] stats;
}

TEST_F(MemStorageTest, CopyIntoItsOwnChildIsRefused)
{
    KComPtr<IStream> s;
    KComPtr<IStorage> child, grandChild;
    ASSERT_EQ(m_Root->CreateStream(L"zeta", kMode, 0, 0, &s), S_OK);
    Write(s, "payload");
    ASSERT_EQ(m_Root->CreateStorage(L"alpha", kMode, 0, 0, &child), S_OK);
    ASSERT_EQ(child->CreateStorage(L"beta", kMode, 0, 0, &grandChild), S_OK);
    // The copy would hold the tree that it is copying into.
    EXPECT_EQ(m_Root->CopyTo(0, nullptr, nullptr, child), STG_E_ACCESSDENIED);
    // A grandchild is refused too, and nothing is written into the child.
    EXPECT_EQ(m_Root->CopyTo(0, nullptr, nullptr, grandChild), STG_E_ACCESSDENIED);
    IStream* none = nullptr;
    EXPECT_EQ(child->OpenStream(L"zeta", nullptr, 0, 0, &none), STG_E_FILENOTFOUND);
    // The other way round is an ordinary copy.
    EXPECT_EQ(grandChild->CopyTo(0, nullptr, nullptr, m_Root), S_OK);
    // Copying the grandchild into root leaves root's stream intact.
    EXPECT_EQ(ReadAll(s), "payload");
}

TEST_F(MemStorageTest, OperationsAKeyDoesNotNeedAreNotImplemented)
{
    // Each returns E_NOTIMPL even with null arguments.
    EXPECT_EQ(m_Root->EnumElements(0, nullptr, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(m_Root->Commit(0), E_NOTIMPL);
    EXPECT_EQ(m_Root->Revert(), E_NOTIMPL);
    EXPECT_EQ(m_Root->MoveElementTo(L"a", nullptr, L"b", 0), E_NOTIMPL);
    EXPECT_EQ(m_Root->SetElementTimes(L"a", nullptr, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(m_Root->SetClass(qvn::kIID_IStorage), E_NOTIMPL);
    EXPECT_EQ(m_Root->SetStateBits(0, 0), E_NOTIMPL);
}

TEST_F(MemStorageTest, QueryAnswersStorageAndUnknownOnly)
{
    void* out = nullptr;
    // Only IUnknown and IStorage are answered; for others the out pointer is set to null.
    EXPECT_EQ(m_Root->QueryInterface(qvn::kIID_IStream, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(m_Root->QueryInterface(qvn::kIID_IUnknown, &out), S_OK);
    // The IUnknown answer is the IStorage pointer with a reference added, released at once.
    EXPECT_EQ(out, static_cast<void*>(static_cast<IStorage*>(m_Root)));
    static_cast<IUnknown*>(out)->Release();
    // A null out pointer returns E_POINTER and records one failed check that names the parameter.
    EXPECT_EQ(m_Root->QueryInterface(qvn::kIID_IStorage, nullptr), E_POINTER);
    ASSERT_EQ(m_Host.Asserts().size(), 1u);
    EXPECT_EQ(m_Host.Asserts()[0].text, "ppvObject");
    EXPECT_EQ(m_Host.Asserts()[0].line, 27);
}

}  // namespace
