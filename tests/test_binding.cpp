// Binding of the element-factory library, seen from the stand-in host.
#include "probe_fixture.h"

#include <string>

namespace {

// Caption expected on the box raised when a single function of the library cannot be bound; a
// library that fails to load is reported under a different caption.
const std::string kBindCaption = "Kestrune-Binding to ele_fact.dll";

#ifndef _WIN32
// Counts the recorded message boxes whose text matches exactly, so a test can follow one failure's
// boxes while the recorded list keeps growing across calls.
int CountBoxes(const std::string& text)
{
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& b : qvnw::MessageBoxes()) n += b.text == text;
    return n;
}
#endif

using BindingTest = ProbeTest;

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(BindingTest, RecordAttachesAtLoadAndIsRemovedAtUnload)
{
    LoadProbe();
    ASSERT_EQ(m_Host.Catalogue().size(), 1u);
    EXPECT_EQ(m_Host.Catalogue()[0], m_Api->probeRecord);
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
    EXPECT_EQ(m_Host.CallCounts()["QVN_AttachEleRecord"], 1);
    UnloadProbe();
    EXPECT_TRUE(m_Host.Catalogue().empty());
    // Two events are expected, the attach at load and the detach at unload; the assertion stops
    // the test before index 1 is read if there are fewer.
    ASSERT_EQ(m_Host.CatalogueEvents().size(), 2u);
    EXPECT_FALSE(m_Host.CatalogueEvents()[1].attached);
    EXPECT_EQ(m_Host.CatalogueEvents()[1].name, L"PROBE");
}
#endif

TEST_F(BindingTest, LibraryLoadsAndUnloadsRepeatedly)
{
    for (int round = 0; round < 3; ++round) {
        LoadProbe();
        // Streaming the round number names the failing cycle in the failure message.
        EXPECT_EQ(m_Host.Catalogue().size(), 1u) << round;
        UnloadProbe();
        EXPECT_TRUE(m_Host.Catalogue().empty()) << round;
    }
    // Counts are kept across rounds, so three cycles give three attaches and three removals; a
    // round that re-attached without removing would leave the catalogue non-empty.
    EXPECT_EQ(m_Host.CallCounts()["QVN_AttachEleRecord"], 3);
    EXPECT_EQ(m_Host.CallCounts()["QVN_RemoveEleRecord"], 3);
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(BindingTest, DecoratedNamesBindWithoutABox)
{
    // Every record function is offered only under its decorated name, so binding must find each
    // one through that form without showing a box.
    for (const auto& f : standin::kRecordFunctions) m_Host.OfferRecordFunction(f.name, standin::Offer::Decorated);
    LoadProbe();
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
    EXPECT_EQ(m_Host.Catalogue().size(), 1u);
    // The arguments carry no meaning here; the check is only that the call reached the host's
    // function once.
    m_Api->getSysBlockRecord(1, 2);
    EXPECT_EQ(m_Host.CallCounts()["QVN_GetSysBlockRecord"], 1);
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(BindingTest, MissingFunctionShowsOneBoxPerBindingAttempt)
{
    m_Host.OfferRecordFunction("QVN_GetSysBlockRecord", standin::Offer::Missing);
    LoadProbe();
    const std::string text = "Initialization Error\nUnable to connect to QVN_GetSysBlockRecord";
    auto boxes = qvnw::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].caption, kBindCaption);
    EXPECT_EQ(boxes[0].flags, 0x10u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(m_Host.Catalogue().size(), 1u);  // the others work

    m_Api->getSysBlockRecord(1, 2);
    m_Api->getSysBlockRecord(1, 2);
    // One box at load plus one for each of the two later calls gives 3: the unbound function tries
    // to bind again on every call, and the host's function is never reached.
    EXPECT_EQ(CountBoxes(text), 3);
    EXPECT_EQ(m_Host.CallCounts()["QVN_GetSysBlockRecord"], 0);
    IKElementRecord* found = nullptr;
    m_Api->getEleRecord(L"PROBE", &found);  // bound: no further box
    EXPECT_EQ(found, m_Api->probeRecord);
    EXPECT_EQ(CountBoxes(text), 3);
}
#endif

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(BindingTest, MissingLibraryIsShownOnceAndEveryCallDoesNothing)
{
    m_Host.RemoveEleFact();
    LoadProbe();
    auto boxes = qvnw::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to load ele_fact.dll");
    EXPECT_EQ(boxes[0].caption, "Initialization Error");
    EXPECT_EQ(boxes[0].flags, 0x10u);
    EXPECT_TRUE(m_Host.Catalogue().empty());

    // The sentinel is never dereferenced; it only shows that getEleRecord leaves the out pointer
    // untouched when the library is absent.
    auto* sentinel = reinterpret_cast<IKElementRecord*>(0x1234);
    IKElementRecord* out = sentinel;
    m_Api->getEleRecord(L"PROBE", &out);
    m_Api->attachEleRecord(m_Api->probeRecord);
    EXPECT_EQ(out, sentinel);
    EXPECT_FALSE(m_Api->bindHostFactory());
    // Still one box: the failed load is reported once, and none of the calls after it adds
    // another.
    EXPECT_EQ(qvnw::MessageBoxes().size(), 1u);
    EXPECT_TRUE(m_Host.Catalogue().empty());
}
#endif

TEST_F(BindingTest, UnknownElementLeavesTheOutPointerAsSet)
{
    LoadProbe();
    IKElementRecord* out = nullptr;
    m_Api->getEleRecord(L"NO_SUCH_ELEMENT", &out);
    EXPECT_EQ(out, nullptr);
    // Starting once from null and once from a non-null sentinel shows the out pointer is neither
    // cleared nor set for an unknown name.
    auto* sentinel = reinterpret_cast<IKElementRecord*>(0x10);
    out = sentinel;
    m_Api->getEleRecord(L"NO_SUCH_ELEMENT", &out);
    EXPECT_EQ(out, sentinel);
}

// One row of the bindHostProc table: the exports the module offers, whether the module exists,
// whether a non-null address is expected, and the expected box text, null meaning no box.
struct BindProcCase {
    const char* label;
    std::vector<std::pair<std::string, bool>> exports;  // name, present
    bool libraryPresent;
    bool bound;
    const char* box;
};

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(BindingTest, BindHostProcTriesPlainThenDecoratedName)
{
    // Only its address matters: a static gives every export the same stable, non-null address.
    static int target;
    const BindProcCase cases[] = {
        {"plain", {{"QVN_GetFactory_IKItemTransformer", true}}, true, true, nullptr},
        {"decorated", {{"_QVN_GetFactory_IKItemTransformer@4", true}}, true, true, nullptr},
        {"missing", {{"QVN_GetFactory_Other", true}}, true, false,
         "Unable to bind to QVN_GetFactory_ in hostlib.dll"},
        {"no library", {}, false, false, "Unable to load hostlib.dll"},
    };
    LoadProbe();
    for (const auto& c : cases) {
        // Boxes are cleared per case so each row's expectation sees only the boxes of its own
        // call.
        qvnw::ClearMessageBoxes();
        qvnw::Exports exports;
        for (const auto& [name, present] : c.exports) exports.emplace_back(name, &target);
        // Each row defines or removes the module, so no row inherits the previous row's exports.
        if (c.libraryPresent) qvnw::DefineModule("C:\\QVN\\bin\\hostlib.dll", exports);
        else qvnw::RemoveModule("C:\\QVN\\bin\\hostlib.dll");
        // The expected names show the lookup: the prefix joined to the suffix,
        // "QVN_GetFactory_IKItemTransformer", then that name with a leading underscore and "@4"
        // after it, matching the last argument; when neither is exported the box names only the
        // prefix.
        void* p = m_Api->bindHostProc("hostlib.dll", "QVN_GetFactory_", "IKItemTransformer", 4);
        EXPECT_EQ(p != nullptr, c.bound) << c.label;
        auto boxes = qvnw::MessageBoxes();
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u) << c.label;
            EXPECT_EQ(boxes[0].text, c.box) << c.label;
            EXPECT_EQ(boxes[0].caption, "Initialization Error") << c.label;
        } else {
            EXPECT_TRUE(boxes.empty()) << c.label;
        }
    }
}
#endif

#ifndef _WIN32  // native only: the installation at C:\QVN of the project's Win32 layer
TEST_F(BindingTest, ModuleDirPathFindsTheModulesFolder)
{
    LoadProbe();
    // The buffer holds 256 bytes while 255 is passed as its size, so the full paths below fit with
    // room to spare.
    char out[256];
    // With no reference module, or one that is not loaded, the path falls back to the bin folder;
    // a module loaded from the models folder puts the file beside it.
    m_Api->moduleDirPath(out, 255, "ele_fact.dll", nullptr);
    EXPECT_STREQ(out, "C:\\QVN\\bin\\ele_fact.dll");
    m_Api->moduleDirPath(out, 255, "x.dll", "not_loaded.dll");
    EXPECT_STREQ(out, "C:\\QVN\\bin\\x.dll");
    m_Api->moduleDirPath(out, 255, "TovelPDK_Models.dll", "TovelProbe.dll");
    EXPECT_STREQ(out, "C:\\QVN\\models\\TovelPDK_Models.dll");
    m_Api->moduleDirPath(out, 16, "a_long_file_name.dll", nullptr);
    EXPECT_STREQ(out, "C:\\QVN\\bin\\a_lo");  // size - 1 characters and the terminator
}
#endif

}  // namespace
