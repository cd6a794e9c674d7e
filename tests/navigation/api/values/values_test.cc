#include <gmock/gmock.h>

#include "map_framework/messages/traffic.pb.h"
#include "map_framework/services/error_reporter.h"
#include "navigation/api/values/conversions.h"
#include "navigation/api/values/display_options.h"
#include "navigation/api/values/instruction_options.h"
#include "navigation/api/values/navigation_location.h"
#include "navigation/api/values/resources.h"
#include "navigation/api/values/routing_options.h"
#include "navigation/api/values/speed_alert_options.h"
#include "navigation/api/values/step_info.h"
#include "navigation/directions/model/formatting/distance_formatter.h"
#include "navigation/directions/model/icons/maneuver_icons.h"
#include "navigation/directions/model/location/location.h"
#include "navigation/directions/model/waypoints/waypoint_options.h"
#include "navigation/guidance/speed_limit/speed_limit_info.h"
#include "navigation/settings/user_defaults.h"
#include "navigation/ui/instructions/instruction_formatter.h"
#include "navigation/ui/style/navigation_metrics.h"
#include "platform/foundation/exceptions.h"
#include "support/trips/trip_builder.h"

namespace {

using testing::ElementsAre;
using Severity = TKVNavigationSpeedAlertSeverity;

TEST(Waypoint, RefusesWhatIsNoPlaceOrHeading) {
  EXPECT_FALSE(TKVNavigationWaypoint::create({91, 0}));
  EXPECT_FALSE(TKVNavigationWaypoint::createWithPlaceID(""));
  EXPECT_FALSE(TKVNavigationWaypoint::createWithPreferredSegmentHeading({0, 0}, "", 360));
  EXPECT_FALSE(TKVNavigationWaypoint::createWithPreferredSegmentHeading({0, 0}, "", -1));
  EXPECT_TRUE(TKVNavigationWaypoint::createWithPreferredSegmentHeading({0, 0}, "", 359));
}

TEST(Waypoint, SideAndHeadingExcludeEachOtherAndBecomeQueryOptions) {
  auto waypoint = *TKVNavigationWaypoint::create({1, 2});
  const auto options = [&] { return TKVDWaypointQueryOptionsFromTKVNavigationWaypoint(waypoint); };
  EXPECT_EQ(options(), TKVDWaypointQueryOptions());

  waypoint.setPreferSameSideOfRoad(true);
  waypoint.setPreferredHeading(90);
  waypoint.setPreferredHeading(400);
  EXPECT_FALSE(waypoint.preferSameSideOfRoad());
  EXPECT_EQ(options(), (TKVDWaypointQueryOptions{true, 90}));

  waypoint.setPreferSameSideOfRoad(true);
  waypoint.setVehicleStopover(true);
  EXPECT_EQ(options(), (TKVDWaypointQueryOptions{true, TKVDSideOfRoadOptionSegmentHeadingNotSet, 15}));
}

TEST(Waypoint, IsMadeFromACoordinateOrAPlaceWithoutPreferences) {
  using Waypoint = TKVNavigationWaypoint;
  const struct {
    const char* name;
    std::optional<Waypoint> waypoint;
    bool sameSide;
    int32_t heading;
  } made[] = {
      {"coordinate", Waypoint::create({0, 0}, "Mill"), false, Waypoint::kNoPreferredHeading},
      {"same side", Waypoint::createPreferringSameSideOfRoad({0, 0}, "Mill"), true, Waypoint::kNoPreferredHeading},
      {"either side", Waypoint::createPreferringSameSideOfRoad({0, 0}, "Mill", false), false,
       Waypoint::kNoPreferredHeading},
      {"heading", Waypoint::createWithPreferredSegmentHeading({0, 0}, "Mill", 0), false, 0},
      {"place", Waypoint::createWithPlaceID("ChIJ", "Mill"), false, Waypoint::kNoPreferredHeading},
  };
  for (const auto& each : made) {
    SCOPED_TRACE(each.name);
    ASSERT_TRUE(each.waypoint);
    EXPECT_EQ(each.waypoint->title(), "Mill");
    EXPECT_EQ(each.waypoint->waypoint()->title, "Mill");
    EXPECT_EQ(each.waypoint->preferSameSideOfRoad(), each.sameSide);
    EXPECT_EQ(each.waypoint->preferredHeading(), each.heading);
    EXPECT_FALSE(each.waypoint->vehicleStopover());
  }
  const auto place = *Waypoint::createWithPlaceID("ChIJ");
  EXPECT_EQ(place.placeID(), "ChIJ");
  EXPECT_EQ(place.waypoint()->placeID, "ChIJ");
  EXPECT_FALSE(CLLocationCoordinate2DIsValid(place.coordinate()));
  EXPECT_EQ(place.title(), "");
  const auto at = *Waypoint::create({47.5, 8.25});
  EXPECT_EQ(at.coordinate().latitude, 47.5);
  EXPECT_EQ(at.coordinate().longitude, 8.25);
  EXPECT_EQ(at.placeID(), std::nullopt);
  EXPECT_EQ(at.waypoint()->source, TKVDWaypointSource::kApplication);
}

TEST(Waypoint, KeepsASideOrAHeadingAndAStopoverAsTheyAreSet) {
  auto waypoint = *TKVNavigationWaypoint::create({1, 2});
  const auto options = [&] { return TKVDWaypointQueryOptionsFromTKVNavigationWaypoint(waypoint); };
  constexpr int32_t kNotSet = TKVDSideOfRoadOptionSegmentHeadingNotSet;

  waypoint.setPreferredHeading(0);
  EXPECT_EQ(options(), (TKVDWaypointQueryOptions{true, 0}));
  waypoint.setPreferSameSideOfRoad(false);
  EXPECT_EQ(waypoint.preferredHeading(), 0) << "not preferring a side keeps the heading";
  waypoint.setPreferSameSideOfRoad(true);
  EXPECT_EQ(waypoint.preferredHeading(), kNotSet);
  EXPECT_EQ(options(), (TKVDWaypointQueryOptions{true, kNotSet}));
  waypoint.setPreferredHeading(-1);
  waypoint.setPreferredHeading(360);
  EXPECT_TRUE(waypoint.preferSameSideOfRoad()) << "an ignored heading leaves the side";
  EXPECT_EQ(waypoint.preferredHeading(), kNotSet);
  waypoint.setPreferredHeading(359);
  EXPECT_FALSE(waypoint.preferSameSideOfRoad());
  EXPECT_EQ(waypoint.preferredHeading(), 359);

  waypoint.setPreferredHeading(90);
  waypoint.setVehicleStopover(true);
  EXPECT_TRUE(waypoint.vehicleStopover());
  EXPECT_EQ(options(), (TKVDWaypointQueryOptions{true, 90, 15}));
  waypoint.setVehicleStopover(false);
  EXPECT_EQ(options(), (TKVDWaypointQueryOptions{true, 90}));
}

TEST(LicensePlate, MapsDigitsToTheCitysRule) {
  const std::tuple<int, const char*, int> cases[] = {
      {1, "BR", 3}, {2, "BR", 3},  {3, "BR", 4},   {4, "BR", 4},   {5, "BR", 5},  {6, "BR", 5}, {7, "BR", 6},
      {8, "BR", 6}, {9, "BR", 7},  {0, "BR", 7},   {4, "ID", 1},   {7, "ID", 2},  {0, "ID", 1}, {1, "AR", -1},
      {1, "", -1},  {1, "br", -1}, {10, "BR", -1}, {-1, "ID", -1}, {-1, "BR", -1}};
  for (const auto& [digit, country, code] : cases) {
    const auto plate = TKVNavigationLicensePlateRestriction::create(digit, country);
    EXPECT_EQ(plate ? static_cast<int>(plate->licensePlateRestriction()) : -1, code) << country << digit;
    if (!plate) continue;
    EXPECT_EQ(plate->lastDigit(), digit);
    EXPECT_EQ(plate->countryCode(), country);
  }
}

TEST(SpeedAlertOptions, KeepsMinorAtOrBelowMajor) {
  TKVNavigationSpeedAlertOptions options;
  options.setSpeedAlertThresholdPercentage(20, Severity::kMajor);
  options.setSpeedAlertThresholdPercentage(30, Severity::kMinor);
  EXPECT_EQ(options, TKVNavigationSpeedAlertOptions(30, 30, -1));
  options.setSpeedAlertThresholdPercentage(10, Severity::kMajor);
  EXPECT_EQ(options, TKVNavigationSpeedAlertOptions(10, 10, -1));
  options.setSpeedAlertThresholdPercentage(-5, Severity::kMinor);
  EXPECT_EQ(options, TKVNavigationSpeedAlertOptions(-1, 10, -1));
  EXPECT_EQ(options.minorSpeedAlertThresholdPercentage(), -1);
  EXPECT_EQ(options.majorSpeedAlertThresholdPercentage(), 10);
}

TEST(SpeedAlertOptions, StartUnsetAndAnswerEachSeveritysThreshold) {
  const TKVNavigationSpeedAlertOptions unset;
  EXPECT_EQ(unset.minorSpeedAlertThresholdPercentage(), TKVNavigationSpeedAlertOptions::kNotSet);
  EXPECT_EQ(unset.majorSpeedAlertThresholdPercentage(), TKVNavigationSpeedAlertOptions::kNotSet);
  EXPECT_EQ(unset.severityUpgradeDurationSeconds(), TKVNavigationSpeedAlertOptions::kNotSet);
  EXPECT_EQ(TKVNavigationSpeedAlertOptions::kNotSet, -1);

  TKVNavigationSpeedAlertOptions options(0.1, 0.2, 5);
  EXPECT_EQ(options.severityUpgradeDurationSeconds(), 5);
  options.setSeverityUpgradeDurationSeconds(8);
  EXPECT_EQ(options.severityUpgradeDurationSeconds(), 8);
  const std::pair<Severity, double> thresholds[] = {{Severity::kMinor, 0.1},
                                                    {Severity::kMajor, 0.2},
                                                    {Severity::kNotSpeeding, -1},
                                                    {Severity::kUnknown, -1},
                                                    {Severity{2}, -1}};
  for (const auto& [severity, threshold] : thresholds) {
    EXPECT_EQ(options.thresholdPercentageForSpeedAlertSeverity(severity), threshold) << static_cast<int>(severity);
  }
}

TEST(SpeedAlertOptions, ASetThresholdMovesOnlyASetOtherOneAndOnlyToKeepTheOrder) {
  const struct {
    double minor, major;
    Severity severity;
    double percentage;
    double expectedMinor, expectedMajor;
  } cases[] = {
      {-1, -1, Severity::kMinor, 30, 30, -1},  // An unset major is not raised.
      {10, -1, Severity::kMajor, 5, 5, 5},     //
      {-1, 20, Severity::kMinor, 10, 10, 20},  // Already in order.
      {30, 20, Severity::kMajor, -3, 30, -1},  // Unsetting moves nothing.
      {30, 40, Severity::kMinor, -3, -1, 40},  //
      {10, 20, Severity::kNotSpeeding, 50, 10, 20},
      {10, 20, Severity::kUnknown, 50, 10, 20},
      {10, 20, Severity{2}, 50, 10, 20},
  };
  for (const auto& each : cases) {
    TKVNavigationSpeedAlertOptions options(each.minor, each.major, 4);
    options.setSpeedAlertThresholdPercentage(each.percentage, each.severity);
    EXPECT_EQ(options, TKVNavigationSpeedAlertOptions(each.expectedMinor, each.expectedMajor, 4))
        << "case " << &each - cases;
  }
}

TEST(RoutingOptions, ATargetDistanceLogsWhatItIgnoresWhenTheOptionsAreMade) {
  std::vector<std::string> logged;
  const Observation observation =
      TKVObserveDiagnostics(TKVDiagnosticKind::kLog, [&](const std::string& text) { logged.push_back(text); });
  EXPECT_EQ(TKVNavigationRoutingOptions::withTargetDistancesMeters({0}), TKVNavigationRoutingOptions());
  ASSERT_EQ(logged.size(), 1);
  EXPECT_THAT(logged[0], testing::HasSubstr("(0) is required to be positive"));
  EXPECT_THAT(logged[0], testing::HasSubstr("Falls-through to default best"));

  logged.clear();
  const auto options = TKVNavigationRoutingOptions::withTargetDistancesMeters({1200, 800});
  EXPECT_EQ(options.routingStrategy, TKVNavigationRoutingStrategy::kTargetDistance);
  EXPECT_THAT(options.targetDistancesMeters, ElementsAre(1200, 800));
  EXPECT_THAT(logged, ElementsAre(testing::HasSubstr("Only one target distance is supported")));
}

TEST(RoutingOptions, ATargetDistanceOfAtLeastOneMetreAsksForItAndAllAlternates) {
  using enum TKVNavigationRoutingStrategy;
  const TKVNavigationRoutingOptions defaults;
  EXPECT_EQ(defaults.routingStrategy, kDefaultBest);
  EXPECT_EQ(defaults.alternateRoutesStrategy, TKVNavigationAlternateRoutesStrategy::kAll);
  EXPECT_THAT(defaults.targetDistancesMeters, testing::IsEmpty());

  const std::pair<std::vector<double>, TKVNavigationRoutingStrategy> cases[] = {{{}, kDefaultBest},
                                                                                {{0.9}, kDefaultBest},
                                                                                {{-5, 800}, kDefaultBest},
                                                                                {{1}, kTargetDistance},
                                                                                {{1.5}, kTargetDistance}};
  for (const auto& [distances, strategy] : cases) {
    const auto options = TKVNavigationRoutingOptions::withTargetDistancesMeters(distances);
    EXPECT_EQ(options.routingStrategy, strategy) << testing::PrintToString(distances);
    EXPECT_EQ(options.alternateRoutesStrategy, TKVNavigationAlternateRoutesStrategy::kAll);
    EXPECT_EQ(options.targetDistancesMeters, strategy == kTargetDistance ? distances : std::vector<double>());
  }
}

TEST(SpeedometerOptions, HasAColourForEachSeverityAndLight) {
  using enum TKVNavigationLightingMode;
  TKVNavigationSpeedometerUIOptions options;
  options.setBackgroundColor(UIColor::blueColor(), Severity::kMinor, kLowLight);
  options.setBackgroundColor(UIColor(), Severity::kMinor, kLowLight);
  options.setBackgroundColor(UIColor::blueColor(), Severity::kNotSpeeding, kLowLight);
  EXPECT_EQ(options.backgroundColorForSpeedAlertSeverity(Severity::kMinor, kLowLight), UIColor::blueColor());
  EXPECT_EQ(options.backgroundColorForSpeedAlertSeverity(Severity::kMinor, kNormal), UIColor::whiteColor());
  EXPECT_EQ(options.backgroundColorForSpeedAlertSeverity(Severity::kNotSpeeding, kLowLight), UIColor::clearColor());
  EXPECT_FALSE(options.textColorForSpeedAlertSeverity(Severity{2}, kNormal));
}

TEST(SpeedometerOptions, NamesEachOfItsEightColours) {
  using enum TKVNavigationLightingMode;
  std::vector<UIColor> given;
  for (int i = 1; i <= 8; ++i) given.push_back(UIColor::fromRGB(static_cast<uint32_t>(i)));
  const TKVNavigationSpeedometerUIOptions options(given[0], given[1], given[2], given[3], given[4], given[5], given[6],
                                                  given[7]);
  const std::vector<UIColor> named = {options.minorTextColorNormal(),         options.majorTextColorNormal(),
                                      options.minorBackgroundColorNormal(),   options.majorBackgroundColorNormal(),
                                      options.minorTextColorLowLight(),       options.majorTextColorLowLight(),
                                      options.minorBackgroundColorLowLight(), options.majorBackgroundColorLowLight()};
  EXPECT_EQ(named, given);
  const std::vector<UIColor> bySeverity = {options.textColorForSpeedAlertSeverity(Severity::kMinor, kNormal),
                                           options.textColorForSpeedAlertSeverity(Severity::kMajor, kNormal),
                                           options.backgroundColorForSpeedAlertSeverity(Severity::kMinor, kNormal),
                                           options.backgroundColorForSpeedAlertSeverity(Severity::kMajor, kNormal),
                                           options.textColorForSpeedAlertSeverity(Severity::kMinor, kLowLight),
                                           options.textColorForSpeedAlertSeverity(Severity::kMajor, kLowLight),
                                           options.backgroundColorForSpeedAlertSeverity(Severity::kMinor, kLowLight),
                                           options.backgroundColorForSpeedAlertSeverity(Severity::kMajor, kLowLight)};
  EXPECT_EQ(bySeverity, given);
  EXPECT_EQ(TKVNavigationSpeedometerUIOptions().minorBackgroundColorLowLight(), UIColor::fromRGB(0x202124));
}

TEST(SpeedometerOptions, StartWithTheDisplaysColoursAndAreClearWhereNotSpeeding) {
  using enum TKVNavigationLightingMode;
  const TKVNavigationSpeedometerUIOptions options;
  const std::vector<UIColor> defaults = {
      options.minorTextColorNormal(),         options.majorTextColorNormal(),
      options.minorBackgroundColorNormal(),   options.majorBackgroundColorNormal(),
      options.minorTextColorLowLight(),       options.majorTextColorLowLight(),
      options.minorBackgroundColorLowLight(), options.majorBackgroundColorLowLight()};
  const std::vector<UIColor> expected = {
      UIColor::fromRGB(0xD93025), UIColor::fromRGB(0xDADCE0), UIColor::whiteColor(),      UIColor::fromRGB(0xD93025),
      UIColor::fromRGB(0xD93025), UIColor::fromRGB(0xDADCE0), UIColor::fromRGB(0x202124), UIColor::fromRGB(0xD93025)};
  EXPECT_EQ(defaults, expected);

  // Clear whatever the light where the driver is not known to speed; nothing for what is not a severity or a light.
  const struct {
    Severity severity;
    TKVNavigationLightingMode mode;
    UIColor expected;
  } reads[] = {{Severity::kUnknown, kNormal, UIColor::clearColor()},
               {Severity::kUnknown, kLowLight, UIColor::clearColor()},
               {Severity::kNotSpeeding, TKVNavigationLightingMode{2}, UIColor::clearColor()},
               {Severity{2}, kNormal, UIColor()},
               {Severity::kMinor, TKVNavigationLightingMode{2}, UIColor()},
               {Severity::kMajor, TKVNavigationLightingMode{-1}, UIColor()}};
  for (const auto& each : reads) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(each.severity) << " " << static_cast<int>(each.mode));
    EXPECT_EQ(options.textColorForSpeedAlertSeverity(each.severity, each.mode), each.expected);
    EXPECT_EQ(options.backgroundColorForSpeedAlertSeverity(each.severity, each.mode), each.expected);
  }

  TKVNavigationSpeedometerUIOptions changed;
  changed.setTextColor(UIColor::blueColor(), Severity::kMajor, TKVNavigationLightingMode{2});
  changed.setTextColor(UIColor::blueColor(), Severity::kUnknown, kNormal);
  EXPECT_EQ(changed, options);
}

TEST(TermsAndConditionsOptions, AskForTheWholeTermsUnlessToldToRemindOnly) {
  EXPECT_FALSE(TKVNavigationTermsAndConditionsOptions().shouldOnlyShowDriverAwarenessDialog);
}

TEST(InstructionOptions, AreTheSettingsOfTheirFormatter) {
  TKVNavigationInstructionOptions options;
  const std::shared_ptr<TKVNInstructionFormatter> first = options.instructionFormatter();
  const TKVNInstructionFormatter& formatter = *first;
  EXPECT_EQ(formatter.primaryRoadShieldHeight, 16);
  EXPECT_EQ(formatter.exitNumberHeight, 16);
  EXPECT_EQ(formatter.primaryInstructionFont, TKVNCarPlayInstructionFont());
  EXPECT_EQ(formatter.exitCueBackgroundColor, TKVNCarPlayNavigationBannerColor());

  options.setTextColor(UIColor::redColor());
  options.setRoadShieldOutlineWidth(2);
  options.setDisableLongDistanceFormat(true);
  EXPECT_EQ(formatter.instructionTextColor, UIColor::redColor());
  EXPECT_EQ(formatter.roadShieldOutlineWidth, 2);
  EXPECT_TRUE(formatter.disableLongDistanceFormat);

  options.setPrimaryFont({});
  options.setTextColor({});
  EXPECT_EQ(options.primaryFont(), TKVNCarPlayInstructionFont());
  EXPECT_EQ(options.textColor(), UIColor::whiteColor());

  options.setImageOptions(TKVNavigationStepInfoImageOptions{.screenMetrics = {.scale = 3}});
  EXPECT_EQ(formatter.screenScale, 3);
  EXPECT_TRUE(formatter.maneuverImageProvider);

  // Another formatter brings its own settings, and takes what is set from then on.
  auto other = std::make_shared<TKVNInstructionFormatter>(InjectTKVNUserDefaults(TKVMapSessionIDMake()));
  other->exitNumberHeight = 30;
  options.setInstructionFormatter(other);
  EXPECT_EQ(options.exitNumberHeight(), 30);
  options.setExitNumberHeight(20);
  EXPECT_EQ(other->exitNumberHeight, 20);
  EXPECT_EQ(formatter.exitNumberHeight, 16);

  options.setInstructionFormatter(nullptr);
  options.setExitNumberHeight(40);
  EXPECT_EQ(options.exitNumberHeight(), 0);
}

TEST(InstructionOptions, ReadAndWriteEachSettingOfTheirFormatter) {
  using Options = TKVNavigationInstructionOptions;
  using Settings = TKVNInstructionFormatterSettings;
  TKVNavigationInstructionOptions options;
  TKVNInstructionFormatter& formatter = *options.instructionFormatter();

  const struct {
    const char* name;
    double (Options::*get)() const;
    void (Options::*set)(double);
    CGFloat Settings::* field;
    double initial;
  } sizes[] = {
      {"primary shield", &Options::primaryRoadShieldHeight, &Options::setPrimaryRoadShieldHeight,
       &Settings::primaryRoadShieldHeight, 16},
      {"secondary shield", &Options::secondaryRoadShieldHeight, &Options::setSecondaryRoadShieldHeight,
       &Settings::secondaryRoadShieldHeight, 16},
      {"outline width", &Options::roadShieldOutlineWidth, &Options::setRoadShieldOutlineWidth,
       &Settings::roadShieldOutlineWidth, 0},
      {"exit number", &Options::exitNumberHeight, &Options::setExitNumberHeight, &Settings::exitNumberHeight, 16}};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const auto& each = sizes[i];
    SCOPED_TRACE(each.name);
    EXPECT_EQ(formatter.*each.field, each.initial);
    (options.*each.set)(40.0 + static_cast<double>(i));
    EXPECT_EQ(formatter.*each.field, 40.0 + static_cast<double>(i));
    formatter.*each.field = 60;
    EXPECT_EQ((options.*each.get)(), 60);
  }

  // An absent font or colour sets the default; an absent outline colour stays absent.
  const UIColor banner = TKVNCarPlayNavigationBannerColor();
  const struct {
    const char* name;
    UIColor (Options::*get)() const;
    void (Options::*set)(const UIColor&);
    UIColor Settings::* field;
    UIColor byDefault;
  } colors[] = {
      {"text", &Options::textColor, &Options::setTextColor, &Settings::instructionTextColor, UIColor::whiteColor()},
      {"exit cue", &Options::exitCueBackgroundColor, &Options::setExitCueBackgroundColor,
       &Settings::exitCueBackgroundColor, banner},
      {"outline", &Options::roadShieldOutlineColor, &Options::setRoadShieldOutlineColor,
       &Settings::roadShieldOutlineColor, UIColor()}};
  for (const auto& each : colors) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(formatter.*each.field, each.byDefault);
    (options.*each.set)(UIColor::greenColor());
    EXPECT_EQ(formatter.*each.field, UIColor::greenColor());
    formatter.*each.field = UIColor::blueColor();
    EXPECT_EQ((options.*each.get)(), UIColor::blueColor());
    (options.*each.set)({});
    EXPECT_EQ(formatter.*each.field, each.byDefault);
  }

  const struct {
    const char* name;
    UIFont (Options::*get)() const;
    void (Options::*set)(const UIFont&);
    UIFont Settings::* field;
  } fonts[] = {{"primary", &Options::primaryFont, &Options::setPrimaryFont, &Settings::primaryInstructionFont},
               {"secondary", &Options::secondaryFont, &Options::setSecondaryFont, &Settings::secondaryInstructionFont},
               {"tertiary", &Options::tertiaryFont, &Options::setTertiaryFont, &Settings::smallInstructionFont}};
  const UIFont given = UIFont::systemFontOfSize(31);
  for (const auto& each : fonts) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(formatter.*each.field, TKVNCarPlayInstructionFont());
    (options.*each.set)(given);
    EXPECT_EQ(formatter.*each.field, given);
    formatter.*each.field = UIFont::systemFontOfSize(33);
    EXPECT_EQ((options.*each.get)(), UIFont::systemFontOfSize(33));
    (options.*each.set)({});
    EXPECT_EQ(formatter.*each.field, TKVNCarPlayInstructionFont());
  }

  EXPECT_FALSE(options.disableLongDistanceFormat());
  formatter.disableLongDistanceFormat = true;
  EXPECT_TRUE(options.disableLongDistanceFormat());
}

TEST(InstructionOptions, DrawTheLongDistanceFormsPictureAsTheImageOptionsSay) {
  const auto trip = TownTrip().build();
  const TKVDStep& step = *trip->allSteps()[1];
  TKVNavigationInstructionOptions options;
  const TKVNavigationStepInfoImageOptions given{.screenMetrics = {.scale = 2},
                                                .maneuverImageSize = TKVNavigationManeuverImageSize::kSmall};
  options.setImageOptions(given);
  EXPECT_EQ(options.imageOptions(), given);
  const UIImage drawn = options.instructionFormatter()->maneuverImageProvider(step);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn, TKVDManeuverImageForStepAtScale(step, TKVDManeuverUtilsImageType::kWhite,
                                                   TKVDManeuverUtilsImageSize::kRegular, /*kv8=*/false, 2));

  options.setImageOptions(std::nullopt);
  EXPECT_EQ(options.imageOptions(), TKVNavigationStepInfoImageOptions());
}

TEST(Conversions, MapEachPublicValueToTheLibrarysAndBack) {
  using Delay = TKVNavigationDelayCategory;
  const std::pair<int, Delay> delays[] = {{-1, Delay::kNoData}, {0, Delay::kNoData}, {1, Delay::kHeavy},
                                          {2, Delay::kMedium},  {3, Delay::kLight},  {4, Delay::kNoData}};
  for (const auto& [internal, expected] : delays) {
    EXPECT_EQ(TKVNavigationDelayCategoryFromDelayCategory(TKVDDelayCategory{internal}), expected) << internal;
  }
  const std::pair<Delay, std::optional<std::string_view>> names[] = {{Delay::kNoData, "No Data"},
                                                                     {Delay::kHeavy, "Heavy"},
                                                                     {Delay::kMedium, "Medium"},
                                                                     {Delay::kLight, "Light"},
                                                                     {Delay{4}, std::nullopt}};
  for (const auto& [delay, name] : names) {
    EXPECT_EQ(TKVNavigationDelayCategoryStringFromEnum(delay), name) << static_cast<int>(delay);
  }
  const std::pair<int, int> styles[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 0}};
  for (const auto& [internal, expected] : styles) {
    EXPECT_EQ(static_cast<int>(TKVNavigationRoadStretchStyleFromRoadStretchStyle(internal)), expected) << internal;
  }
  const std::tuple<int, int, int> strategies[] = {{0, 1, 0}, {1, 2, 1}, {2, 3, 0}, {3, 0, 0}, {-1, 0, 0}};
  for (const auto& [strategy, order, callout] : strategies) {
    const TKVNavigationRoutingStrategy routing{strategy};
    EXPECT_EQ(static_cast<int>(TKVDTripOrderFromTKVNavigationRoutingStrategy(routing)), order) << strategy;
    EXPECT_EQ(TKVDRouteCalloutFormatFromTKVNavigationRoutingStrategy(routing), callout) << strategy;
  }
  const std::pair<int, int> severities[] = {{-1, 1}, {0, 2}, {1, 3}, {-2, 0}, {2, 0}};
  for (const auto& [severity, speeding] : severities) {
    EXPECT_EQ(static_cast<int>(TKVNSpeedingTypeFromTKVNavigationSpeedAlertSeverity(Severity{severity})), speeding)
        << severity;
  }
  const std::pair<int, int> speedings[] = {{1, -1}, {2, 0}, {3, 1}, {0, -2}, {4, -2}};
  for (const auto& [speeding, severity] : speedings) {
    EXPECT_EQ(static_cast<int>(TKVNavigationSpeedAlertSeverityFromTKVNSpeedingType(TKVNSpeedingType(speeding))),
              severity)
        << speeding;
  }
  const std::pair<XEJTravelMode, bool> modes[] = {{XEJTravelMode::kBicycling, true},
                                                  {XEJTravelMode::kWalking, true},
                                                  {XEJTravelMode::kDriving, false},
                                                  {XEJTravelMode::kTwoWheeler, false},
                                                  {XEJTravelMode::kTransit, false}};
  for (const auto& [mode, compass] : modes) {
    EXPECT_EQ(TKVShouldUseDeviceHeadingForTravelMode(mode), compass) << static_cast<int>(mode);
  }
  EXPECT_EQ(TKVDConvertManeuverImageSize(TKVNavigationManeuverImageSize::kSmall), TKVDManeuverUtilsImageSize::kRegular);
  EXPECT_EQ(TKVDConvertManeuverImageSize(TKVNavigationManeuverImageSize::kLarge), TKVDManeuverUtilsImageSize::kLarge);
  EXPECT_EQ(TKVDConvertManeuverImageSize(TKVNavigationManeuverImageSize{2}), TKVDManeuverUtilsImageSize::kLarge);
}

TEST(Conversions, RestoreBase64FromItsURLForm) {
  const std::pair<std::string, std::string> cases[] = {{"ab-_", "ab+/"},   {"a-_", "a+/="}, {"-_", "+/=="},
                                                       {"abcd-", "abcd+"}, {"", ""},        {"a_c-e_gh", "a/c+e/gh"}};
  for (const auto& [url, base64] : cases) EXPECT_EQ(TKVNavigationBase64StringFromBase64URLString(url), base64) << url;
}

TEST(Conversions, AStopoverHasItsFourRoadFiltersAndTheDisplaysFormatterItsCoarserRounding) {
  EXPECT_EQ(TKVNavigationLocationFilterOptionsForStopover(), 15);
  const auto formatter = TKVNavigationDistanceFormatterCreate(InjectTKVNUserDefaults(TKVMapSessionIDMake()));
  EXPECT_EQ(formatter->rounding().metersCoarseRoundingThreshold, 100);
  EXPECT_EQ(formatter->rounding().feetRoundingGranularity, 50);
}

TEST(RouteInfo, TheBestIsTheFirstAndTheShorterTheFirstOfTheShortest) {
  const auto route = [](double meters, double seconds) {
    return TripBuilder().depart("A").drive(meters, seconds).arrive().build();
  };
  const auto info = TKVNavigationRouteInfo::withRoutes({route(12000, 600), route(9000, 700), route(9000, 800)});
  EXPECT_EQ(info->defaultBestRoute, (TKVNavigationTimeAndDistance{600, 12000}));
  EXPECT_EQ(info->shorterRoute, (TKVNavigationTimeAndDistance{700, 9000}));
}

TEST(StepInfo, ATripHasOneForEachStepInOrderMadeOnce) {
  const auto trip = TownTrip().build(), other = TownTrip().build();
  const auto infos = TKVNavigationStepInfoArray(trip);
  ASSERT_EQ(infos->size(), trip->allSteps().size());
  for (size_t i = 0; i < infos->size(); ++i) EXPECT_EQ((*infos)[i]->step(), trip->allSteps()[i]) << i;
  EXPECT_EQ(TKVNavigationStepInfoArray(trip), infos) << "the same array again";
  EXPECT_NE(TKVNavigationStepInfoArray(other), infos);
  EXPECT_THAT(*TKVNavigationStepInfoArray(nullptr), testing::IsEmpty());
}

TEST(TrafficData, IsCutToAnInterval) {
  const auto message = MessageFromText<TKVx_QELVDTrafficData>(
      "visual_traffic_report_polyline_rendering { road_stretch { offset_meters: 100 length_meters: 300 style: "
      "TRAFFIC_JAM } road_stretch { offset_meters: 400 length_meters: 100 style: SLOWER_TRAFFIC } road_stretch { "
      "offset_meters: 500 length_meters: 100 } }");
  const auto cut = [&](double from, double to) {
    return TKVNavigationTrafficData::withTrafficDataFromProto(message, from, to).roadStretches;
  };
  using Stretch = TKVNavigationRoadStretch;
  constexpr auto kJam = TKVNavigationRoadStretchStyle::kTrafficJam;
  constexpr auto kSlower = TKVNavigationRoadStretchStyle::kSlowerTraffic;
  constexpr auto kUnknown = TKVNavigationRoadStretchStyle::kUnknown;
  EXPECT_THAT(cut(200, 1000),
              ElementsAre(Stretch{kJam, 0, 200}, Stretch{kSlower, 200, 100}, Stretch{kUnknown, 300, 100}));
  EXPECT_THAT(cut(0, 150), ElementsAre(Stretch{kJam, 100, 50}));
  EXPECT_THAT(cut(0, 100), ElementsAre()) << "a stretch beginning at the end is left out";
  EXPECT_THAT(cut(400, 500), ElementsAre(Stretch{kSlower, 0, 100})) << "one ending at the start too";
  EXPECT_THAT(cut(150.7, 250.9), ElementsAre(Stretch{kJam, 0, 100})) << "whole metres, cut toward zero";
  EXPECT_THAT(cut(99.5, 150.9), ElementsAre(Stretch{kJam, 0, 50}));
}

TEST(RoadStretch, NeedsNoNegativeNumbersAndComparesAndHashesItsThreeFields) {
  constexpr auto kJam = TKVNavigationRoadStretchStyle::kTrafficJam;
  EXPECT_FALSE(TKVNavigationRoadStretch::create(kJam, -1, 5));
  EXPECT_FALSE(TKVNavigationRoadStretch::create(kJam, 5, -1));
  const auto stretch = TKVNavigationRoadStretch::create(kJam, 100, 50);
  ASSERT_TRUE(stretch);
  EXPECT_EQ(*stretch, (TKVNavigationRoadStretch{kJam, 100, 50}));
  EXPECT_TRUE(TKVNavigationRoadStretch::create(kJam, 0, 0));
  EXPECT_EQ(stretch->hash(), (2 * 31 + 100) * 31 + 50);
  EXPECT_EQ((TKVNavigationRoadStretch{TKVNavigationRoadStretchStyle::kSlowerTraffic, -1, 0}).hash(), 30 * 31)
      << "the offset sign-extended, the sum wrapping";

  const auto message = MessageFromText<TKVx_QELVDTrafficData>(
      "visual_traffic_report_polyline_rendering { road_stretch { offset_meters: -7 length_meters: 3 style: "
      "TRAFFIC_JAM } }");
  EXPECT_EQ(TKVNavigationRoadStretch::fromRoadStretchProto(
                message.visual_traffic_report_polyline_rendering().road_stretch(0)),
            (TKVNavigationRoadStretch{kJam, -7, 3}));
}

TEST(RouteValues, AnswerTheRouteForEachStrategyAndTheLegsEnd) {
  EXPECT_EQ(TKVNavigationTimeAndDistance(), (TKVNavigationTimeAndDistance{0, 0}));
  EXPECT_FALSE(TKVNavigationRouteInfo::withRoutes({}));
  const TKVNavigationRouteInfo info{{600, 12000}, {700, 9000}};
  const std::pair<int, std::optional<TKVNavigationTimeAndDistance>> strategies[] = {
      {0, info.defaultBestRoute}, {1, info.shorterRoute}, {2, std::nullopt}, {-1, std::nullopt}};
  for (const auto& [strategy, expected] : strategies) {
    EXPECT_EQ(info.timeAndDistanceForRoutingStrategy(TKVNavigationRoutingStrategy{strategy}), expected) << strategy;
  }

  const TKVRouteLeg leg{*TKVNavigationWaypoint::create({48, 11}), TKVPath({{48.2, 11.2}, {48.1, 11.1}, {48, 11.01}})};
  EXPECT_EQ(leg.destinationCoordinate().longitude, 11.01);
  EXPECT_EQ(leg.trafficData, std::nullopt);
}

TEST(NavigationLocation, IsTheSnappedFixWithItsRawOneAndTheCompassWhereAsked) {
  TKVDLocation raw;
  raw.setPosition(48, 11);
  raw.altitude = 500;  // Absent is NaN, which equals nothing.
  raw.bearing = 20;
  raw.heading = 200;
  TKVDLocation snapped;
  snapped.setPosition(48.001, 11);
  snapped.altitude = 500;
  snapped.bearing = 10;
  snapped.heading = 90;
  snapped.rawLocation = std::make_shared<TKVDLocation>(raw);
  for (const auto& [status, onRoad] :
       {std::pair{TKVDRoadSnappingStatus::kOnRoad, true}, std::pair{TKVDRoadSnappingStatus::kNotSnapped, false},
        std::pair{TKVDRoadSnappingStatus::kOffRoad, false}}) {
    snapped.roadSnappingStatus = status;
    EXPECT_EQ(TKVNavigationLocation::withTKVDLocation(snapped, false).isSnappedToRoad, onRoad)
        << static_cast<int>(status);
  }
  for (const bool compass : {false, true}) {
    SCOPED_TRACE(compass);
    const auto location = TKVNavigationLocation::withTKVDLocation(snapped, compass);
    EXPECT_EQ(location.location, snapped.clLocationValueWithHeadingAsCourse(compass));
    EXPECT_EQ(location.location.course, compass ? 90 : 10);
    ASSERT_TRUE(location.rawLocation);
    EXPECT_EQ(*location.rawLocation, raw.clLocationValueWithHeadingAsCourse(compass));
  }
  snapped.rawLocation = nullptr;
  EXPECT_EQ(TKVNavigationLocation::withTKVDLocation(snapped, true).rawLocation, std::nullopt);
}

TEST(NavigationResources, ABundleLeftOutOrWithoutItsVersionsIsReported) {
  EXPECT_EQ(TKVNavigationResources::requiredBundle("VorbelNavigation.bundle").name(), "VorbelNavigation");
  try {
    TKVNavigationResources::requiredBundle("Missing.bundle");
    ADD_FAILURE() << "a missing bundle is accepted";
  } catch (const foundation::Exception& exception) {
    EXPECT_EQ(exception.name(), "TKVNavigationServicesException");
    EXPECT_EQ(exception.reason(),
              "Vorbel Navigation requires Missing.bundle to be part of your target under 'Copy Bundle Resources'");
  }

  std::vector<std::string> reported;
  const Observation observation = TKVObserveDiagnostics(TKVDiagnosticKind::kInternalError,
                                                        [&](const std::string& text) { reported.push_back(text); });
  // One bundle is there but says nothing of itself; the other is not there at all.
  for (const foundation::Bundle& bundle : {foundation::Bundle("DirectionsResources"), foundation::Bundle("Missing")}) {
    EXPECT_EQ(TKVNavigationShortVersion(bundle), "") << bundle.name();
    EXPECT_EQ(TKVNavigationBundleVersion(bundle), "") << bundle.name();
  }
  EXPECT_THAT(reported, ElementsAre("std::string TKVNavigationShortVersion(): Unable to load Short SDK version!",
                                    "std::string TKVNavigationBundleVersion(): Unable to load Bundle SDK version!",
                                    "std::string TKVNavigationShortVersion(): Unable to load Short SDK version!",
                                    "std::string TKVNavigationBundleVersion(): Unable to load Bundle SDK version!"));
  reported.clear();
  EXPECT_NE(TKVNavigationShortVersion(), "");
  EXPECT_NE(TKVNavigationBundleVersion(), "");
  EXPECT_THAT(reported, testing::IsEmpty());
}

}  // namespace
