#include "navigation/directions/model/trips/path.h"

#include <gtest/gtest.h>

#include "support/trips/trip_builder.h"

namespace {

using enum TKVDDelayCategory;

TEST(DelayCategory, ConvertsBetweenTheServersNumbersAndTheModels) {
  for (const auto& [server, model] :
       {std::pair(0, kUnrated), {1, kHeavy}, {3, kLight}, {4, kUnknown}, {-1, kUnknown}}) {
    EXPECT_EQ(TKVx_DelayCategoryFromQELVDDelayCategory(server), model) << server;
  }
  for (const auto& [model, server] : {std::pair(kUnknown, 0), {kUnrated, 0}, {kMedium, 2}, {TKVDDelayCategory{7}, 0}}) {
    EXPECT_EQ(TKVx_QELVDDelayCategoryFromDelayCategory(model), server) << static_cast<int>(model);
  }
}

TEST(Path, TakesTheDurationWithTrafficWhenItIsKnown) {
  for (const auto& [traffic, duration] : {std::pair(0, 600), {1, 1}, {700, 700}}) {
    EXPECT_EQ((TKVDPath{.durationFreeFlowSeconds = 600, .durationTrafficSeconds = traffic}).durationSeconds(),
              duration);
  }
}

TEST(Path, WithoutStepsStartsAndEndsAtZero) {
  const TKVDPath path;
  EXPECT_EQ(path.startPointIndex(), 0);
  EXPECT_EQ(path.endPointIndex(), 0);
  EXPECT_EQ(path.fromCoordinate(), TKVCoordinate());
  EXPECT_EQ(path.toCoordinate(), TKVCoordinate());
}

TEST(Path, ChangesOnlyItsDelayCategoryAndSharesItsSteps) {
  const TKVDPath::Ptr path = TownTrip().build()->paths[0];
  const TKVDPath::Ptr heavy = path->pathWithDelayCategory(kHeavy);
  EXPECT_EQ(heavy->delayCategory, kHeavy);
  EXPECT_EQ(path->delayCategory, kUnrated);
  EXPECT_EQ(heavy->steps, path->steps);
  EXPECT_EQ(heavy->stepGroups, path->stepGroups);
  EXPECT_EQ(heavy->distanceMeters, path->distanceMeters);
  EXPECT_EQ(heavy->endPointIndex(), path->endPointIndex());
  EXPECT_EQ(heavy->toCoordinate(), path->toCoordinate());
}

}  // namespace
