// The data-cache client over the stand-in's cache: entries opened, created and removed by
// name and key, and the texts of an entry's stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data_cache.h"
#include "foundation/datacache.h"
#include "standin.h"

namespace {

using qvn::CCachedData;

class DataCacheClientTest : public ::testing::Test {
protected:
    void SetUp() override { m_Host.AddEleFactExport("GetDataCacheManager", standin::DataCache::Export()); }
    standin::DataCache m_Cache;
    standin::Host m_Host;
    const uint8_t kKey[3] = {1, 2, 3};
};

TEST_F(DataCacheClientTest, EntriesAreOpenedOrCreatedByNameAndKey)
{
    CCachedData entry;
    EXPECT_EQ(entry.Open("name", kKey, 3), -1);
    EXPECT_EQ(entry.GetStream(), nullptr);
    EXPECT_EQ(entry.OpenOrCreate("name", kKey, 3, 0), 1);
    EXPECT_NE(entry.GetStream(), nullptr);  // the new entry's stream at once
    EXPECT_EQ(entry.OpenOrCreate("name", kKey, 3, 0), 0);
    EXPECT_EQ(entry.OpenOrCreate("name", kKey, 2, 0), 1);  // another key
    EXPECT_EQ(m_Cache.Entries().size(), 2u);
    EXPECT_EQ(m_Cache.Entries()[0].name, L"name");
    EXPECT_EQ(m_Cache.OpenHandles(), 1);
    EXPECT_EQ(entry.Remove("name", kKey, 3), 0);  // closes its own entry first
    EXPECT_EQ(m_Cache.OpenHandles(), 0);
    EXPECT_EQ(entry.GetStream(), nullptr);
    EXPECT_EQ(m_Cache.Entries().size(), 1u);
}

TEST_F(DataCacheClientTest, TextsAreALengthAndTheirBytes)
{
    {
        CCachedData entry;
        ASSERT_EQ(entry.Create("t", kKey, 3, 0), 0);
        entry.WriteString("abc");
    }
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 'a', 'b', 'c'};
    ASSERT_EQ(m_Cache.Entries().size(), 1u);
    EXPECT_EQ(m_Cache.Entries()[0].data, expected);

    CCachedData entry;
    ASSERT_EQ(entry.Open("t", kKey, 3), 0);
    std::string text = "old";
    entry.ReadString(text);
    EXPECT_EQ(text, "abc");
}

TEST_F(DataCacheClientTest, ALengthBeyondTheStreamIsRefused)
{
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 'a'},
                                              std::vector<uint8_t>{4, 0, 0, 0, 'a', 'b'}, std::vector<uint8_t>{1, 0}}) {
        m_Cache.Entries() = {{L"t", {1, 2, 3}, bytes}};
        CCachedData entry;
        ASSERT_EQ(entry.Open("t", kKey, 3), 0);
        std::string text = "unchanged";
        entry.ReadString(text);
        EXPECT_EQ(text, "unchanged");
    }
}

}  // namespace
