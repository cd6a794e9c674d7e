#include <algorithm>

#include "navigation/telemetry/session/events/event_logger.h"
#include "navigation/telemetry/session/events/event_payloads.h"
#include "util/saturating_cast.h"

using Logger = TKVx_NavSessionEventLogger;
using Event = ClientNavigationEvent;
using Versions = TKVx_NavSessionTripAndTrafficVersions;

namespace {

constexpr int64_t kRequestLifetimeMs = 300'000;

Versions NextVersions(const Versions& versions, bool enabled, bool isNewTrip) {
  if (!enabled) return versions;
  return isNewTrip ? versions.copyForNextTripVersion() : versions.copyForNextTrafficVersion();
}

/// For the logging part of reporting parameters, or the forwarding part.
template <typename Channel>
void Announce(Channel& channel, bool enabled, const Versions& versions) {
  channel.set_enable(enabled);
  channel.set_trip_version(versions.tripVersion);
  channel.set_traffic_version(versions.trafficVersion);
}

}  // namespace

void Logger::logDidChangeRoute(const State& state, const RouteChange& change) {
  if (!session_) return;
  const State previous = tracker().navGuidanceState();
  tracker().setNavGuidanceState(state);

  if (change.routeChangeModifiedSelectedRoutePolyline) {
    mainRouteChanged(*state, *previous, change);
  } else if (change.routeChangeReceivedTrafficUpdate) {
    routeTrafficWasUpdated(change);
    onAlternateRoute_ = false;
  }
  if (change.routeChangeDroveOntoAlternate || change.routeChangeAlternateTripSelected)
    onAlternateRoute_ = !change.routeChangeRouteWasActiveInLastDirectionsResponse;
  if (change.routeChangeDroveOntoAlternate) record([](Event& event) { event.mutable_drove_onto_alternative(); });
  if (change.routeChangeAlternateTripSelected) record([](Event& event) { event.mutable_alternate_trip_selected(); });
  sendIfDue();
}

void Logger::routeTrafficWasUpdated(const RouteChange& change) {
  if (!isRecording()) return;
  const auto request = findAndRemoveMatchingInFlightRequest(change.routeChangeSequenceNumber);
  if (!request) return;
  const Versions previous = std::exchange(session_->loggingVersions, request->nextLoggingVersions);
  session_->forwardingVersions = request->nextForwardingVersions;

  record([&](Event& event) {
    auto& update = *event.mutable_traffic_updated();
    update.set_sequence_number(request->sequenceNumber);
    if (session_->loggingVersions == previous.copyForNextTrafficVersion() &&
        tracker().activeTripIndex() == request->previousActiveTripIndex)
      return;
    update.set_previous_trip_version(previous.tripVersion);
    update.set_previous_traffic_version(previous.trafficVersion);
    update.set_previous_trip_index(request->previousActiveTripIndex);
  });
}

void Logger::mainRouteChanged(const TKVNavGuidanceState& state, const TKVNavGuidanceState& previous,
                              const RouteChange& change) {
  const bool byServer = !change.routeChangeDroveOntoAlternate && !change.routeChangeAlternateTripSelected;
  if (byServer) onAlternateRoute_ = false;
  if (!isRecording() || change.routeChangeSequenceNumber < 0) return;

  if (const auto request =
          byServer ? findAndRemoveMatchingInFlightRequest(change.routeChangeSequenceNumber) : std::nullopt) {
    session_->loggingVersions =
        change.routeChangeReceivedTrafficUpdate ? request->silentRerouteLoggingVersions : request->nextLoggingVersions;
    session_->forwardingVersions = request->nextForwardingVersions;
  }
  record([&](Event& event) {
    auto& changed = *event.mutable_active_trip_changed();
    changed.set_cause(byServer ? changed.SERVER : changed.DRIVER);
    *changed.mutable_trip_changed_details() = TKVx_XEJTripChangedDetailsForNavGuidanceStateDiff(state, previous);
    if (byServer) changed.set_sequence_number(change.routeChangeSequenceNumber);
  });
}

MessagePtr<TKVx_PRWDRequestReportingParams> Logger::requestReportingParamsForReroute(bool isReroute) {
  if (!isRecording()) return nullptr;
  std::erase_if(inFlightRequests_, [now = clock_->relativeTimeMillis()](const InFlightRequest& request) {
    return request.expireRelativeMs <= now;
  });

  const auto& session = *session_->parameters;
  const auto& recording = session.recordingParameters;
  const bool logging = recording.enable_logging();
  const bool forwarding = recording.enable_forwarding() && recording.projected_route_sampling_interval_seconds() > 0 &&
                          !tracker().inScrubbingZone();
  if (!logging && !forwarding) return nullptr;
  const bool isNewTrip = isReroute || onAlternateRoute_;
  const InFlightRequest request = addInFlightRequest(isNewTrip, logging, forwarding);

  TKVx_PRWDRequestReportingParams result;
  result.set_session_id(session.sessionId);
  result.set_session_nonce(session.sessionNonce);
  if (session.extendedSessionID) result.set_extended_session_id(*session.extendedSessionID);
  result.set_sequence_number(request.sequenceNumber);
  result.set_remaining_start_scrubbing_distance_meters(
      util::SaturatingCast<int32_t>(tracker().metersRemainingInStartScrubbingZone(isNewTrip)));
  result.set_end_scrubbing_distance_meters(util::SaturatingCast<int32_t>(session.endScrubbingDistance));

  auto& params = *result.mutable_params();
  params = TKVx_NavSessionReportingParams(session, tracker().travelMode(), service_->startSessionTimestampMs());
  Announce(*params.mutable_logging(), logging, request.nextLoggingVersions);
  Announce(*params.mutable_forwarding(), forwarding, request.nextForwardingVersions);
  params.mutable_logging()->set_trip_update_interval_seconds(recording.trip_update_interval_seconds());
  auto& projection = *params.mutable_forwarding()->mutable_projection();
  projection.set_sampling_interval_seconds(recording.projected_route_sampling_interval_seconds());
  projection.set_maximum_duration_seconds(recording.projected_route_maximum_duration_seconds());
  projection.set_maximum_number_of_routes(recording.projected_route_maximum_number_of_routes());
  return ShareMessage(std::move(result));
}

Logger::InFlightRequest Logger::addInFlightRequest(bool isNewTrip, bool logging, bool forwarding) {
  const Versions nextLogging = NextVersions(session_->loggingVersions, logging, isNewTrip);
  return inFlightRequests_.emplace_back(InFlightRequest{
      .sequenceNumber = getAndIncrementSequenceNumber(),
      .previousActiveTripIndex = tracker().activeTripIndex(),
      .nextLoggingVersions = nextLogging,
      .nextForwardingVersions = NextVersions(session_->forwardingVersions, forwarding, isNewTrip),
      .silentRerouteLoggingVersions = logging && !isNewTrip ? nextLogging.copyForNextTripVersion() : nextLogging,
      .expireRelativeMs = clock_->relativeTimeMillis() + kRequestLifetimeMs});
}

std::optional<Logger::InFlightRequest> Logger::findAndRemoveMatchingInFlightRequest(int32_t sequenceNumber) {
  const auto match = std::ranges::find(inFlightRequests_, sequenceNumber, &InFlightRequest::sequenceNumber);
  if (match == inFlightRequests_.end()) return std::nullopt;
  const InFlightRequest request = *match;
  inFlightRequests_.erase(match);
  return request;
}
