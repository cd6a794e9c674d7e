#include "maps/prw/guidance/trip_ids_string.h"

#include <gtest/gtest.h>

namespace maps_prw_guidance {
namespace {

TEST(TripIdsString, KeepsTheOrderAndStarsEveryHighlightedId) {
  const int64_t ids[] = {9, -5, 0, 9};
  EXPECT_EQ(TripIdsString(ids, 9), "*9, -5, 0, *9");
  EXPECT_EQ(TripIdsString(ids, std::nullopt), "9, -5, 0, 9");
  EXPECT_EQ(TripIdsString({}, 9), "");
}

}  // namespace
}  // namespace maps_prw_guidance
