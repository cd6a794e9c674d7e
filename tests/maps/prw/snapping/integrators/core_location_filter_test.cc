#include "maps/prw/snapping/integrators/core_location_filter.h"

#include <gmock/gmock.h>

namespace maps_prw_snapping {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class CoreLocationFilterTest : public testing::Test {
 protected:
  static CoreLocationFilter MakeFilter(bool apply_accuracies) {
    return CoreLocationFilter({4, 2, 5, 3, 0.5, 0.25, 7, 2, apply_accuracies});
  }

  static CoreLocationObservation Fix(int64_t time_ms, double meters_east, double speed = 10, double bearing = 90) {
    return {.time_ms = time_ms,
            .position = {{static_cast<int>(meters_east * maps_prw_geometry::WorldUnitsPerMeterAtY(0)), 0}},
            .horizontal_accuracy_meters = 8,
            .speed = speed,
            .bearing = bearing};
  }

  /// The names of the observations that the fix gives.
  std::vector<std::string> Add(const CoreLocationObservation& fix, double threshold = 100) {
    std::vector<std::string> names;
    emitted.clear();
    out = filter.AddObservation(fix, threshold, [&](const ObservationVariant& observation) {
      emitted.push_back(observation);
      names.push_back(AsObservation(observation).DebugName());
    });
    EXPECT_EQ(out.used, !names.empty());
    return names;
  }

  CoreLocationFilter filter = MakeFilter(true);
  std::vector<ObservationVariant> emitted;
  CoreLocationObservation out;
};

TEST_F(CoreLocationFilterTest, DerivesDeviationsUnlessItMayBelieveTheReportedOnes) {
  CoreLocationObservation fix = Fix(1000, 0);
  fix.speed_accuracy = 0.7;
  fix.bearing_accuracy = 3;
  for (const bool believe : {true, false}) {
    filter = MakeFilter(believe);
    ASSERT_THAT(Add(fix), ElementsAre("GSAO", "PO", "HO", "SO"));
    EXPECT_EQ(std::get<GaussianPositionObservation>(emitted[1]).sd, 16);
    EXPECT_EQ(std::get<GaussianPositionObservation>(emitted[1]).outlier_probability, 1e-6f);
    EXPECT_EQ(std::get<GaussianHeadingObservation>(emitted[2]).sd, believe ? 3 : 31);
    EXPECT_EQ(std::get<GaussianSpeedObservation>(emitted[3]).sd, believe ? 0.7 : 2);
    EXPECT_EQ(out.speed, 10);
    EXPECT_EQ(out.horizontal_accuracy_meters, 16);
  }
}

// Deviations never go below their minimums: 4 m, and 5 degrees before the road network's 7.
TEST_F(CoreLocationFilterTest, KeepsTheDeviationsOfAVeryAccurateFixAboveTheirMinimums) {
  CoreLocationObservation fix = Fix(1000, 0);
  fix.horizontal_accuracy_meters = 1;
  ASSERT_THAT(Add(fix), ElementsAre("GSAO", "PO", "HO", "SO"));
  EXPECT_EQ(std::get<GaussianPositionObservation>(emitted[1]).sd, 4);
  EXPECT_EQ(std::get<GaussianHeadingObservation>(emitted[2]).sd, 12);
  EXPECT_EQ(std::get<GaussianSpeedObservation>(emitted[3]).sd, 0.5);
}

TEST_F(CoreLocationFilterTest, IgnoresInaccurateAndStaleFixesUntilReset) {
  EXPECT_THAT(Add(Fix(-1, 0)), IsEmpty());
  EXPECT_THAT(Add(Fix(1000, 0), /*threshold=*/8), IsEmpty());
  EXPECT_EQ(out.bearing_accuracy, 31);
  EXPECT_EQ(Add(Fix(1000, 0)).size(), 4);
  EXPECT_THAT(Add(Fix(1000, 10)), IsEmpty());
  filter.Reset();
  EXPECT_EQ(Add(Fix(500, 10)).size(), 4);
}

// A fix it cannot use comes back with the deviations it would have been given, where it reports none it may believe.
TEST_F(CoreLocationFilterTest, FillsInTheDeviationsOfAFixItCannotUse) {
  struct Case {
    const char* what;
    std::optional<double> horizontal_accuracy;
    double speed;
    std::optional<double> reported;  // Both speed and bearing accuracy.
    bool believe;
    std::optional<double> bearing_accuracy, speed_accuracy;
  } cases[] = {
      // 8 m: max(5, 8 × 3) + 7 degrees, and max(0.5, 8 × 0.25) m/s, but never more than the speed nor less than 0.5.
      {"derived", 8, 10, std::nullopt, true, 31, 2},
      {"capped at the speed", 8, 1, std::nullopt, true, 31, 1},
      {"at least the minimum", 8, 0.3, std::nullopt, true, 31, 0.5},
      {"30 m without an accuracy", std::nullopt, 10, std::nullopt, true, 97, 7.5},
      {"reported", 8, 10, 3, true, 3, 3},
      {"reported but not believed", 8, 10, 3, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    filter = MakeFilter(c.believe);
    CoreLocationObservation fix = Fix(1000, 0, c.speed);
    fix.horizontal_accuracy_meters = c.horizontal_accuracy;
    fix.speed_accuracy = fix.bearing_accuracy = c.reported;
    EXPECT_THAT(Add(fix, /*threshold=*/8), IsEmpty());
    EXPECT_EQ(out.bearing_accuracy, c.bearing_accuracy);
    EXPECT_EQ(out.speed_accuracy, c.speed_accuracy);
  }
}

TEST_F(CoreLocationFilterTest, TakesARepeatedPositionOnlyFromAStandingVehicle) {
  Add(Fix(1000, 0));
  EXPECT_THAT(Add(Fix(2000, 0)), IsEmpty());
  EXPECT_THAT(Add(Fix(3000, 0, 10, 95)), ElementsAre("HO"));
  EXPECT_FALSE(out.position);
  EXPECT_FALSE(out.horizontal_accuracy_meters);
  EXPECT_THAT(Add(Fix(3500, 0, 12, 95)), ElementsAre("HO"));  // A new speed alone is news too.
  CoreLocationObservation standing = Fix(4000, 0, 0);
  standing.speed_accuracy = 0.7;  // Not the standstill's own.
  EXPECT_THAT(Add(standing), ElementsAre("GSAO", "PO", "HO", "SO"));
  EXPECT_EQ(out.speed_accuracy, 0.5);
  CoreLocationObservation sharper = Fix(5000, 0);
  sharper.horizontal_accuracy_meters = 6;  // The same place, known better: a new position.
  EXPECT_THAT(Add(sharper), ElementsAre("GSAO", "PO", "HO", "SO"));
  EXPECT_EQ(out.horizontal_accuracy_meters, 12);
}

TEST_F(CoreLocationFilterTest, CapsTheSpeedByTheDistanceCovered) {
  Add(Fix(1000, 0));
  Add(Fix(1900, 0.5));
  EXPECT_EQ(out.speed, 0);
  EXPECT_EQ(out.speed_accuracy, 0.5);  // Derived from the speed it keeps, not the 10 m/s reported.
  Add(Fix(3900, 6.5));
  EXPECT_NEAR(*out.speed, 6, 0.1);
}

// Each quantity can be handed on alone. A missing or disbelieved deviation is derived from the accuracy given, not
// from the fix's own; the reported one counts only where the filter may believe it.
TEST_F(CoreLocationFilterTest, HandsOnEachQuantityAlone) {
  CoreLocationObservation fix = Fix(1000, 0);
  fix.speed_accuracy = 0.7;
  fix.bearing_accuracy = 3;
  const auto collect = [&](const ObservationVariant& observation) { emitted.push_back(observation); };
  for (const bool believe : {true, false}) {
    SCOPED_TRACE(believe);
    filter = MakeFilter(believe);
    emitted.clear();
    out = {};
    filter.AddBearingObservation(fix, /*accuracy=*/20, collect, out);
    filter.AddSpeedObservation(fix, /*accuracy=*/20, collect, out);
    ASSERT_EQ(emitted.size(), 2);
    // 20 m: max(5, 20 × 3) + 7 degrees, and max(0.5, 20 × 0.25) m/s.
    EXPECT_EQ(std::get<GaussianHeadingObservation>(emitted[0]).sd, believe ? 3 : 67);
    EXPECT_EQ(std::get<GaussianSpeedObservation>(emitted[1]).sd, believe ? 0.7 : 5);
    EXPECT_EQ(out.bearing_accuracy, believe ? 3 : 67);
    EXPECT_EQ(out.speed, 10);
    EXPECT_TRUE(out.used);
  }
  emitted.clear();
  out = {};
  filter.AddGPSPositionObservation(fix, collect, out);
  filter.AddZeroSpeedGpsObservation(fix, collect, out);
  ASSERT_EQ(emitted.size(), 3);
  EXPECT_EQ(std::get<GaussianPositionObservation>(emitted[1]).sd, 16);
  EXPECT_EQ(std::get<GaussianSpeedObservation>(emitted[2]).speed, 0);
  EXPECT_EQ(out.speed_accuracy, 0.5);

  // No time has passed since the last fix used: the reported speed stands.
  Add(fix);
  filter.AddSpeedObservation(fix, /*accuracy=*/20, collect, out);
  EXPECT_EQ(out.speed, 10);
}

}  // namespace
}  // namespace maps_prw_snapping
