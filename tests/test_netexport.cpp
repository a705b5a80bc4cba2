// The library's part in the host's netlist translation, seen from the stand-in host: the
// transformer "QDX_TO_VORAN" and its transform object at load and unload, and what a
// translation for VORAN gives back.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "netitems.h"
#include "standin.h"

namespace {

// The header line the library is expected to give for the definition First_Model_Name_Here; it is
// compared both with the transformer's header lines and with what qvnhost prints.
constexpr const char* kLoadLine = "#load \"C:/QVN/models/TovelPDK_VORAN.dll\" TYPE=MODEL INITFUNCTION=init_model_c";

// Each test gets a fresh host, a handle to the loaded library and a client that collects the
// errors the transformer reports. The destructor unloads anything a test left loaded.
class NetExportTest : public ::testing::Test {
protected:
    // ASSERT_NE in a void helper only returns from Load. A caller that goes on after a failed load
    // must not rely on m_Module.
    void Load()
    {
        m_Module = m_Host.Load(QVN_PRODUCT_LIBRARY);
        ASSERT_NE(m_Module, nullptr);
    }
    void Unload()
    {
        // m_Module is cleared so that the destructor does not unload the same handle a second
        // time.
        m_Host.Unload(m_Module);
        m_Module = nullptr;
    }
    ~NetExportTest() override
    {
        if (m_Module) Unload();
    }
    // Looks the transformer up by name on every call. It gives nullptr when none is registered,
    // for example after Unload has withdrawn it.
    IKItemTransformer* Voran() { return m_Host.Transformers().Find("QDX_TO_VORAN"); }
    // Translates the item for VORAN with the loaded library's transformer.
    HRESULT ToVoran(IKNetlistItem* item, IKNetlistItem** out)
    {
        IKItemTransformer* t = Voran();
        // With no transformer, E_POINTER is returned before anything is translated.
        if (!t) return E_POINTER;
        // Errors go to m_Client, so tests can check m_Client.errors after a translation.
        return t->TransformItem(item, out, nullptr, 0, &m_Client, "VORAN");
    }
    // Collects every header line the transformer offers for one definition.
    std::vector<std::string> HeaderLines(IKItemTransformer* t, const char* definition)
    {
        std::vector<std::string> lines;
        // The definition is chosen first and the cursor reset after it, so the walk starts at the
        // first line of that definition.
        t->UseDefinition(definition);
        t->ResetHeaderLines();
        // Reading stops at the first result other than S_OK, so a definition without lines gives
        // an empty vector.
        for (const char* l = nullptr; t->GetNextHeaderLine(&l) == S_OK;) lines.push_back(l);
        return lines;
    }

    standin::Host m_Host;
    HMODULE m_Module = nullptr;
    standin::HostTransformClient m_Client;
};

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(NetExportTest, CreatesTheTransformerAfterTheRecordsAndRemovesItBeforeThem)
{
    Load();
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
    // The number of records after the load. The attach and remove events are compared with it.
    const size_t records = m_Host.Catalogue().size();
    ASSERT_GT(records, 0u);
    ASSERT_EQ(m_Host.Transformers().Events().size(), 1u);
    const standin::FactoryEvent attach = m_Host.Transformers().Events()[0];
    EXPECT_TRUE(attach.attached);
    EXPECT_EQ(attach.name, L"QDX_TO_VORAN");
    // The attach event saw the full catalogue, so the transformer was created only after every
    // record was registered.
    EXPECT_EQ(attach.catalogueSize, records);
    ASSERT_NE(Voran(), nullptr);
    IKTransFormObject* object = nullptr;
    EXPECT_EQ(Voran()->FindTransformObject("First_Model_Name_Here", &object), S_OK);
    Unload();
    ASSERT_EQ(m_Host.Transformers().Events().size(), 2u);
    const standin::FactoryEvent remove = m_Host.Transformers().Events()[1];
    EXPECT_FALSE(remove.attached);
    EXPECT_EQ(remove.catalogueSize, records);
    EXPECT_TRUE(m_Host.Catalogue().empty());
    EXPECT_EQ(Voran(), nullptr);
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
}
#endif

TEST_F(NetExportTest, UsesTheHostsTransformerAndWithdrawsFromItAtUnload)
{
    // When the host offers its own transformer, the library registers its object there instead of
    // creating one. That is why no factory events are expected.
    m_Host.Transformers().OfferHostTransformer(true);
    Load();
    EXPECT_TRUE(m_Host.Transformers().Events().empty());
    standin::HostItemTransformer* host = m_Host.Transformers().HostTransformer();
    ASSERT_EQ(host->registrations.size(), 1u);
    EXPECT_EQ(host->registrations[0].name, "First_Model_Name_Here");
    EXPECT_NE(host->registrations[0].object, nullptr);

    // The item belongs to the test and is released only after Unload. This shows it outlives the
    // library's use of it.
    auto* item = new standin::HostNetlistItem("First_Model_Name_Here", "U1");
    item->Param("ID", KVarData("U1"));
    IKNetlistItem* out = nullptr;
    // No client is passed here, unlike ToVoran.
    EXPECT_EQ(host->TransformItem(item, &out, nullptr, 0, nullptr, "VORAN"), S_OK);
    ASSERT_NE(out, nullptr);
    out->Release();
    ASSERT_EQ(host->lines.size(), 1u);
    // The host transformer records the header line the library asked it to emit, in the second
    // member of each pair.
    EXPECT_EQ(host->lines[0].second, kLoadLine);

    Unload();
    // Unload adds a second registration under the same name with a null object, withdrawing the
    // first.
    ASSERT_EQ(host->registrations.size(), 2u);
    EXPECT_EQ(host->registrations[1].object, nullptr);  // no pointer into the unloaded library
    EXPECT_EQ(host->registrations[1].name, "First_Model_Name_Here");
    item->Release();
}

TEST_F(NetExportTest, TranslatesForVoranOnceLoadingTheCompanionPerDefinition)
{
    Load();
    IKItemTransformer* t = Voran();
    ASSERT_NE(t, nullptr);
    standin::HostTransformClient client;
    // Two rounds with a fresh item each. The header line must still appear only once, and every
    // reference must be handed back each time.
    for (int round = 0; round < 2; ++round) {
        auto* item = new standin::HostNetlistItem("First_Model_Name_Here", "U1");
        item->Node(1).NamedNode("out").Param("ID", KVarData("U1")).Param("W", KVarData(2.0));
        IKNetlistItem* out = nullptr;
        ASSERT_EQ(t->TransformItem(item, &out, nullptr, 0, &client, "VORAN"), S_OK);
        int32_t type = 0, count = 0;
        out->GetType(&type);
        out->GetParamCount(&count);
        EXPECT_EQ(type, 1);
        std::vector<std::string> names;
        for (int32_t i = 0; i < count; ++i) {
            IKNetlistParam* p = nullptr;
            const char* name = nullptr;
            out->GetParam(i, &p);
            p->GetName(&name);
            names.push_back(name);
        }
        // ID does not come through. L and W come back, followed by a parameter with an empty name.
        EXPECT_EQ(names, (std::vector<std::string>{"L", "W", ""}));
        const char* node = nullptr;
        EXPECT_EQ(out->GetNodeName(1, &node), S_OK);
        EXPECT_STREQ(node, "out");
        // Both counts drop to zero, so the transformer keeps no reference to the output or to the
        // source item.
        EXPECT_EQ(out->Release(), 0u);
        EXPECT_EQ(item->Release(), 0u);
    }
    EXPECT_TRUE(client.errors.empty());
    // After two translations of the same definition there is still exactly one header line.
    EXPECT_EQ(HeaderLines(t, "First_Model_Name_Here"), (std::vector<std::string>{kLoadLine}));
    // A definition that no object is registered under is refused.
    auto* other = new standin::HostNetlistItem("OTHER", "U2");
    IKNetlistItem* out = nullptr;
    EXPECT_EQ(t->TransformItem(other, &out, nullptr, 0, &client, "VORAN"), E_INVALIDARG);
    other->Release();
}

// The value of the named parameter of a translated item, as the host reads it back.
struct ReadBack {
    bool found = false;
    int32_t type = -1, count = -1;
    double first = 0.0;
    std::vector<KComplexPair> complexes;  // every element of a complex value, by its index
};

// Finds the first parameter with the wanted name and skips any whose GetParam or GetName fails. If
// the name is absent, found stays false and the defaults remain.
ReadBack ReadParam(IKNetlistItem* item, const char* wanted)
{
    ReadBack r;
    int32_t count = 0;
    item->GetParamCount(&count);
    for (int32_t i = 0; i < count; ++i) {
        IKNetlistParam* p = nullptr;
        const char* name = nullptr;
        if (item->GetParam(i, &p) != S_OK || p->GetName(&name) != S_OK || std::string(name) != wanted) continue;
        r.found = true;
        p->GetValueType(&r.type);
        p->GetCount(&r.count);
        // The first element is read as a double whatever the type, and its result is not checked.
        p->GetDouble(0, &r.first);
        // Complex elements are read only for a complex value, one per counted index.
        for (int32_t k = 0; r.type == KVarData::kComplex && k < r.count; ++k) {
            KComplexPair z{0.0, 0.0};
            p->GetComplex(k, reinterpret_cast<qvn::complex*>(&z));
            r.complexes.push_back(z);
        }
        break;
    }
    return r;
}

// Each raw host type word carries an extra flag beside its type code. The translation must still
// report a plain type code and a count that matches the values given.
TEST_F(NetExportTest, HostTypeWordsThatDoNotFitTheirValuesAreCopiedSafely)
{
    Load();
    auto* item = new standin::HostNetlistItem("First_Model_Name_Here", "U1");
    item->Param("ID", KVarData("U1"))
        .RawParam("A", 0x40000002u, {7.0})   // the array flag over one real
        .RawParam("B", 0x40000000u, {})      // the array flag, no code and no value
        .RawParam("C", 0x40000001u, {3.0})   // the array flag over one integer
        .RawParam("D", 0x40000002u, {1.0, 2.0});
    // The second round translates the same source item again, so the first translation must leave
    // it readable in the same way.
    for (int round = 0; round < 2; ++round) {
        IKNetlistItem* out = nullptr;
        ASSERT_EQ(ToVoran(item, &out), S_OK);
        const ReadBack a = ReadParam(out, "A"), b = ReadParam(out, "B"), c = ReadParam(out, "C"),
                       d = ReadParam(out, "D");
        EXPECT_TRUE(a.found && b.found && c.found && d.found);
        EXPECT_EQ(a.type, 2);
        EXPECT_EQ(a.count, 1);
        EXPECT_EQ(a.first, 7.0);
        EXPECT_EQ(b.type, 0);
        // B has no values at all but still reads back with a count of 1.
        EXPECT_EQ(b.count, 1);
        EXPECT_EQ(c.type, 1);
        EXPECT_EQ(c.count, 1);
        EXPECT_EQ(d.count, 2);
        EXPECT_EQ(out->Release(), 0u);
    }
    EXPECT_TRUE(m_Client.errors.empty());
    EXPECT_EQ(item->Release(), 0u);
}

TEST_F(NetExportTest, AHostComplexArrayIsTranslatedWhole)
{
    Load();
    auto* item = new standin::HostNetlistItem("First_Model_Name_Here", "U1");
    // Each raw real v is expected back as the complex element (v, -v). For example, Z's second
    // element 2.0 must read back as re 2, im -2.
    item->Param("ID", KVarData("U1"))
        .RawParam("Z", 0x40000008u, {1.0, 2.0, 3.0})  // under the host's array flag
        .RawParam("W", 0x8u, {4.0, 5.0})
        .RawParam("S", 0x8u, {6.0});
    IKNetlistItem* out = nullptr;
    ASSERT_EQ(ToVoran(item, &out), S_OK);
    const std::vector<std::pair<const char*, std::vector<double>>> expected = {
        {"Z", {1.0, 2.0, 3.0}}, {"W", {4.0, 5.0}}, {"S", {6.0}}};
    for (const auto& [name, values] : expected) {
        SCOPED_TRACE(name);
        const ReadBack r = ReadParam(out, name);
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.type, 8);
        // A fatal assertion here stops the test before the element loop could read past
        // r.complexes.
        ASSERT_EQ(r.count, static_cast<int32_t>(values.size()));
        for (size_t k = 0; k < values.size(); ++k) {
            EXPECT_EQ(r.complexes[k].re, values[k]) << "element " << k;
            EXPECT_EQ(r.complexes[k].im, -values[k]) << "element " << k;
        }
    }
    EXPECT_TRUE(m_Client.errors.empty());
    EXPECT_EQ(out->Release(), 0u);
    EXPECT_EQ(item->Release(), 0u);
}

TEST_F(NetExportTest, AnItemOfTenThousandNodesKeepsThemAll)
{
    Load();
    auto* item = new standin::HostNetlistItem("First_Model_Name_Here", "U1");
    // Node numbers run from 1 to 10000, so index 9999 must carry number 10000.
    for (int32_t i = 0; i < 10000; ++i) item->Node(i + 1);
    IKNetlistItem* out = nullptr;
    ASSERT_EQ(ToVoran(item, &out), S_OK);
    int32_t count = 0, number = 0;
    out->GetNodeCount(&count);
    EXPECT_EQ(count, 10000);
    EXPECT_EQ(out->GetNodeNumber(9999, &number), S_OK);
    EXPECT_EQ(number, 10000);
    // The size is beyond what the item expects, and the host is told so.
    ASSERT_FALSE(m_Host.Asserts().empty());
    // The count of 10000 fails the check "size<10000" and is reported, yet it is still applied.
    // Every report carries the same text.
    for (const auto& report : m_Host.Asserts()) EXPECT_EQ(report.text, "size>=0 && size<10000");
    EXPECT_TRUE(m_Client.errors.empty());
    out->Release();
    item->Release();
}

TEST_F(NetExportTest, ANodeCountNoMemoryHoldsIsAnErrorTheHostIsTold)
{
    Load();
    auto* item = new standin::HostNetlistItem("First_Model_Name_Here", "U1");
    // The item claims 0x7FFFFFFF nodes, so allocating room for them throws std::bad_alloc. The
    // translation catches it.
    item->Node(1).ClaimNodes(0x7FFFFFFF);
    // out starts as a non-null value, so the check below proves the failing call overwrites it
    // with nullptr.
    IKNetlistItem* out = reinterpret_cast<IKNetlistItem*>(1);
    EXPECT_EQ(ToVoran(item, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(m_Client.errors, std::vector<std::string>{"error: std::bad_alloc"});
    // The source item is back at zero references, so the failed translation kept none.
    EXPECT_EQ(item->Release(), 0u);
}

#ifndef _WIN32  // native only: observes the project's Win32 layer
TEST_F(NetExportTest, MissingOrDecoratedFactoryExports)
{
    // With every factory export offered in decorated form, the library still binds and raises no
    // message box.
    for (const char* name : standin::kFactoryExports) m_Host.OfferRecordFunction(name, standin::Offer::Decorated);
    Load();
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
    EXPECT_NE(Voran(), nullptr);
    Unload();
    // Clears the offers from the first load, so only the missing export applies to the second
    // load.
    m_Host.ClearRecords();
    m_Host.OfferRecordFunction(standin::kFactoryExports[0], standin::Offer::Missing);
    Load();
    // Without the factory the library cannot find a host transformer and makes its own.
    ASSERT_EQ(qvnw::MessageBoxes().size(), 1u);
    EXPECT_EQ(qvnw::MessageBoxes()[0].caption, "Initialization Error");
    EXPECT_GT(m_Host.Catalogue().size(), 0u);
    EXPECT_EQ(qvnw::MessageBoxes()[0].text, "Unable to bind to QVN_GetFactory_ in ele_fact.dll");
    ASSERT_NE(Voran(), nullptr);
    // The last factory event is an attach, which is the transformer the library created itself.
    EXPECT_TRUE(m_Host.Transformers().Events().back().attached);
}
#endif

#ifndef _WIN32  // native only: runs the native qvnhost; scripts/wine.sh compares qvnhost.exe with it
// Runs the native qvnhost with the given arguments and returns its combined output split into
// lines. exitCode is -1 when the process did not exit normally.
std::vector<std::string> RunQvnHost(const std::string& arguments, int& exitCode)
{
    // The path is quoted so that spaces in it stay one word. "2>&1" folds error output into the
    // same lines.
    const std::string command = std::string("'").append(QVN_QVNHOST).append("' ").append(arguments).append(" 2>&1");
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    // Reads until end of stream. If popen failed, the loop does not run and the text stays empty.
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = pipe ? pclose(pipe) : -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(QvnHostTransform, PrintsTheVoranItemAndItsLoadingLine)
{
    int code = -1;
    // Translates one item for VORAN. The expected output lists the item, its nodes, its three
    // parameters and the header line.
    const auto lines = RunQvnHost("transform First_Model_Name_Here --id U1 --param W=2 --sim VORAN", code);
    EXPECT_EQ(code, 0);
    const std::vector<std::string> expected = {
        "transform: 0x0",
        "item type 1 descriptor 0x201 definition \"First_Model_Name_Here\" id \"U1\"",
        "nodes: 2",
        "  0: number 1 data 0",
        "  1: number 0 data 1",
        "parameters: 3",
        "  L=5e-6",
        "  W=2",
        "  =\"IGNOREBUILTINETPARAMS\"",
        "children: 0",
        "header lines:",
        std::string("  ") + kLoadLine,
    };
    EXPECT_EQ(lines, expected);
}

TEST(QvnHostTransform, RefusesWhatNoObjectTranslates)
{
    int code = -1;
    const auto lines = RunQvnHost("transform First_Model_Name_Here --id X1 --sim HSpice", code);
    // A translation for HSpice is refused. The failing HRESULT is printed and the exit code is 1.
    EXPECT_EQ(code, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "transform: 0x80070057");
    // This run is expected to end with exit code 2. Its output is not checked.
    RunQvnHost("transform First_Model_Name_Here --sim Spectre", code);
    EXPECT_EQ(code, 2);
}

#endif

}  // namespace
