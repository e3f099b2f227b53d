/*
 * Runs one set of typed tests against both a memory-backed and an SQLite-backed settings store, so
 * the two are held to the same answers. Each maker owns its store and whatever that store needs,
 * and the fixture hands the tests a plain SettingsStore reference, so they reach only the shared
 * interface. GoogleTest builds a fresh fixture, and with it a fresh maker, for each test and store
 * type.
 */
#include "platform/storage/Database.h"
#include "platform/storage/MemorySettingsStore.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using Platform::SettingsStore;

// Both stores must behave alike, or tests run on the memory store would prove nothing about play.
class MemoryMaker {
public:
    SettingsStore& Store() { return store; }

private:
    Platform::MemorySettingsStore store;
};

class SqliteMaker {
public:
    SqliteMaker() {
        auto opened = Platform::Database::Open(folder.Path(), {{Platform::SqliteSettingsStore::Schema()}});
        EXPECT_TRUE(opened) << opened.error;
        database = std::move(opened.database);
        store = std::make_unique<Platform::SqliteSettingsStore>(*database);
    }
    SettingsStore& Store() { return *store; }

private:
    // The order matters: members are destroyed in reverse, so the store goes before the database
    // it was built on, and the database before its folder.
    StorageTest::TempFolder folder;
    std::unique_ptr<Platform::Database> database;
    std::unique_ptr<Platform::SqliteSettingsStore> store;
};

template <typename Maker>
class SettingsStoreContract : public testing::Test {
protected:
    // Must stay above store, whose initializer calls maker.Store().
    Maker maker;
    SettingsStore& store = maker.Store();
};

using Makers = testing::Types<MemoryMaker, SqliteMaker>;
TYPED_TEST_SUITE(SettingsStoreContract, Makers);

TYPED_TEST(SettingsStoreContract, MissingKeysGiveTheCallersDefault) {
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    EXPECT_EQ(this->store.GetInt("level", 0), 0);
    EXPECT_EQ(this->store.GetInt("coins", 250), 250);
    EXPECT_EQ(this->store.GetInt("vibro", -1), -1);
    EXPECT_FALSE(this->store.HasKey("startCount"));
}

TYPED_TEST(SettingsStoreContract, WritesReplaceAndDeletesForget) {
    SettingsStore& store = this->store;
    store.SetInt("coins", 120);
    store.SetInt("coins", 95);
    store.SetInt("level", 4);
    EXPECT_EQ(store.GetInt("coins", 0), 95);
    EXPECT_EQ(store.GetInt("level", 0), 4);
    EXPECT_TRUE(store.HasKey("coins"));

    store.DeleteKey("coins");
    // Deleting a key that was never set must pass without effect.
    store.DeleteKey("neverSet");
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_EQ(store.GetInt("coins", 7), 7);
    EXPECT_EQ(store.GetInt("level", 0), 4);
}

TYPED_TEST(SettingsStoreContract, KeysMatchExactlyAndValuesKeepTheirFullRange) {
    SettingsStore& store = this->store;
    store.SetInt("coins", std::numeric_limits<std::int32_t>::max());
    store.SetInt("Coins", std::numeric_limits<std::int32_t>::min());
    // The empty string is a key like any other.
    store.SetInt("", 3);
    EXPECT_EQ(store.GetInt("coins", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetInt("Coins", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("", 0), 3);
    EXPECT_FALSE(store.HasKey("coins "));
    EXPECT_FALSE(store.HasKey("COINS"));
}

}  // namespace
