#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "navigation/guidance/guidance_state.h"
#include "platform/foundation/error.h"

inline constexpr char kTKVNavEventListenerErrorDomain[] = "com.vorbel.Maps.NavigationEventListener";

/// An error of the listener domain may carry other codes.
enum class TKVNavRerouteFailureReason : int64_t {
  kNone = 0,
  kRequestFailed = 2,
  kSuppressed = 4,  ///< No request was sent.
};

inline TKVNavRerouteFailureReason EventListenerFailureCodeForError(const std::optional<foundation::Error>& error) {
  return error && error->domain == kTKVNavEventListenerErrorDomain
             ? static_cast<TKVNavRerouteFailureReason>(error->code)
             : TKVNavRerouteFailureReason::kRequestFailed;
}

/// Why a reroute brought no usable route.
struct TKVNavGuidanceRerouteFailureEventMetadata {
  TKVNavRerouteFailureReason rerouteFailureReasonCode = TKVNavRerouteFailureReason::kNone;
};

/// Where, and why, new routes were asked for.
struct TKVNavGuidanceRerouteRequestEventMetadata {
  TKVDLocation::Ptr rerouteRequestLocation = {};
  /// The driver left every route.
  bool rerouteRequestWasCausedByDivergence = false;
};

/// What changed when the guided route was replaced or refreshed. The sequence number and trip index are those of the
/// directions response in use, and are 0 when there is none.
struct TKVNavGuidanceRouteChangeEventMetadata {
  TKVDLocation::Ptr routeChangeLocation = {};
  bool routeChangeModifiedSelectedRoutePolyline = false;
  bool routeChangeDroveOntoAlternate = false;
  bool routeChangeReceivedTrafficUpdate = false;
  int32_t routeChangeSequenceNumber = 0;
  int32_t routeChangeActiveTripIndex = 0;
  bool routeChangeRouteWasActiveInLastDirectionsResponse = false;
  /// Another of the current routes was picked.
  bool routeChangeAlternateTripSelected = false;
};

/// Sent with each change of the current step.
struct TKVNavGuidanceStepChangeEventMetadata {
  /// The new step is the one after the old.
  bool stepChangeWasSuccessiveStep = false;
};

class TKVNavEventListener;

/// The source of navigation events. It holds its listeners weakly and calls them on the main thread while guiding.
class TKVNavEventDispatcher {
 public:
  virtual ~TKVNavEventDispatcher() = default;
  virtual void addNavigationEventListener(const std::shared_ptr<TKVNavEventListener>& listener) = 0;
  virtual void removeNavigationEventListener(const TKVNavEventListener* listener) = 0;
};

/// Derive, publicly, from any of the three listeners below. States are never null.
class TKVNavEventListener {
 public:
  virtual ~TKVNavEventListener() = default;
  virtual void navGuidanceManagerDidStartNavigationWithState(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&) {}
};

/// Hears how guidance ended: arrival at the destination, or a stop.
class TKVNavArrivalListener : public virtual TKVNavEventListener {
 public:
  virtual void navGuidanceManagerDidCompleteRouteSuccessfully(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&) {
  }
  /// Guidance has stopped, for whatever reason; an arrival may have come just before.
  virtual void navGuidanceManagerDidCancelRoute(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&) {}
};

/// Hears the driver's progress along the route: each location, each new step, the announcements as they fall due, and
/// the trip updates that refresh the traffic delay (their round trip in milliseconds).
class TKVNavProgressionListener : public virtual TKVNavEventListener {
 public:
  virtual void navGuidanceManagerDidProgressWithState(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&) {}
  virtual void navGuidanceManagerDidChangeStepWithState(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&,
                                                        const TKVNavGuidanceStepChangeEventMetadata&) {}
  /// The distance is -1 for any event but a preparing one.
  virtual void navGuidanceManagerIsApproachingGuidanceEvent(TKVNavEventDispatcher&, const TKVDGuidanceEvent::Ptr&,
                                                            int32_t /*metersFromGuidanceEventToStep*/) {}
  virtual void navGuidanceManagerDidReceiveGuidanceEvent(TKVNavEventDispatcher&, const TKVDGuidanceEvent::Ptr&,
                                                         int32_t /*metersToStep*/) {}
  virtual void navGuidanceManagerDidChangeDelayCategory(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&) {}
  virtual void navGuidanceManagerDidCompleteUpdateTripRequestWithElapsedTime(TKVNavEventDispatcher&,
                                                                             int64_t /*millis*/) {}
  virtual void navGuidanceManagerDidFailUpdateTripRequestWithElapsedTime(TKVNavEventDispatcher&, int64_t /*millis*/) {}
};

/// Hears of the guided route being replaced, and of reroutes asked for and failed.
class TKVNavRouteChangeListener : public virtual TKVNavEventListener {
 public:
  virtual void navGuidanceManagerDidChangeRouteWithState(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&,
                                                         const TKVNavGuidanceRouteChangeEventMetadata&) {}
  virtual void navGuidanceManagerDidRequestRerouteWithState(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&,
                                                            const TKVNavGuidanceRerouteRequestEventMetadata&) {}
  virtual void navGuidanceManagerDidFailRerouteWithState(TKVNavEventDispatcher&, const TKVNavGuidanceState::Ptr&,
                                                         const TKVNavGuidanceRerouteFailureEventMetadata&) {}
  virtual void navGuidanceManagerDidCompleteRerouteRequestWithElapsedTime(TKVNavEventDispatcher&, int64_t /*millis*/,
                                                                          bool /*isOfflineResponse*/) {}
};
