// COM smart pointers, the reference-counting base, the VARIANT holder, memory streams and
// their helpers, and the readers of host parameter values.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/comptr.h"
#include "qvn/iids.h"
#include "standin.h"
#include "win32/host_control.h"

namespace {

using namespace qvn;

// Two IIDs that differ only in their middle fields. Counted and Owned never answer ITestB, so it
// serves as an interface any query will fail for.
constexpr GUID kIID_ITestA = MakeGuid(0x1D2C3B4A, 0x0001, 0x0002, 0x0102030405060708ull);
constexpr GUID kIID_ITestB = MakeGuid(0x1D2C3B4A, 0x0003, 0x0004, 0x0102030405060708ull);

// An IUnknown with one extra method, so tests can prove a pointer reaches the right object.
struct ITestA : IUnknown {
    virtual int32_t QVN_STDCALL Value() = 0;
};

// An object that only counts: it answers ITestA and IUnknown and records every call.
class Counted : public ITestA {
public:
    explicit Counted(int32_t value = 0) : m_Value(value) {}
    // Every query is counted, including failed ones. A successful query adds a reference, as COM
    // requires, and a failed one sets the output to null.
    HRESULT QVN_STDCALL QueryInterface(REFIID riid, void** out) override
    {
        ++queries;
        if (riid == kIID_ITestA || riid == kIID_IUnknown) {
            *out = static_cast<ITestA*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count only moves and never deletes, so stack objects can be used. Tests read refs
    // directly to see what each smart pointer did.
    ULONG QVN_STDCALL AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG QVN_STDCALL Release() override { return static_cast<ULONG>(--refs); }
    int32_t QVN_STDCALL Value() override { return m_Value; }

    int refs = 0;
    int queries = 0;

private:
    int32_t m_Value;
};

// A heap object on the reference-counting base, as the library's own COM objects are built:
// the base implements the interface's IUnknown slots, so the object has a single table.
class Owned : public CFakeComImpl<Owned, ITestA> {
public:
    explicit Owned(bool* destroyed) : m_Destroyed(destroyed) {}
    // The destructor raises the caller's flag, so a test can see the last Release delete the
    // object.
    ~Owned() override { *m_Destroyed = true; }
    int32_t QVN_STDCALL Value() override { return 7; }

private:
    bool* m_Destroyed;
};
// One IUnknown: the conversion would be ambiguous with a second one.
static_assert(std::is_convertible_v<Owned*, IUnknown*>, "one table, not a second IUnknown");

using TestPtr = KComPtr<ITestA>;
using TestQIPtr = KComQIPtr<ITestA, kIID_ITestA>;

// ---- KComPtr ----

TEST(ComPtrTest, HoldsOneReferenceFromConstructionToDestruction)
{
    Counted object;
    {
        TestPtr p(&object);
        EXPECT_EQ(object.refs, 1);
        EXPECT_EQ(static_cast<ITestA*>(p), &object);
        EXPECT_EQ(p->Value(), 0);
    }
    EXPECT_EQ(object.refs, 0);
    TestPtr empty;
    EXPECT_EQ(static_cast<ITestA*>(empty), nullptr);
}

TEST(ComPtrTest, AssigningTheHeldPointerKeepsTheObjectAlive)
{
    bool destroyed = false;
    auto* object = new Owned(&destroyed);
    TestPtr p(object);
    // Assigning the pointer already held returns it and must not release it first, or the object
    // would be deleted here.
    EXPECT_EQ(p = object, object);
    EXPECT_FALSE(destroyed);
    // Counting starts at zero, so a result of 2 means p still holds exactly one reference.
    EXPECT_EQ(object->AddRef(), 2u);  // still exactly one reference from p
    object->Release();
    // Dropping p's reference, the last one, deletes the heap object.
    p = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST(ComPtrTest, ReassignmentMovesTheReference)
{
    Counted a, b;
    TestPtr p(&a);
    // Reassignment releases the old object and references the new one.
    p = &b;
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 1);
    p = nullptr;
    EXPECT_EQ(b.refs, 0);
}

TEST(ComPtrTest, CopiesHoldTheirOwnReferenceAndMovesHandItOver)
{
    Counted a, b;
    {
        TestPtr p(&a);
        TestPtr copy(p);
        EXPECT_EQ(a.refs, 2);
        // A move hands over the reference without AddRef and leaves the source empty.
        TestPtr moved(std::move(copy));
        EXPECT_EQ(a.refs, 2);
        EXPECT_EQ(static_cast<ITestA*>(copy), nullptr);
        TestPtr other(&b);
        // Copy assignment releases b and adds one reference to a, bringing a from 2 to 3.
        other = p;
        EXPECT_EQ(a.refs, 3);
        EXPECT_EQ(b.refs, 0);
        // other drops its reference to a and takes moved's, so a falls back to 2.
        other = std::move(moved);
        EXPECT_EQ(a.refs, 2);
        auto& self = other;
        // Moving into itself must neither release nor lose the held pointer.
        other = std::move(self);
        EXPECT_EQ(a.refs, 2);
        EXPECT_EQ(static_cast<ITestA*>(other), &a);
        // Three copies add three references: 2 + 3 = 5. The emplaced pointer references b.
        std::vector<TestPtr> many(3, p);
        many.emplace_back(&b);
        EXPECT_EQ(a.refs, 5);
    }
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 0);
}

// The smart pointer's checks go to the debug runtime and never to the host.
#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(ComPtrTest, MisuseIsReportedToTheDebugRuntimeOnly)
{
    standin::Host host;
    TestPtr null;
    // Dereferencing an empty pointer and taking the address of a non-empty one each raise one
    // debug report. The address operator leaves the held object referenced.
    EXPECT_EQ(null.operator->(), nullptr);
    Counted object;
    TestPtr held(&object);
    ITestA** address = &held;
    EXPECT_EQ(*address, &object);
    EXPECT_EQ(object.refs, 1);  // not released

    auto reports = qvnw::DebugReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, L"(m_pIPtr!=NULL)");
    EXPECT_EQ(reports[0].line, 100);
    EXPECT_EQ(reports[0].file, L"..\\common\\public\\utility\\FakeCom");
    EXPECT_EQ(reports[1].text, L"(m_pIPtr==NULL)");
    EXPECT_EQ(reports[1].line, 94);
    // These checks go to the debug runtime, never to the host's assert records.
    EXPECT_TRUE(host.Asserts().empty());
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(ComPtrTest, AnEmptyPointerTakesAnOutArgumentSilently)
{
    standin::Host host;
    Counted object;
    {
        TestQIPtr out;
        // Taking the address of an empty pointer raises no report. The reference added by
        // QueryInterface is adopted and released when the pointer goes out of scope.
        EXPECT_EQ(object.QueryInterface(kIID_ITestA, reinterpret_cast<void**>(&out)), S_OK);
        EXPECT_EQ(object.refs, 1);
    }
    EXPECT_EQ(object.refs, 0);
    EXPECT_TRUE(qvnw::DebugReports().empty());
}
#endif

// ---- KComQIPtr ----

TEST(ComQIPtrTest, AcquiresByQueryAndIsNullWhenTheQueryFails)
{
    Counted object(5);
    {
        // A null source gives a null pointer without any query.
        TestQIPtr none(nullptr);
        EXPECT_EQ(static_cast<ITestA*>(none), nullptr);
        TestQIPtr p(static_cast<IUnknown*>(&object));
        EXPECT_EQ(object.queries, 1);
        EXPECT_EQ(object.refs, 1);
        EXPECT_EQ(p->Value(), 5);
        // A failed query leaves the pointer null and adds no reference.
        KComQIPtr<ITestA, kIID_ITestB> lacking(static_cast<IUnknown*>(&object));
        EXPECT_EQ(static_cast<ITestA*>(lacking), nullptr);
        EXPECT_EQ(object.refs, 1);
    }
    EXPECT_EQ(object.refs, 0);
}

TEST(ComQIPtrTest, AssignmentQueriesOnlyForAnotherSource)
{
    Counted a, b;
    TestQIPtr p(static_cast<IUnknown*>(&a));
    // Assigning the same source again neither queries nor changes the count.
    p = static_cast<IUnknown*>(&a);
    EXPECT_EQ(a.queries, 1);
    EXPECT_EQ(a.refs, 1);
    EXPECT_EQ(p = static_cast<IUnknown*>(&b), &b);
    EXPECT_EQ(b.queries, 1);
    EXPECT_EQ(b.refs, 1);
    EXPECT_EQ(a.refs, 0);
    p = static_cast<IUnknown*>(nullptr);
    EXPECT_EQ(b.refs, 0);
    EXPECT_EQ(static_cast<ITestA*>(p), nullptr);

    ITestA* field = &a;
    a.AddRef();
    // The old pointer is released first, so a failed query leaves the field null and a without a
    // reference.
    EXPECT_EQ(ComQIPtrAssign(&field, static_cast<IUnknown*>(&b), kIID_ITestB), nullptr);
    EXPECT_EQ(a.refs, 0);  // the old pointer is released even when the query fails
    // With no field to assign, the call returns null and leaves b with no reference.
    EXPECT_EQ(ComQIPtrAssign<ITestA>(nullptr, &b, kIID_ITestA), nullptr);
    EXPECT_EQ(b.refs, 0);
}

// ---- CFakeComImpl ----

TEST(FakeComImplTest, CountsFromZeroAndDeletesOnTheLastRelease)
{
    bool destroyed = false;
    auto* object = new Owned(&destroyed);
    // Trace: AddRef gives 1, the successful query gives 2, and the two Releases return 1 and then
    // 0. The second of those deletes the object.
    EXPECT_EQ(object->AddRef(), 1u);
    void* out = nullptr;
    EXPECT_EQ(object->QueryInterface(kIID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, static_cast<IUnknown*>(static_cast<ITestA*>(object)));
    // The base answers only IUnknown. The derived interface is refused and the output is set to
    // null.
    EXPECT_EQ(object->QueryInterface(kIID_ITestA, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // A null output is refused with E_POINTER before anything is returned.
    EXPECT_EQ(object->QueryInterface(kIID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(FakeComImplTest, SmartPointersManageTheObjectsLifetime)
{
    bool destroyed = false;
    {
        // The smart pointer takes the first reference of the new object. Its copy takes the
        // second, and both releases at scope end delete it.
        TestPtr p(new Owned(&destroyed));
        TestPtr second = p;
        EXPECT_EQ(second->Value(), 7);
    }
    EXPECT_TRUE(destroyed);
}

// ---- KVariantWrapper and the automation functions ----

TEST(VariantTest, TextBecomesABstrOfTheSameCharacters)
{
    KVariantWrapper empty;
    EXPECT_EQ(empty.Value().vt, VT_EMPTY);

    KVariantWrapper v("GHz option");
    ASSERT_EQ(v.Value().vt, VT_BSTR);
    EXPECT_STREQ(v.Value().bstrVal, L"GHz option");
    // The length counts the ten characters, with no terminator.
    EXPECT_EQ(SysStringLen(v.Value().bstrVal), 10u);

    v = "other";  // the first BSTR is freed
    EXPECT_STREQ(v.Value().bstrVal, L"other");
    // A null text still yields VT_BSTR, but with a null string.
    v = static_cast<const char*>(nullptr);
    EXPECT_EQ(v.Value().vt, VT_BSTR);
    EXPECT_EQ(v.Value().bstrVal, nullptr);

    // An empty text yields a real zero-length BSTR, not a null one.
    KVariantWrapper blank("");
    ASSERT_EQ(blank.Value().vt, VT_BSTR);
    ASSERT_NE(blank.Value().bstrVal, nullptr);
    EXPECT_EQ(SysStringLen(blank.Value().bstrVal), 0u);
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(VariantTest, AnAllocationFailureGivesAnOutOfMemoryError)
{
    // A limit of 0 makes the very next allocation fail, and -1 turns failures off. The variant
    // then holds VT_ERROR with E_OUTOFMEMORY in place of a string.
    qvnw::FailComAllocAfter(0);
    KVariantWrapper v("text");
    qvnw::FailComAllocAfter(-1);
    EXPECT_EQ(v.Value().vt, VT_ERROR);
    EXPECT_EQ(v.Value().scode, E_OUTOFMEMORY);
    // After an allocation failure, a later assignment builds a string again.
    v = "again";
    EXPECT_EQ(v.Value().vt, VT_BSTR);
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(VariantTest, AFailedClearIsReportedToTheDebugRuntime)
{
    standin::Host host;
    KVariantWrapper v;
    // With a type VariantClear cannot handle, the clear before the assignment fails. The new
    // string is stored anyway, and the failure goes to the debug runtime.
    v.Address()->vt = 0x0FFF;  // no such type
    v = "text";
    EXPECT_STREQ(v.Value().bstrVal, L"text");
    auto reports = qvnw::DebugReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, L"(SUCCEEDED(hr))");
    EXPECT_EQ(reports[0].line, 610);
    EXPECT_TRUE(host.Asserts().empty());
}
#endif

TEST(VariantTest, ClearingReleasesWhatTheVariantOwns)
{
    Counted object;
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    v.vt = VT_UNKNOWN;
    v.punkVal = &object;
    object.AddRef();
    // Clearing a VT_UNKNOWN releases the reference the variant owned and leaves it VT_EMPTY.
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(object.refs, 0);
    EXPECT_EQ(v.vt, VT_EMPTY);

    v.vt = VT_R8;
    v.dblVal = 2.5;
    EXPECT_EQ(VariantClear(&v), S_OK);
    v.vt = VT_BYREF | VT_UNKNOWN;  // a reference owns nothing
    v.byref = &object;
    // A by-reference variant owns nothing, so clearing it leaves the object's count at 0.
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(object.refs, 0);
    v.vt = 0x0FFF;
    // An unknown type is refused and left in place.
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    EXPECT_EQ(v.vt, 0x0FFF);
#ifndef _WIN32  // the project's layer refuses a null variant; Wine's reads through it
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
#endif
    // Both functions accept null, returning null or doing nothing.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    SysFreeString(nullptr);
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST(TaskMemoryTest, AllocatesAndFailsOnRequest)
{
    void* block = CoTaskMemAlloc(40);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, 40);
    CoTaskMemFree(block);
    // A limit of 1 lets one allocation through and fails the next. Later allocations succeed
    // again, so the failure happens only once.
    qvnw::FailComAllocAfter(1);
    void* first = CoTaskMemAlloc(8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(CoTaskMemAlloc(8), nullptr);
    void* later = CoTaskMemAlloc(8);
    EXPECT_NE(later, nullptr);
    CoTaskMemFree(first);
    CoTaskMemFree(later);
    CoTaskMemFree(nullptr);
}
#endif

// ---- Memory streams ----

class StreamTest : public ::testing::Test {
protected:
    // Created with delete-on-release, so the stream frees its memory when m_Stream lets go.
    void SetUp() override { ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &m_Stream), S_OK); }

    void Write(const std::string& bytes)
    {
        ULONG written = 0;
        ASSERT_EQ(m_Stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
        ASSERT_EQ(written, bytes.size());
    }
    std::string ReadAll(IStream* stream)
    {
        // ReadAll sizes its buffer from the stream, trims it to what Read returned, and leaves the
        // position at the end.
        SeekStreamTo(stream, 0);
        std::string out(static_cast<size_t>(GetStreamSize(stream)), '\0');
        ULONG read = 0;
        stream->Read(out.data(), static_cast<ULONG>(out.size()), &read);
        out.resize(read);
        return out;
    }

    KComPtr<IStream> m_Stream;
};

TEST_F(StreamTest, SizeAndPositionHelpers)
{
    Write("0123456789");
    EXPECT_EQ(GetStreamPos(m_Stream), 10u);
    // Trace: ten bytes written leave the position at 10. Seeking to 4, then asking for the size,
    // keeps it at 4, and the next two bytes read are "45".
    SeekStreamTo(m_Stream, 4);
    EXPECT_EQ(GetStreamSize(m_Stream), 10u);
    EXPECT_EQ(GetStreamPos(m_Stream), 4u);  // the size leaves the position where it was
    char c[3] = {};
    ULONG read = 0;
    EXPECT_EQ(m_Stream->Read(c, 2, &read), S_OK);
    EXPECT_EQ(std::string(c), "45");
    SeekStreamEnd(m_Stream);
    EXPECT_EQ(GetStreamPos(m_Stream), 10u);
    // Reading at the end succeeds but returns zero bytes.
    EXPECT_EQ(m_Stream->Read(c, 2, &read), S_OK);
    EXPECT_EQ(read, 0u);

    LARGE_INTEGER back;
    // From position 10, moving back 11 would land at -1. The seek is refused and the position
    // stays at 10.
    back.QuadPart = -11;
    EXPECT_EQ(m_Stream->Seek(back, STREAM_SEEK_CUR, nullptr), STG_E_SEEKERROR);
    EXPECT_EQ(GetStreamPos(m_Stream), 10u);
    back.QuadPart = 0;
    // The seek origin 7 is not one of the three valid origins, so it is refused.
    EXPECT_EQ(m_Stream->Seek(back, 7, nullptr), STG_E_SEEKERROR);
}

TEST_F(StreamTest, GrowsAndShowsItsBytesThroughTheHGlobalView)
{
    std::string big(100000, '\0');
    // Each byte is the low bits of i*7. This fills 100000 bytes with a pattern that forces the
    // stream to grow.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    Write("head");
    Write(big);
    HGLOBAL memory = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(m_Stream, &memory), S_OK);
    {
        KHGlobalView view(m_Stream);
        ASSERT_NE(view.GetData(), nullptr);
        EXPECT_EQ(std::memcmp(view.GetData(), "head", 4), 0);
        EXPECT_EQ(std::memcmp(static_cast<char*>(view.GetData()) + 4, big.data(), big.size()), 0);
        GlobalLock(memory);
        // The view's lock keeps the lock count above zero, so this unlock reports the memory as
        // still locked.
        EXPECT_TRUE(GlobalUnlock(memory));  // the view still holds its lock
    }
    GlobalLock(memory);
    EXPECT_FALSE(GlobalUnlock(memory));  // the view unlocked on its way out

    STATSTG stat;
    ASSERT_EQ(m_Stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
    // The four header bytes plus the 100000 pattern bytes give 100004.
    EXPECT_EQ(stat.cbSize.QuadPart, 100004u);
    EXPECT_EQ(stat.pwcsName, nullptr);

    ULARGE_INTEGER size;
    size.QuadPart = 2;
    // Shrinking to 2 drops everything past "he". Growing back to 4 then differs by platform in
    // what the new bytes hold.
    ASSERT_EQ(m_Stream->SetSize(size), S_OK);
    EXPECT_EQ(ReadAll(m_Stream), "he");
    size.QuadPart = 4;
    ASSERT_EQ(m_Stream->SetSize(size), S_OK);
#ifdef _WIN32  // Windows leaves the grown bytes as they were; the project's layer zeroes them
    EXPECT_EQ(ReadAll(m_Stream).substr(0, 2), "he");
#else
    EXPECT_EQ(ReadAll(m_Stream), std::string("he\0\0", 4));
#endif
}

TEST_F(StreamTest, ViewsOfNoStreamOrAnEmptyOneHoldNoData)
{
    // A view of no stream, and a view of a stream that has no bytes, both give null data.
    KHGlobalView none(nullptr);
    EXPECT_EQ(none.GetData(), nullptr);
    KHGlobalView empty(m_Stream);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(GetHGlobalFromStream(nullptr, nullptr), E_INVALIDARG);
}

TEST_F(StreamTest, CopyToAndClone)
{
    Write("abcdef");
    KComPtr<IStream> target;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &target), S_OK);
    SeekStreamTo(m_Stream, 2);
    ULARGE_INTEGER count, read, written;
    count.QuadPart = 100;
    // Copying starts at position 2, so of the 100 bytes asked for only the 4 remaining are read
    // and written.
    ASSERT_EQ(m_Stream->CopyTo(target, count, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 4u);
    EXPECT_EQ(written.QuadPart, 4u);
    EXPECT_EQ(ReadAll(target), "cdef");

    KComPtr<IStream> clone;
    ASSERT_EQ(m_Stream->Clone(&clone), S_OK);
    // The clone shares the memory, so releasing the original stream leaves its bytes readable.
    m_Stream = nullptr;  // the clone keeps the memory
    EXPECT_EQ(ReadAll(clone), "abcdef");

    void* out = nullptr;
    EXPECT_EQ(clone->QueryInterface(kIID_ISequentialStream, &out), S_OK);
    // The successful query added a reference, which this releases.
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(clone->QueryInterface(kIID_IStorage, &out), E_NOINTERFACE);
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(StreamTest, AFailedGrowthWritesNothing)
{
    Write("abc");
    std::string big(5000, 'x');
    // A failed growth returns STG_E_MEDIUMFULL, sets the written count to 0 over its preset 99,
    // and leaves the existing bytes unchanged.
    qvnw::FailComAllocAfter(0);
    ULONG written = 99;
    EXPECT_EQ(m_Stream->Write(big.data(), static_cast<ULONG>(big.size()), &written), STG_E_MEDIUMFULL);
    qvnw::FailComAllocAfter(-1);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(ReadAll(m_Stream), "abc");

    qvnw::FailComAllocAfter(0);
    // The non-null preset shows that a failed creation sets the output to null.
    IStream* none = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &none), E_OUTOFMEMORY);
    qvnw::FailComAllocAfter(-1);
    EXPECT_EQ(none, nullptr);
}
#endif

TEST(HGlobalTest, MemoryKeptAfterItsStreamIsFreedByItsOwner)
{
    IStream* stream = nullptr;
    // Created without delete-on-release, so the memory outlives the stream's Release.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, &stream), S_OK);
    ULONG written = 0;
    stream->Write("kept", 4, &written);
    HGLOBAL memory = nullptr;
    GetHGlobalFromStream(stream, &memory);
    stream->Release();

    IStream* again = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(memory, TRUE, &again), S_OK);
    char text[5] = {};
    ULONG read = 0;
    again->Read(text, 4, &read);
    EXPECT_STREQ(text, "kept");
    // This stream was created with delete-on-release, so its Release frees the memory. After that,
    // locking fails and GlobalFree hands back the handle, as Win32 does on failure.
    again->Release();  // frees the memory with it
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GlobalFree(memory), memory);

    IStream* other = nullptr;
#ifndef _WIN32  // the project's layer refuses freed memory; Windows' does not check
    EXPECT_EQ(CreateStreamOnHGlobal(memory, TRUE, &other), E_INVALIDARG);
#endif
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, &other), S_OK);
    GetHGlobalFromStream(other, &memory);
    other->Release();
    // The memory of a stream without delete-on-release is still live after Release, so freeing it
    // succeeds and returns null.
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

// ---- Storage streams ----

// A storage that records CreateStream and answers nothing else.
class RecordingStorage : public IStorage {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // Fixed counts: this stack object is never deleted through Release.
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL CreateStream(const OLECHAR* name, DWORD mode, DWORD r1, DWORD r2, IStream** out) override
    {
        this->name = name;
        this->mode = mode;
        // The two reserved words are combined into one field, starting from 99, so a recorded 0
        // shows both were passed as zero.
        reserved = r1 | r2;
        this->out = out;
        return answer;
    }
    HRESULT QVN_STDCALL OpenStream(const OLECHAR*, void*, DWORD, DWORD, IStream**) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage**) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage**) override
    {
        return E_NOTIMPL;
    }
    HRESULT QVN_STDCALL CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Revert() override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL DestroyElement(const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override
    {
        return E_NOTIMPL;
    }
    HRESULT QVN_STDCALL SetClass(REFCLSID) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }

    std::wstring name;
    DWORD mode = 0;
    DWORD reserved = 99;
    IStream** out = nullptr;
    HRESULT answer = S_OK;
};

TEST(StorageStreamTest, CreatesAnExclusiveReadWriteStreamByItsWideName)
{
    RecordingStorage storage;
    IStream* out = nullptr;
    EXPECT_EQ(CreateStorageStream(&storage, "Key Stream", &out), S_OK);
    EXPECT_EQ(storage.name, L"Key Stream");
    // The mode value is the exclusive read-write create mode the test name refers to.
    EXPECT_EQ(storage.mode, 0x1012u);
    EXPECT_EQ(storage.reserved, 0u);
    EXPECT_EQ(storage.out, &out);

    storage.answer = STG_E_FILEALREADYEXISTS;
    // The storage's failure is passed back unchanged.
    EXPECT_EQ(CreateStorageStream(&storage, "again", &out), STG_E_FILEALREADYEXISTS);
    storage.name.clear();
    // A null name or a null storage is refused before CreateStream is called, so the cleared name
    // stays empty.
    EXPECT_EQ(CreateStorageStream(&storage, nullptr, &out), E_INVALIDARG);
    EXPECT_EQ(CreateStorageStream(nullptr, "name", &out), E_INVALIDARG);
    EXPECT_TRUE(storage.name.empty());
}

// ---- Readers of host parameters ----

// A parameter that records the point it is read at and answers from fixed values, or leaves
// every output untouched.
class RecordingParam : public IKParameterData {
public:
    HRESULT QVN_STDCALL QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG QVN_STDCALL AddRef() override { return 2; }
    ULONG QVN_STDCALL Release() override { return 1; }
    HRESULT QVN_STDCALL GetUnitType(int32_t*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetType(int32_t*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetName(const wchar_t**) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetNumbRows(int32_t* out) override
    {
        // Outputs are written only while answers is set. A failed read leaves the caller's preset
        // value in place, which is what the readers return.
        if (answers) *out = 12;
        return answers ? S_OK : E_FAIL;
    }
    HRESULT QVN_STDCALL GetNumbCols(int32_t*) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetReal(const KSweepIndex& at, double* out) override
    {
        seen = at;
        if (answers) *out = 1.5 + at.i;
        return answers ? S_OK : E_FAIL;
    }
    HRESULT QVN_STDCALL GetCmplx(const KSweepIndex& at, complex* out) override
    {
        seen = at;
        if (answers) *out = complex(1.0, -2.0);
        return answers ? S_OK : E_FAIL;
    }
    HRESULT QVN_STDCALL GetInt(const KSweepIndex& at, int32_t* out) override
    {
        seen = at;
        if (answers) *out = 40 + at.i;
        return answers ? S_OK : E_FAIL;
    }
    HRESULT QVN_STDCALL GetString(const wchar_t**) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL GetModelData(IKEnumParamData**) override { return E_NOTIMPL; }
    HRESULT QVN_STDCALL IsChanged() override { return S_FALSE; }
    HRESULT QVN_STDCALL SetString(const wchar_t*) override { return E_NOTIMPL; }

    bool answers = true;
    // Preset to -1, so a test can see which point the last read asked for.
    KSweepIndex seen{-1, -1};
};

TEST(ParamReaderTest, ReadsTheElementIndexAlongTheFirstCoordinateOfThePoint)
{
    RecordingParam p;
    const KSweepIndex point(3, 8);
    EXPECT_EQ(GetParamVectorLength(&p), 12);
    // Reading element 2 at point (3,8) asks for (2,3): the element goes first and the point's
    // first coordinate second. It returns 1.5 + 2 = 3.5.
    EXPECT_EQ(GetParamRealAt(&p, point, 2), 3.5);
    EXPECT_EQ(p.seen.i, 2);
    EXPECT_EQ(p.seen.j, 3);
    // Reading by index alone asks for (4,0) and returns 1.5 + 4 = 5.5.
    EXPECT_EQ(GetParamRealAtIndex(&p, 4), 5.5);
    EXPECT_EQ(p.seen.i, 4);
    EXPECT_EQ(p.seen.j, 0);
    // Element 1 gives 40 + 1 = 41, again read at the point's first coordinate, 3.
    EXPECT_EQ(GetParamIntAt(&p, point, 1), 41);
    EXPECT_EQ(p.seen.j, 3);
    complex c = GetParamCmplxAt(&p, point, 0);
    EXPECT_EQ(c.real(), 1.0);
    EXPECT_EQ(c.imag(), -2.0);
    EXPECT_EQ(p.seen.i, 0);
    EXPECT_EQ(p.seen.j, 3);

    p.answers = false;  // a failed read leaves the preset results
    // Each reader presets its result to zero, so a failed read returns 0 or 0+0i.
    EXPECT_EQ(GetParamVectorLength(&p), 0);
    EXPECT_EQ(GetParamRealAt(&p, point, 2), 0.0);
    EXPECT_EQ(GetParamRealAtIndex(&p, 2), 0.0);
    EXPECT_EQ(GetParamIntAt(&p, point, 2), 0);
    c = GetParamCmplxAt(&p, point, 2);
    EXPECT_EQ(c.real(), 0.0);
    EXPECT_EQ(c.imag(), 0.0);
}

TEST(ParamReaderTest, UnsetMarkers)
{
    // Only the largest finite double marks a value as unset. Infinity, NaN, the most negative
    // double and zero do not.
    const std::pair<double, bool> reals[] = {{1.7976931348623157e308, true},
                                             {std::numeric_limits<double>::infinity(), false},
                                             {std::numeric_limits<double>::quiet_NaN(), false},
                                             {-1.7976931348623157e308, false},
                                             {0.0, false}};
    for (auto [value, unset] : reals) EXPECT_EQ(IsUnsetReal(value), unset) << value;
    // Only the largest int marks an int as unset. The smallest is written as -2147483647 - 1 so
    // the expression stays an int.
    const std::pair<int, bool> ints[] = {{2147483647, true}, {-2147483647 - 1, false}, {0, false}};
    for (auto [value, unset] : ints) EXPECT_EQ(IsUnsetInt(value), unset) << value;
}

}  // namespace
