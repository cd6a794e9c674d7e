#include "support/drive/drive.h"

#include <cmath>

#include "local_service/roads/geometry.h"
#include "local_service/speech/speech_service.h"
#include "map_framework/services/client_parameters.h"
#include "map_framework/services/services.h"
#include "navigation/guidance/guidance_state.h"
#include "platform/audio/audio_device.h"
#include "platform/dispatch/clock.h"
#include "platform/location/location_device.h"

namespace {

constexpr double kMetersPerCharacter = 50;
constexpr double kMetersPerDegree = 111'195;

void AppendIfNew(std::vector<std::string>& texts, const std::string& text) {
  if (!text.empty() && (texts.empty() || texts.back() != text)) texts.push_back(text);
}

}  // namespace

class Drive::Recorder final : public TKVNavigatorListener,
                              public TKVRoadSnappedLocationProviderListener,
                              public AudioSink {
 public:
  explicit Recorder(Drive& drive) : drive_(drive) {}

  void navigatorDidUpdateNavInfo(TKVNavigator&, const TKVNavigationNavInfo& info) override {
    if (info.currentStep()) AppendIfNew(drive_.steps_, info.currentStep()->fullInstructionText());
    AppendIfNew(drive_.roadNames_, info.guidanceState()->currentRoadName());
    if (drive_.onNavInfo) drive_.onNavInfo(info);
  }

  void navigatorDidArriveAtWaypoint(TKVNavigator& navigator, const TKVNavigationWaypoint&) override {
    if (++drive_.arrivals_ == drive_.destinationCount_) return;
    navigator.continueToNextDestination();
    navigator.setGuidanceActive(true);
  }

  void navigatorDidRequestRerouteWithMetadata(TKVNavigator&, const TKVNavigatorRerouteRequestEventMetadata&) override {
    ++drive_.reroutes_;
  }
  void locationProviderDidUpdateLocation(TKVRoadSnappedLocationProvider&, const CLLocation& location) override {
    drive_.lastLocation_ = location;
    const bool wellFormed = CLLocationCoordinate2DIsValid(location.coordinate) &&
                            std::isfinite(location.horizontalAccuracy) && std::isfinite(location.course) &&
                            std::isfinite(location.speed);
    drive_.malformedLocations_ += !wellFormed;
  }

  bool play(PlaybackID, const AudioClip::Ptr& clip, float) override {
    AppendIfNew(drive_.speech_, clip->title());
    return true;
  }

 private:
  Drive& drive_;
};

Drive::Drive(std::string_view drawing, const std::vector<local_service::DrawnWay>& ways, TKVNavigationTravelMode mode,
             std::string snappingParameters, TKVCoordinate corner)
    : drawing_(drawing, ways, kMetersPerCharacter, corner),
      service_(std::make_shared<local_service::LocalService>(drawing_.map())),
      recorder_(std::make_shared<Recorder>(*this)) {
  TKVServices::setTransport(service_);
  local_service::InstallSpeech(*service_, local_service::Voice::kSilent);
  AudioDevice::shared().setSink(recorder_);

  TKVNavigationParameters parameters = TKVx_InjectTKVClientParameters()->navigationParameters();
  parameters.snappingParameters = std::move(snappingParameters);
  TKVx_InjectTKVClientParameters()->setNavigationParameters(std::move(parameters));

  TKVNavigationServices::setTermsAndConditionsAccepted();
  session_ = TKVNavigationServices::createNavigationSession();
  session_->setTravelMode(mode);
  session_->setStarted(true);
  navigator().addListener(recorder_);
  session_->roadSnappedLocationProvider()->addListener(recorder_);
  session_->roadSnappedLocationProvider()->startUpdatingLocation();
  dispatch::RunUntilIdle();
}

Drive::~Drive() {
  session_.reset();
  dispatch::RunUntilIdle();
  AudioDevice::shared().reset();
  TKVNavigationServices::resetForTest();
}

TKVRouteStatus Drive::navigate(std::string_view from, std::string_view to) {
  fixes_ = 0;
  reportFix(drawing_.at(from.front()), /*course=*/-1, /*speed=*/0);
  TKVNavigationWaypoints destinations;
  for (char node : to) destinations.push_back(TKVNavigationWaypoint::create(drawing_.at(node), {node}).value());
  destinationCount_ = static_cast<int>(to.size());
  arrivals_ = 0;

  // Shared, for an answer may come after the second that this waits for it.
  const auto result = std::make_shared<TKVRouteStatus>(TKVRouteStatus::kInternalError);
  navigator().setGuidanceActive(true);
  navigator().setDestinations(destinations, [result](TKVRouteStatus status) { *result = status; });
  dispatch::RunFor(1);
  return *result;
}

void Drive::travel(std::string_view nodes, bool withFixes) {
  for (size_t i = 1; i < nodes.size(); ++i) {
    // On the sphere rather than the map's plane, which ends short of the poles.
    const local_service::Line line = {drawing_.at(nodes[i - 1]), drawing_.at(nodes[i])};
    const double meters = local_service::Meters(line.front(), line.back());
    const double course = local_service::Bearing(line.front(), line.back());
    const double seconds = std::ceil(meters / metersPerSecond);
    for (int second = 1; second <= seconds; ++second) {
      if (!withFixes) {
        dispatch::RunFor(1);
        continue;
      }
      const CLLocation truth =
          reportFix(local_service::PointAlong(line, meters * second / seconds), course, meters / seconds);
      dispatch::RunFor(1);
      metersOffTruth_.push_back(lastLocation_.distanceFromLocation(truth));
    }
  }
}

CLLocation Drive::reportFix(TKVCoordinate position, double course, double speed) {
  const CLLocation truth = {.coordinate = position, .course = course, .speed = speed, .timestamp = dispatch::Now()};
  CLLocation fix = truth;
  fix.coordinate.latitude += errorMetersNorth / kMetersPerDegree;
  fix.horizontalAccuracy = std::max(5.0, std::abs(errorMetersNorth));
  const int index = fixes_++;
  for (const CLLocation& reported : receiver ? receiver(fix, index) : std::vector{fix}) {
    LocationDevice::shared().reportLocation(reported);
  }
  return truth;
}

double Drive::metersTo(char node) const {
  return lastLocation_.distanceFromLocation({.coordinate = drawing_.at(node)});
}
