#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "support/drive/drive.h"

// Receivers report nonsense now and then: values that are not numbers, clocks that jump, positions on the far side of
// the world. A drive must take such fixes in its stride and find the driver's road again soon after.

namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Lt;

constexpr char kCorner[] = R"(
    A-------------B-----C
                  |
                  |
                  |
                  D )";
const std::vector<local_service::DrawnWay> kCornerWays = {{"ABC", "High Street"}, {"BD", "Mill Lane"}};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// Within this many honest fixes after the last bad one, and from then on, the driver is on the right road.
constexpr int kFixesToRecover = 5;
constexpr double kOnTheRoadMeters = 20;
/// A fix without a usable position leaves the library to carry on from the last; it strays little in three seconds.
constexpr double kNeverFurtherMeters = 50;

/// What a drive must still do once the receiver has misbehaved, from the second `firstHonestSecond` of travel on.
void ExpectTheDriveGoesOn(const Drive& drive, size_t firstHonestSecond, size_t speechBefore) {
  EXPECT_EQ(drive.malformedLocations(), 0);
  const std::vector<double>& off = drive.metersOffTruth();
  ASSERT_GT(off.size(), firstHonestSecond + kFixesToRecover);
  EXPECT_THAT(std::vector(off.begin() + firstHonestSecond + kFixesToRecover, off.end()), Each(Lt(kOnTheRoadMeters)));
  EXPECT_THAT(std::vector(drive.speech().begin() + speechBefore, drive.speech().end()),
              Contains(HasSubstr("right onto Mill Lane")));
  EXPECT_TRUE(drive.arrived());
  EXPECT_EQ(drive.reroutes(), 0);
}

struct Fault {
  const char* name;
  std::function<std::vector<CLLocation>(CLLocation)> report;
  /// Whether the bad fixes are on the earth but far from the truth; the library may follow them while they last.
  bool moves = false;
  /// Whether the fault lasts to the end of the drive, in place of three fixes.
  bool lasts = false;
};

/// Each replaces one honest fix with what the receiver reports instead.
std::vector<Fault> Faults() {
  const auto changed = [](auto change) {
    return [change](CLLocation fix) {
      change(fix);
      return std::vector{fix};
    };
  };
  return {
      {"latitude NaN", changed([](CLLocation& fix) { fix.coordinate.latitude = kNaN; })},
      {"longitude NaN", changed([](CLLocation& fix) { fix.coordinate.longitude = kNaN; })},
      {"latitude infinite", changed([](CLLocation& fix) { fix.coordinate.latitude = kInfinity; })},
      {"longitude infinite", changed([](CLLocation& fix) { fix.coordinate.longitude = -kInfinity; })},
      {"accuracy NaN", changed([](CLLocation& fix) { fix.horizontalAccuracy = kNaN; })},
      {"accuracy infinite", changed([](CLLocation& fix) { fix.horizontalAccuracy = kInfinity; })},
      {"accuracy negative", changed([](CLLocation& fix) { fix.horizontalAccuracy = -1; })},
      {"accuracy zero", changed([](CLLocation& fix) { fix.horizontalAccuracy = 0; })},
      {"speed NaN", changed([](CLLocation& fix) { fix.speed = kNaN; })},
      {"speed infinite", changed([](CLLocation& fix) { fix.speed = kInfinity; })},
      {"speed accuracy NaN", changed([](CLLocation& fix) { fix.speedAccuracy = kNaN; })},
      {"course NaN", changed([](CLLocation& fix) { fix.course = kNaN; })},
      {"course infinite", changed([](CLLocation& fix) { fix.course = kInfinity; })},
      {"course accuracy infinite", changed([](CLLocation& fix) { fix.courseAccuracy = kInfinity; })},
      {"altitude NaN", changed([](CLLocation& fix) { fix.altitude = fix.ellipsoidalAltitude = kNaN; })},
      {"altitude infinite", changed([](CLLocation& fix) { fix.altitude = fix.ellipsoidalAltitude = -kInfinity; })},
      {"vertical accuracy NaN", changed([](CLLocation& fix) { fix.verticalAccuracy = kNaN; })},
      {"everything NaN", changed([](CLLocation& fix) {
         fix.coordinate = {kNaN, kNaN};
         fix.altitude = fix.horizontalAccuracy = fix.verticalAccuracy = fix.course = fix.speed = kNaN;
       })},
      {"time a little back", changed([](CLLocation& fix) { fix.timestamp -= absl::Seconds(3); })},
      {"time far back", changed([](CLLocation& fix) { fix.timestamp -= absl::Hours(24); })},
      {"time far ahead", changed([](CLLocation& fix) { fix.timestamp += absl::Hours(24); })},
      {"time infinitely past", changed([](CLLocation& fix) { fix.timestamp = absl::InfinitePast(); })},
      {"time infinitely ahead", changed([](CLLocation& fix) { fix.timestamp = absl::InfiniteFuture(); })},
      {"time repeated", [](CLLocation fix) { return std::vector{fix, fix}; }},
      {"clock set back for good", changed([](CLLocation& fix) { fix.timestamp -= absl::Hours(1); }),
       /*moves=*/false, /*lasts=*/true},
      {"clock set ahead for good", changed([](CLLocation& fix) { fix.timestamp += absl::Hours(1); }),
       /*moves=*/false, /*lasts=*/true},
      {"the other side of the world", changed([](CLLocation& fix) {
         fix.coordinate = {-fix.coordinate.latitude, std::remainder(fix.coordinate.longitude + 180, 360)};
       }),
       /*moves=*/true},
  };
}

TEST(BadFixes, TheDriveGoesOnAndSnappingRecovers) {
  constexpr int kFirstBadFix = 10, kBadFixes = 3;
  for (const Fault& fault : Faults()) {
    SCOPED_TRACE(fault.name);
    Drive drive(kCorner, kCornerWays);
    size_t speechBefore = 0;
    const int lastBadFix = fault.lasts ? kFirstBadFix : kFirstBadFix + kBadFixes - 1;
    drive.receiver = [&](const CLLocation& fix, int index) {
      if (index < kFirstBadFix || (index > lastBadFix && !fault.lasts)) return std::vector{fix};
      if (index <= lastBadFix) speechBefore = drive.speech().size();
      return fault.report(fix);
    };
    ASSERT_EQ(drive.navigate("A", "D"), TKVRouteStatus::kOK);
    drive.follow("ABD");
    // The fix at the start is numbered 0, and second 0 of travel brings fix 1. A lasting fault is the new normal after
    // its first fix.
    ExpectTheDriveGoesOn(drive, lastBadFix, speechBefore);
    if (!fault.moves) {
      EXPECT_THAT(drive.metersOffTruth(), Each(Lt(kNeverFurtherMeters)));
    }
  }
}

TEST(BadFixes, ARouteWaitsForAFixWithAPosition) {
  Drive drive(kCorner, kCornerWays);
  drive.receiver = [](CLLocation fix, int index) {
    if (index == 0) fix.coordinate = {kNaN, kNaN};
    return std::vector{fix};
  };
  EXPECT_EQ(drive.navigate("A", "D"), TKVRouteStatus::kInternalError) << "no answer yet";
  drive.follow("ABD");
  EXPECT_TRUE(drive.arrived());
}

TEST(BadFixes, DrivesAcrossTheDateLineAndNearThePoles) {
  for (const auto& [where, corner] : {std::pair("across the 180th meridian", TKVCoordinate{-16.8, 179.997}),
                                      {"far north", {84.9, 20}},
                                      {"far south", {-84.9, 20}}}) {
    SCOPED_TRACE(where);
    Drive drive(kCorner, kCornerWays, TKVNavigationTravelMode::kDriving, {}, corner);
    ASSERT_EQ(drive.navigate("A", "D"), TKVRouteStatus::kOK);
    drive.follow("ABD");
    ExpectTheDriveGoesOn(drive, 0, 0);
  }
}

// Roads are snapped to on a plane that ends at about 85.05 degrees north and south. Beyond it there is no snapping, and
// what guidance makes of a route there is not looked at; the location must still be where the receiver puts it.
TEST(BadFixes, BeyondTheEdgeOfTheMapTheLocationIsTheReceiversOwn) {
  for (const TKVCoordinate corner : {TKVCoordinate{89.9, 20}, {-89.99, 0}}) {
    SCOPED_TRACE(corner.latitude);
    Drive drive(kCorner, kCornerWays, TKVNavigationTravelMode::kDriving, {}, corner);
    drive.navigate("A", "D");
    drive.follow("ABD");
    EXPECT_EQ(drive.malformedLocations(), 0);
    EXPECT_THAT(drive.metersOffTruth(), Each(Lt(kOnTheRoadMeters)));
  }
}

}  // namespace
