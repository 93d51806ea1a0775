// The time of day and the pseudo-random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <set>
#include <vector>

#include "platform/platform.h"

namespace korvel {
namespace {

// The clock gives the local time of day: compare with the C library's view of the same moment,
// allowing for a second passing (or midnight) between the two readings.
TEST(ClockTest, TimeOfDayIsLocalFractionOfDay) {
  const std::time_t now = std::time(nullptr);
  const long double day = TimeOfDay();
  std::tm local{};
  localtime_r(&now, &local);
  const long double expected = (local.tm_hour * 3600.0L + local.tm_min * 60 + local.tm_sec) / 86400;
  ASSERT_GE(day, 0.0L);
  ASSERT_LT(day, 1.0L);
  long double difference = std::fabs(day - expected);
  difference = std::fmin(difference, 1.0L - difference);
  EXPECT_LT(difference, 3.0L / 86400);
}

TEST(RandomTest, SameSeedSameSequenceAndAllValuesBelowBound) {
  SeedRandom(12345);
  std::vector<int> first;
  for (int i = 0; i < 1000; ++i) first.push_back(RandomBelow(7));
  SeedRandom(12345);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    const int value = RandomBelow(7);
    EXPECT_EQ(value, first[static_cast<std::size_t>(i)]);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 7);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(RandomBelow(1), 0);
  EXPECT_EQ(RandomBelow(0), 0);
}

}  // namespace
}  // namespace korvel
