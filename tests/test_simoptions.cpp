// The simulator options through the host's simulator libraries and common object: binding
// once, typed reads of one named option, refusals, and every set given back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "netlist/extraction/simoptions.h"
#include "netlistlib/netlistlib_host.h"
#include "sim_options.h"
#include "standin.h"

namespace {

// Each enumerator is a position in the api's getOptions table, counted from 0 in the same order as
// the export names of the first test, so kSpice picks the spice set.
enum { kSpice, kSpectre, kVoran, kCommon, kZytrfi, kHB };

class SimOptionsTest : public ::testing::Test {
protected:
    // The tests install the simulator libraries and their option sets before calling this. The
    // host's HB set, however, can still be given after loading.
    void Load()
    {
        m_Api = m_Library.Load(m_Host);
        ASSERT_NE(m_Api, nullptr);
    }
#ifndef _WIN32  // native only: the project's Win32 layer records the load attempts
    int Attempts(const std::string& module) const
    {
        // Counts the log entries that begin with the module name followed by " @". rfind from
        // position 0 is a prefix test, so other modules' entries are skipped.
        int n = 0;
        for (const auto& a : qvnw::LoadAttempts())
            if (a.rfind(module + " @", 0) == 0) ++n;
        return n;
    }
#endif

    standin::SimulatorLibraries m_Libraries;
    // Serves as the host's HB set. It is also a non-null value put into out pointers beforehand,
    // so that a later check proves the call overwrote it.
    standin::OptionSet m_HB;
    standin::Host m_Host;
    NetlistLibrary m_Library;
    // Stays null until Load succeeds.
    const NetlistLibApi* m_Api = nullptr;
};

TEST_F(SimOptionsTest, EachExportIsBoundOnceAndHandsOutItsSet)
{
    m_Libraries.Install();
    Load();
    const char* exports[5] = {"QVN_GetSpiceOptions", "QVN_GetSpectreOptions", "QVN_GetVoranOptions",
                              "QVN_GetCommonOptions", "QVN_GetZYTRFIOptions"};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(exports[k]);
        for (uint32_t context : {7u, 9u}) {
            // Every set handed out is released at once, so after both contexts the count is back
            // to 0.
            IUserOptions* set = &m_HB;  // cleared first
            ASSERT_EQ(m_Api->getOptions[k](context, &set), S_OK);
            EXPECT_EQ(set, &m_Libraries.Set(exports[k]));
            set->Release();
        }
        EXPECT_EQ(m_Libraries.Set(exports[k]).RefCount(), 0);
    }
    // Five exports times the two contexts give ten calls. Entry 1 is the spice export with context
    // 9, which shows that the context is passed through and that the calls run export by export.
    ASSERT_EQ(m_Libraries.Calls().size(), 10u);
    EXPECT_EQ(m_Libraries.Calls()[1], (std::pair<std::string, uint32_t>{"QVN_GetSpiceOptions", 9u}));
#ifndef _WIN32
    EXPECT_EQ(Attempts("sim_hspice.dll"), 3);  // three exports of one library, each bound once
    EXPECT_EQ(Attempts("sim_voran.dll"), 1);
#endif
}

TEST_F(SimOptionsTest, AMissingLibraryIsTriedOnceAndQuietly)
{
    Load();
    // Asked twice, the missing library still gives E_FAIL and a null set each time. The single
    // load attempt checked below shows that the failure is remembered rather than retried.
    for (int k = 0; k < 2; ++k) {
        IUserOptions* set = &m_HB;
        EXPECT_EQ(m_Api->getOptions[kSpice](0, &set), E_FAIL);
        EXPECT_EQ(set, nullptr);
    }
#ifndef _WIN32
    EXPECT_EQ(Attempts("sim_hspice.dll"), 1);
    EXPECT_TRUE(qvnw::MessageBoxes().empty());
#endif
    double value = 5.0;
    // A typed read through the missing library reports false and leaves the caller's value at 5.0.
    EXPECT_FALSE(m_Api->getSpiceReal(0, "TNOM", &value));
    EXPECT_EQ(value, 5.0);
}

TEST_F(SimOptionsTest, TypedReadsTakeOnlyTheirType)
{
    m_Libraries.Install();
    m_Libraries.Set("QVN_GetSpiceOptions").Real("TNOM", 27.5).Bool("ON", VARIANT_TRUE).Bool("OFF", VARIANT_FALSE);
    m_Libraries.Set("QVN_GetVoranOptions").Text("MODELDIR", L"C:\\Models").Int("LEVEL", 3);
    Load();
    double real = 0.0;
    EXPECT_TRUE(m_Api->getSpiceReal(1, "TNOM", &real));
    EXPECT_EQ(real, 27.5);
    std::string text = "unchanged";
    EXPECT_TRUE(m_Api->getVoranString(1, "MODELDIR", &text));
    EXPECT_EQ(text, "C:\\Models");
    // An integer option read as text is refused and leaves the output alone.
    text = "unchanged";
    EXPECT_FALSE(m_Api->getVoranString(1, "LEVEL", &text));
    EXPECT_EQ(text, "unchanged");
    // An unknown name is refused in the same way as a wrong type.
    EXPECT_FALSE(m_Api->getVoranString(1, "NOSUCH", &text));

    // Takes the raw spice set so that the generic readers, which receive a set rather than a
    // context, can be checked.
    IUserOptions* set = nullptr;
    ASSERT_EQ(m_Api->getOptions[kSpice](0, &set), S_OK);
    bool flag = false;
    EXPECT_TRUE(m_Api->getBool(set, "ON", &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(m_Api->getBool(set, "OFF", &flag));
    EXPECT_FALSE(flag);
    int32_t number = 4;
    // A real option read as an integer is refused, and number keeps its 4.
    EXPECT_FALSE(m_Api->getInt(set, "TNOM", &number));
    EXPECT_EQ(number, 4);
    set->Release();
    // A null set is refused rather than read.
    EXPECT_FALSE(m_Api->getReal(nullptr, "TNOM", &real));
    // The typed readers give back every reference they took, so both sets end at zero.
    EXPECT_EQ(m_Libraries.Set("QVN_GetSpiceOptions").RefCount(), 0);
    EXPECT_EQ(m_Libraries.Set("QVN_GetVoranOptions").RefCount(), 0);
}

TEST_F(SimOptionsTest, HBOptionsComeFromTheCommonObject)
{
    m_HB.Int("HARMONICS", 9);
    Load();
    int32_t harmonics = 0;
    EXPECT_FALSE(m_Api->getHBInt(3, "HARMONICS", &harmonics));  // the host has no set yet
    m_Host.SetHBOptions(&m_HB);
    EXPECT_TRUE(m_Api->getHBInt(3, "HARMONICS", &harmonics));
    EXPECT_EQ(harmonics, 9);
    // One "HB" request is logged per getHBInt call, the one refused before the host had a set
    // included.
    EXPECT_EQ(m_Host.OptionCodes(), (std::vector<std::string>{"HB", "HB"}));
    EXPECT_EQ(m_HB.RefCount(), 0);
}

TEST_F(SimOptionsTest, TheForwardingReadersAnswerAsTheNamedOnes)
{
    m_Libraries.Install();
    m_Libraries.Set("QVN_GetSpiceOptions").Real("TNOM", 27.5);
    m_Libraries.Set("QVN_GetVoranOptions").Text("MODELDIR", L"C:\\Models").Int("LEVEL", 3);
    m_HB.Int("HARMONICS", 9);
    m_Host.SetHBOptions(&m_HB);
    Load();
    double real = 0.0;
    EXPECT_TRUE(m_Api->forwardSpiceReal(1, "TNOM", &real));
    EXPECT_EQ(real, 27.5);
    EXPECT_FALSE(m_Api->forwardSpiceReal(1, "NOSUCH", &real));
    int32_t harmonics = 0;
    EXPECT_TRUE(m_Api->forwardHBInt(3, "HARMONICS", &harmonics));
    EXPECT_EQ(harmonics, 9);
    std::string text = "unchanged";
    // As with the named readers, a type mismatch leaves the text untouched.
    EXPECT_FALSE(m_Api->forwardVoranString(1, "LEVEL", &text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(m_Api->forwardVoranString(1, "MODELDIR", &text));
    EXPECT_EQ(text, "C:\\Models");
    EXPECT_EQ(m_Libraries.Set("QVN_GetSpiceOptions").RefCount(), 0);
    EXPECT_EQ(m_HB.RefCount(), 0);
}

TEST(SimOptions, WritingWithoutCarriageReturns)
{
    std::ostringstream out;
    // Every '\r' is dropped whether or not '\n' follows, so "\n\rc" becomes "\nc".
    qvn::WriteWithoutCarriageReturns(out, "a\r\nb\r\n\rc");
    EXPECT_EQ(out.str(), "a\nb\nc");
    // A null text writes nothing.
    qvn::WriteWithoutCarriageReturns(out, nullptr);
    EXPECT_EQ(out.str(), "a\nb\nc");
}

}  // namespace
