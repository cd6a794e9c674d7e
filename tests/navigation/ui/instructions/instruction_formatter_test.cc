#include "navigation/ui/instructions/instruction_formatter.h"

#include <absl/strings/str_replace.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kits/style/icons/icon_dictionary.h"
#include "navigation/directions/model/steps/step_group.h"
#include "platform/graphics/context.h"
#include "platform/graphics/text_layout.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

namespace {

using enum StepCueType;
using testing::ElementsAre;
using Lines = std::vector<std::string>;

TKVDStepCue Shield(std::string name, std::string url, std::string text = "") {
  return {.name = std::move(name), .iconURL = std::move(url), .iconText = std::move(text)};
}
TKVDStepCue Exit(std::string number) { return {.type = kExitNumber, .name = std::move(number), .isExitNumber = true}; }

/// With "#" for each picture.
Lines Plain(const std::vector<NSAttributedString>& lines) {
  Lines plain;
  for (const auto& line : lines) plain.push_back(absl::StrReplaceAll(line.string(), {{"\uFFFC", "#"}}));
  return plain;
}

class InstructionFormatter : public PlatformTest {
 protected:
  InstructionFormatter() {
    const UIImage shield = RenderImage({30, 20}, 2, [](CGContext& context) { context.fillRect({0, 0, 30, 20}); });
    icons.setIconResource(TKVx_IconResource::create(shield, "a9", TKVx_kIconTypeTransitRegular), "a9",
                          TKVx_kIconTypeTransitRegular);
    formatter.maneuverImageProvider = [shield](const TKVDStep&) { return shield; };
  }

  /// A step that is reached along High Street.
  TKVDStep::Ptr stepWith(const std::vector<TKVDStepCue>& cues, TKVDManeuverType type = TKVDManeuverType::kTurn) {
    TKVDStepValues values;
    values.maneuverType = type;
    values.instructions = "Turn";
    values.distanceUnits = XEJDistanceUnit::kMetric;
    for (const auto& cue : cues) values.cues.push_back(std::make_shared<TKVDStepCue>(cue));
    auto step = TKVDStep::create(values);
    step->setPrevStep(trip->allSteps().front());
    return step;
  }
  TKVNFormattedInstruction format(const TKVDStep::Ptr& step, double meters = 200, bool current = true) {
    return formatter.instructionsForStep(*step, trip, 0, meters, current, &icons);
  }

  TKVDTrip::Ptr trip = TownTrip().build();
  TKVx_IconDictionary icons;
  TKVNInstructionFormatter formatter{nullptr};
};

TEST_F(InstructionFormatter, ArrangesCuesOnLines) {
  const TKVDStepCue a{.name = "A"}, b{.name = "B"}, c{.name = "C"}, town{kTowardName, "Town"}, at{kIntersection, "X"};
  const std::pair<std::vector<TKVDStepCue>, Lines> cases[] = {
      {{}, {"Turn"}},
      {{a, b}, {"A\nB"}},
      {{a, b, c}, {"A / B / C"}},
      {{a, a, {}}, {"A"}},
      {{town}, {"toward Town"}},
      {{a, b, town}, {"A / B", "Town"}},
      {{a, {kTowardName, "A"}}, {"A"}},
      {{at, a}, {"X", "onto A"}},
      {{at, town}, {"X", "toward Town"}},
      {{a, Exit("12"), town}, {"# A", "Town"}},
      {{Shield("A9", "a9"), a, b}, {"# A / B"}},
      {{Shield("A9", "a9"), Shield("A9 N", "a9", "north"), Shield("A9 S", "a9", "south")}, {"# NORTH\n# SOUTH"}},
      {{Shield("B2", "missing", "west")}, {"B2"}},
      {{Shield("", "a9")}, {}},
  };
  for (const auto& [cues, expected] : cases) EXPECT_EQ(Plain(format(stepWith(cues)).instructions), expected);

  const auto departure = stepWith({a, town}, TKVDManeuverType::kDepart);
  EXPECT_THAT(Plain(format(departure).attributedInstructionVariants()), ElementsAre("A toward Town", "A"));
  formatter.overriddenNewLineString = "|";
  EXPECT_THAT(Plain(format(stepWith({a, b})).instructions), ElementsAre("A|B"));
  formatter.useRawStepText = true;
  EXPECT_THAT(Plain(format(departure).instructions), ElementsAre("Turn"));
}

TEST_F(InstructionFormatter, SaysToStayOnTheRoadWhileTheCurrentManeuverIsFar) {
  const auto step = stepWith({{.name = "Mill Lane"}});
  const auto far = format(step, 4901);
  EXPECT_THAT(Plain(far.instructions), ElementsAre("Stay on High Street", "4.9km to # Mill Lane"));
  EXPECT_THAT(Plain(far.attributedInstructionVariants()), ElementsAre("Stay on High Street"));
  EXPECT_EQ(Plain(format(stepWith({{.name = "A"}, Exit("12")}), 9000).instructions)[1], "9km to # #");
  EXPECT_EQ(Plain(format(stepWith({Shield("A9", "a9", "n"), Exit("12")}), 9000).instructions)[1], "9km to # # N");

  EXPECT_FALSE(format(step, 4900).usesLongDistanceFormat);
  EXPECT_FALSE(format(step, 4901, /*current=*/false).usesLongDistanceFormat);
  formatter.disableLongDistanceFormat = true;
  EXPECT_FALSE(format(step, 4901).usesLongDistanceFormat);
}

TEST_F(InstructionFormatter, RoundsTheDistanceThatIsReadOut) {
  const std::pair<double, const char*> cases[] = {
      {0, "Turn"}, {7.9, "Turn, 10m"}, {94, "Turn, 90m"}, {150, "Turn, 200m"}, {950, "Turn, 1km"}};
  for (const auto& [meters, label] : cases) EXPECT_EQ(format(stepWith({}), meters).accessibilityLabel, label);
}

TEST_F(InstructionFormatter, NamesTheDestinationIfThePathHasOne) {
  const auto arrival = stepWith({}, TKVDManeuverType::kDestination);
  EXPECT_THAT(Plain(format(arrival, 6000).instructions), ElementsAre(*trip->toWaypoint()->title));
  EXPECT_EQ(format(arrival).accessibilityLabel, "200m to your destination");
  formatter.waypointDisplayNameFormatter = [](const TKVDWaypoint&) { return "Home"; };
  EXPECT_THAT(Plain(format(arrival).instructions), ElementsAre("Home"));
  EXPECT_THAT(Plain(formatter.instructionsForStep(*arrival, trip, 1, 200, true, nullptr).instructions),
              ElementsAre(""));
  // Asked for its cues directly, an arrival still keeps them to one line.
  const auto cuedArrival =
      stepWith({{.name = "A"}, {.name = "B"}, {kTowardName, "Town"}}, TKVDManeuverType::kDestination);
  EXPECT_THAT(Plain(formatter.normalInstructionForStep(*cuedArrival, 200, &icons).instructions), ElementsAre("A\nB"));
}

TEST_F(InstructionFormatter, ScalesShieldsAndMarksMissingOnes) {
  const NSAttributedString line = format(stepWith({Shield("A9", "a9", "n")})).instructions.front();
  const CGRect shield = line.attributesAt(0).attachment->bounds;
  EXPECT_EQ(shield.size, (CGSize{54, 36}));
  EXPECT_NEAR(shield.midY(), formatter.primaryInstructionFont.capHeight() / 2, 4);
  EXPECT_FALSE(TKVNFormattedInstruction::stringHasMissingIconAttribute(line));

  formatter.primaryRoadShieldHeight = 0;
  const NSAttributedString flat = format(stepWith({Shield("A9", "a9", "n")})).instructions.front();
  EXPECT_EQ(flat.string(), "A9") << "a shield that cannot be drawn reads as its road";
  EXPECT_TRUE(TKVNFormattedInstruction::stringHasMissingIconAttribute(flat));
  formatter.primaryRoadShieldHeight = 36;

  icons.iconResourceForIconID("a9", TKVx_kIconTypeTransitRegular)->setImage({});
  const NSAttributedString fallback = format(stepWith({Shield("A9", "a9", "n")})).instructions.front();
  EXPECT_EQ(fallback.string(), "A9");
  EXPECT_TRUE(TKVNFormattedInstruction::stringHasMissingIconAttribute(fallback));
}

TEST_F(InstructionFormatter, WritesAShieldsTextAfterItOrItsRoadInItsPlace) {
  const struct {
    TKVDStepCue cue;
    const char* text;
    bool marked;
  } cases[] = {
      {Shield("A9", "a9", "n"), "# N", false},
      {Shield("A9", "a9"), "#", false},
      {Shield("A9", "gone", "n"), " A9", true},
      {Shield("", "gone", "n"), " N", true},
  };
  for (const auto& [cue, text, marked] : cases) {
    const NSAttributedString shown = formatter.attributedStringForCue(
        cue, {.font = formatter.primaryInstructionFont, .roadShieldHeight = 36, .iconDictionary = &icons});
    EXPECT_EQ(Plain({shown}).front(), text);
    EXPECT_EQ(TKVNFormattedInstruction::stringHasMissingIconAttribute(shown), marked) << text;
  }
}

TEST_F(InstructionFormatter, RawTextFallsBackOnItsGroupsHeadline) {
  const auto group = TKVDStepGroup::create({.stepGroupSummary = TKVx_StepGroupSummary{.instruction = "Drive north"}});
  auto step = stepWith({{.name = "A"}, {kTowardName, "Town"}});
  auto values = TKVDStepValues(*step);
  values.instructions.clear();
  step = TKVDStep::create(values);
  step->setParentStepGroup(group);
  formatter.useRawStepText = true;
  const auto instruction = format(step);
  EXPECT_THAT(Plain(instruction.instructions), ElementsAre("Drive north"));
  EXPECT_EQ(instruction.accessibilityLabel, "Drive north, 200m");
}

TEST_F(InstructionFormatter, PutsAnExitsArrowOnItsSide) {
  formatter.instructionTextColor = UIColor::redColor();
  const auto badge = [&](TKVDSide side) {
    return formatter.attributedStringForCue(Exit("12"), {side}).attributesAt(0).attachment->image;
  };
  const UIImage plain = badge(TKVDSide::kNeither);
  EXPECT_NEAR(plain.size().width, 15 + MeasureText("12", formatter.smallInstructionFont).width, 2);
  EXPECT_EQ(badge(TKVDSide::kLeft).size(), (CGSize{plain.size().width + 18, 30}));

  constexpr uint32_t kWhite = 0xFFFFFFFF;
  const int y = 30, nearEdge = 31;  // The middle of the arrow, in pixels.
  const CGImage left = badge(TKVDSide::kLeft).bitmap(), right = badge(TKVDSide::kRight).bitmap();
  EXPECT_EQ(left->argbAt(nearEdge, y), kWhite);
  EXPECT_NE(right->argbAt(nearEdge, y), kWhite);
  EXPECT_EQ(right->argbAt(right->width() - nearEdge - 1, y), kWhite);
}

TEST_F(InstructionFormatter, LeavesOutRepeatedAndNamelessCues) {
  const TKVDStepCue bare = Shield("A9", "a9"), north = Shield("A9 N", "a9", "n"), south = Shield("A9 S", "a9", "s");
  const struct {
    std::vector<TKVDStepCue> cues;
    std::set<std::string> shownBefore;
    Lines kept;
  } cases[] = {
      {{bare, north}, {}, {"A9 N"}},
      {{north, bare}, {}, {"A9 N"}},
      {{north, south}, {}, {"A9 N", "A9 S"}},
      {{bare, Shield("A9", "a9")}, {}, {"A9"}},
      {{Shield("", "b1", "x"), Shield("B1", "b1", "x")}, {}, {}},
      {{{.name = "Mill Lane"}, {kTowardName, "Mill Lane"}}, {}, {"Mill Lane"}},
      {{north, {.name = "Quay"}}, {"a9n", "Quay"}, {}},
  };
  for (const auto& [cues, shownBefore, kept] : cases) {
    TKVNInstructionFormatter::Cues pointers;
    for (const auto& cue : cues) pointers.push_back(std::make_shared<TKVDStepCue>(cue));
    auto shown = shownBefore;
    Lines names;
    for (const auto& cue : TKVNInstructionFormatter::stepCuesByRemovingDuplicates(pointers, shown)) {
      names.push_back(cue->name);
    }
    EXPECT_EQ(names, kept) << testing::PrintToString(shownBefore);
  }
}

TEST_F(InstructionFormatter, SaysToStayOnEvenWithoutAPreviousRoad) {
  TKVDStepValues values;
  values.cues = {std::make_shared<TKVDStepCue>(TKVDStepCue{.name = "Mill Lane"})};
  values.distanceUnits = XEJDistanceUnit::kMetric;
  const auto lonely = TKVDStep::create(values);
  const auto far = formatter.longDistanceInstructionForStep(*lonely, 9000, &icons);
  EXPECT_TRUE(far.usesLongDistanceFormat);
  EXPECT_THAT(Plain(far.instructions), ElementsAre("Stay on ", "9km to # Mill Lane"));
}

TEST(InstructionFormatterRules, ShowLanesFromTheManeuversFirstAnnouncement) {
  const auto event = [](TKVDGuidanceEventType type, int32_t index) {
    return TKVDGuidanceEvent::create({.eventType = type, .guidanceIndex = index});
  };
  using enum TKVDGuidanceEventType;
  const struct {
    bool hasLanes;
    std::vector<TKVDGuidanceEvent::Ptr> events;
    int32_t currentGuidanceIndex;
    bool shown;
  } cases[] = {
      {false, {event(kPrepare, 4)}, 9, false},
      {true, {}, -1, true},
      {true, {event(kAct, 6)}, 0, true},
      {true, {event(kSuccess, 3), event(kPrepare, 4), event(kAct, 5)}, 3, false},
      {true, {event(kSuccess, 3), event(kPrepare, 4), event(kAct, 5)}, 4, true},
      {true, {event(kSuccess, 3), event(kPrepare, 4), event(kAct, 5)}, 7, true},
      {true, {event(kPrepare, 4), event(kPrepare, 8)}, 5, true},
  };
  for (const auto& [hasLanes, events, currentGuidanceIndex, shown] : cases) {
    TKVDStepValues values;
    if (hasLanes) values.laneGuides = {TKVDLaneGuide{}};
    values.guidanceEvents = events;
    const auto step = TKVDStep::create(values);
    const auto state = TKVNavMutableGuidanceState{.currentGuidanceIndex = currentGuidanceIndex}.copy();
    EXPECT_EQ(TKVNShouldShowLaneGuidanceForStep(*step, state.get()), shown)
        << events.size() << " events, at guidance index " << currentGuidanceIndex;
  }
}

TEST(InstructionFormatterRules, HintAtTheNextManeuverOnlyWhenItFollowsCloselyOnANearOne) {
  const struct {
    double metersToStep, gapMeters, gapSeconds;
    bool shown;
  } cases[] = {{500, 900, 59, true}, {501, 900, 59, false}, {300, 499, 60, true}, {300, 500, 60, false}};
  for (const auto& [metersToStep, gapMeters, gapSeconds, shown] : cases) {
    TripBuilder builder;
    builder.depart("High Street").drive(800).turnRight("Mill Lane").drive(gapMeters, gapSeconds);
    const auto trip = builder.turnLeft("Quay").drive(100).arrive().build();
    const auto state = TKVNavMutableGuidanceState{.routeState = TKVx_RouteState::stateWithRoutes({trip}, 0),
                                                  .currentStep = trip->allSteps()[1],
                                                  .metersToNextStep = metersToStep}
                           .copy();
    EXPECT_EQ(TKVNShouldShowNextStepForNavGuidanceState(*state), shown)
        << metersToStep << " m to the turn, then " << gapMeters << " m and " << gapSeconds << " s";
  }
}

TEST(InstructionText, SurvivesFaultyTranslations) {
  const std::vector arguments = {NSAttributedString("a"), NSAttributedString("b")};
  EXPECT_EQ(FillInstructionTemplate("%2$@-%1$@ %7$@|%-1$@|%1x|%y|%", {}, arguments).string(), "b-a ||x|y|");
  EXPECT_FALSE(SplitAtPlaceholder("onto"));
  EXPECT_FALSE(SplitAtPlaceholder("%@ onto %@"));
  EXPECT_EQ(SplitAtPlaceholder("%@ next")->after, " next");
}

}  // namespace
