#include "navigation/directions/model/trips/summary_records.h"

#include <cmath>

#include <gtest/gtest.h>

#include "kits/style/icons/icon_dictionary.h"
#include "map_framework/messages/directions.pb.h"
#include "map_framework/messages/places.pb.h"
#include "map_framework/messages/step.pb.h"
#include "navigation/directions/model/archiving.h"
#include "navigation/directions/model/steps/speed_limit_change.h"
#include "navigation/directions/model/trips/landmark.h"
#include "navigation/directions/model/trips/parking_details.h"
#include "platform/foundation/archive.h"
#include "support/trips/trip_builder.h"

namespace {

TEST(Landmark, StandsAtItsPointInTenMillionthsAndComparesEveryField) {
  const auto message = MessageFromText<TKVx_QELVDLandmark>(
      "name: 'Tower' point { lat_e7: 10000000 lng_e7: -25000000 } id { cell_id: 5 fprint: 6 } pin_style: 2 "
      "text_style: 3");
  const TKVDLandmark atTurn = TKVDLandmark::withProto(message, true);
  EXPECT_DOUBLE_EQ(atTurn.coordinate.latitude, 1.0);
  EXPECT_DOUBLE_EQ(atTurn.coordinate.longitude, -2.5);
  EXPECT_EQ(atTurn.featureID, TKVFeatureIDMake(5, 6));
  EXPECT_EQ(atTurn.iconStyle, 2);
  EXPECT_EQ(atTurn.textStyle, 3);
  EXPECT_EQ(atTurn.name, "Tower");
  EXPECT_EQ(atTurn, TKVDLandmark::withProto(message, true));
  EXPECT_EQ(atTurn.hash(), TKVDLandmark::withProto(message, true).hash());
  EXPECT_NE(atTurn, TKVDLandmark::withProto(message, false));

  const auto restored = foundation::UnarchiveObject<TKVDLandmark>(foundation::ArchiveObject(atTurn));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(*restored, atTurn);
}

TEST(SpeedLimitChange, ReadsKilometresPerHourAsMetresPerSecond) {
  const auto read = [](const std::string& text) {
    return TKVx_SpeedLimitChange::withProto(MessageFromText<TKVx_QELVDStep_SpeedLimitChange>(text));
  };
  const auto change = read("step_offset_meters: 120 speed_limit_kph: 50 default_display_units: MILES_PER_HOUR");
  EXPECT_NEAR(change.speedLimit, 13.8889, 1e-4);
  EXPECT_EQ(change.offset, 120);
  EXPECT_EQ(change.displayUnits, TKVDSpeedUnits::kMilesPerHour);
  EXPECT_EQ(read("").displayUnits, TKVDSpeedUnits::kUnknown);
}

TEST(MonetaryCostRange, NeverEqualsARangeOfNoNumber) {
  const TKVDMonetaryCostRange toll{2, 3, "€2–3", "EUR"};
  EXPECT_EQ(toll, (TKVDMonetaryCostRange{2, 3, "€2–3", "EUR"}));
  EXPECT_NE(toll, (TKVDMonetaryCostRange{2, 4, "€2–3", "EUR"}));
  const TKVDMonetaryCostRange unknown{NAN, NAN, "", ""};
  EXPECT_NE(unknown, unknown);
}

TEST(ParkingDetails, CompareTheirWalksByTheirLines) {
  const auto garage = TKVDWaypoint::waypointWithPlaceID("garage");
  const TKVDWaypointParkingDetails walk{garage, TownTrip().build()};
  const TKVDWaypointParkingDetails sameLine{TKVDWaypoint::waypointWithPlaceID("garage"), TownTrip().build()};
  EXPECT_EQ(walk, sameLine);
  EXPECT_EQ(walk.hash(), sameLine.hash());
  EXPECT_NE(walk, (TKVDWaypointParkingDetails{garage, TownTrip(90).build()}));
  EXPECT_NE(walk, (TKVDWaypointParkingDetails{TKVDWaypoint::waypointWithPlaceID("lot"), TownTrip().build()}));

  const auto home = TKVDWaypoint::waypointWithPlaceID("home");
  TKVDParkingDetails details;
  details.setParkingDetails(walk, home);
  TKVDParkingDetails changed = details;
  changed.setParkingDetails(std::nullopt, home);
  EXPECT_EQ(details.waypointParkingDetailsCount(), 1u);
  EXPECT_EQ(details.parkingDetailsForWaypoint(TKVDWaypoint::waypointWithPlaceID("home")), walk);
  EXPECT_EQ(changed.waypointParkingDetailsCount(), 0u);
  EXPECT_FALSE(changed.parkingDetailsForWaypoint(home));
}

TEST(SummaryTab, TakesItsModeAndAnOverridingIconFromItsMessage) {
  TKVx_IconDictionary icons;
  const auto bus = TKVx_IconResource::create({}, "https://x/bus.svg", TKVx_kIconTypeTransitRegular);
  icons.setIconResource(bus, bus->key());
  const auto read = [&](const std::string& text) {
    return TKVDDirectionsSummaryTab::withProto(MessageFromText<TKVx_QELVDDirectionsTab>(text), &icons);
  };
  const auto transit = read(
      "id { travel_mode: TRANSIT } duration { seconds: 900 } "
      "icon_override { variant { url: '//x/bus.svg' } }");
  EXPECT_EQ(transit.travelMode, XEJTravelMode::kTransit);
  EXPECT_EQ(transit.duration, 900);
  EXPECT_EQ(transit.iconOverride, bus);
  EXPECT_FALSE(read("icon_override { variant {} variant { url: '//x/bus.svg' } }").iconOverride);
  EXPECT_FALSE(read("icon_override { variant { url: '//x/tram.svg' } }").iconOverride);

  TKVDRegisterArchiveClasses();
  const auto restored = foundation::UnarchiveObject<TKVDDirectionsSummaryTab>(
      foundation::ArchiveObject(read("id { travel_mode: WALK } duration { seconds: 60 } disabled: true "
                                     "icon_override { variant { url: '//x/bus.svg' } }")));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(std::tuple(restored->travelMode, restored->duration, restored->disabled),
            std::tuple(XEJTravelMode::kWalking, 60, true));
  ASSERT_TRUE(restored->iconOverride);
  EXPECT_EQ(restored->iconOverride->key(), bus->key());
}

TEST(SpeedLimitChange, ComeInTheirOrderAndBackFromAnArchive) {
  RepeatedMessages<TKVx_QELVDStep_SpeedLimitChange> messages;
  messages.Add()->set_speed_limit_kph(36);
  messages.Add()->set_step_offset_meters(100);
  messages.Mutable(1)->set_speed_limit_kph(72);
  messages.Mutable(1)->set_default_display_units(TKVx_QELVDStep_SpeedLimitChange::KILOMETERS_PER_HOUR);
  const auto changes = TKVx_SpeedLimitChange::speedLimitChangesFromProtos(messages);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_DOUBLE_EQ(changes[0].speedLimit, 10);
  EXPECT_EQ(changes[1].offset, 100);
  const auto restored = foundation::UnarchiveObject<TKVx_SpeedLimitChange>(foundation::ArchiveObject(changes[1]));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(*restored, changes[1]);
  EXPECT_EQ(restored->displayUnits, TKVDSpeedUnits::kKilometersPerHour);
}

TEST(MonetaryCostRange, ComparesAndHashesItsTextsTooAndComesBackFromAnArchive) {
  const TKVDMonetaryCostRange toll{2, 3, "€2–3", "EUR"};
  EXPECT_NE(toll, (TKVDMonetaryCostRange{2, 3, "€2–3", "CHF"}));
  EXPECT_NE(toll, (TKVDMonetaryCostRange{2, 3, "2–3", "EUR"}));
  EXPECT_EQ(toll.hash(), (TKVDMonetaryCostRange{2, 3, "€2–3", "EUR"}).hash());
  EXPECT_NE(toll.hash(), (TKVDMonetaryCostRange{2, 3, "€2–3", "CHF"}).hash());
  const auto restored = foundation::UnarchiveObject<TKVDMonetaryCostRange>(foundation::ArchiveObject(toll));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(*restored, toll);
}

TEST(ParkingDetails, ComeBackFromAnArchiveWithTheirWalks) {
  const auto home = TKVDWaypoint::waypointWithPlaceID("home");
  const TKVDWaypointParkingDetails walk{TKVDWaypoint::waypointWithPlaceID("garage"), TownTrip().build()};
  TKVDParkingDetails details;
  details.setParkingDetails(walk, home);
  TKVDRegisterArchiveClasses();
  const auto restored = foundation::UnarchiveObject<TKVDParkingDetails>(foundation::ArchiveObject(details));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(*restored, details);
  ASSERT_TRUE(restored->parkingDetailsForWaypoint(home));
  EXPECT_TRUE(restored->parkingDetailsForWaypoint(home)->walkingRoute);
  EXPECT_EQ(restored->parkingDetailsForWaypoint(home)->parkingWaypoint->placeID, "garage");
}

TEST(PanoramaInfo, ComesBackFromAnArchiveWhole) {
  TKVx_QELVCamera camera;
  camera.set_field_of_view_y(40);
  const TKVDPanoramaInfo panorama{"https://host/p.jpg", "p", ShareMessage(camera), "ei", "ved"};
  const auto restored = foundation::UnarchiveObject<TKVDPanoramaInfo>(foundation::ArchiveObject(panorama));
  ASSERT_TRUE(restored.ok()) << restored.status();
  EXPECT_EQ(restored->imageURL, "https://host/p.jpg");
  EXPECT_EQ(restored->imageKey, "p");
  ASSERT_TRUE(restored->camera);
  EXPECT_EQ(restored->camera->field_of_view_y(), 40);
  EXPECT_EQ(restored->ei, "ei");
  EXPECT_EQ(restored->ved, "ved");
}

}  // namespace
