#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_framework/services/logging/visual_elements.h"
#include "navigation/telemetry/usage/user_event_logger.h"

/// The impressions that will leave together as one event. That event's ids are fixed by the first of them, so that an
/// interaction can point at an impression before it has been sent. Main thread only.
///
/// The adding operations return false for an element type that is not to be logged.
class TKVUserEvent3ImpressionSet {
 public:
  /// Told when an element that it showed has made the set grow.
  using Observer = std::function<void(TKVUserEvent3ImpressionSet&)>;

  TKVUserEvent3ImpressionSet(std::shared_ptr<TKVTimingClock> timingClock,
                             std::shared_ptr<TKVUserEventLogger> eventIDProvider)
      : clock_(std::move(timingClock)), logger_(std::move(eventIDProvider)) {}

  /// What is not given is asked of the element. A valid type overrides those of a container's elements.
  bool add(const TKVVisualElement& element, std::optional<int32_t> veType = {}, std::optional<bool> isVisible = {},
           const Observer& observer = nullptr);
  bool addEi(std::string ei, std::string ved, int32_t veType, bool isVisible = true);
  /// One that is equal to an impression in the set is not added again.
  bool addImpression(TKVVEImpression impression);
  void removeAllObjects();

  /// The impressions as an event with its ids and time; nothing when there are none.
  std::optional<TKVx_PRWUserEvent3> userEvent() const;
  /// The impression that an interaction refers to, unless that is ambiguous.
  std::optional<size_t> indexOfImpression(const std::string& ei, const std::string& ved, int32_t veType) const;
  std::optional<TKVx_LOGClickTrackingCGI> clickTrackingCGIForImpressionAtIndex(size_t index) const;
  size_t count() const { return entries_.size(); }

  /// From now on each impression is logged at once with the current page, and the set takes no ids.
  void enableLoggingImpressionsWithQuorvaneLogger() { logsWithPage_ = true; }

 private:
  struct Entry {
    TKVVEImpression impression;
    TKVLoggedVEImpression::Ptr loggedWithPage;
  };
  struct EventIDs {
    std::string clientEventID;
    uint32_t sequenceID;
    std::string parentEventID;
  };

  bool addContainer(const TKVVisualElement& container, int count, int32_t veType, bool isVisible);

  const std::shared_ptr<TKVTimingClock> clock_;
  const std::shared_ptr<TKVUserEventLogger> logger_;
  bool logsWithPage_ = false;
  std::vector<Entry> entries_;
  std::optional<EventIDs> ids_;
};

/// Writes an event's own id and that of the event before it, which may be empty.
void TKVSetEventIDs(TKVx_PRWUserEvent3& event, const std::string& clientEventID,
                    const std::string& logicalParentEventID);
