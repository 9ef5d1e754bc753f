/*
 * Checks the process-wide cloud store, first with none installed and then with a fake, through the
 * same cloudStore() interface the game would use. Each test ends with no store installed.
 */
#include "engine/storage/cloud.h"

#include <gtest/gtest.h>

using namespace engine::storage;

TEST(CloudStore, DesktopIsAbsent) {
  setCloudStore(nullptr);
  CloudStore& cloud = cloudStore();
  EXPECT_FALSE(cloud.isAvailable());
  cloud.set("totalTimePlayed", 1000);
  cloud.synchronize();
  // The write before was accepted without an error but kept nowhere.
  EXPECT_EQ(cloud.get("totalTimePlayed"), std::nullopt);
}

TEST(CloudStore, FakeKeepsValuesAndRecordsWrites) {
  auto fake = std::make_shared<FakeCloudStore>();
  fake->preset("unlockedTracks", 5);
  setCloudStore(fake);
  CloudStore& cloud = cloudStore();
  ASSERT_TRUE(cloud.isAvailable());
  EXPECT_EQ(cloud.get("unlockedTracks"), 5);
  cloud.set("completedTutorial", 1);
  cloud.synchronize();
  EXPECT_EQ(cloud.get("completedTutorial"), 1);
  // The preset value is not counted as a write.
  ASSERT_EQ(fake->writes().size(), 1u);
  EXPECT_EQ(fake->writes()[0].first, "completedTutorial");
  EXPECT_EQ(fake->syncCount(), 1);

  // Switched off, the fake answers like the desktop one and drops writes.
  fake->setAvailable(false);
  EXPECT_EQ(cloud.get("unlockedTracks"), std::nullopt);
  cloud.set("unlockedTracks", 9);
  // Read from the fake itself, since get() answers nothing while it is off.
  EXPECT_EQ(fake->values().at("unlockedTracks"), 5);
  setCloudStore(nullptr);
  EXPECT_FALSE(cloudStore().isAvailable());
}
