#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/services/logging/visual_elements.h"
#include "map_framework/services/timing_clock.h"
#include "navigation/telemetry/usage/user_event_logging.h"

/// The impressions that will leave together as one event. That event's ids are fixed by the first of them, so that an
/// interaction can point at an impression before it has been sent. Main thread only.
///
/// The adding operations return false for an element type that is not to be logged.
class TKVUserEvent3ImpressionSet {
 public:
  /// Told when an element that it showed has made the set grow.
  using Observer = std::function<void(TKVUserEvent3ImpressionSet&)>;

  /// The control panel's processor gives the event its ids and, in the page mode, its page, and its logger logs the
  /// impressions there; it may be null.
  TKVUserEvent3ImpressionSet(std::shared_ptr<TKVTimingClock> timingClock,
                             std::shared_ptr<TKVUserEventLoggerControlPanel> controlPanel)
      : clock_(std::move(timingClock)), controlPanel_(std::move(controlPanel)) {}

  /// What is not given is asked of the element. A valid type overrides those of a container's elements.
  bool add(const TKVVisualElement& element, std::optional<int32_t> veType = {}, std::optional<bool> isVisible = {},
           const Observer& observer = nullptr);
  /// At the clock's time, or at `timestampMillis`.
  bool addEi(std::string ei, std::string ved, int32_t veType, bool isVisible = true);
  bool addEi(std::string ei, std::string ved, int32_t veType, bool isVisible, int64_t timestampMillis);
  /// One that is equal to an impression in the set is not added again.
  bool addImpression(TKVVEImpression impression);
  void removeAllObjects();

  /// The impressions as an event with its ids and time; nothing when there are none.
  std::optional<TKVx_PRWUserEvent3> userEvent() const;
  /// The impression that an interaction refers to, unless that is ambiguous.
  std::optional<size_t> indexOfImpression(const std::string& ei, const std::string& ved, int32_t veType) const;
  std::optional<TKVx_LOGClickTrackingCGI> clickTrackingCGIForImpressionAtIndex(size_t index) const;
  size_t count() const { return entries_.size(); }
  /// In the order they were shown; in the page mode each with what page logging made of it.
  struct Entry {
    TKVVEImpression impression;
    TKVLoggedVEImpression::Ptr loggedWithPage;
  };
  const std::vector<Entry>& impressions() const { return entries_; }
  const std::shared_ptr<TKVTimingClock>& timingClock() const { return clock_; }

  // What the event will carry, fixed by the first impression; empty until then, and in the page mode. The sequence id
  // stays that of the last event until the next is fixed.
  const std::string& clientEventID() const;
  const std::string& parentEventID() const;
  uint32_t sequenceID() const { return sequenceID_; }
  /// Of the first impression with a time, in milliseconds; -1 without one.
  int64_t timestamp() const { return timestamp_; }

  /// From now on each impression is logged at once with the current page, and the set takes no ids.
  void enableLoggingImpressionsWithQuorvaneLogger() { logsWithPage_ = true; }

 private:
  struct EventIDs {
    std::string clientEventID;
    uint32_t sequenceID;
    std::string parentEventID;
  };

  bool addContainer(const TKVVisualElement& container, int count, int32_t veType, bool isVisible);

  const std::shared_ptr<TKVTimingClock> clock_;
  const std::shared_ptr<TKVUserEventLoggerControlPanel> controlPanel_;
  bool logsWithPage_ = false;
  std::vector<Entry> entries_;
  std::optional<EventIDs> ids_;
  uint32_t sequenceID_ = 0;
  int64_t timestamp_ = -1;
};

/// Writes an event's own id and that of the event before it, which may be empty.
void TKVSetEventIDs(TKVx_PRWUserEvent3& event, const std::string& clientEventID,
                    const std::string& logicalParentEventID);
