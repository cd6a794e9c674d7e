#include <absl/strings/str_cat.h>
#include <absl/strings/str_format.h>
#include <gmock/gmock.h>

#include "map_framework/geometry/point2d.h"
#include "map_framework/services/storage.h"
#include "navigation/location/tracks/pseudotrack.h"
#include "navigation/location/tracks/track_location_source.h"
#include "navigation/location/tracks/track_parser.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"
#include "support/platform/test_platform.h"
#include "support/trips/trip_builder.h"

namespace {

using testing::ElementsAre;

TKVDTrackEvents Parse(const std::string& events) {
  return TKVx_TrackParser::eventsFromString("<event-track>" + events + "</event-track>");
}

std::string ToXML(const TKVDTrackEvents& events) {
  std::string xml;
  for (const auto& event : events) xml += event->XML();
  return xml;
}

CLLocation ParseLocation(const std::string& attributes) {
  const auto events = Parse(R"(<event time="5"><location lat="1" lng="2" accuracy="3" )" + attributes + "/></event>");
  return events.at(0)->lastLocation().value();
}

TEST(TrackParser, ReadsBackWhatEventsWrite) {
  const std::string bytes("\xfb\xff\0z", 4);
  const TKVDTrackEvents events = {
      TKVDPseudotrackEventFromCoordinate({48.5, -11.25}),
      std::make_shared<TKVDHeadingTrackEvent>(TKVDTrackHeadingMake(90, absl::FromUnixMillis(7)), 8),
      std::make_shared<TKVDErrorTrackEvent>(foundation::Error{"<a & \"b\">&#38;\n", -3}, 9),
      std::make_shared<TKVDLoggedProtoTrackEvent>("Message", bytes, "too big", 10)};
  const TKVDTrackEvents read = Parse(ToXML(events));
  ASSERT_EQ(ToXML(read), ToXML(events));
  EXPECT_EQ(read[0]->lastLocation()->course, -1);
  EXPECT_EQ(read[0]->location()->monotonicTimestamp, 0);
}

TEST(TrackParser, FillsInAndCorrectsLocations) {
  EXPECT_EQ(ParseLocation("").timestamp, absl::FromUnixMillis(5));
  EXPECT_EQ(ParseLocation(R"(bearing="-90")").course, 270);
  EXPECT_EQ(ParseLocation(R"(speed="-1" speedAcc="2")").speedAccuracy, -1);
  EXPECT_EQ(ParseLocation(R"(vertAcc="2")").verticalAccuracy, -1);
  EXPECT_EQ(ParseLocation(R"(bearingAcc="4")").courseAccuracy, -1) << "no bearing";
  EXPECT_EQ(ParseLocation("").altitude, 0);
  const CLLocation shifted = ParseLocation(R"(shifted="true" altitude="9 m" vertAcc="4")");
  EXPECT_EQ(shifted.horizontalAccuracy, 6);
  EXPECT_EQ(shifted.verticalAccuracy, 8);
  EXPECT_EQ(TKVDWGS84Altitude(shifted), 9);
}

TEST(TrackParser, SkipsBadElementsAndStopsAtBadXML) {
  const auto events = Parse(R"(
      <event time="1"><location lat="1" lng="2" accuracy="-1"/><location lat="nan" lng="2" accuracy="1"/>
                      <heading true="3"/><logged-proto messageName="M" encoded="!"/></event>
      <event><error domain="d" code="1"/></event>
      <event time="3"><error domain="d" code="1"/></oops>
      <event time="4"><error domain="d" code="1"/></event>)");
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0]->timestamp(), -1);
}

TEST(TrackEvents, WriteTheirExactText) {
  EXPECT_EQ(TKVDTrackEvent(7).XML(), R"(<event time="7"/>)");
  const CLLocation fix{.coordinate = {1.5, 2.5},
                       .altitude = 3,
                       .horizontalAccuracy = 4,
                       .verticalAccuracy = 5,
                       .course = 6,
                       .courseAccuracy = 7,
                       .speed = 8,
                       .speedAccuracy = 9,
                       .timestamp = absl::FromUnixMillis(11)};
  EXPECT_EQ(TKVDLocationTrackEvent({fix}, 12).XML(),
            "<event time=\"12\">\n  <location time=\"11\" lat=\"1.500000\" lng=\"2.500000\" accuracy=\"4.000000\" "
            "altitude=\"3.000000\" vertAcc=\"5.000000\" bearing=\"6.000000\" bearingAcc=\"7.000000\" "
            "speed=\"8.000000\" speedAcc=\"9.000000\" provider=\"coreloc\" />\n</event>\n");
  const CLHeading heading{.magneticHeading = 1,
                          .trueHeading = 2,
                          .headingAccuracy = 3,
                          .x = 4,
                          .y = 5,
                          .z = 6,
                          .timestamp = absl::FromUnixMillis(7)};
  EXPECT_EQ(TKVDTrackHeadingDescription(TKVDTrackHeadingMake(90, absl::FromUnixMicros(7'900))),
            R"(<heading magnetic="90.000000" true="90.000000" accuracy="0.200000" x="0.000000" y="0.000000" )"
            R"(z="0.000000" time="7"/>)");
  EXPECT_EQ(TKVDTrackHeadingDescription(heading),
            R"(<heading magnetic="1.000000" true="2.000000" accuracy="3.000000" x="4.000000" y="5.000000" )"
            R"(z="6.000000" time="7"/>)");
  EXPECT_EQ(TKVDHeadingTrackEvent(heading, 8).XML(),
            "<event time=\"8\"><heading magnetic=\"1.000000\" true=\"2.000000\" accuracy=\"3.000000\" "
            "x=\"4.000000\" y=\"5.000000\" z=\"6.000000\" time=\"7\"/></event>\n");
}

TEST(TrackParser, AnEventGivesItsLocationsHeadingErrorAndMessageInThatOrder) {
  const auto events = Parse(R"(<event time="5"><logged-proto messageName="M"/><error domain="d" code="1"/>
      <heading magnetic="1" true="2" accuracy="3" x="4" y="5" z="6" time="7"/><location lat="1" lng="2" accuracy="3"/>
      </event>)");
  ASSERT_EQ(events.size(), 4);
  EXPECT_TRUE(events[0]->lastLocation());
  EXPECT_NE(events[1]->XML().find("<heading"), std::string::npos);
  EXPECT_NE(events[2]->XML().find("<error"), std::string::npos);
  EXPECT_NE(events[3]->XML().find("<logged-proto"), std::string::npos);
  for (const auto& event : events) EXPECT_EQ(event->timestamp(), 5);
}

TEST(TrackParser, AnElementWithoutARequiredAttributeGivesNoEvent) {
  for (const char* element : {R"(<heading magnetic="1" true="2" accuracy="3" x="4" y="5" z="6"/>)",
                              R"(<heading magnetic="1" true="2" accuracy="3" x="4" y="5" time="7"/>)",
                              R"(<error code="1"/>)", R"(<logged-proto encoded="AA"/>)"}) {
    EXPECT_TRUE(Parse(std::string(R"(<event time="5">)") + element + "</event>").empty()) << element;
  }
}

TEST(TrackParser, TheTracksFirstFixSetsTheMonotonicTimeOfEveryLaterOne) {
  const auto events = Parse(R"(<event time="1000"><location time="1000" lat="1" lng="2" accuracy="3"/></event>
                               <event time="3000"><location time="3000" lat="1" lng="2" accuracy="3"/></event>)");
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[1]->location()->monotonicTimestamp, 2000);

  const auto two = Parse(R"(<event time="5"><location lat="1" lng="2" accuracy="3"/>
                                             <location lat="4" lng="5" accuracy="3"/></event>)");
  EXPECT_EQ(two.at(0)->location()->latitude, 4) << "the event's last fix";
  EXPECT_EQ(TKVDTrackHeadingMake(90, absl::UnixEpoch()).headingAccuracy, 0.2);
}

TEST(TrackParser, SaysWhatIsWrongWithTheXML) {
  const std::string event = R"(<event time="1"><error domain="d" code="1"/></event>)";
  std::string crowded = R"(<event time="2")";
  for (int i = 0; i < 200'000; ++i) absl::StrAppend(&crowded, " a", i, "=''");
  const struct {
    std::string xml;
    const char* fault;
  } kCases[] = {
      {"<t>" + event + "</t>", ""},
      {"<t><!-- <a b='' c=''> -->" + event + R"(<logged-proto messageName="M" encoded=")" + std::string(1 << 20, 'A') +
           R"("/></t>)",
       ""},
      {"<t>" + event + R"(<event time="2">)", "line 1: "},
      {"<t>" + event + crowded + "/></t>", "a tag at byte 55 has more than 1000 attributes"},
      // A location skipped for a number that is not one is named; one that lacks a number is skipped unnamed.
      {"<t>" + event + "\n" + R"(<event time="2"><location lat="nan" lng="2" accuracy="3"/></event></t>)",
       "line 2: a location's lat is not a number: \"nan\""},
      {"<t>" + event + R"(<event time="2"><location lat="1" lng="east" accuracy="3"/></event></t>)",
       "line 1: a location's lng is not a number: \"east\""},
      {"<t>" + event + R"(<event time="2"><location lng="2" accuracy="3"/></event></t>)", ""},
  };
  for (const auto& [xml, fault] : kCases) {
    std::string found = "unset";
    const TKVDTrackEvents events = TKVx_TrackParser::eventsFromString(xml, &found);
    EXPECT_EQ(events.size(), 1u) << fault;
    EXPECT_THAT(found, testing::StartsWith(fault));
    EXPECT_EQ(found.empty(), *fault == '\0') << found;
  }
}

TEST(TrackParser, RefusesAFileFarLargerThanAnyTrack) {
  const TemporaryFolder folder;
  const auto file = folder.path() / "track.xml";
  ASSERT_TRUE(foundation::WriteFileAtomically(file, "<t></t>"));
  std::filesystem::resize_file(file, uint64_t{64} << 30);
  EXPECT_EQ(TKVx_TrackParser::eventsFromLogURL(file), std::nullopt);
}

TEST(TrackParser, KeepsNoTrackOfMoreThanTwiceADaysFixesAndHeadingsAndGrowsLittleWithALargeOne) {
  const std::string fix = R"(<event><location lat="0" lng="0" accuracy="0"/></event>)";
  const auto track = [&](size_t events, const std::string& each) {
    std::string xml = "<t>";
    xml.reserve(events * each.size() + 16);
    for (size_t i = 0; i < events; ++i) xml += each;
    xml += "</t>";
    return xml;
  };
  const std::string refused = "it holds more than 691200 elements, twice a day's worth";
  std::string fault = "unset";
  {  // First, while the process has not yet grown.
    const std::string large = track((uint64_t{64} << 20) / fix.size() - 1, fix);  // As large as a track may be.
    [[maybe_unused]] const int64_t peak = PeakResidentBytes();                    // Not compared under the sanitizers.
    EXPECT_EQ(TKVx_TrackParser::eventsFromString(large, &fault).size(), 0u);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // They hold freed memory back for a while.
    EXPECT_LT(PeakResidentBytes() - peak, 2 * std::ssize(large));    // 4 times its size when it was all kept.
#endif
    EXPECT_EQ(fault, refused);
  }
  EXPECT_EQ(TKVx_TrackParser::eventsFromString(track(345'599, fix), &fault).size(), 345'599u);  // With <t>, 691,199.
  EXPECT_EQ(fault, "");
  EXPECT_EQ(TKVx_TrackParser::eventsFromString(track(345'600, fix), &fault).size(), 0u);
  EXPECT_EQ(fault, refused);
  const std::string many = R"(<event>)" + track(691'200, R"(<location lat="0" lng="0" accuracy="0"/>)") + "</event>";
  EXPECT_EQ(TKVx_TrackParser::eventsFromString(many, &fault).size(), 0u);
  EXPECT_EQ(fault, refused);
}

TEST(TrackParser, NeverOpensAnEntity) {
  const TemporaryFolder folder;
  const std::string file = folder.path() / "secret";
  ASSERT_TRUE(foundation::WriteFileAtomically(file, R"(<event time="1"><error domain="secret" code="1"/></event>)"));
  EXPECT_THAT(TKVx_TrackParser::eventsFromString("<!DOCTYPE t [<!ENTITY e SYSTEM 'file://" + file + "'>]><t>&e;</t>"),
              testing::IsEmpty());
}

class PseudotrackTest : public PlatformTest {};

TEST_F(PseudotrackTest, WritesAFixASecondAndOneAtTheEnd) {
  const auto trip = TripBuilder().depart("High Street").drive(100).arrive().build();
  const auto file = TKVDGeneratePseudotrackForRoute("../A?B", trip);
  ASSERT_EQ(file, TKVDirectoryURL(foundation::Directory::kDocuments) / "Route .. A B.xml");
  const TKVDTrackEvents events = TKVx_TrackParser::eventsFromLogURL(*file).value();
  std::vector<int64_t> times;
  for (const auto& event : events) times.push_back(event->timestamp());
  EXPECT_THAT(times, ElementsAre(10000, 10961, 11922, 12883, 13844, 14805, 15766, 16727, 17688));
  EXPECT_LT(TKVCoordinatesDistance(events.back()->lastLocation()->coordinate, CoordinateAlongTrip(*trip, 100)), 0.2);
  EXPECT_EQ(TKVDPseudotrackEventsFromRouteStartingNearCoordinate(trip, CoordinateAlongTrip(*trip, 52))[0]->timestamp(),
            13844);

  const TKVCoordinate end = TKVPoint2DToCoordinate(trip->polyline->lastVertex());
  const std::string header = absl::StrFormat(
      "<?xml version=\"1.0\"?>\n<event-track>\n<event time=\"9999\"><target "
      "uri=\"vorbel.navigation:///?ll=%f%%2C%f&amp;mode=d\"/></event>\n",
      end.latitude, end.longitude);
  EXPECT_TRUE(foundation::ReadFile(*file).value_or("").starts_with(header));

  const TKVDTrackEvent::Ptr placed = TKVDPseudotrackEventFromCoordinate({48, 11});
  EXPECT_EQ(placed->timestamp(), 10000);
  EXPECT_EQ(placed->lastLocation()->horizontalAccuracy, 1);
  EXPECT_EQ(placed->lastLocation()->verticalAccuracy, -1);
}

TEST_F(PseudotrackTest, AFileThatCannotBeWrittenHasNoURL) {
  const auto trip = TripBuilder().depart("High Street").drive(100).arrive().build();
  std::filesystem::create_directories(TKVDirectoryURL(foundation::Directory::kDocuments) / "Route X.xml");
  EXPECT_FALSE(TKVDGeneratePseudotrackForRoute("X", trip));
  EXPECT_FALSE(TKVDGeneratePseudotrackForRoute("X", nullptr));
}

TEST_F(PseudotrackTest, StaysOnALineThatIsShorterThanItsSteps) {
  const auto trip = TownTrip()
                        .edit([](TKVDTripValues& values) {
                          values.polyline = TKVPolyline2D::create({values.polyline->pointAtIndex(0)});
                        })
                        .build();
  const TKVDTrackEvents events = TKVDPseudotrackEventsFromRoute(trip);
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0]->lastLocation()->course, -1);
}

TEST_F(PseudotrackTest, StartingNearACoordinateNeverStartsAtTheVeryFirstFix) {
  const auto trip = TripBuilder().depart("High Street").drive(100).arrive().build();
  const TKVDTrackEvents all = TKVDPseudotrackEventsFromRoute(trip);
  const TKVDTrackEvents near =
      TKVDPseudotrackEventsFromRouteStartingNearCoordinate(trip, all.front()->location()->coordinate());
  ASSERT_EQ(near.size(), all.size() - 1);
  EXPECT_EQ(near.front()->timestamp(), all[1]->timestamp());
}

/// The town trip with one of its steps changed.
TKVDTrip::Ptr TownTripWithStep(size_t index, const std::function<void(TKVDStepValues&)>& change) {
  return TownTrip()
      .edit([&](TKVDTripValues& trip) {
        TKVDPath path = *trip.paths[0];
        TKVDStepValues step = *path.steps.at(index);
        change(step);
        path.steps[index] = TKVDStep::create(step);
        trip.paths = {TKVDPath::create(path)};
      })
      .build();
}

TEST_F(PseudotrackTest, SkipsAStepBeforeOneOfNoLengthAndStopsWhereTheStepsRunBackwards) {
  const auto onHighStreet = [](const TKVDTrackEvents& events) {
    return std::ranges::count_if(events, [&](const auto& event) {
      return std::abs(event->lastLocation()->coordinate.longitude -
                      events.front()->lastLocation()->coordinate.longitude) < 1e-6;
    });
  };
  const TKVDTrackEvents whole = TKVDPseudotrackEventsFromRoute(TownTrip().build());
  const TKVDTrackEvents backwards =
      TKVDPseudotrackEventsFromRoute(TownTripWithStep(2, [](TKVDStepValues& step) { step.pointIndex = 0; }));
  EXPECT_EQ(onHighStreet(backwards), std::ssize(backwards)) << "only the first street is driven";
  EXPECT_LT(backwards.size(), whole.size());

  const TKVDTrackEvents skipped = TKVDPseudotrackEventsFromRoute(
      TownTripWithStep(2, [](TKVDStepValues& step) { step.distanceFromPrevStepMeters = 0; }));
  ASSERT_LT(skipped.size(), whole.size()) << "no fix on Mill Lane";
  const auto gap = std::ranges::adjacent_find(
      skipped, [](const auto& a, const auto& b) { return b->location()->distanceToLocation(*a->location()) > 100; });
  ASSERT_NE(gap, skipped.end());
  EXPECT_LT((*(gap + 1))->timestamp() - (*gap)->timestamp(), 2000) << "the time runs on as if it were not there";
}

TEST_F(PseudotrackTest, DrivesEachStepAtItsOwnSpeedOrTheDefaultOne) {
  const struct {
    double seconds;
    float speed;
    std::vector<int64_t> times;
  } cases[] = {
      {2, 65, {10000, 10769, 11538}},
      {1, 130, {10000, 10769}},
      {0, 12.9999995f, {10000, 10961, 11922, 12883, 13844, 14805, 15766, 16727, 17688}},
  };
  for (const auto& [seconds, speed, times] : cases) {
    const auto trip = TripBuilder().depart("High Street").drive(100, seconds).arrive().build();
    std::vector<int64_t> found;
    const TKVDTrackEvents events = TKVDPseudotrackEventsFromRoute(trip);
    for (const auto& event : events) {
      found.push_back(event->timestamp());
      // The fix on the last vertex belongs to the arrival, which has no step after it.
      EXPECT_FLOAT_EQ(event->lastLocation()->speed, event == events.back() ? 12.9999995f : speed) << seconds;
      EXPECT_EQ(event->lastLocation()->horizontalAccuracy, 1);
      EXPECT_EQ(event->lastLocation()->course, 0) << "north along the line";
    }
    EXPECT_EQ(found, times) << seconds;
  }
}

TEST_F(PseudotrackTest, ANoisyTrackStraysAFewMetresAndSaysHowFar) {
  const auto trip = TripBuilder().depart("High Street").drive(300).arrive().build();
  const TKVDTrackEvents exact = TKVDPseudotrackEventsFromRoute(trip);
  TKVx_InjectStandardUserDefaults()->set(TKVDPseudotrackRecordingDecreaseAccuracyDefaultKey, true);
  const TKVDTrackEvents noisy = TKVDPseudotrackEventsFromRoute(trip);
  ASSERT_EQ(noisy.size(), exact.size());
  bool degraded = false;
  for (size_t i = 0; i < noisy.size(); ++i) {
    const CLLocation fix = *noisy[i]->lastLocation();
    const CLLocation truth = *exact[i]->lastLocation();
    EXPECT_LE(std::abs(fix.coordinate.latitude - truth.coordinate.latitude), 15e-5 + 1e-9);
    EXPECT_LE(std::abs(fix.coordinate.longitude - truth.coordinate.longitude), 15e-5 + 1e-9);
    // Measured in the world plane, as the track measures how far it strayed.
    const double meters = std::ceil(TKVPoint2D::MakeWithCoordinate(fix.coordinate)
                                        .distanceToPoint(TKVPoint2D::MakeWithCoordinate(truth.coordinate)));
    EXPECT_GE(fix.horizontalAccuracy, 1);
    EXPECT_LE(fix.horizontalAccuracy, std::max(1.0, 2 * meters + 1));
    EXPECT_EQ(fix.horizontalAccuracy, std::floor(fix.horizontalAccuracy));
    degraded |= fix.horizontalAccuracy > 1;
  }
  EXPECT_TRUE(degraded);
}

struct Delegate : TKVDLocationManagerDelegate {
  void managerDidUpdateLocations(const TKVDLocationManager&, const std::vector<CLLocation>& fixes) override {
    locations.push_back(fixes.back());
    if (onLocation) std::exchange(onLocation, nullptr)();
  }
  void managerDidUpdateHeading(const TKVDLocationManager&, const CLHeading& heading) override {
    headings.push_back(heading.trueHeading);
  }
  void managerDidFailWithError(const TKVDLocationManager&, const foundation::Error&) override {}
  void didStartPseudotrackPlayback(const TKVDLocationManager&) override { playback.push_back("start"); }
  void didStopPseudotrackPlayback(const TKVDLocationManager&) override { playback.push_back("stop"); }

  std::vector<double> latitudes() const {
    std::vector<double> all;
    for (const CLLocation& location : locations) all.push_back(location.coordinate.latitude);
    return all;
  }

  std::vector<CLLocation> locations;
  std::vector<double> headings;
  std::function<void()> onLocation;
  std::vector<std::string> playback;
};

class TrackReplayTest : public PlatformTest {
 protected:
  TrackReplayTest() { player->setDelegate(delegate); }

  /// A fix a second, at these latitudes.
  void play(const std::vector<double>& latitudes) {
    TKVDTrackEvents events;
    for (const double latitude : latitudes) {
      const CLLocation fix{.coordinate = {latitude, 0}, .speed = 10};
      events.push_back(std::make_shared<TKVDLocationTrackEvent>(std::vector{fix}, 1000 * std::ssize(events)));
    }
    player->setEnabled(false);
    player->loadEvents(events);
    player->resetAndEnable();
  }

  const std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
  const std::shared_ptr<TKVx_TrackLocationSource> player =
      TKVx_TrackLocationSource::create(TKVx_InjectTKVTimingClock());
};

TEST_F(TrackReplayTest, KeepsTheRecordedGapsDividedByTheTimeScale) {
  for (const float scale : {2.0f, 0.5f}) {
    const CLLocation fix{.coordinate = {1, 0}};
    player->setEnabled(false);
    player->loadEvents({std::make_shared<TKVDLocationTrackEvent>(std::vector{fix}, 1000),
                        std::make_shared<TKVDLocationTrackEvent>(std::vector{fix}, 3000)});
    player->setTimeScale(scale);
    delegate->locations.clear();
    player->resetAndEnable();
    dispatch::RunFor(2 / scale - 0.01);
    EXPECT_EQ(delegate->locations.size(), 1) << scale;
    dispatch::RunFor(0.02);
    ASSERT_EQ(delegate->locations.size(), 2) << scale;
    EXPECT_EQ(delegate->locations[1].timestamp - delegate->locations[0].timestamp, absl::Seconds(2 / scale));
    EXPECT_FALSE(player->isEnabled());
  }
}

TEST_F(TrackReplayTest, TellsWhenATrackIsLoadedPausedAndUnloaded) {
  std::vector<std::string> posted;
  std::vector<Observation> observations;
  for (const char* name :
       {kTrackPlaybackStarting, kTrackPlaybackPaused, kTrackPlaybackFinished, kTrackLocationSourceChanged}) {
    observations.push_back(foundation::NotificationCenter::defaultCenter().observe(
        name, player.get(), [&posted, name](const foundation::Notification&) { posted.push_back(name); }));
  }
  const CLLocation fix{.coordinate = {1, 2}};
  player->loadEvents({std::make_shared<TKVDLocationTrackEvent>(std::vector{fix}, 0)});
  EXPECT_EQ(player->trackName(), "Track_1.000000.3_2.000000.3");
  EXPECT_FALSE(player->isEnabled()) << "loading does not start";
  player->setPaused(true);
  player->setPaused(true);
  player->unloadEvents();
  player->setEmulatedNonMovingLocation({3, 4});
  EXPECT_THAT(posted, ElementsAre(kTrackPlaybackStarting, kTrackPlaybackPaused, kTrackPlaybackFinished,
                                  kTrackLocationSourceChanged));
  EXPECT_THAT(delegate->playback, ElementsAre("start", "stop"));
}

TEST_F(TrackReplayTest, APauseRepeatsTheNextFixWithAFrozenTime) {
  play({1, 2, 3});
  player->setPaused(true);
  dispatch::RunFor(1.4);
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1, 2, 2));
  EXPECT_EQ(delegate->locations[2].timestamp, delegate->locations[0].timestamp);
  player->setPaused(false);
  dispatch::RunFor(5);
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1, 2, 2, 2, 3));
  EXPECT_FALSE(player->isEnabled());
}

TEST_F(TrackReplayTest, TheDelegateMayBeginAnotherTrack) {
  delegate->onLocation = [&] { play({7, 8, 9}); };
  play({1, 2, 3});
  dispatch::RunFor(1.5);
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1, 7, 8));
}

TEST_F(TrackReplayTest, AltersFixesAsAsked) {
  player->setJittering(true);
  player->setSpeedMultiplier(3);
  player->setOverriddenHorizontalAccuracy(25);
  play(std::vector<double>(20, 1));
  dispatch::RunFor(20);
  ASSERT_EQ(delegate->locations.size(), 20);
  for (const CLLocation& fix : delegate->locations) {
    EXPECT_NEAR(fix.coordinate.latitude, 1, 0.000151);
    EXPECT_NEAR(fix.coordinate.longitude, 0, 0.000151);
    EXPECT_EQ(fix.speed, 30);
    EXPECT_EQ(fix.horizontalAccuracy, 25);
  }
  EXPECT_NE(delegate->locations[0].coordinate.latitude, 1);
}

TEST_F(TrackReplayTest, StandsStillAndSpins) {
  player->setEmulatedNonMovingLocation({5, 6});
  player->setSpinHeading(true);
  player->setEnabled(true);
  dispatch::RunFor(0.25);
  player->setSpinHeading(false);
  dispatch::RunFor(0.4);
  EXPECT_THAT(delegate->headings, ElementsAre(4, 8, 12));
  EXPECT_THAT(delegate->latitudes(), ElementsAre(5, 5, 5));
}

TEST_F(TrackReplayTest, PausingAfterOneEventHoldsTheNextFixButLetsAHeadingPass) {
  const auto fix = [](double latitude, int64_t time) {
    return std::make_shared<TKVDLocationTrackEvent>(std::vector{CLLocation{.coordinate = {latitude, 0}}}, time);
  };
  player->loadEvents({fix(1, 0), std::make_shared<TKVDHeadingTrackEvent>(CLHeading{.trueHeading = 90}, 1000),
                      fix(2, 2000), fix(3, 3000)});
  player->setPauseAfterFiringOneEvent(true);
  player->setEnabled(true);
  EXPECT_TRUE(player->isPaused()) << "paused right after the first fix";
  dispatch::RunFor(1.99);
  EXPECT_THAT(delegate->headings, ElementsAre(90)) << "a heading is given and passed while paused";
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1));
  dispatch::RunFor(0.62);
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1, 2, 2, 2)) << "the next fix still comes when due, then repeats";
  for (const CLLocation& location : delegate->locations)
    EXPECT_EQ(location.timestamp, delegate->locations[0].timestamp);
}

TEST_F(TrackReplayTest, ARestartWhilePlayingWaitsForTheTaskAlreadyDue) {
  play({1, 2, 3});
  dispatch::RunFor(1.5);
  player->resetAndEnable();
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1, 2)) << "nothing fires at once";
  dispatch::RunFor(0.51);
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1, 2, 1));
  dispatch::RunFor(1);
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1, 2, 1, 2));
}

TEST_F(TrackReplayTest, AStillPositionHasTheMadeUpAccuraciesAndSpinningHidesTheTracksHeadings) {
  for (const double overridden : {-1.0, 7.0}) {
    delegate->locations.clear();
    player->setEnabled(false);
    player->setOverriddenHorizontalAccuracy(overridden);
    player->setEmulatedNonMovingLocation({5, 6});
    player->setEnabled(true);
    const CLLocation& still = delegate->locations.at(0);
    EXPECT_EQ(still.horizontalAccuracy, overridden < 0 ? 1.0 : overridden);
    EXPECT_EQ(still.verticalAccuracy, -1);
    EXPECT_EQ(still.altitude, 0);
  }
  player->setEnabled(false);
  player->setEmulatedNonMovingLocation(kTKVCoordinateInvalid);
  player->loadEvents({std::make_shared<TKVDLocationTrackEvent>(std::vector{CLLocation{.coordinate = {1, 0}}}, 0),
                      std::make_shared<TKVDHeadingTrackEvent>(CLHeading{.trueHeading = 90}, 50),
                      std::make_shared<TKVDTrackEvent>(1000)});
  player->setSpinHeading(true);
  player->setEnabled(true);
  dispatch::RunFor(0.15);
  EXPECT_THAT(delegate->headings, ElementsAre(4, 8)) << "the recorded heading is not given";
}

TEST_F(TrackReplayTest, ALoadedTrackReplacesTheStillPositionAndANewDelegateHearsItHasBegun) {
  player->setEmulatedNonMovingLocation({5, 6});
  play({1, 2});
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1));
  EXPECT_EQ(player->emulatedNonMovingLocation(), kTKVCoordinateInvalid);

  const auto next = std::make_shared<Delegate>();
  player->setDelegate(next);
  EXPECT_THAT(next->playback, ElementsAre("start"));

  player->setEnabled(false);
  delegate->locations.clear();
  player->setDelegate(delegate);
  player->setEmulatedNonMovingLocation({5, kTKVCoordinateInvalid.longitude});
  player->resetAndEnable();
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1)) << "half a coordinate is none";
}

TEST_F(TrackReplayTest, LoadingRewindsToTheNewTracksStartAndRemembersIt) {
  play({1, 2, 3});
  dispatch::RunFor(1.5);
  const auto documents = TKVDirectoryURL(foundation::Directory::kDocuments);
  ASSERT_TRUE(foundation::WriteFileAtomically(documents / "loaded", ""));
  const auto fix = [](double latitude, int64_t time) {
    return std::make_shared<TKVDLocationTrackEvent>(std::vector{CLLocation{.coordinate = {latitude, 0}}}, time);
  };
  player->loadEvents({fix(7, 0), fix(8, 1000)}, documents / "loaded");
  dispatch::RunFor(0.6);
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1, 2, 7)) << "the task already due fires the new first event";
  EXPECT_THAT(TKVx_TrackLocationSource::lastTracksPlayed(), ElementsAre(documents / "loaded"));
}

TEST_F(TrackReplayTest, SaysWhenItStartsOverOrTakesAnotherFile) {
  std::vector<std::string> posted;
  std::vector<Observation> observations;
  for (const char* name : {kTrackPlaybackStarting, kTrackLocationSourceChanged}) {
    observations.push_back(foundation::NotificationCenter::defaultCenter().observe(
        name, player.get(), [&posted, name](const foundation::Notification&) { posted.push_back(name); }));
  }
  play({1, 2});
  posted.clear();
  player->resetAndEnable();
  const auto file = TKVDirectoryURL(foundation::Directory::kDocuments) / "drive.xml";
  ASSERT_TRUE(foundation::WriteFileAtomically(file, R"(<event-track><event time="1"><location lat="1" lng="2" )"
                                                    R"(accuracy="3"/></event><event time="2"><location lat="4" )"
                                                    R"(lng="5" accuracy="3"/></event></event-track>)"));
  player->loadLogURL(file);
  EXPECT_THAT(posted, ElementsAre(kTrackPlaybackStarting, kTrackPlaybackStarting, kTrackLocationSourceChanged));
  EXPECT_EQ(player->lastLocation()->latitude, 4) << "the last event's";
  EXPECT_EQ(player->firstLocation()->latitude, 1);

  player->setEmulatedNonMovingLocation({5, 6});
  EXPECT_FALSE(player->isValid()) << "a still position unloads the track";
}

TEST_F(TrackReplayTest, SwitchingOffDropsThePendingEventAndAnEmptyTrackSwitchesItselfOff) {
  play({1, 2, 3});
  dispatch::RunFor(0.5);
  player->setEnabled(false);
  player->setEnabled(true);
  dispatch::RunFor(0.9);
  EXPECT_THAT(delegate->latitudes(), ElementsAre(1, 2)) << "only the event fired on switching on";

  const auto empty = TKVx_TrackLocationSource::create(TKVx_InjectTKVTimingClock());
  empty->setEnabled(true);
  EXPECT_FALSE(empty->isEnabled());
}

TEST_F(TrackReplayTest, TheSpinningHeadingComesRoundAgain) {
  player->setEmulatedNonMovingLocation({5, 6});
  player->setSpinHeading(true);
  player->setEnabled(true);
  dispatch::RunFor(9.15);
  ASSERT_GE(delegate->headings.size(), 91);
  EXPECT_EQ(delegate->headings[89], 0) << "a whole turn after 90 ticks";
  EXPECT_EQ(delegate->headings[90], 4);
}

TEST_F(TrackReplayTest, RemembersThreeTracksAndLooksOnlyInItsFolders) {
  const auto documents = TKVDirectoryURL(foundation::Directory::kDocuments);
  for (const char* name : {"a", "b", "c", "d", "b", "../outside"}) {
    ASSERT_TRUE(foundation::WriteFileAtomically(documents / name, ""));
    if (name[0] != '.') TKVx_TrackLocationSource::updateLastTrackPlayed(documents / name);
  }
  EXPECT_THAT(TKVx_TrackLocationSource::lastTracksPlayed(),
              ElementsAre(documents / "b", documents / "d", documents / "c"));
  EXPECT_FALSE(TKVx_TrackLocationSource::logURLForTrackName("../outside"));
  EXPECT_FALSE(TKVDPseudotrackStandardRecordingURL("../outside"));
}

}  // namespace
