// The data-cache client over the stand-in's cache: entries opened, created and removed by
// name and key, the texts of an entry's stream, and an entry named by a cache key.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data_cache.h"
#include "foundation/datacache.h"
#include "framework/cachekey.h"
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
    // Opening an entry that does not exist returns -1 and leaves the object without a stream.
    EXPECT_EQ(entry.Open("name", kKey, 3), -1);
    EXPECT_EQ(entry.GetStream(), nullptr);
    // OpenOrCreate returns 1 when it had to create the entry and 0 when it found an existing one.
    EXPECT_EQ(entry.OpenOrCreate("name", kKey, 3, 0), 1);
    EXPECT_NE(entry.GetStream(), nullptr);  // the new entry's stream at once
    EXPECT_EQ(entry.OpenOrCreate("name", kKey, 3, 0), 0);
    // A length of 2 makes the key {1, 2}, which differs from {1, 2, 3}, so a second entry is
    // created under the same name.
    EXPECT_EQ(entry.OpenOrCreate("name", kKey, 2, 0), 1);  // another key
    EXPECT_EQ(m_Cache.Entries().size(), 2u);
    EXPECT_EQ(m_Cache.Entries()[0].name, L"name");
    // After three OpenOrCreate calls only one handle is open, so the object holds one entry at a
    // time.
    EXPECT_EQ(m_Cache.OpenHandles(), 1);
    EXPECT_EQ(entry.Remove("name", kKey, 3), 0);  // closes its own entry first
    EXPECT_EQ(m_Cache.OpenHandles(), 0);
    EXPECT_EQ(entry.GetStream(), nullptr);
    // Only the entry with the two-byte key is left.
    EXPECT_EQ(m_Cache.Entries().size(), 1u);
}

TEST_F(DataCacheClientTest, TextsAreALengthAndTheirBytes)
{
    {
        CCachedData entry;
        ASSERT_EQ(entry.Create("t", kKey, 3, 0), 0);
        entry.WriteString("abc");
    }
    // A text is stored as a four-byte little-endian length, here 3, followed by its bytes with no
    // terminator.
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 'a', 'b', 'c'};
    ASSERT_EQ(m_Cache.Entries().size(), 1u);
    EXPECT_EQ(m_Cache.Entries()[0].data, expected);

    CCachedData entry;
    ASSERT_EQ(entry.Open("t", kKey, 3), 0);
    // The old contents are replaced, not appended to.
    std::string text = "old";
    entry.ReadString(text);
    EXPECT_EQ(text, "abc");
}

TEST_F(DataCacheClientTest, ALengthBeyondTheStreamIsRefused)
{
    // The length 0x7FFFFFFF has one byte after it, the length 4 has two, and the last stream is
    // too short to hold a length at all.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 'a'},
                                              std::vector<uint8_t>{4, 0, 0, 0, 'a', 'b'}, std::vector<uint8_t>{1, 0}}) {
        m_Cache.Entries() = {{L"t", {1, 2, 3}, bytes}};
        CCachedData entry;
        ASSERT_EQ(entry.Open("t", kKey, 3), 0);
        std::string text = "unchanged";
        entry.ReadString(text);
        // A refused read leaves the target string as it was.
        EXPECT_EQ(text, "unchanged");
    }
}

TEST_F(DataCacheClientTest, AKeyOpensItsEntryOrCreatesIt)
{
    const int32_t n = 7;
    const double x = 0.5;
    auto opened = [&](const int32_t* value) {
        qvn::KCacheKey key("KTest VERSION1 ");
        key.AddInt(value);
        key.AddDouble(&x);
        return key.OpenOrCreateByKey();
    };
    EXPECT_EQ(opened(&n), 1);
    ASSERT_EQ(m_Cache.Entries().size(), 1u);
    EXPECT_EQ(m_Cache.Entries()[0].name, L"KTest VERSION1 ");
    // The key bytes are 7 as a little-endian four-byte int, then 0.5 as a little-endian IEEE
    // double, 0x3FE0000000000000.
    EXPECT_EQ(m_Cache.Entries()[0].key, (std::vector<uint8_t>{7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));
    EXPECT_EQ(opened(&n), 0);
    // Of the two calls, only one is counted as an open.
    EXPECT_EQ(m_Cache.Opens(), 1);
    EXPECT_EQ(m_Cache.OpenHandles(), 0);  // each key closed its entry when it went

    const int32_t other = 8;
    m_Cache.FailCreate(true);
    EXPECT_EQ(opened(&n), 0);  // the existing entry needs no creation
    // A new key with creation failing returns -1.
    EXPECT_EQ(opened(&other), -1);
    m_Cache.FailCreate(false);
    EXPECT_EQ(opened(&other), 1);
    EXPECT_EQ(m_Cache.Entries().size(), 2u);
}

TEST_F(DataCacheClientTest, AKeysEntryKeepsWhatItsStreamWasGiven)
{
    {
        qvn::KCacheKey key("K VERSION2 ");
        // No values were added, so the key is empty, as the last check confirms.
        ASSERT_EQ(key.OpenOrCreateByKey(), 1);  // an empty key names an entry too
        key.WriteString("data");
    }
    qvn::KCacheKey key("K VERSION2 ");
    ASSERT_EQ(key.OpenOrCreateByKey(), 0);
    std::string text;
    key.ReadString(text);
    EXPECT_EQ(text, "data");
    EXPECT_TRUE(m_Cache.Entries()[0].key.empty());
}

}  // namespace
