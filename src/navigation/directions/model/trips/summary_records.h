#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kits/style/travel/travel_mode.h"
#include "navigation/directions/model/messages.h"

class TKVx_IconDictionary;
class TKVx_IconResource;
class TKVx_QELVCamera;
class TKVx_QELVDDirectionsTab;

/// The best travel time in one mode.
struct TKVDDirectionsSummaryTab {
  static constexpr char noDurationText[] = "—";

  /// Seconds.
  double duration = 0;
  /// The mode is not available for this journey.
  bool disabled = false;
  XEJTravelMode travelMode = XEJTravelMode::kDriving;
  /// Replaces the mode's usual icon.
  std::shared_ptr<TKVx_IconResource> iconOverride = {};

  /// `iconDictionary` may be null.
  static TKVDDirectionsSummaryTab withProto(const TKVx_QELVDDirectionsTab& message,
                                            const TKVx_IconDictionary* iconDictionary);

  bool displayDuration() const { return !disabled && duration > 0; }
  std::string durationText() const;

  void fields(foundation::Archive& archive);
};

/// A fare or toll that is known only between two bounds.
struct TKVDMonetaryCostRange {
  double amountLow = 0;
  double amountHigh = 0;
  std::string formattedRange = {};
  std::string currencyCode = {};

  uint64_t hash() const;
  void fields(foundation::Archive& archive);
  bool operator==(const TKVDMonetaryCostRange&) const = default;
};

/// A street-level picture and its viewpoint.
struct TKVDPanoramaInfo {
  std::string imageURL = {};
  /// What the picture is cached under.
  std::string imageKey = {};
  MessagePtr<TKVx_QELVCamera> camera = {};
  std::string ei = {};
  std::string ved = {};

  void fields(foundation::Archive& archive);
};
