#include "journey.h"

#include <limits>

#include "platform/dispatch/clock.h"
#include "platform/location/location_device.h"

namespace drive {
namespace {

// Long enough for the last announcement to be spoken, and for the last fix to be answered.
constexpr double kSecondsAfterArrival = 5;
constexpr double kSecondsAfterLastFix = 0.25;

bool IsKnown(double value) { return value != std::numeric_limits<double>::max(); }

}  // namespace

Journey::Journey(std::shared_ptr<TKVNavigationSession> session, const std::vector<CLLocationCoordinate2D>& destinations,
                 Report& report)
    : session_(std::move(session)), report_(report) {
  for (const CLLocationCoordinate2D& coordinate : destinations)
    destinations_.push_back(TKVNavigationWaypoint::create(coordinate).value());
}

void Journey::listen() {
  session_->navigator()->addListener(shared_from_this());
  session_->roadSnappedLocationProvider()->addListener(shared_from_this());
  session_->roadSnappedLocationProvider()->startUpdatingLocation();
  session_->setStarted(true);
  dispatch::RunUntilIdle();
}

void Journey::simulate(CLLocationCoordinate2D start) {
  endsAtArrival_ = true;
  report_.setTime(0);
  listen();
  session_->locationSimulator()->simulateLocationAtCoordinate(start);
  requestRoute([this] {
    session_->locationSimulator()->simulateLocationsAlongExistingRoute();
    const double expected = session_->navigator()->timeToWaypoint(destinations_.back());
    if (IsKnown(expected)) endAfter(5 * expected + 600, "the simulated vehicle did not arrive");
  });
}

void Journey::replay(Recording recording) {
  listen();
  const absl::Time first = recording.front().timestamp;
  report_.setTime(absl::ToDoubleSeconds(first - absl::UnixEpoch()));
  endAfter(absl::ToDoubleSeconds(recording.back().timestamp - first) + kSecondsAfterLastFix, std::nullopt);
  const absl::Time now = dispatch::Now();
  for (CLLocation& fix : recording) fix.timestamp = now + (fix.timestamp - first);
  LocationDevice::shared().play(recording);
  if (!destinations_.empty()) requestRoute([] {});
}

void Journey::requestRoute(std::function<void()> onRoute) {
  session_->navigator()->setDestinations(destinations_, [weakSelf = weak_from_this(), onRoute](TKVRouteStatus status) {
    const auto self = weakSelf.lock();
    if (!self) return;
    if (status != TKVRouteStatus::kOK) {
      return self->endAfter(
          0, absl::StrCat(std::string(TKVRouteStatusDescription(status)), " (status ", static_cast<int>(status), ")"));
    }
    self->routeMayBeNew_ = true;
    self->reportRouteIfNew(*self->session_->navigator());
    self->session_->navigator()->setGuidanceActive(true);
    onRoute();
  });
}

void Journey::endAfter(double seconds, std::optional<std::string> failure) {
  dispatch::MainQueue().after(seconds, [weakSelf = weak_from_this(), failure] {
    const auto self = weakSelf.lock();
    if (self && !std::exchange(self->isOver_, true)) self->failure_ = failure;
  });
}

// The navigator also speaks of a change when it only drops an alternate route.
void Journey::reportRouteIfNew(TKVNavigator& navigator) {
  if (!routeMayBeNew_) return;
  const double meters = navigator.distanceToWaypoint(destinations_.back());
  const double seconds = navigator.timeToWaypoint(destinations_.back());
  const std::vector<TKVRouteLeg> legs = navigator.routeLegs();
  if (legs.empty() || !IsKnown(meters) || !IsKnown(seconds)) return;
  routeMayBeNew_ = false;
  if (std::exchange(reportedPath_, legs.front().path) == legs.front().path) return;
  report_.route(meters, seconds);
  reportedStep_ = {};
}

void Journey::locationProviderDidUpdateLocation(TKVRoadSnappedLocationProvider&, const CLLocation& location) {
  report_.location(location);
}

void Journey::navigatorDidChangeRoute(TKVNavigator&) { routeMayBeNew_ = true; }

void Journey::navigatorDidUpdateNavInfo(TKVNavigator& navigator, const TKVNavigationNavInfo& info) {
  reportRouteIfNew(navigator);
  if (!info.currentStep() || reportedPath_.count() == 0) return;
  const std::pair step(info.currentStep()->stepNumber(), info.currentStep()->fullInstructionText());
  if (std::exchange(reportedStep_, step) != step) report_.step(step.second);
}

void Journey::navigatorDidRequestRerouteWithMetadata(TKVNavigator&, const TKVNavigatorRerouteRequestEventMetadata&) {
  report_.reroute();
}

void Journey::navigatorDidArriveAtWaypoint(TKVNavigator& navigator, const TKVNavigationWaypoint& waypoint) {
  report_.arrival();
  if (waypoint != destinations_.back()) {
    navigator.continueToNextDestination();
    navigator.setGuidanceActive(true);
    return;
  }
  // The navigator keeps the finished journey as a route to be driven again; the driver is done with it.
  navigator.clearDestinations();
  if (endsAtArrival_) endAfter(kSecondsAfterArrival, std::nullopt);
}

}  // namespace drive
