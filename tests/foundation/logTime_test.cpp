// The play-time log: the local total across restarts and its cloud copy.
#include <gtest/gtest.h>

#include <memory>

#include "savedDataFixture.h"

using nlohmann::json;

namespace {
using LogTimeTest = SavedDataTest;
}  // namespace

TEST_F(LogTimeTest, InitWritesZeroOnlyWhenThereIsNoTotal) {
  playerData.init();
  // A leftover value from an earlier session: init must set the counter back to 0 as well as write
  // the missing total.
  logTime::timePlayed = 123;
  logTime::init();
  EXPECT_EQ(playerData.settings.get("totalTimePlayed"), json(0));
  EXPECT_EQ(logTime::timePlayed, 0);

  playerData.settings.set("totalTimePlayed", 5000);
  playerData.settings.save();
  restart();
  logTime::init();
  EXPECT_EQ(playerData.settings.get("totalTimePlayed"), json(5000));
}

TEST_F(LogTimeTest, SaveTimeAddsTheTimeSinceTheLastSaveAndKeepsItAcrossLaunches) {
  playerData.init();
  logTime::init();
  engine::clock::advance(1000);
  EXPECT_EQ(logTime::saveTime(), 1000);
  engine::clock::advance(500);
  EXPECT_EQ(logTime::saveTime(), 1500);
  EXPECT_EQ(logTime::timePlayed, 1500);

  // Next launch: the program clock starts again from 0.
  engine::clock::reset();
  restart();
  logTime::init();
  // init has to take the new clock as its starting mark. With the old mark of 1500 the step would
  // be 250 - 1500 = -1250 and the total would fall to 250 instead of rising to 1750.
  engine::clock::advance(250);
  EXPECT_EQ(logTime::saveTime(), 1750);
  EXPECT_EQ(playerData.settings.get("totalTimePlayed"), json(1750));
}

TEST_F(LogTimeTest, GetTimeSavesAndFormatsHoursMinutesSeconds) {
  playerData.init();
  logTime::init();
  engine::clock::advance((1 * 3600 + 2 * 60 + 3) * 1000.0);
  // Reading the time is also a save: the 3,723,000 ms since init are added to the stored total
  // first, and the text is made from the result.
  EXPECT_EQ(logTime::getTime(), "01:02:03");
  EXPECT_EQ(playerData.settings.get("totalTimePlayed"), json(3723000));
}

struct CloudCase {
  const char* name;
  std::optional<json> cloud;  // the cloud's value before the save; nothing = absent
  double wantTotal;
  std::optional<double> wantWritten;  // what the save writes to the cloud
};
// Google Test finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const CloudCase& c, std::ostream* os) { *os << c.name; }

class SaveTimeWithCloud : public SavedDataTest, public ::testing::WithParamInterface<CloudCase> {};

// The local total is 1000 stored + 1000 elapsed = 2000 in every case.
TEST_P(SaveTimeWithCloud, MergesTheLocalTotalWithTheCloudCopy) {
  auto c = GetParam();
  auto cloud = std::make_shared<engine::storage::FakeCloudStore>();
  if (c.cloud) cloud->preset("totalTimePlayed", *c.cloud);
  engine::storage::setCloudStore(cloud);
  playerData.init();
  // The stored 1000 must be there before logTime::init, which would otherwise start the total at 0
  // and make every expected sum 1000 too small.
  playerData.settings.set("totalTimePlayed", 1000);
  logTime::init();
  engine::clock::advance(1000);

  EXPECT_EQ(logTime::saveTime(), c.wantTotal);
  // An expected write must be the only one and carry the merged total. Without one the list must
  // stay empty, so a needless write of an equal value fails too.
  if (c.wantWritten) {
    ASSERT_EQ(cloud->writes().size(), 1u);
    EXPECT_EQ(cloud->writes()[0].first, "totalTimePlayed");
    EXPECT_EQ(cloud->writes()[0].second, json(*c.wantWritten));
  } else {
    EXPECT_TRUE(cloud->writes().empty());
  }
  // A total raised from the cloud is saved, not just held in memory.
  restart();
  EXPECT_EQ(playerData.settings.get("totalTimePlayed"), json(c.wantTotal));
}

// The cloud value is measured against the new local total of 2000. 90000 is larger, so it becomes
// the total and nothing is sent; 1500 is smaller and gets replaced; 2000 is equal and left alone.
// A missing or non-numeric value counts as nothing to keep. The names given to the cases must be
// unique and alphanumeric for Google Test.
INSTANTIATE_TEST_SUITE_P(
    Cloud, SaveTimeWithCloud,
    ::testing::Values(CloudCase{"HoldingZero", json(0), 2000, 2000}, CloudCase{"Absent", std::nullopt, 2000, 2000},
                      CloudCase{"NotANumber", json("lots"), 2000, 2000},
                      CloudCase{"HoldingMore", json(90000), 90000, std::nullopt},
                      // The copy follows the local total once it is ahead.
                      CloudCase{"HoldingLess", json(1500), 2000, 2000},
                      CloudCase{"HoldingTheSame", json(2000), 2000, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogTimeTest, TheCloudCopyKeepsFollowingAcrossSaves) {
  auto cloud = std::make_shared<engine::storage::FakeCloudStore>();
  engine::storage::setCloudStore(cloud);
  playerData.init();
  logTime::init();
  for (int i = 1; i <= 3; ++i) {
    engine::clock::advance(1000);
    logTime::saveTime();
  }
  // Each save finds the copy written by the one before: 1000, then 2000, then 3000. If a copy
  // already present stopped further writes, it would stay at 1000.
  ASSERT_EQ(cloud->writes().size(), 3u);
  EXPECT_EQ(cloud->values().at("totalTimePlayed"), json(3000));
}

TEST_F(LogTimeTest, NoCloudStoreNoCloudWrites) {
  auto cloud = std::make_shared<engine::storage::FakeCloudStore>(/*available=*/false);
  // The preset is far above the local total, so a result of 1000 shows that an unavailable store
  // is not read either.
  cloud->preset("totalTimePlayed", 90000);
  engine::storage::setCloudStore(cloud);
  playerData.init();
  logTime::init();
  engine::clock::advance(1000);
  EXPECT_EQ(logTime::saveTime(), 1000);
  EXPECT_TRUE(cloud->writes().empty());
}
