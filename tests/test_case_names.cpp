// Table cases are named by what they try: each case's name is its own, not its index, and the
// log prints its parameter as that name rather than as the bytes of the value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

TEST(TableCases, EachIsNamedAndPrintedByWhatItTries)
{
    const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *all.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            if (!test.value_param()) continue;
            const std::string name = test.name();
            const std::string own = name.substr(name.rfind('/') + 1);
            SCOPED_TRACE(std::string(suite.name()) + "." + name);
            EXPECT_FALSE(std::all_of(own.begin(), own.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
            EXPECT_EQ(test.value_param(), own);
        }
    }
}

}  // namespace
