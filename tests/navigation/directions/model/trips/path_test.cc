#include "navigation/directions/model/trips/path.h"

#include <gtest/gtest.h>

#include "kits/style/icons/icon_dictionary.h"
#include "map_framework/messages/trip.pb.h"
#include "navigation/directions/model/archiving.h"
#include "platform/foundation/archive.h"
#include "support/trips/trip_builder.h"

namespace {

using enum TKVDDelayCategory;

TEST(DelayCategory, ConvertsBetweenTheServersNumbersAndTheModels) {
  for (const auto& [server, model] :
       {std::pair(0, kUnrated), {1, kHeavy}, {3, kLight}, {4, kUnknown}, {-1, kUnknown}}) {
    EXPECT_EQ(TKVx_DelayCategoryFromQELVDDelayCategory(server), model) << server;
  }
  for (const auto& [model, server] :
       {std::pair(kUnknown, 0), {kUnrated, 0}, {kHeavy, 1}, {kMedium, 2}, {kLight, 3}, {TKVDDelayCategory{7}, 0}}) {
    EXPECT_EQ(TKVx_QELVDDelayCategoryFromDelayCategory(model), server) << static_cast<int>(model);
  }
}

TEST(Path, TakesTheDurationWithTrafficWhenItIsKnown) {
  for (const auto& [traffic, duration] : {std::pair(0, 600), {1, 1}, {700, 700}}) {
    EXPECT_EQ((TKVDPath{.durationFreeFlowSeconds = 600, .durationTrafficSeconds = traffic}).durationSeconds(),
              duration);
  }
}

TEST(Path, RunsFromItsFirstStepToItsLast) {
  const auto step = [](int32_t vertex, TKVCoordinate coordinate) {
    return TKVDStep::create({{.pointIndex = vertex, .coordinate = coordinate}});
  };
  const TKVDPath path{.steps = {step(3, {48, 11}), step(5, {48.1, 11}), step(8, {48.2, 11.1})}};
  EXPECT_EQ(path.startPointIndex(), 3);
  EXPECT_EQ(path.endPointIndex(), 8);
  EXPECT_EQ(path.fromCoordinate(), (TKVCoordinate{48, 11}));
  EXPECT_EQ(path.toCoordinate(), (TKVCoordinate{48.2, 11.1}));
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

TEST(Path, ComesBackFromAnArchiveWithItsGroupsWhole) {
  TKVx_IconDictionary icons;
  for (const auto context : {IconUIContext::kDefault, IconUIContext::kDark}) {
    const auto icon = TKVx_IconResource::create({}, "bus", TKVx_kIconTypeTransitRegular, context);
    icons.setIconResource(icon, icon->key());
  }
  TKVDStepGroupValues walkValues = *TKVDStepGroup::createWithProto(MessageFromText<TKVx_QELVDStepGroup>(R"(
      summary { travel_mode: WALK text: 'Walk to the quay' distance { meters: 9 } nominal_duration { rounded_seconds: 60 }
                notice { headline: 'Steps' } renderable { icon { id: 'bus' type: TRANSIT } } }
      ved: 'v1' preferred_transit_route_start_specifier: 'ab')"),
                                                                   1, XEJDistanceUnit::kImperial, &icons);
  walkValues.stepGroupSummary->trafficData =
      ShareMessage(MessageFromText<TKVx_QELVDTrafficData>("delay_category: HEAVY"));
  const auto walk = TKVDStepGroup::create(std::move(walkValues));
  const auto ride = TKVDStepGroup::create({.index = 2, .travelMode = XEJTravelMode::kTransit});
  const auto first = TKVDStep::create({{.pointIndex = 3}});
  const auto last = TKVDStep::create({{.pointIndex = 8}});
  walk->setNextStepGroup(ride);
  ride->setPrevStepGroup(walk);
  walk->setFirstStep(first);
  walk->setLastStep(first);
  ride->setFirstStep(last);
  ride->setLastStep(last);
  const auto path = TKVDPath::create({
      .travelMode = XEJTravelMode::kWalking,
      .steps = {first, last},
      .stepGroups = {walk, ride},
      .summary = "To the quay",
      .destinationTimeZone = "Europe/Berlin",
      .distanceMeters = 900,
      .durationFreeFlowSeconds = 600,
      .durationTrafficSeconds = 660,
      .delayCategory = kMedium,
      .recommendedDistanceUnits = XEJDistanceUnit::kImperial,
      .notices = walk->notices,
  });

  TKVDRegisterArchiveClasses();
  const auto restored = foundation::UnarchiveObject<TKVDPath::Ptr>(foundation::ArchiveObject(path));
  ASSERT_TRUE(restored.ok()) << restored.status();
  const TKVDPath& copy = **restored;
  EXPECT_EQ(copy.travelMode, XEJTravelMode::kWalking);
  EXPECT_EQ(copy.summary, "To the quay");
  EXPECT_EQ(copy.destinationTimeZone, "Europe/Berlin");
  EXPECT_EQ(copy.distanceMeters, 900);
  EXPECT_EQ(copy.durationFreeFlowSeconds, 600);
  EXPECT_EQ(copy.durationTrafficSeconds, 660);
  EXPECT_EQ(copy.delayCategory, kMedium);
  EXPECT_EQ(copy.recommendedDistanceUnits, XEJDistanceUnit::kImperial);
  ASSERT_EQ(copy.notices.size(), 1u);
  EXPECT_EQ(copy.notices[0]->headline, "Steps");
  EXPECT_EQ(copy.endPointIndex(), 8);
  ASSERT_EQ(copy.steps.size(), 2u);
  ASSERT_EQ(copy.stepGroups.size(), 2u);

  const TKVDStepGroup& group = *copy.stepGroups[0];
  EXPECT_EQ(group.index, 1u);
  EXPECT_EQ(group.travelMode, XEJTravelMode::kWalking);
  EXPECT_EQ(group.ved, "v1");
  EXPECT_EQ(group.preferredTransitRouteStartSpecifier, "ab");
  ASSERT_EQ(group.notices.size(), 1u);
  EXPECT_EQ(group.nextStepGroup(), copy.stepGroups[1]);
  EXPECT_EQ(copy.stepGroups[1]->prevStepGroup(), copy.stepGroups[0]);
  EXPECT_EQ(group.firstStep(), copy.steps[0]);
  EXPECT_EQ(copy.stepGroups[1]->lastStep(), copy.steps[1]);
  ASSERT_TRUE(group.stepGroupSummary);
  const TKVx_StepGroupSummary& summary = *group.stepGroupSummary;
  EXPECT_EQ(summary.instruction, "Walk to the quay");
  EXPECT_EQ(summary.durationSeconds, 60);
  EXPECT_EQ(summary.distanceMeters, 9);
  EXPECT_EQ(summary.distanceUnit, XEJDistanceUnit::kImperial);
  EXPECT_EQ(summary.icons.size(), 2u);
  EXPECT_EQ(summary.renderables.size(), 1u);
  ASSERT_TRUE(summary.trafficData);
  EXPECT_EQ(summary.trafficData->delay_category(), TKVx_QELVDDelayCategory::HEAVY);
  EXPECT_FALSE(copy.stepGroups[1]->stepGroupSummary);
}

}  // namespace
