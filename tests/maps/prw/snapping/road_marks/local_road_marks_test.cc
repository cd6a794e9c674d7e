#include "maps/prw/snapping/road_marks/local_road_marks.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/prw/snapping/hypotheses/filter_math.h"
#include "maps/prw/snapping/hypotheses/sketched_roads.h"
#include "maps/prw/snapping/records/side_information.h"
#include "maps/prw/snapping/road_marks/debug_canvas.h"

namespace maps_prw_snapping {
namespace {

constexpr int kSolid = 17;
constexpr int kDashed = 18;

class LocalRoadMarksTest : public ::testing::Test {
 protected:
  void Paint(MapSegment::Point from, MapSegment::Point to, int pattern = kSolid) {
    marks.StartPolyline(from, NAN, pattern, 0, 0, /*synthetic=*/false);
    marks.ContinuePolylineTo(to);
  }

  /// What a northbound vehicle sees of lines at the given offsets.
  static std::vector<LaneLineObservationSample> SamplesOf(std::initializer_list<float> offsets) {
    std::vector<LaneLineObservationSample> samples;
    for (const float lateral : offsets) {
      for (const float forward : {0, 1, 3, 6, 10, 15}) samples.push_back({lateral, forward, 0, 1, 33, 0, kSolid});
    }
    return samples;
  }

  LocalRoadMarks marks{At(0, 0)};
  ObservationSideInformation side;
};

TEST_F(LocalRoadMarksTest, AlignmentRecoversAShiftAndATurn) {
  Paint(At(-2, -50), At(-2, 50));
  Paint(At(2, 50), At(2, -50));
  marks.BuildRoadMarkVectorSpatialIndex();
  for (const float shift : {-0.9f, 0.6f}) {
    const LaneAlignmentResult result =
        marks.AlignHypothesisToLaneMarkings(At(0, 0), 7, 0, SamplesOf({-2 - shift, 2 - shift}), side, 0);
    EXPECT_NEAR(result.heading_degrees, 0, 1);
    EXPECT_NEAR(result.offset_meters, shift, 0.15);
    EXPECT_GT(result.match_strength, 10);
    EXPECT_EQ(result.offset_sd_meters, 0.5);
  }
}

TEST_F(LocalRoadMarksTest, WithoutMarksAlignmentKnowsNothing) {
  marks.BuildRoadMarkVectorSpatialIndex();
  for (const auto& [speed, offset_sd] : {std::pair<double, float>{NAN, 20}, {12, 20}, {1.5, 40}}) {
    side.previous_speed = speed;
    const LaneAlignmentResult result = marks.AlignHypothesisToLaneMarkings(At(0, 0), 8, 0, SamplesOf({2}), side, 0);
    EXPECT_EQ(result.heading_degrees, 8);
    EXPECT_EQ(result.heading_sd_degrees, 90);
    EXPECT_EQ(result.offset_meters, 0);
    EXPECT_EQ(result.offset_sd_meters, offset_sd);
    EXPECT_EQ(result.match_strength, 0);
  }
}

TEST_F(LocalRoadMarksTest, RefinesAHeadingFromEnoughSamplesAndSpreadsItOverTwoThirdsOfThem) {
  Paint(At(2, -50), At(2, 50));
  marks.BuildRoadMarkVectorSpatialIndex();
  std::vector<LaneLineObservationSample> few = SamplesOf({2});
  few.resize(3);
  const LocalRoadMarks::RefinedHeading unknown = marks.RefineHeading(At(0, 0), 4, few);
  EXPECT_EQ(unknown.heading, 4) << "too few to tell";
  EXPECT_EQ(unknown.sd, 90);

  // The line seen turned by up to 10 degrees either way, most views nearly straight: two thirds of them lie within
  // about 5 degrees, half within 2.5.
  std::vector<LaneLineObservationSample> spread;
  for (int step = -10; step <= 10; ++step) {
    const double degrees = step * std::abs(step) / 10.0;
    spread.push_back(
        {2, static_cast<float>(step + 10) * 0.5f, static_cast<float>(degrees * kRadiansPerDegree), 1, 33, 0, kSolid});
  }
  EXPECT_NEAR(marks.RefineHeading(At(0, 0), 0, spread).sd, 4, 0.5);
  // Seen straight, it is known to the bin of 2 degrees.
  for (LaneLineObservationSample& sample : spread) sample.angle = 0;
  EXPECT_NEAR(marks.RefineHeading(At(0, 0), 0, spread).sd, 2, 0.01);
}

TEST_F(LocalRoadMarksTest, RefinesAnOffsetOfUpToFiveMetresFromMarksThatRunAlongTheLineAndReachTheSamples) {
  Paint(At(2, -50), At(2, 8));
  marks.BuildRoadMarkVectorSpatialIndex();
  for (const float shift : {-4.5f, 0.3f, 4.5f}) {
    EXPECT_NEAR(marks.RefineOffset(At(0, 0), 0, 0, SamplesOf({2 - shift})).x, shift, 0.1) << shift;
  }
  EXPECT_TRUE(std::isnan(marks.RefineOffset(At(0, 0), 0, 0, SamplesOf({8})).x)) << "six metres off";
  std::vector<LaneLineObservationSample> ahead = SamplesOf({2.5});
  std::erase_if(ahead, [](const LaneLineObservationSample& sample) { return sample.forward < 10; });
  EXPECT_TRUE(std::isnan(marks.RefineOffset(At(0, 0), 0, 0, ahead).x)) << "seen beyond the mark's end";

  // A mark 30 degrees off the line.
  marks.ResetAround(At(0, 0));
  Paint(At(0, -10), At(11.5, 10));
  marks.BuildRoadMarkVectorSpatialIndex();
  EXPECT_TRUE(std::isnan(marks.RefineOffset(At(0, 0), 0, 0, SamplesOf({3})).x));
}

TEST_F(LocalRoadMarksTest, ExpectsTheParallelMarkingsThatPassTheVehicle) {
  Paint(At(3, -10), At(3, 0), kDashed);
  Paint(At(-2, 10), At(-2, -10));
  Paint(At(1, 5), At(1, 10));
  Paint(At(0, -10), At(10, 10));
  Paint(At(5, 0), At(5, 0));
  Paint(At(4, -10), At(4, -5));      // Ends before it reaches the vehicle.
  Paint(At(6, -10), At(11.36, 10));  // 15 degrees off: still parallel enough.
  const std::vector<LaneMarking> expected = marks.GetExpectedMarkings(At(0, 0), 0);
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_NEAR(expected[0].right_m, -2, 0.03);
  EXPECT_NEAR(expected[1].right_m, 3, 0.03);
  EXPECT_EQ(expected[1].pattern, kDashed);
  EXPECT_NEAR(expected[2].right_m, 8.68, 0.03);
}

TEST_F(LocalRoadMarksTest, FindsTheNearestParallelMarkAmongMoreThanSixteenBitsOfThem) {
  for (int i = 0; i < 35000; ++i) Paint(At(30, 30), At(31, 30));
  Paint(At(-20, 1), At(20, 1));
  Paint(At(3, 20), At(3, -20));
  marks.BuildRoadMarkVectorSpatialIndex();
  EXPECT_NEAR(marks.GetNearestMark(At(0, 0), -5, 20).distance / kWupm, 3, 0.03);
  // A bearing of two turns is north, and the east-west mark a metre away runs across it.
  EXPECT_NEAR(marks.GetNearestMark(At(0, 0), 720, 20).distance / kWupm, 3, 0.03);
  EXPECT_NEAR(marks.GetNearestMark(At(0, 0), 815, 20).distance / kWupm, 1, 0.03);
  EXPECT_EQ(marks.GetNearestMark(At(-2.5, 0), 0, 20).first, nullptr);
  EXPECT_EQ(marks.GetNearbyMarks(At(30, 30)).size(), 35000u);
  EXPECT_TRUE(marks.ValidForPoint(At(9, -9)));
  EXPECT_FALSE(marks.ValidForPoint(At(0, 11)));
}

TEST_F(LocalRoadMarksTest, ScoresASampleOnAMarkByHowAlikeTheyLook) {
  constexpr int kDoubleDashed = 34, kSolidDashed = 35;
  struct Case {
    bool synthetic;
    int mark_pattern, mark_color;
    uint8_t line_type, color, pattern;
    double score;
  };
  const Case cases[] = {
      // Painted: the pattern counts only as dashed or not, and an unknown one agrees; the colour halves it.
      {false, kSolid, 0, 1, 0, 0, 1},
      {false, kSolid, 0, 1, 0, kDashed, 0.5},
      {false, kDoubleDashed, 0, 1, 0, kSolid, 0.5},
      {false, kDashed, 0, 1, 0, kSolidDashed, 1},
      {false, kSolid, 0, 1, 1, 0, 0.5},
      {false, kSolid, 1, 1, 0, kDashed, 0.25},
      // Made from the lanes: solid at the road's edge, dashed between lanes.
      {true, kSolid, 0, 0, 2, kDashed, 0.5},
      {true, kSolid, 0, 2, 2, kDashed, 1},
      {true, kDashed, 0, 2, 2, kSolid, 0.25},
      {true, kSolid, 0, 1, 2, kDashed, 1},
      {true, kSolid, 0, 2, 0, kDashed, 1},
      {true, kDashed, 0, 1, 0, 0, 1},
      {true, kDashed, 0, 1, 0, kDashed, 1},
      {true, kSolid, 0, 1, 0, kDashed, 0.25},
      {true, kDashed, 0, 1, 0, kSolid, 0.75},
      {true, kSolid, 0, 1, 0, kSolid, 1},
  };
  for (const Case& c : cases) {
    LocalRoadMarks marks(At(0, 0));
    marks.StartPolyline(At(0, -20), NAN, c.mark_pattern, c.mark_color, 0, c.synthetic);
    marks.ContinuePolylineTo(At(0, 20));
    marks.BuildRoadMarkVectorSpatialIndex();
    const LaneLineObservationSample sample = {0, 0, 0, 2, c.line_type, c.color, c.pattern};
    EXPECT_DOUBLE_EQ(marks.MatchStrength(At(0, 0), 0, 0, std::span(&sample, 1)), 2 * c.score) << &c - cases;
  }
  // A mark 1.5 m away counts half.
  Paint(At(1.5, -20), At(1.5, 20));
  marks.BuildRoadMarkVectorSpatialIndex();
  const LaneLineObservationSample sample = {0, 0, 0, 2, 1, 0, 0};
  EXPECT_NEAR(marks.MatchStrength(At(0, 0), 0, 0, std::span(&sample, 1)), 1, 0.01);
}

TEST_F(LocalRoadMarksTest, GivesEveryPointOfAPolylineTheAttributesOfItsFirstWithinTheirFields) {
  marks.StartPolyline(At(0, 0), NAN, 70, 16, 5, /*synthetic=*/true);
  marks.StartPolyline(At(1, 0), 12.5f, 36, 15, 3, /*synthetic=*/false);
  marks.ContinuePolylineTo(At(1, 5));
  marks.ContinuePolylineTo(At(1, 9));
  const std::vector<RoadMarkPoint>& points = marks.road_mark_vectors();
  ASSERT_EQ(points.size(), 4u);
  EXPECT_TRUE(std::isnan(points[0].altitude()));
  EXPECT_EQ(points[0].pattern() + points[0].color() + points[0].structure(), 0);
  for (const RoadMarkPoint& point : std::span(points).subspan(1)) {
    EXPECT_EQ(point.altitude(), 12.5f);
    EXPECT_EQ(point.pattern(), 36);
    EXPECT_EQ(point.color(), 15);
    EXPECT_EQ(point.structure(), 3);
    EXPECT_FALSE(point.synthetic);
  }
  std::vector<bool> terminal;
  for (const RoadMarkPoint& point : points) terminal.push_back(point.is_terminal);
  EXPECT_THAT(terminal, ::testing::ElementsAre(true, false, false, true));
}

TEST_F(LocalRoadMarksTest, ShowsADebuggingHostACanvasAfterEachRefinementOnlyWhenAskedTo) {
  struct Recorder : PlotwispSink {
    void Draw(std::string_view name, const PlotwispCanvas& canvas,
              std::span<const PlotwispDrawable> drawables) override {
      names.emplace_back(name);
      EXPECT_EQ(canvas.width, 200);
      EXPECT_EQ(canvas.height, 200);
      EXPECT_EQ(canvas.origin, 0);
      EXPECT_EQ(canvas.x_scale, 100);
      EXPECT_EQ(canvas.y_scale, 100);
      EXPECT_EQ(canvas.color, 0xEAFEFFFFu);
      EXPECT_TRUE(drawables.empty());
    }
    std::vector<std::string> names;
  } recorder;
  config_settings = &recorder;
  Paint(At(2, -50), At(2, 50));
  marks.BuildRoadMarkVectorSpatialIndex();
  side.observation_id = 7;
  for (const bool debug : {false, true}) {
    side.debug = debug;
    marks.AlignHypothesisToLaneMarkings(At(0, 0), 0, 0, SamplesOf({2}), side, 3);
  }
  config_settings = nullptr;
  EXPECT_THAT(recorder.names, ::testing::ElementsAre("LBO7/H03", "LBO7/H03"));
}

TEST(RoadMarkGrid, FindsAVectorFromEveryCellBesideItAndNoFurther) {
  using GridPoint = RoadMarkGrid::GridPoint;
  const GridPoint middle = {12.3, 11.6};
  for (int degrees = 0; degrees < 360; degrees += 15) {
    const geometry3d::Vector2<double> arm = {std::round(20 * std::cos(degrees * kRadiansPerDegree)),
                                             std::round(20 * std::sin(degrees * kRadiansPerDegree))};
    RoadMarkGrid grid;
    grid.DrawRoadMarkIntoSpatialIndex(7, middle - arm, middle + arm);
    for (double x = 1.5; x < 23; ++x) {
      for (double y = 1.5; y < 23; ++y) {
        const double distance = std::abs(arm.Normalize().CrossProd(GridPoint{x, y} - middle));
        if (distance > 1.5 && distance < 2.2) continue;  // It depends on the corner.
        ASSERT_EQ(grid.GetNearbyMarks({x, y}).size(), distance <= 1.5 ? 1u : 0u) << degrees << ": " << x << ", " << y;
      }
    }
  }
}

TEST(Histogram1D, SmoothsVotesIntoPeaks) {
  Histogram1D histogram(20, 0, 20);
  histogram.AddSample(4.5, 6);
  histogram.AddSample(14.5, 12);
  for (const double dropped : {19.5, -1.0, double{NAN}}) histogram.AddSample(dropped, 100);
  histogram.Smooth(2);
  EXPECT_EQ(histogram.FindPeakAndNextRatio().x, 14.5);
  EXPECT_EQ(histogram.FindPeakAndNextRatio().ratio, 0.5);
  EXPECT_EQ(histogram.FindPeakNearestX(8).height, 3);
  EXPECT_EQ(histogram.RadiusToCoverWeight(4, 7), 1.5);
  EXPECT_EQ(histogram.RadiusToCoverWeight(4, 28), INFINITY);
  EXPECT_EQ(histogram.RadiusToCoverWeight(14.5, 1), 0.5);

  // Of equal peaks the first is the highest; a peak between two bins lies between their centres.
  Histogram1D twins(20, 0, 20);
  twins.AddSample(4.5, 6);
  twins.AddSample(14.5, 6);
  twins.Smooth(2);
  EXPECT_EQ(twins.FindPeakAndNextRatio().x, 4.5);
  EXPECT_EQ(twins.FindPeakAndNextRatio().ratio, 1);
  Histogram1D between(20, 0, 20);
  between.AddSample(10.2, 6);
  between.Smooth(2);
  EXPECT_GT(between.FindPeakAndNextRatio().x, 10);
  EXPECT_LT(between.FindPeakAndNextRatio().x, 10.4);
}

}  // namespace
}  // namespace maps_prw_snapping
