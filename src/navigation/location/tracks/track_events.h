#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map_framework/services/timing_clock.h"
#include "navigation/directions/model/location/location.h"
#include "navigation/location/source/location_manager_delegate.h"

inline constexpr double TKVDMinimalOverriddenHorizontalAccuracy = 1e-6;

/// How a replay alters the events that it dispatches.
struct TKVDTrackEventDispatchParams {
  bool jitter = false;
  double speedMultiplier = 1;
  double overrideHorizontalAccuracy = -1;
  /// Milliseconds since 1970; counts when above 0.
  int64_t overrideTimestamp = 0;
  bool ignoreHeadingUpdates = false;

  double horizontalAccuracyOr(double meters) const {
    return overrideHorizontalAccuracy >= TKVDMinimalOverriddenHorizontalAccuracy ? overrideHorizontalAccuracy : meters;
  }
};

inline TKVDTrackEventDispatchParams TKVDTrackEventDispatchParamsMake(const TKVTimingClock& clock) {
  return {.overrideTimestamp = clock.currentTimeMillis()};
}

/// A made-up compass reading.
CLHeading TKVDTrackHeadingMake(double degrees, absl::Time timestamp);
/// The heading as a track writes it, its time in whole milliseconds.
std::string TKVDTrackHeadingDescription(const CLHeading& heading);

/// Something that happened at one moment of a track. Times are milliseconds since 1970.
class TKVDTrackEvent {
 public:
  using Ptr = std::shared_ptr<const TKVDTrackEvent>;

  explicit TKVDTrackEvent(int64_t timestamp) : timestamp_(timestamp) {}
  virtual ~TKVDTrackEvent() = default;

  int64_t timestamp() const { return timestamp_; }
  /// The event's last fix, if it has any, as a record and as it was measured.
  virtual TKVDLocation::Ptr location() const { return nullptr; }
  virtual std::optional<CLLocation> lastLocation() const { return std::nullopt; }

  /// Its `event` element in a track file.
  virtual std::string XML() const;
  std::string description() const { return XML(); }
  virtual void dispatchFrom(const TKVDLocationManager&, TKVDLocationManagerDelegate&,
                            const TKVDTrackEventDispatchParams&) const {}

 private:
  int64_t timestamp_;
};

/// A track's events, in the order they are played.
using TKVDTrackEvents = std::vector<TKVDTrackEvent::Ptr>;

/// One or more fixes delivered together.
class TKVDLocationTrackEvent final : public TKVDTrackEvent {
 public:
  TKVDLocationTrackEvent(std::vector<CLLocation> locations, int64_t monotonicOffset, int64_t timestamp)
      : TKVDTrackEvent(timestamp), monotonicOffset_(monotonicOffset), locations_(std::move(locations)) {}
  TKVDLocationTrackEvent(std::vector<CLLocation> locations, int64_t timestamp)
      : TKVDLocationTrackEvent(std::move(locations), 0, timestamp) {}

  static std::string generateXML(const std::vector<CLLocation>& locations, int64_t timestamp);

  /// The wall time at which the track's monotonic time is 0.
  int64_t monotonicOffset() const { return monotonicOffset_; }
  const std::vector<CLLocation>& locations() const { return locations_; }

  TKVDLocation::Ptr location() const override;
  std::optional<CLLocation> lastLocation() const override;
  std::string XML() const override { return generateXML(locations_, timestamp()); }
  void dispatchFrom(const TKVDLocationManager& manager, TKVDLocationManagerDelegate& delegate,
                    const TKVDTrackEventDispatchParams& params) const override;

 private:
  int64_t monotonicOffset_;
  std::vector<CLLocation> locations_;
};

/// A compass heading; playback may be told to skip these.
class TKVDHeadingTrackEvent final : public TKVDTrackEvent {
 public:
  TKVDHeadingTrackEvent(const CLHeading& heading, int64_t timestamp) : TKVDTrackEvent(timestamp), heading_(heading) {}

  static std::string generateXML(const CLHeading& heading, int64_t timestamp);

  const CLHeading& heading() const { return heading_; }

  std::string XML() const override { return generateXML(heading_, timestamp()); }
  void dispatchFrom(const TKVDLocationManager& manager, TKVDLocationManagerDelegate& delegate,
                    const TKVDTrackEventDispatchParams& params) const override {
    if (!params.ignoreHeadingUpdates) delegate.managerDidUpdateHeading(manager, heading_);
  }

 private:
  CLHeading heading_;
};

/// A failure of the receiver, replayed as it was reported.
class TKVDErrorTrackEvent final : public TKVDTrackEvent {
 public:
  TKVDErrorTrackEvent(foundation::Error error, int64_t timestamp)
      : TKVDTrackEvent(timestamp), error_(std::move(error)) {}

  static std::string generateXML(const foundation::Error& error, int64_t timestamp);

  const foundation::Error& error() const { return error_; }

  std::string XML() const override { return generateXML(error_, timestamp()); }
  void dispatchFrom(const TKVDLocationManager& manager, TKVDLocationManagerDelegate& delegate,
                    const TKVDTrackEventDispatchParams&) const override {
    delegate.managerDidFailWithError(manager, error_);
  }

 private:
  foundation::Error error_;
};

/// A message that was logged along with the track. A replay passes over it.
class TKVDLoggedProtoTrackEvent final : public TKVDTrackEvent {
 public:
  TKVDLoggedProtoTrackEvent(std::string messageName, std::optional<std::string> serializedProto,
                            std::optional<std::string> protoMissingReason, int64_t eventTimeMs)
      : TKVDTrackEvent(eventTimeMs),
        messageName_(std::move(messageName)),
        serializedProto_(std::move(serializedProto)),
        protoMissingReason_(std::move(protoMissingReason)) {}

  static std::string generateXML(std::string_view messageName, const std::optional<std::string>& serializedProto,
                                 const std::optional<std::string>& protoMissingReason, int64_t eventTimeMs);

  const std::string& messageName() const { return messageName_; }
  const std::optional<std::string>& serializedProto() const { return serializedProto_; }
  const std::optional<std::string>& protoMissingReason() const { return protoMissingReason_; }
  int64_t eventTimeMs() const { return timestamp(); }

  std::string XML() const override {
    return generateXML(messageName_, serializedProto_, protoMissingReason_, eventTimeMs());
  }

 private:
  std::string messageName_;
  std::optional<std::string> serializedProto_;
  std::optional<std::string> protoMissingReason_;
};
